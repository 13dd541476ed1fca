/*
 * Brings a model file and its result file up to 7.0 at open, and takes a saved pair down to an
 * older version. Opening checks access, header and damage, then runs the upgrade rows on images
 * loaded into memory; saving down runs its rows directly on the two disk files. Both take their
 * steps from the shared table VersionSteps, where an empty entry means that the row is refused or,
 * for an optional one, passed over. Each row expects the blocks as the row before left them, so
 * the order of rows is part of the conversion. The version in the header is written after the last
 * row.
 */
#include "files/VersionCheck.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

#include "files/ModelCommands.h"
#include "files/Version70Steps.h"
#include "files/versions/Version2xSteps.h"
#include "files/versions/Version30Steps.h"
#include "files/versions/Version35Steps.h"
#include "files/versions/Version36Steps.h"
#include "files/versions/Version40Upgrade.h"
#include "files/versions/Version50Downgrade.h"
#include "files/versions/Version60Downgrade.h"
#include "files/versions/Version5xUpgrade.h"
#include "files/versions/Version70Stage1.h"
#include "files/versions/Version70Stage2.h"
#include "files/versions/VersionTexts.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/stores/UndoProgress.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/ModelRecords.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileLock.h"
#include "platform/system/SysFiles.h"

// Filled while the program's globals are initialised, so the constructor of a global in another
// source file must not count on its entries. The drivers read the entries at each call, and an
// entry changed later takes effect at the next open or save.
TVersionStepTable VersionSteps = [] {
  TVersionStepTable t;
  t.Upgrade2xTo25 = Upgrade2xTo25;
  t.Upgrade25To30 = Upgrade25To30;
  t.Upgrade30To35 = Upgrade30To35;
  t.Upgrade35To36 = Upgrade35To36;
  t.Upgrade36To40 = Upgrade36To40;
  t.Upgrade40To50 = Upgrade40To50;
  t.Upgrade5xSettings = Upgrade5xSettings;
  t.Mark5xSettings = Mark5xSettings;
  t.Upgrade5xTo60 = Upgrade5xTo60;
  t.Downgrade60To50 = Downgrade60To50;
  t.Downgrade50To40 = Downgrade50To40;
  t.Downgrade40To36 = Downgrade40To36;
  t.Downgrade36To35 = Downgrade36To35;
  t.Downgrade35To30 = Downgrade35To30;
  t.Upgrade60Stage1 = Upgrade60Stage1;
  t.Upgrade60Stage2 = Upgrade60Stage2;
  t.Upgrade60Stage3 = Upgrade60Stage3;
  t.Downgrade70To6004 = Downgrade70To6004;
  t.Downgrade70Stage2 = Downgrade70Stage2;
  t.Downgrade6004To6003 = Downgrade6004To6003;
  return t;
}();

