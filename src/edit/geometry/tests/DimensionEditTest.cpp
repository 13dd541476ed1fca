// Editing selected dimension records: the selection narrowed to the pressed
// record's family, the common values with text 402 where they differ, only
// what the dialog sets written back (kinds of a mixed family kept), one
// undo step named by the family and the count, and a cancelled dialog that
// changes nothing but the selection.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/KottaModTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ScopeExit.h"

namespace {

// Builds an unselected record along the X axis from x1 to x2. Any kind but dkAligned, dkAngle
// included, starts from built-in style 0. Colour 3 is the baseline the tests compare with to tell
// whether an edit was written.
TDimensionRec Linear(uint8_t kind, double x1, double x2) {
  TDimensionRec r{};
  TDBDimensionObj::GetBuiltInStyle(kind == dkAligned ? 1 : 0, r);
  r.Kind = kind;
  r.Plane = kind == dkAligned ? 1 : 2;
  r.Coord = 1;
  SetDimPoint(r, 1, {x1, 0, 0});
  SetDimPoint(r, 2, {x2, 0, 0});
  r.Offset = -1;
  r.Color = 3;
  r.Selected = 0;
  return r;
}

class DimensionEditTest : public TToolDesktop {
 protected:
  // Runs the edit of record index with the dialog doing what answer does.
  void Edit(int32_t index, const std::function<bool(TDimensionEditValues&)>& answer) {
    DimensionEditDialog() = [&](TDimensionEditValues& v) {
      // Copied before answer runs, so shown keeps the values the dialog was opened with, not those
      // the answer leaves behind.
      shown = v;
      return answer(v);
    };
    // The hook is global and its lambda refers to this call's answer, so it must be unbound before
    // Edit returns. The last test also relies on this for its case with no dialog.
    TScopeExit reset{[] { DimensionEditDialog() = nullptr; }};
    EXPECT_TRUE(TaskManager->StartTask(std::make_unique<TKottaModTaszk>(kLevelTool, index)));
  }
  // Returns a copy, so a record read before an edit can be compared with one read after it.
  // Indices start at 1.
  TDimensionRec Rec(int64_t i) {
    TDimensionRec r{};
    Db().Dimensions().GetDimension(i, r);
    return r;
  }
  TDimensionEditValues shown;
};

}  // namespace

TEST_F(DimensionEditTest, DifferingPrefixesShowText402AndConfirmingKeepsEachWithOneStepNamedByTheCount) {
  TDBDimensionObj& dims = Db().Dimensions();
  dims.AddDimension(Linear(dkOrthogonal, 0, 1), "A = \xE2\x80\xA1");
  dims.AddDimension(Linear(dkOrthogonal, 1, 2), "B = \xE2\x80\xA1");
  dims.AddDimension(Linear(dkOrthogonal, 2, 3), "C = \xE2\x80\xA1");
  dims.AddDimension(Linear(dkAngle, 0, 1), "\xE2\x80\xA1");
  for (int64_t i = 1; i <= 4; ++i) dims.SetSelected(i, true);
  // All four records are selected, but record 2 is the pressed one, so the angle drops out and
  // three remain. That is the 3 in the undo name below.
  Edit(2, [](TDimensionEditValues& v) {
    v.Rec.Color = 5;
    return true;
  });
  EXPECT_EQ(shown.Page, 0);
  EXPECT_EQ(shown.Prefix, ProgramText(402));
  EXPECT_EQ(shown.ValueShown, 1);
  // The answer left text 402 in Prefix. Writing it back would have replaced "A = ", so an
  // untouched placeholder must count as no change.
  EXPECT_EQ(dims.GetText(1), "A = \xE2\x80\xA1");
  EXPECT_EQ(dims.GetText(3), "C = \xE2\x80\xA1");
  for (int64_t i = 1; i <= 3; ++i) EXPECT_EQ(int(Rec(i).Color), 5);
  EXPECT_EQ(int(Rec(4).Color), 3) << "the angle is of another family";
  EXPECT_EQ(UndoName(), ProgramText(105) + " (3)");
  EXPECT_EQ(dims.SelectedCount(), 0);
  desktop->UndoStep();
  EXPECT_EQ(int(Rec(2).Color), 3);
}

TEST_F(DimensionEditTest, AMixOfOrthogonalAndAlignedOpensTheOrthogonalPageAndEachKeepsItsKind) {
  TDBDimensionObj& dims = Db().Dimensions();
  dims.AddDimension(Linear(dkOrthogonal, 0, 1), "\xE2\x80\xA1");
  TDimensionRec aligned = Linear(dkAligned, 1, 2);
  aligned.Color = 4;
  dims.AddDimension(aligned, "\xE2\x80\xA1");
  // Only record 2 is selected while record 1 is pressed; both receive the new gap, so the pressed
  // record joins the selection.
  dims.SetSelected(2, true);
  TDimensionRec before1 = Rec(1), before2 = Rec(2);
  Edit(1, [](TDimensionEditValues& v) {
    EXPECT_EQ(int32_t(v.Rec.Color), kDimIntMixed);
    EXPECT_EQ(uint8_t(v.Rec.Kind), kDimByteMixed);
    // Kind and Color still hold their mixed markers when the dialog confirms; only the gap carries
    // a real value to write.
    v.Rec.Gap = 4.5f;
    return true;
  });
  EXPECT_EQ(shown.StyleKind, 0);
  EXPECT_EQ(shown.Page, 0);
  TDimensionRec after1 = Rec(1), after2 = Rec(2);
  EXPECT_EQ(int(after1.Kind), dkOrthogonal);
  EXPECT_EQ(int(after2.Kind), dkAligned);
  EXPECT_EQ(int(after1.Color), 3) << "a mixed colour stays unwritten";
  EXPECT_EQ(int(after2.Color), 4);
  EXPECT_FLOAT_EQ(float(after1.Gap), 4.5f);
  EXPECT_FLOAT_EQ(float(after2.Gap), 4.5f);
  // Nothing else of the records changed.
  after1.Gap = before1.Gap;
  after2.Gap = before2.Gap;
  // Selection differs before the edit and is cleared by it, so it is levelled out before the byte
  // comparison, which covers every other field.
  after1.Selected = before1.Selected = after2.Selected = before2.Selected = 0;
  EXPECT_EQ(std::memcmp(&after1, &before1, sizeof after1), 0);
  EXPECT_EQ(std::memcmp(&after2, &before2, sizeof after2), 0);
}

TEST_F(DimensionEditTest, ACancelledOrMissingDialogChangesNoRecordAndClearsTheSelection) {
  TDBDimensionObj& dims = Db().Dimensions();
  dims.AddDimension(Linear(dkOrthogonal, 0, 1), "A = \xE2\x80\xA1");
  dims.SetSelected(1, true);
  Edit(1, [](TDimensionEditValues& v) {
    v.Rec.Color = 9;
    return false;
  });
  EXPECT_EQ(int(Rec(1).Color), 3);
  EXPECT_EQ(dims.SelectedCount(), 0);
  EXPECT_EQ(UndoName(), "");
  // No dialog bound: the same as a cancel.
  dims.SetSelected(1, true);
  // Started directly because Edit would bind a dialog.
  EXPECT_TRUE(TaskManager->StartTask(std::make_unique<TKottaModTaszk>(kLevelTool, 1)));
  EXPECT_EQ(int(Rec(1).Color), 3);
  EXPECT_EQ(dims.SelectedCount(), 0);
}
