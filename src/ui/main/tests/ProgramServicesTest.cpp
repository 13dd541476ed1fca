// What the program's start-up installs works in the real window: model files
// of older versions open through File -> Open, save and reopen as the
// current version, and a current one loses what an older version left in it;
// a background drawing changed on disk is read again when
// the user says yes, and a drawing that cannot be read says so; the
// clipboard formats are registered and the program's clipboard is in force.
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "ui/main/ProgramStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/KorvClipboard.h"
#include "exchange/import/DXFImport.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frKvMeN.h"
#include "edit/elements/frmSuritesMod.h"
#include "edit/geometry/frmGeo.h"
#include "edit/geometry/frmHalo.h"
#include "edit/geometry/frmIv.h"
#include "edit/geometry/frmVonal.h"
#include "edit/geometry/frmVonalzo.h"
#include "ui/controls/FormHooks.h"
#include "ui/main/tests/ServiceHooksGuard.h"
#include "ui/views/ModelViewDesktop.h"

namespace fs = std::filesystem;

namespace {

// A box as the user would have read it, copied out before the answering click closes it.
struct TBox {
  std::string Title, Message;
};

// Runs the start-up installation and a shown main window for each test. The window is a raw
// pointer freed in TearDown, so it is gone before the settings file, the service hooks and the
// scratch folder, which are destroyed after it in reverse order of declaration.
class ProgramServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    // The settings are in place before the services are installed and the window is built, so both
    // start with the scratch file's settings.
    ProgramSettings = ini_.get();
    InstallProgramServices();
    // The program's own boxes: questions are answered yes, every box is kept.
    responder_.OnShowModal = [this](TForm& f) {
      // Any other modal form is cancelled and leaves no entry in boxes_.
      auto* box = dynamic_cast<TfrmKvMeN*>(&f);
      if (!box) return int(mrCancel);
      boxes_.push_back({box->laCim->Caption(), box->laUzenet->Caption()});
      // A visible btnIgen marks a question; a plain notice has none, so its focus button is
      // clicked to dismiss it.
      TButton* answer = box->btnIgen->Visible() ? box->btnIgen : box->FocusButton;
      if (answer) answer->Click();
      // The result is mrCancel even for a yes, so the answer reaches the program only through the
      // click.
      return int(mrCancel);
    };
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
  }
  // The window goes first, with its pending messages, while ProgramSettings still points to a live
  // object.
  void TearDown() override {
    window_->Free();
    Application->ProcessMessages();
    ProgramSettings = nullptr;
  }
  TKorvDataBase& Db() const { return *window_->Desktop->Database; }
  // The name is queued before the action runs, because the responder has to have it ready when the
  // file dialog asks.
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
  }
  // Every box kept so far in one line, added to failed checks to show what the program said.
  std::string Boxes() const {
    std::string all;
    for (const TBox& b : boxes_) all += "[" + b.Title + ": " + b.Message + "] ";
    return all;
  }

  ScratchFolder folder_;
  TServiceHooksGuard hooks_;
  std::unique_ptr<TKorvIniFile> ini_;
  TTestResponder responder_;
  std::vector<TBox> boxes_;
  TfrmKorv* window_ = nullptr;
};

// Major and minor version in a model file's header.
std::pair<int, int> FileVersion(const std::string& file) {
  TPackedFile f;
  f.CreateOpenRead(file, 32768, 10);
  std::vector<uint8_t> header(20);
  // A first block of another size, or a failed read, gives {0, 0}, which cannot pass for the {7,
  // 0} expected after a save.
  if (f.GetBlockSize(0) != 20 || !f.ReadBlock(0, header.data(), 20)) return {0, 0};
  return {header[18], header[19]};
}

// DXF alternates a group code line with a value line, so the body has to end in a line break and
// normally holds whole pairs.
std::string Dxf(const std::string& body) { return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"; }

}  // namespace

TEST_F(ProgramServicesTest, OlderModelFilesOpenThroughFileOpenAndSaveAndReopenAsTheCurrentVersion) {
  const std::string seeds = std::string(KORVAN_SOURCE_DIR) + "/fuzz/seeds/modelfile_fuzz/";
  for (const char* seed : {"version30.kvs", "version50.kvs", "version60-release3.kvs"}) {
    SCOPED_TRACE(seed);
    boxes_.clear();
    const std::string file = folder_.File(seed);
    // The save below writes over the opened file, so a copy is opened and the seed stays as it is.
    fs::copy_file(seeds + seed, file, fs::copy_options::overwrite_existing);
    ASSERT_LT(FileVersion(file).first, 7);
    Open(file);
    ASSERT_EQ(Db().GetFileName(), file) << Boxes();
    const int64_t nodes = Db().NodeCount();
    EXPECT_EQ(nodes, 3);

    window_->Action("acMent")->Execute();
    EXPECT_EQ(FileVersion(file), (std::pair<int, int>{7, 0})) << Boxes();
    // A new model in between makes the name and node count below come from the second opening.
    window_->Action("acUj")->Execute();
    Open(file);
    EXPECT_EQ(Db().GetFileName(), file) << Boxes();
    EXPECT_EQ(Db().NodeCount(), nodes);
  }
}

