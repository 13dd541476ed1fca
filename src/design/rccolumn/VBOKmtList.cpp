/*
 * Keeps column sections in an indexed store whose records name runs of bars in one shared bar
 * store, with a parallel store holding a flag word per bar. Adding, copying or deleting bars
 * changes both stores in step, because the same 1-based bar number addresses them. Loading takes
 * raw blocks from a packed file, checks them with CheckBlocks and only then fills the stores; an
 * undo step takes the same path through its snapshot and adds the flag words. The deletion and
 * renumbering notices rewrite the indices that section records hold into the model's tables.
 */
#include "design/rccolumn/VBOKmtList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "design/rccolumn/VBOListUndo.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

// Texts of the faults that keep a damaged pair of blocks from being read.
constexpr int32_t kTextSectionBlockRagged = 47001;
constexpr int32_t kTextBarBlockRagged = 47002;
constexpr int32_t kTextNegativeBarCount = 47003;
constexpr int32_t kTextRunOutsideBars = 47004;
constexpr int32_t kTextRunsOverlap = 47005;

constexpr int64_t kSectionSize = int64_t(sizeof(TColumnSectionRec));
constexpr int64_t kBarSize = int64_t(sizeof(TColumnBarRec));

// The text of a fault; its number and values when the table is not open, so
// that a fault never reads as "no fault".
template <class... A>
std::string FaultText(int32_t id, const A&... values) {
  static_assert((std::is_same_v<A, int32_t> && ...), "the fault texts take 32-bit numbers");
  const std::string format = ProgramText(id);
  if (!format.empty()) {
    try {
      return Format(format, values...);
    } catch (...) {
    }
  }
  // LoadFailed looks only at whether the text is empty, so an empty or failing format must still
  // give something: fault 47003 with the value 5 reads "(47003) 5".
  std::string text = "(" + std::to_string(id) + ")";
  ((text += " " + std::to_string(values)), ...);
  return text;
}

int32_t Int32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The raw bytes of a block; false when the file has no such block.
bool ReadRawBlock(const TPackedFile& file, uint16_t id, std::vector<uint8_t>& bytes) {
  int64_t length = 0;
  // Position 0 means that the block is absent. The callers here ignore the result and go by the
  // emptied vector, so an absent block and one of length 0 are treated alike.
  const int64_t pos = file.FindBlock(id, length);
  bytes.clear();
  if (pos == 0) return false;
  // The length comes from a block head that lies inside the file: it is
  // backed by the file's own bytes.
  bytes.resize(size_t(length));
  if (length > 0) file.GetRange(pos, length, bytes.data());
  return true;
}

}  // namespace

TColumnParamBlock ColumnParamsOfLine(const TLineRCParamRec& line) {
  TColumnParamBlock p;
  // Copied as raw bytes from offset 4, so the reserved bytes go along; the size and offset asserts
  // in the header keep both layouts matching.
  std::memcpy(&p, reinterpret_cast<const uint8_t*>(&line) + offsetof(TLineRCParamRec, Material), sizeof p);
  return p;
}

void SetColumnParamsOfLine(TLineRCParamRec& line, const TColumnParamBlock& params) {
  std::memcpy(reinterpret_cast<uint8_t*>(&line) + offsetof(TLineRCParamRec, Material), &params, sizeof params);
}

TVBOKmtList::TVBOKmtList(TKorvDataBase* owner, int32_t undoLevels)
    : owner_(owner), undo_(std::make_unique<TVBOListUndo>()) {
  store_.Make();
  flags_.Create();
  // The hooks capture this, so they hold only while the list stays at its address; the deleted
  // copy operations keep it there.
  undo_->OnSave = [this](TDataBaseUndo* undo, TUndoStepRec& step) { SaveToUndoStep(undo, step); };
  undo_->OnRestore = [this](TDataBaseUndo* undo, TUndoStepRec& step) { RestoreFromUndoStep(undo, step); };
  undo_->Create(undoLevels);
}

TVBOKmtList::~TVBOKmtList() { undo_->Clear(); }

void TVBOKmtList::Clear() {
  ++revision_;
  store_.Clear();
  flags_.Clear();
}

