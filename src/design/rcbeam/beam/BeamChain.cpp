// Loading a chain of beams or ribs: the chain and its node widths from the
// model, one result block per shown case, the forces of the bending plane
// at every result section, the supports, the snapshot and the raw points.
#include "design/rcbeam/beam/BeamChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"

namespace {

// Requests of the result store: beam and rib forces per case, their
// envelopes, their governing combinations.
constexpr int kChainForcesRequest = 36, kChainEnvelopeRequest = 37, kChainGoverningRequest = 38;
// A rib's three result sections: start, middle, end.
constexpr int32_t kChainRibSections = 3;
// The byte of the parameter record that holds the bending plane: 0 Qz-My
// (plane 1), 1 Qy-Mz (plane 2).
constexpr size_t kChainPlaneByte = 45;

// "Element %s of the chain has a result that is not a number."
constexpr int32_t kTextChainForceNotFinite = 47600;

bool ChainForceFinite(const TGerForceRec& f) {
  return std::isfinite(f.N) && std::isfinite(f.V) && std::isfinite(f.M) && std::isfinite(f.T);
}

// A width the model marks as "no support here" counts as none when a span
// is measured.
double ChainReach(double width) { return std::max(0.0, width); }

}  // namespace

void TGerendaRecArr::Resize(size_t points, int32_t cases) {
  cases_ = std::max(0, cases);
  X.assign(points, 0.0);
  Forces.assign(points * size_t(cases_), TIgenybevRec{});
}

void TGerendaRecArr::ResizeForWriting(size_t points, int32_t cases) {
  cases_ = std::max(0, cases);
  X.resize(points);
  Forces.resize(points * size_t(cases_));
}

TBeamChain::TBeamChain() {
  ChainLines.Create();
  PointXStore.Create();
  ForceStore.Create(int32_t(sizeof(TGerForceRec)));
  SupportStore.Create(int32_t(sizeof(TGerSupportRec)));
  SnapshotPointX.Create();
  SnapshotForces.Create(int32_t(sizeof(TGerForceRec)));
  SnapshotSupports.Create(int32_t(sizeof(TGerSupportRec)));
}

TBeamChain::~TBeamChain() = default;

TStatikaIEredmObj* TBeamChain::ResultSet(TKorvDataBase& db) const {
  TResultSets* sets = db.ResultSets();
  if (!sets) return nullptr;
  if (View.AnalysisKind == 1) return sets->StatikaI.get();
  return sets->StatikaII.get();
}

bool TBeamChain::LoadChain(TKorvDataBase& db, const TBeamChainView& view) {
  View = view;
  RawPoints.Clear();
  Supports.clear();
  SupportPoints.clear();
  CaseBlocks.clear();
  EccentricRibs = false;
  DesignDone = false;
  LoadError = LoadErrorElement = 0;
  int32_t first = 0, last = 0;
  ChainLines.Clear();
  if (!db.ComputeSupportWidths(ChainLines, ChainKind, ActualWidths, first, last)) return false;
  const int64_t n = ChainLines.Count();
  if (n < 1 || ActualWidths.size() != size_t(n + 1)) return false;
  TDBVonalObj& lines = db.Lines();
  // The result sections of an element are measured along its local x: a
  // chain found from the end its elements point to is turned round, so that
  // its abscissa runs with them (else every element's diagram would lie
  // mirrored in its place).
  TLineInfoRec info{};
  lines.GetLineInfo(ChainLines.GetValue(1), info);
  if (info.StartNode != first && info.EndNode == first) {
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int64_t i = 1; i <= n; ++i) order[size_t(i - 1)] = ChainLines.GetValue(i);
    ChainLines.Clear();
    for (size_t i = order.size(); i-- > 0;) ChainLines.Add(order[i]);
    std::reverse(ActualWidths.begin(), ActualWidths.end());
    for (TSupportWidthRec& w : ActualWidths) std::swap(w.Before, w.After);
    std::swap(first, last);
  }

  // The theoretical widths: the design code reduces them by the clear span
  // of each element.
  TheoreticalWidths = ActualWidths;
  for (int64_t i = 1; i <= n; ++i) {
    double& left = TheoreticalWidths[size_t(i)].Before;
    double& right = TheoreticalWidths[size_t(i - 1)].After;
    const double clear = lines.GetLength(ChainLines.GetValue(i)) - ChainReach(left) - ChainReach(right);
    db.DesignCode().ReduceAtSupport(left, right, clear);
  }

  // The parameters: the first line's that has its own, else the code's
  // defaults for the first line. The bending plane follows the record.
  int64_t from = ChainLines.GetValue(1);
  for (int64_t i = 1; i <= n; ++i)
    if (lines.HasBeamDesignParams(ChainLines.GetValue(i))) {
      from = ChainLines.GetValue(i);
      break;
    }
  TBeamDesignRec record{};
  lines.GetBeamDesignParams(from, record);
  static_assert(sizeof(record.Bytes) == sizeof(Request.Params.b));
  std::memcpy(Request.Params.b, record.Bytes, sizeof(Request.Params.b));
  BendingPlane = Request.Params.b[kChainPlaneByte] == 1 ? 2 : 1;

  if (!CollectResultBlocks(db, view)) return false;
  if (!ReadForces(db)) {
    CaseBlocks.clear();
    return false;
  }
  TakeSnapshot(db);
  RebuildFromSnapshot();
  return true;
}

