#include "display/MinMaxSearchers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "display/ErtekReinforcementRows.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/ElementValueObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/FelFeszObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/RudFeszObj.h"
#include "results/store/SMinMaxObj.h"
#include "results/store/SimitObj.h"

namespace {

// Support kinds from this one on are line supports.
constexpr uint8_t kFirstLineSupportKind = 5;
// Line kinds of the displacement passes besides beams: ribs and kind 5.
constexpr uint8_t kOtherLineKind = 5;
// The most values a row carries (surface forces).
constexpr size_t kMaxRowValues = 25;

bool In(int32_t c, int32_t first, int32_t last) { return c >= first && c <= last; }

TAzonositasRec Hit(uint8_t kind, int32_t index, int32_t second) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  h.Hole = second;
  return h;
}

// One feed: the entity as both identities, the second index as both
// positions, the row kind as the row's data; mask null takes every component.
// The store's own enable flags hold as well where a mask is given.
void Feed(TSMinMaxObj& store, int32_t entity, int32_t rowKind, const float* values, const bool* mask, int32_t entry,
          int32_t second) {
  if (!mask) {
    store.Add(entity, entity, &rowKind, values, entry, second, second);
    return;
  }
  bool both[kMaxRowValues];
  const int32_t n = std::min<int32_t>(store.ComponentCount(), int32_t(kMaxRowValues));
  for (int32_t k = 0; k < n; ++k) both[k] = mask[k] && store.Enabled[size_t(k)];
  store.AddMasked(entity, entity, &rowKind, both, values, entry, second, second);
}

// The queries of one place by the case-selection mode: both branches of an
// envelope or governing selection, else the view's own.
template <class F>
void ForEachBranch(const TMinMaxScan& scan, F&& f) {
  if (scan.Mode == 3) {
    f(uint8_t(1), scan.Entry);
    f(uint8_t(2), scan.Entry + 1);
  } else if (scan.Mode == 6) {
    f(uint8_t(4), scan.Entry);
    f(uint8_t(5), scan.Entry + 1);
  } else {
    f(scan.Mode, scan.Entry);
  }
}

// N singles of a packed record from a byte offset, copied out: a typed
// pointer into the record could be misaligned.
template <size_t N, class R>
std::array<float, N> Floats(const R& record, size_t skipBytes = 0) {
  static_assert(N > 0);
  std::array<float, N> out{};
  if (skipBytes + N * sizeof(float) <= sizeof(R))
    std::memcpy(out.data(), reinterpret_cast<const uint8_t*>(&record) + skipBytes, N * sizeof(float));
  return out;
}

int32_t NodeCount(const TMinMaxScan& s) { return int32_t(s.Db->Nodes().Count()); }
int32_t LineCount(const TMinMaxScan& s) { return int32_t(s.Db->Lines().Count()); }
int32_t SurfaceCount(const TMinMaxScan& s) { return int32_t(s.Db->Surfaces().Count()); }

uint8_t LineKind(const TMinMaxScan& s, int32_t line) { return s.Db->Lines().GetKind(line); }

bool SurfaceOfKind(const TMinMaxScan& s, int32_t surface) { return s.Db->Surfaces().Surface(surface).Kind != 0; }

bool SurfaceHasBed(const TMinMaxScan& s, int32_t surface) {
  const TSurfaceRec& r = s.Db->Surfaces().Surface(surface);
  return r.Kind != 0 && (Val(r.Foundation[0]) != 0 || Val(r.Foundation[1]) != 0 || Val(r.Foundation[2]) != 0);
}

// A beam or rib on an elastic bed.
bool LineBedded(const TMinMaxScan& s, int32_t line, uint8_t kind) {
  const TLineAttrRec a = s.Db->Lines().Attr(line);
  for (int k = 0; k < 3; ++k)
    if ((kind == lkBeam ? Val(a.Beam.Bed[k]) : Val(a.Rib.Bed[k])) > 0) return true;
  return false;
}

