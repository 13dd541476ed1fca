// The column window's working data without the window: what it takes from a
// member, what it loads from the model, the defaults of missing parameters,
// saving a column section and assigning it to the selected members.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnSelection.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"

namespace {

class VBOEllSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = owners::ColumnSectionFactory;
    InstallColumnSectionList();
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    m = std::make_unique<colfix::TColumnModel>(2);
    concrete = m->AddConcrete(colfix::EurocodeConcrete());
    steel = m->AddSteel(colfix::EurocodeSteel());
    db().Sections().AddRectangle(0, true, 0.4, 0.4);  // cross-section 1: concrete
    db().Sections().AddRectangle(0, true, 0.3, 0.5);  // cross-section 2: concrete
    db().Nodes().AddNode({0, 0, 0}, 0, true, 0);
    db().Nodes().AddNode({0, 0, 3}, 0, true, 0);
    db().Nodes().AddNode({4, 0, 3}, 0, true, 0);
  }
  void TearDown() override {
    m.reset();
    owners::ColumnSectionFactory = saved_;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  TKorvDataBase& db() { return m->db; }
  TVBOKmtList& Stored() { return *ModelColumnSections(db()); }

  // A member between two nodes on a cross-section, selected or not.
  int32_t Member(int32_t a, int32_t b, int32_t section, uint8_t kind = lkBeam, bool selected = true) {
    const int32_t l = int32_t(fixture::AddLine(db(), a, b, kind, concrete));
    TLineAttrRec attr{};
    db().Lines().GetAttr(l, attr);
    attr.Section = section;
    db().Lines().PutAttr(l, attr);
    db().Lines().SetFlag(l, kFlagsSelected, selected);
    return l;
  }
  // A stored column section on a cross-section with bars of diameter d (mm).
  int32_t StoredSection(const std::string& name, int32_t crossSection, std::vector<float> diameters) {
    TColumnSectionRec rec{};
    rec.Name.Set(name);
    rec.CrossSection = crossSection;
    rec.Params.Concrete = concrete;
    rec.Params.RebarSteel = steel;
    rec.Params.StirrupSpacing = 0.15f;
    const int32_t i = int32_t(Stored().Count() + 1);
    Stored().PutSection(i, rec);
    float y = -0.15f;
    for (float d : diameters) Stored().AddBar(i, TColumnBarRec{y += 0.05f, -0.15f, d});
    return i;
  }
  TLineRCParamRec Params(int32_t line) {
    TLineRCParamRec r{};
    db().Lines().RCParams().GetParams(line, r);
    return r;
  }

  std::unique_ptr<colfix::TColumnModel> m;
  int32_t concrete = 0, steel = 0;

 private:
  owners::TColumnSectionFactory saved_ = nullptr;
};

TEST_F(VBOEllSessionTest, AMemberGivesItsLengthSectionAndOwnConcrete) {
  const int32_t column = Member(1, 2, 1);
  TVBOEllSession s(&db());
  ASSERT_TRUE(s.TakeLine(column));
  EXPECT_DOUBLE_EQ(s.Length, 3.0);
  EXPECT_EQ(s.CallerSection, 1);
  EXPECT_EQ(s.CallerColumnSection, 0);
  // The record names no column section: the member's material is the concrete.
  s.LoadCrossSection(s.CallerSection);
  s.LoadColumnSection(0);
  EXPECT_EQ(s.Params().Concrete, concrete);
  EXPECT_EQ(s.Data.CrossSectionIndex, 1);
  EXPECT_EQ(s.Data.ColumnSectionIndex, 0);
  EXPECT_TRUE(s.CanCheck());
}

TEST_F(VBOEllSessionTest, WhatALineGivesDependsOnItsKindAndSections) {
  const int32_t a = StoredSection("A", 1, {25});
  const int32_t b = StoredSection("B", 2, {25});
  struct Case {
    const char* what;
    uint8_t kind;
    int32_t section;
    int32_t columnSection;
    bool taken;
    int32_t callerColumn;
  } cases[] = {
      {"beam on its own section's column section", lkBeam, 1, a, true, a},
      {"rib likewise", lkRib, 1, a, true, a},
      {"column section of another cross-section", lkBeam, 1, b, true, 0},
      {"column section past the list", lkBeam, 1, 9, true, 0},
      {"truss", lkTruss, 1, a, false, 0},
      {"beam without cross-section", lkBeam, 0, a, false, 0},
      {"beam on a missing cross-section", lkBeam, 7, a, false, 0},
  };
  for (const Case& c : cases) {
    const int32_t l = Member(1, 2, c.section, c.kind);
    db().Lines().SetRCColumnSection(l, c.columnSection);
    TVBOEllSession s(&db());
    EXPECT_EQ(s.TakeLine(l), c.taken) << c.what;
    EXPECT_EQ(s.CallerColumnSection, c.callerColumn) << c.what;
  }
}

