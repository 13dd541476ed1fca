// A new user's first frame through the real main window: File, New; the
// portal's points typed into the coordinate window with the line tool; the
// lines made steel beams of a library material and section, the nodes held
// as a frame in the X-Z plane wants, both feet fixed, a push on the top;
// Linear static; a click on the girder shows the values of its section
// nearest to the click, as a hand calculation gives them, and where it lies; the
// min / max search opens its windows on the screen, at the place along the
// bar; saved and reopened, the same. No box comes up on the way, and every
// window opens inside the screen's work area.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "diagrams/ui/frmFuncRudEredm.h"
#include "display/frErtek.h"
#include "display/frMinMax.h"
#include "edit/elements/frmRud.h"
#include "edit/elements/frmSupport.h"
#include "edit/elements/frmSzabFok.h"
#include "edit/geometry/GrafPoligonTaszk.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/frmCspTeher.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyList.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/TabList.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/KoordBinding.h"
#include "ui/main/LibraryImports.h"
#include "ui/main/frmNew.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/tasks/frKoord.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The material library with a steel chosen.
struct TFirstFrameSteel : TMaterialLibraryView {
  bool Empty() const override { return false; }
  int32_t ShowModal() override { return mrOk; }
  std::vector<TMaterialRec> Chosen() const override {
    TMaterialRec m{};
    m.Kind = mkSteel;
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    m.Density = 7850;
    return {m};
  }
};

// The section library with one rolled section chosen.
struct TFirstFrameSection : TSectionSourceView {
  TSzelvenyList list;
  TFirstFrameSection() {
    list.CreatePlain();
    TSzelvenyRec section{};
    section.Name.Set("HEA 200");
    section.A = 5.38e-3;
    section.It = 2.1e-7;
    section.Iy = 3.69e-5;
    section.Iz = 1.34e-5;
    section.Width = 0.2;
    section.Height = 0.19;
    list.PutSection(1, section);
  }
  bool Empty() const override { return false; }
  int32_t ShowModal() override { return mrOk; }
  TSzelvenyList& Chosen() override { return list; }
};

// What a value window showed.
struct TValueShown {
  std::string Caption, Title;
  std::vector<std::string> Rows;
};

