#include "results/store/SimitObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <tuple>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SmoothedCorners.h"
#include "solver/WorkerPool.h"

namespace {

constexpr uint8_t kEdgeLoadKind = 17;
// Components of each family in a force record's point, from 0.
constexpr std::array<std::pair<int, int>, kSimitFamilies> kFamilyComponents{{{0, 3}, {3, 6}, {6, 8}}};

double AxisAngle(const TVector3& a, const TVector3& b) {
  const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  if (la <= 0 || lb <= 0) return 0;
  const double c = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb), -1.0, 1.0);
  return std::acos(c) * 180 / std::numbers::pi;
}

bool Carries(uint8_t kind, int family) {
  return family == 0 ? kind == ekPlaneStress || kind == ekPlaneStrain || kind == ekShell
                     : kind == ekPlate || kind == ekShell;
}

// What lies along one line that may part the elements on its two sides.
struct TLineFeatures {
  bool Attribute = false;   // a positive second attribute value
  bool PartsForces = false; // a line support stiff in translation
  bool PartsMoments = false;
  std::vector<int32_t> EdgeLoadCases;  // cases of edge loads on an element edge along it
};

}  // namespace

bool TSimitObj::EntryItems(const TFamily& f, int64_t entry, int64_t& first, int64_t& count) const {
  const int64_t listed = int64_t(f.Index.size());
  if (entry < 1 || listed == 0 || (!readShared_ && entry > listed * repeats_)) return false;
  const TSimitIndexRec e = f.Index[size_t((entry - 1) % listed)];
  first = e.First;
  count = e.Count;
  return true;
}

std::vector<TSimitItem> TSimitObj::Entry(int32_t family, int64_t entry) const {
  if (family < 1 || family > kSimitFamilies) return {};
  const TFamily& f = families_[size_t(family - 1)];
  int64_t first = 0, count = 0;
  if (!EntryItems(f, entry, first, count) || count == 0) return {};
  return {f.Items.begin() + (first - 1), f.Items.begin() + (first - 1 + count)};
}

int32_t TSimitObj::GetPlaceSurfaces(int64_t entry, std::vector<int32_t>& surfaces) const {
  surfaces.clear();
  for (const TSimitItem& it : Entry(1, entry)) surfaces.push_back(Val(it.Surface));
  return int32_t(surfaces.size());
}

void TSimitObj::BeginGroups(int32_t place, int32_t result, int32_t family, bool oneItem) {
  readEntry_ = oneItem ? place : int64_t(result - 1) * places_ + place;
  readFamily_ = family;
  readPosition_ = 1;
  readOneItem_ = oneItem;
  grouping_ = true;
}

void TSimitObj::BeginGroupsChecked(int32_t place, int32_t result, const std::vector<int32_t>& families, bool oneItem) {
  BeginGroups(place, result, families.empty() ? 1 : families.front(), oneItem);
  const uint8_t mode = db_.ModelSettings.SmoothingMode;
  if (mode == 0) {
    grouping_ = false;
  } else if (mode == 1) {
    // Components of several families are shown as one value only where
    // their groups coincide.
    for (size_t k = 1; k < families.size() && grouping_; ++k) {
      const std::vector<TSimitItem> a = Entry(families[k - 1], readEntry_), b = Entry(families[k], readEntry_);
      grouping_ = a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TSimitItem)) == 0;
    }
  }
}

bool TSimitObj::NextGroup(int32_t& count, int32_t& itemCount, std::vector<int32_t>& surfaces) {
  const std::vector<TSimitItem> items = Entry(readFamily_, readEntry_);
  itemCount = int32_t(items.size());
  const uint8_t mode = db_.ModelSettings.SmoothingMode;
  bool listed = false;
  while (readPosition_ >= 1 && readPosition_ <= itemCount) {
    const TSimitItem it = items[size_t(readPosition_ - 1)];
    ++readPosition_;
    surfaces.push_back(Val(it.Surface));
    listed = true;
    if (mode == 1 && grouping_ && (it.Flag != 1 || readOneItem_)) break;
    // Mode 0 and grouping off: one surface at a time.
    if (mode == 0 || !grouping_) break;
  }
  count = int32_t(surfaces.size());
  return listed;
}

