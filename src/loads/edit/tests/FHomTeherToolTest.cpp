// The surface thermal load tool in a model view: membranes take one
// temperature on both faces, plates a gradient about a fixed reference,
// plates among other kinds warn that the change of the mean is lost on
// them; define overwrites an element's first thermal load, modify changes
// every load in the ticked values only; domains are loaded with their
// elements; every written load makes its reference the next default; an OK
// without a temperature change is refused; one undo step per OK and a
// title-bar close a Cancel. Under an X display the dialog for plates is
// written out as a picture.
#include <gtest/gtest.h>

#include <string>

#include "foundation/text/CheckedFormat.h"
#include "foundation/settings/ProgramStartup.h"
#include "edit/elements/ElemTaszk.h"
#include "loads/edit/FHomTeherTaszk.h"
#include "loads/edit/frmFelHomTeh.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "loads/edit/tests/PlateShellDesktop.h"
#include "model/domains/DBRegioObj.h"
#include "platform/vcl/Buttons.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

using ThermalAnswer = std::function<int(TfrmFelHomTeh&)>;

class SurfaceThermalToolTest : public PlateShellDesktop {
 protected:
  void Run(ThermalAnswer answer) { RunTool<TFHomTeherTaszk, TfrmFelHomTeh>(std::move(answer)); }
  // Writes a load record straight into the database, past the tool, so a test can start from loads
  // that already exist. It sets the plane byte to 'Z', the value the tool writes too.
  int64_t Load(int64_t entity, uint8_t kind, float tref, float tf, float ta) {
    TTeherRec r = fixture::MakeLoad(1, int32_t(entity), kind);
    SetLoadSingle(r, kSurfThermalTref, tref);
    SetLoadSingle(r, kSurfThermalTf, tf);
    SetLoadSingle(r, kSurfThermalTa, ta);
    SetLoadByte(r, kSurfThermalPlane, 'Z');
    return AddLoad(r);
  }
  // Define: the values typed (Tf left alone when hidden), then OK.
  static ThermalAnswer DefineOk(float tref, float tf, float ta) {
    // The temperatures are captured by value because the returned function runs after DefineOk has
    // ended.
    return [=](TfrmFelHomTeh& d) {
      // Modify mode fails here, so a caller whose elements already carry loads must switch the
      // dialog to define first.
      EXPECT_EQ(d.Mode(), 0);
      // For plates the reference field is disabled, so tref is dropped and the dialog's own
      // reference stands.
      if (d.lm_Tref->Enabled()) d.lm_Tref->SetValueExt(tref);
      if (d.lm_Tf->Visible()) d.lm_Tf->SetValueExt(tf);
      d.lm_Ta->SetValueExt(ta);
      d.UpdateOKButton();
      d.btnOK->Click();
      return mrOk;
    };
  }
  // The order is reference, Tf, Ta, which is how the expected arrays below are to be read.
  std::array<float, 3> Temperatures(int64_t load) {
    return {At(load, kSurfThermalTref), At(load, kSurfThermalTf), At(load, kSurfThermalTa)};
  }
};

}  // namespace

TEST_F(SurfaceThermalToolTest, MembranesTakeOneTemperatureOnBothFaces) {
  const int64_t a = Square(ekPlaneStress, 0), b = Square(ekPlaneStrain, 2);
  Run([](TfrmFelHomTeh& d) {
    EXPECT_FALSE(d.lm_Tf->Visible());
    EXPECT_EQ(d.lm_Ta->Caption(), ProgramText(3099));
    // The 0 given for Tf is never typed, since that field is hidden. The 25 goes to both faces,
    // giving {0, 25, 25}.
    return DefineOk(0, 0, 25)(d);
  });
  ASSERT_EQ(Db().Loads().Count(), 2);
  for (const int64_t load : {1, 2}) {
    EXPECT_EQ(Record(load).Kind, kSurfaceThermalKind);
    EXPECT_EQ(LoadByte(Record(load), kSurfThermalPlane), 'Z');
    EXPECT_EQ(Temperatures(load), (std::array<float, 3>{0, 25, 25}));
  }
  EXPECT_EQ(Val(Record(1).Entity), a);
  EXPECT_EQ(Val(Record(2).Entity), b);
  // rfind from position 0 asks whether the name starts with this text; the values after the
  // bracket are left open.
  EXPECT_EQ(UndoName().rfind(ProgramText(53) + " 2x (", 0), 0u) << UndoName();
  EXPECT_EQ(Db().Surfaces().SelectedCount(), 0);
}

