// Any bytes as the result file of a small frame: the result sets open over
// it, and every accessor, search, envelope, governing build and rebuild
// stays inside its stores, reads a damaged file as empty where its blocks
// contradict each other, and never raises.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "results/store/tests/SurfaceResultsFixture.h"

namespace {

std::string Folder() { return FuzzScratchFolder("resultfile-fuzz"); }

#define Check(ok, what) ((ok) ? void(0) : FuzzCheckFailed("resultfile_fuzz", __LINE__, what))

// The frame of the seeds: beams in a row, three load groups, six cases.
// Trusses along the first beams, when the control byte asks for them; a
// plate beside the rib, which then has a plate width, and internal-force
// smoothing for the odd codes, when it asks for a plate.
void BuildFrame(TKorvDataBase& db, int32_t beams, uint8_t code, int32_t trusses, bool plate) {
  db.Create();
  beamfix::AddBeams(db, beams);
  for (int32_t t = 0; t < trusses; ++t) fixture::AddLine(db, 1 + t % beams, 2 + t % beams, lkTruss);
  beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.35, 1.0}});
  beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
  beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
  for (int32_t c = 1; c <= 6; ++c) beamfix::SetCase(db, c, "C" + std::to_string(c), uint8_t((c + 1) / 2), c == 6 ? 2 : 0);
  db.ModelSettings.DesignCode = code;
  db.ModelSettings.Reserved1096 = uint8_t(code % 3);
  // The beams' section, with three stress points.
  TSzelvenyRec section{};
  section.A = 0.01;
  section.Iy = 2e-4;
  section.Iz = 5e-5;
  section.StressPointCount = 3;
  section.StressPoints[1] = TStressPoint{0.05f, 0.1f};
  section.StressPoints[2] = TStressPoint{-0.05f, -0.1f};
  const int32_t sectionNumber = db.Sections().AddSection(section);
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
    TLineAttrRec a;
    db.Lines().GetAttr(i, a);
    a.Section = sectionNumber;
    db.Lines().PutAttr(i, a);
  }
  // A spring, a gap and a rib after the beams.
  const int64_t first = db.Nodes().Count() + 1;
  for (int32_t i = 0; i <= 3; ++i) db.Nodes().AddNode({double(i), 3, 0}, 0, true, 0);
  const uint8_t kinds[3] = {lkSpring, lkGap, lkRib};
  for (int32_t i = 0; i < 3; ++i) fixture::AddLine(db, int32_t(first + i), int32_t(first + i + 1), kinds[i]);
  // Two plates beside the frame, for the surface force seeds.
  surffix::AddSidePlates(db);
  // A plate on a bed between the beams and the spring's line, and a
  // triangle of no thickness beside it, on nodes already there.
  const int64_t bedPlate = fixture::AddSurface(db, {1, 2, int32_t(first + 1), int32_t(first)}, {1, 0, 0, 0}, ekPlate,
                                               0, 0.2f);
  const int64_t triangle =
      fixture::AddSurface(db, {2, int32_t(first + 2), int32_t(first + 1)}, {0, 0, 0}, ekPlate, 0, 0.0f);
  for (const int64_t s : {bedPlate, triangle}) {
    TSurfaceRec r = db.Surfaces().Surface(s);
    r.Foundation[2] = 1000;
    db.Surfaces().PutSurface(s, r);
  }
  // Two nodal supports, as the portal of the seeds stands on.
  for (const int32_t node : {1, 2}) {
    TSupportRec nodal{};
    nodal.Node = node;
    db.Supports().AddSupport(nodal);
  }
  if (!plate) return;
  const int64_t rib = db.Lines().Count();
  TLineAttrRec a;
  db.Lines().GetAttr(rib, a);
  SetRibPlateWidth(&a, 0.5f);
  a.Section = sectionNumber;
  db.Lines().PutAttr(rib, a);
  const int32_t c = int32_t(db.Nodes().AddNode({3, 4, 0}, 0, true, 0));
  const int32_t d = int32_t(db.Nodes().AddNode({2, 4, 0}, 0, true, 0));
  const int32_t ra = int32_t(first + 2), rb = int32_t(first + 3);
  const int32_t e2 = int32_t(fixture::AddLine(db, rb, c)), e3 = int32_t(fixture::AddLine(db, c, d)),
                e4 = int32_t(fixture::AddLine(db, d, ra));
  fixture::AddSurface(db, {ra, rb, c, d}, {int32_t(rib), e2, e3, e4}, ekPlate, 0, 0.2f);
  db.ModelSettings.SmoothingMode = code & 1;
}