bool TSimitObj::CreateOnBlocks(const TPackedFile& file) {
  for (TFamily& f : families_) f = TFamily{};
  ownGroups_ = false;
  repeats_ = 1;
  shared_ = readShared_ = false;
  places_ = int32_t(db_.Nodes().Count() + db_.Lines().Count());
  const bool shared = base_ == rblk::kSmoothing && SmoothingGroupsShared(file);
  const int32_t surfaces = int32_t(db_.Surfaces().Count());
  std::array<TFamily, kSimitFamilies> read;
  for (int32_t k = 0; k < kSimitFamilies; ++k) {
    const uint16_t indexId = uint16_t(base_ + 2 * k), dataId = uint16_t(base_ + 2 * k + 1);
    const int64_t indexBytes = std::max<int64_t>(file.GetBlockSize(indexId), 0);
    const int64_t dataBytes = std::max<int64_t>(file.GetBlockSize(dataId), 0);
    if (indexBytes % 6 != 0 || dataBytes % 6 != 0) return false;
    TFamily& f = read[size_t(k)];
    f.Index.resize(size_t(indexBytes / 6));
    f.Items.resize(size_t(dataBytes / 6));
    if (indexBytes > 0 && !file.ReadBlock(indexId, f.Index.data(), indexBytes)) return false;
    if (dataBytes > 0 && !file.ReadBlock(dataId, f.Items.data(), dataBytes)) return false;
    for (const TSimitIndexRec& e : f.Index) {
      const int64_t first = e.First, count = e.Count;
      if (count > 0 && (first < 1 || first + count - 1 > int64_t(f.Items.size()))) return false;
    }
    for (const TSimitItem& it : f.Items) {
      const int32_t s = it.Surface;
      if (s < 1 || s > surfaces || it.Point < 1 || it.Point > kSurfacePoints || it.Flag < 1 || it.Flag > 2)
        return false;
    }
    if (read[size_t(k)].Index.size() != read[0].Index.size()) return false;
  }
  if (places_ > 0 && read[0].Index.size() % size_t(places_) != 0) return false;
  if (shared && places_ > 0 && read[0].Index.size() > size_t(places_)) return false;
  families_ = std::move(read);
  if (shared) {
    shared_ = readShared_ = true;
    const int64_t results = std::max<int64_t>(file.GetBlockSize(rblk::kResultIndex), 0) / rblk::kIndexBytes;
    repeats_ = int32_t(std::clamp<int64_t>(results, 1, std::numeric_limits<int32_t>::max()));
  }
  return true;
}

