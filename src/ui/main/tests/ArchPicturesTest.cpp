// The architectural model window, the conversion settings dialog and the
// architectural filter on an X display: each is written beside the build as a picture for a person to
// look at (the settings on their slab and column pages), and the test checks
// that each shows more than its background.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "exchange/arch/frArchStat.h"
#include "exchange/arch/frArchi.h"
#include "edit/elements/ElemHooks.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/SysProcess.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/tasks/frmACHSzuro.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// The name goes between "arch-" and ".png" in the folder above the binaries, so "settings-slab"
// ends up as arch-settings-slab.png.
std::string ArchPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../arch-" + name + ".png"; }

// Runs on the virtual display only, with the default units and quantity objects the dialogs'
// number fields work with. The member units is filled when the fixture is constructed, before
// SetUp loads the defaults, so it holds the settings that TearDown puts back.
struct ArchPicturesChild : PicturesChild {
  TUnitSystem units = CurrentUnits;
  void SetUp() override {
    PicturesChild::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here.
    if (IsSkipped()) return;
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a skipped SetUp; only what SetUp really created may be
    // freed.
    if (!IsSkipped()) {
      FreeQuantityObjects();
      CurrentUnits = units;
    }
    PicturesChild::TearDown();
  }
  // A slab and a column on each of two floors, read into the model.
  static void ReadBuilding(TKorvDataBase& db) {
    achfix::TWriter w(139);
    w.Layer(1, "Structure");
    w.SimpleFill(1, "Concrete");
    w.BeginObjects();
    // The level is both the floor and the height of the origin, and the prisms are measured from
    // that origin: the upper slab lies from 5.8 to 6.
    for (int16_t level : {0, 3}) {
      achfix::TObject slab;
      slab.Kind = akSlab;
      slab.Level = level;
      slab.Origin[2] = level;
      slab.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 6), 2.8, 3));
      // The copy keeps level, origin and the one ring, which is then replaced: 0.3 by 0.3 at the
      // slab's corner (4, 6), ending at the slab's underside, 2.8.
      achfix::TObject column = slab;
      column.Kind = akColumn;
      column.Rings[0] = achfix::Prism(achfix::Rectangle(3.7, 5.7, 4, 6), 0, 2.8);
      w.Object(slab);
      w.Object(column);
    }
    const std::string file = ::testing::TempDir() + "archpictures-" + std::to_string(sys::ProcessId()) + ".ach";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // ReadAch opens it. The process id in its name keeps parallel runs apart.
    std::ofstream(file, std::ios::binary) << w.Bytes();
    ASSERT_TRUE(db.Arch().ReadAch(file));
    std::remove(file.c_str());
  }
  // Pending messages are handled first so that the window is painted before it is grabbed. The
  // picture is written before the pixels are counted, so a window that fails the count can still
  // be looked at.
  static void Save(TForm* f, const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(f)) << name;
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(f, ArchPicture(name))) << name;
    EXPECT_GE(Grab(f).ShownPixels(), 50) << name << " shows nothing";
  }
};

}  // namespace

// Starts this program again on a virtual display with a filter matching the fixture's tests but
// not this one. A negative code means the run could not be made and skips with the reason; any
// other code but 0 fails.
TEST(ArchPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ArchPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the architectural windows did not show on the X display";
}