class FirstFrameUse : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    // The units the program starts with, named by the document texts as at
    // start-up: lengths in m, forces in kN.
    ownDocTexts_ = DocumentTexts == nullptr;
    if (ownDocTexts_) ReloadDocumentTexts();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    InstallResultValueWindow();
    // The program's main form, as at start-up: the window comes back active
    // with its view focused when the calculation window goes.
    mainForm_ = Application->MainForm();
    Application->SetMainForm(window_);
    CreateMaterialLibraryView = [] { return std::make_unique<TFirstFrameSteel>(); };
    CreateSectionLibraryView = [](int32_t) { return std::make_unique<TFirstFrameSection>(); };
    responder_.OnShowModal = [this](TForm& f) {
      const TRect area = Screen->WorkAreaRect();
      const TRect r = f.BoundsRect();
      EXPECT_TRUE(r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right && r.Bottom <= area.Bottom)
          << f.Caption() << " opens at (" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
      if (auto* w = dynamic_cast<TfrmErtek*>(&f)) {
        TValueShown shown{w->Caption(), {}, {}};
        for (int i = 0; i < f.ComponentCount(); ++i)
          if (auto* l = dynamic_cast<TLabel*>(f.Components(i)); l && l->Visible() && l->Font().Color == clNavy)
            shown.Title += l->Caption();
        for (int i = 0; i < w->tlErtekek11->Items()->Count(); ++i)
          shown.Rows.push_back(w->tlErtekek11->Items()->Strings(i));
        values_.push_back(shown);
        return int(mrOk);
      }
      if (auto* d = dynamic_cast<TfrmFuncRudEredm*>(&f)) {
        TValueShown shown{d->Caption(), {}, {}};
        // The diagram's components at the clicked point, as the value window's rows were.
        static const char* const kLabels[6] = {"Nx", "Vy", "Vz", "Tx", "My", "Mz"};
        for (size_t i = 0; i < d->Data.Sets.size() && i < 6; ++i) {
          const TFunctions& set = *d->Data.Sets[i];
          shown.Rows.push_back(std::string(kLabels[i]) + "=|" +
                               std::to_string(set.ValueAt(set.FunctionCount(), float(diagramAt_))));
        }
        diagrams_.push_back(shown);
        // The case combo offers the page's cases with the shown one chosen.
        const TDiagramCaseItem* chosen = d->ChosenCase();
        diagramCases_.push_back(chosen ? chosen->CaseId : 0);
        return int(mrOk);
      }
      return answer_ ? answer_(f) : int(mrCancel);
    };
  }
  void TearDown() override {
    Application->SetMainForm(mainForm_);
    AnalysedWindowUse::TearDown();
    MakeResultValueWindow = nullptr;
    CreateMaterialLibraryView = nullptr;
    CreateSectionLibraryView = nullptr;
    CurrentUnits = units_;
    ApplyUnitSystem();
    if (ownUnits_) FreeQuantityObjects();
    if (ownDocTexts_) DocumentTexts.reset();
  }
  std::string SettingsFileName() const override { return "User_firstframe.ini"; }

  void TypePoint(double x, double z) {
    TfrmKoord* k = ProgramCoordWindow();
    ASSERT_NE(k, nullptr);
    k->Koord().SetXYZAbsolute(true);
    for (auto [field, value] : {std::pair{k->edX, x}, std::pair{k->edY, 0.0}, std::pair{k->edZ, z}}) {
      field->SetFocus();
      field->SelectAll();
      SendText(field, std::to_string(int(value)));
    }
    SendKey(k->edZ, VK_RETURN);
  }
  // A click of the mouse on a model point in the active view: the pointer
  // enters the view and comes to the pixel where the view's picture shows
  // the point, then the button goes down and up there.
  void ClickAt(const TVector3& p) {
    TViewPanel* v = window_->Desktop->ActiveView();
    auto* task = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask);
    ASSERT_TRUE(v && task && task->Cursor()) << "no view or no model-view task";
    int32_t x = 0, y = 0;
    ASSERT_TRUE(task->Cursor()->PointToPixel(p, x, y));
    ASSERT_TRUE(x > 0 && y > 0 && x < v->Width() && y < v->Height()) << x << ", " << y;
    const TPoint screen = v->ClientToScreen(Point(x, y));
    SetCursorPos(screen);
    SetLastMessageCursorPos(screen);
    v->Perform(CM_MOUSEENTER, 0, 0);
    TaskManager->MouseMove(v, 0, x + 30, y + 30);
    TaskManager->MouseMove(v, 0, x, y);
    TaskManager->MouseDown(v, TMouseButton::mbLeft, ssLeft, x, y);
    TaskManager->MouseUp(v, TMouseButton::mbLeft, 0, x, y);
    TaskManager->Click(v);
    Application->ProcessMessages();
  }
  void SelectNodes(std::initializer_list<int64_t> nodes) {
    Db().SelectAll(false);
    for (const int64_t n : nodes) Db().Nodes().SetFlag(n, kFlagsSelected, true);
  }
  // The girder's values by a click near its third point, and the min / max
  // windows of the bending moment.
  void ReadTheGirder(const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(window_->ActivePageIndex(), kFirstResultPage);
    TViewPanel* v = window_->Desktop->ActiveView();
    v->SetResultCase(1, 1, true, 0, 1);
    v->SetComponent(kMy);
    values_.clear();
    diagrams_.clear();
    diagramAt_ = 2.4;
    ClickAt({2.4, 0, 4});
    // A bar force on a beam: the click opens the girder's diagram, read at x = 2.4.
    EXPECT_TRUE(values_.empty());
    ASSERT_EQ(diagrams_.size(), 1u) << "a click on the girder opens no diagram";
    EXPECT_EQ(diagramCases_.back(), 1) << "the diagram's case combo stands on the page's case";
    const TValueShown& click = diagrams_[0];
    ASSERT_EQ(click.Rows.size(), 6u);
    // By hand: a fixed-foot portal of one section throughout (columns h = 4,
    // girder L = 6, k = (I/L)/(I/h) = 2/3) under H = 10 kN at the girder;
    // each column takes H/2, the corner moments are H h 3k / (2 (6k + 1))
    // = 8 kNm, the girder's moment runs straight from 8 to -8: at x = 2.4,
    // 8 (1 - 2 x / L) = 1.6 kNm; its shear 2 * 8 / 6 = 2.667 kN; it carries
    // H/2 = 5 kN across in compression. The bars' shortening, left out by
    // hand, moves the corner moments by about I/(A h^2) ~ 1e-3 of them. The
    // shear's and the moment's signs follow the bar's axes: their sizes count.
    const std::vector<std::pair<std::string, double>> byHand = {{"Nx", -5.0}, {"Vz", 2.667}, {"My", 1.6}};
    for (const auto& [label, expected] : byHand) {
      const auto row = std::find_if(click.Rows.begin(), click.Rows.end(),
                                    [&](const std::string& r) { return r.rfind(label, 0) == 0; });
      ASSERT_NE(row, click.Rows.end()) << label;
      const size_t at = row->find("=|");
      ASSERT_NE(at, std::string::npos) << *row;
      const double shown = std::stod(row->substr(at + 2));
      EXPECT_NEAR(label[0] == 'N' ? shown : std::fabs(shown), expected, 0.01 * std::fabs(expected)) << *row;
    }
    for (const std::string& row : click.Rows) EXPECT_EQ(row.find('*'), std::string::npos) << row;

    values_.clear();
    answer_ = [](TForm& f) { return dynamic_cast<TfrmMinMax*>(&f) ? int(mrOk) : int(mrCancel); };
    Run("acStatMinMax");
    answer_ = nullptr;
    ASSERT_EQ(values_.size(), 2u) << "the minimum and the maximum";
    for (const TValueShown& w : values_) EXPECT_NE(w.Title.find(", x = "), std::string::npos) << w.Title;
  }

  static constexpr int32_t kMy = 13;
  TTestResponder responder_;
  std::function<int(TForm&)> answer_;
  std::vector<TValueShown> values_;
  std::vector<TValueShown> diagrams_;  // the bar result diagrams opened
  std::vector<int32_t> diagramCases_;  // the case each one's combo had chosen (0: none)
  double diagramAt_ = 0;               // where along the bar they are read
  TForm* mainForm_ = nullptr;
  TUnitSystem units_ = CurrentUnits;
  bool ownUnits_ = false, ownDocTexts_ = false;
};

}  // namespace

