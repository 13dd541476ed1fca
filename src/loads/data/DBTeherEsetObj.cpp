/*
 * Keeps the load case table in step with three side tables: drawing scales, the map from case
 * numbers in stored results to present ones, and modal records. SetLoadCase decides whether an
 * edit touches results; if so, MarkCaseChanged flags the map entry and the combinations using the
 * case. DeleteCase takes a case out of the dependent tables before its own row goes, then
 * renumbers the map. TrimCaseResults later reads that map to drop or renumber sets in the result
 * file. Case numbers start at 1, and 0 means none.
 */
#include "loads/data/DBTeherEsetObj.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBZelKomb.h"
#include "model/core/ModelRecords.h"
#include "model/core/PendingOwners.h"
#include "loads/data/MertKombListObj.h"
#include "loads/data/SeismicBlock.h"
#include "loads/data/StoredResultSets.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/SysLocale.h"
#include "results/store/KvEredmFile.h"

namespace {

// Limit handed to the unique-name search; SetCaseName cuts separately, at the size of the record's
// name field.
constexpr int32_t kMaxCaseName = 15;

}  // namespace

// The stores must exist before CreateDefaultCase, which appends to the case, scale and map tables.
void TDBTeherEsetObj::Create(TKorvDataBase* database) {
  db_ = database;
  TSwapFile::Create(int32_t(sizeof(TTeherEsetRec)));
  scales_.Create(int32_t(sizeof(TLoadDrawingScaleRec)));
  map_.Create(int32_t(sizeof(TCaseMapRec)));
  modal_.Create(int32_t(sizeof(TModalCaseRec)));
  CreateDefaultCase();
}

void TDBTeherEsetObj::Clear() {
  TSwapFile::Clear();
  scales_.Clear();
  map_.Clear();
  modal_.Clear();
  CreateDefaultCase();
  if (db_) db_->Changed({ckSupportLoads});
}

std::string TDBTeherEsetObj::CaseName(int64_t i) const {
  TTeherEsetRec r;
  if (!GetLoadCase(i, r)) return std::string();
  // The name has no terminator, so the length byte gives its end, clamped to the field in case a
  // stored record holds a larger one.
  return std::string(r.Name, std::min<size_t>(r.NameLength, sizeof r.Name));
}

// Cuts the name by bytes and zeroes the rest of the field, so equal names give equal record bytes.
void TDBTeherEsetObj::SetCaseName(TTeherEsetRec& r, const std::string& name) {
  const size_t n = std::min<size_t>(name.size(), sizeof r.Name);
  std::memset(r.Name, 0, sizeof r.Name);
  std::memcpy(r.Name, name.data(), n);
  r.NameLength = uint8_t(n);
}

void TDBTeherEsetObj::CreateDefaultCase() {
  TTeherEsetRec r{};
  SetCaseName(r, ProgramText(kTextLoadCaseName) + "1");
  TSwapFile::Clear();
  scales_.Clear();
  Append(&r);
  const TLoadDrawingScaleRec zero{};
  scales_.Append(&zero);
  // Must follow the Append: ResetMap writes one entry per case it counts, here the single entry 1
  // -> 1.
  ResetMap();
  if (db_) db_->Changed({ckLoadExtremes});
}

// The map gets no entry for the new case. TrimCaseResults relies on this: ids past the map's
// length are combinations, to be shifted by the growth in cases.
int64_t TDBTeherEsetObj::AddCase(const TTeherEsetRec& r) {
  const int64_t i = Append(&r);
  const TLoadDrawingScaleRec zero{};
  while (scales_.Count() < Count()) scales_.Append(&zero);
  if (db_) db_->Changed({ckLoadData, ckModified, ckLinearResults});
  return i;
}

void TDBTeherEsetObj::SetLoadCase(int64_t i, const TTeherEsetRec& r) {
  TTeherEsetRec old;
  if (!GetLoadCase(i, old)) return;
  // An edit is cosmetic when load count and type stay and, for seismic types, the type data too: a
  // new name or group leaves the results valid. An influence case does not qualify, so saving one
  // marks it changed even if nothing differs.
  const bool cosmetic = old.LoadCount == r.LoadCount && old.Type == r.Type &&
                        (r.Type == ctStandard ||
                         ((r.Type == ctSeismic || r.Type == ctModalSeismic) &&
                          std::memcmp(old.TypeData, r.TypeData, sizeof r.TypeData) == 0));
  Put(i, &r);
  if (cosmetic) {
    if (db_) {
      // The critical lists are built from the groups, so a change of group outdates them although
      // the case's own results stand.
      if (old.Group != r.Group) db_->Changed({ckCriticalList});
      db_->Changed({ckModified});
    }
    return;
  }
  // The new record is already stored; MarkCaseChanged reads it back from the table.
  MarkCaseChanged(i);
}

