// Small models for the tests of the geometry engines: nodes by coordinates,
// lines and surfaces between them, and what the tables hold afterwards.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace geomtest {

// Node at (x, y, z), made when no node is there.
inline int32_t NodeAt(TKorvDataBase& db, double x, double y, double z = 0) {
  const TCoordRec p{x, y, z};
  if (const int64_t n = db.Nodes().FindCoord(p, 1, -1, 1e-9)) return int32_t(n);
  return int32_t(db.Nodes().AddNode(p, 0, false, 0));
}

inline int32_t LineBetween(TKorvDataBase& db, double x1, double y1, double x2, double y2, uint8_t kind = lkPlain,
                           int32_t material = 0) {
  return int32_t(fixture::AddLine(db, NodeAt(db, x1, y1), NodeAt(db, x2, y2), kind, material));
}

// The distinct lines as sorted pairs of end points "(x1,y1)-(x2,y2)", sorted.
inline std::vector<std::string> LinePicture(TKorvDataBase& db) {
  std::vector<std::string> out;
  auto text = [](const TVector3& p) {
    char b[64];
    std::snprintf(b, sizeof b, "(%g,%g)", std::round(p.x * 1e4) / 1e4 + 0.0, std::round(p.y * 1e4) / 1e4 + 0.0);
    return std::string(b);
  };
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    TVector3 a, b;
    db.Lines().GetEndPoints(i, a, b);
    if (std::make_pair(b.x, b.y) < std::make_pair(a.x, a.y)) std::swap(a, b);
    out.push_back(text(a) + "-" + text(b));
  }
  std::sort(out.begin(), out.end());
  // Lines on the same nodes count once: they are the merge's to join.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Lines whose node pairs repeat: the ones the merge of coincident lines takes.
inline int32_t RepeatedLines(TKorvDataBase& db) {
  std::set<std::pair<int32_t, int32_t>> seen;
  int32_t repeated = 0;
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    const int32_t a = db.Lines().Line(i).N1, b = db.Lines().Line(i).N2;
    if (!seen.insert({std::min(a, b), std::max(a, b)}).second) ++repeated;
  }
  return repeated;
}

// Two lines that share a stretch without joining the same nodes, or cross
// without a common node: what integration leaves never holds either.
inline std::string OverlapsOrCrossings(TKorvDataBase& db, double tol) {
  TDBVonalObj& l = db.Lines();
  for (int64_t i = 1; i <= l.Count(); ++i)
    for (int64_t j = i + 1; j <= l.Count(); ++j) {
      const int32_t r1 = l.Line(i).N1, r2 = l.Line(i).N2, s1 = l.Line(j).N1, s2 = l.Line(j).N2;
      const bool sameNodes = std::min(r1, r2) == std::min(s1, s2) && std::max(r1, r2) == std::max(s1, s2);
      if (sameNodes) continue;
      TVector3 a, b, c, d, x;
      l.GetEndPoints(i, a, b);
      l.GetEndPoints(j, c, d);
      if (PointDistance(a, b) <= 1e-5 || PointDistance(c, d) <= 1e-5) continue;
      if (!SegmentsIntersect3D(a, b, c, d, tol, x)) {
        // Collinear pieces: an inner point of one on the other.
        const TVector3 mc{(c.x + d.x) / 2, (c.y + d.y) / 2, (c.z + d.z) / 2};
        const TVector3 ma{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
        if ((PointSegmentDistance(a, b, mc) <= tol) || (PointSegmentDistance(c, d, ma) <= tol))
          return "lines " + std::to_string(i) + " and " + std::to_string(j) + " overlap";
        continue;
      }
      const bool atEnd = PointDistance(x, a) <= tol || PointDistance(x, b) <= tol;
      const bool atOtherEnd = PointDistance(x, c) <= tol || PointDistance(x, d) <= tol;
      if (!atEnd || !atOtherEnd)
        return "lines " + std::to_string(i) + " and " + std::to_string(j) + " cross without a node";
    }
  return "";
}

// The derived flags brought up to date, as after reading a file, so that
// an image taken now compares with one of the model restored by undo.
inline void SettleDerivedData(TKorvDataBase& db) {
  db.ProcessChanges(TDBChangeSet::Range(0, 127));
  db.Nodes().UpdateBreakNodeFlags();
}

// Records an undo step of the whole model, as the tools do before a change.
inline void RecordUndoStep(TKorvDataBase& db) { db.UndoManager().AddStep("step", 0x189E); }

}  // namespace geomtest