TEST_F(SurfaceThermalToolTest, PlatesKeepTheMeanOfTheFacesAtTheReference) {
  Db().ModelSettings.ReferenceTemperature = 10.0f;
  Square(ekPlate, 0);
  Run([](TfrmFelHomTeh& d) {
    EXPECT_FALSE(d.lm_Tref->Enabled());
    EXPECT_DOUBLE_EQ(d.lm_Tref->GetValueExt(), 10) << "the model's last reference";
    // SetValueExt alone does not move the other face; the ComboUpdate call does. The mean stays at
    // the reference of 10, so 15 on one face gives 2 * 10 - 15 = 5 on the other, and -2 gives 2 *
    // 10 + 2 = 22.
    d.lm_Ta->SetValueExt(15);
    d.lm_TaComboUpdate();
    EXPECT_DOUBLE_EQ(d.lm_Tf->GetValueExt(), 5);
    d.lm_Tf->SetValueExt(-2);
    d.lm_TfComboUpdate();
    EXPECT_DOUBLE_EQ(d.lm_Ta->GetValueExt(), 22);
    EXPECT_TRUE(d.btnOK->Enabled());
    d.btnOK->Click();
    return mrOk;
  });
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Temperatures(1), (std::array<float, 3>{10, -2, 22}));
  EXPECT_TRUE(Boxes().empty()) << "plates alone: no warning";
  // The undo name lists Tf, Ta and then the reference, a different order from Temperatures().
  EXPECT_EQ(UndoName(), ProgramText(53) + " " + ExpandLetterEscapes(ProgramText(3083), true) + "= " +
                            Temperature(-2) + "; " + ExpandLetterEscapes(ProgramText(3084), true) + "= " +
                            Temperature(22) + "; " + ExpandLetterEscapes(ProgramText(3082), true) + "= " +
                            Temperature(10));
}

TEST_F(SurfaceThermalToolTest, PlatesAmongMembranesWarnOfTheLostMeanChangeAndAreLoaded) {
  Square(ekPlate, 0);
  Square(ekPlaneStress, 2);
  Run(DefineOk(0, 10, 20));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind(ProgramText(472) + "|", 0), 0u);
  // The warning names two values: the difference of the faces, 10 - 20 = -10, and the change of
  // the mean from the reference, (10 + 20) / 2 - 0 = 15.
  EXPECT_NE(Boxes()[0].find(Temperature(-10)), std::string::npos) << Boxes()[0];
  EXPECT_NE(Boxes()[0].find(Temperature(15)), std::string::npos) << Boxes()[0];
  // The message is only a warning: both elements are loaded, and record 1 keeps the temperatures
  // as typed.
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Temperatures(1), (std::array<float, 3>{0, 10, 20}));
}

TEST_F(SurfaceThermalToolTest, DefineOverwritesTheFirstLoadAndModifyChangesOnlyTheTickedValue) {
  const int64_t a = Square(ekShell, 0), b = Square(ekShell, 2);
  // Element a gets two loads and b none. One element without a load is enough for the dialog to
  // open in define mode.
  Load(a, kSurfaceThermalKind, 1, 2, 3);
  Load(a, kSurfaceThermalKind, 4, 5, 6);
  Run([](TfrmFelHomTeh& d) {
    EXPECT_EQ(d.Mode(), 0) << "an element without load";
    return DefineOk(5, 30, -10)(d);
  });
  // Record 1 of a is overwritten, its record 2 stays as it was, and b gets the new record 3.
  ASSERT_EQ(Db().Loads().Count(), 3) << "the loaded element keeps its records";
  EXPECT_EQ(Temperatures(1), (std::array<float, 3>{5, 30, -10}));
  EXPECT_EQ(Temperatures(2), (std::array<float, 3>{4, 5, 6}));
  EXPECT_EQ(Val(Record(3).Entity), b);
  EXPECT_EQ(Val(Db().ModelSettings.ReferenceTemperature), 5.0f);

  // The first OK left nothing selected, so both elements are selected again for the modify round.
  for (const int64_t s : {a, b}) Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  Run([](TfrmFelHomTeh& d) {
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_FALSE(d.cbTa->Checked()) << "three loads: nothing ticked";
    EXPECT_EQ(d.coTref->Text(), "") << "5, 4 and 5 differ";
    d.cbTa->SetChecked(true);
    d.lm_Ta->SetValueExt(-3);
    d.lm_Tref->SetValueExt(7);  // shown, not ticked: the next default only
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  });
  // Only the last entry, Ta, changes to -3 in each load. The 7 typed as reference reaches the
  // model's default but none of the records.
  EXPECT_EQ(Temperatures(1), (std::array<float, 3>{5, 30, -3}));
  EXPECT_EQ(Temperatures(2), (std::array<float, 3>{4, 5, -3}));
  EXPECT_EQ(Temperatures(3), (std::array<float, 3>{5, 30, -3}));
  EXPECT_EQ(Val(Db().ModelSettings.ReferenceTemperature), 7.0f);
  // The count is of loads, not elements: the two elements carry three loads.
  EXPECT_EQ(UndoName(), ProgramText(54) + " 3x (" + ExpandLetterEscapes(ProgramText(3084), true) + "= " +
                            Temperature(-3) + ")");
}

