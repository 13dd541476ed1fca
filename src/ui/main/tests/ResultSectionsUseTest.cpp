// An engineer shows results along sections of a slab with edge beams: on
// the static page the icon column's sections button opens the sections
// dialog; a section line along the row of beams is made by selecting them,
// a section plane through the slab by two picks in the top view, and the
// sections display switched on. Cancel takes the whole run back; done again
// with OK, the section line, the plane and the view's marks and display are
// kept through saving and reopening the model.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "display/MetszoSikTaszk.h"
#include "display/frmMetsz.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Buttons.h"
#include "ui/main/IconPanel.h"
#include "ui/main/tests/SlabFrameWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/KijeloloState.h"

namespace {

constexpr uint8_t kSectionsDisplay = 4;

class ResultSectionsUse : public SlabFrameWindow {
 protected:
  void SetUp() override {
    SlabFrameWindow::SetUp();
    // The run's waits: the modal selection takes the beams and OK, the
    // plane pick takes the queued points.
    TElemTaszk::PickPump() = [this] {
      if (auto* selection = dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask)) {
        ++selections;
        buttonDownMeanwhile = buttonDownMeanwhile && SectionsButton()->Down();
        for (const int32_t l : beams) {
          TAzonositasRec hit;
          hit.Clear();
          hit.Kind = hit.FoundKind = 2;
          hit.Index = l;
          selection->PickObject(hit, true);
        }
        SelectionPalette->ClickOK();
        return true;
      }
      auto* pick = dynamic_cast<TMetszoSikTaszk*>(TaskManager->CurrentTask);
      if (!pick || picks.empty()) return false;
      pick->Identifier()->Clear();
      pick->AuxCursor()->SetMark(picks.front());
      picks.pop_front();
      pick->Execute();
      return true;
    };
    const auto saveAnswer = responder_.OnShowModal;
    responder_.OnShowModal = [this, saveAnswer](TForm& f) {
      auto* sections = dynamic_cast<TfrmMetsz*>(&f);
      if (!sections) return saveAnswer(f);
      if (showings.empty()) return int(mrCancel);
      auto work = showings.front();
      showings.pop_front();
      return work(*sections);
    };
  }
  void TearDown() override {
    TElemTaszk::PickPump() = nullptr;
    SlabFrameWindow::TearDown();
  }
  TSpeedButton* SectionsButton() const { return window_->IconPanel->Button("btnMetszet"); }
  // The slab's edge lines along y = 0 made beams of the frame's section.
  void MakeEdgeBeams() {
    TKorvDataBase& db = Db();
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      const TLineNodeRec r = db.Lines().Line(l);
      TVector3 a, b;
      db.Nodes().Get(r.N1, &a);
      db.Nodes().Get(r.N2, &b);
      if (std::abs(a.y) > 1e-9 || std::abs(b.y) > 1e-9 || std::abs(a.z) > 1e-9 || std::abs(b.z) > 1e-9) continue;
      db.Lines().SetKind(l, lkBeam);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Material = 2;
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
      beams.push_back(int32_t(l));
    }
    db.Changed({ckLineElements, ckModified});
  }
  // The run's showings: a new section line, a new plane, then the last
  // showing checks what the view shows and closes with result.
  void QueueRun(int result) {
    responder_.InputTexts = {"Edge beams", "Mid slab"};
    picks = {{2, -1, 0}, {2, 5, 0}};
    const auto press = [](TButton* TfrmMetsz::*button) {
      return [button](TfrmMetsz& f) {
        (f.*button)->Click();
        return int(f.ModalResult());
      };
    };
    showings = {press(&TfrmMetsz::btnUj), press(&TfrmMetsz::btnUjSik), [this, result](TfrmMetsz& f) {
                  EXPECT_EQ(f.chlMetszetek->CheckCount(), 2) << "both new sections are shown";
                  EXPECT_TRUE(f.cbMetszetek->Checked());
                  EXPECT_EQ(View(1)->DisplayKind, kSectionsDisplay) << "applied at once";
                  buttonDownMeanwhile = buttonDownMeanwhile && SectionsButton()->Down();
                  return result;
                }};
  }

  std::vector<int32_t> beams;
  std::deque<TVector3> picks;
  std::deque<std::function<int(TfrmMetsz&)>> showings;
  int32_t selections = 0;
  bool buttonDownMeanwhile = true;
};

}  // namespace

