// A stand-in design code for the column window's tests.
#pragma once

#include <algorithm>

#include "design/rccolumn/ColumnForceRow.h"
#include "loads/data/DBSzabvanyObj.h"

// A design code whose check points of every variant are the row's two ends:
// point 0 at end a, point 1 at end f.
class TVboEndsCode : public TDBSzabvanyObj {
 public:
  TVboEndsCode() : TDBSzabvanyObj(nullptr, 5) { lastColumnPoint_ = 1; }
  void ColumnCheckForces(const TColumnForceRec& f, int32_t, float list[27]) const override {
    std::fill(list, list + 27, 0.0f);
    const float p[6] = {f.N, f.M1a, f.M1b, f.N, f.M2a, f.M2b};
    std::copy(p, p + 6, list);
  }
  void ColumnCheckPoints(const TColumnForceRec& f, int32_t, float points[18]) const override {
    std::fill(points, points + 18, 0.0f);
    const float p[4] = {-f.M1b / f.N, f.M1a / f.N, -f.M2b / f.N, f.M2a / f.N};
    std::copy(p, p + 4, points);
  }
};
