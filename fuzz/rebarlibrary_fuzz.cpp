// Any bytes as a rebar steel library file are read without a crash: only
// whole records are taken, the rest is told as the tail, every name fits its
// field, and the sorted library saved and read again holds the same records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "platform/system/SysFiles.h"
#include "tables/model/RebarLibraryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = sys::CreatePrivateTempFolder("rebarlibrary_fuzz");
  const std::string path = folder + "RE_EC.DAT";
  const std::string saved = folder + "RE_NEN.DAT";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TRebarLibraryRead info;
  auto store = ReadRebarLibrary(path, info);
  if (!info.Error.empty() || info.Missing) std::abort();
  if (store->Count() != int64_t(size / kRebarRecordSize)) std::abort();
  if (info.TailBytes != int64_t(size % kRebarRecordSize)) std::abort();
  TBetonacelRec r;
  for (int64_t i = 1; i <= store->Count(); ++i) {
    if (!store->Get(i, &r)) std::abort();
    if (reinterpret_cast<const uint8_t*>(&r)[4] > 15 || r.Name.Get().size() > 15) std::abort();
  }
  SortRebarLibrary(*store);
  std::string error;
  if (!WriteRebarLibrary(saved, *store, error)) std::abort();
  TRebarLibraryRead again;
  auto back = ReadRebarLibrary(saved, again);
  if (back->Count() != store->Count() || again.TailBytes != 0) std::abort();
  TBetonacelRec a, b;
  for (int64_t i = 1; i <= store->Count(); ++i) {
    store->Get(i, &a);
    back->Get(i, &b);
    if (std::memcmp(&a, &b, sizeof a) != 0) std::abort();
  }
  std::remove(path.c_str());
  std::remove(saved.c_str());
  return 0;
}