bool TBeamChain::ReadForces(TKorvDataBase& db) {
  LoadError = LoadErrorElement = 0;
  PointXStore.Clear();
  ForceStore.Clear();
  SupportStore.Clear();
  ChainLength = 0;
  const int64_t n = ChainLines.Count();
  TStatikaIEredmObj* set = ResultSet(db);
  if (!set || CaseBlocks.empty() || n < 1 || ActualWidths.size() != size_t(n + 1)) return false;
  TDBVonalObj& lines = db.Lines();
  const TRudIgeObj* beams = ChainKind == lkBeam ? set->BeamForces.get() : nullptr;
  const TBordaIgeObj* ribs = ChainKind == lkRib ? set->RibForces.get() : nullptr;
  if (!beams && !ribs) return false;

  // The point count, so that every store is sized before it is written.
  int64_t np = 0;
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t line = ChainLines.GetValue(i);
    if (beams) {
      const int32_t beam = lines.GetResultIndex(line);
      // An element added after the analysis has no results to read.
      if (beam < 1 || beam > beams->BeamCount() || beams->GetSectionCount(beam) < 1) return false;
      np += beams->GetSectionCount(beam);
    } else {
      const int32_t rib = lines.GetResultIndex(line);
      if (rib < 1 || rib > ribs->RibCount()) return false;
      np += kChainRibSections;
    }
  }
  if (np < 1) return false;
  const int64_t nc = int64_t(CaseBlocks.size());
  ForceStore.RowLength = int32_t(np);
  ForceStore.Reserve(nc * np);
  ForceStore.ZeroRange(1, nc * np);
  PointXStore.Reserve(np);

  AddSupport(1, ActualWidths[0].Before, ActualWidths[0].After, TheoreticalWidths[0].Before,
             TheoreticalWidths[0].After);
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t line = ChainLines.GetValue(i);
    const int64_t from = PointXStore.Count() + 1;
    if (beams) AddBeamSections(*beams, lines.GetResultIndex(line), size_t(i - 1));
    else AddRibSections(db, *ribs, line, size_t(i - 1));
    // A damaged result file can hold values that are no numbers: no
    // diagram, scale or design is made of them.
    const int64_t to = PointXStore.Count();
    for (int64_t c = 1; c <= nc && LoadError == 0; ++c)
      for (int64_t j = from; j <= to; ++j) {
        TGerForceRec f{};
        ForceStore.Get((c - 1) * np + j, &f);
        if (!ChainForceFinite(f) || !std::isfinite(PointXStore.GetValue(j))) {
          LoadError = kTextChainForceNotFinite;
          LoadErrorElement = lines.Attr(line).ElementNumber;
          break;
        }
      }
    if (LoadError != 0) return false;
    ChainLength += lines.GetLength(line);
    TVector3 z;
    if (lines.GetLocalZAxis(line, z)) {
      const double c[3] = {z.x, z.y, z.z};
      int k = 0;
      for (int j = 1; j < 3; ++j)
        if (std::fabs(c[j]) > std::fabs(c[k])) k = j;
      Request.MomentSign = c[k] > 0 ? 1 : -1;
    }
  }
  AddEndSupports();

  TakeRequestTail();

  // The result arrays of the design, zeroed, one record per point.
  BendingResults.assign(size_t(np), TGerBendingPair{});
  ShearResults.assign(size_t(np), TGerShearRec{});
  TorsionResults.assign(size_t(np), TGerTorsionRec{});
  return true;
}