// --- Sections ---

bool TVBOKmtList::GetSection(int64_t i, TColumnSectionRec& r) const {
  std::memset(&r, 0, sizeof r);
  if (i < 1 || i > Count()) return false;
  return store_.GetItem(i, &r);
}

void TVBOKmtList::PutSection(int64_t i, const TColumnSectionRec& r) {
  if (i < 1) return;
  // With Count 2 and i 5, the loop adds entries 3 and 4 and the last Add makes 5, so the read of
  // the old run below finds a record.
  if (i > Count()) {
    // New entries between hold empty runs.
    TColumnSectionRec empty{};
    while (Count() < i - 1) store_.Add(&empty);
    store_.Add(&empty);
  }
  // The run is the list's own: a record whose run fields named other bars
  // would make two sections share bars, and the file would be refused.
  TColumnSectionRec old;
  store_.GetItem(i, &old);
  TColumnSectionRec written = r;
  written.FirstBar = old.FirstBar;
  written.BarCount = old.BarCount;
  store_.PutItem(i, &written);
}

std::string TVBOKmtList::GetName(int64_t i) const {
  TColumnSectionRec r;
  return GetSection(i, r) ? r.Name.Get() : std::string();
}

int32_t TVBOKmtList::GetCrossSectionIndex(int64_t i) const {
  TColumnSectionRec r;
  return GetSection(i, r) ? r.CrossSection : 0;
}

void TVBOKmtList::SetCrossSectionIndex(int64_t i, int32_t value) {
  TColumnSectionRec r;
  if (!GetSection(i, r)) return;
  r.CrossSection = value;
  store_.PutItem(i, &r);
}

bool TVBOKmtList::GetParams(int64_t i, TColumnParamBlock& p) const {
  TColumnSectionRec r;
  const bool ok = GetSection(i, r);
  p = r.Params;
  return ok;
}

void TVBOKmtList::SetParams(int64_t i, const TColumnParamBlock& p) {
  TColumnSectionRec r;
  if (!GetSection(i, r)) return;
  r.Params = p;
  store_.PutItem(i, &r);
}

void TVBOKmtList::CopySection(int64_t dest, const TVBOKmtList& source, int64_t sourceIndex) {
  if (dest < 1) return;
  ++revision_;
  TColumnSectionRec r;
  if (!source.GetSection(sourceIndex, r)) return;
  // Read the bars first: the source may be this list.
  std::vector<TColumnBarRec> bars(size_t(source.BarCount(sourceIndex)));
  for (size_t k = 0; k < bars.size(); ++k) source.GetBar(source.BarIndex(sourceIndex, int32_t(k + 1)), bars[k]);
  // Cleared before BarTotal is taken, as the removal shortens the store: of 10 bars with 4 at
  // dest, 6 remain, so three copied bars become 7 to 9.
  if (dest <= Count()) ClearBars(dest);
  // The bars go to the end of the store as a run of their own.
  r.FirstBar = int32_t(BarTotal() + 1);
  r.BarCount = 0;
  PutSection(dest, r);
  // PutSection keeps the run already stored at dest, so the empty run at the end of the store is
  // set here; AddSubItems then fills it.
  store_.SetEntry(dest, BarTotal() + 1, 0);
  if (!bars.empty()) {
    store_.AddSubItems(dest, int64_t(bars.size()), bars.data());
    while (flags_.Count() < BarTotal()) flags_.Add(0);
  }
}

void TVBOKmtList::DeleteSection(int64_t i) {
  if (i < 1 || i > Count()) return;
  ++revision_;
  int64_t first, n;
  store_.GetEntry(i, first, n);
  // The words go with their bars, or those of later bars would stand beside the wrong ones; the
  // length is cut to the words that exist.
  if (n > 0) flags_.DeleteRange(first, std::min(n, flags_.Count() - first + 1));
  store_.Delete(i);
  if (!owner_) return;
  TDBVonalObj& lines = owner_->Lines();
  const int32_t gone = int32_t(i);
  // Line elements hold section numbers, and those behind the gap move down: after section 3 goes,
  // a reference 3 becomes 0, 5 becomes 4 and 2 stays.
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const int32_t ref = lines.GetRCColumnSection(l);
    if (ref == gone) lines.SetRCColumnSection(l, 0);
    else if (ref > gone) lines.SetRCColumnSection(l, ref - 1);
  }
  owner_->Changed({ckModified});
}

