// The material library dialog over libraries beside the program: which codes
// and standards the tree shows, which materials a node lists, what a
// selection hands back, the property rows of a material, and that a damaged
// library is read as far as it is whole and never written.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DesignCodeTable.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/dialogs/frAnyagImport.h"
#include "ui/controls/TabList.h"

namespace {

std::vector<std::string> materialErrors;
void CollectMaterialError(const std::string& text) { materialErrors.push_back(text); }

TMaterialRec Material(const std::string& name, int32_t code, int32_t type, const std::string& standard = "") {
  TMaterialRec r{};
  r.Standard = code;
  r.Kind = type;
  r.Name.Set(name);
  r.FreeDesignation.Set(standard);
  r.Ex = 2e8;
  r.Poisson = 0.3;
  r.Density = 78.5;
  for (int k = 0; k < 10; ++k) r.Design[k] = 100 + k;
  return r;
}

std::string Bytes(const std::vector<TMaterialRec>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(TMaterialRec));
}

// The program folder moved to a scratch folder holding the libraries a test writes.
class MaterialLibraryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    folder_ = ProgramDir;
    ProgramDir = dir.Path();
    errorProc_ = ShowErrorProc;
    ShowErrorProc = CollectMaterialError;
    materialErrors.clear();
  }
  void TearDown() override {
    ShowErrorProc = errorProc_;
    ProgramDir = folder_;
    FreeQuantityObjects();
  }
  void WriteLibrary(int32_t slot, const std::string& bytes) {
    std::ofstream(MaterialLibraryPath(slot), std::ios::binary) << bytes;
  }
  TfrmAnyagImport* Dialog(int32_t modelCode = dcHungarian) { return NewForm<TfrmAnyagImport>(nullptr, modelCode); }
  static std::vector<std::string> TreeTexts(const TfrmAnyagImport& d) {
    std::vector<std::string> texts;
    for (int i = 0; i < d.lbSzabvany->Items()->Count(); ++i) {
      const TTreeNode* n = d.lbSzabvany->Items()->Item(i);
      texts.push_back((n->Level() ? "  " : "") + n->Text());
    }
    return texts;
  }
  static std::vector<std::string> ListTexts(const TfrmAnyagImport& d) {
    std::vector<std::string> texts;
    for (int i = 0; i < d.lbBal->Items()->Count(); ++i) texts.push_back(d.lbBal->Items()->Strings(i));
    return texts;
  }
  static void ChooseNode(TfrmAnyagImport& d, const std::string& text) {
    for (int i = 0; i < d.lbSzabvany->Items()->Count(); ++i)
      if (d.lbSzabvany->Items()->Item(i)->Text() == text) d.lbSzabvany->SetSelected(d.lbSzabvany->Items()->Item(i));
    d.FillMaterialList();
  }
  static void Select(TfrmAnyagImport& d, std::vector<int> selected, int focus) {
    for (int i = 0; i < d.lbBal->Items()->Count(); ++i)
      d.lbBal->SetSelected(i, std::find(selected.begin(), selected.end(), i) != selected.end());
    d.lbBal->SetItemIndex(focus);
    d.lbBal->SetSelected(focus, true);
    d.lbBalClick();
  }
  static std::vector<std::string> Names(const std::vector<TMaterialRec>& records) {
    std::vector<std::string> names;
    for (const TMaterialRec& r : records) names.push_back(r.Name.Get());
    return names;
  }

  TProgramTextsOpen texts;
  ScratchFolder dir;

 private:
  std::string folder_;
  TErrorBoxProc errorProc_ = nullptr;
};