TEST_F(ProgramServicesTest, ACurrentModelFileLosesTheOlderVersionsLeftoversWhenOpenedAndSaved) {
  const std::string file = folder_.File("Left.kvs");
  fs::copy_file(std::string(KORVAN_SOURCE_DIR) + "/fuzz/seeds/modelfile_fuzz/version70-leftover.kvs", file);
  // Opens the file afresh at each call, so it tells what is on disk before and after the save.
  const auto holdsLeftover = [&file] {
    TPackedFile f;
    f.CreateOpenRead(file, 32768, 10);
    return f.GetBlockSize(439) > 0;
  };
  ASSERT_TRUE(holdsLeftover());
  Open(file);
  ASSERT_EQ(Db().GetFileName(), file) << Boxes();
  EXPECT_EQ(Db().NodeCount(), 4);
  // Nothing was edited since the opening, so the change is reported by hand before saving.
  Db().Changed({ckModified});
  window_->Action("acMent")->Execute();
  EXPECT_FALSE(holdsLeftover()) << Boxes();
}

TEST_F(ProgramServicesTest, ABackgroundDrawingChangedOnDiskIsReadAgainOnYesAndAFailedReadSaysSo) {
  const std::string drawing = folder_.File("plan.dxf");
  // One line on layer Plan, from (0, 0, 0) to (1, 0, 0).
  folder_.Write("plan.dxf", Dxf("0\nLINE\n8\nPlan\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"));
  const std::string model = folder_.File("Plan.kvs");
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    TDXFImportObj reader(drawing, 4, 0.001, 0.01);
    ASSERT_EQ(reader.Read(false), 0);
    db.Background().ImportGeometry(reader.Geometry(), 0);
    ASSERT_EQ(db.Background().Lines().Count(), 1);
    ASSERT_TRUE(db.Save(model, false));
  }
  // Two lines now, at y = 0 and y = 1. The model file stores one, so a count of 2 after opening
  // proves the drawing was read again.
  folder_.Write("plan.dxf", Dxf("0\nLINE\n8\nPlan\n10\n0\n20\n0\n30\n0\n11\n2\n21\n0\n31\n0\n"
                                "0\nLINE\n8\nPlan\n10\n0\n20\n1\n30\n0\n11\n2\n21\n1\n31\n0\n"));
  Open(model);
  ASSERT_EQ(Db().GetFileName(), model) << Boxes();
  ASSERT_EQ(boxes_.size(), 1u) << Boxes();
  EXPECT_NE(boxes_[0].Message.find(drawing), std::string::npos) << Boxes();
  EXPECT_EQ(Db().Background().Lines().Count(), 2);

  // A drawing the reader cannot read keeps what was read before, and says so.
  window_->Action("acMent")->Execute();
  // The body stops after group code 20, so the closing "0" becomes its value and ENDSEC then
  // stands where a numeric code belongs.
  folder_.Write("plan.dxf", Dxf("0\nLINE\n10\n0\n20\n"));
  boxes_.clear();
  window_->Action("acUj")->Execute();
  Open(model);
  ASSERT_EQ(Db().GetFileName(), model) << Boxes();
  // First the question, answered yes, then the notice of the failed reading at index 1.
  ASSERT_EQ(boxes_.size(), 2u) << Boxes();
  EXPECT_FALSE(boxes_[1].Message.empty()) << Boxes();
  // The two lines come from the model file, which was saved after the successful reading.
  EXPECT_EQ(Db().Background().Lines().Count(), 2);
}

TEST_F(ProgramServicesTest, TheClipboardFormatsAreRegisteredAndTheProgramsClipboardIsInForce) {
  EXPECT_NE(dynamic_cast<TKorvClipboard*>(Clipboard()), nullptr);
  const std::vector<uint16_t> formats = {TableRegionClipFormat, BinaryTableClipFormat, SectionClipFormat,
                                         MaterialClipFormat};
  for (uint16_t f : formats) EXPECT_NE(f, 0);
  // Registering a known name returns its existing number, so equality shows which name the format
  // was registered under.
  EXPECT_EQ(sys::RegisterClipboardFormat("KORVAN_MATERIAL_60"), MaterialClipFormat);
  // Running the start-up's installation again changes nothing.
  InstallProgramServices();
  EXPECT_EQ(sys::RegisterClipboardFormat("KORVAN_XSECT_60"), SectionClipFormat);
}

// Each geometry and element palette of the window, clicked, hides and hands
// the focus back to the active view.
TEST_F(ProgramServicesTest, AClickedPaletteGivesTheFocusBackToTheActiveView) {
  TWinControl* view = window_->Desktop->ActivePanel();
  ASSERT_NE(view, nullptr);
  const std::vector<std::pair<const char*, TFloatingTool*>> palettes = {
      {"line", window_->FrmVonal},
      {"arc", window_->FrmIv},
      {"subdivision", window_->FrmHalo},
      {"geometry", window_->FrmGeo},
      {"ruler", window_->FrmVonalzo},
      {"refinement", window_->FrmSuritesMod},
  };
  for (const auto& [what, palette] : palettes) {
    SCOPED_TRACE(what);
    ASSERT_NE(palette, nullptr);
    palette->Show();
    palette->SetFocus();
    Application->ProcessMessages();
    // Checked before the click, so that the refocus target is known to be the view and not the
    // palette.
    ASSERT_EQ(PaletteRefocus(), view) << "the view lacks the focus while the palette has it";
    // The press goes straight to the palette, with no need for a real pointer position.
    palette->Perform(WM_LBUTTONDOWN, 0, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(palette->Visible());
    EXPECT_EQ(Screen->ActiveControl(), view);
  }
}