TEST_F(ResultSectionsUse, SectionsAlongTheBeamsAndThroughTheSlabAreCancelledThenKeptThroughSaveAndReopen) {
  MakeEdgeBeams();
  ASSERT_EQ(beams.size(), 2u);
  Run("acStatikaI");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_EQ(window_->ActivePageIndex(), 3);
  Run("acNezetXY");
  ASSERT_EQ(View(1)->GetViewKind(), kViewXY);
  const uint8_t displayBefore = View(1)->DisplayKind;
  ASSERT_NE(SectionsButton(), nullptr);

  // Cancel: nothing of the run stays.
  QueueRun(mrCancel);
  Run("acMetszet");
  EXPECT_TRUE(showings.empty());
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(Db().SectionLines().Count(), 0);
  EXPECT_EQ(Db().SectionPlanes().Count(), 0);
  EXPECT_EQ(View(1)->DisplayKind, displayBefore);
  EXPECT_EQ(View(1)->SectLinesShown.Count() > 0 && View(1)->SectLinesShown.GetValue(1), false);
  window_->UpdateAllActions();
  EXPECT_EQ(SectionsButton()->Down(), displayBefore == kSectionsDisplay);

  // Again, with OK.
  QueueRun(mrOk);
  Run("acMetszet");
  EXPECT_TRUE(showings.empty());
  EXPECT_TRUE(buttonDownMeanwhile) << "the sections button stays down while the run lasts";
  window_->UpdateAllActions();
  EXPECT_TRUE(SectionsButton()->Down()) << "the view shows sections";
  ASSERT_EQ(Db().SectionLines().Count(), 1);
  EXPECT_EQ(Db().SectionLines().GetName(1), "Edge beams");
  std::vector<int32_t> members;
  Db().SectionLines().GetLines(1, members);
  EXPECT_EQ(members, beams);
  ASSERT_EQ(Db().SectionPlanes().Count(), 1);
  TSectionPlaneRec plane{};
  ASSERT_TRUE(Db().SectionPlanes().GetPlane(1, plane));
  EXPECT_EQ(TDBMetszoSikObj::PlaneName(plane), "Mid slab");
  const TVector3 normal = plane.Normal;
  EXPECT_NEAR(std::abs(normal.x), 1, 1e-12) << "the plane x = 2 stands upright through the slab";
  EXPECT_NEAR(normal.z, 0, 1e-12);
  EXPECT_GT(Db().SectionPlanes().ChainEntryCount(), 0) << "the plane cuts the slab";
  EXPECT_EQ(View(1)->DisplayKind, kSectionsDisplay);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0) << "the selection goes after the section line is made";

  // Saved and reopened.
  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  Open();
  ASSERT_EQ(Db().SectionLines().Count(), 1);
  EXPECT_EQ(Db().SectionLines().GetName(1), "Edge beams");
  members.clear();
  Db().SectionLines().GetLines(1, members);
  EXPECT_EQ(members, beams);
  ASSERT_EQ(Db().SectionPlanes().Count(), 1);
  ASSERT_TRUE(Db().SectionPlanes().GetPlane(1, plane));
  EXPECT_EQ(TDBMetszoSikObj::PlaneName(plane), "Mid slab");
  ASSERT_GE(View(1)->SectLinesShown.Count(), 1);
  ASSERT_GE(View(1)->SectPlanesShown.Count(), 1);
  EXPECT_TRUE(View(1)->SectLinesShown.GetValue(1));
  EXPECT_TRUE(View(1)->SectPlanesShown.GetValue(1));
  EXPECT_EQ(View(1)->DisplayKind, kSectionsDisplay);
}
