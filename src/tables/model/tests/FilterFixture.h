// The small model of the filter tests: a few bars, a spring, two surface
// elements and a domain, with a view whose parts are set by the test.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/KorvFilter.h"

namespace {

// A view that shows the lines, surfaces and domains it is told to.
class TFakeView : public TFilterView {
 public:
  bool Parts = false;
  std::set<int64_t> Nodes, Lines, Surfaces, Domains, Interfaces;
  int32_t Updates = 0;
  bool PartsDisplay() const override { return Parts; }
  bool NodeShown(int64_t i) const override { return !Parts || Nodes.count(i) > 0; }
  bool LineShown(int64_t i) const override { return !Parts || Lines.count(i) > 0; }
  bool SurfaceShown(int64_t i) const override { return !Parts || Surfaces.count(i) > 0; }
  bool DomainShown(int64_t i) const override { return !Parts || Domains.count(i) > 0; }
  bool InterfaceShown(int64_t i) const override { return !Parts || Interfaces.count(i) > 0; }
  void UpdatePartFlags() override { ++Updates; }
};

inline std::vector<int32_t> Rows(const TSwapLong& rows) {
  std::vector<int32_t> v;
  for (int64_t i = 1; i <= rows.Count(); ++i) v.push_back(rows.GetValue(i));
  return v;
}

// Nodes along x at 0, 1, 3, 6, 10 and 11: bars 1-4 of lengths 1, 2, 3, 4
// (truss, beam, rib, beam) with materials 1, 2, 1, 2 and sections 1, 1, 2, 2;
// line 5 a spring of length 1. Surfaces: kind 3 of 0.2 (material 1), kind 4
// of 0.3 (material 2). One domain of kind 1, 0.25 thick, material 2.
class FilterTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (double x : {0.0, 1.0, 3.0, 6.0, 10.0, 11.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
    for (int k = 1; k <= 2; ++k) {
      TMaterialRec m{};
      m.Name.Set("M" + std::to_string(k));
      db.Materials().AddMaterial(m);
      TSzelvenyRec s{};
      s.Name.Set("S" + std::to_string(k));
      db.Sections().AddSection(s);
    }
    const uint8_t kinds[4] = {lkTruss, lkBeam, lkRib, lkBeam};
    for (int32_t k = 0; k < 4; ++k) {
      fixture::AddLine(db, k + 1, k + 2, kinds[k]);
      TLineAttrRec a = db.Lines().Attr(k + 1);
      a.Material = k % 2 + 1;
      a.Section = k / 2 + 1;
      db.Lines().PutAttr(k + 1, a);
    }
    fixture::AddLine(db, 5, 6, lkSpring);
    fixture::AddSurface(db, {1, 2, 3}, {}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {2, 3, 4}, {}, ekShell, 2, 0.3f);
    const int64_t d = fixture::AddDomain(db, {}, ekPlaneStress);
    TDomainRec r{};
    db.Domains().GetDomain(d, r);
    r.Props.Thickness = 0.25f;
    r.Props.Material = 2;
    db.Domains().PutDomain(d, r);
    filter.SelectAll();
  }
  void Kinds(std::initializer_list<int> kinds) { filter.SetObjectKinds(TObjKindSet::Of(kinds)); }
  void Select(int64_t line) { db.Lines().SetFlag(line, kFlagsSelected, true); }

  TKorvDataBase db;
  TFakeView view;
  TKorvFilter filter{&db, &view};
};

}  // namespace
