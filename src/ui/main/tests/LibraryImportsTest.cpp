// Materials and sections taken into the model: a new name is appended, a name in use is overwritten only on Yes and otherwise appended under a free name, and the answer names the last one added or overwritten.
#include <gtest/gtest.h>

#include <deque>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/LibraryImports.h"
#include "model/tests/ModelFixture.h"

namespace {

// Everything but the name, Ex and Poisson stays zero, so a test tells an overwritten record from
// the old one by Ex alone.
TMaterialRec Material(const char* name, double e) {
  TMaterialRec m{};
  m.Name.Set(name);
  m.Ex = e;
  m.Poisson = 0.2;
  return m;
}

TSzelvenyRec Section(const char* name, double a) {
  TSzelvenyRec s{};
  s.Name.Set(name);
  s.A = a;
  return s;
}

// Runs the imports on a bare model without a window. Each question reaches the responder, which
// answers it from the queue.
class LibraryImportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    db.Create();
    // One queued answer is taken for each modal form, whatever the form. A test must queue at
    // least as many as it expects, since front() on an empty deque is undefined.
    responder.OnShowModal = [this](TForm&) {
      const int a = answers.front();
      answers.pop_front();
      return a;
    };
  }
  // The hooks are globals and the tests put lambdas in them that refer to their own locals, so
  // they are emptied before the next test can call them.
  void TearDown() override {
    DesktopHooks = {};
    CreateMaterialLibraryView = nullptr;
    CreateSectionLibraryView = nullptr;
    CreateNewSectionsView = nullptr;
    CloseTextTables();
  }
  TKorvDataBase db;
  TTestResponder responder;
  std::deque<int> answers;
};

// "c25" finds "C25" whatever the letter case, so the first call asks once and Yes overwrites
// number 1. "S235" is new, goes in unasked as number 2, and that is the answer.
TEST_F(LibraryImportsTest, MaterialsByName) {
  db.Materials().AddMaterial(Material("C25", 3e7));
  answers = {mrYes};
  EXPECT_EQ(shell::AddMaterialsToModel(db, {Material("c25", 3.1e7), Material("S235", 2.1e8)}), 2);
  ASSERT_EQ(db.Materials().Count(), 2);
  TMaterialRec m{};
  db.Materials().GetMaterial(1, m);
  EXPECT_EQ(Val(m.Ex), 3.1e7);  // overwritten in place
  answers = {mrNo};
  EXPECT_EQ(shell::AddMaterialsToModel(db, {Material("S235", 2e8)}), 3);
  EXPECT_NE(db.Materials().GetName(3), "S235");
  // The lookup by the new name leads back to 3, so the free name is not that of an earlier
  // material.
  EXPECT_EQ(db.Materials().IndexOfName(db.Materials().GetName(3)), 3);
  // An empty material list answers -1, whereas an empty section list answers 0.
  EXPECT_EQ(shell::AddMaterialsToModel(db, {}), -1);
  EXPECT_TRUE(answers.empty());
}

TEST_F(LibraryImportsTest, SectionsByName) {
  db.Sections().AddSection(Section("R30", 0.09));
  TSzelvenyList list;
  list.CreatePlain();
  EXPECT_EQ(shell::AddSectionsToModel(db, list), 0);
  list.PutSection(1, Section("R30", 0.1));
  list.PutSection(2, Section("I200", 0.003));
  // Only "R30" is in use, so one answer is enough: No appends it as number 2, then "I200" follows
  // unasked as number 3.
  answers = {mrNo};
  EXPECT_EQ(shell::AddSectionsToModel(db, list), 3);
  EXPECT_EQ(db.Sections().Count(), 3);
  EXPECT_NE(db.Sections().GetName(2), "R30");  // appended under a free name
  EXPECT_EQ(db.Sections().GetName(3), "I200");
  TSzelvenyList again;
  again.CreatePlain();
  again.PutSection(1, Section("r30", 0.2));
  answers = {mrYes};
  EXPECT_EQ(shell::AddSectionsToModel(db, again), 1);
  TSzelvenyRec s{};
  db.Sections().GetSection(1, s);
  EXPECT_EQ(Val(s.A), 0.2);
  EXPECT_EQ(db.Sections().Count(), 3);
}

