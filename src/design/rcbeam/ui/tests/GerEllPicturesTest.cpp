// The beam reinforcement window as an engineer sees it on an X display: the
// chain of an analysed frame with its supports and widths on top and the
// shear and moment bands below, with their labels; and the same window
// after its parameters were given and the chain designed. The pictures are
// written beside the build's program folder for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/TaskObj.h"

namespace {

std::string GerPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../rcbeam-" + name + ".png"; }

// The program's settings the window draws with, put back afterwards.
class TGerProgramSettings {
 public:
  TGerProgramSettings() {
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    ownQuantities_ = GetQuantityObject(30) == nullptr;
    if (ownQuantities_) CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ApplyColorScheme(0, 0);
    CreateTaskManager();
  }
  ~TGerProgramSettings() {
    FreeTaskManager();
    if (ownQuantities_) FreeQuantityObjects();
    CurrentUnits = units_;
    ProgramDir = programDir_;
    ProgramFonts = fonts_;
  }
  TGerProgramSettings(const TGerProgramSettings&) = delete;
  TGerProgramSettings& operator=(const TGerProgramSettings&) = delete;

 private:
  TFontSettings fonts_ = ProgramFonts;
  TUnitSystem units_ = CurrentUnits;
  std::string programDir_ = ProgramDir;
  bool ownQuantities_ = false;
};

class GerEllPicturesChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings = std::make_unique<TGerProgramSettings>();
    // The beam design's formulas, as the program installs them at start-up.
    savedFormulas = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
  }
  void TearDown() override {
    if (window) window->Free();
    if (settings) InstallDesignFormulas(std::move(savedFormulas));
    settings.reset();
  }
  std::unique_ptr<TDesignFormulas> savedFormulas;
  std::unique_ptr<TGerProgramSettings> settings;
  TfrmGerEll* window = nullptr;
};

}  // namespace

TEST(GerEllPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("GerEllPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the beam window did not show on the X display";
}

// Two spans of 4 m along x under the Eurocode, held at x = 0, 4 and 8 and
// pressed down by 100 kN at the middle of each span; C30/37 and B500.
void BuildTwoSpans(TKorvDataBase& db, int32_t& concrete, int32_t& steel) {
  db.SetDesignCode(dcEurocode);
  for (int i = 0; i <= 4; ++i) db.Nodes().AddNode(TVector3{2.0 * i, 0, 0}, 0, false, 0);
  analysed::AddSteel(db);
  for (int32_t i = 1; i <= 4; ++i) analysed::AddBar(db, i, i + 1, lkBeam);
  for (int32_t n : {1, 3, 5}) analysed::AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 1);
  analysed::AddNodalForce(db, 1, 2, 0, -100);
  analysed::AddNodalForce(db, 1, 4, 0, -100);
  TMaterialRec c{};
  c.Name.Set("C30/37");
  c.Kind = kMaterialConcrete;
  c.Standard = MaterialCodeNumber(dcEurocode);
  c.Ex = 3.2e7;
  c.Poisson = 0.2;
  SetMaterialValue(c, 173, 20000);
  SetMaterialValue(c, 189, 0.002);
  SetMaterialValue(c, 205, 0.002);
  SetMaterialValue(c, 213, 0.0035);
  SetMaterialValue(c, 221, 30000);
  SetMaterialValue(c, 229, 1.5);
  SetMaterialValue(c, 237, 1.0);
  concrete = int32_t(db.Materials().AddMaterial(c));
  TRebarSteelRec s{};
  s.Name.Set("B500");
  s.Standard = MaterialCodeNumber(dcEurocode);
  s.E = 2e8;
  s.Strength = 500000.0 / 1.15;
  s.Strain1 = s.Strength / 2e8;
  s.Strain2 = 0.045;
  steel = int32_t(db.RebarSteels().AddRebarSteel(s));
}

TEST_F(GerEllPicturesChild, TheChainBeforeAndAfterADesign) {
  analysed::TAnalysedModel m;
  int32_t concrete = 0, steel = 0;
  BuildTwoSpans(m.db, concrete, steel);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  window = NewForm<TfrmGerEll>(nullptr, &m.db);
  ASSERT_TRUE(window->ChainLoaded);
  window->SetBounds(10, 10, 1000, 740);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  window->Panel->ZoomAll();
  window->InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, GerPicture("window-before"))) << GerPicture("window-before");
  EXPECT_GT(Grab(window->Panel).ShownPixels(), 2000) << "the bands and the beam show";

  // A 300 x 500 rectangle, 8 mm stirrups of two legs, bars 50 mm from the faces.
  std::vector<std::string> messages;
  m.db.OnErrorMessage = [&messages](TKorvDataBase*, int32_t code, int32_t, int32_t, const std::string& text) {
    messages.push_back(std::to_string(code) + " " + text);
  };
  window->Dialogs.Parameters = [&](TBeamDesignRec& rec) {
    TGerParamRec r = TGerParamRec::FromModel(rec);
    r.SetConcrete(concrete);
    r.SetSteel(steel);
    r.SetStirrupSteel(steel);
    r.SetShape(bsRectangle);
    r.SetB(0.3);
    r.SetB1(0.3);
    r.SetH(0.5);
    r.SetT(0.1);
    r.SetPlaneByte(0);
    r.SetStirrupDiameter(0.008);
    r.SetLegs(2);
    r.SetUa(0.05);
    r.SetUf(0.05);
    rec = r.ToModel();
    return true;
  };
  ASSERT_TRUE(window->acGerParaExecute());
  EXPECT_EQ(window->DesignCode, 0) << (messages.empty() ? std::string() : messages[0]);
  EXPECT_TRUE(window->Chain->DesignDone);
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window, GerPicture("window-after"))) << GerPicture("window-after");
  EXPECT_GT(Grab(window->Panel).ShownPixels(), 2000);
}