void TDBTeherEsetObj::MarkCaseChanged(int64_t i) {
  TTeherEsetRec r;
  if (!GetLoadCase(i, r)) return;
  if (r.Group != 0 && db_) db_->Changed({ckCriticalList});
  if (db_) db_->Combinations().MarkCombinationsWithCase(int32_t(i));
  // The entry of the old case that is case i now; usually it is entry i.
  TCaseMapRec m;
  // Flags entry k if it stands for case i and tells whether it did. After case 2 of 5 is deleted,
  // entry 4 holds Current 3, so case 3 is not found at entry 3 and the search below finds it at 4.
  // A case added since the last ResetMap has no entry and nothing is flagged.
  auto mark = [&](int64_t k) {
    if (!map_.Get(k, &m) || m.Current != int32_t(i)) return false;
    m.Changed = 1;
    map_.Put(k, &m);
    return true;
  };
  if (!mark(i))
    for (int64_t k = 1; k <= map_.Count(); ++k)
      if (mark(k)) break;
  if (db_) db_->Changed({ckLoadExtremes, ckModified, ckLinearResults});
}

void TDBTeherEsetObj::DeleteCase(int32_t a) {
  if (a < 1 || a > Count() || !db_) return;
  TTeherEsetRec r;
  GetLoadCase(a, r);
  // 1: the critical lists.
  if (r.Group != 0) db_->Changed({ckCriticalList});
  else db_->CriticalCombinations().RemoveCase(a);
  // 2
  db_->CombinationExchange().RemoveCase(a);
  // 3, 4: generated combinations that used it are made again; the factors follow.
  TDBTeherKombObj& combinations = db_->Combinations();
  // Asked before the next call shifts the factors down; afterwards slot a would belong to the
  // following case.
  if (combinations.TypeUsesCase(a, ctGenerated)) combinations.DeleteGeneratedCombinations();
  // Needs the case still in the table, because the combinations take their number of factors from
  // the case count.
  combinations.RemoveCaseFromCombinations(a);
  // 5: the polygons of the case, then its loads; later cases move down.
  // Its count goes first: the loads leaving it change no case, and the
  // combinations, already renumbered, are not marked again by number a.
  GetLoadCase(a, r);
  r.LoadCount = 0;
  Put(a, &r);
  TDBTeherObj& loads = db_->Loads();
  loads.RemoveCase(a);
  // 6
  if (a <= scales_.Count()) scales_.Delete(a);
  db_->Changed({ckModified, ckLinearResults});
  // 7
  owners::RemoveGridCase(*db_, a);
  db_->AnalysisParams().RemoveCase(a);
  // 8
  Delete(a);
  // 9: results stored for the old case are gone with it.
  TCaseMapRec m;
  for (int64_t k = 1; k <= map_.Count(); ++k) {
    map_.Get(k, &m);
    // Deleting case 2 of 4 turns the entries 1, 2, 3, 4 into 1, 0, 2, 3. Entries already 0 stay 0,
    // since a is at least 1, and the Changed flags are kept.
    if (m.Current == a) m.Current = 0;
    else if (m.Current > a) --m.Current;
    map_.Put(k, &m);
  }
  // 10
  if (Count() == 0) CreateDefaultCase();
}

bool TDBTeherEsetObj::IsStandardCase(int64_t i) const {
  TTeherEsetRec r;
  return GetLoadCase(i, r) && r.Type == ctStandard;
}

int32_t TDBTeherEsetObj::FirstSeismicCase() const {
  TTeherEsetRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoadCase(i, r) && r.Type == ctSeismic) return int32_t(i);
  return 0;
}

int32_t TDBTeherEsetObj::FirstModalCase() const {
  TTeherEsetRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoadCase(i, r) && r.Type == ctModalSeismic) return int32_t(i);
  return 0;
}

int32_t TDBTeherEsetObj::ModalCaseCount() const {
  int32_t n = 0;
  TTeherEsetRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoadCase(i, r) && r.Type == ctModalSeismic) ++n;
  return n;
}

