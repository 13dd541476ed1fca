/*
 * Works out, for each result and node, which pair of ribs may have its end forces averaged, and
 * keeps the answer as a flat table for reading and saving. Build first marks the nodes blocked in
 * every result, then those blocked by loads, tests the two ribs at each node once, and copies the
 * joint into each result where the node stayed free. Get and the two writers show the last Build,
 * and before it the table is empty.
 */
#include "results/store/BordaSimitObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr uint8_t kNodalLoad = 1, kEdgeLoad = 17, kLineLoad24 = 24;

// The freedoms (bits: translations x, y, z, turns x, y, z) an element kind
// uses in a plane of constant z, x, y or in none.
uint8_t UsedFreedoms(uint8_t kind, int plane) {
  // Indexed by the plane number, with 3 for an inclined element. A membrane uses the two in-plane
  // translations, so constant z gives x and y, 0x03. A plate uses the normal translation and the
  // two turns about in-plane axes, 0x1C. The shell row is the union of both, 0x1F, leaving out
  // only the turn about the normal; inclined, nothing can be left out.
  static constexpr uint8_t membrane[4] = {0x03, 0x06, 0x05, 0x07};
  static constexpr uint8_t plate[4] = {0x1C, 0x31, 0x2A, 0x3F};
  static constexpr uint8_t shell[4] = {0x1F, 0x37, 0x2F, 0x3F};
  if (kind == ekPlaneStress || kind == ekPlaneStrain) return membrane[plane];
  if (kind == ekPlate) return plate[plane];
  return shell[plane];
}

// The field is copied out by byte offset, which needs no alignment; the caller must keep offset +
// 4 inside the record.
int32_t AttrInt(const TLineAttrRec& a, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&a) + offset, 4);
  return v;
}
float AttrSingle(const TLineAttrRec& a, size_t offset) {
  float v = 0;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&a) + offset, 4);
  return v;
}

}  // namespace

bool TBordaSimitObj::Get(int64_t record, TBordaSimitRec& r) const {
  if (record >= 1 && record <= Count()) {
    r = records_[size_t(record - 1)];
    return true;
  }
  r = TBordaSimitRec{};
  return false;
}