// --- Bars ---

int32_t TVBOKmtList::BarCount(int64_t section) const { return int32_t(store_.GetSubCount(section)); }

int64_t TVBOKmtList::BarIndex(int64_t section, int32_t j) const {
  int64_t first, n;
  store_.GetEntry(section, first, n);
  return j >= 1 && j <= n ? first + j - 1 : 0;
}

bool TVBOKmtList::GetBar(int64_t bar, TColumnBarRec& r) const {
  std::memset(&r, 0, sizeof r);
  if (bar < 1 || bar > BarTotal()) return false;
  return store_.DataStore().Get(bar, &r);
}

void TVBOKmtList::PutBar(int64_t bar, const TColumnBarRec& r) {
  if (bar < 1 || bar > BarTotal()) return;
  ++revision_;
  store_.DataStore().Put(bar, &r);
}

int64_t TVBOKmtList::AddBar(int64_t section, const TColumnBarRec& r) {
  if (section < 1 || section > Count()) return 0;
  ++revision_;
  int64_t first, n;
  store_.GetEntry(section, first, n);
  store_.AddSubItem(section, &r);
  // Read again, because the run has grown: first 4 with 2 bars is now 3 bars long, and the new bar
  // is number 4 + 3 - 1 = 6.
  store_.GetEntry(section, first, n);
  const int64_t bar = first + n - 1;
  // The bar's own word, wherever its run lies: the words stay aligned with
  // the bars also when the run is not the last one.
  const uint16_t zero = 0;
  if (bar > flags_.Count()) {
    while (flags_.Count() < bar) flags_.Add(0);
  } else {
    flags_.Insert(bar, &zero);
  }
  return bar;
}

void TVBOKmtList::ClearBars(int64_t section) {
  int64_t first, n;
  store_.GetEntry(section, first, n);
  if (section < 1 || section > Count() || n == 0) return;
  ++revision_;
  store_.DeleteSubItems(section, 1, n);
  if (first <= flags_.Count()) flags_.DeleteRange(first, std::min(n, flags_.Count() - first + 1));
}

void TVBOKmtList::DeleteSelectedBars(int64_t section) {
  int64_t first, n;
  store_.GetEntry(section, first, n);
  if (section < 1 || section > Count() || n == 0) return;
  ++revision_;
  // From the back, so that the indices ahead stay where they are.
  for (int64_t j = n; j >= 1; --j) {
    // In a run 5 to 8 with 6 and 8 selected, 8 goes first and then 6, and the old 7 ends up as 6
    // with its own word.
    const int64_t bar = first + j - 1;
    if (!flags_.HasFlag(bar, kBarSelected)) continue;
    store_.DeleteSubItems(section, j, 1);
    if (bar <= flags_.Count()) flags_.Delete(bar);
  }
  store_.GetEntry(section, first, n);
  for (int64_t j = 0; j < n; ++j) flags_.ClearFlags(first + j, kBarSelected);
}

bool TVBOKmtList::BarOverlaps(int64_t section, float y, float z, bool skipSelected, float d) const {
  int64_t first, n;
  store_.GetEntry(section, first, n);
  if (section < 1 || section > Count()) return false;
  TColumnBarRec b;
  for (int64_t k = first; k < first + n; ++k) {
    if (skipSelected && flags_.HasFlag(k, kBarSelected)) continue;
    store_.DataStore().Get(k, &b);
    const double dy = double(b.Y) - double(y), dz = double(b.Z) - double(z);
    // Diameters are in millimetres, coordinates in metres: 20 and 16 give (10 + 8) / 1000 = 0.018
    // m between centres.
    const double limit = (double(d) / 2 + double(b.D) / 2) / 1000;
    // A touching bar counts: a tolerance of a few float steps keeps a
    // distance equal to the limit inside whatever rounding the singles bring.
    if (std::sqrt(dy * dy + dz * dz) <= limit * (1 + 1e-6)) return true;
  }
  return false;
}