void TDBTeherEsetObj::GetModalRecord(int64_t i, TModalCaseRec& out) const {
  out = TModalCaseRec{};
  TTeherEsetRec r;
  if (!GetLoadCase(i, r) || r.Type != ctModalSeismic) return;
  // Modal records are numbered from the first modal case: with that at case 4, case 6 reads record
  // 3. This holds as long as the modal cases stand next to each other in the table.
  modal_.Get(i + 1 - FirstModalCase(), &out);
}

// Both names are compared in upper case, and the lowest matching number wins; 0 means no such
// case.
int32_t TDBTeherEsetObj::FindCaseByName(const std::string& name) const {
  const std::string want = sys::UpperCase(name);
  for (int64_t i = 1; i <= Count(); ++i)
    if (sys::UpperCase(CaseName(i)) == want) return int32_t(i);
  return 0;
}

void TDBTeherEsetObj::MakeUniqueName(const std::string& base, std::string& name) const {
  TSwapFile::MakeUniqueName(
      base, 0, [this](int64_t i, std::string& n) { n = CaseName(i); }, kMaxCaseName, true, name);
}

// Takes the first load of kind 20 in the case and returns the position, 1 to 6, of its first
// nonzero component. The components are singles from offset 9 on, four bytes apart, so a value at
// offset 17 gives 3. Whatever is missing falls back to 1.
int32_t TDBTeherEsetObj::GetInfluenceComponent(int64_t i) const {
  TTeherEsetRec c;
  if (!GetLoadCase(i, c) || c.Type != ctInfluence || !db_) return 1;
  const TDBTeherObj& loads = db_->Loads();
  TTeherRec r;
  for (int64_t j = 1; j <= loads.Count(); ++j) {
    if (!loads.GetLoad(j, r) || r.Case != i || r.Kind != 20) continue;
    for (int k = 0; k < 6; ++k)
      if (LoadSingle(r, 9 + 4 * k) != 0) return k + 1;
    return 1;
  }
  return 1;
}

void TDBTeherEsetObj::RecountLoads() {
  if (!db_) return;
  const std::vector<int64_t> n = db_->Loads().CountPerCase(int32_t(Count()));
  TTeherEsetRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetLoadCase(i, r);
    // Cases whose count is right are skipped. For the others the differing count makes SetLoadCase
    // treat the edit as a real change, which marks the case and its combinations. The counts are
    // indexed by case number, from 1.
    if (r.LoadCount == n[size_t(i)]) continue;
    r.LoadCount = int32_t(n[size_t(i)]);
    SetLoadCase(i, r);
  }
}

void TDBTeherEsetObj::SetDesignCode(int32_t oldId, int32_t newId) {
  if (oldId == newId) return;
  TTeherEsetRec r;
  // Runs downwards because DeleteCase renumbers the cases after the deleted one; those have been
  // dealt with already.
  for (int64_t i = Count(); i >= 1; --i)
    if (GetLoadCase(i, r) && (r.Type == ctSeismic || r.Type == ctModalSeismic)) DeleteCase(int32_t(i));
}

