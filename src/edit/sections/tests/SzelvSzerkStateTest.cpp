// The editor's own state: a tool's edit is one undo step kept whole or not at
// all (an invalid hole or an exception rolls it back), undo captions are cut
// as the menus show them, and closing asks the right question, refuses a
// torsion constant that is not a number, and stores what was asked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "edit/sections/SzelvSzerkState.h"
#include "sections/SzelvListUndo.h"
#include "sections/tests/SectionFixture.h"

namespace {

std::string Bytes(const TSzelvenyList& l) {
  TSzelvenyRec r;
  if (!l.GetSection(1, r)) return {};
  return std::string(reinterpret_cast<const char*>(&r), sizeof r) + "|" +
         std::to_string(l.SegmentCount(1));
}

struct Editor {
  ShippedTexts texts;
  TSzelvSzerkState state;
  TSzelvenyList shapes;
  Editor() {
    TViewSettingsRec s;
    DefaultViewSettingsA(s);
    state.Create(s);
    shapes.CreatePlain();
    shapes.AddRectangle(1, true, 0.05, 0.05);  // shape 1: a square hole
    // Section 1: a solid rectangle 0.2 wide and 0.4 high, placed off the origin.
    EXPECT_TRUE(state.RunEdit("Rectangle", [&] {
      state.Sections.AddRectangle(0, true, 0.4, 0.2);
      state.Sections.MoveSection(1, 0.3, 0.5);
    }));
  }
  void MergeHole(double dy, double dz) { state.Sections.MergeSection(1, shapes, 1, 0, dy, dz, true); }
};

}  // namespace

TEST(SzelvSzerkState, AToolEditIsKeptWholeOrRolledBack) {
  Editor e;
  EXPECT_TRUE(e.state.HasElements);
  const std::string before = Bytes(e.state.Sections);
  const int32_t steps = e.state.Sections.Undo().StepCount();

  // A hole outside every solid part: rolled back, no step.
  EXPECT_FALSE(e.state.RunEdit("Hole", [&] { e.MergeHole(5, 5); }));
  EXPECT_EQ(Bytes(e.state.Sections), before);
  EXPECT_EQ(e.state.Sections.Undo().StepCount(), steps);

  // An edit that throws halfway: rolled back, the error passes on.
  EXPECT_THROW(e.state.RunEdit("Hole", [&] {
    e.MergeHole(0.5, 0.3);
    throw std::runtime_error("half done");
  }),
               std::runtime_error);
  EXPECT_EQ(Bytes(e.state.Sections), before);
  EXPECT_EQ(e.state.Sections.Undo().StepCount(), steps);

  // A hole inside: kept as one step, undone and redone.
  EXPECT_TRUE(e.state.RunEdit("Hole", [&] { e.MergeHole(0.5, 0.3); }));
  const std::string after = Bytes(e.state.Sections);
  EXPECT_NE(after, before);
  EXPECT_TRUE(e.state.PendingChanges.test(kSzerkChangeOutlines));
  EXPECT_TRUE(e.state.RefreshOutlines(SzerkContentChange()));
  EXPECT_FALSE(e.state.PendingChanges.test(kSzerkChangeOutlines));
  EXPECT_EQ(e.state.OutlinePolygons.Count(), 2);  // outline and hole
  EXPECT_NEAR(e.state.Bounds[2] - e.state.Bounds[0], 0.2, 1e-6);
  EXPECT_NEAR(e.state.Bounds[3] - e.state.Bounds[1], 0.4, 1e-6);
  ASSERT_TRUE(e.state.Sections.Undo().UndoStep());
  EXPECT_EQ(Bytes(e.state.Sections), before);
  ASSERT_TRUE(e.state.Sections.Undo().RedoStep());
  EXPECT_EQ(Bytes(e.state.Sections), after);
}

TEST(SzelvSzerkState, UndoCaptionsCutLongStepNames) {
  Editor e;
  const std::string forty(40, 'x'), thirtyEight(38, 'y');
  const std::string accented = "Lemez " + std::string(40, 'a');  // bytes differ from characters below
  struct {
    std::string name, caption;
  } cases[] = {
      {forty, "&Undo " + std::string(35, 'x') + "..."},
      {thirtyEight, "&Undo " + thirtyEight},
      {"\xC3\x81" + std::string(39, 'b'), "&Undo \xC3\x81" + std::string(34, 'b') + "..."},
  };
  for (const auto& c : cases) {
    e.state.AddUndoStep(c.name);
    e.state.Sections.MoveSection(1, 0.01, 0);
    EXPECT_EQ(e.state.UndoCaption(false), c.caption);
    EXPECT_EQ(e.state.UndoHint(false), c.name);
  }
  EXPECT_EQ(e.state.UndoCaption(true), "&Redo");  // nothing to redo
  ASSERT_TRUE(e.state.Sections.Undo().UndoStep());
  EXPECT_EQ(e.state.UndoCaption(true), cases[2].caption.replace(0, 5, "&Redo"));
}