void TVBOKmtList::SetBarFlag(int64_t bar, uint16_t mask, bool on) {
  if (bar < 1 || bar > BarTotal()) return;
  flags_.SetFlagState(bar, mask, on);
}

// --- Files ---

std::string TVBOKmtList::CheckBlocks(const uint8_t* sections, int64_t sectionBytes, int64_t barBytes) {
  // Empty blocks pass both remainder checks and the loop below makes no turn, which is how a file
  // without the blocks loads as an empty list.
  if (sectionBytes % kSectionSize != 0) return FaultText(kTextSectionBlockRagged, Int32(sectionBytes));
  if (barBytes % kBarSize != 0) return FaultText(kTextBarBlockRagged, Int32(barBytes));
  const int64_t count = sectionBytes / kSectionSize;
  const int64_t bars = barBytes / kBarSize;
  struct TRun {
    int64_t first, last, section;
  };
  std::vector<TRun> runs;
  runs.reserve(size_t(count));
  for (int64_t i = 1; i <= count; ++i) {
    TColumnSectionRec r;
    std::memcpy(&r, sections + (i - 1) * kSectionSize, sizeof r);
    if (r.BarCount < 0) return FaultText(kTextNegativeBarCount, Int32(i));
    // A section without bars may keep a stale first bar.
    if (r.BarCount == 0) continue;
    // The sum is taken in 64 bits, as two large 32-bit fields could overflow. With 5 bars in the
    // block, a run of 2 from bar 4 ends at 5 and passes; a run of 3 ends at 6 and is refused.
    if (r.FirstBar < 1 || int64_t(r.FirstBar) - 1 + r.BarCount > bars) return FaultText(kTextRunOutsideBars, Int32(i));
    runs.push_back({r.FirstBar, int64_t(r.FirstBar) + r.BarCount - 1, i});
  }
  std::sort(runs.begin(), runs.end(), [](const TRun& a, const TRun& b) { return a.first < b.first; });
  // Once sorted by first bar, a run needs comparing only with the one before it: if neighbours are
  // disjoint, all are. Runs 1 to 3 and 3 to 5 share bar 3 and fail.
  for (size_t k = 1; k < runs.size(); ++k)
    if (runs[k].first <= runs[k - 1].last)
      return FaultText(kTextRunsOverlap, Int32(std::min(runs[k].section, runs[k - 1].section)),
                       Int32(std::max(runs[k].section, runs[k - 1].section)));
  return std::string();
}

bool TVBOKmtList::LoadFromModelFile(TPackedFile& file) {
  fault_.clear();
  // Emptied before the check, so that a refused file leaves no old sections, and a shorter one no
  // old records behind the new.
  Clear();
  std::vector<uint8_t> sections, bars;
  ReadRawBlock(file, kColumnSectionBlockId, sections);
  ReadRawBlock(file, kColumnBarBlockId, bars);
  fault_ = CheckBlocks(sections.data(), int64_t(sections.size()), int64_t(bars.size()));
  if (!fault_.empty()) return false;
  TSwapFile& index = store_.IndexStore();
  TSwapFile& data = store_.DataStore();
  if (!sections.empty()) index.PutRange(1, int64_t(sections.size()) / kSectionSize, sections.data());
  if (!bars.empty()) data.PutRange(1, int64_t(bars.size()) / kBarSize, bars.data());
  const std::vector<uint16_t> zeros(size_t(BarTotal()), 0);
  if (!zeros.empty()) flags_.PutRange(1, int64_t(zeros.size()), zeros.data());
  return true;
}

void TVBOKmtList::SaveToModelFile(TPackedFile& file) {
  store_.SaveToPacked(file, kColumnSectionBlockId, kColumnBarBlockId);
}

// --- Undo ---

void TVBOKmtList::SaveToUndoStep(TDataBaseUndo*, TUndoStepRec& step) {
  if (!step.Snapshot) return;
  SaveToModelFile(*step.Snapshot);
  flags_.SaveToPacked(*step.Snapshot, kColumnFlagBlockId);
}