// A beam on an elastic bed is divided by its wave length (4 E I / k)^(1/4): overwriting the material or section
// it is made of asks again whether to divide it; an import that appends changes nothing and asks nothing.
TEST_F(LibraryImportsTest, OverwritingWhatABeamOnABedIsMadeOfChecksItsDivisionAgain) {
  // Static, so that the lambda can count in it without a capture; zeroed because it would keep its
  // value if the test ran again in the same process.
  static int bedQuestions = 0;
  bedQuestions = 0;
  const TAskYesNoProc keptAsk = AskYesNoProc;
  AskYesNoProc = [](const std::string&, int32_t) {
    ++bedQuestions;
    return false;
  };
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({5, 0, 0}, 0, false, 0);
  db.Materials().AddMaterial(Material("C25", 3e12));  // half a wave of 6.2 m: a 5 m beam needs no division
  TSzelvenyRec stiff = Section("R30", 0.09);
  stiff.Iz = 2e-3f;
  db.Sections().AddSection(stiff);
  const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam, 1);
  TLineAttrRec a = db.Lines().Attr(beam);
  a.Material = 1;
  a.Section = 1;
  // With k = 1e6 the first stiffness gives 4 * 3e12 * 2e-3 / 1e6 = 24000, whose fourth root is
  // 12.4 m, so half a wave is longer than the 5 m beam.
  a.Beam.Bed[1] = 1e6f;
  db.Lines().PutAttr(beam, a);

  // No leaves material 1 as it was, and the beam still refers to number 1, so its wave length is
  // the same.
  answers = {mrNo};
  shell::AddMaterialsToModel(db, {Material("C25", 3e7)});  // appended under a free name
  EXPECT_EQ(bedQuestions, 0);
  answers = {mrYes};
  shell::AddMaterialsToModel(db, {Material("C25", 3e7)});  // half a wave of 0.35 m now
  EXPECT_EQ(bedQuestions, 1);

  TSzelvenyList list;
  list.CreatePlain();
  TSzelvenyRec soft = Section("R30", 0.09);
  // Half the Iz gives 4 * 3e7 * 1e-3 / 1e6 = 0.12, fourth root 0.59 m, half a wave 0.29 m. The
  // count runs on from the material's question to 2.
  soft.Iz = 1e-3f;
  list.PutSection(1, soft);
  answers = {mrYes};
  shell::AddSectionsToModel(db, list);
  EXPECT_EQ(bedQuestions, 2);
  EXPECT_EQ(db.Lines().Count(), 1) << "the engineer said no: the beam stays whole";
  AskYesNoProc = keptAsk;
}

// Plays the library dialog with a fixed result. ShowModal raises the caller's flag, which tells a
// dialog that was cancelled from one that never opened.
struct TFakeMaterials : TMaterialLibraryView {
  bool empty;
  int32_t result;
  bool* shown;
  TFakeMaterials(bool e, int32_t r, bool* s) : empty(e), result(r), shown(s) {}
  bool Empty() const override { return empty; }
  int32_t ShowModal() override {
    *shown = true;
    return result;
  }
  std::vector<TMaterialRec> Chosen() const override { return {Material("S355", 2.1e8)}; }
};

// Chosen hands out a reference to the view's own list, so the list is good only while the view
// lives.
struct TFakeSections : TSectionSourceView {
  TSzelvenyList list;
  int32_t result;
  explicit TFakeSections(int32_t r) : result(r) {
    list.CreatePlain();
    list.PutSection(1, Section("HEA100", 0.002));
  }
  bool Empty() const override { return false; }
  int32_t ShowModal() override { return result; }
  TSzelvenyList& Chosen() override { return list; }
};

// Without a model or with an empty library the answer is -1 before any dialog shows. The rows
// share one model, and as the first three add nothing, the chosen material becomes number 1.
TEST_F(LibraryImportsTest, ThroughTheLibraryDialogs) {
  struct {
    const char* what;
    bool modelOpen;
    bool empty;
    int32_t result;
    bool shown;
    int32_t answer;
  } const cases[] = {{"no model", false, false, mrOk, false, -1},
                     {"empty library", true, true, mrOk, false, -1},
                     {"cancelled", true, false, mrCancel, true, -1},
                     {"chosen", true, false, mrOk, true, 1}};
  for (const auto& c : cases) {
    DesktopHooks.OpenModel = [&]() { return c.modelOpen ? &db : nullptr; };
    bool shown = false;
    CreateMaterialLibraryView = [&] { return std::make_unique<TFakeMaterials>(c.empty, c.result, &shown); };
    EXPECT_EQ(shell::ImportLibraryMaterials(), c.answer) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
  }
  // This has to come before the section hook is set below, as it checks the answer while the hook
  // is still empty.
  EXPECT_EQ(shell::ImportLibrarySections(1), -1);  // no library dialog installed
  CreateSectionLibraryView = [](int32_t) { return std::make_unique<TFakeSections>(mrOk); };
  CreateNewSectionsView = [] { return std::make_unique<TFakeSections>(mrCancel); };
  EXPECT_EQ(shell::ImportLibrarySections(1), 1);
  EXPECT_EQ(shell::EditNewSections(), -1);
}

}  // namespace