void TSimitObj::Build(int32_t results, const TSwapFile* loads, bool nonlinear, double xLimit, double zLimit,
                      bool pump) {
  for (TFamily& f : families_) f = TFamily{};
  ownGroups_ = true;
  repeats_ = 1;
  shared_ = readShared_ = false;
  const TDBFeluletObj& surfaces = db_.Surfaces();
  const TDBVonalObj& lines = db_.Lines();
  const int32_t N = int32_t(db_.Nodes().Count()), L = int32_t(lines.Count()), S = int32_t(surfaces.Count());
  places_ = N + L;
  nodePlaces_ = N;
  const int32_t R = std::max(results, 0);
  if (R == 0 || places_ == 0) return;

  // Items per place; an element of no kind has no forces to share.
  std::vector<std::vector<TSimitItem>> at(size_t(places_) + 1);
  for (int32_t s = 1; s <= S; ++s) {
    const TSurfaceRec& rec = surfaces.Surface(s);
    if (rec.Kind == ekPlain) continue;
    const int n = TDBFeluletObj::CornersOf(rec);
    for (int k = 0; k < n; ++k) {
      const int32_t node = rec.Corners[k], line = rec.Edges[k];
      if (node >= 1 && node <= N) at[size_t(node)].push_back({s, uint8_t(2 * k + 1), 1});
      if (line >= 1 && line <= L) at[size_t(N + line)].push_back({s, uint8_t(2 * k + 2), 1});
    }
  }

  std::vector<TLineFeatures> features(size_t(L) + 1);
  for (int32_t l = 1; l <= L; ++l) features[size_t(l)].Attribute = lines.GetFpAttrValue(l) > 0;
  const TDBTamaszObj& supports = db_.Supports();
  std::vector<uint8_t> shearMark(size_t(N) + 1, 0);
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& sup = supports.Support(i);
    if (IsSupportKind(kLineSupportKinds, sup.Kind)) {
      const int32_t line = sup.Ref;
      if (line < 1 || line > L) continue;
      TLineFeatures& f = features[size_t(line)];
      for (int k = 0; k < 3; ++k) f.PartsForces = f.PartsForces || sup.Stiffness[k] != 0;
      for (int k = 3; k < 6; ++k) f.PartsMoments = f.PartsMoments || sup.Stiffness[k] != 0;
    } else if (sup.Node >= 1 && sup.Node <= N) {
      shearMark[size_t(sup.Node)] = 1;
    }
  }
  for (int32_t l = 1; l <= L; ++l) {
    const uint8_t kind = lines.GetKind(l);
    if (kind != lkTruss && kind != lkBeam) continue;
    const TLineNodeRec& ends = lines.Line(l);
    if (ends.N1 >= 1 && ends.N1 <= N) shearMark[size_t(ends.N1)] = 1;
    if (ends.N2 >= 1 && ends.N2 <= N) shearMark[size_t(ends.N2)] = 1;
  }
  if (loads) {
    for (int64_t i = 1; i <= loads->Count(); ++i) {
      TTeherRec r;
      loads->Get(i, &r);
      const int32_t s = r.Entity;
      if (r.Kind != kEdgeLoadKind || s < 1 || s > S) continue;
      const TSurfaceRec& rec = surfaces.Surface(s);
      const int n = TDBFeluletObj::CornersOf(rec);
      for (int e = 1; e <= n; ++e) {
        const int32_t line = rec.Edges[e - 1];
        if (LoadByte(r, 108 + e) != 0 && line >= 1 && line <= L)
          features[size_t(line)].EdgeLoadCases.push_back(Val(r.Case));
      }
    }
  }

  std::vector<TLocalSystem> frames(size_t(S) + 1);
  for (int32_t s = 1; s <= S; ++s) surfaces.GetLocalSystem(s, frames[size_t(s)]);
  // The workers below read plain copies: a record store's page cursor is
  // not for several threads at once.
  std::vector<TSurfaceRec> recs(size_t(S) + 1);
  for (int32_t s = 1; s <= S; ++s) recs[size_t(s)] = surfaces.Surface(s);

  // family 0..2, result m; edgeLoadSeen tells whether the groups may differ
  // between results.
  auto joins = [&](int32_t p, int family, int32_t m, const TSimitItem& a, const TSimitItem& b, bool& edgeLoadSeen) {
    if (family == 2 && p <= N && shearMark[size_t(p)]) return false;
    const TSurfaceRec& ra = recs[size_t(a.Surface)];
    const TSurfaceRec& rb = recs[size_t(b.Surface)];
    int32_t shared = 0;
    for (int i = 0; i < TDBFeluletObj::CornersOf(ra) && shared == 0; ++i)
      for (int j = 0; j < TDBFeluletObj::CornersOf(rb); ++j)
        if (ra.Edges[i] >= 1 && ra.Edges[i] == rb.Edges[j]) {
          shared = ra.Edges[i];
          break;
        }
    if (shared < 1 || shared > L || at[size_t(N + shared)].size() > 2) return false;
    // A plane element has no moments or shears, a plate no membrane forces:
    // their zeros never join the values of an element that has them.
    if (Carries(ra.Kind, family) != Carries(rb.Kind, family)) return false;
    const float ta = ra.Thickness, tb = rb.Thickness;
    if (!(std::fabs(ta - tb) <= 0.15 * std::max(ta, tb))) return false;
    const int32_t ma = ra.Material, mb = rb.Material;
    if (ma != mb) return false;
    const auto* ba = reinterpret_cast<const uint8_t*>(&ra);
    const auto* bb = reinterpret_cast<const uint8_t*>(&rb);
    if (std::memcmp(ba + 58, bb + 58, 85 - 58) != 0) return false;
    if (ra.Kind != rb.Kind || ra.Kind == ekShell || std::memcmp(ba + 46, bb + 46, 8) != 0) {
      const TLocalSystem& fa = frames[size_t(a.Surface)];
      const TLocalSystem& fb = frames[size_t(b.Surface)];
      if (AxisAngle(fa[2], fb[2]) > zLimit) return false;
      const double x = AxisAngle(fa[0], fb[0]);
      if (!(x <= xLimit || x >= 180 - xLimit)) return false;
    }
    const TLineFeatures& f = features[size_t(shared)];
    if (f.Attribute) return false;
    if (family == 1 ? f.PartsMoments : f.PartsForces) return false;
    if (family != 1 && !f.EdgeLoadCases.empty()) {
      edgeLoadSeen = true;
      if (nonlinear) return false;
      if (std::find(f.EdgeLoadCases.begin(), f.EdgeLoadCases.end(), m) != f.EdgeLoadCases.end()) return false;
    }
    return true;
  };

  // Groups of one place, family and result: the items reordered so that
  // each group is a run, with the group ends flagged.
  auto group = [&](int32_t p, int family, int32_t m, bool& edgeLoadSeen) {
    std::vector<TSimitItem> items = at[size_t(p)];
    std::vector<int32_t> g(items.size(), 0);
    int32_t groups = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (g[i] == 0) g[i] = ++groups;
      size_t last = i;  // the last member of i's group so far
      for (size_t k = 0; k < items.size(); ++k)
        if (g[k] == g[i]) last = std::max(last, k);
      for (size_t j = i + 1; j < items.size(); ++j) {
        if (g[j] == g[i] || !joins(p, family, m, items[i], items[j], edgeLoadSeen)) continue;
        // Into i's group, right after its last member, so groups stay runs.
        const TSimitItem moved = items[j];
        items.erase(items.begin() + std::ptrdiff_t(j));
        g.erase(g.begin() + std::ptrdiff_t(j));
        const size_t to = last + 1 <= j ? last + 1 : last;
        items.insert(items.begin() + std::ptrdiff_t(to), moved);
        g.insert(g.begin() + std::ptrdiff_t(to), g[i]);
        last = to;
      }
    }
    for (size_t i = 0; i < items.size(); ++i) items[i].Flag = i + 1 < items.size() && g[i + 1] != g[i] ? 2 : 1;
    return items;
  };

  // Per family and place: one list for all results, or one per result.
  // Places are grouped on the kernels' threads, each place by one thread
  // alone, so the lists are the same for any number of threads.
  std::array<std::vector<std::vector<std::vector<TSimitItem>>>, kSimitFamilies> lists;
  for (auto& l : lists) l.resize(size_t(places_) + 1);
  std::vector<uint8_t> perResult(size_t(places_) + 1, 0);
  constexpr int32_t kPiece = 256, kPumpPlaces = 1 << 16;
  for (int32_t from = 1; from <= places_; from += kPumpPlaces) {
    const int32_t to = std::min(places_, from + kPumpPlaces - 1);
    solver::ParallelFor((to - from + kPiece) / kPiece, [&](int64_t piece) {
      const int32_t first = from + int32_t(piece) * kPiece, last = std::min(to, first + kPiece - 1);
      for (int32_t p = first; p <= last; ++p) {
        bool edgeLoadSeen = false;
        for (int f = 0; f < kSimitFamilies; ++f) lists[size_t(f)][size_t(p)].push_back(group(p, f, 1, edgeLoadSeen));
        if (!edgeLoadSeen) continue;
        perResult[size_t(p)] = 1;
        for (int32_t m = 2; m <= R; ++m)
          for (int f = 0; f < kSimitFamilies; ++f) {
            bool seen = false;
            lists[size_t(f)][size_t(p)].push_back(group(p, f, m, seen));
          }
      }
    });
    if (pump) ProcessMessages();
  }
  // Every result grouped alike: the first result's entries stand for all.
  const bool sameForAll = std::find(perResult.begin(), perResult.end(), uint8_t(1)) == perResult.end();
  const int32_t resultsListed = sameForAll ? 1 : R;
  repeats_ = sameForAll ? R : 1;
  shared_ = sameForAll;
  for (int f = 0; f < kSimitFamilies; ++f) {
    TFamily& fam = families_[size_t(f)];
    fam.Index.reserve(size_t(resultsListed) * size_t(places_));
    for (int32_t m = 1; m <= resultsListed; ++m)
      for (int32_t p = 1; p <= places_; ++p) {
        const auto& per = lists[size_t(f)][size_t(p)];
        const std::vector<TSimitItem>& items = per.size() == 1 ? per[0] : per[size_t(m - 1)];
        fam.Index.push_back({int32_t(fam.Items.size() + 1), uint16_t(items.size())});
        fam.Items.insert(fam.Items.end(), items.begin(), items.end());
      }
  }
}