TEST_F(FirstFrameUse, NewPortalTypedAnalysedReadSavedAndReopened) {
  answer_ = [](TForm& f) { return dynamic_cast<TfrmUjModell*>(&f) ? int(mrOk) : int(mrCancel); };
  Run("acUj");
  Application->ProcessMessages();

  // The portal in the X-Z plane: columns 4 high, a girder of 6; each line by
  // the line button and two typed points.
  const std::vector<std::array<double, 4>> lines = {{0, 0, 0, 4}, {0, 4, 6, 4}, {6, 4, 6, 0}};
  for (const auto& [x1, z1, x2, z2] : lines) {
    window_->btnVonalak->Click();
    ASSERT_NE(dynamic_cast<TGrafPoligonTaszk*>(TaskManager->CurrentTask), nullptr);
    TypePoint(x1, z1);
    TypePoint(x2, z2);
    TaskManager->CancelCurrent();
    TaskManager->CancelCurrent();
  }
  ASSERT_EQ(Db().LineCount(), 3);
  ASSERT_EQ(Db().NodeCount(), 4);

  // Steel beams from the libraries; the nodes held as a plane frame wants;
  // the feet fixed.
  ShowPage(1);
  Db().SelectAll(false);
  for (int64_t l = 1; l <= 3; ++l) Db().Lines().SetFlag(l, kFlagsSelected, true);
  answer_ = [](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    d->SetElementKind(1);
    d->ShowKindPanel();
    d->btnAnyagtar->Click();
    d->btnSzelvenytar->Click();
    d->coLokx->SetItemIndex(0);
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  Run("acRud");
  for (int64_t l = 1; l <= 3; ++l) ASSERT_EQ(Db().Lines().GetKind(l), lkBeam) << l;
  Db().SelectAll(false);
  for (int64_t n = 1; n <= 4; ++n) Db().Nodes().SetFlag(n, kFlagsSelected, true);
  answer_ = [](TForm& f) {
    auto* d = dynamic_cast<TfrmSzabFok*>(&f);
    if (!d) return int(mrCancel);
    d->ChoosePreset(7);  // a frame in the X-Z plane
    d->CloseAction = dcaOk;
    return int(mrOk);
  };
  Run("acSzabFok");
  int64_t feet[2] = {0, 0}, top = 0;
  for (int64_t n = 1, k = 0; n <= 4; ++n) {
    const TVector3 p = Db().Nodes().Coord(n);
    if (p.z == 0 && k < 2) feet[k++] = n;
    if (p.z == 4 && p.x == 0) top = n;
  }
  ASSERT_TRUE(feet[0] && feet[1] && top);
  SelectNodes({feet[0], feet[1]});
  answer_ = [](TForm& f) {
    auto* d = dynamic_cast<TfrmSupport*>(&f);
    if (!d) return int(mrCancel);
    d->SetType(0);
    d->State.Choice = uint8_t(scOk);
    return int(mrOk);
  };
  Run("acCsTamasz");
  ASSERT_EQ(Db().Supports().Count(), 2);

  // A push of 10 kN along x on the top of the first column.
  ShowPage(2);
  SelectNodes({top});
  answer_ = [](TForm& f) {
    auto* d = dynamic_cast<TfrmCspTeher*>(&f);
    if (!d) return int(mrCancel);
    d->lm_F[0]->SetValueExt(10);  // kN
    d->UpdateOKButton();
    d->btnOK->Click();
    return int(mrOk);
  };
  Run("acCsTeher");
  ASSERT_EQ(Db().Loads().Count(), 1);
  answer_ = nullptr;

  const std::string file = folder_.File("FirstFrame.kvs");
  responder_.FileNames = {file};
  Run("acMentesNevvel");
  Run("acStatikaI");
  Application->ProcessMessages();
  ReadTheGirder("after the run");

  Run("acMent");
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  if (window_->ActivePageIndex() != kFirstResultPage) ShowPage(kFirstResultPage);
  ReadTheGirder("reopened");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_TRUE(responder_.ShownOf("MessageBox").empty());
}