void WalkSupports(TStatikaIEredmObj& set) {
  const TTamIgeObj& f = *set.SupportForces;
  TTamIgeRec r;
  TResultIndexRec e;
  for (int32_t res = 0; res <= std::min(f.ResultCount(), 8) + 1; ++res)
    for (int32_t s = 0; s <= f.SupportCount() + 1; ++s)
      for (int32_t p = 0; p <= 4; ++p) {
        const bool got = f.GetPoint(res, s, p, r);
        Check(got || r.v[0] == 0, "a failed read left data");
      }
  // A store whose blocks contradict each other reads as empty: so do its
  // magnitudes.
  if (f.Resultants())
    Check(f.Resultants()->Count() == (f.ResultCount() > 0 ? f.SubItemTotal() : 0), "one magnitude per record");
  for (const TTamIgeObj* o : {static_cast<const TTamIgeObj*>(set.SupportForceEnvelope.get()),
                              static_cast<const TTamIgeObj*>(set.GoverningSupportForces.get())}) {
    if (!o) continue;
    for (int32_t side = 0; side <= 3; ++side)
      for (int32_t s = 0; s <= f.SupportCount() + 1; ++s)
        if (o->GetIndexEntry(side, s, e))
          for (int32_t p = 0; p <= e.Count + 1; ++p) o->GetRecord(int64_t(e.First) + p - 1, r);
  }
  if (TMertTamIgeObj* g = set.GoverningSupportForces.get()) {
    std::string text;
    for (int32_t s = 0; s <= 3; ++s)
      for (int32_t k = 0; k <= 7; ++k)
        for (int32_t side = 0; side <= 3; ++side) g->Explain(s, k, 1 + k % 4, side, text, r);
  }
}

void WalkTrusses(TStatikaIEredmObj& set) {
  const TRacsIgeObj& f = *set.TrussForces;
  const int32_t N = f.TrussCount();
  Check(N == 0 || f.Count() % N == 0, "whole results only");
  for (int32_t res = -1; res <= std::min(f.ResultCount(), 8) + 1; ++res)
    for (int32_t t = -1; t <= N + 1; ++t) {
      const bool inside = res >= 1 && res <= f.ResultCount() && t >= 1 && t <= N;
      Check(inside || f.GetForce(res, t) == 0, "a read outside gave a value");
      const float s = set.TrussStresses->GetStress(res, t);
      Check(std::isfinite(s), "a stress that is no number");
      Check(inside || s == 0, "a stress outside");
    }
  for (int32_t side = -1; side <= 3; ++side)
    for (int32_t t = -1; t <= N + 1; ++t) {
      const int32_t a = set.TrussForceEnvelope->GetSource(side, t), b = set.TrussStressEnvelope->GetSource(side, t);
      Check(a >= 0 && a <= f.ResultCount() && b >= 0 && b <= 255, "an envelope's source");
      set.TrussForceEnvelope->GetForce(side, t);
      set.TrussStressEnvelope->GetStress(side, t);
    }
  std::string text;
  float value = 0;
  TEredmBlokkV d;
  for (int64_t line = -1; line <= 6; ++line)
    for (int32_t side = -1; side <= 3; ++side) {
      if (TMertRacsIgeObj* g = set.GoverningTrussForces.get()) {
        g->GetCombination(line, side, d);
        f.Combine(d, int32_t(line));
      }
      if (TMertRacsFeszObj* g = set.GoverningTrussStresses.get()) g->Explain(line, side, text, value);
    }
}

void WalkBarDisplacements(TStatikaIEredmObj& set) {
  const TRudElmozObj& d = *set.BarDisplacements;
  if (d.Resultants()) Check(d.Resultants()->Count() == d.SubItemTotal(), "one resultant per record");
  TRudIgeRec r;
  for (const auto& e : set.BarDisplacementEnvelopes)
    for (int32_t side = 0; side <= 3; ++side)
      for (int32_t b = 0; b <= d.BeamCount() + 1; ++b)
        for (int32_t s = 0; s <= 3; ++s) e->GetForce(side, b, r, s);
  std::string text;
  TBarDisplacementValues v;
  for (const auto& g : set.GoverningBarDisplacements) {
    if (!g) continue;
    for (int32_t line = 0; line <= d.BeamCount() + 1; ++line)
      for (int32_t s = 0; s <= 3; ++s)
        for (int32_t side = 0; side <= 3; ++side) g->Explain(line, s, 1 + (s + side) % 7, side, text, v);
  }
}