// A reference field left empty (the loads differ) and not written keeps the
// model's default: an empty field is no temperature of 0.
TEST_F(SurfaceThermalToolTest, AnEmptyUnwrittenReferenceKeepsTheDefault) {
  Db().ModelSettings.ReferenceTemperature = 20.0f;
  Load(Square(ekShell, 0), kSurfaceThermalKind, 1, 2, 3);
  Load(Square(ekShell, 2), kSurfaceThermalKind, 4, 5, 6);
  Run([](TfrmFelHomTeh& d) {
    EXPECT_EQ(d.coTref->Text(), "");
    // Both elements already have a load, so the dialog is in modify mode, and with two loads
    // nothing is ticked beforehand.
    d.cbTa->SetChecked(true);
    d.lm_Ta->SetValueExt(9);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_EQ(At(2, kSurfThermalTa), 9.0f);
  EXPECT_EQ(Val(Db().ModelSettings.ReferenceTemperature), 20.0f);
}

TEST_F(SurfaceThermalToolTest, ADomainIsLoadedWithItsElementsAndNamedInTheCaption) {
  // The selection is made through the domain, yet each of its two elements must get a record of
  // its own, followed by one for the domain.
  const int64_t e1 = Square(ekPlate, 0, 0, 0, false), e2 = Square(ekPlate, 1, 0, 0, false);
  const int64_t d = DomainOver(ekPlate, {e1, e2});
  Run([](TfrmFelHomTeh& dlg) { return DefineOk(0, 4, -4)(dlg); });
  ASSERT_EQ(Db().Loads().Count(), 3);
  for (const int64_t load : {1, 2}) EXPECT_EQ(Record(load).Kind, kSurfaceThermalKind);
  EXPECT_EQ(Val(Record(1).Entity), e1);
  EXPECT_EQ(Val(Record(2).Entity), e2);
  EXPECT_EQ(Record(3).Kind, kDomainThermalKind);
  EXPECT_EQ(Val(Record(3).Entity), d);
  EXPECT_EQ(Temperatures(3), (std::array<float, 3>{0, 4, -4}));
  // The name gives the counts as 2 elements and 1 domain instead of a plain "3x".
  EXPECT_EQ(UndoName().rfind(ProgramText(53) + " ; " + Format(ProgramText(1706), 2, 1) + " (", 0), 0u) << UndoName();

  // One element alone: the caption names it.
  Db().Domains().SelectAll(false);
  const int64_t single = Square(ekShell, 3);
  Run([single](TfrmFelHomTeh& dlg) {
    EXPECT_EQ(dlg.Caption(), Format(ProgramText(2029) + " " + ProgramText(2035), int32_t(single)));
    dlg.btnCancel->Click();
    return mrCancel;
  });
}

TEST_F(SurfaceThermalToolTest, NoTemperatureChangeIsRefused) {
  Square(ekShell, 0);
  int showings = 0;
  bool okOff = false;
  Run([&](TfrmFelHomTeh& d) {
    if (++showings == 1) {
      // Both faces equal the reference, 12 against 12, so the load would bring no temperature
      // change.
      for (TLabelMertek* lm : {d.lm_Tref, d.lm_Tf, d.lm_Ta}) lm->SetValueExt(12);
      d.UpdateOKButton();
      okOff = !d.btnOK->Enabled();
      // The values are refused at two places: the button goes off, and the OK itself checks again
      // and shows the box. That second check is what brings the dialog back for the cancel below.
      d.btnOK->Click();  // values that reach OK all the same
      return mrOk;
    }
    d.btnCancel->Click();
    return mrCancel;
  });
  EXPECT_TRUE(okOff);
  EXPECT_EQ(showings, 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(2000) + "|" + ProgramText(1994));
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
}

// A membrane's faces stay alike in modify mode: its hidden face field is
// written with the temperature field, and only when that is ticked.
TEST_F(SurfaceThermalToolTest, ModifyingAMembraneLoadKeepsItsFacesAlike) {
  const int64_t m = Square(ekPlaneStress, 0);
  Load(m, kSurfaceThermalKind, 0, 20, 20);
  Run([](TfrmFelHomTeh& d) {
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_TRUE(d.cbTf->Checked()) << "one load: all ticked";
    // The hidden Tf box stays ticked while Ta is unticked. If Tf were written by its own tick, 99
    // would reach one face; the faces must stay 20 and 20, and only the reference changes from 0
    // to 5.
    d.cbTa->SetChecked(false);
    d.lm_Ta->SetValueExt(99);
    d.cbTref->SetChecked(true);
    d.lm_Tref->SetValueExt(5);
    d.UpdateOKButton();
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_EQ(Temperatures(1), (std::array<float, 3>{5, 20, 20}));
}

TEST_F(SurfaceThermalToolTest, AnOkThatWritesNothingLeavesNoStepAndATitleBarCloseIsACancel) {
  const int64_t s = Square(ekShell, 0);
  Run(DefineOk(0, 10, -10));
  const std::string first = UndoName();
  ASSERT_FALSE(first.empty());
  Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  Run([](TfrmFelHomTeh& d) {
    // The element now has a load, so the dialog opens in modify mode. Define is set by hand, which
    // the mode check in DefineOk needs.
    d.rbDef->SetChecked(true);
    d.SetupDefine();
    return DefineOk(0, 10, -10)(d);
  });
  // Defining the same three values again changes no record, so the depth stays at the one step of
  // the first OK.
  EXPECT_EQ(UndoDepth(), 1);
  Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  Run([](TfrmFelHomTeh& d) {
    d.lm_Tf->SetValueExt(99);
    return mrCancel;
  });
  EXPECT_EQ(At(1, kSurfThermalTf), 10.0f);
  EXPECT_EQ(UndoName(), first);
  // Undoing that single step removes the only load, which shows that neither later round left
  // anything behind.
  desktop->UndoStep();
  EXPECT_EQ(Db().Loads().Count(), 0);
}

// A pick of an element that cannot carry the load is repeated; a domain's
// load is copied into every field in define mode.
TEST_F(SurfaceThermalToolTest, APickTakesTheFirstLoadOfALoadableElementOrDomain) {
  const int64_t plain = Square(ekPlain, 5, 0, 0, false);
  const int64_t meshed = Square(ekShell, 3, 0, 0, false);
  const int64_t d = DomainOver(ekShell, {meshed}, false);
  // The load sits on the domain, not on its meshed element, so the pick must be able to read a
  // domain's record.
  Load(d, kDomainThermalKind, 2, 40, -30);
  const int64_t target = Square(ekShell, 0);
  int picks = 0;
  // The first pick answers with kind 4, the plain element, which takes no thermal load, so the
  // tool asks again. The second answers with kind 5, the domain. Index and kind go into the owning
  // tool before Running ends the pick.
  TElemTaszk::PickPump() = [&] {
    auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
    if (!pick) return false;
    auto* tool = static_cast<TTeherTaszk*>(pick->Owner);
    const bool first = ++picks == 1;
    tool->PickedIndex = int32_t(first ? plain : d);
    tool->PickedKind = first ? 4 : 5;
    pick->Running = false;
    return true;
  };
  int showings = 0;
  Run([&](TfrmFelHomTeh& dlg) {
    if (++showings == 1) {
      EXPECT_TRUE(dlg.btnFelvesz->Enabled());
      dlg.btnFelvesz->Click();
      return mrRetry;
    }
    // OK follows without typing, so the new load can only hold what the pick copied: {2, 40, -30}
    // from the domain.
    EXPECT_DOUBLE_EQ(dlg.lm_Tf->GetValueExt(), 40);
    dlg.btnOK->Click();
    return mrOk;
  });
  // The pump refers to this test's local variables and is kept in a static hook, so it is cleared
  // before they go out of scope.
  TElemTaszk::PickPump() = nullptr;
  EXPECT_EQ(picks, 2);
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Val(Record(2).Entity), target);
  EXPECT_EQ(Temperatures(2), (std::array<float, 3>{2, 40, -30}));
}

// The dialog as a picture for a person to look at.

namespace {

// Puts the virtual display check and the default fonts around the same fixture; in an ordinary run
// its tests are skipped.
class SurfaceThermalPicturesChild : public TLoadDialogPicturesChild<SurfaceThermalToolTest> {};

}  // namespace

// Starts the picture tests on a virtual display by name, so the filter must match the class above.
// The first line keeps the child from starting another child. A negative code means the run could
// not start and skips the test with the reason; any other code but 0 fails it.
TEST(SurfaceThermalPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SurfaceThermalPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(SurfaceThermalPicturesChild, Plates) {
  Square(ekPlate, 0);
  Square(ekPlate, 2);
  Run([this](TfrmFelHomTeh& d) {
    d.lm_Ta->SetValueExt(8);
    d.lm_TaComboUpdate();
    // The answer function runs in place of the modal display, so the dialog has to be shown here
    // before it can be grabbed.
    d.Show();
    SaveDialogPicture(&d, "surface-thermal-load-dialog-plates");
    d.btnCancel->Click();
    return mrCancel;
  });
}