TEST_F(VBOEllSessionTest, ASectionIsConcreteByItsOwnGeometryNotByTheGeometryOfTheSameNumber) {
  // Cross-section 3 has no outline; 4 is a rectangle whose outline is the
  // third geometry: each is judged by its own.
  TSzelvenyRec plain{};
  plain.Name.Set("no outline");
  plain.A = 0.01;
  db().Sections().AddSection(plain);
  db().Sections().AddRectangle(0, true, 0.5, 0.5);
  TVBOEllSession s(&db());
  EXPECT_FALSE(s.TakeLine(Member(1, 2, 3)));
  ASSERT_TRUE(s.TakeLine(Member(1, 2, 4)));
  s.LoadCrossSection(4);
  EXPECT_EQ(s.Data.CrossSectionIndex, 4);
  EXPECT_NEAR(s.Data.SectionBox[2] - s.Data.SectionBox[0], 0.5, 1e-6);
  s.LoadCrossSection(3);
  EXPECT_EQ(s.Data.CrossSectionIndex, 0) << "a section without outline is not taken";
}

TEST_F(VBOEllSessionTest, LoadingAColumnSectionDropsBarsThinnerThanAMillimetreAndTakesTheMembersBlock) {
  const int32_t a = StoredSection("A", 1, {25, 0.5f, 16, 0});
  const int32_t l = Member(1, 2, 1);
  TLineRCParamRec r = Params(l);
  r.ColumnSection = a;
  r.Material = concrete;
  r.RebarSteel = steel;
  r.Param12 = 0.25f;  // the member's stirrup spacing
  db().Lines().RCParams().PutParams(l, r);

  TVBOEllSession s(&db());
  ASSERT_TRUE(s.TakeLine(l));
  s.LoadCrossSection(s.CallerSection);
  s.LoadColumnSection(s.CallerColumnSection);
  ASSERT_EQ(s.Columns.BarCount(1), 2);
  TColumnBarRec bar{};
  s.Columns.GetBar(s.Columns.BarIndex(1, 2), bar);
  EXPECT_EQ(bar.D, 16);
  EXPECT_FLOAT_EQ(s.Params().StirrupSpacing, 0.25f);
  EXPECT_EQ(s.Columns.GetName(1), "A");
  // The model's section keeps its bars.
  EXPECT_EQ(Stored().BarCount(a), 4);
}

TEST_F(VBOEllSessionTest, MissingParametersGetDefaultsAndGivenOnesStay) {
  struct Case {
    const char* what;
    float spacing, ky, kz;
    int32_t ncol;
    double length;
    bool defaults;
  } cases[] = {
      {"all given", 0.15f, 0.7f, 2.0f, 3, 4.0, false},
      {"no stirrups", 0, 0.7f, 2.0f, 3, 4.0, true},
      {"ky 0", 0.15f, 0, 2.0f, 3, 4.0, true},
      {"kz 0", 0.15f, 0.7f, 0, 3, 4.0, true},
      {"n_col 0", 0.15f, 0.7f, 2.0f, 0, 4.0, true},
      {"length 0", 0.15f, 0.7f, 2.0f, 3, 0.0, true},
  };
  for (const Case& c : cases) {
    TVBOEllSession s(&db());
    s.LoadCrossSection(1);
    s.LoadColumnSection(0);
    TColumnParamBlock p = s.Params();
    p.StirrupSpacing = c.spacing;
    s.Columns.SetParams(1, p);
    s.LineParams.Param32 = c.ky;
    s.LineParams.Param36 = c.kz;
    s.LineParams.Param40 = c.ncol;
    s.Length = c.length;
    EXPECT_EQ(s.CheckColumnParameters(), c.defaults) << c.what;
    if (c.defaults) {
      EXPECT_FLOAT_EQ(s.Params().StirrupSpacing, 0.2f) << c.what;
      EXPECT_EQ(s.LineParams.Param32, 1.0f) << c.what;
      EXPECT_EQ(s.LineParams.Param40, 1) << c.what;
      EXPECT_EQ(s.Length, c.length > 0 ? c.length : 1.0) << c.what;
    } else {
      EXPECT_FLOAT_EQ(s.Params().StirrupSpacing, 0.15f) << c.what;
      EXPECT_FLOAT_EQ(s.LineParams.Param32, 0.7f) << c.what;
    }
    // A block without materials takes the model's concrete and steel of the code.
    EXPECT_EQ(s.Params().Concrete, concrete) << c.what;
    EXPECT_EQ(s.Params().RebarSteel, steel) << c.what;
  }
}