// The node and line midpoint passes of a surface result: per place the
// groups of the smoothing object, each stood for by its first qualifying
// element. query(hit, mode, entry, rowKind, place entity, surface) feeds.
template <class Q, class F>
void SmoothedPlaces(const TMinMaxScan& scan, const std::vector<int32_t>& families, Q&& qualifies, F&& feed) {
  TSimitObj* groups = scan.Smoothing;
  if (!groups) return;
  const int32_t nodes = NodeCount(scan), lines = LineCount(scan);
  std::vector<int32_t> group;
  group.reserve(16);
  const int32_t result = std::max(scan.Entry, 1);
  auto walk = [&](int32_t place, uint8_t hitKind, int32_t entity, int32_t rowKind) {
    if (place < 1 || place > groups->PlaceCount()) return;
    groups->BeginGroupsChecked(place, result, families, false);
    int32_t count = 0, items = 0;
    group.clear();
    while (groups->NextGroup(count, items, group)) {
      int32_t first = 0;
      for (int32_t s : group)
        if (s >= 1 && s <= SurfaceCount(scan) && scan.IsSurfaceShown(s) && qualifies(s)) {
          first = s;
          break;
        }
      group.clear();
      if (first != 0) feed(Hit(hitKind, entity, first), rowKind, entity, first);
    }
  };
  for (int32_t n = 1; n <= nodes; ++n) walk(n, qoNode, n, mrkNode);
  for (int32_t l = 1; l <= lines; ++l) walk(nodes + l, qoLine, l, mrkLine);
}

// The passes of the displacement-like searchers: nodes, lines of kind 2 or
// 5, surface elements (of kind not 0 when asked) and, when asked, beam
// sections.
template <class F>
void PointPasses(const TMinMaxScan& scan, bool surfacesOfKindOnly, bool beamSections, F&& feed) {
  TKorvDataBase& db = *scan.Db;
  for (int32_t n = 1; n <= NodeCount(scan); ++n)
    if (scan.IsNodeShown(n)) feed(Hit(qoNode, n, 0), mrkNode, n, 0);
  for (int32_t l = 1; l <= LineCount(scan); ++l) {
    const uint8_t k = LineKind(scan, l);
    if ((k == lkRib || k == kOtherLineKind) && scan.IsLineShown(l)) feed(Hit(qoLine, l, 0), mrkLine, l, 0);
  }
  for (int32_t s = 1; s <= SurfaceCount(scan); ++s)
    if (scan.IsSurfaceShown(s) && (!surfacesOfKindOnly || SurfaceOfKind(scan, s)))
      feed(Hit(qoSurface, s, 0), mrkSurface, s, 0);
  if (!beamSections) return;
  for (int32_t l = 1; l <= LineCount(scan); ++l) {
    if (LineKind(scan, l) != lkBeam || !scan.IsLineShown(l)) continue;
    const int32_t points = db.GetBeamResultPointCount(l, scan.ResultSet());
    for (int32_t p = 1; p <= points; ++p) feed(Hit(qoBarPoint3, l, p), mrkBeamSection, l, p);
  }
}

// The bars of a steel check: trusses at point 1, beams at their sections,
// ribs at points 1 to 3.
template <class F>
void SteelPoints(const TMinMaxScan& scan, F&& feed) {
  for (int32_t l = 1; l <= LineCount(scan); ++l) {
    const uint8_t k = LineKind(scan, l);
    if (k > lkRib || !scan.IsLineShown(l)) continue;
    const int32_t points = k == lkTruss ? 1 : k == lkRib ? kRibNodes : scan.Db->GetBeamResultPointCount(l, scan.ResultSet());
    for (int32_t p = 1; p <= points; ++p) feed(Hit(qoBarPoint3, l, p), l, p);
  }
}

// The smoothing class of a surface force component as the view shows it
// (18 to 36).
int32_t SurfaceForceClass(int32_t shown) {
  static constexpr int32_t kClasses[19] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 1, 1, 2, 2, 2, 1, 1, 2, 2};
  return In(shown, 18, 36) ? kClasses[shown - 18] : 1;
}

}  // namespace

void SearchDisplacements(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  PointPasses(scan, false, true, [&](const TAzonositasRec& hit, int32_t rowKind, int32_t entity, int32_t second) {
    ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
      TResultValues8 v{};
      float position = 0;
      db.GetDisplacement(hit, scan.ResultSet(), mode, entry, component, true, v, position, name);
      Feed(store, entity, rowKind, Floats<8>(v).data(), nullptr, entry, second);
    });
  });
}

void SearchBarForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t slot) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  const uint8_t set = scan.ResultSet();
  // Truss rows carry the axial force alone.
  static constexpr bool kAxialOnly[6] = {true, false, false, false, false, false};
  for (int32_t l = 1; l <= LineCount(scan); ++l) {
    const uint8_t k = LineKind(scan, l);
    if (k > lkRib || !scan.IsLineShown(l)) continue;
    if (k == lkBeam) {
      const int32_t points = db.GetBeamResultPointCount(l, set);
      for (int32_t p = 1; p <= points; ++p)
        ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
          TRudIgeRec f{};
          db.GetBeamForces(Hit(qoBarPoint3, l, p), set, mode, entry, component, f, name);
          Feed(store, l, mrkBeamSection, Floats<6>(f, sizeof(float)).data(), nullptr, entry, p);
        });
    } else if (k == lkRib) {
      for (int32_t p = 1; p <= kRibNodes; ++p)
        ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
          TBordaIgeRec f{};
          db.GetRibForces(Hit(qoBarPoint3, l, p), set, mode, entry, component, f, name);
          Feed(store, l, mrkRibSection, Floats<kRibComponents>(f, size_t(p - 1) * kRibComponents * sizeof(float)).data(),
               nullptr, entry, p);
        });
    } else if (slot == 1) {
      ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
        float values[6] = {};
        db.GetTrussForce(Hit(qoBarPoint3, l, 1), set, mode, entry, component, values[0], name);
        Feed(store, l, mrkTruss, values, kAxialOnly, entry, 1);
      });
    }
  }
}

void SearchBarStresses(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  const uint8_t set = scan.ResultSet();
  static constexpr bool kTrussMask[4] = {true, true, false, false};
  // The pair of stresses: both extremes' components one after the other.
  std::vector<int32_t> ids{component};
  if (scan.ShownComponent == 39 && scan.StressPair) ids = {37, 38};
  // In the modes of both branches the entries are the minimum and maximum ones.
  auto branches = [&](auto&& f) {
    if (scan.Mode == 3 || scan.Mode == 6) {
      f(scan.Mode, 1);
      f(scan.Mode, 2);
    } else {
      f(scan.Mode, scan.Entry);
    }
  };
  for (int32_t l = 1; l <= LineCount(scan); ++l) {
    const uint8_t k = LineKind(scan, l);
    if (k > lkRib || !scan.IsLineShown(l)) continue;
    const int32_t points = k == lkTruss ? 1 : k == lkRib ? kRibNodes : db.GetBeamResultPointCount(l, set);
    for (int32_t p = 1; p <= points; ++p)
      for (int32_t id : ids)
        branches([&](uint8_t mode, int32_t entry) {
          const TAzonositasRec hit = Hit(qoBarPoint3, l, p);
          float v[4] = {};
          if (k == lkTruss) {
            float s = 0;
            db.GetTrussStress(hit, set, mode, entry, id, s, name);
            v[0] = v[1] = s;
            Feed(store, l, mrkTruss, v, kTrussMask, entry, p);
          } else if (k == lkBeam) {
            TRudFeszRec s{};
            db.GetBeamStresses(hit, set, mode, entry, id, s, name);
            const int32_t a = Val(s.MinPoint), b = Val(s.MaxPoint);
            v[0] = a >= 1 && a <= kStressPointSlots ? Val(s.Stress[a - 1]) : 0.0f;
            v[1] = b >= 1 && b <= kStressPointSlots ? Val(s.Stress[b - 1]) : 0.0f;
            v[2] = Val(s.TauY);
            v[3] = Val(s.TauZ);
            Feed(store, l, mrkBeamSection, v, nullptr, entry, p);
          } else {
            TBordaFeszRec s{};
            db.GetRibStresses(hit, set, mode, entry, id, s, name);
            const int32_t a = Val(s.MinPoint[p - 1]), b = Val(s.MaxPoint[p - 1]);
            const auto block = Floats<kRibStressSlots>(s, size_t(p - 1) * kRibStressSlots * sizeof(float));
            v[0] = a >= 1 && a <= kRibStressSlots - 2 ? block[a - 1] : 0.0f;
            v[1] = b >= 1 && b <= kRibStressSlots - 2 ? block[b - 1] : 0.0f;
            v[2] = block[kRibStressSlots - 2];
            v[3] = block[kRibStressSlots - 1];
            Feed(store, l, mrkRibSection, v, nullptr, entry, p);
          }
        });
  }
}