std::vector<TSimitIndexRec> TSimitObj::RepeatIndex(const TFamily& f, int32_t m) {
  // Result m's entries lie behind the items of the m - 1 results before.
  std::vector<TSimitIndexRec> index = f.Index;
  const int32_t shift = int32_t(int64_t(m - 1) * int64_t(f.Items.size()));
  for (TSimitIndexRec& e : index) e.First += shift;
  return index;
}

void TSimitObj::Expand() {
  shared_ = readShared_ = false;
  if (repeats_ <= 1) return;
  for (TFamily& f : families_) {
    TFamily whole;
    whole.Index.reserve(f.Index.size() * size_t(repeats_));
    whole.Items.reserve(f.Items.size() * size_t(repeats_));
    for (int32_t m = 1; m <= repeats_; ++m) {
      const std::vector<TSimitIndexRec> index = RepeatIndex(f, m);
      whole.Index.insert(whole.Index.end(), index.begin(), index.end());
      whole.Items.insert(whole.Items.end(), f.Items.begin(), f.Items.end());
    }
    f = std::move(whole);
  }
  repeats_ = 1;
}

void TSimitObj::SaveGroups(TPackedFile& file, int32_t roomResults, bool perResult) const {
  if (shared_ && !perResult && base_ == rblk::kSmoothing) {
    // One run for every result: no result's bytes are written twice.
    for (int32_t k = 0; k < kSimitFamilies; ++k) {
      const TFamily& f = families_[size_t(k)];
      file.WriteBlock(uint16_t(base_ + 2 * k), f.Index.data(), int64_t(f.Index.size()) * 6);
      file.WriteBlock(uint16_t(base_ + 2 * k + 1), f.Items.data(), int64_t(f.Items.size()) * 6);
    }
    file.WriteBlock(rblk::kSmoothingMarker, &rblk::kGroupsShared, 1);
    return;
  }
  for (int32_t k = 0; k < kSimitFamilies; ++k) {
    const TFamily& f = families_[size_t(k)];
    const uint16_t indexId = uint16_t(base_ + 2 * k), dataId = uint16_t(base_ + 2 * k + 1);
    const int64_t indexBytes = int64_t(f.Index.size()) * 6, itemBytes = int64_t(f.Items.size()) * 6;
    // Results whose entries are listed, and those the blocks are to hold:
    // every repeat, and the runs appended after them (the combinations').
    const int64_t listed = places_ > 0 ? int64_t(f.Index.size()) / places_ : 0;
    const int64_t held = std::max<int64_t>(int64_t(repeats_) * listed, roomResults);
    // Room first, with nothing in it yet, then the data: the block takes
    // its place once, and no byte of it is copied to grow it.
    for (const auto& [id, bytes, data] : {std::tuple{indexId, indexBytes, static_cast<const void*>(f.Index.data())},
                                          std::tuple{dataId, itemBytes, static_cast<const void*>(f.Items.data())}}) {
      file.WriteBlock(id, data, 0);
      if (listed > 0 && held > listed) file.ReserveBlock(id, bytes / listed * held);
      if (bytes > 0) file.WriteBlockPart(id, 1, bytes, data);
    }
    // The first result's entries stand for every result: written out once
    // per result, as if every result were listed.
    for (int32_t m = 2; m <= repeats_; ++m) {
      const std::vector<TSimitIndexRec> index = RepeatIndex(f, m);
      file.WriteBlockPart(indexId, indexBytes * (m - 1) + 1, indexBytes, index.data());
      file.WriteBlockPart(dataId, itemBytes * (m - 1) + 1, itemBytes, f.Items.data());
    }
  }
  file.WriteBlock(rblk::kSmoothingMarker, &rblk::kGroupsPerResult, 1);
}

