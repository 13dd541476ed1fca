// One step of the advancing front: the apex of the next triangle at the
// current front line, chosen from a fixed sequence of proposals.
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "mesher/AFMesh.h"
#include "mesher/MeshSearch.h"

using namespace TopoMath;

namespace {

// Wraps an index into 0 to n - 1, negative ones included: Cyclic(-1, 5) takes the remainder -1,
// adds 5 and gives 4, the line before the first. n must be positive.
int32_t Cyclic(int32_t i, int32_t n) { return ((i % n) + n) % n; }

double Thousandths(double radians) { return RoundEven(radians * 180 / kPi * 1000) / 1000; }

// The apex being tried. For a new point, point and polygon stay -1 and only the place counts; for
// a front point, at repeats the place stored under its number.
struct TApex {
  bool isNew = true;
  int32_t point = -1;
  int32_t polygon = -1;
  TTopoPoint at;
};

// Compares bits, not values, so a kept answer is reused only for exactly the same input: 0.0 and
// -0.0 count as different, and a NaN matches itself.
bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool Same(TTopoPoint a, TTopoPoint b) { return Same(a.X, b.X) && Same(a.Y, b.Y); }

}  // namespace

// Within one step the store does not change until the triangle is cut off,
// so a question asked again gets the answer it got before.
bool TAFMesh::Crosses(TTopoPoint A, TTopoPoint B) {
  // The key is the ordered pair: an answer for (A, B) is not found for (B, A). Callers that want
  // the kept answer have to name the line's end first, as Conflict does.
  if (fMemoActive)
    for (const TCrossMemo& m : fCrossMemo)
      if (Same(m.a, A) && Same(m.b, B)) return m.result;
  const bool result = rNewTopoData->SegmentCrossesLines(A, B, nullptr, true);
  if (fMemoActive) fCrossMemo.push_back({A, B, result});
  return result;
}

bool TAFMesh::Holds(TTopoPoint A, TTopoPoint B, TTopoPoint C) {
  if (fMemoActive)
    for (const THoldMemo& m : fHoldMemo)
      if (Same(m.a, A) && Same(m.b, B) && Same(m.c, C)) return m.result;
  const bool result = rNewTopoData->TriangleHoldsPoint(A, B, C);
  if (fMemoActive) fHoldMemo.push_back({A, B, C, result});
  return result;
}

// Tells whether the triangle P1, P2, C cannot be cut off: one of its new sides crosses a line or
// it holds a point. The point test is asked only when both sides are clear.
bool TAFMesh::Conflict(TTopoPoint C, TTopoPoint P1, TTopoPoint P2) {
  return Crosses(P1, C) || Crosses(P2, C) || Holds(P1, P2, C);
}

// Has to run whenever the step's line or the store changes, since the answers hold for one line
// and one state of the store. fApexFar is left alone because it is meant for the next step.
void TAFMesh::ForgetAnswers() {
  fEndLines[0].valid = fEndLines[1].valid = false;
  fCrossMemo.clear();
  fHoldMemo.clear();
  fEvalMemo.clear();
  fApexAzimuths.clear();
  fTurnFar[0].known = fTurnFar[1].known = false;
}

// Gives the angles in degrees, in the order second end, apex, first end. A place not evaluated in
// this step has no azimuths kept, and its angles are then worked from the points.
void TAFMesh::StepTriangleAngles(TTopoPoint P1, TTopoPoint X, TTopoPoint P2, double& atP2, double& atX,
                                 double& atP1) const {
  if (fMemoActive)
    for (const TApexAzimuths& a : fApexAzimuths)
      if (Same(a.at, X)) {
        // TriangleAngles(A, B, C) with A = P1, B = X, C = P2.
        TriangleAnglesOfAzimuths(fLineAzimuth[0], fLineAzimuth[1], a.toP1, a.fromP1, a.fromP2, a.toP2, atP2, atX,
                                 atP1);
        return;
      }
  TriangleAngles(P1, X, P2, atP2, atX, atP1);
}