namespace {

// Files no larger than this hold nothing to check.
constexpr int64_t kEmptyPairSize = 26;
constexpr int32_t kDiskPage = 8192;
constexpr int32_t kDiskPages = 5;
constexpr int32_t kCurrentMajor = 7;
constexpr int32_t kCurrentMinor = 0;

std::string Text(int32_t id) { return ProgramText(id); }

// The last path part is taken before the dot is looked for, so "a.b\model" has no extension rather
// than ".b\model". "MODEL.KVD" gives ".kvd", dot included. The unsigned char matters: tolower is
// undefined for the negative values a plain char can have.
std::string LowerExtension(const std::string& name) {
  const std::string base = NameAfterLastBackslash(name);
  const size_t dot = base.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

std::string WithExtension(std::string name, const std::string& extension) {
  SetExtension(name, extension);
  return name;
}

// The program's progress bar while one step runs, ended also when the step
// raises.
class TStepProgress {
 public:
  // bar_ is kept only when the bar was really started, so the destructor never finishes a bar that
  // this object did not start. Without a database, without a bar or with text id 0, as the two 2.x
  // steps pass, the step runs silently.
  TStepProgress(int32_t textId, const std::string& fileName) {
    TKorvDataBase* db = ModelFileShell.DataBase;
    bar_ = db ? db->ProgressBar : nullptr;
    if (bar_ && textId > 0) bar_->Start(FormatTextArgs(Text(textId), {NameAfterLastBackslash(fileName)}), true, 0);
    else bar_ = nullptr;
  }
  ~TStepProgress() {
    if (bar_) bar_->Finish();
  }
  // A copy would finish the same bar a second time.
  TStepProgress(const TStepProgress&) = delete;
  TStepProgress& operator=(const TStepProgress&) = delete;

 private:
  TUndoProgress* bar_;
};

// The whole file as an in-memory packed file; a file that is not there is
// an empty one. A derived file (the result file) is never read through a
// link at its name.
std::unique_ptr<TPackedFile> LoadImage(const std::string& name, bool derived = false) {
  auto image = std::make_unique<TPackedFile>();
  if (derived) image->NeverFollowLinks();
  image->Create();
  // A link at a derived file's name reads as no file, as in the stores.
  if (derived && sys::IsSymbolicLink(name)) return image;
  // The size is taken before loading and compared with the image afterwards: a file that was read
  // only in part, or changed its length in between, raises instead of being converted as if it
  // were whole.
  const int64_t size = sys::FileSize(name);
  if (size <= 0) return image;
  image->LoadFromFile(name);
  if (image->Count() != size) throw EKorvError(name);
  return image;
}

// Only the two version bytes differ from the current header; all other fields keep what
// CurrentFileHeader gives, also when an older version is written.
void WriteHeader(TPackedFile& file, int32_t major, int32_t minor) {
  TModelFileHeader header = CurrentFileHeader();
  header.Major = uint8_t(major);
  header.Minor = uint8_t(minor);
  file.WriteBlock(kHeaderBlock, &header, int32_t(sizeof header));
}

// The progress object lives until the step returns or raises, so its bar is finished before the
// next row starts one.
void Run(TVersionStep step, int32_t text, const std::string& name, TPackedFile& model, TPackedFile& result) {
  TStepProgress progress(text, name);
  step(model, result);
}

// The rows of the upgrade table, from the version the file has; the version
// reached after the last row that ran.
void Upgrade(const std::string& name, TPackedFile& model, TPackedFile& result, int32_t major, int32_t minor) {
  const TVersionStepTable& s = VersionSteps;
  const bool older = major < kCurrentMajor;
  // Stops at an empty table entry before that row changes anything. It sees major and minor as the
  // rows advance them, so a 3.0 file without a step from 3.6 is reported as "(3.6)", not "(3.0)".
  const auto need = [&](TVersionStep step) {
    if (!step)
      throw EKorvError(Text(kTextNotModelFile) + " (" + std::to_string(major) + "." + std::to_string(minor) + ")");
    return step;
  };
  // Compares with the version reached so far, not the one the file came with. That chains the
  // rows: a 3.5 file becomes 3.6, then 4.0, 5.0 and 6.0, and ends in the 6.x stages, all in one
  // pass.
  const auto at = [&](int32_t ma, int32_t mi) { return major == ma && minor == mi; };
  if (major == 2 && minor < 5) {
    Run(need(s.Upgrade2xTo25), 0, name, model, result);
    minor = 5;
  }
  if (at(2, 5)) {
    Run(need(s.Upgrade25To30), 0, name, model, result);
    major = 3, minor = 0;
  }
  if (at(3, 0)) {
    Run(need(s.Upgrade30To35), kTextUpgrade30, name, model, result);
    minor = 5;
  }
  if (at(3, 5)) {
    Run(need(s.Upgrade35To36), kTextUpgrade35, name, model, result);
    minor = 6;
  }
  if (at(3, 6)) {
    Run(need(s.Upgrade36To40), kTextUpgrade36, name, model, result);
    major = 4, minor = 0;
  }
  if (at(4, 0)) {
    Run(need(s.Upgrade40To50), kTextUpgrade40, name, model, result);
    major = 5, minor = 0;
  }
  // 5.0 and 5.5 share one row of three steps under a single progress text, which is why Run is not
  // used. All three entries are tested first, so an empty one is found before any of them has run.
  if (at(5, 0) || at(5, 5)) {
    need(s.Upgrade5xSettings), need(s.Mark5xSettings), need(s.Upgrade5xTo60);
    TStepProgress progress(kTextUpgrade5x, name);
    s.Upgrade5xSettings(model, result);
    s.Mark5xSettings(model, result);
    s.Upgrade5xTo60(model, result);
    major = 6, minor = 0;
  }
  // Takes every 6.x minor version, and the 6.0 the rows above arrive at. Stages 1 and 2 may be
  // empty, stage 3 may not. A 7.0 image, which comes here only from a ".kvd" file, matches no row
  // and passes unchanged.
  if (major == 6) {
    // The first two stages convert only blocks they find (see the table).
    if (s.Upgrade60Stage1) Run(s.Upgrade60Stage1, kTextUpgrade60Stage1, name, model, result);
    // The file's own texts are in the Windows code page; what the later
    // stages add from the libraries is not.
    if (older) vtexts::TextsToUtf8(model);
    if (s.Upgrade60Stage2) Run(s.Upgrade60Stage2, kTextUpgrade60Stage2, name, model, result);
    Run(need(s.Upgrade60Stage3), kTextUpgrade60Stage3, name, model, result);
  }
}

// A missing or empty file counts as undamaged, because a model without results is a normal pair.
bool Damaged(const std::string& name, bool derived = false) {
  if (sys::FileSize(name) <= 0) return false;
  TPackedFile file;
  if (derived) file.NeverFollowLinks();
  file.CreateOpenRead(name, kDiskPage, kDiskPages);
  // A model file of this version is also cut when it stops at a block
  // boundary before its last block; a ".kvd" image numbers its blocks
  // otherwise.
  if (derived || IsKvdFileName(name)) return file.DamagedTailPosition() > 0;
  return ModelFileCutAt(file) > 0;
}

}  // namespace

bool IsKvdFileName(const std::string& name) { return LowerExtension(name) == ".kvd"; }

namespace modelfiles {

// Each row is the old id and the new one. With only blocks 307 and 1 present, the bytes of 307 end
// up in 1, those of 1 in 324, and 307 is gone. Running it twice would rotate the first three
// again, so it must run once per image.
void RenumberKvdBlocks(TPackedFile& model) {
  static constexpr uint16_t kRows[5][2] = {{307, 1}, {324, 307}, {1, 324}, {471, 470}, {487, 486}};
  // All five are read before any is written: the first three rotate.
  std::vector<uint8_t> stores[5];
  for (int k = 0; k < 5; ++k) {
    int64_t length = 0;
    // An absent or empty block leaves its store empty, and the last loop then writes nothing under
    // the new id.
    if (model.FindBlock(kRows[k][0], length) == 0 || length <= 0) continue;
    stores[k].resize(size_t(length));
    if (!model.ReadBlock(kRows[k][0], stores[k].data(), length))
      throw EKorvError("block " + std::to_string(kRows[k][0]));
  }
  // All old ids go before any new one is written. Deleting later would remove blocks just written,
  // since 1, 307 and 324 are both old and new ids.
  for (const auto& row : kRows) model.DeleteBlock(row[0]);
  for (int k = 0; k < 5; ++k)
    if (!stores[k].empty()) model.WriteBlock(kRows[k][1], stores[k].data(), int32_t(stores[k].size()));
}

// True with both pointers empty means the disk files are to be used as they are; true with images
// means the images replace them. False comes after a message has been shown, and the pointers are
// then empty too.
bool CheckModelFileVersion(std::string& fileName, std::unique_ptr<TPackedFile>& model,
                           std::unique_ptr<TPackedFile>& result, int32_t& oldMajor, int32_t& oldMinor) {
  // Set before the first return, so each early exit already leaves the outputs as promised. The
  // clean-up of a 7.0 file further down also keeps 7 / 0, although it hands over images.
  model.reset();
  result.reset();
  oldMajor = kCurrentMajor;
  oldMinor = kCurrentMinor;
  const bool kvd = IsKvdFileName(fileName);
  const std::string modelName = sys::ExpandFileName(fileName);
  // The result file lies beside the model file a link leads to.
  const std::string resultName = WithExtension(sys::FollowLinks(modelName), kvd ? "kvr" : "kve");
  if (sys::FileSize(modelName) <= kEmptyPairSize && sys::FileSize(resultName) <= kEmptyPairSize) {
    // An empty or header-only pair; one cut inside its header is neither.
    if (!Damaged(modelName) && !Damaged(resultName, true)) return true;
    ShowError(Text(kTextNotModelFile));
    return false;
  }

  // Either file being in use refuses the pair. A read-only file does not: an older version is
  // still converted, since that happens in memory, and only the 7.0 clean-up asks for both files
  // to be writable.
  const uint8_t modelAccess = GetFileAccessState(modelName), resultAccess = GetFileAccessState(resultName);
  if (modelAccess == kAccessInUse || resultAccess == kAccessInUse) {
    ShowError(Text(kTextModelFileTitle) + "|" + Text(kTextPairCannotOpen));
    return false;
  }
  const bool writable = modelAccess == kAccessWritable && resultAccess == kAccessWritable;

  TModelFileHeader header;
  bool holdsStage3 = false;
  {
    // The block ends the life of this disk object before LoadImage opens the same name. What is
    // needed later, the header and the stage 3 answer, is therefore read here.
    TPackedFile disk;
    disk.CreateOpenRead(modelName, kDiskPage, kDiskPages);
    // The header block must have exactly the size of the structure; a shorter or longer one is
    // refused before its version is looked at.
    if (disk.GetBlockSize(kHeaderBlock) != int32_t(sizeof header) ||
        !disk.ReadBlock(kHeaderBlock, &header, int32_t(sizeof header))) {
      ShowError(Text(kTextNotModelFile));
      return false;
    }
    holdsStage3 = HoldsStage3Blocks(disk);
  }
  const int32_t major = header.Major, minor = header.Minor;
  const bool current = major == kCurrentMajor && minor == kCurrentMinor;

  if (current && !kvd) {
    // A damaged file opens read-only through the database, unconverted.
    if (!writable || !holdsStage3 || Damaged(modelName) || Damaged(resultName, true)) return true;
    // The step works on local images, which are moved to the caller only when it has returned. If
    // it raises, the outputs are still empty.
    try {
      auto m = LoadImage(modelName);
      auto r = LoadImage(resultName, true);
      Upgrade60Stage3(*m, *r);
      model = std::move(m);
      result = std::move(r);
      return true;
    } catch (...) {
      ShowExceptionMessage(kTextHousekeepingFailed, ExceptionText(std::current_exception()));
      return false;
    }
  }
  // 7.1 and 8.0 are refused here. A 7.0 ".kvd" file goes on to the conversion, because its blocks
  // still need their new ids.
  if (major > kCurrentMajor || (major == kCurrentMajor && minor > kCurrentMinor)) {
    ShowError(Text(kTextNewerModelFile));
    return false;
  }
  // A conversion reads what the blocks hold: a file cut short is refused
  // rather than half converted.
  if (Damaged(modelName) || Damaged(resultName, true)) {
    ShowError(Text(kTextNotModelFile));
    return false;
  }
  try {
    auto m = LoadImage(modelName);
    auto r = LoadImage(resultName, true);
    // Must come before the upgrade, whose steps find their blocks by the ".kvs" ids.
    if (kvd) RenumberKvdBlocks(*m);
    Upgrade(NameAfterLastBackslash(modelName), *m, *r, major, minor);
    WriteHeader(*m, kCurrentMajor, kCurrentMinor);
    // An empty result image stays empty; a header would turn it into a file that seems to hold
    // something.
    if (r->Count() > 0) WriteHeader(*r, kCurrentMajor, kCurrentMinor);
    model = std::move(m);
    result = std::move(r);
    // Upgrade counts on its own copies of major and minor, so these still hold the version found
    // in the file.
    oldMajor = major;
    oldMinor = minor;
    return true;
  } catch (...) {
    ShowExceptionMessage(kTextModelFileTitle, ExceptionText(std::current_exception()));
    return false;
  }
}

std::vector<std::string> DroppedDataNames(uint8_t dropped, const std::vector<uint16_t>& textBlocks) {
  static const std::pair<uint8_t, int32_t> kKinds[] = {
      {ddSupports, kTextSupports},       {ddLoads, kTextLoads},
      {ddSurfaceElements, kTextSurfaceElements}, {ddDomains, kTextDomains},
      {ddInterfaces, kTextInterfaceElements},    {ddDesignData, kTextDesignCode}};
  // The tables whose names and titles the old code page may not hold.
  static const std::pair<uint16_t, int32_t> kTextTables[] = {
      {349, kTextHeader},        {547, kTextMaterials},     {617, kTextCrossSections}, {440, kTextLoadCases},
      {457, kTextLoadGroups},    {334, kTextSectionLines},  {610, kTextParts},         {601, kTextPerspectives},
      {464, kTextLayers},        {552, kTextDesignCode}};
  // Gathering ids before names keeps each entry single: the design code can come from ddDesignData
  // and from block 552, yet is listed once. The order is that of the two tables, not of the input:
  // blocks 464 and 349 with ddLoads give loads, header, layers.
  std::vector<int32_t> ids;
  auto add = [&ids](int32_t id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (const auto& [bit, id] : kKinds)
    if (dropped & bit) add(id);
  for (const auto& [block, id] : kTextTables)
    if (std::find(textBlocks.begin(), textBlocks.end(), block) != textBlocks.end()) add(id);
  std::vector<std::string> names;
  for (int32_t id : ids) names.push_back(Text(id));
  return names;
}

void DowngradeModelFile(const std::string& fileName, int32_t targetVersion) {
  const std::string modelName = sys::ExpandFileName(fileName);
  const std::string resultName = WithExtension(sys::FollowLinks(modelName), "kve");
  if (sys::FileSize(modelName) <= kEmptyPairSize && sys::FileSize(resultName) <= kEmptyPairSize) return;
  // Only an older version is a conversion.
  if (targetVersion >= kCurrentMajor * 1000) return;
  const TVersionStepTable& s = VersionSteps;
  // A row uses either step or dropping, the second for steps that report left out data. An
  // optional row with neither is skipped; a required one stops the whole downgrade.
  struct TRow {
    bool runs;
    int32_t text;
    TVersionStep step;
    TDroppingVersionStep dropping;
    bool optional;
  };
  // The limits fall from row to row, so the first row that does not run ends the list in both
  // loops below. Target 5000 runs the first four rows and stops at the 4000 limit; target 3000
  // runs all eight. A new row must keep this order.
  const TRow rows[] = {
      {true, kTextDowngrade70To6004, nullptr, s.Downgrade70To6004, false},
      {targetVersion <= 6009, kTextDowngrade70Stage2, nullptr, s.Downgrade70Stage2, true},
      {targetVersion <= 6003, kTextDowngrade6004To6003, s.Downgrade6004To6003, nullptr, true},
      {targetVersion <= 5000, kTextDowngrade60To50, nullptr, s.Downgrade60To50, false},
      {targetVersion <= 4000, kTextDowngrade50To40, nullptr, s.Downgrade50To40, false},
      {targetVersion <= 3600, kTextDowngrade40To36, s.Downgrade40To36, nullptr, false},
      {targetVersion <= 3500, kTextDowngrade36To35, s.Downgrade36To35, nullptr, false},
      {targetVersion == 3000, kTextDowngrade35To30, s.Downgrade35To30, nullptr, false},
  };
  const std::string shortName = NameAfterLastBackslash(modelName);
  // A target whose steps are not all there is not begun: the pair stays a
  // whole current-version pair rather than a half-converted one.
  for (const TRow& row : rows) {
    if (!row.runs) break;
    if (!row.optional && !row.step && !row.dropping) {
      ShowExceptionMessage(kTextDowngradeFailed, Text(kTextNotModelFile) + " (" + std::to_string(targetVersion) + ")");
      return;
    }
  }
  // Declared outside the try, like textBlocks, so that losses noted before a step raised are still
  // shown to the user.
  uint8_t dropped = 0;
  std::vector<uint16_t> textBlocks;
  try {
    TPackedFile m, r;
    r.NeverFollowLinks();
    m.CreateOpen(modelName, kDiskPage, kDiskPages);
    r.CreateOpen(resultName, kDiskPage, kDiskPages);
    // Checked before the first change, as everything after this line alters the files in place.
    if (m.ReadOnly() || r.ReadOnly()) throw EKorvError(modelName);
    // Runs ahead of the steps, so the block ids it collects are those the pair had before any step
    // moved or dropped a table.
    vtexts::TextsToCodePage(m, &textBlocks);
    for (const TRow& row : rows) {
      if (!row.runs) break;
      if (!row.step && !row.dropping) continue;
      TStepProgress progress(row.text, shortName);
      if (row.step) {
        row.step(m, r);
      } else {
        // Each step gets a fresh byte that is then merged, so a step that sets its argument to 0
        // cannot wipe what earlier steps reported.
        uint8_t lost = 0;
        try {
          row.dropping(m, r, lost);
        } catch (...) {
          dropped |= lost;
          throw;
        }
        dropped |= lost;
      }
    }
    // The release digits are left out: 3600 gives 3 and 6, while 6004 gives 6 and 0.
    WriteHeader(m, targetVersion / 1000, targetVersion / 100 % 10);
    if (r.Count() > 0) WriteHeader(r, targetVersion / 1000, targetVersion / 100 % 10);
    m.Flush();
    r.Flush();
  } catch (...) {
    ShowExceptionMessage(kTextDowngradeFailed, ExceptionText(std::current_exception()));
  }
  // Also reached after a failure. A loss without a name of its own still brings the warning, only
  // without the list line.
  if (dropped == 0 && textBlocks.empty()) return;
  std::string what;
  for (const std::string& name : DroppedDataNames(dropped, textBlocks)) what += (what.empty() ? "" : ", ") + name;
  ShowWarning(Text(kTextDataDroppedTitle) + "|" + Text(kTextDataDropped) + (what.empty() ? "" : "\n" + what) +
                  "\n\r" + Text(kTextDataDroppedHint),
              0);
}

}  // namespace modelfiles

void InstallVersionDriver() {
  CheckModelFileVersionProc = modelfiles::CheckModelFileVersion;
  DowngradeModelFileProc = modelfiles::DowngradeModelFile;
}