void TSimitObj::AppendGroups(TPackedFile& file) {
  Expand();
  for (int32_t k = 0; k < kSimitFamilies; ++k) {
    const uint16_t indexId = uint16_t(base_ + 2 * k), dataId = uint16_t(base_ + 2 * k + 1);
    const int64_t before = std::max<int64_t>(file.GetBlockSize(dataId), 0) / 6;
    std::vector<TSimitIndexRec> index = families_[size_t(k)].Index;
    for (TSimitIndexRec& e : index) e.First += int32_t(before);
    file.AppendBytes(indexId, index.data(), int32_t(index.size() * 6));
    file.AppendBytes(dataId, families_[size_t(k)].Items.data(), int32_t(families_[size_t(k)].Items.size() * 6));
  }
  CreateOnBlocks(file);
}

void TSimitObj::SmoothResult(int32_t mode, int32_t r, std::vector<float>& records, int32_t valuesPerPoint,
                             bool bed) const {
  const int32_t recordFloats = kSurfacePoints * valuesPerPoint;
  const int32_t S = int32_t(records.size()) / recordFloats;
  // Lists of (family, first component, end component).
  std::vector<std::array<int, 3>> lists;
  if (bed || mode == 2) lists.push_back({0, 0, valuesPerPoint});
  else
    for (int f = 0; f < kSimitFamilies; ++f) lists.push_back({f, kFamilyComponents[size_t(f)].first, kFamilyComponents[size_t(f)].second});
  const bool groupEnds = mode == 1;
  const int64_t first = int64_t(r - 1) * places_;
  // Each element point belongs to one place alone in groups made here, so
  // places are smoothed on the kernels' threads, each by one thread in
  // item order: the same values for any number of threads. Groups read
  // from a file may list a point twice: those go in order on this thread.
  auto smoothPlaces = [&](int32_t p0, int32_t p1) {
    for (int32_t p = p0; p <= p1; ++p) {
      for (const auto& [family, c0, c1] : lists) {
        const TFamily& fam = families_[size_t(family)];
        int64_t from = 0, count = 0;
        if (!EntryItems(fam, first + p, from, count)) continue;
        double sums[kSurfaceForceValues] = {};
        int64_t start = 0, n = 0;
        for (int64_t k = 0; k < count; ++k) {
          const TSimitItem it = fam.Items[size_t(from - 1 + k)];
          const int32_t s = it.Surface;
          if (s >= 1 && s <= S) {
            const float* v = &records[size_t(int64_t(s - 1) * recordFloats + (it.Point - 1) * valuesPerPoint)];
            for (int c = c0; c < c1; ++c) sums[c] += v[c];
            ++n;
          }
          if ((groupEnds && it.Flag == 2) || k + 1 == count) {
            for (int64_t j = start; j <= k && n > 0; ++j) {
              const TSimitItem w = fam.Items[size_t(from - 1 + j)];
              const int32_t ws = w.Surface;
              if (ws < 1 || ws > S) continue;
              float* v = &records[size_t(int64_t(ws - 1) * recordFloats + (w.Point - 1) * valuesPerPoint)];
              for (int c = c0; c < c1; ++c) v[c] = float(sums[c] / double(n));
            }
            std::fill(std::begin(sums), std::end(sums), 0.0);
            n = 0;
            start = k + 1;
          }
        }
      }
    }
  };
  constexpr int32_t kPiece = 1024;
  // Groups made here list the edge middles of the elements at the lines'
  // places alone, and the forces' edge middles are worked out from the
  // corners below whatever they hold: only the nodes' places are averaged
  // (the beds keep their averaged edge middles).
  const int32_t averaged = ownGroups_ && !bed ? nodePlaces_ : places_;
  if (ownGroups_)
    solver::ParallelFor((averaged + kPiece - 1) / kPiece, [&](int64_t piece) {
      const int32_t p0 = 1 + int32_t(piece) * kPiece;
      smoothPlaces(p0, std::min(averaged, p0 + kPiece - 1));
    });
  else
    smoothPlaces(1, places_);
  if (bed) return;
  // Edge middles from their corners, then the centre from all eight; each
  // element on its own, on the kernels' threads (the corner counts read
  // here first: a record store is not for several threads at once).
  const TDBFeluletObj& surfaces = db_.Surfaces();
  const int32_t elements = int32_t(std::min<int64_t>(S, surfaces.Count()));
  std::vector<int8_t> corners(size_t(std::max(elements, 0)) + 1, 0);
  for (int32_t s = 1; s <= elements; ++s) {
    const TSurfaceRec& rec = surfaces.Surface(s);
    corners[size_t(s)] = rec.Kind == ekPlain ? int8_t(0) : int8_t(TDBFeluletObj::CornersOf(rec));
  }
  solver::ParallelFor((elements + kPiece - 1) / kPiece, [&](int64_t piece) {
    const int32_t s0 = 1 + int32_t(piece) * kPiece;
    for (int32_t s = s0; s <= std::min(elements, s0 + kPiece - 1); ++s)
      CompleteSurfaceElement(&records[size_t(int64_t(s - 1) * recordFloats)], corners[size_t(s)], valuesPerPoint);
  });
}