TEST_F(MaterialLibraryDialog, OnlyTheEurocodeLibraryIsShownAndSelected) {
  const std::string ec = Bytes({Material("C25/30", 2, mkConcrete, "EN 1992"), Material("S235", 2, mkSteel, "EN 1993"),
                                Material("C30/37", 2, mkConcrete, "EN 1992"), Material("Other", 2, 0, ""),
                                // Another code's record is listed, but names no standard of this code.
                                Material("Stray", 4, mkSteel, "STAS 10108")});
  WriteLibrary(dcEurocode, ec);
  TfrmAnyagImport* d = Dialog(dcHungarian);
  // Every real code without its library said so once; the custom one is left out silently.
  EXPECT_EQ(materialErrors.size(), 7u);
  const std::string code = CodeLongNameOfNumber(2, "");
  EXPECT_EQ(TreeTexts(*d), (std::vector<std::string>{code, "  EN 1992", "  EN 1993"}));
  EXPECT_EQ(d->LoadedCodes, std::vector<int32_t>{2});
  EXPECT_EQ(d->StandardNames, (std::vector<std::string>{"EN 1992", "EN 1993"}));
  d->Show();
  EXPECT_EQ(d->lbSzabvany->Selected()->Text(), code);
  EXPECT_EQ(d->CurrentCode, 2);
  EXPECT_EQ(ListTexts(*d), (std::vector<std::string>{"C25/30", "S235", "C30/37", "Other", "Stray"}));
  EXPECT_EQ(d->Caption(), ProgramText(TfrmAnyagImport::kTextCaption) + " - " + code);
  ChooseNode(*d, "EN 1992");
  EXPECT_EQ(ListTexts(*d), (std::vector<std::string>{"C25/30", "C30/37"}));
  EXPECT_EQ(Names(d->SelectedMaterials), std::vector<std::string>{"C25/30"});
  d->Free();
  // Nothing the dialog did wrote the library.
  std::ifstream in(MaterialLibraryPath(dcEurocode), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), ec);
}

// A missing library is named by its file; where the program looked for it
// is the program's folder, which the message does not spell out.
TEST_F(MaterialLibraryDialog, AMissingLibraryIsNamedWithoutItsFolder) {
  TfrmAnyagImport* d = Dialog(dcHungarian);
  d->Free();
  ASSERT_FALSE(materialErrors.empty());
  const std::string folder = dir.Path();
  for (const std::string& e : materialErrors) EXPECT_EQ(e.find(folder), std::string::npos) << e;
  const std::string msz = NameAfterLastBackslash(MaterialLibraryPath(dcHungarian));
  EXPECT_EQ(std::count(materialErrors.begin(), materialErrors.end(),
                       ProgramText(kTextMaterialLibraryTitle) + "|" +
                           FormatTextArgs(ProgramText(kTextMaterialLibraryMissing), {msz})),
            1);
}