void WalkBeams(TStatikaIEredmObj& set) {
  TRudIgeObj& f = *set.BeamForces;
  const int32_t beams = f.BeamCount();
  TRudIgeRec r;
  TResultIndexRec e;
  for (int32_t b = 0; b <= beams + 1; ++b) {
    const int32_t n = f.GetSectionCount(b);
    Check(n >= 0 && n < 255, "section count");
    for (int32_t res = 0; res <= std::min(f.ResultCount(), 8) + 1; ++res) {
      if (f.GetIndexEntry(res, b, e)) Check(e.Count == n && e.First >= 1, "a run unlike result 1's");
      for (int32_t s = 0; s <= n + 1; ++s) {
        const bool got = f.GetForce(res, b, r, s);
        Check(got || r.x == 0, "a failed read left data");
      }
    }
    TRudIgeA found;
    std::vector<std::string> captions;
    for (int32_t selector : {kEndSections, kAllSections, 1, n, n + 1})
      for (int32_t extreme = 0; extreme <= 1; ++extreme) {
        f.GetExtremes(1, b, 1 + (selector & 3), extreme, selector, selector == 1 ? n : -1, nullptr, found);
        Check(found.size() <= size_t(std::max(n, 0)) * 2 + 2, "extremes");
        set.BeamForceEnvelope->GetExtremes(1, b, 2, extreme, selector, -1, &captions, found);
        if (set.GoverningBeamForces) set.GoverningBeamForces->GetExtremes(1, b, 6, extreme, selector, -1, &captions, found);
      }
  }
  for (TRudIgeObj* o : {static_cast<TRudIgeObj*>(set.BeamForceEnvelope.get()),
                        static_cast<TRudIgeObj*>(set.GoverningBeamForces.get())}) {
    if (!o) continue;
    for (int32_t side = 0; side <= 3; ++side)
      for (int32_t b = 0; b <= beams + 1; ++b) {
        if (!o->GetIndexEntry(side, b, e)) continue;
        for (int32_t s = 0; s <= e.Count + 1; ++s) o->GetRecord(int64_t(e.First) + s - 1, r);
      }
  }
  if (TMertRudIgeObj* g = set.GoverningBeamForces.get()) {
    std::string text;
    TEredmBlokkList list;
    for (int32_t line = 0; line <= beams + 1; ++line)
      for (int32_t k = 0; k <= 7; ++k)
        for (int32_t side = 0; side <= 3; ++side) {
          g->Explain(line, k, 1 + (k % 3), side, text, r);
          TEredmBlokkV d;
          g->GetCombination(line, k, 2, side, d);
          Check(d.Text == g->Descriptor().Text, "the descriptor of the rebuild");
        }
    for (int32_t b = 0; b <= beams + 1; ++b) g->GetDescriptors(b, kAllSections, list);
    TRudIgeRec combined;
    for (const TEredmBlokkV& d : list) set.BeamForces->Combine(d, 1, 1, combined);
  }
}

template <int32_t N>
void WalkElementValues(TElementValueObj<N>& perCase, TBurkElementValueObj<N>& envelope,
                       TMertElementValueObj<N>* governing) {
  TElementValueRec<N> r;
  Check(perCase.ElementCount() == 0 || perCase.Count() % perCase.ElementCount() == 0, "whole results only");
  for (int32_t res = -1; res <= std::min(perCase.ResultCount(), 8) + 1; ++res)
    for (int32_t e = -1; e <= perCase.ElementCount() + 1; ++e) {
      const bool got = perCase.GetValues(res, e, r);
      Check(got || r.v[0] == 0, "a failed read left data");
    }
  typename TBurkElementValueObj<N>::TSourceRec src;
  for (int32_t side = 0; side <= 3; ++side)
    for (int32_t e = 0; e <= perCase.ElementCount() + 1; ++e) {
      envelope.GetValues(side, e, r);
      envelope.GetSource(side, e, src);
      if (!governing) continue;
      governing->GetValues(side, e, r);
      std::string text;
      for (int32_t v = 0; v <= N + 1; ++v) governing->Explain(e, v, side, text, r);
    }
}