// Finds the line of the reference store's polygon F that turns nearest from L at one of its ends,
// with its far point and the angle. A negative result means there is none, and farPoint is not to
// be used then.
int32_t TAFMesh::NearestTurn(int32_t F, int32_t L, bool atFirst, double azLine, int32_t& farPoint, double& angle) {
  const TTopoClass& t = *rTopoData;
  const TTopoPoint end = atFirst ? t.LineP1(L) : t.LineP2(L);
  std::vector<int32_t>& candidates = fTurnLines;
  if (fSearch)
    fSearch->ReferenceLinesAt(F, L, end, candidates);
  else
    candidates = t.LinesAtPoint(F, end, {L});
  // The azimuth is written straight into the slot that EndLines reads later. It counts only once
  // known is set, which needs both a line found and answers being kept.
  TFarAzimuth& far = fTurnFar[atFirst ? 0 : 1];
  const int32_t best = t.NearestTurnLine(L, candidates, atFirst, azLine, farPoint, angle, &far.az);
  far.known = fMemoActive && best >= 0;
  if (far.known) far.at = t.Pt(farPoint);
  return best;
}

void TAFMesh::EvaluateCandidate(bool isNew, int32_t point, int32_t polygonOfPoint, TAFMCandidate& rec, double x,
                                double y) {
  if (!fMemoActive) {
    EvaluateCandidateNow(isNew, point, polygonOfPoint, rec, x, y);
    return;
  }
  // The place passed in for an existing point is ignored, so it is zeroed to make the keys agree.
  // AdvanceStep evaluates a neighbour first with 0, 0 and later with its real place, and the
  // second call finds the first one's record.
  if (!isNew) x = y = 0;
  for (const TEvalMemo& m : fEvalMemo)
    if (m.isNew == isNew && m.point == point && m.polygon == polygonOfPoint && Same(m.x, x) && Same(m.y, y)) {
      rec = m.rec;
      return;
    }
  const int64_t errors = fErrorCount;
  EvaluateCandidateNow(isNew, point, polygonOfPoint, rec, x, y);
  // An evaluation that reported an error is not repeated silently.
  if (errors == fErrorCount) fEvalMemo.push_back({isNew, point, polygonOfPoint, x, y, rec});
}

// Order matters only for ties and for dropping L's reverse twins: the lines
// of F first (last found first), then the rest in the front's order.
int64_t TAFMesh::FrontKey(int32_t F, const TLineAtPoint& e) const {
  const int64_t pos = rNewTopoData->LinePosition(e.polygon, e.line);
  const int64_t order = fSearch ? fSearch->FrontPosition(e.polygon) : 0;
  // Lines of F get negative keys, so they sort before the rest and later positions come first:
  // position 0 gives -1 and position 4 gives -5. The others sort by the polygon's place in the
  // front, in the high 32 bits, then by position.
  return e.polygon == F ? -pos - 1 : (order << 32) + pos;
}

