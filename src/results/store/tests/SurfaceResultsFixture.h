// Surface elements with per-case internal forces written as the analysis
// writes its surface force block, for the tests, the fuzz seeds and the
// benchmarks of the result store.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace surffix {

// An nx by ny grid of nodes with (nx - 1) x (ny - 1) plate quadrilaterals,
// and triangles plate triangles after them; the surface count.
inline int32_t AddPlates(TKorvDataBase& db, int32_t nx, int32_t ny, int32_t triangles = 0) {
  fixture::BuildGrid(db, nx, ny, false);
  const TDBFeluletObj& s = db.Surfaces();
  for (int64_t i = 1; i <= s.Count(); ++i) {
    TSurfaceRec r = s.Surface(i);
    r.Kind = ekPlate;
    r.Thickness = 0.2f;
    r.Material = 1;
    db.Surfaces().PutSurface(i, r);
  }
  for (int32_t t = 0; t < triangles; ++t) fixture::AddSurface(db, {1, 2, nx + 2}, {1, 1, 1}, ekPlate, 1, 0.2f);
  return int32_t(db.Surfaces().Count());
}

// A plate quadrilateral and a plate triangle on four new nodes beside
// whatever the model holds (their edges name line 1, which must exist).
inline void AddSidePlates(TKorvDataBase& db) {
  const int32_t first = int32_t(db.Nodes().Count()) + 1;
  for (int32_t i = 0; i < 4; ++i) db.Nodes().AddNode({double(i % 2), 10.0 + double(i / 2), 0}, 0, true, 0);
  fixture::AddSurface(db, {first, first + 1, first + 3, first + 2}, {1, 1, 1, 1}, ekPlate, 1, 0.2f);
  fixture::AddSurface(db, {first, first + 1, first + 3}, {1, 1, 1}, ekPlate, 1, 0.2f);
}

// A reproducible force k (1..8) of result r, surface s, point p.
inline float Force(int32_t r, int32_t s, int32_t p, int32_t k) { return beamfix::Value(r, s, p * 16 + k, k + 7); }

using TForceFn = std::function<float(int32_t r, int32_t s, int32_t p, int32_t k)>;

// The result index and the surface force block of results results, one
// 288-byte record per (result, surface); a triangle's points 8 and 9 zero.
// smoothedToo: the same records as the analysis's smoothed block.
inline void WriteSurfaceForces(TPackedFile& f, const TKorvDataBase& db, int32_t results,
                               const TForceFn& value = Force, bool smoothedToo = false) {
  const int32_t S = int32_t(db.Surfaces().Count());
  std::vector<uint8_t> index, block;
  block.reserve(size_t(results) * size_t(S) * sizeof(TFelIgeRec));
  for (int32_t r = 1; r <= results; ++r) {
    const int32_t entry[2] = {r, 1};
    const auto* q = reinterpret_cast<const uint8_t*>(entry);
    index.insert(index.end(), q, q + 8);
    for (int32_t s = 1; s <= S; ++s) {
      const int32_t points = SurfacePointCount(TDBFeluletObj::CornersOf(db.Surfaces().Surface(s)));
      TFelIgeRec rec{};
      for (int32_t p = 1; p <= points; ++p)
        for (int32_t k = 1; k <= kSurfaceForceValues; ++k) rec.p[p - 1].v[k - 1] = value(r, s, p, k);
      const auto* b = reinterpret_cast<const uint8_t*>(&rec);
      block.insert(block.end(), b, b + sizeof rec);
    }
  }
  for (uint16_t id : {rblk::kResultIndex, rblk::kSurfaceForces}) f.DeleteBlock(id);
  f.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size()));
  f.WriteBlock(rblk::kSurfaceForces, block.data(), int32_t(block.size()));
  f.DeleteBlock(rblk::kSmoothedSurfaceForces);
  if (smoothedToo) f.WriteBlock(rblk::kSmoothedSurfaceForces, block.data(), int32_t(block.size()));
}

}  // namespace surffix