TEST_F(ArchPicturesChild, TheSettingsOnTheirSlabAndColumnPages) {
  TKorvDataBase db;
  db.Create();
  ReadBuilding(db);
  db.Arch().SelectAll(true);
  auto* d = new TfrmArchStat(nullptr, db);
  d->Show();
  Save(d, "settings-slab");
  // The slabs' thickness is offered in the field; typing unticks the layers
  // and a click on the label chooses the typed thickness.
  EXPECT_EQ(d->Fodem.ThicknessLabel->ValueCount(), 1);
  // Both slabs are 0.2 thick (2.8 to 3), so the two objects share one entry.
  EXPECT_EQ(d->Fodem.Thickness->Items()->Count(), 1);
  // Asserted because the unticking checked below would prove nothing if the layer had never been
  // ticked.
  ASSERT_TRUE(d->Fodem.Layers->Checked(0));
  char32_t typed = '3';
  d->VastKeyPress(d->Fodem.Thickness, typed);
  EXPECT_FALSE(d->Fodem.Layers->Checked(0));
  d->VastLabelClick(d->Fodem.ThicknessLabel);
  EXPECT_TRUE(d->Fodem.User->Checked());
  EXPECT_FALSE(d->Fal.Sheet->Enabled()) << "no walls: its tab is drawn grey";
  EXPECT_EQ(d->laOy->Caption() + d->laOz->Caption(), "yz");

  // The library buttons: what they add is chosen on their own page, the
  // other pages keep their choice; nothing added changes nothing.
  TMaterialRec first{};
  first.Name.Set("C20/25");
  db.Materials().AddMaterial(first);
  // Run again by hand so that the dialog takes in the material added after it was shown.
  d->FormShow(d);
  ElemHooks().ImportLibraryMaterials = [&db] {
    TMaterialRec m{};
    m.Name.Set("C30/37");
    return int32_t(db.Materials().AddMaterial(m));
  };
  // The button passed as sender decides which page gets the new material.
  d->AnyagtarClick(d->Oszlop.MaterialLibrary);
  EXPECT_EQ(d->Oszlop.Material->Text(), "C30/37");
  EXPECT_EQ(d->Fodem.Material->Text(), "C20/25");
  // -1 reports that nothing was added: the list stays at its two materials, C20/25 and C30/37.
  ElemHooks().ImportLibraryMaterials = [] { return -1; };
  d->AnyagtarClick(d->Fodem.MaterialLibrary);
  EXPECT_EQ(d->Fodem.Material->Items()->Count(), 2);
  const int32_t sections = db.Sections().Count();
  ElemHooks().EditNewSections = [&db] {
    for (const char* name : {"new 1", "new 2"}) {
      TSzelvenyRec r{};
      r.Name.Set(name);
      db.Sections().AddSection(r);
    }
    // Returns the number of the last section, while the dialog must choose the first new one:
    // starting from none, 2 is returned and index 1 is chosen, index 0 being the automatic
    // section.
    return int32_t(db.Sections().Count());
  };
  d->SzelvenytarClick(d->Oszlop.NewSection);
  EXPECT_EQ(d->Oszlop.Section->ItemIndex(), sections + 1) << "the first new section";
  EXPECT_EQ(d->Oszlop.Section->Text(), "new 1");
  EXPECT_EQ(d->Gerenda.Section->ItemIndex(), 0) << "the beams keep the automatic section";
  // The hooks outlive this test and their lambdas refer to the local db, so they are emptied
  // before it goes.
  ElemHooks() = TElemHooks{};
  d->pcArchiCAD->SetActivePage(d->Oszlop.Sheet);
  // Setting the page from code raises no change event in the VCL, so the handler is called
  // directly.
  d->pcArchiCADChange(d->pcArchiCAD);
  ASSERT_EQ(d->fbOszlop->Count(), 1);
  EXPECT_FALSE(d->fbOszlop->Bitmap(0).Empty()) << "the column as a support";
  Save(d, "settings-column");
  d->Free();
}

// The wall page with its picture of a wall made a support.
TEST_F(ArchPicturesChild, TheSettingsOnTheWallPage) {
  TKorvDataBase db;
  db.Create();
  achfix::TWriter w(139);
  w.Layer(1, "Structure");
  w.SimpleFill(1, "Concrete");
  w.BeginObjects();
  // No kind is set: the fixture's default is a wall, which the check of the active page relies on.
  achfix::TObject wall;
  wall.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 0.25), 0, 2.8));
  w.Object(wall);
  const std::string file = ::testing::TempDir() + "archwallpage-" + std::to_string(sys::ProcessId()) + ".ach";
  std::ofstream(file, std::ios::binary) << w.Bytes();
  ASSERT_TRUE(db.Arch().ReadAch(file));
  std::remove(file.c_str());
  db.Arch().SelectAll(true);
  auto* d = new TfrmArchStat(nullptr, db);
  d->Show();
  EXPECT_EQ(d->pcArchiCAD->ActivePage(), d->Fal.Sheet) << "the only kind selected";
  // Asserted first, since Bitmap(0) needs an entry.
  ASSERT_EQ(d->fbFal->Count(), 1);
  EXPECT_FALSE(d->fbFal->Bitmap(0).Empty()) << "the wall as a support";
  Save(d, "settings-wall");
  d->Free();
}

TEST_F(ArchPicturesChild, TheWindowOfFloorsAndKinds) {
  CreateTaskManager();
  auto* form = new TForm(nullptr);
  form->SetBounds(30, 30, 604, 404);
  auto* desktop = new TModellViewDesktop(form, form);
  desktop->Create();
  // The building goes into the desktop's own database, the one the window works on, and before
  // that window is created.
  ReadBuilding(*desktop->Database);
  form->Show();
  Application->ProcessMessages();
  auto* w = new TfrmArchi(nullptr, desktop);
  w->Show();
  Save(w, "window");
  // Taken down in reverse order: the window that uses the desktop, the form that owns the desktop,
  // then the task manager.
  w->Free();
  form->Free();
  FreeTaskManager();
  Application->ProcessMessages();
}

TEST_F(ArchPicturesChild, TheFilterOfKindsAndThicknesses) {
  CreateTaskManager();
  auto* form = new TForm(nullptr);
  form->SetBounds(30, 30, 604, 404);
  auto* desktop = new TModellViewDesktop(form, form);
  desktop->Create();
  ReadBuilding(*desktop->Database);
  // 61 is the switch without which a view shows no architectural object.
  for (int32_t n : {61, 8, 62, 63, 64, 65, 66}) desktop->SetDisplaySwitch(n, 1);
  form->Show();
  Application->ProcessMessages();
  auto* f = NewForm<TfrmACHSzuro>(nullptr);
  f->Show();
  f->Rows[akSlab].Check->SetChecked(false);
  // One column on each of two floors; unticking the slabs must leave this row's count alone.
  EXPECT_EQ(f->Rows[akColumn].Counts->Caption(), "2 / 2");
  EXPECT_FALSE(f->Rows[akWall].Check->Enabled()) << "no walls";
  Save(f, "filter");
  f->Free();
  form->Free();
  FreeTaskManager();
  Application->ProcessMessages();
}