// Collects the front lines meeting L at one end (0 for P1, 1 for P2) and works out what does not
// depend on the candidate, so that each further candidate of the step costs only a subtraction per
// line.
const TAFMesh::TEndLines& TAFMesh::EndLines(int end) {
  TEndLines& d = fEndLines[end];
  if (fMemoActive && d.valid) return d;
  TTopoClass& nt = *rNewTopoData;
  const TTopoClass& t = *rTopoData;
  const int32_t F = rFrontPolys[static_cast<size_t>(rFrontPolyIdx)];
  const int32_t L = t.rPolygons[F].rLineIdList[rFrontLineIdx];
  const int32_t iP1 = t.rLines[L].rP1id, iP2 = t.rLines[L].rP2id;
  const TTopoPoint P1 = t.Pt(iP1), P2 = t.Pt(iP2);
  const TTopoPoint E = end == 0 ? P1 : P2;
  const bool inputL = L < nt.rFirstNewLineIdx;
  std::vector<TLineAtPoint>& entries = d.entries;
  if (fSearch)
    fSearch->FrontLinesAt(E, L, entries);
  else
    entries = nt.LinesAtPointOfPolygons(rFrontPolys, E, {L});
  auto keyOf = [&](const TLineAtPoint& e) { return FrontKey(F, e); };
  if (entries.size() > 1) {
    // Inserting at the head reverses the lines of F: entries f1, q1, f2 become f2, f1, q1. This is
    // the order that FrontKey describes.
    if (!fSearch) {
      std::vector<TLineAtPoint> ordered;
      for (const TLineAtPoint& e : entries)
        if (e.polygon == F) ordered.insert(ordered.begin(), e);
      for (const TLineAtPoint& e : entries)
        if (e.polygon != F) ordered.push_back(e);
      entries.swap(ordered);
    } else if (inputL) {
      // Only an input line needs the sort here, because the order decides which twin the loop
      // below leaves. For other lines the keys are worked out later, and only for ties.
      std::stable_sort(entries.begin(), entries.end(),
                       [&](const TLineAtPoint& a, const TLineAtPoint& b) { return keyOf(a) < keyOf(b); });
    }
  }
  d.ordered = !fSearch || (inputL && entries.size() > 1);
  if (inputL && entries.size() > 1) {
    // Drops the input lines that run from P2 back to P1, but stops at one entry so that the end
    // does not lose its last line. With two twins alone, the first goes and the second stays.
    for (size_t i = 0; i < entries.size() && entries.size() > 1;) {
      const TTopoLineRec& l = nt.rLines[entries[i].line];
      if (entries[i].line < nt.rFirstNewLineIdx && l.rP1id == iP2 && l.rP2id == iP1)
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }
  }
  // The angle of each neighbouring line from L, and the part of each angle
  // that the candidate does not change.
  d.azL = fMemoActive ? fLineAzimuth[end] : end == 0 ? Azimuth(P2, P1) : Azimuth(P1, P2);
  d.base.resize(entries.size());
  d.far.resize(entries.size());
  d.twin.resize(entries.size());
  d.key.assign(entries.size(), 0);
  d.keyKnown.assign(entries.size(), 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TTopoLineRec& l = nt.rLines[entries[i].line];
    const bool fromE = SamePoint(nt.Pt(l.rP1id), E);
    int32_t far = fromE ? l.rP2id : l.rP1id;
    // Fronts are joined by place: a polygon may go on from a line's end at
    // another point at the same place (within the tolerance), and the far
    // point is the one of the polygon's own point order.
    if (fromE) {
      const int32_t Q = entries[i].polygon;
      const bool listed = fSearch ? fSearch->Lists(Q, far) : nt.rPolygons[Q].rPointIdList.IndexOf(far) >= 0;
      if (!listed) {
        const int32_t pos = nt.LinePosition(Q, entries[i].line);
        const auto& pts = nt.rPolygons[Q].rPointIdList;
        // The modulo wraps from the polygon's last point to its first.
        if (pos >= 0) far = pts[(pos + 1) % pts.Count()];
      }
    }
    const TTopoPoint Np = nt.Pt(far);
    const TFarAzimuth& turn = fTurnFar[end];
    double azFar;
    if (fMemoActive && turn.known && Same(turn.at, Np))
      azFar = turn.az;
    else if (fApexFar.known && Same(fApexFar.at, Np) && Same(fApexFar.from, E))
      azFar = fApexFar.az;
    else
      azFar = Azimuth(Np, E);
    // The arguments swap at the second end because angles there are measured in the opposite
    // sense, which makes both ends open towards the side where the triangle goes.
    d.base[i] = end == 0 ? AngleFromAzimuths(d.azL, azFar) : AngleFromAzimuths(azFar, d.azL);
    d.far[i] = far;
    // A twin can still be here if it was the last entry left; the evaluation treats its angle
    // specially.
    d.twin[i] = inputL && entries[i].line < nt.rFirstNewLineIdx && l.rP1id == iP2 && l.rP2id == iP1;
  }
  d.F = F;
  d.valid = fMemoActive;
  return d;
}