TEST(SzelvSzerkState, ClosingAsksAndStoresWhatWasAsked) {
  // Which question closing asks.
  {
    ShippedTexts texts;
    TSzelvSzerkState fresh;
    TViewSettingsRec s;
    DefaultViewSettingsA(s);
    fresh.Create(s);
    EXPECT_EQ(fresh.CloseStep(false), TSzerkCloseStep::AskDiscard);  // untouched, no name
    EXPECT_EQ(fresh.CloseStep(true), TSzerkCloseStep::AskSave);
    EXPECT_FALSE(fresh.CanSave());
    fresh.Sections.AddRectangle(0, true, 0.1, 0.1);
    fresh.IsNewSection = false;
    fresh.SectionName = "R100";
    EXPECT_EQ(fresh.CloseStep(true), TSzerkCloseStep::Close);  // unchanged: stored back, replaced
    EXPECT_FALSE(fresh.SaveAsNew);
  }
  Editor e;
  EXPECT_EQ(e.state.CloseStep(true), TSzerkCloseStep::AskSave);
  EXPECT_TRUE(e.state.SaveAsNew);
  e.state.PrepareSave();
  EXPECT_FALSE(e.state.AskTorsion);  // the rectangle knows its torsion constant
  {
    // A section drawn as a polygon does not: the question asks for it.
    TSzelvenyRec r;
    ASSERT_TRUE(e.state.Sections.GetSection(1, r));
    r.It = 0;
    e.state.Sections.PutSection(1, r);
  }
  e.state.PrepareSave();
  EXPECT_TRUE(e.state.AskTorsion);

  // Refused answers change nothing; 0 is taken with the warning.
  const std::string before = Bytes(e.state.Sections);
  struct {
    double torsion;
    bool taken, warning;
  } cases[] = {{std::nan(""), false, false}, {-1e-9, false, false}, {INFINITY, false, false},
               {0, true, true}, {2.5e-5, true, false}};
  for (const auto& c : cases) {
    bool warning = true;
    TSzerkSaveAnswers a;
    a.Name = "Gerinclemez \xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3";  // 19 bytes
    a.Torsion = c.torsion;
    EXPECT_EQ(e.state.TakeSaveAnswers(a, warning), c.taken) << c.torsion;
    EXPECT_EQ(warning, c.warning) << c.torsion;
    if (!c.taken) {
      EXPECT_EQ(Bytes(e.state.Sections), before);
    }
  }
  EXPECT_EQ(e.state.Sections.GetName(1), "Gerinclemez \xC3\xA1\xC3\xA9\xC3\xAD");  // cut before the last letter

  TViewSettingsRec model{};
  e.state.FinishClose(model);
  TSzelvenyRec rec;
  ASSERT_TRUE(e.state.Sections.GetSection(1, rec));
  EXPECT_EQ(+(rec.It), 2.5e-5);
  double ymin, zmin, ymax, zmax;
  e.state.Sections.GetBounds(1, ymin, zmin, ymax, zmax);
  EXPECT_NEAR(ymin + ymax, 0, 1e-6);  // the centroid of the rectangle at the origin
  EXPECT_NEAR(zmin + zmax, 0, 1e-6);
  EXPECT_EQ(model.Switches[0] + model.Switches[1] + model.Switches[2], 3);
  EXPECT_EQ(+(model.CursorStep[1]), 0.1);

  // An existing section: the second choice stores it as a new one.
  e.state.IsNewSection = false;
  e.state.SectionName = "Lemez";
  e.state.CloseStep(true);
  EXPECT_FALSE(e.state.SaveAsNew);
  bool warning;
  TSzerkSaveAnswers a{"Lemez 2", 1, true};
  e.state.PrepareSave();
  EXPECT_FALSE(e.state.AskTorsion);
  EXPECT_TRUE(e.state.TakeSaveAnswers(a, warning));
  EXPECT_TRUE(e.state.SaveAsNew);
}

TEST(SzelvSzerkState, SectionTypeChangeEmptiesSectionAndHistory) {
  Editor e;
  int repaints = 0, views = 0;
  e.state.OnRepaint = [&] { ++repaints; };
  e.state.OnInvalidateView = [&] { ++views; };
  e.state.ChangeSectionType(kSzerkSolid, true);  // the same type: nothing happens
  EXPECT_TRUE(e.state.HasSection());
  EXPECT_EQ(views, 0);
  e.state.ChangeSectionType(kSzerkThinWalled, true);
  EXPECT_FALSE(e.state.HasSection());
  EXPECT_FALSE(e.state.Sections.Undo().CanUndo());
  EXPECT_FALSE(e.state.HasElements);
  EXPECT_EQ(views, 1);
  e.state.NotifyChange(SzerkChanges({kSzerkChangePaint}));
  EXPECT_EQ(repaints, 1);
  TViewSettingsRec out;
  e.state.GetSettings(out);
  EXPECT_EQ(out.Switches[0] + out.Switches[1] + out.Switches[2], 3);
}