namespace {

// The source block into the target store, one result's records at a time
// (whole blocks of many results need not fit in memory); smooth works on
// each whole result.
template <class Smooth>
void SmoothBlock(TPackedFile& file, uint16_t sourceBlock, int32_t recordBytes, int32_t surfaces, bool smoothing,
                 int32_t result, bool pump, TSwapFile& target, Smooth&& smooth) {
  target.Clear();
  const int64_t bytes = std::max<int64_t>(file.GetBlockSize(sourceBlock), 0);
  const int64_t records = bytes / recordBytes;
  if (records == 0) return;
  const int64_t per = surfaces > 0 ? surfaces : records;
  std::vector<float> chunk;
  int32_t r = 1;
  for (int64_t first = 1; first <= records; first += per, ++r) {
    const int64_t n = std::min(per, records - first + 1);
    chunk.resize(size_t(n) * size_t(recordBytes / 4));
    if (!file.ReadBlockPart(sourceBlock, (first - 1) * recordBytes + 1, n * recordBytes, chunk.data())) {
      target.Clear();
      return;
    }
    if (smoothing && n == surfaces && (result == 0 || r == result)) smooth(r, chunk);
    target.PutRange(first, n, chunk.data());
    if (pump) ProcessMessages();
  }
}

}  // namespace

