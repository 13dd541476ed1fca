// Any bytes as the report blocks (620 to 662) of a small model: the store
// either takes them, or refuses them whole and the model writes them back
// unchanged. A store that took them answers every item's caption, source
// and icon, follows the model tables'
// notices and the item operations without breaking a key, and writes
// blocks that it reads back into the same reports.
//
// Input: records of (block 0..42 above 620, length low, length high, bytes).
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/core/ReportStoreOwner.h"
#include "model/tests/ModelFixture.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/RtfManager.h"
#include "reports/Reporter.h"

namespace {

char reportFuzzFolder[128];  // plain storage: the exit handler still reads it

void ReportFuzzSetUp() {
  if (reportFuzzFolder[0]) return;
  std::snprintf(reportFuzzFolder, sizeof reportFuzzFolder, "/tmp/korvan-reportstore-fuzz-%d/", int(::getpid()));
  if (::mkdir(reportFuzzFolder, 0700) != 0 && errno != EEXIST) std::abort();
  ::setenv("TMPDIR", reportFuzzFolder, 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(reportFuzzFolder, ignored);
  });
  ShowWarningProc = [](const std::string&, int32_t) {};
  ShowErrorProc = [](const std::string&) {};
  InstallReportStore();
}

void ReportFuzzFail(int line, const std::string& what) {
  std::fprintf(stderr, "reportstore_fuzz: check at line %d failed: %s\n", line, what.c_str());
  std::abort();
}
#define ReportFuzzCheck(ok, what) ((ok) ? void(0) : ReportFuzzFail(__LINE__, what))

std::string ReportFuzzBlock(const TPackedFile& file, uint16_t id) {
  int64_t length = 0;
  const int64_t pos = file.FindBlock(id, length);
  if (pos == 0) return "(none)";
  std::string bytes(size_t(length), '\0');
  if (length > 0) file.GetRange(pos, length, bytes.data());
  return bytes;
}

std::string ReportFuzzBlocks(const TPackedFile& file) {
  std::string all;
  for (uint16_t id = 620; id <= 662; ++id) all += std::to_string(id) + ":" + ReportFuzzBlock(file, id) + "|";
  return all;
}

// Every item's key lies inside its manager.
void ReportFuzzKeys(TReporter& store) {
  for (int32_t r = 1; r <= store.ReportCount(); ++r)
    for (int32_t i = 1; i <= store.ItemCount(r); ++i) {
      const TReportItemRec item = store.GetItem(r, i);
      ReportFuzzCheck(item.Kind <= rikPicture, "kind");
      if (item.Kind == rikPageBreak) continue;
      const int64_t n = item.Kind == rikTable ? store.GridManager().Count()
                                              : item.Kind == rikText ? store.RTFManager().Count()
                                                                     : store.ImageManager().Count();
      ReportFuzzCheck(item.Key >= 1 && item.Key <= n, "key " + std::to_string(item.Key));
    }
}

void ReportFuzzWalk(TReporter& store) {
  for (int32_t r = 1; r <= store.ReportCount(); ++r) {
    store.GetReportName(r);
    store.GetContentsList(r);
    store.GetPictureFiles(r);
    for (int32_t i = 1; i <= store.ItemCount(r); ++i) {
      store.GetItemCaption(r, i);
      store.ItemSourceExists(r, i);
      store.GetItemIcon(r, i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReportFuzzSetUp();
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 3, 3, false);
  TPackedFile file;
  file.Create();
  db.WriteSections(file, nullptr, kWholeModelMask, false);
  for (size_t at = 0; at + 3 <= size;) {
    const uint16_t id = uint16_t(620 + data[at] % 43);
    const size_t length = std::min<size_t>(size_t(data[at + 1]) | size_t(data[at + 2]) << 8, size - at - 3);
    file.WriteBlock(id, data + at + 3, int64_t(length));
    at += 3 + length;
  }
  const std::string read = ReportFuzzBlocks(file);

  TKorvDataBase model;
  model.Create();
  bool fixed = false;
  model.ReadSections(file, nullptr, kWholeModelMask, fixed, false);
  TReporter& store = *ModelReporter(model);
  if (store.LoadFailed()) {
    ReportFuzzCheck(store.ReportCount() == 0, "a refused store holds reports");
    TPackedFile written;
    written.Create();
    model.WriteSections(written, nullptr, kWholeModelMask, false);
    ReportFuzzCheck(ReportFuzzBlocks(written) == read, "refused blocks were not kept");
    return 0;
  }
  ReportFuzzKeys(store);
  ReportFuzzWalk(store);

  // What it reads it writes back, and reads again into the same blocks.
  TPackedFile first;
  first.Create();
  model.WriteSections(first, nullptr, kWholeModelMask, false);
  TKorvDataBase again;
  again.Create();
  again.ReadSections(first, nullptr, kWholeModelMask, fixed, false);
  ReportFuzzCheck(!ModelReporter(again)->LoadFailed(), "a store it wrote is refused");
  TPackedFile second;
  second.Create();
  again.WriteSections(second, nullptr, kWholeModelMask, false);
  ReportFuzzCheck(ReportFuzzBlocks(first) == ReportFuzzBlocks(second), "written blocks differ when read again");

  // The model tables' notices and the item operations keep every key inside.
  TSwapLong map;
  map.Create();
  for (int32_t i = 1; i <= 12; ++i) map.SetValue(i, i == 2 ? 0 : i < 2 ? i : i - 1);
  for (int32_t kind = 0; kind < 9; ++kind) store.RenumberEntities(kind, map);
  store.RemovePart(1);
  store.RemoveMaterial(1);
  store.RemoveSection(1);
  store.RemoveLoadCase(1);
  ReportFuzzKeys(store);
  if (store.ReportCount() > 0) {
    store.CopyItem(1, 0, 1);
    store.MoveItem(1, 1, store.ItemCount(1), 1);
    store.DeleteItem(1, 1);
    store.CopyItem(1, 1, store.ReportCount());
    ReportFuzzKeys(store);
  }
  TPackedFile edited;
  edited.Create();
  model.WriteSections(edited, nullptr, kWholeModelMask, false);
  TKorvDataBase last;
  last.Create();
  last.ReadSections(edited, nullptr, kWholeModelMask, fixed, false);
  ReportFuzzCheck(!ModelReporter(last)->LoadFailed(), "an edited store is refused");
  return 0;
}