// Works in three passes: copy the loads, copy the polygons they refer to, then point the copied
// loads at the new polygons. Source and target must differ, and a target past the last case
// becomes a new case.
void TDBTeherEsetObj::CopyCaseLoads(int32_t s, int32_t t, double factor, bool keepTargetLoads) {
  if (!db_ || s < 1 || s > Count() || t <= 0 || t == s) return;
  TDBTeherObj& loads = db_->Loads();
  if (t > Count()) {
    TTeherEsetRec n{};
    SetCaseName(n, ProgramText(kTextLoadCaseName) + std::to_string(Count()));
    t = int32_t(AddCase(n));
  } else if (!keepTargetLoads) {
    TTeherEsetRec c;
    GetLoadCase(t, c);
    if (c.LoadCount > 0 || loads.CaseHasLoadOfKinds(t, ~TLoadKinds(0))) {
      loads.DeletePolygonLoadsOfCase(t);
      loads.DeleteMarkedByRecord(nullptr, [t](int64_t, TTeherRec& l, void*) { return l.Case == t; });
      // Read again so that Put writes the record as it stands after the deletions, with the count
      // set to 0.
      GetLoadCase(t, c);
      c.LoadCount = 0;
      Put(t, &c);
    }
  }
  TTeherEsetRec src;
  GetLoadCase(s, src);
  // Remembers whether nonlinear results were already pending. The end of the copy clears that flag
  // unless it was, so an earlier change is not lost.
  const bool pending25 = db_->PendingChanges.Has(ckNonlinearResults);
  // Old polygon -> new polygon of the copies.
  std::vector<int32_t> copied(size_t(loads.Polygons().Count() + 1), 0);
  std::vector<int64_t> added;
  // The count from before copying bounds the loop, which itself adds loads to the table.
  const int64_t n = loads.Count();
  TTeherRec r, scaled;
  for (int64_t i = 1; i <= n; ++i) {
    if (!loads.GetLoad(i, r) || r.Case != s) continue;
    TDBTeherObj::ScaleLoad(r, scaled, factor);
    scaled.Case = t;
    const int64_t j = loads.AddLoad(scaled);
    if (HasKind(kPolygonKinds, r.Kind)) {
      const int32_t p = LoadInt(r, 42);
      // In copied, 0 means a polygon is not needed, -1 that a copied load refers to it, and a
      // positive value is the number of its copy.
      if (p >= 1 && p < int32_t(copied.size())) copied[size_t(p)] = -1;
      added.push_back(j);
    }
  }
  TPoliListObj& polygons = loads.Polygons();
  std::vector<TVector3> vertices;
  for (size_t p = 1; p < copied.size(); ++p) {
    if (copied[p] == 0) continue;
    TPoliListRec head;
    polygons.GetItem(int64_t(p), &head);
    TTeherRec copy;
    std::memcpy(&copy, head.Load, sizeof copy);
    // The polygon head carries a load record of its own, whose eight singles at offsets 9 to 37
    // need the same factor as the loads.
    for (int k = 0; k < 8; ++k) SetLoadSingle(copy, 9 + 4 * k, float(LoadSingle(copy, 9 + 4 * k) * factor));
    copy.Case = t;
    std::memcpy(head.Load, &copy, sizeof copy);
    vertices.resize(size_t(polygons.GetSubCount(int64_t(p))));
    if (!vertices.empty()) polygons.GetSubItems(int64_t(p), vertices.data());
    const int64_t q = polygons.Add(&head);
    if (!vertices.empty()) polygons.AddSubItems(q, int64_t(vertices.size()), vertices.data());
    copied[p] = int32_t(q);
  }
  for (int64_t j : added) {
    loads.GetLoad(j, r);
    // The copies still name the source polygon here. If polygon 3 was copied as 8, the number at
    // offset 42 changes from 3 to 8.
    const int32_t p = LoadInt(r, 42);
    if (p >= 1 && p < int32_t(copied.size()) && copied[size_t(p)] > 0) {
      SetLoadInt(r, 42, copied[size_t(p)]);
      loads.Put(j, &r);
    }
  }
  db_->Changed({ckLoadExtremes, ckLoadData, ckModified, ckLinearResults});
  if (!pending25) db_->ClearChanges({ckNonlinearResults});
}

// --- Drawing scales ---

void TDBTeherEsetObj::GetDrawingScale(int64_t i, TLoadDrawingScaleRec& r) const {
  if (!scales_.Get(i, &r)) r = TLoadDrawingScaleRec{};
}

void TDBTeherEsetObj::SetDrawingScale(int64_t i, const TLoadDrawingScaleRec& r) {
  if (i >= 1) scales_.PutZeroGap(i, &r);
}

namespace {

// Lengths before the display factor: equalOffset is used when the values hardly differ, fullSize
// for the largest value, threshold is the least length wanted for the smallest, and band is the
// span from smallest to largest.
struct TScaleShape {
  float equalOffset, fullSize, threshold, band;
};
// One row per group: forces, moments, line loads, surface loads. In each row threshold plus band
// equals fullSize, so the largest value is drawn equally long in both scaling branches.
constexpr TScaleShape kShapes[4] = {{71, 70, 25, 45}, {71, 70, 25, 45}, {38, 45, 5, 40}, {30, 35, 5, 30}};

}  // namespace