void SearchInfluenceValues(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t, int32_t slot) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  const int32_t at = std::clamp(slot, 1, 3) - 1;
  PointPasses(scan, false, true, [&](const TAzonositasRec& hit, int32_t rowKind, int32_t entity, int32_t second) {
    TResultValues8 v{};
    db.GetDisplacementStatic(hit, scan.Entry, true, v, name);
    Feed(store, entity, rowKind, &Floats<8>(v)[size_t(at)], nullptr, scan.Entry, second);
  });
}

void SearchNodalSupportForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  for (int32_t i = 1; i <= db.Supports().Count(); ++i) {
    if (db.Supports().Support(i).Kind >= kFirstLineSupportKind || !scan.IsSupportShown(i)) continue;
    ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
      TResultValues8 v{};
      db.GetNodalSupportForces(Hit(qoNodalSupport, i, 0), scan.ResultSet(), mode, entry, component, v, name);
      Feed(store, i, mrkNodalSupport, Floats<8>(v).data(), nullptr, entry, 0);
    });
  }
}

void SearchLineSupportForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  const uint8_t set = scan.ResultSet();
  for (int32_t i = 1; i <= db.Supports().Count(); ++i) {
    if (db.Supports().Support(i).Kind < kFirstLineSupportKind || !scan.IsSupportShown(i)) continue;
    for (int32_t p = 1; p <= 3; ++p)
      ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
        TResultValues8 v{};
        db.GetLineSupportForces(Hit(qoLineSupport, i, p), set, mode, entry, component, v, name);
        Feed(store, i, mrkLineSupportPoint, Floats<8>(v).data(), nullptr, entry, p);
      });
  }
  // Beams and ribs on an elastic bed carry the components of a bed.
  const int32_t shown = scan.ShownComponent;
  if (!(In(shown, 50, 52) || shown == 56)) return;
  for (int32_t l = 1; l <= LineCount(scan); ++l) {
    const uint8_t k = LineKind(scan, l);
    if ((k != lkBeam && k != lkRib) || !scan.IsLineShown(l) || !LineBedded(scan, l, k)) continue;
    const int32_t points = k == lkBeam ? 2 : 3;
    for (int32_t p = 1; p <= points; ++p)
      ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
        TResultValues8 v{};
        db.GetLineSupportForces(Hit(qoBarPoint3, l, p), set, mode, entry, component, v, name);
        Feed(store, l, mrkBeddedBarPoint, Floats<8>(v).data(), nullptr, entry, p);
      });
  }
}

void SearchSurfaceSupportForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  auto query = [&](const TAzonositasRec& hit, int32_t rowKind, int32_t entity, int32_t second) {
    ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
      TSurfaceBedValues v{};
      db.GetSurfaceSupportForces(hit, scan.ResultSet(), mode, entry, component, v, name);
      Feed(store, entity, rowKind, Floats<3>(v).data(), nullptr, entry, second);
    });
  };
  SmoothedPlaces(scan, {1}, [&](int32_t s) { return SurfaceHasBed(scan, s); }, query);
  for (int32_t s = 1; s <= SurfaceCount(scan); ++s)
    if (scan.IsSurfaceShown(s) && SurfaceHasBed(scan, s)) query(Hit(qoSurface, s, 0), mrkSurface, s, 0);
}

void SearchSpringForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  for (int32_t l = 1; l <= LineCount(scan); ++l) {
    if (LineKind(scan, l) != lkSpring || !scan.IsLineShown(l)) continue;
    ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
      TElementValueRec<6> v{};
      db.GetSpringForces(Hit(qoBarPoint3, l, 0), scan.ResultSet(), mode, entry, component, v, name);
      Feed(store, l, mrkSpring, Floats<6>(v).data(), nullptr, entry, 0);
    });
  }
}

void SearchGapForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  for (int32_t l = 1; l <= LineCount(scan); ++l) {
    if (LineKind(scan, l) != lkGap || !scan.IsLineShown(l)) continue;
    ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
      float v = 0;
      db.GetGapForce(Hit(qoBarPoint3, l, 0), scan.ResultSet(), mode, entry, component, v, name);
      Feed(store, l, mrkGap, &v, nullptr, entry, 0);
    });
  }
}

void SearchSurfaceStresses(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  auto query = [&](const TAzonositasRec& hit, int32_t rowKind, int32_t entity, int32_t second) {
    ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
      TFelFeszLayer v{};
      db.GetSurfaceStresses(hit, scan.ResultSet(), mode, entry, component, v, name);
      Feed(store, entity, rowKind, Floats<kLayerStresses>(v).data(), nullptr, entry, second);
    });
  };
  SmoothedPlaces(scan, {2}, [&](int32_t s) { return SurfaceOfKind(scan, s); }, query);
  for (int32_t s = 1; s <= SurfaceCount(scan); ++s)
    if (scan.IsSurfaceShown(s) && SurfaceOfKind(scan, s)) query(Hit(qoSurface, s, 0), mrkSurface, s, 0);
}

void SearchShapeDisplacements(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t, int32_t, int32_t group) {
  TKorvDataBase& db = *scan.Db;
  PointPasses(scan, true, false, [&](const TAzonositasRec& hit, int32_t rowKind, int32_t entity, int32_t second) {
    TResultValues8 v{};
    if (group == 13) db.GetBucklingShape(hit, scan.Entry, v);
    else db.GetModeShape(hit, scan.AnalysisKind, scan.Entry, v);
    Feed(store, entity, rowKind, Floats<8>(v).data(), nullptr, scan.Entry, second);
  });
}

void SearchSurfaceResults(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t,
                          int32_t group) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  const uint8_t set = scan.ResultSet();
  // Groups 14, 15 and 20 query once, the first branch of a two-branch mode.
  const uint8_t onceMode = scan.Mode == 3 ? 1 : scan.Mode == 6 ? 4 : scan.Mode;
  std::function<void(const TAzonositasRec&, int32_t, int32_t, int32_t)> query;
  std::function<bool(int32_t)> qualifies = [&](int32_t s) { return SurfaceOfKind(scan, s); };
  std::vector<int32_t> families{2, 1};
  if (group == 4) {
    families = {SurfaceForceClass(scan.ShownComponent)};
    query = [&](const TAzonositasRec& hit, int32_t rowKind, int32_t entity, int32_t second) {
      ForEachBranch(scan, [&](uint8_t mode, int32_t entry) {
        TSurfaceNodeRec r{};
        db.GetSurfaceForces(hit, set, mode, entry, component, r, false, name);
        Feed(store, entity, rowKind, Floats<19>(r).data(), nullptr, entry, second);
      });
    };
  } else if (group == 14 || group == 20) {
    query = [&](const TAzonositasRec& hit, int32_t rowKind, int32_t entity, int32_t second) {
      TReinforcementPointRec r{};
      db.GetSurfaceReinforcement(hit, set, onceMode, scan.Entry, component, r, name);
      const auto first = Floats<4>(r);
      const auto v = Floats<4>(r, group == 14 ? 0 : 20 * sizeof(float));
      // A layer whose design failed (status 3 or 4) or that has no amount
      // takes no part in the comparison.
      bool mask[4];
      for (int k = 0; k < 4; ++k) {
        const uint8_t status = r.Bytes[76 + k];
        mask[k] = status != 3 && status != 4 && first[k] >= 0;
      }
      Feed(store, entity, rowKind, v.data(), mask, scan.Entry, second);
    };
  } else if (group == 15) {
    qualifies = [&](int32_t s) {
      return SurfaceOfKind(scan, s) && (!scan.HasCrackWidth || scan.HasCrackWidth(s, component));
    };
    query = [&](const TAzonositasRec& hit, int32_t rowKind, int32_t entity, int32_t second) {
      TCrackWidthPointRec r{};
      db.GetCrackWidth(hit, set, onceMode, scan.Entry, component, r, name);
      const std::vector<uint8_t> bytes(r.Bytes, r.Bytes + sizeof r.Bytes);
      const std::vector<float> face = CrackFaceValues(bytes, CrackFaceOfId(component));
      static constexpr int32_t kRowEntry[3] = {12, 14, 10};
      const int32_t row = std::clamp(CrackRowOfId(component), 1, 3);
      const float v = ErtekEntry(face, kRowEntry[row - 1] + GoverningCrackDirection(face));
      Feed(store, entity, rowKind, &v, nullptr, scan.Entry, second);
    };
  } else {
    return;
  }
  SmoothedPlaces(scan, families, qualifies, query);
  for (int32_t s = 1; s <= SurfaceCount(scan); ++s)
    if (scan.IsSurfaceShown(s) && qualifies(s)) query(Hit(qoSurface, s, 0), mrkSurface, s, s);
}