void TVBOKmtList::RestoreFromUndoStep(TDataBaseUndo*, TUndoStepRec& step) {
  if (!step.Snapshot) return;
  // Loading sets the flag words to zero, so the stored ones are put back after it; when the step's
  // blocks are refused, the list stays empty and no flags are read.
  if (!LoadFromModelFile(*step.Snapshot)) return;
  RestoreFlagsFrom(*step.Snapshot);
}

void TVBOKmtList::RestoreFlagsFrom(TPackedFile& file) {
  std::vector<uint8_t> words;
  ReadRawBlock(file, kColumnFlagBlockId, words);
  const int64_t n = BarTotal();
  // Two bytes per word, a lone last byte dropped. With 10 bars and 8 stored words, bars 9 and 10
  // keep the zeros of the load; words beyond the bars are ignored.
  const int64_t stored = int64_t(words.size()) / 2;
  // The words stay one per bar whatever the step held.
  for (int64_t i = 1; i <= n && i <= stored; ++i) {
    uint16_t w;
    std::memcpy(&w, words.data() + (i - 1) * 2, 2);
    flags_.SetValue(i, w);
  }
}

// --- The model's notices ---

void TVBOKmtList::MaterialDeleted(int32_t d) {
  TColumnSectionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetSection(i, r);
    // When material 2 is deleted, a section with 2 falls to 0, 4 becomes 3, and 1 is left
    // unwritten.
    if (r.Params.Concrete == d) r.Params.Concrete = 0;
    else if (r.Params.Concrete > d) --r.Params.Concrete;
    else continue;
    store_.PutItem(i, &r);
  }
}

// The map holds the new number of each old one, 0 for a removed steel. With the entries 1, 0, 2,
// steel 2 becomes 0 and 3 becomes 2, while 5, past the map, becomes 5 - 1 = 4.
void TVBOKmtList::RebarSteelsRenumbered(const TSwapLong& map) {
  int64_t removed = 0;
  for (int64_t k = 1; k <= map.Count(); ++k)
    if (map.GetValue(k) == 0) ++removed;
  TColumnSectionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetSection(i, r);
    const int32_t v = r.Params.RebarSteel;
    if (v < 1) continue;
    // Numbers past the map move down with the table, as one deletion moves them.
    r.Params.RebarSteel = v <= map.Count() ? map.GetValue(v) : int32_t(v - removed);
    if (r.Params.RebarSteel != v) store_.PutItem(i, &r);
  }
}

void TVBOKmtList::MarkRebarSteels(TSwapBool& used) const {
  TColumnSectionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetSection(i, r);
    if (r.Params.RebarSteel >= 1 && r.Params.RebarSteel <= used.Count()) used.SetValue(r.Params.RebarSteel, true);
  }
}

void TVBOKmtList::DeleteSectionsOf(int32_t crossSection) {
  // The same index is read again after each deletion.
  for (int64_t i = 1; i <= Count();) {
    if (GetCrossSectionIndex(i) == crossSection) DeleteSection(i);
    else ++i;
  }
}

void TVBOKmtList::CrossSectionDeleted(int32_t d) {
  // Deletion comes before the renumbering: with d = 2, lowering first would turn 3 into 2, and the
  // sections of the next cross-section would be deleted too.
  DeleteSectionsOf(d);
  TColumnSectionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetSection(i, r);
    if (r.CrossSection <= d) continue;
    --r.CrossSection;
    store_.PutItem(i, &r);
  }
}

// --- The model's list ---

TVBOKmtList* ModelColumnSections(TKorvDataBase& db) { return dynamic_cast<TVBOKmtList*>(db.ColumnSections()); }

namespace {
// The model's list gets its database, so that deletions reach the line elements, and no undo
// levels of its own.
std::unique_ptr<TColumnSectionOwner> MakeModelColumnSections(TKorvDataBase& db) {
  return std::make_unique<TVBOKmtList>(&db, 0);
}
}  // namespace

void InstallColumnSectionList() { owners::ColumnSectionFactory = MakeModelColumnSections; }
