// The model of the section diagram tests: three 10 x 10 shell elements in a
// row along x with the constant values 1, 5 and 2, and a section plane "A"
// at y = 5 across all three, shown in the view.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/drawing/tests/FakeResults.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/tests/ModelFixture.h"

// db: created and empty.
inline void BuildShellRowWithSection(TKorvDataBase& db, TResultFakeView& view) {
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({10.0 * i, 10.0 * j, 0}, 0, true, 0);
  // Neighbours share their edge lines, so that the plane's cuts form one chain.
  std::array<int32_t, 4> across{};
  for (int32_t i = 1; i <= 4; ++i) across[size_t(i - 1)] = int32_t(fixture::AddLine(db, i, i + 4, lkPlainEdge));
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t a = int32_t(fixture::AddLine(db, i, i + 1, lkPlainEdge));
    const int32_t c = int32_t(fixture::AddLine(db, i + 5, i + 4, lkPlainEdge));
    fixture::AddSurface(db, {i, i + 1, i + 5, i + 4}, {a, across[size_t(i)], c, across[size_t(i - 1)]}, ekShell);
  }
  const float constant[3] = {1, 5, 2};
  for (int32_t s = 1; s <= 3; ++s) {
    std::array<float, 9> v{};
    v.fill(constant[s - 1]);
    view.results.surfaceValues[s] = v;
  }
  TSectionPlaneRec r{};
  TDBMetszoSikObj::SetName(r, "A");
  r.Point = {0, 5, 0};
  r.Normal = {0, 1, 0};
  db.SectionPlanes().AddPlane(r);
  db.SectionPlanes().RebuildChains();
  view.planesShown = {1};
}
