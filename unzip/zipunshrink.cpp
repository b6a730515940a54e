#include <cstdint>

#include "unzip/zipdecoders.h"

namespace {

const unsigned kCodes = 8192;      // 13-bit codes
const unsigned kControl = 256;     // followed by 1 (wider codes) or 2 (partial clear)
const unsigned kFirstFree = 257;
const unsigned kWords = kCodes / 64;

// A partial clear frees the leaves: the dynamic codes no other code extends. The table
// keeps them in a list, and the free codes in a bit set, so that a clear costs what it
// frees and finding the lowest free code a few words: a stream of clears alone would
// otherwise cost a scan of the whole table each.
struct SHRINKTABLE {
  int16_t Parent[kCodes];     // code of the string without its last byte; -1 for literals
  uint8_t Value[kCodes];      // last byte of the string
  uint8_t InUse[kCodes];
  uint8_t Stack[kCodes];      // a string spelled backwards
  uint16_t Children[kCodes];  // codes in use whose parent is this (dynamic) code
  int16_t LeafAt[kCodes];     // index in Leaves; -1 when not a leaf
  uint16_t Leaves[kCodes];
  unsigned LeafCount;
  uint64_t Free[kWords];      // one bit per code: free for a new string
};

void SetFree(SHRINKTABLE* t, unsigned c, bool free) {
  uint64_t bit = uint64_t(1) << (c % 64);
  if (free) t->Free[c / 64] |= bit;
  else t->Free[c / 64] &= ~bit;
}

void InitTable(SHRINKTABLE* t) {
  for (unsigned c = 0; c < kCodes; c++) {
    t->Parent[c] = -1;
    t->Value[c] = static_cast<uint8_t>(c);
    t->InUse[c] = c <= kControl;
    t->Children[c] = 0;
    t->LeafAt[c] = -1;
  }
  t->LeafCount = 0;
  for (unsigned w = 0; w < kWords; w++) t->Free[w] = 0;
  for (unsigned c = kFirstFree; c < kCodes; c++) SetFree(t, c, true);
}

// The lowest free code from "from" on; kCodes when there is none.
unsigned NextFree(const SHRINKTABLE* t, unsigned from) {
  for (unsigned w = from / 64; w < kWords; w++) {
    uint64_t bits = t->Free[w];
    if (w == from / 64) bits &= ~uint64_t(0) << (from % 64);
    if (bits) return w * 64 + static_cast<unsigned>(__builtin_ctzll(bits));
  }
  return kCodes;
}

void AddLeaf(SHRINKTABLE* t, unsigned c) {
  t->LeafAt[c] = static_cast<int16_t>(t->LeafCount);
  t->Leaves[t->LeafCount++] = static_cast<uint16_t>(c);
}

void RemoveLeaf(SHRINKTABLE* t, unsigned c) {
  unsigned last = t->Leaves[--t->LeafCount];
  t->Leaves[t->LeafAt[c]] = static_cast<uint16_t>(last);
  t->LeafAt[last] = t->LeafAt[c];
  t->LeafAt[c] = -1;
}

// Spells the string of code into the end of Stack; its first index, or -1 when the code is
// unused or its chain is broken (only corrupt data gets there).
int Expand(SHRINKTABLE* t, unsigned code) {
  int top = kCodes;
  int c = static_cast<int>(code);
  while (c >= 0) {
    if (top == 0 || c == static_cast<int>(kControl) || !t->InUse[c]) return -1;
    t->Stack[--top] = t->Value[c];
    c = t->Parent[c];
  }
  return top;
}

// Frees every dynamic code that no other code extends. A parent left without children by
// this clear becomes a leaf for the next one.
void PartialClear(SHRINKTABLE* t) {
  unsigned count = t->LeafCount, parents = 0;
  for (unsigned i = 0; i < count; i++) {
    unsigned c = t->Leaves[i];
    t->InUse[c] = 0;
    t->LeafAt[c] = -1;
    SetFree(t, c, true);
    int parent = t->Parent[c];
    if (parent >= static_cast<int>(kFirstFree) && --t->Children[parent] == 0 && t->InUse[parent])
      t->Leaves[count + parents++] = static_cast<uint16_t>(parent);
  }
  t->LeafCount = 0;
  for (unsigned i = 0; i < parents; i++) AddLeaf(t, t->Leaves[count + i]);
}

// The parent may be a code a clear has freed: the new code still counts as its child, as
// it would when the parent is taken again.
void AddCode(SHRINKTABLE* t, unsigned* nextFree, unsigned parent, uint8_t value) {
  if (*nextFree >= kCodes) return;  // table full until the next partial clear
  unsigned c = *nextFree;
  t->Parent[c] = static_cast<int16_t>(parent);
  t->Value[c] = value;
  t->InUse[c] = 1;
  SetFree(t, c, false);
  if (t->Children[c] == 0) AddLeaf(t, c);
  if (parent >= kFirstFree && t->Children[parent]++ == 0 && t->LeafAt[parent] >= 0) RemoveLeaf(t, parent);
  *nextFree = NextFree(t, c + 1);
}

bool Control(ZIPBITS& bits, SHRINKTABLE* t, int* width, unsigned* nextFree) {
  unsigned sub;
  if (!bits.Get(*width, &sub)) return false;
  if (sub == 1 && *width < 13) {
    (*width)++;
    return true;
  }
  if (sub == 2) {
    PartialClear(t);
    *nextFree = NextFree(t, kFirstFree);
    return true;
  }
  return false;
}

}  // namespace

int ZipUnshrink(ZIPHOST& host, ZIPDATA& data, ZIPOUTPUT& out) {
  ZIPHOSTBLOCK<SHRINKTABLE> block(host, 1);
  SHRINKTABLE* t = block.get();
  if (!t) return 5;
  InitTable(t);
  ZIPBITS bits(data);
  int width = 9;
  int prev = -1;
  unsigned nextFree = kFirstFree;
  while (!out.Done()) {
    unsigned code;
    if (!bits.Get(width, &code)) return 2;
    if (code == kControl) {
      if (!Control(bits, t, &width, &nextFree)) return 2;
      continue;
    }
    if (prev < 0) {
      if (code > 255) return 2;
      out.Put(static_cast<unsigned char>(code));
      prev = static_cast<int>(code);
      continue;
    }
    bool fresh = !t->InUse[code];
    if (fresh) {
      // The code the decoder is about to define: the previous string plus its first byte.
      if (code != nextFree) return 2;
      int first = Expand(t, prev);
      if (first < 0) return 2;
      AddCode(t, &nextFree, prev, t->Stack[first]);
    }
    int start = Expand(t, code);
    if (start < 0) return 2;
    if (!fresh) AddCode(t, &nextFree, prev, t->Stack[start]);
    for (int i = start; i < static_cast<int>(kCodes); i++) out.Put(t->Stack[i]);
    prev = static_cast<int>(code);
  }
  return 0;
}