void TBeamChain::TakeRequestTail() {
  // The stores as they stand; the design takes their blocks again once the
  // reduced points are written into them.
  Request.PointCount = int32_t(PointXStore.Count());
  Request.CaseCount = int32_t(CaseBlocks.size());
  Request.SupportCount = int32_t(SupportStore.Count());
  Request.PointX = PointXStore.Count() > 0 ? PointXStore.GetAddress(1) : nullptr;
  Request.Forces =
      ForceStore.Count() > 0 ? reinterpret_cast<const TGerForceRec*>(ForceStore.GetRecordPtr(1)) : nullptr;
  Request.Supports =
      SupportStore.Count() > 0 ? reinterpret_cast<const TGerSupportRec*>(SupportStore.GetRecordPtr(1)) : nullptr;
}

bool TBeamChain::ReloadForces(TKorvDataBase& db, int32_t plane) {
  if (plane != 1 && plane != 2) return false;
  if (CaseBlocks.empty() || SnapshotNP < 1) return false;
  const int32_t was = BendingPlane;
  BendingPlane = plane;
  if (!ReadForces(db) || PointXStore.Count() != SnapshotNP) {
    // Nothing half read stays: the stores get the plane they had, and the
    // snapshot still holds its forces; the reason stays told.
    const int32_t error = LoadError, element = LoadErrorElement;
    BendingPlane = was;
    ReadForces(db);
    SupportStore.Clear();
    SupportStore.CopyFrom(SnapshotSupports, 1, 1, SnapshotSupports.Count());
    TakeRequestTail();
    LoadError = error;
    LoadErrorElement = element;
    return false;
  }
  // The supports stay as the snapshot holds them (with any widths the
  // engineer changed); only the points and forces are new.
  SupportStore.Clear();
  SupportStore.CopyFrom(SnapshotSupports, 1, 1, SnapshotSupports.Count());
  SnapshotPointX.Clear();
  SnapshotPointX.CopyFrom(PointXStore, 1, 1, PointXStore.Count());
  SnapshotForces.Clear();
  SnapshotForces.CopyFrom(ForceStore, 1, 1, ForceStore.Count());
  SnapshotForces.RowLength = ForceStore.RowLength;
  TakeRequestTail();
  DesignDone = false;
  RebuildFromSnapshot();
  return true;
}

std::string TBeamChain::LoadErrorText() const {
  if (LoadError == 0) return std::string();
  return FormatTextArgs(ProgramText(LoadError), {std::to_string(LoadErrorElement)});
}

void TBeamChain::AddSupport(int32_t point, double actualLeft, double actualRight, double theoreticalLeft,
                            double theoreticalRight) {
  if (actualLeft < 0 && actualRight < 0) return;
  TGerSupportRec r{};
  r.Point = point;
  r.TheoreticalLeft = std::max(theoreticalLeft, 0.0);
  r.TheoreticalRight = std::max(theoreticalRight, 0.0);
  r.ActualLeft = std::max(actualLeft, 0.0);
  r.ActualRight = std::max(actualRight, 0.0);
  SupportStore.Append(&r);
}

void TBeamChain::AddEndSupports() {
  StartSupportAdded = EndSupportAdded = false;
  AddedStartCount = AddedEndCount = 0;
  const int32_t np = int32_t(PointXStore.Count());
  TGerSupportRec r{};
  if (SupportStore.Count() == 0) {
    r.Point = 1;
    SupportStore.Append(&r);
    r.Point = np;
    SupportStore.Append(&r);
    StartSupportAdded = EndSupportAdded = true;
    AddedStartCount = AddedEndCount = 1;
    return;
  }
  TGerSupportRec first{}, last{};
  SupportStore.Get(1, &first);
  SupportStore.Get(SupportStore.Count(), &last);
  if (first.Point > 1) {
    r.Point = 1;
    SupportStore.Insert(1, &r);
    StartSupportAdded = true;
    AddedStartCount = 1;
  }
  if (last.Point != np) {
    r.Point = np;
    SupportStore.Append(&r);
    EndSupportAdded = true;
    AddedEndCount = 1;
  }
}