namespace {

// Result r's records of the source block, whole or none.
bool ReadResult(const TPackedFile& file, uint16_t sourceBlock, int32_t recordBytes, int32_t surfaces, int32_t r,
                std::vector<float>& records) {
  const int64_t bytes = int64_t(surfaces) * recordBytes;
  if (surfaces < 1 || r < 1 || bytes * r > std::max<int64_t>(file.GetBlockSize(sourceBlock), 0)) {
    records.clear();
    return false;
  }
  // Read over whole: the records of the result before need no clearing.
  records.resize(size_t(bytes / 4));
  if (file.ReadBlockPart(sourceBlock, bytes * (r - 1) + 1, bytes, records.data())) return true;
  records.clear();
  return false;
}

}  // namespace

bool TSimitObj::SmoothedSurfaceForces(int32_t mode, const TPackedFile& file, uint16_t sourceBlock, int32_t r,
                                      std::vector<float>& records) const {
  const int32_t S = int32_t(db_.Surfaces().Count());
  if (!ReadResult(file, sourceBlock, kSurfacePoints * kSurfaceForceValues * 4, S, r, records)) return false;
  if (mode != 0) SmoothResult(mode, r, records, kSurfaceForceValues, false);
  return true;
}

bool TSimitObj::SmoothedBedReactions(int32_t mode, const TPackedFile& file, uint16_t sourceBlock, int32_t r,
                                     std::vector<float>& records) const {
  const int32_t S = int32_t(db_.Surfaces().Count());
  if (!ReadResult(file, sourceBlock, kSurfacePoints * 3 * 4, S, r, records)) return false;
  if (mode != 0) SmoothResult(mode, r, records, 3, true);
  return true;
}

void TSimitObj::SmoothSurfaceForces(int32_t mode, TPackedFile& file, bool pump, int32_t result, TSwapFile& target,
                                    uint16_t sourceBlock) const {
  const int32_t S = int32_t(db_.Surfaces().Count());
  SmoothBlock(file, sourceBlock, kSurfacePoints * kSurfaceForceValues * 4, S, mode != 0, result, pump, target,
              [&](int32_t r, std::vector<float>& v) { SmoothResult(mode, r, v, kSurfaceForceValues, false); });
}

void TSimitObj::SmoothBedReactions(int32_t mode, TPackedFile& file, bool pump, TSwapFile& target,
                                   uint16_t sourceBlock) const {
  const int32_t S = int32_t(db_.Surfaces().Count());
  SmoothBlock(file, sourceBlock, kSurfacePoints * 3 * 4, S, mode != 0, 0, pump, target,
              [&](int32_t r, std::vector<float>& v) { SmoothResult(mode, r, v, 3, true); });
}