void TBordaSimitObj::Build(int32_t results, const TSwapFile* loads, bool nonlinear, bool pump) {
  records_.clear();
  const TDBCspObj& nodes = db_.Nodes();
  const TDBVonalObj& lines = db_.Lines();
  const TDBFeluletObj& surfaces = db_.Surfaces();
  const int32_t N = int32_t(nodes.Count()), L = int32_t(lines.Count());
  const int32_t R = std::max(results, 0);
  // The old records are already gone here, so a model without nodes or a run without results
  // leaves an empty table.
  if (N == 0 || R == 0) return;
  auto validNode = [&](int32_t n) { return n >= 1 && n <= N; };

  // Ribs ending at each node, with the end.
  std::vector<std::vector<std::pair<int32_t, uint8_t>>> ribs(size_t(N) + 1);
  std::vector<uint8_t> blocked(size_t(N) + 1, 0);
  for (int32_t l = 1; l <= L; ++l) {
    const TLineNodeRec& e = lines.Line(l);
    const uint8_t kind = lines.GetKind(l);
    if (kind == lkRib) {
      // Ends are numbered 1 and 3, leaving 2 for the middle node of a rib's force record.
      if (validNode(e.N1)) ribs[size_t(e.N1)].push_back({l, 1});
      if (validNode(e.N2)) ribs[size_t(e.N2)].push_back({l, 3});
    } else if (kind == lkTruss || kind == lkBeam || kind == lkSpring || kind == lkGap) {
      if (validNode(e.N1)) blocked[size_t(e.N1)] = 1;
      if (validNode(e.N2)) blocked[size_t(e.N2)] = 1;
    }
  }
  const TDBTamaszObj& supports = db_.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& s = supports.Support(i);
    // A line support holds the whole line, so both its end nodes are blocked; other supports block
    // just their own node.
    if (IsSupportKind(kLineSupportKinds, s.Kind)) {
      const int32_t line = s.Ref;
      if (line < 1 || line > L) continue;
      const TLineNodeRec& e = lines.Line(line);
      if (validNode(e.N1)) blocked[size_t(e.N1)] = 1;
      if (validNode(e.N2)) blocked[size_t(e.N2)] = 1;
    } else if (validNode(s.Node)) {
      blocked[size_t(s.Node)] = 1;
    }
  }
  for (int32_t n = 1; n <= N; ++n)
    if (nodes.GetRigidBody(n) != 0) blocked[size_t(n)] = 1;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& rec = surfaces.Surface(s);
    if (rec.Kind == ekPlain) continue;
    const int n = TDBFeluletObj::CornersOf(rec);
    TVector3 p[4]{};
    bool whole = true;
    for (int k = 0; k < n; ++k) {
      const int32_t c = rec.Corners[k];
      if (!validNode(c)) whole = false;
      else nodes.GetCoord(c, p[k]);
    }
    if (!whole) continue;
    auto dist = [](const TVector3& a, const TVector3& b) {
      return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    // The flatness tolerance is 0.5 % of the element's size: the mean diagonal of a quadrilateral,
    // or the distance from first to third corner of a triangle. Diagonals of 4 and 6 give 0.025.
    const double tol = 0.005 * (n == 4 ? 0.5 * (dist(p[0], p[2]) + dist(p[1], p[3])) : dist(p[0], p[2]));
    auto constant = [&](double TVector3::*axis) {
      for (int k = 1; k < n; ++k)
        if (std::fabs(p[k].*axis - p[0].*axis) > tol) return false;
      return true;
    };
    const int plane = constant(&TVector3::z) ? 0 : constant(&TVector3::x) ? 1 : constant(&TVector3::y) ? 2 : 3;
    const uint8_t used = UsedFreedoms(rec.Kind, plane);
    // A bit in the node's mask counts only if this element uses that freedom. For a plate at
    // constant z (0x1C), mask 0x03 blocks nothing, while 0x04 blocks the node.
    for (int k = 0; k < n; ++k)
      if (nodes.GetDofMask(rec.Corners[k]) & used) blocked[size_t(rec.Corners[k])] = 1;
  }

  // Per result: the node flags, then what the loads of the result block.
  std::vector<uint8_t> perResult(size_t(R) * size_t(N), 0);
  for (int32_t r = 0; r < R; ++r)
    for (int32_t n = 1; n <= N; ++n) perResult[size_t(r) * size_t(N) + size_t(n - 1)] = blocked[size_t(n)];
  // In a linear run result r belongs to load case r, so a load of case 3 touches result 3 alone,
  // and a case above R touches none.
  auto block = [&](int32_t loadCase, int32_t node) {
    if (!validNode(node)) return;
    for (int32_t r = 1; r <= R; ++r)
      if (nonlinear || r == loadCase) perResult[size_t(r - 1) * size_t(N) + size_t(node - 1)] = 1;
  };
  if (loads) {
    for (int64_t i = 1; i <= loads->Count(); ++i) {
      TTeherRec r;
      loads->Get(i, &r);
      if (r.Kind == kNodalLoad) {
        block(r.Case, r.Entity);
      } else if (r.Kind == kEdgeLoad && r.Entity >= 1 && r.Entity <= surfaces.Count()) {
        const TSurfaceRec& rec = surfaces.Surface(r.Entity);
        const int n = TDBFeluletObj::CornersOf(rec);
        // Edge e joins corner e to the next one, and e % n closes the ring: with n = 4, edge 4
        // blocks Corners[3] and Corners[0].
        for (int e = 1; e <= n; ++e)
          if (LoadByte(r, 108 + e) != 0) {
            block(r.Case, rec.Corners[e - 1]);
            block(r.Case, rec.Corners[e % n]);
          }
      } else if (r.Kind == kLineLoad24 && r.Entity >= 1 && r.Entity <= L) {
        const TLineNodeRec& e = lines.Line(r.Entity);
        block(r.Case, e.N1);
        block(r.Case, e.N2);
      }
    }
  }

  // Whether the two ribs at a node join; the same for every result.
  std::vector<TBordaSimitRec> joint(size_t(N) + 1);
  for (int32_t n = 1; n <= N; ++n) {
    const auto& at = ribs[size_t(n)];
    // With three or more ribs there is no single partner to average with, and a lone rib has none.
    if (at.size() != 2) continue;
    TLineAttrRec a, b;
    lines.GetAttr(at[0].first, a);
    lines.GetAttr(at[1].first, b);
    // The singles are compared exactly, without tolerance; one differing attribute is enough to
    // keep the ribs apart.
    if (AttrInt(a, 4) != AttrInt(b, 4) || AttrInt(a, 8) != AttrInt(b, 8) || AttrSingle(a, 76) != AttrSingle(b, 76) ||
        AttrSingle(a, 80) != AttrSingle(b, 80))
      continue;
    // Thickness and material are compared only when both ribs refer to a surface. If either
    // reference is zero or negative the test is skipped, but an index past the last surface rules
    // the joint out.
    const int32_t sa = AttrInt(a, 52), sb = AttrInt(b, 52);
    if (sa > 0 && sb > 0) {
      if (sa > surfaces.Count() || sb > surfaces.Count()) continue;
      const TSurfaceRec& ra = surfaces.Surface(sa);
      const TSurfaceRec& rb = surfaces.Surface(sb);
      const float ta = ra.Thickness, tb = rb.Thickness;
      const int32_t ma = ra.Material, mb = rb.Material;
      if (ta != tb || ma != mb) continue;
    }
    TVector3 a1, a2, b1, b2;
    lines.GetEndPoints(at[0].first, a1, a2);
    lines.GetEndPoints(at[1].first, b1, b2);
    if (!ArePointsCollinear(a1, a2, b1) || !ArePointsCollinear(a1, a2, b2)) continue;
    // Lines were gathered in ascending order, so Rib1 is the lower line index, and each end stays
    // paired with its own rib.
    joint[size_t(n)] = TBordaSimitRec{2, at[0].first, at[1].first, at[0].second, at[1].second};
  }
  // Starting from zeros means a blocked node simply keeps Kind 0. With 100 nodes, result 2 at node
  // 5 has index 104, which Get reads as record 105.
  records_.assign(size_t(R) * size_t(N), TBordaSimitRec{});
  for (int32_t r = 0; r < R; ++r) {
    for (int32_t n = 1; n <= N; ++n) {
      const size_t i = size_t(r) * size_t(N) + size_t(n - 1);
      if (!perResult[i]) records_[i] = joint[size_t(n)];
    }
    if (pump) ProcessMessages();
  }
}

// Records are written in table order, all nodes of result 1 first, so a reader needs the node
// count to locate a result.
void TBordaSimitObj::SaveToFile(TPackedFile& file) const {
  file.WriteBlock(block_, records_.data(), int32_t(records_.size() * sizeof(TBordaSimitRec)));
}

void TBordaSimitObj::AppendToFile(TPackedFile& file) const {
  file.AppendBytes(block_, records_.data(), int32_t(records_.size() * sizeof(TBordaSimitRec)));
}
