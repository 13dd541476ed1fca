// The beam section displacement objects of a static result set.
#include <array>
#include <exception>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {
// A model with more load cases than a member set holds.
constexpr int32_t kErrorTooManyCases = 13100;
}  // namespace

// Everything here is sized by the number of beam lines at the time of opening. BarDisplacements
// comes first because the envelope and governing objects are constructed on it. The linear set
// gets governing objects that are built later on request, while the nonlinear set gets ones that
// load what the file holds.
void TStatikaIEredmObj::OpenBarDisplacementObjects(TPackedFile& file, bool nonlinear) {
  std::array<int32_t, 10> kinds{};
  db_.Lines().GetKindCounts(kinds);
  const int32_t beams = kinds[lkBeam];
  BarDisplacements = std::make_unique<TRudElmozObj>(db_, *this);
  BarDisplacements->Create(file, beams, nonlinear ? rblk::kBeamDisplacementsII : rblk::kBeamDisplacements,
                           nonlinear ? rblk::kBeamIndexII : rblk::kBeamIndex);
  BarDisplacementEnvelopes[0] = std::make_unique<TBurkRudGlobElmozObj>(db_, *this, *BarDisplacements);
  BarDisplacementEnvelopes[1] = std::make_unique<TBurkRudLokElmozObj>(db_, *this, *BarDisplacements);
  for (auto& e : BarDisplacementEnvelopes) e->Create(beams);
  if (!nonlinear) {
    GoverningBarDisplacements[0] = std::make_unique<TMertRudGlobElmozObj>(db_, *this, *BarDisplacements);
    GoverningBarDisplacements[1] = std::make_unique<TMertRudLokElmozObj>(db_, *this, *BarDisplacements);
    for (auto& g : GoverningBarDisplacements) g->Create(beams);
    return;
  }
  // The analysis's own governing results: the first result of its entry
  // of case -4.
  int32_t first = 0;
  // The search ends at the first entry of case -4 that gives a non-zero result number; with none,
  // first stays 0. Entries of cases 1, 2 and -4, the last with result 7, give first = 7.
  for (int32_t e = 1; e <= entryCount_ && first == 0; ++e)
    if (GetEntryCase(e) == -4) first = GetResultNumber(e, 1);
  // One class serves both slots here, and the flag, true for slot 0 only, tells the two objects
  // apart.
  for (int k = 0; k < 2; ++k) {
    auto g = std::make_unique<TMertRudElmozII>(db_, *this, *BarDisplacements, k == 0);
    g->Create(file, beams, first, rblk::kGoverningBeamsII);
    GoverningBarDisplacements[size_t(k)] = std::move(g);
  }
}

bool TStatikaIEredmObj::PrepareBarDisplacements(const TDBChangeSet& request) {
  if (!BarDisplacements) return true;
  // Each set answers its own kinds only: a request of 30 builds envelopes in the linear set and
  // nothing in the nonlinear one.
  const int resultants = nonlinear_ ? 32 : 29;
  const int envelopes = nonlinear_ ? 33 : 30;
  const int governing = nonlinear_ ? 34 : 31;
  try {
    // An envelope request builds the resultants too, and before the envelopes.
    if ((request.Has(resultants) || request.Has(envelopes)) && !BarDisplacements->Resultants())
      BarDisplacements->BuildResultants();
    if (request.Has(envelopes))
      for (auto& e : BarDisplacementEnvelopes)
        if (e && e->Empty()) e->BuildEnvelope();
    if (request.Has(governing))
      for (auto& g : GoverningBarDisplacements) {
        if (!g) continue;
        // The slots are typed by the common base, so the cast finds the nonlinear objects, which
        // load and cannot be refused. A refused linear build posts its message once, since
        // BuildFailed keeps later requests from trying again, and the method still returns true.
        if (auto* second = dynamic_cast<TMertRudElmozII*>(g.get())) {
          if (second->Empty()) second->Load();
        } else if (g->Empty() && !g->BuildFailed() && !g->BuildGoverning()) {
          db_.PostErrorMessage(kErrorTooManyCases, int32_t(db_.LoadCaseCount()), kMemberSetCases, g->BuildError());
        }
      }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
