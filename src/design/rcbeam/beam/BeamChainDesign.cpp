// The design request of a chain, its run through the model's design code
// and the result curves the drawing, the tables and the labels read.
#include "design/rcbeam/beam/BeamChain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "design/rcbeam/beam/BeamParams.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/stores/DBErrorList.h"
#include "solver/WorkerPool.h"

namespace {

// Placeholder value of curves 1 and 2.
constexpr float kCurvePlaceholder = 111111111.0f;

// A result value as a single of a curve: a value that is no finite single
// (the remains of a run that failed on it) reads 0, so that no curve, label
// or scale ever holds an infinity.
float CurveSingle(double v) {
  if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return 0.0f;
  return float(v);
}

bool CurveFinite(double v) { return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX); }

bool CurveFiniteHalf(const TGerBendingRec& r) {
  return CurveFinite(r.M) && CurveFinite(r.As) && CurveFinite(r.AsMin) && CurveFinite(r.As2) &&
         CurveFinite(r.Asa) && CurveFinite(r.Y);
}

bool CurveFiniteShear(const TGerShearRec& r) {
  for (double v : {r.Vmin, r.Vmax, r.Q, r.S, r.Sg, r.Smax, r.R1, r.R2, r.R3})
    if (!CurveFinite(v)) return false;
  return true;
}

bool CurveFiniteTorsion(const TGerTorsionRec& r) {
  for (double v : {r.T, r.Q, r.ST, r.Asl})
    if (!CurveFinite(v)) return false;
  return true;
}

}  // namespace

void TBeamChain::PrepareDesignInput() {
  const size_t np = ReducedPoints.Count();
  const int32_t nc = ReducedPoints.CaseCount();
  PointXStore.Clear();
  ForceStore.Clear();
  SupportStore.Clear();
  ForceStore.RowLength = int32_t(np);

  // Every store is sized before a pointer into it is taken: a store that
  // grows moves its block.
  if (np > 0) PointXStore.PutRange(1, int64_t(np), ReducedPoints.X.data());
  const int64_t total = int64_t(np) * nc;
  if (total > 0) {
    const TGerForceRec zero{};
    ForceStore.PutZeroGap(total, &zero);
    auto* base = reinterpret_cast<TGerForceRec*>(ForceStore.GetRecordPtr(1));
    const bool oneBlock = ForceStore.InMemory() &&
                          ForceStore.GetRecordPtr(total) == reinterpret_cast<uint8_t*>(base + (total - 1));
    auto force = [this](size_t i, int32_t c) {
      const TIgenybevRec& f = ReducedPoints.At(i, c);
      return TGerForceRec{float(f.N), float(f.V), float(f.M), float(f.T)};
    };
    if (oneBlock) {
      // Straight into the block, a range of points at a time on the
      // workers: each point's cases lie side by side in the reduced points.
      constexpr size_t kPointsPerPiece = 16384;
      const int64_t pieces = int64_t((np + kPointsPerPiece - 1) / kPointsPerPiece);
      solver::ParallelFor(pieces, [&](int64_t piece) {
        const size_t first = size_t(piece) * kPointsPerPiece, last = std::min(np, first + kPointsPerPiece);
        for (size_t i = first; i < last; ++i)
          for (int32_t c = 1; c <= nc; ++c) base[size_t(c - 1) * np + i] = force(i, c);
      });
    } else {
      for (int32_t c = 1; c <= nc; ++c)
        for (size_t i = 0; i < np; ++i) {
          const TGerForceRec r = force(i, c);
          ForceStore.PutCell(c, int64_t(i) + 1, &r);
        }
    }
  }

  // The supports added at the chain's ends are no supports of the design.
  const int64_t ns = int64_t(Supports.size());
  const int64_t first = AddedStartCount, last = ns - 1 - AddedEndCount;
  for (int64_t s = first; s <= last && s < int64_t(SupportPoints.size()); ++s) {
    const TGerTamaszRec& t = Supports[size_t(s)];
    TGerSupportRec r{};
    // The design reads the point in 1..NP; an index that points elsewhere
    // would read beyond the points.
    r.Point = std::clamp<int32_t>(SupportPoints[size_t(s)] + 1, 1, std::max<int32_t>(1, int32_t(np)));
    r.TheoreticalLeft = t.TheoreticalLeft;
    r.TheoreticalRight = t.TheoreticalRight;
    r.ActualLeft = t.ActualLeft;
    r.ActualRight = t.ActualRight;
    SupportStore.Append(&r);
  }

  Request.PointCount = int32_t(PointXStore.Count());
  Request.CaseCount = nc;
  Request.SupportCount = int32_t(SupportStore.Count());
  Request.PointX = Request.PointCount > 0 ? PointXStore.GetAddress(1) : nullptr;
  Request.Forces = ForceStore.Count() > 0 ? reinterpret_cast<const TGerForceRec*>(ForceStore.GetRecordPtr(1)) : nullptr;
  Request.Supports =
      SupportStore.Count() > 0 ? reinterpret_cast<const TGerSupportRec*>(SupportStore.GetRecordPtr(1)) : nullptr;

  BendingResults.assign(np, TGerBendingPair{});
  ShearResults.assign(np, TGerShearRec{});
  TorsionResults.assign(np, TGerTorsionRec{});
}