TEST_F(VBOEllSessionTest, SavingAppendsOrReplacesAndRefusesAPlaceOutsideTheList) {
  StoredSection("A", 1, {25});
  TVBOEllSession s(&db());
  s.LoadCrossSection(1);
  s.LoadColumnSection(0);
  s.Columns.AddBar(1, TColumnBarRec{0.1f, 0.1f, 20});
  s.AddUndoStep("bar");
  EXPECT_FALSE(s.SaveInto(0, "X"));
  EXPECT_FALSE(s.SaveInto(3, "X"));
  EXPECT_EQ(Stored().Count(), 1);
  EXPECT_TRUE(s.CanUndo());

  ASSERT_TRUE(s.SaveInto(2, "New"));
  EXPECT_EQ(Stored().Count(), 2);
  EXPECT_EQ(Stored().GetName(2), "New");
  EXPECT_EQ(Stored().GetCrossSectionIndex(2), 1);
  EXPECT_EQ(Stored().BarCount(2), 1);
  EXPECT_EQ(s.Data.ColumnSectionIndex, 2);
  EXPECT_FALSE(s.CanUndo()) << "saved: nothing left to save";

  ASSERT_TRUE(s.SaveInto(1, "A2"));
  EXPECT_EQ(Stored().Count(), 2);
  EXPECT_EQ(Stored().GetName(1), "A2");
  EXPECT_EQ(Stored().BarCount(1), 1);
}

TEST_F(VBOEllSessionTest, AssigningWritesOnlySelectedConcreteBeamsAndRibs) {
  const int32_t a = StoredSection("A", 1, {25});
  const int32_t beam = Member(1, 2, 1);
  const int32_t rib = Member(2, 3, 1, lkRib);
  const int32_t unselected = Member(1, 2, 1, lkBeam, false);
  const int32_t truss = Member(1, 2, 1, lkTruss);
  const int32_t noSection = Member(1, 2, 0);
  // Selected too, but of the other concrete cross-section: the bars were not
  // laid on it.
  const int32_t otherSection = Member(1, 3, 2);
  const TLineRCParamRec before = Params(unselected);
  const TLineRCParamRec beforeOther = Params(otherSection);

  TVBOEllSession s(&db());
  ASSERT_TRUE(s.TakeLine(beam));
  s.LoadCrossSection(1);
  s.LoadColumnSection(a);
  s.CheckColumnParameters();
  s.LineParams.Param32 = 0.7f;
  s.LineParams.Param36 = 2.0f;
  s.LineParams.Param40 = 4;
  TColumnParamBlock p = s.Params();
  p.StirrupSpacing = 0.12f;
  s.Columns.SetParams(1, p);

  EXPECT_EQ(s.AssignToSelectedMembers(), 2);
  for (int32_t l : {beam, rib}) {
    const TLineRCParamRec r = Params(l);
    EXPECT_EQ(r.ColumnSection, a) << l;
    EXPECT_FLOAT_EQ(r.Param32, 0.7f) << l;
    EXPECT_FLOAT_EQ(r.Param36, 2.0f) << l;
    EXPECT_EQ(r.Param40, 4) << l;
    EXPECT_FLOAT_EQ(r.Param12, 0.12f) << l;  // the block's stirrup spacing at offset 12
  }
  const TLineRCParamRec after = Params(unselected);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "an unselected member keeps its record";
  const TLineRCParamRec afterOther = Params(otherSection);
  EXPECT_EQ(std::memcmp(&beforeOther, &afterOther, sizeof beforeOther), 0)
      << "a member of another cross-section keeps its record";
  EXPECT_EQ(Params(truss).ColumnSection, 0);
  EXPECT_EQ(Params(noSection).ColumnSection, 0);
}