void WalkStresses(TStatikaIEredmObj& set) {
  TRudFeszRec r;
  std::string text;
  for (TRudFeszObj* o : {set.BeamStresses.get(), static_cast<TRudFeszObj*>(set.BeamStressEnvelope.get()),
                         static_cast<TRudFeszObj*>(set.GoverningBeamStresses.get())}) {
    if (!o) continue;
    for (int32_t res = 0; res <= 4; ++res)
      for (int32_t b = 0; b <= o->BeamCount() + 1; ++b)
        for (int32_t s = 0; s <= 3; ++s) {
          const bool got = o->GetStress(res, b, s, r);
          Check(got || r.x == 0, "a failed read left data");
          Check(r.PointCount <= 9 && r.MinPoint <= r.PointCount && r.MaxPoint <= r.PointCount, "stress points");
          if (o != set.GoverningBeamStresses.get())
            for (int32_t slot = 1; slot <= kStressSlots; ++slot)
              Check(std::isfinite(StressSlot(r, slot)), "a stress that is no number");
        }
  }
  if (TMertRudFeszObj* g = set.GoverningBeamStresses.get())
    for (int32_t b = 0; b <= g->BeamCount() + 1; ++b)
      for (int32_t id = 36; id <= 42; ++id)
        for (int32_t side = 0; side <= 3; ++side) g->Explain(b, id, 1, side, text, r);
}

void WalkRibs(TStatikaIEredmObj& set) {
  const TBordaIgeObj& f = *set.RibForces;
  const int32_t R = f.RibCount();
  Check(R == 0 || f.ResultCount() * int64_t(R) >= 0, "rib count");
  TBordaIgeRec r;
  TBordaFeszRec s;
  for (int32_t res = -1; res <= std::min(f.ResultCount(), 8) + 1; ++res)
    for (int32_t k = -1; k <= R + 1; ++k) {
      const bool inside = res >= 1 && res <= f.ResultCount() && k >= 1 && k <= R;
      const bool got = f.GetForce(res, k, r);
      Check(got == inside, "a rib force read outside, or none inside");
      Check(got || r.v[2][5] == 0, "a failed read left data");
      const bool stress = set.RibStresses->GetStress(res, k, s);
      Check(stress || s.PointCount == 0, "a failed stress read left data");
      Check(s.PointCount <= 9, "stress points");
      for (int32_t node = 0; node < 3; ++node) {
        Check(s.MinPoint[node] <= s.PointCount && s.MaxPoint[node] <= s.PointCount, "stress points");
        for (int32_t v = 0; v < kRibStressSlots; ++v) Check(std::isfinite(s.v[node][v]), "a stress that is no number");
      }
    }
  TBordaIgeSourceRec source;
  TBordaFeszSourceRec stressSource;
  for (int32_t side = -1; side <= 3; ++side)
    for (int32_t k = -1; k <= R + 1; ++k) {
      set.RibForceEnvelope->GetForce(side, k, r);
      set.RibForceEnvelope->GetSource(side, k, source);
      for (int32_t i = 0; i < kRibValues; ++i) {
        const int16_t v = source.Result[i];
        Check(v >= 0 && v <= f.ResultCount(), "an envelope's source");
      }
      set.RibStressEnvelope->GetStress(side, k, s);
      for (int32_t node = 0; node < 3; ++node)
        for (int32_t v = 0; v < kRibStressSlots; ++v) Check(std::isfinite(s.v[node][v]), "an envelope that is no number");
      set.RibStressEnvelope->GetSource(side, k, stressSource);
    }
  std::string text;
  TEredmBlokkV d;
  for (int64_t line = -1; line <= 8; ++line)
    for (int32_t side = 0; side <= 3; ++side) {
      if (TMertBordaIgeObj* g = set.GoverningRibForces.get())
        for (int32_t c = 0; c <= 7; ++c) {
          g->Explain(line, c, 1 + (c + side) % 4, side, text, r);
          g->GetCombination(line, c, 2, side, d);
          f.Combine(d, int32_t(line), r);
        }
      if (TMertBordaFeszObj* g = set.GoverningRibStresses.get())
        for (int32_t id = 36; id <= 42; ++id) g->Explain(line, id, 1 + id % 4, side, text, s);
    }
}