void SearchSurfaceNodeForces(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  if (scan.Mode != 0) return;
  TKorvDataBase& db = *scan.Db;
  std::string name;
  for (int32_t s = 1; s <= SurfaceCount(scan); ++s) {
    if (!scan.IsSurfaceShown(s) || !SurfaceOfKind(scan, s)) continue;
    TSurfaceNodeRec r{};
    // The node forces are read through the surface forces of 18 to 25.
    db.GetSurfaceForces(Hit(qoSurface, s, 0), scan.ResultSet(), 0, scan.Entry, component - 104, r, false, name);
    auto v = Floats<8>(r);
    for (int32_t k = 0; k < 8; ++k) v[k] = scan.Percent ? scan.Percent(k + 1, v[k]) : v[k];
    Feed(store, s, mrkSurface, v.data(), nullptr, scan.Entry, s);
  }
}

void SearchSteelChecks(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  const TDBSzabvanyObj& code = db.DesignCode();
  const int32_t checks = std::min<int32_t>(code.GetResultComponentCount(), int32_t(kMaxRowValues));
  if (checks < 1 || checks > store.ComponentCount()) return;
  std::string name;
  const int32_t entry = scan.Mode != 0 ? 2 : scan.Entry;
  SteelPoints(scan, [&](const TAzonositasRec& hit, int32_t line, int32_t point) {
    TSteelDesignSectionRec r{};
    int32_t value = 0;
    db.GetSteelDesignResult(hit, scan.ResultSet(), scan.Mode, entry, component, r, value, name);
    float v[kMaxRowValues] = {};
    for (int32_t k = 1; k <= checks; ++k) {
      const int32_t id = 129 + k;
      const int32_t column = code.IsGroup1Component(id) ? 0 : 1;
      std::memcpy(&v[k - 1], r.Bytes + 4 + 8 * (k - 1) + 4 * column, sizeof(float));
    }
    Feed(store, line, mrkSteelPoint, v, nullptr, entry, point);
  });
}

void SearchGoverningSteelCheck(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  const int32_t entry = scan.Mode != 0 ? 2 : scan.Entry;
  SteelPoints(scan, [&](const TAzonositasRec& hit, int32_t line, int32_t point) {
    TSteelDesignSectionRec r{};
    int32_t value = 0;
    db.GetSteelDesignResult(hit, scan.ResultSet(), scan.Mode, entry, component, r, value, name);
    // The bar's entry hands its governing ratio over as the single's bits.
    const float v = std::bit_cast<float>(value);
    Feed(store, line, mrkSteelPoint, &v, nullptr, entry, point);
  });
}

void SearchAppliedReinforcement(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t, int32_t) {
  TKorvDataBase& db = *scan.Db;
  TDBVasKiosztObj& layout = db.Surfaces().Distribution();
  for (int32_t s = 1; s <= SurfaceCount(scan); ++s) {
    if (!scan.IsSurfaceShown(s)) continue;
    float v[4] = {};
    if (s <= layout.Count()) layout.Amounts(s, v);
    Feed(store, s, mrkSurface, v, nullptr, 0, 0);
  }
}

