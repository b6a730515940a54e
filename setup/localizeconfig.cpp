// Language variants and split values of configuration keys.
#include <cstdio>

#include "foundation/stringarray.h"
#include "setup/setupdriver.h"

namespace SETUP {

namespace {

// Longest value part beyond the key itself: key_0 ... key_11.
const int kSplitParts = 12;

void ApplyVariants(HASH& store, const STRING& suffix) {
  STRINGARRAY keys = store.GetKeys();
  int cut = suffix.Length();
  for (int i = 0; i < keys.Count(); i++) {
    const STRING& key = keys.Get(i);
    if (!key.Find("."))
      continue;
    // A key that is the suffix alone names no plain key: it goes like a foreign variant.
    if (key.Length() > cut && key.Right(cut) == suffix) {
      STRING value = store[key];
      store[key.Left(key.Length() - cut)] = value;
    }
    store.Delete(key);
  }
}

void JoinSplitValues(HASH& store) {
  STRINGARRAY keys = store.GetKeys();
  for (int i = 0; i < keys.Count(); i++) {
    const STRING& key = keys.Get(i);
    if (key.Find("_"))
      continue;
    for (int part = 0; part < kSplitParts; part++) {
      STRING name;
      name.Format("%s_%d", key.c_str(), part);
      if (!store.Exists(name))
        continue;
      STRING piece = store[name];
      if (piece.NotNull())
        store[key].Append(piece);
      store.Delete(name);
    }
  }
}

}  // namespace

void LocalizeConfig(HASH& store, const STRING& suffix) {
  ApplyVariants(store, suffix);
  JoinSplitValues(store);
}

}  // namespace SETUP