bool TBeamChain::CollectResultBlocks(TKorvDataBase& db, const TBeamChainView& view) {
  CaseBlocks.clear();
  TStatikaIEredmObj* set = ResultSet(db);
  if (!set || set->ResultCount() <= 0) return false;
  TDBChangeSet request{kChainForcesRequest};
  if (view.CaseKind >= 1 && view.CaseKind <= 3) request.Include(kChainEnvelopeRequest);
  if (view.CaseKind >= 4 && view.CaseKind <= 6) request.Include(kChainGoverningRequest);
  db.ProcessChanges(request);

  if (view.CaseKind == 0) {
    // A case the results do not hold shows nothing rather than zeros.
    if (view.CaseId >= 1 && view.CaseId <= set->ResultCount()) set->GetResultBlock(view.CaseId, CaseBlocks);
  } else if (view.CaseKind <= 3) {
    TEredmBlokkList one;
    for (int32_t r = 1; r <= set->ResultCount(); ++r) {
      set->GetResultBlock(r, one);
      for (TEredmBlokkV& d : one) CaseBlocks.push_back(std::move(d));
    }
  } else {
    TDBVonalObj& lines = db.Lines();
    TEredmBlokkList list;
    TEredmBlokkV d;
    for (int64_t i = 1; i <= ChainLines.Count(); ++i) {
      const int64_t line = ChainLines.GetValue(i);
      if (ChainKind == lkBeam) {
        if (!set->GoverningBeamForces) continue;
        // Section outermost, then minimum and maximum, then component.
        set->GoverningBeamForces->GetDescriptors(lines.GetResultIndex(line), kAllSections, list);
        for (const TEredmBlokkV& b : list) AddUniqueBlock(CaseBlocks, b);
      } else if (ChainKind == lkRib) {
        if (!set->GoverningRibForces) continue;
        for (int32_t h = 1; h <= kChainRibSections; ++h)
          for (int32_t extreme = 1; extreme <= 2; ++extreme)
            for (int32_t k = 1; k <= kForceComponents; ++k) {
              set->GoverningRibForces->GetCombination(line, k, h, extreme, d);
              AddUniqueBlock(CaseBlocks, d);
            }
      }
    }
  }
  return !CaseBlocks.empty();
}

void TBeamChain::LastPoint(int64_t& count, double& x) const {
  count = PointXStore.Count();
  x = count > 0 ? PointXStore.GetValue(count) : 0.0;
}

TGerForceRec TBeamChain::PickBeamForces(const float (&f)[6]) const {
  // f: Nx, Vy, Vz, Tx, My, Mz.
  if (BendingPlane == 2) return TGerForceRec{f[0], f[1], f[5], f[3]};
  return TGerForceRec{f[0], f[2], f[4], f[3]};
}

TGerForceRec TBeamChain::PickRibForces(const float (&f)[6]) const { return PickBeamForces(f); }

void TBeamChain::AddBeamSections(const TRudIgeObj& forces, int32_t beam, size_t element) {
  int64_t p0 = 0;
  double last = 0;
  LastPoint(p0, last);
  // The element starts where the elements before it end (ChainLength so
  // far), which is the last point's x unless an element's last result
  // section lies short of its end.
  const double x0 = ChainLength;
  const int32_t sections = forces.GetSectionCount(beam);
  TRudIgeRec r{};
  for (int32_t g = 1; g <= sections; ++g) {
    for (size_t c = 0; c < CaseBlocks.size(); ++c) {
      forces.Combine(CaseBlocks[c], beam, g, r);
      const TGerForceRec f = PickBeamForces(r.v);
      ForceStore.PutCell(int64_t(c + 1), p0 + g, &f);
    }
    PointXStore.SetValue(p0 + g, x0 + double(r.x));
  }
  const TSupportWidthRec& a = ActualWidths[element + 1];
  const TSupportWidthRec& t = TheoreticalWidths[element + 1];
  AddSupport(int32_t(p0 + sections), a.Before, a.After, t.Before, t.After);
}

void TBeamChain::AddRibSections(TKorvDataBase& db, const TBordaIgeObj& forces, int64_t line, size_t element) {
  int64_t p0 = 0;
  double last = 0;
  LastPoint(p0, last);
  const double x0 = ChainLength;
  TDBVonalObj& lines = db.Lines();
  const double length = lines.GetLength(line);
  const int32_t rib = lines.GetResultIndex(line);
  const float e = lines.Attr(line).Rib.EccentricityZ;
  // On a shell the rib's axial force acts at its eccentricity: its moment
  // joins My and the force itself leaves the section.
  const bool eccentric = e != 0 && lines.IsRibOnShell(line);
  TBordaIgeRec r{};
  for (size_t c = 0; c < CaseBlocks.size(); ++c) {
    forces.Combine(CaseBlocks[c], rib, r);
    for (int32_t h = 1; h <= kChainRibSections; ++h) {
      float f[6];
      std::memcpy(f, r.v[h - 1], sizeof f);
      if (eccentric) {
        f[4] += e * f[0];
        f[0] = 0;
        EccentricRibs = true;
      }
      const TGerForceRec out = PickRibForces(f);
      ForceStore.PutCell(int64_t(c + 1), p0 + h, &out);
    }
  }
  for (int32_t h = 1; h <= kChainRibSections; ++h) PointXStore.SetValue(p0 + h, x0 + double(h - 1) * length / 2);
  const TSupportWidthRec& a = ActualWidths[element + 1];
  const TSupportWidthRec& t = TheoreticalWidths[element + 1];
  AddSupport(int32_t(p0 + kChainRibSections), a.Before, a.After, t.Before, t.After);
}

