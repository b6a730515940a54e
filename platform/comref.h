// COMREF: one COM interface pointer that this code obtained and therefore releases.
#ifndef ZOLAN_PLATFORM_COMREF_H
#define ZOLAN_PLATFORM_COMREF_H

template <class T>
class COMREF {
public:
  COMREF() = default;
  ~COMREF() {
    if (p) p->Release();
  }
  COMREF(const COMREF&) = delete;
  COMREF& operator=(const COMREF&) = delete;

  // For calls that hand out this interface.
  T** Out() { return &p; }
  // For CoCreateInstance and QueryInterface, which hand it out untyped.
  void** OutAny() { return reinterpret_cast<void**>(&p); }
  T* Get() const { return p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }

private:
  T* p = nullptr;
};

#endif