void TDBTeherEsetObj::ComputeLoadDrawingScales() {
  if (!db_) return;
  const TDBTeherObj& loads = db_->Loads();
  const bool any = loads.Count() > 0;
  std::vector<TLoadDrawingScaleRec> s(size_t(Count() + 1), TLoadDrawingScaleRec{});
  // The huge minimum lets the first value replace it. Without loads the records stay zero and are
  // stored like that.
  if (any)
    for (auto& rec : s)
      for (auto& mm : rec.MinMax) mm[0] = 1e30f, mm[1] = 0;
  TTeherRec r;
  // Folds the absolute values of count singles into the case's range for one group. Zeroes are
  // left out, as an unused component would otherwise pull the minimum to 0.
  auto take = [&](int32_t c, int group, int offset, int count) {
    for (int k = 0; k < count; ++k) {
      const float v = std::fabs(LoadSingle(r, offset + 4 * k));
      if (v == 0 || !std::isfinite(v)) continue;
      float(&mm)[2] = s[size_t(c)].MinMax[group];
      mm[0] = std::min(mm[0], v);
      mm[1] = std::max(mm[1], v);
    }
  };
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    // The case number indexes s below, so loads outside the table's range are skipped.
    if (!loads.GetLoad(i, r) || r.Case < 1 || r.Case > Count()) continue;
    switch (r.Kind) {
      case 1: case 3: case 23: case 31: case 33: take(r.Case, 0, 9, 3); take(r.Case, 1, 21, 3); break;
      case 4: case 24: take(r.Case, 2, 9, 12); break;
      case 17: take(r.Case, 2, 9, 24); break;
      case 32: case 34: take(r.Case, 2, 9, 6); break;
      case 16: case 26: take(r.Case, 3, 9, 12); break;
      default: break;
    }
  }
  const float factors[4] = {db_->ModelSettings.ForceFactor, db_->ModelSettings.MomentFactor,
                            db_->ModelSettings.LineLoadFactor, db_->ModelSettings.SurfaceLoadFactor};
  for (int64_t c = 1; c <= Count(); ++c) {
    TLoadDrawingScaleRec& rec = s[size_t(c)];
    if (any) {
      for (int g = 0; g < 4; ++g) {
        float& mn = rec.MinMax[g][0];
        const float mx = rec.MinMax[g][1];
        // Still above the maximum means the group had no value; the range becomes 0 to 0 and takes
        // the equal-values branch.
        if (mn > mx) mn = 0;
        const double d = double(mx) - mn;
        const TScaleShape& k = kShapes[g];
        if (d <= 1e-6) {
          rec.Offset[g] = k.equalOffset;
          rec.Scale[g] = 0;
        } else {
          rec.Scale[g] = k.fullSize / mx;
          // Forces from 10 to 100 with factor 1: the scale is 70 / 100 = 0.7 and the smallest
          // would be 7 long, below 25. So the offset becomes 25 and the scale 45 / 90 = 0.5,
          // drawing 10 as 25 and 100 as 70. With a smallest value of 50 the length is 35, and
          // plain proportional scaling stays.
          if (double(mn) * factors[g] * rec.Scale[g] >= k.threshold) {
            rec.Offset[g] = 0;
            // mn refers into the record, so DrawnLength subtracts nothing and lengths are
            // proportional to the values.
            mn = 0;
          } else {
            rec.Offset[g] = k.threshold;
            rec.Scale[g] = float(k.band / d);
          }
        }
      }
    }
    scales_.PutZeroGap(c, &rec);
  }
  scales_.TruncateAt(Count() + 1);
  db_->ClearChanges({ckLoadExtremes});
}

// Applies the stored scale to the absolute value, so the sign of a load does not matter. Groups
// count from 1 here and from 0 in the record.
int32_t TDBTeherEsetObj::DrawnLength(int32_t group, int64_t i, double v) const {
  if (group < 1 || group > 4 || !db_) return 0;
  TLoadDrawingScaleRec r;
  GetDrawingScale(i, r);
  const float factors[4] = {db_->ModelSettings.ForceFactor, db_->ModelSettings.MomentFactor,
                            db_->ModelSettings.LineLoadFactor, db_->ModelSettings.SurfaceLoadFactor};
  const int g = group - 1;
  // Halves go to the even neighbour (the default rounding of lrint).
  return int32_t(std::lrint(((std::fabs(v) - r.MinMax[g][0]) * r.Scale[g] + r.Offset[g]) * factors[g]));
}

// --- Result map ---

