// Loads along the edges of surface elements, each loaded edge a
// load-carrying line element of its own.
#include "analysis/CalcWindow.h"
#include "analysis/LoadCounting.h"
#include "analysis/SzamElokObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Every loaded edge in the order both blocks number them: elements in index
// order (those that take no part skipped), their edge loads in chain order,
// the flagged edges 1..corners. visit(load store entry, record, edge from 1).
template <class Visit>
void ForEachLoadedEdge(const TKorvDataBase& db, const TCalcModelStores& c, Visit visit) {
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& s = surfaces.Surface(i);
    if (s.Kind == 0 || size_t(i) >= c.SurfaceLoads.size()) continue;
    const int corners = s.CornerCount == 4 ? 4 : 3;
    for (const int32_t n : c.SurfaceLoads[size_t(i)]) {
      TTeherRec r{};
      c.LoadStore.Get(n, &r);
      if (r.Kind != 17) continue;
      visit(n, r, i, corners);
    }
  }
}

}  // namespace

void TSzamElokObj::WriteLineLoadElements(TSolverInputFile& f, int32_t count) {
  if (count < 1) return;
  TKorvDataBase& db = window_.Database();
  const TCalcModelStores& c = window_.Calc;
  f.Keyword("LINE3LOAD");
  f.I(count).EndLine();
  int32_t e = 0;
  ForEachLoadedEdge(db, c, [&](int32_t n, const TTeherRec& r, int64_t surface, int corners) {
    const TSurfaceRec& s = db.Surfaces().Surface(surface);
    for (int p = 1; p <= corners; ++p) {
      if (!EdgeFlagged(r, p)) continue;
      f.I(++e).B().I(SolverNode(s.Corners[p - 1])).B().I(SolverNode(c.MidNodes(surface, p - 1))).B();
      f.I(SolverNode(s.Corners[p % corners])).B().I(EdgeLoadRefNodes[size_t(n)][size_t(p - 1)]).EndLine();
    }
  });
}

void TSzamElokObj::WriteLineLoadLoads(TSolverInputFile& f, int32_t count) {
  if (count < 1) return;
  TKorvDataBase& db = window_.Database();
  const TCalcModelStores& c = window_.Calc;
  const TDBTeherObj& loads = db.Loads();
  const std::string continuation(25, ' ');
  f.Keyword("LINE3LOAD LOAD");
  f.I(count).EndLine();
  int32_t e = 0;
  ForEachLoadedEdge(db, c, [&](int32_t, const TTeherRec& r, int64_t surface, int corners) {
    const TSurfaceRec& s = db.Surfaces().Surface(surface);
    TTeherRec edge{};
    loads.SurfaceEdgeLoadToEdgeSystem(r, edge);
    for (int p = 1; p <= corners; ++p) {
      if (!EdgeFlagged(r, p)) continue;
      double start[3], end[3];
      for (int d = 0; d < 3; ++d) {
        start[d] = LoadSingle(edge, 9 + 32 * d + 8 * (p - 1));
        end[d] = LoadSingle(edge, 13 + 32 * d + 8 * (p - 1));
      }
      auto values = [&](const double* v) {
        for (int d = 0; d < 3; ++d) f.B().E(v[d], 15);
        for (int d = 0; d < 3; ++d) f.B().I(0, 15);
        f.EndLine();
      };
      const double middle[3] = {(start[0] + end[0]) / 2, (start[1] + end[1]) / 2, (start[2] + end[2]) / 2};
      f.I(++e).B().I(r.Case).Text("    V ").I(SolverNode(s.Corners[p - 1]));
      values(start);
      f.Text(continuation).I(SolverNode(c.MidNodes(surface, p - 1)));
      values(middle);
      f.Text(continuation).I(SolverNode(s.Corners[p % corners]));
      values(end);
    }
  });
}