int32_t TBeamChain::RunDesign(TKorvDataBase& db) { return RunDesign(db, {}); }

int32_t TBeamChain::RunDesign(TKorvDataBase& db, const std::function<void()>& beforeFailureMessage) {
  // The parameters choose the bending plane; forces of the other plane are
  // never designed: they are read again first.
  const int32_t plane = WindowPlaneOfByte(Request.Params.b[gerpar::kPlane]);
  if (plane != 0 && plane != BendingPlane && ReloadForces(db, plane)) BuildDiagrams();
  // A damaged parameter record is refused before anything is designed; the
  // message names the line it was read from.
  if (ChainLines.Count() > 0) {
    const std::string refused = CheckBeamParams(TGerParamRec{Request.Params}, db, ChainLines.GetValue(1));
    if (!refused.empty()) {
      DesignDone = false;
      FailedPoint = FailedCase = 0;
      if (beforeFailureMessage) beforeFailureMessage();
      db.ErrorMessage(kGerBadParams, 0, 0, refused);
      return kGerBadParams;
    }
  }
  PrepareDesignInput();
  // Until the run answers, no result is shown as designed: the arrays were
  // just cleared, whatever the curves still hold.
  DesignDone = false;
  TGerSzamOutput output;
  output.Bending = BendingResults.data();
  output.Shear = ShearResults.data();
  output.Torsion = TorsionResults.data();
  std::string text;
  int32_t code = db.DesignCode().DesignBeam(Request, &output, text);
  FailedPoint = output.FailedPoint;
  FailedCase = output.FailedCase;
  RunWarnings = output.Warnings;
  if (code == 0) code = CheckResultsFinite();

  if (code != 0) {
    DesignDone = false;
    if (beforeFailureMessage) beforeFailureMessage();
    // The point the run failed at is told with its x, so that the
    // message names the place along the chain.
    const bool named = FailedPoint >= 1 && size_t(FailedPoint) <= ReducedPoints.Count();
    db.ErrorMessage(code, FailedPoint, FailedCase,
                    named ? Format("%.3f", ReducedPoints.X[size_t(FailedPoint - 1)]) : std::string("+"));
    FillResultCurves();
    return code;
  }

  DesignDone = true;
  db.ClearErrors();
  FillResultCurves();
  TDBErrorList& errors = db.Errors();
  for (int32_t warning : RunWarnings) errors.Add(warning, 0, {}, {}, std::string(), 0);
  // A warning is listed once per place: the first point and the second
  // copy of an interior node are passed over.
  const size_t np = ReducedPoints.Count();
  for (size_t i = 1; i < np && i < BendingCodes.size(); ++i) {
    const double x = ReducedPoints.X[i];
    if (x == ReducedPoints.X[i - 1]) continue;
    if (BendingCodes[i] > 0) errors.AddReal(BendingCodes[i], int32_t(i), x);
    if (ShearCodes[i] > 0) errors.AddReal(ShearCodes[i], int32_t(i), x);
  }
  return 0;
}