void WalkSurfaces(TStatikaIEredmObj& set) {
  const TFeluletIgeObj& f = *set.SurfaceForces;
  const int32_t S = f.SurfaceCount();
  TFelIgeRec r;
  TFelIgeDerivRec d;
  TFelIgeKombRec c;
  for (int32_t res = -1; res <= std::min(f.ResultCount(), 8) + 1; ++res)
    for (int32_t s = -1; s <= S + 1; ++s) {
      const bool got = f.GetForces(res, s, r);
      Check(got || r.p[0].v[0] == 0, "a failed read left data");
    }
  std::string text;
  TSurfaceNodeRec point;
  TEredmBlokkV descriptor;
  for (const auto& g : set.GoverningSurfaceForces) {
    if (!g) continue;
    for (int32_t side = -1; side <= 3; ++side)
      for (int32_t s = -1; s <= S + 1; ++s) {
        const bool inside = side >= 1 && side <= 2 && s >= 1 && s <= S;
        const bool forces = g->GetForces(side, s, r), derived = g->GetDerivedForces(side, s, d),
                   comb = g->GetCombinationRecord(side, s, c);
        Check(inside || (!forces && !derived && !comb), "a governing read outside");
        Check(forces || r.p[0].v[0] == 0, "a failed read left data");
        Check(comb || c.Leading[0] == 0, "a failed read left data");
        for (int32_t k = 0; k <= kSurfaceValues + 1; k += 4)
          for (int32_t p = 0; p <= kSurfacePoints + 1; p += 3) {
            g->Explain(s, k, point, text, side, p);
            Check(inside || text.empty(), "a label outside");
            g->ExplainAs(uint8_t(1 - g->Variant()), s, k, point, text, side, p);
          }
        g->GetCombination(s, 1, 1, side, descriptor);
        Check(descriptor.Text == g->Descriptor().Text, "the descriptor of the rebuild");
      }
  }
}

// Bed reactions and stresses of the surfaces: whole results only, reads
// outside give zeros, no stress is an infinity, and every rebuild stays
// inside its records.
void WalkSurfaceBedsAndStresses(TStatikaIEredmObj& set) {
  std::string text;
  if (const TFelAgyReaObj* beds = set.SurfaceBedReactions.get()) {
    TFelAgyReaRec r;
    TFelAgyReaSourceRec src;
    for (int32_t res = -1; res <= std::min(beds->ResultCount(), 8) + 1; ++res)
      for (int32_t s = -1; s <= beds->SurfaceCount() + 1; ++s) {
        const bool got = beds->GetReactions(res, s, r);
        Check(got || r.p[0].v[0] == 0, "a failed read left data");
      }
    for (int32_t side = 0; side <= 3; ++side)
      for (int32_t s = 0; s <= beds->SurfaceCount() + 1; ++s) {
        set.SurfaceBedEnvelope->GetReactions(side, s, r);
        set.SurfaceBedEnvelope->GetSource(side, s, src);
        TMertFelAgyReaObj* g = set.GoverningSurfaceBeds.get();
        if (!g) continue;
        TFelAgyReaPont point;
        for (int32_t c = 0; c <= 4; ++c)
          for (int32_t p = 0; p <= 10; p += 5) g->Explain(s, c, point, text, side, p);
      }
  }
  if (const TFelFeszObj* st = set.SurfaceStresses.get()) {
    TFelFeszRec r;
    for (int32_t res = -1; res <= std::min(st->ResultCount(), 8) + 1; ++res)
      for (int32_t s = -1; s <= st->SurfaceCount() + 1; ++s) {
        const bool got = st->GetStresses(res, s, r);
        Check(got || r.p[0][0].v[0] == 0, "a failed read left data");
        for (const auto& point : r.p)
          for (const TFelFeszLayer& layer : point)
            for (const float v : layer.v) Check(!std::isinf(v), "an infinite stress");
      }
    TFelFeszSourceRec src;
    for (int32_t side = 0; side <= 3; ++side)
      for (int32_t s = 0; s <= st->SurfaceCount() + 1; ++s) {
        set.SurfaceStressEnvelope->GetStresses(side, s, r);
        set.SurfaceStressEnvelope->GetSource(side, s, src);
        TMertFelFeszObj* g = set.GoverningSurfaceStresses.get();
        if (!g) continue;
        TFelFeszLayer layer;
        for (int32_t c = 0; c <= 10; c += 2)
          for (int32_t l = 0; l <= 4; l += 2) g->Explain(s, c, layer, text, side, l, 1 + s % 9);
      }
  }
}