// Fills the record with the angles left free if the candidate became the apex: at both ends of L
// and, for a front point with a known polygon, on both sides of the apex. A negative angle means
// the new side would pass beyond the neighbouring front line. Angles are in radians until the last
// lines turn them into degrees.
void TAFMesh::EvaluateCandidateNow(bool isNew, int32_t point, int32_t polygonOfPoint, TAFMCandidate& rec, double x,
                                   double y) {
  TTopoClass& nt = *rNewTopoData;
  const TTopoClass& t = *rTopoData;
  const int32_t F = rFrontPolys[static_cast<size_t>(rFrontPolyIdx)];
  const int32_t L = t.rPolygons[F].rLineIdList[rFrontLineIdx];
  const int32_t iP1 = t.rLines[L].rP1id, iP2 = t.rLines[L].rP2id;
  const TTopoPoint P1 = t.Pt(iP1), P2 = t.Pt(iP2);

  rec.acceptable = false;
  rec.isNew = isNew;
  rec.point = isNew ? -1 : point;
  if (!isNew) {
    x = nt.rPoints[point].X;
    y = nt.rPoints[point].Y;
  }
  rec.x = x;
  rec.y = y;
  const TTopoPoint C{x, y};
  // The directions between the candidate and the line's ends, both ways.
  double azCP1, azP1C, azCP2, azP2C;
  Azimuths(C, P1, azCP1, azP1C);
  Azimuths(C, P2, azCP2, azP2C);
  // Kept for StepTriangleAngles and for the next step's fApexFar. A point evaluated for two
  // polygons is listed twice with the same azimuths, so the first match serves.
  if (fMemoActive) fApexAzimuths.push_back({C, azCP1, azP1C, azCP2, azP2C});

  for (int end = 0; end < 2; ++end) {
    const TTopoPoint E = end == 0 ? P1 : P2;
    // The cast is needed because the tie-break below stores its keys in the kept record, where
    // later candidates of the step find them.
    TEndLines& d = const_cast<TEndLines&>(EndLines(end));
    const size_t n = d.entries.size();
    if (n == 0) {
      ReportError(1001, {E, C});
      continue;
    }
    // At P1 the angle from P1->P2 to P1->C counterclockwise, at P2 from
    // P2->P1 to P2->C clockwise.
    const double toC = end == 0 ? AngleFromAzimuths(d.azL, azCP1) : AngleFromAzimuths(azCP2, d.azL);
    fG.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // The room left is the angle to the front line less the angle to the candidate: 150 degrees
      // less 60 leaves 90.
      double g = d.base[i] - toC;
      // A surviving twin lies on L itself, so its angle has to count as a full turn and not as
      // none: 0 - 60 = -60 degrees becomes 300.
      if (d.twin[i] && g * 180 / kPi < Tolerance()) g += 2 * kPi;
      fG[i] = g;
    }
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
      if (fG[i] < fG[best]) best = i;
    // Equal angles, compared exactly, are settled by the smaller front key. Keys cost a position
    // lookup, so they are worked out only for entries that tie.
    if (!d.ordered) {
      auto key = [&](size_t i) {
        if (!d.keyKnown[i]) {
          d.key[i] = FrontKey(d.F, d.entries[i]);
          d.keyKnown[i] = 1;
        }
        return d.key[i];
      };
      for (size_t i = 0; i < n; ++i)
        if (i != best && fG[i] == fG[best] && key(i) < key(best)) best = i;
    }
    if (end == 0) {
      rec.freeAngle1 = fG[best];
      rec.neighbour1 = d.far[best];
      rec.polygon1 = d.entries[best].polygon;
    } else {
      rec.freeAngle2 = fG[best];
      rec.neighbour2 = d.far[best];
      rec.polygon2 = d.entries[best].polygon;
    }
  }

  const bool apexRule = !isNew && polygonOfPoint >= 0;
  if (!apexRule) {
    // Without a polygon there is nothing to measure at the apex, so both angles get the minimum
    // itself.
    rec.apexAngleBefore = rec.apexAngleAfter = AFM_MINSZOG;
    rec.predecessor = rec.successor = -1;
  } else {
    const TTopoPolygonRec& Q = nt.rPolygons[polygonOfPoint];
    // Point and line positions run together: the line at pos starts at the point and the one
    // before it ends there. For pos 0 that is the polygon's last line.
    const int32_t pos = fSearch ? fSearch->PointPosition(polygonOfPoint, point) : Q.rPointIdList.IndexOf(point);
    if (pos < 0) {
      ReportError(1002, {C});
    } else {
      const int32_t n = Q.rLineIdList.Count();
      rec.successor = nt.rLines[Q.rLineIdList[pos]].rP2id;
      rec.predecessor = nt.rLines[Q.rLineIdList[Cyclic(pos - 1, n)]].rP1id;
      const TTopoPoint succ = nt.Pt(rec.successor), pred = nt.Pt(rec.predecessor);
      const double azP1 = azP1C, azP2 = azP2C;
      // The triangle's own angle at the apex. Taking it from the wider angles to the successor and
      // the predecessor leaves what stays free on each side.
      const double base = AngleFromAzimuths(azP1, azP2);
      rec.apexAngleAfter = AngleFromAzimuths(Azimuth(succ, C), azP2) - base;
      rec.apexAngleBefore = AngleFromAzimuths(azP1, Azimuth(pred, C)) - base;
    }
  }
  // Tested on the unrounded radians. A free angle of exactly 0 passes because the new side then
  // falls on an existing front line and leaves no sliver; at the apex there is no such exception.
  rec.acceptable = (rec.freeAngle1 >= AFM_MINSZOG || rec.freeAngle1 == 0) &&
                   (rec.freeAngle2 >= AFM_MINSZOG || rec.freeAngle2 == 0) &&
                   (!apexRule || (rec.apexAngleBefore >= AFM_MINSZOG && rec.apexAngleAfter >= AFM_MINSZOG));
  rec.freeAngle1 = Thousandths(rec.freeAngle1);
  rec.freeAngle2 = Thousandths(rec.freeAngle2);
  rec.apexAngleBefore = Thousandths(rec.apexAngleBefore);
  rec.apexAngleAfter = Thousandths(rec.apexAngleAfter);
}