int32_t TBeamChain::CheckResultsFinite() {
  const size_t np = std::min({BendingResults.size(), ShearResults.size(), TorsionResults.size()});
  for (size_t i = 0; i < np; ++i) {
    const TGerBendingPair& b = BendingResults[i];
    if (CurveFiniteHalf(b.Lower) && CurveFiniteHalf(b.Upper) && CurveFiniteShear(ShearResults[i]) &&
        CurveFiniteTorsion(TorsionResults[i]))
      continue;
    FailedPoint = int32_t(i) + 1;
    FailedCase = 0;
    return kGerNotFinite;
  }
  return 0;
}

void TBeamChain::FillResultCurves() {
  for (auto& curve : ResultCurves) curve.clear();
  BendingCodes.clear();
  ShearCodes.clear();
  const size_t np = ReducedPoints.Count();
  if (size_t(std::max(0, Request.PointCount)) != np || BendingResults.size() < np || ShearResults.size() < np ||
      TorsionResults.size() < np) {
    // Nothing to show: no curve, and no label left over from a run before.
    FindResultExtremes();
    return;
  }
  for (auto& curve : ResultCurves) curve.resize(np);
  BendingCodes.resize(np);
  ShearCodes.resize(np);
  auto curve = [this](int32_t t) { return ResultCurves[size_t(t - 1)].data(); };
  for (size_t i = 0; i < np; ++i) {
    const TGerBendingRec& lo = BendingResults[i].Lower;
    const TGerBendingRec& hi = BendingResults[i].Upper;
    const TGerShearRec& sh = ShearResults[i];
    const TGerTorsionRec& to = TorsionResults[i];
    const float sg = CurveSingle(sh.Sg), smax = CurveSingle(sh.Smax), governing = std::min(sg, smax);
    curve(1)[i] = kCurvePlaceholder;
    curve(2)[i] = kCurvePlaceholder;
    curve(3)[i] = governing;
    curve(4)[i] = CurveSingle(hi.M);
    curve(5)[i] = CurveSingle(lo.M);
    curve(6)[i] = std::max(CurveSingle(lo.As), CurveSingle(lo.AsMin));
    curve(7)[i] = std::max(CurveSingle(hi.As), CurveSingle(hi.AsMin));
    curve(8)[i] = std::max(CurveSingle(hi.As2), CurveSingle(hi.Asa));
    curve(9)[i] = std::max(CurveSingle(lo.As2), CurveSingle(lo.Asa));
    curve(10)[i] = CurveSingle(lo.As);
    curve(11)[i] = CurveSingle(hi.As);
    curve(12)[i] = CurveSingle(hi.As2);
    curve(13)[i] = CurveSingle(lo.As2);
    curve(14)[i] = sg;
    curve(15)[i] = smax;
    curve(16)[i] = smax;
    curve(17)[i] = smax;
    curve(18)[i] = governing;
    curve(19)[i] = CurveSingle(lo.AsMin);
    curve(20)[i] = CurveSingle(hi.AsMin);
    curve(21)[i] = CurveSingle(hi.Asa);
    curve(22)[i] = CurveSingle(lo.Asa);
    curve(23)[i] = CurveSingle(sh.Vmin);
    curve(24)[i] = CurveSingle(sh.Vmax);
    curve(25)[i] = CurveSingle(to.Asl);
    curve(26)[i] = CurveSingle(to.T);
    BendingCodes[i] = lo.Code;
    ShearCodes[i] = sh.Code;
  }
  FindResultExtremes();
}
