/*
 * Works out from the model data alone how many vibration modes to offer. Two flags per node, one
 * for carrying mass and one for being held, are filled from elements, concentrated masses and
 * supports. The translations left over are counted, divided by three and limited, and the first
 * offer is capped once more.
 */
#include "analysis/VibrationModes.h"

#include <algorithm>
#include <vector>

#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kOfferedModes = 6;

}  // namespace

int64_t FreeMassTranslations(TKorvDataBase& db) {
  const TDBCspObj& nodes = db.Nodes();
  const int64_t count = nodes.Count();
  // Node numbers start at 1, so slot 0 stays unused; mark drops numbers outside 1 to count instead
  // of writing past the flags.
  std::vector<uint8_t> massive(size_t(count) + 1, 0), held(size_t(count) + 1, 0);
  auto mark = [&](std::vector<uint8_t>& v, int64_t node) {
    if (node >= 1 && node <= count) v[size_t(node)] = 1;
  };
  const TDBAnyagObj& materials = db.Materials();
  auto heavy = [&](int32_t material) {
    // An element with no valid material number counts as massless, which can only lower the
    // result.
    if (material < 1 || material > materials.Count()) return false;
    TMaterialRec m{};
    materials.GetMaterial(material, m);
    return m.Density > 0;
  };
  const TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    if ((kind == lkTruss || kind == lkBeam || kind == lkRib) && heavy(lines.Attr(i).Material)) {
      mark(massive, lines.Line(i).N1);
      mark(massive, lines.Line(i).N2);
    }
  }
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& s = surfaces.Surface(i);
    if (s.Kind == 0 || !heavy(s.Material)) continue;
    for (int k = 0; k < std::min<int>(s.CornerCount, 4); ++k) mark(massive, s.Corners[k]);
  }
  const TDBTomegObj& masses = db.Masses();
  for (int64_t i = 1; i <= masses.Count(); ++i) {
    TTomegRec m{};
    masses.GetMass(i, m);
    mark(massive, m.Node);
  }
  const TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec s{};
    supports.GetSupport(i, s);
    // A support of either kind takes its nodes out whole, whatever its stiffnesses.
    if (IsSupportKind(kNodalSupportKinds, s.Kind)) {
      mark(held, s.Node);
    } else if (IsSupportKind(kLineSupportKinds, s.Kind) && s.Ref >= 1 && s.Ref <= lines.Count()) {
      mark(held, lines.Line(s.Ref).N1);
      mark(held, lines.Line(s.Ref).N2);
    }
  }
  int64_t free = 0;
  for (int64_t n = 1; n <= count; ++n) {
    if (!massive[size_t(n)] || held[size_t(n)]) continue;
    // A set bit among the lowest three blocks that translation: mask 0x04 adds two, 0x07 none.
    const uint8_t mask = nodes.GetDofMask(n);
    for (int k = 0; k < 3; ++k)
      if (!(mask & (1u << k))) ++free;
  }
  return free;
}

int32_t ModesTheMassesAllow(TKorvDataBase& db) {
  // 7 translations give 2 modes, and 0 still give 1. Clamping in 64 bits keeps the narrowing
  // within range.
  return int32_t(std::clamp<int64_t>(FreeMassTranslations(db) / 3, 1, 100));
}

int32_t DefaultVibrationModes(TKorvDataBase& db) { return std::min(kOfferedModes, ModesTheMassesAllow(db)); }