// Cuts one triangle off the current front at its current line and moves on to the next line or
// front. Returns whether a line is left to work on. The current polygon and line must have been
// set before, and their numbers are used in both stores: the front is read from rTopoData and the
// triangle goes into rNewTopoData.
bool TAFMesh::AdvanceStep() {
  if (rStopped || rFrontPolyIdx < 0 || rFrontLineIdx < 0) return false;
  ForgetAnswers();
  TTopoClass& t = *rTopoData;
  TTopoClass& nt = *rNewTopoData;
  const int32_t F = rFrontPolys[static_cast<size_t>(rFrontPolyIdx)];
  const int32_t nl = t.rPolygons[F].rLineIdList.Count();
  const int32_t L = t.rPolygons[F].rLineIdList[rFrontLineIdx];
  const int32_t Lprev = t.rPolygons[F].rLineIdList[Cyclic(rFrontLineIdx - 1, nl)];
  const int32_t Lnext = t.rPolygons[F].rLineIdList[Cyclic(rFrontLineIdx + 1, nl)];
  const int32_t iP1 = t.rLines[L].rP1id, iP2 = t.rLines[L].rP2id;
  const TTopoPoint P1 = t.Pt(iP1), P2 = t.Pt(iP2);
  // Must come before answers are kept, since from then on EndLines and the angles of the triangle
  // read these two azimuths instead of working them out.
  Azimuths(P2, P1, fLineAzimuth[0], fLineAzimuth[1]);
  fMemoActive = true;
  // The places an error report shows, gathered only for one.
  auto six = [&] {
    return std::vector<TTopoPoint>{P1, P2, t.LineP1(Lprev), t.LineP2(Lprev), t.LineP1(Lnext), t.LineP2(Lnext)};
  };

  double h0 = (Distance(P1, P2) + Distance(t.LineP1(Lprev), t.LineP2(Lprev)) +
               Distance(t.LineP1(Lnext), t.LineP2(Lnext))) /
              3;
  // The wanted size is the mean of the line and its two neighbours, then averaged with the element
  // size: lengths 1, 2 and 3 give 2, and an element size of 4 makes it 3.
  if (rUseElementSize && AFM_LATLAG > 0) h0 = (AFM_LATLAG + h0) / 2;
  // Near a short input edge the triangles grade down to its length.
  if (!fSizeField.Empty()) h0 = std::min(h0, fSizeField.SizeAt({(P1.X + P2.X) / 2, (P1.Y + P2.Y) / 2}));
  // The factor is the square root of 3. The loop halves H before its first use, so the first
  // height is that of an equilateral triangle of side h0: 1.732 for h0 = 2, then 0.866, 0.433 and
  // so on.
  double H = h0 * 1.7320508075688772932;

  int32_t N1, N2;
  double a1, a2;
  const int32_t line1 = NearestTurn(F, L, true, fLineAzimuth[0], N1, a1);
  const int32_t line2 = NearestTurn(F, L, false, fLineAzimuth[1], N2, a2);
  if (line1 < 0) ReportError(1003, six());
  if (line2 < 0) ReportError(1004, six());
  if (line1 < 0 || line2 < 0) {
    fMemoActive = false;
    return false;
  }
  // Compared in whole thousandths of a degree, so that a corner of 120 degrees with rounding noise
  // still counts as within the limit.
  const double a1k = RoundEven(a1 * 180 / kPi * 1000), a2k = RoundEven(a2 * 180 / kPi * 1000);
  const double lowK = AFM_SZOGFELEZO_MIN_SZOG * 1000;
  const bool bis1 = lowK <= a1k && a1k <= 120000;
  const bool bis2 = lowK <= a2k && a2k <= 120000;

  int32_t tries = 1;
  bool failed = true;
  TApex apex;
  TAFMCandidate cur, ideal;
  while (failed && tries <= 100 && !rStopped) {
    TopoProcessMessages();
    H /= 2;
    const TTopoPoint I = OffsetMidpoint(P1, P2, H);
    EvaluateCandidate(true, -1, -1, cur, I.X, I.Y);
    ideal = cur;
    TApex C{true, -1, -1, I};
    // Only the first try bends towards the corners: the point lies at distance h0 on the line that
    // halves the angle at an end, or midway between two such points when both corners qualify. The
    // ideal point has been evaluated already and stays as the fallback.
    if (tries == 1 && (bis1 || bis2)) {
      TTopoPoint B1{}, B2{};
      if (bis1) B1 = RotatedPoint(P1, P2, -a1 / 2, h0);
      if (bis2) B2 = RotatedPoint(P2, P1, a2 / 2, h0);
      C.at = bis1 && bis2 ? TTopoPoint{(B1.X + B2.X) / 2, (B1.Y + B2.Y) / 2} : (bis1 ? B1 : B2);
      EvaluateCandidate(true, -1, -1, cur, C.at.X, C.at.Y);
    }
    // Too little room beside the candidate would leave a thin gap, so the far point of the front
    // line on the narrow side is tried as the apex instead. The limit is in degrees, like the
    // rounded record.
    if (cur.freeAngle1 < AFM_MINSZOG_FOK || cur.freeAngle2 < AFM_MINSZOG_FOK) {
      const bool hasA = cur.freeAngle1 < AFM_MINSZOG_FOK && cur.neighbour1 >= 0;
      const bool hasB = cur.freeAngle2 < AFM_MINSZOG_FOK && cur.neighbour2 >= 0;
      TAFMCandidate ra, rb;
      bool confA = false, confB = false;
      double qA = 0, qB = 0;
      if (hasA) {
        EvaluateCandidate(false, cur.neighbour1, cur.polygon1, ra, 0, 0);
        const TTopoPoint n1 = nt.Pt(cur.neighbour1);
        confA = Conflict(n1, P1, P2) || ra.freeAngle2 < 0;
        double c, b, a;
        StepTriangleAngles(P1, n1, P2, c, b, a);
        qA = QualityOfAngles(a, b, c);
      }
      if (hasB) {
        EvaluateCandidate(false, cur.neighbour2, cur.polygon2, rb, 0, 0);
        const TTopoPoint n2 = nt.Pt(cur.neighbour2);
        confB = Conflict(n2, P1, P2) || rb.freeAngle1 < 0;
        double c, b, a;
        StepTriangleAngles(P1, n2, P2, c, b, a);
        qB = QualityOfAngles(a, b, c);
      }
      bool takeA = false;
      // With both neighbours possible, one without a conflict beats one with; if they are alike in
      // that, the smaller quality value wins.
      if (hasA && hasB)
        takeA = confA != confB ? !confA : qA < qB;
      else
        takeA = hasA;
      if (hasA || hasB) {
        if (takeA)
          C = {false, cur.neighbour1, hasB ? ra.polygon1 : cur.polygon1, nt.Pt(cur.neighbour1)};
        else
          C = {false, cur.neighbour2, cur.polygon2, nt.Pt(cur.neighbour2)};
      }
    }
    EvaluateCandidate(C.isNew, C.point, C.polygon, cur, C.at.X, C.at.Y);
    failed = Conflict(C.at, P1, P2) || cur.freeAngle1 < 0 || cur.freeAngle2 < 0;
    const bool candidateFailed = failed;
    if (C.isNew || failed) {
      TNearbyPoint M{};
      bool found = false;
      // The search reaches one percent further than the limit, so a point at its rim is not lost
      // to rounding; the exact test follows below.
      const double radius = h0 * AFM_MINDIST * 1.01;
      if (fSearch) {
        found = fSearch->NearestFrontPoint({iP1, iP2}, radius, I, M);
      } else {
        const auto near = nt.NearbyFrontPoints(rFrontPolys, {iP1, iP2}, false, radius, I);
        if (!near.empty()) {
          M = near.front();
          found = true;
        }
      }
      if (found && AFM_MINDIST * h0 > M.distance) {
        TAFMCandidate rm;
        EvaluateCandidate(false, M.point, M.polygon, rm, 0, 0);
        const TTopoPoint Mp = nt.Pt(M.point);
        // A neighbour shares a front line with the triangle, so it only has to form a triangle
        // with no zero angle. Another front point must also leave some angle free on both sides of
        // the apex.
        if (M.point == rm.neighbour1 || M.point == rm.neighbour2) {
          double x, y, z;
          StepTriangleAngles(P1, Mp, P2, x, y, z);
          failed = Conflict(Mp, P1, P2) || x == 0 || y == 0 || z == 0;
        } else {
          failed = Conflict(Mp, P1, P2) || rm.apexAngleBefore == 0 || rm.apexAngleAfter == 0;
        }
        // failed now holds the verdict on the nearby point, so an unusable one turns down even a
        // candidate that had passed. If the point is usable but not taken here, the candidate had
        // passed, because a failed candidate is enough to take it; failed = false therefore fits C
        // either way.
        if (!failed && (rm.acceptable || tries != 1 || candidateFailed || Distance(Mp, I) < 0.025 * AFM_LATLAG)) {
          C = {false, M.point, M.polygon, Mp};
          cur = rm;
        }
      }
    }
    ++tries;
    if (!failed) {
      double x, y, z;
      StepTriangleAngles(P1, C.at, P2, x, y, z);
      // Turns down flat triangles, whose area would be next to nothing although no line is
      // crossed.
      failed = x < 0.0001 || y < 0.0001 || z < 0.0001 || x >= 180 || y >= 180 || z >= 180;
    }
    // Whether the ideal point conflicts is asked only where it would be
    // taken: the store stays as it is through the step, so the answer is
    // the same at any time within it (and the apex tried is mostly the
    // ideal point, whose answer is then kept from the try).
    if (failed && ideal.freeAngle1 > 0 && ideal.freeAngle2 > 0 && !Conflict(I, P1, P2)) {
      C = {true, -1, -1, I};
      cur = ideal;
      failed = false;
    }
    apex = C;
  }
  // An apex that is an end of L itself makes no triangle: the step then adds nothing and just
  // moves the front on.
  const bool apexAtEnd = !apex.isNew && (apex.point == iP1 || apex.point == iP2);
  if (tries > 100 && !apexAtEnd) ReportError(1005, six());
  EvaluateCandidate(apex.isNew, apex.point, apex.polygon, cur, apex.at.X, apex.at.Y);
  if ((Crosses(P1, apex.at) || Crosses(P2, apex.at)) && !apexAtEnd) ReportError(1006, six());
  // Has to be read before ForgetAnswers empties the azimuths. P2 is kept as well because the value
  // is good only for a line that ends there.
  fApexFar.known = false;
  for (const TApexAzimuths& a : fApexAzimuths)
    if (Same(a.at, apex.at)) {
      fApexFar = {true, apex.at, P2, a.toP2};
      break;
    }
  // Keeping answers ends before the triangle is added, since the change to the store makes them
  // stale.
  fMemoActive = false;
  ForgetAnswers();
  if (tries <= 100 && !apexAtEnd) {
    // Cutting the triangle off changes F as well, so the sum takes the difference at F plus the
    // new polygon, which is the last in the store.
    const double areaBefore = rOnProgress ? TriangleAreaOf(nt, F) : 0;
    nt.AddTriangleAtLine(F, L, apex.isNew ? -1 : apex.point, apex.at);
    if (rOnProgress)
      fMeshedSum += TriangleAreaOf(nt, F) - areaBefore + TriangleAreaOf(nt, nt.rPolygons.Count() - 1);
  }

  // A front made during meshing is finished once three lines are left, as it is a triangle itself.
  // An input polygon goes on with three lines, so that it is still cut.
  const int32_t fl = nt.rPolygons[F].rLineIdList.Count();
  if (fl > 3 || (fl > 2 && F < nt.rFirstNewPolyIdx))
    NextFrontLine();
  else
    rFrontLineIdx = -1;
  bool result = rFrontLineIdx >= 0;
  // The current front is used up, so the step moves to the next in the list; the result is false
  // when there is none or when it offers no line.
  if (rFrontLineIdx < 0 && rFrontPolyIdx + 1 < static_cast<int32_t>(rFrontPolys.size())) {
    ++rFrontPolyIdx;
    FirstFrontLine();
    result = rFrontLineIdx >= 0;
  }
  if (rOnProgress) ProgressAfterTriangle();
  return result;
}