TEST_F(VBOEllSessionTest, UndoOfTheWorkingListBringsBarsAndParametersBack) {
  TVBOEllSession s(&db());
  s.LoadCrossSection(1);
  s.LoadColumnSection(0);
  s.CheckColumnParameters();
  s.ClearUndo();
  EXPECT_FALSE(s.CanUndo());
  s.AddUndoStep("bar");
  s.Columns.AddBar(1, TColumnBarRec{0.1f, 0.1f, 20});
  TColumnParamBlock p = s.Params();
  p.StirrupSpacing = 0.3f;
  s.SetParams(p, "parameters");
  ASSERT_TRUE(s.CanUndo());
  ASSERT_TRUE(s.Undo());
  EXPECT_FLOAT_EQ(s.Params().StirrupSpacing, 0.2f);
  EXPECT_EQ(s.Columns.BarCount(1), 1);
  ASSERT_TRUE(s.Undo());
  EXPECT_EQ(s.Columns.BarCount(1), 0);
  ASSERT_TRUE(s.CanRedo());
  ASSERT_TRUE(s.Redo());
  EXPECT_EQ(s.Columns.BarCount(1), 1);
}

}  // namespace

// The column check opens when the selected concrete columns share one
// cross-section and length; trusses, unselected members and members without
// a concrete cross-section do not count.
TEST_F(VBOEllSessionTest, TheSelectionIsOneColumnWhenSectionAndLengthAgree) {
  db().Nodes().AddNode({4, 0, 0}, 0, true, 0);  // node 4: 4-3 is 3 m like 1-2
  struct TMember {
    int32_t a, b, section;
    uint8_t kind;
    bool selected;
  };
  struct Case {
    const char* what;
    std::vector<TMember> members;
    int32_t count;
    bool differ;
    double length;
  } cases[] = {
      {"nothing selected", {{1, 2, 1, lkBeam, false}}, 0, false, 0},
      {"one column", {{1, 2, 1, lkBeam, true}}, 1, false, 3},
      {"two of one section and length", {{1, 2, 1, lkBeam, true}, {4, 3, 1, lkRib, true}}, 2, false, 3},
      {"another length", {{1, 2, 1, lkBeam, true}, {2, 3, 1, lkBeam, true}}, 2, true, 3},
      {"another cross-section", {{1, 2, 1, lkBeam, true}, {4, 3, 2, lkBeam, true}}, 2, true, 3},
      {"a truss and an unselected beam do not count",
       {{1, 2, 1, lkBeam, true}, {2, 3, 2, lkTruss, true}, {4, 3, 2, lkBeam, false}}, 1, false, 3},
      {"a member without cross-section does not count", {{2, 3, 0, lkBeam, true}, {1, 2, 2, lkBeam, true}}, 1,
       false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int64_t l = 1; l <= db().Lines().Count(); ++l) db().Lines().SetFlag(l, kFlagsSelected, false);
    int32_t first = 0;
    for (const TMember& m : c.members) {
      const int32_t l = Member(m.a, m.b, m.section, m.kind, m.selected);
      if (!first && m.selected && m.kind != lkTruss && m.section > 0) first = l;
    }
    const TColumnSelection s = CheckColumnSelection(db());
    EXPECT_EQ(s.Count, c.count);
    EXPECT_EQ(s.Differ, c.differ);
    EXPECT_EQ(s.FirstLine, c.count > 0 ? first : 0);
    EXPECT_NEAR(s.Length, c.length, 1e-9);
  }
  EXPECT_TRUE(ModelHasBeams(db()));
}

// The column section the selected columns carry goes with them only when
// all carry the same one.
TEST_F(VBOEllSessionTest, TheSelectionsColumnSectionIsTheCommonOne) {
  const int32_t a = StoredSection("A", 1, {20});
  const int32_t b = StoredSection("B", 1, {25});
  const int32_t l1 = Member(1, 2, 1);
  db().Nodes().AddNode({4, 0, 0}, 0, true, 0);
  const int32_t l2 = Member(4, 3, 1);
  db().Lines().SetRCColumnSection(l1, a);
  db().Lines().SetRCColumnSection(l2, a);
  EXPECT_EQ(CheckColumnSelection(db()).ColumnSection, a);
  EXPECT_FALSE(CheckColumnSelection(db()).ColumnSectionsDiffer);
  db().Lines().SetRCColumnSection(l2, b);
  EXPECT_EQ(CheckColumnSelection(db()).ColumnSection, 0);
  EXPECT_TRUE(CheckColumnSelection(db()).ColumnSectionsDiffer);
  EXPECT_FALSE(CheckColumnSelection(db()).Differ) << "the cross-section and length still agree";
  // A member without one takes the others' column section.
  db().Lines().SetRCColumnSection(l1, 0);
  EXPECT_EQ(CheckColumnSelection(db()).ColumnSection, b);
  EXPECT_FALSE(CheckColumnSelection(db()).ColumnSectionsDiffer);
}