bool TDBTeherEsetObj::TrimCaseResults(TPackedFile& resultFile, bool resetMap, bool testOnly) {
  const int32_t mapLength = int32_t(map_.Count());
  const int32_t caseCount = int32_t(Count());
  const int32_t removed = TrimStoredResultSets(resultFile, testOnly, [&](int32_t id) {
    TStoredSetVerdict v;
    if (id > mapLength) {
      // With 5 cases mapped and 4 left, stored id 7, the second combination, becomes 6.
      v.newId = id + caseCount - mapLength;  // a combination's id moves with the case count
      return v;
    }
    const TCaseMapRec m = MapEntry(id);
    v.remove = m.Changed != 0 || m.Current == 0;
    v.newId = m.Current;
    return v;
  });
  if (testOnly) return removed > 0;
  EmptyResultFileWithoutResults(resultFile);
  // Comes after the trimming: the stored sets now carry present numbers, which the fresh
  // one-to-one map describes.
  if (resetMap) ResetMap();
  return removed > 0;
}

bool TDBTeherEsetObj::ClearStaleSeismicReferences(TPackedFile& resultFile, bool testOnly) {
  // Record byte 26 (block byte 4): 1 first-order vibration, else second
  // order; int32 at record byte 27 (block byte 5): the vibration entry's
  // key, -1 none.
  constexpr size_t kOrderByte = seismic::kResultSet, kEntryKey = seismic::kVibrationCase;
  bool cleared = false;
  TTeherEsetRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetLoadCase(i, r) || r.Type != ctSeismic || r.LoadCount <= 0) continue;
    int32_t key;
    std::memcpy(&key, &r.TypeData[kEntryKey], 4);
    if (key == -1) continue;  // refers to nothing: nothing to clear
    const uint16_t block = r.TypeData[kOrderByte] == 1 ? rblk::kVibrationIEntries : rblk::kVibrationIIEntries;
    bool found = false;
    for (int32_t k = 1, n = resultFile.GetBlockRecordCount(block, rblk::kVibrationEntryBytes); k <= n && !found; ++k) {
      int16_t stored = 0;
      // Block positions count from 1, so entry k starts at (k - 1) times the entry size plus 1;
      // its first two bytes are the key.
      resultFile.ReadBlockPart(block, (k - 1) * rblk::kVibrationEntryBytes + 1, 2, &stored);
      found = stored == key;
    }
    if (found) continue;
    cleared = true;
    if (!testOnly) {
      std::memset(r.TypeData, 0, sizeof r.TypeData);
      // Zeroed type data would read as a reference to key 0, so the mark for none is written
      // explicitly.
      key = -1;
      std::memcpy(&r.TypeData[kEntryKey], &key, 4);
      // The changed type data keeps this from passing as cosmetic, so the case is marked changed
      // as well.
      SetLoadCase(i, r);
    }
    RemoveLinearStaticResults(resultFile, testOnly);
  }
  return cleared;
}

void TDBTeherEsetObj::ResetMap() {
  map_.Clear();
  for (int64_t i = 1; i <= Count(); ++i) {
    const TCaseMapRec m{0, int32_t(i)};
    map_.Append(&m);
  }
}

TCaseMapRec TDBTeherEsetObj::MapEntry(int64_t oldCase) const {
  // Starts zeroed, because Current 0 is what TrimCaseResults takes as a deleted case.
  TCaseMapRec m{};
  map_.Get(oldCase, &m);
  return m;
}

// --- Model file ---

void TDBTeherEsetObj::ReadFromModelFile(TPackedFile& file, bool withMap) {
  LoadFromPacked(file, kLoadCaseBlock);
  if (Count() == 0) CreateDefaultCase();
  // Scales are not kept in the model file. Zero records hold their places, and the change raised
  // at the end marks the extremes as outdated.
  scales_.Clear();
  const TLoadDrawingScaleRec zero{};
  while (scales_.Count() < Count()) scales_.Append(&zero);
  if (withMap) {
    map_.LoadFromPacked(file, kLoadCaseMapBlock);
  } else {
    // Without a stored map the present numbers are taken as those of the stored results.
    ResetMap();
  }
  modal_.LoadFromPacked(file, kModalCaseBlock);
  if (db_) db_->Changed({ckLoadExtremes});
}

void TDBTeherEsetObj::WriteToModelFile(TPackedFile& file, bool withMap) {
  SaveToPacked(file, kLoadCaseBlock);
  modal_.SaveToPacked(file, kModalCaseBlock);
  if (withMap) map_.SaveToPacked(file, kLoadCaseMapBlock);
}