void WalkDisplacements(TStatikaIEredmObj& set) {
  TElmozdulasRec r;
  std::string text;
  TAutoKombA members;
  for (int k = 0; k < 3; ++k) {
    const TElmozdulasObj& d = *set.Displacements[size_t(k)];
    Check(d.EntityCount() == 0 || d.Count() % d.EntityCount() == 0, "whole results only");
    for (int32_t res = 0; res <= 3; ++res)
      for (int32_t e = 0; e <= d.EntityCount() + 1; ++e) d.GetDisplacement(res, e, r);
    if (d.Resultant()) Check(d.Resultant()->Count() == d.Count(), "one resultant per record");
    if (TMertElmozdulasObj* g = set.GoverningDisplacements[size_t(k)].get())
      for (int32_t e = 0; e <= d.EntityCount() + 1; ++e)
        for (int32_t side = 0; side <= 3; ++side) {
          g->GetGoverning(e, 1 + e % 6, r, text, side);
          g->GetMembers(e, 3, members, side);
        }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string name = Folder() + "input.kve";
  const int32_t beams = 1 + data[0] % 4;
  const uint8_t code = uint8_t((data[0] >> 2) % 9);
  const int32_t trusses = (data[0] >> 2) / 9 % 4;
  const bool plate = (data[0] >> 2) / 9 >= 4;
  {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
  }
  {
    TKorvDataBase db;
    BuildFrame(db, beams, code, trusses, plate);
    TPackedFile file;
    file.CreateOpenRead(name, 0, 0);
    TResultSets sets(db, file);
    for (TStatikaIEredmObj* set : {sets.StatikaI.get(), static_cast<TStatikaIEredmObj*>(sets.StatikaII.get())}) {
      for (int32_t r = -1; r <= std::min(set->ResultCount(), 64) + 1; ++r) {
        int32_t c = 0, step = 0;
        set->FindResult(r, c, step);
        TEredmBlokkList list;
        set->GetResultBlock(r, list);
        Check(list.size() == 1, "one descriptor");
      }
      TEredmBlokkList blocks;
      set->GetEnvelopeBlocks(blocks);
      std::array<bool, 8> flags8;
      set->GetNodeSupportComponents(flags8);
      Check(sets.Prepare(TDBChangeSet::Range(29, 65)), "a build failed");
      WalkBeams(*set);
      WalkDisplacements(*set);
      WalkSupports(*set);
      WalkBarDisplacements(*set);
      WalkTrusses(*set);
      WalkElementValues<6>(*set->SpringForces, *set->SpringForceEnvelope, set->GoverningSpringForces.get());
      WalkElementValues<1>(*set->ContactForces, *set->ContactForceEnvelope, set->GoverningContactForces.get());
      WalkElementValues<6>(*set->BeamBedReactions, *set->BeamBedEnvelope, set->GoverningBeamBeds.get());
      WalkElementValues<9>(*set->RibBedReactions, *set->RibBedEnvelope, set->GoverningRibBeds.get());
      WalkStresses(*set);
      WalkRibs(*set);
      WalkSurfaces(*set);
      WalkSurfaceBedsAndStresses(*set);
      set->ClearEnvelopes();
      set->ClearGoverning();
    }
    for (TRezgesIEredmObj* v : {sets.RezgesI.get(), static_cast<TRezgesIEredmObj*>(sets.RezgesII.get()),
                                static_cast<TRezgesIEredmObj*>(sets.Stabilitas.get())}) {
      std::vector<uint8_t> rec;
      for (int32_t m = 0; m <= std::min(v->ModeTotal(), 16) + 1; ++m) {
        v->GetMode(m, rec);
        int32_t c = 0, inEntry = 0;
        v->FindResult(m, c, inEntry);
      }
      TElmozdulasRec r;
      for (const auto& shapes : v->ModeShapes) shapes->GetDisplacement(1, 1, r);
    }
  }
  std::remove(name.c_str());
  return 0;
}