void SearchSpringModulus(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  TKorvDataBase& db = *scan.Db;
  std::string name;
  for (int32_t s = 1; s <= SurfaceCount(scan); ++s) {
    if (!scan.IsSurfaceShown(s)) continue;
    TFelNLRugModRec r{};
    db.GetSurfaceSpringModulus(Hit(qoSurface, s, 0), scan.ResultSet(), scan.Mode, scan.Entry, component, r, name);
    Feed(store, s, mrkSurface, Floats<2>(r).data(), nullptr, 0, 0);
  }
}

void SearchReinforcementCheck(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t component, int32_t) {
  if (scan.PrepareReinforcementChecks) scan.PrepareReinforcementChecks();
  TKorvDataBase& db = *scan.Db;
  TDBFeluletObj& surfaces = db.Surfaces();
  std::string name;
  // Quantities 1 to 4 are 179 to 182, 5 to 8 are 185 to 188; the record's
  // pairs follow the value window's numbering.
  const int32_t n = component - 178;
  for (int32_t s = 1; s <= SurfaceCount(scan); ++s) {
    if (!scan.IsSurfaceShown(s) || !surfaces.HasDesignParams(s)) continue;
    if (s > surfaces.Distribution().Count() || !surfaces.Distribution().HasReinforcement(s)) continue;
    const TSurfaceRec& r = surfaces.Surface(s);
    const int32_t corners = std::clamp<int32_t>(r.CornerCount, 0, 4);
    for (int32_t j = 1; j <= 2 * corners + 1; ++j) {
      TAzonositasRec hit;
      int32_t rowKind = mrkSurface, entity = s, second = 0;
      if (j == 2 * corners + 1) {
        hit = Hit(qoSurface, s, 0);
      } else if (j % 2 == 1) {
        entity = Val(r.Corners[(j + 1) / 2 - 1]);
        rowKind = mrkNode, second = s;
        hit = Hit(qoNode, entity, s);
      } else {
        entity = Val(r.Edges[j / 2 - 1]);
        rowKind = mrkLine, second = s;
        hit = Hit(qoLine, entity, s);
      }
      TReinforcementCheckPointRec p{};
      db.GetReinforcementCheck(hit, scan.ResultSet(), scan.Mode, scan.Entry, component, p, name);
      std::vector<float> values(sizeof p.Bytes / sizeof(float));
      std::memcpy(values.data(), p.Bytes, values.size() * sizeof(float));
      const float a = ReinforcementCheckMinimum(values, n), b = ReinforcementCheckMaximum(values, n);
      Feed(store, entity, rowKind, &a, nullptr, 0, second);
      Feed(store, entity, rowKind, &b, nullptr, 0, second);
    }
  }
}

bool RunMinMaxSearcher(const TMinMaxScan& scan, TSMinMaxObj& store, int32_t group, int32_t component, int32_t slot) {
  if (!scan.Db) return false;
  switch (group) {
    case 1: SearchDisplacements(scan, store, component, slot); return true;
    case 2: SearchBarForces(scan, store, component, slot); return true;
    case 3: SearchInfluenceValues(scan, store, component, slot); return true;
    case 4:
    case 14:
    case 15:
    case 20: SearchSurfaceResults(scan, store, component, slot, group); return true;
    case 5: SearchBarStresses(scan, store, component, slot); return true;
    case 6: SearchNodalSupportForces(scan, store, component, slot); return true;
    case 7: SearchLineSupportForces(scan, store, component, slot); return true;
    case 8: SearchSurfaceSupportForces(scan, store, component, slot); return true;
    case 9: SearchSpringForces(scan, store, component, slot); return true;
    case 10: SearchGapForces(scan, store, component, slot); return true;
    case 11: SearchSurfaceStresses(scan, store, component, slot); return true;
    case 12:
    case 13: SearchShapeDisplacements(scan, store, component, slot, group); return true;
    case 16: SearchSurfaceNodeForces(scan, store, component, slot); return true;
    case 17:
    case 18:
    case 21: SearchSteelChecks(scan, store, component, slot); return true;
    case 19: SearchGoverningSteelCheck(scan, store, component, slot); return true;
    case 22: SearchAppliedReinforcement(scan, store, component, slot); return true;
    case 23: SearchSpringModulus(scan, store, component, slot); return true;
    case 24: SearchReinforcementCheck(scan, store, component, slot); return true;
    default: return false;
  }
}