void TBeamChain::TakeSnapshot(TKorvDataBase& db) {
  SnapshotPointX.Clear();
  SnapshotForces.Clear();
  SnapshotSupports.Clear();
  SnapshotPointX.Reserve(PointXStore.Count());
  SnapshotForces.Reserve(ForceStore.Count());
  SnapshotPointX.CopyFrom(PointXStore, 1, 1, PointXStore.Count());
  SnapshotForces.CopyFrom(ForceStore, 1, 1, ForceStore.Count());
  SnapshotForces.RowLength = ForceStore.RowLength;
  SnapshotSupports.CopyFrom(SupportStore, 1, 1, SupportStore.Count());
  SnapshotNP = int32_t(PointXStore.Count());
  SnapshotNC = int32_t(CaseBlocks.size());
  SnapshotNS = int32_t(SupportStore.Count());

  SavedParams = Request.Params;
  TDBVonalObj& lines = db.Lines();
  const int64_t n = ChainLines.Count();
  SavedLineParams.assign(size_t(n), TBeamDesignRec{});
  SavedLineHadParams.assign(size_t(n), 0);
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t line = ChainLines.GetValue(i);
    if (!lines.HasBeamDesignParams(line)) continue;
    lines.GetBeamDesignParams(line, SavedLineParams[size_t(i - 1)]);
    SavedLineHadParams[size_t(i - 1)] = 1;
  }
}

void TBeamChain::RestoreLineParams(TKorvDataBase& db) const {
  TDBVonalObj& lines = db.Lines();
  const int64_t n = std::min<int64_t>(ChainLines.Count(), int64_t(SavedLineHadParams.size()));
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t line = ChainLines.GetValue(i);
    if (SavedLineHadParams[size_t(i - 1)]) lines.SetBeamDesignParams(line, SavedLineParams[size_t(i - 1)]);
    else if (lines.HasBeamDesignParams(line)) lines.ClearBeamDesignParams(line);
  }
}

void TBeamChain::RebuildFromSnapshot() {
  const int32_t np = SnapshotNP, nc = SnapshotNC;
  RawPoints.ResizeForWriting(size_t(std::max(0, np)), nc);
  TGerForceRec f{};
  for (int32_t j = 0; j < np; ++j) {
    RawPoints.X[size_t(j)] = SnapshotPointX.GetValue(j + 1);
    TIgenybevRec* cases = RawPoints.Cases(size_t(j));
    for (int32_t c = 1; c <= nc; ++c) {
      SnapshotForces.Get(int64_t(c - 1) * np + j + 1, &f);
      cases[c - 1] = TIgenybevRec{f.N, f.V, f.T, f.M};
    }
  }
  RebuildSupportsFromSnapshot();
}

void TBeamChain::RebuildSupportsFromSnapshot() {
  const int32_t ns = SnapshotNS;
  Supports.assign(size_t(std::max(0, ns)), TGerTamaszRec{});
  SupportPoints.assign(size_t(std::max(0, ns)), 0);
  TGerSupportRec s{};
  for (int32_t i = 0; i < ns; ++i) {
    SnapshotSupports.Get(i + 1, &s);
    TGerTamaszRec& r = Supports[size_t(i)];
    r.Point = s.Point - 1;
    r.ActualLeft = s.ActualLeft;
    r.ActualRight = s.ActualRight;
    r.TheoreticalLeft = s.TheoreticalLeft;
    r.TheoreticalRight = s.TheoreticalRight;
    SupportPoints[size_t(i)] = r.Point;
  }
}

void TBeamChain::RebuildZones() {
  RebuildSupportsFromSnapshot();
  BuildDiagrams();
}

bool TBeamChain::GetSnapshotSupport(int64_t i, TGerSupportRec& r) const {
  r = TGerSupportRec{};
  return SnapshotSupports.Get(i, &r);
}

void TBeamChain::PutSnapshotSupport(int64_t i, const TGerSupportRec& r) {
  if (i < 1 || i > SnapshotSupports.Count()) return;
  SnapshotSupports.Put(i, &r);
}