TEST_F(MaterialLibraryDialog, SelectionDecidesOverwriteAndWhatIsHandedBack) {
  WriteLibrary(dcEurocode, Bytes({Material("A", 2, mkSteel), Material("B", 2, mkSteel), Material("C", 2, mkSteel),
                                  Material("D", 2, mkSteel)}));
  TTestResponder responder;
  TfrmAnyagImport* d = Dialog(dcEurocode);
  responder.OnShowModal = [&](TForm&) {
    Select(*d, {0, 2, 3}, 3);
    EXPECT_FALSE(d->rbFeluliras->Enabled());
    EXPECT_TRUE(d->rbHozzaadas->Checked());
    EXPECT_EQ(Names(d->SelectedMaterials), (std::vector<std::string>{"A", "C", "D"}));
    // Back to one: overwrite may be chosen again, but is not chosen.
    Select(*d, {1}, 1);
    EXPECT_TRUE(d->rbFeluliras->Enabled());
    EXPECT_TRUE(d->rbHozzaadas->Checked());
    Select(*d, {0, 1}, 2);
    d->lbBalDblClick();
    return mrNone;
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(Names(d->SelectedMaterials), (std::vector<std::string>{"A", "B", "C"}));
  d->Free();
}

TEST_F(MaterialLibraryDialog, DoubleClickTakesTheOneMaterial) {
  WriteLibrary(dcEurocode, Bytes({Material("A", 2, mkSteel), Material("B", 2, mkSteel)}));
  TTestResponder responder;
  TfrmAnyagImport* d = Dialog(dcEurocode);
  responder.OnShowModal = [&](TForm&) {
    Select(*d, {1}, 1);
    d->lbBalDblClick();
    return mrNone;
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(Names(d->SelectedMaterials), std::vector<std::string>{"B"});
  d->Free();
}

TEST_F(MaterialLibraryDialog, NoLibraryLeavesTheTreeEmpty) {
  TfrmAnyagImport* d = Dialog();
  EXPECT_TRUE(d->NoLibrary());
  EXPECT_EQ(d->lbSzabvany->Items()->Count(), 0);
  d->Free();
}

TEST_F(MaterialLibraryDialog, DamagedLibraryIsReadAsFarAsItIsWhole) {
  TMaterialRec odd = Material("Odd", 2, 7);
  // Length bytes beyond their fields, a value that is no number.
  reinterpret_cast<uint8_t*>(&odd)[45] = 200;
  reinterpret_cast<uint8_t*>(&odd)[20] = 250;
  odd.Poisson = std::numeric_limits<double>::quiet_NaN();
  const std::string bytes = Bytes({Material("A", 2, mkSteel, "EN"), odd}) + std::string(100, '\x7f');
  WriteLibrary(dcEurocode, bytes);
  TTestResponder responder;
  TfrmAnyagImport* d = Dialog(dcEurocode);
  // The tail is reported with the library's name and left out.
  ASSERT_EQ(materialErrors.size(), 8u);
  EXPECT_EQ(std::count_if(materialErrors.begin(), materialErrors.end(),
                          [](const std::string& e) { return e.find("MAT_EC.") != std::string::npos &&
                                                            e.find(" 100 ") != std::string::npos; }),
            1);
  d->Show();
  ASSERT_EQ(d->lbBal->Items()->Count(), 2);
  EXPECT_EQ(d->lbBal->Items()->Strings(1).size(), 15u);
  Select(*d, {1}, 1);
  // No type name and no design rows for a type outside 0 to 4.
  EXPECT_EQ(d->tlJell->Items()->Strings(0), ProgramText(230) + "|");
  EXPECT_EQ(d->tlJell->Items()->Count(), 6);
  d->Free();
  std::ifstream in(MaterialLibraryPath(dcEurocode), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

TEST(MaterialPropertyRows, RowsFollowCodeTypeAndIsotropy) {
  TProgramTextsOpen texts;
  CreateQuantityObjects();
  const struct {
    int32_t code, type;
    double ey;
    size_t rows;
    int32_t lastText;
  } cases[] = {
      {6, mkSteel, 0, 6, 4835},     // DIN 1045-1 steel: the general rows only
      {2, mkSteel, 0, 10, 4815},    // Eurocode steel: fy, fu and both beyond 40 mm
      {2, mkConcrete, 0, 10, 4846}, // Eurocode concrete: fck, gamma c, alpha, phi t
      {3, mkSteel, 0, 6, 4835},     // DIN 1045 steel has no design rows
      {4, mkConcrete, 0, 9, 4260},  // STAS concrete
      {1, mkSteel, 3e8, 10, 4823},  // anisotropic: Ex and Ey
      {2, 0, 0, 6, 4835},           // other materials carry no design rows
  };
  for (const auto& c : cases) {
    TMaterialRec r = Material("M", c.code, c.type);
    r.Ey = c.ey;
    const std::vector<std::string> rows = MaterialPropertyRows(r);
    ASSERT_EQ(rows.size(), c.rows) << c.code << "/" << c.type;
    EXPECT_EQ(rows.back().rfind(ProgramText(c.lastText), 0), 0u) << rows.back();
    EXPECT_EQ(rows[1].substr(rows[1].find('|') + 1), ProgramText(c.ey ? 4865 : 4864));
  }
  TMaterialRec steel = Material("S", 2, mkSteel);
  EXPECT_NE(MaterialPropertyRows(steel)[8].find(" (v>40)"), std::string::npos);
  FreeQuantityObjects();
}

}  // namespace
