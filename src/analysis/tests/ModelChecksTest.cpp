/*
 * Checks which models are refused, questioned or let through before an analysis. SetUp builds a
 * sound portal frame, a test spoils or changes one thing in it, and Check runs CheckModel and
 * turns the outcome into a string: a pass, the text of a refusal, or an abort with the entries of
 * the error list. Questions reach the test through the AskYesNoProc hook, which records them in
 * asked and replies with answer. Expected strings and recorded questions together show how a run
 * ended and what the user would have seen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadCaseEditor.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/Exception.h"
#include "model/stores/DBErrorList.h"
#include "sections/SzelvenyRec.h"

namespace {

// At namespace scope, so that the hook, a lambda without captures, can reach them. They outlive a
// single test, which is why SetUp resets both.
std::vector<std::string> asked;
bool answer = true;

// Restrained y, rx, rz: what a frame in the XZ plane needs.
constexpr uint8_t kPlaneXZ = 0x2A;

// A portal frame in the XZ plane on two supports, with one nodal load.
class ModelChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    asked.clear();
    answer = true;
    AskYesNoProc = [](const std::string& text, int32_t) {
      // Keeps the part before the first bar; a text without one is kept whole, since find then
      // returns npos.
      asked.push_back(text.substr(0, text.find('|')));
      return answer;
    };
    db.Create();
    const TVector3 at[] = {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}};
    for (const TVector3& p : at) db.Nodes().AddNode(p, kPlaneXZ, false, 0);
    TMaterialRec m{};
    m.Name.Set("S235");
    db.Materials().AddMaterial(m);
    db.Sections().AddSection(Section("HEA 200", 5.4e-3));
    // Two columns 3 high and a beam 4 long, joining nodes 1-2, 2-3 and 3-4; the supports stand at
    // the column feet, nodes 1 and 4.
    for (int k = 1; k <= 3; ++k) fixture::AddLine(db, k, k + 1, lkBeam, 1);
    for (int k = 1; k <= 3; ++k) {
      TLineAttrRec a{};
      db.Lines().GetAttr(k, a);
      a.Section = 1;
      db.Lines().PutAttr(k, a);
    }
    for (const int32_t node : {1, 4}) {
      TSupportRec s{};
      s.Node = node;
      s.Kind = 1;
      db.Supports().AddSupport(s);
    }
    TTeherRec load = fixture::MakeLoad(1, 2, 1);
    db.Loads().Append(&load);
  }

  // The hook is global and would otherwise still be set when later tests run.
  void TearDown() override { AskYesNoProc = nullptr; }

  static TSzelvenyRec Section(const std::string& name, double area) {
    TSzelvenyRec r{};
    r.Name.Set(name);
    r.A = area;
    r.It = r.Iy = r.Iz = 1e-5;
    r.Width = r.Height = 0.2;
    return r;
  }

  // Runs the checks of an analysis of the type; the outcome as a word.
  std::string Check(uint8_t type = 0, int32_t chosen = 0, std::initializer_list<int> bytes = {}) {
    TSzamParamRec params{};
    params.Type = type;
    params.CaseId = chosen;
    for (const int b : bytes) reinterpret_cast<uint8_t*>(&params)[b] = 1;
    TCalcWindow w(db, params);
    w.FillModelCopies();
    TSzamElokObj prep(w);
    prep.CollectEntities();
    try {
      // No test expects "false", so a check that merely returns false, without raising anything,
      // fails the comparison.
      return prep.CheckModel() ? "passes" : "false";
    } catch (const EKorvError& e) {
      return e.what();
    } catch (const EAbort&) {
      std::string ids;
      TErrorRecA errors;
      db.Errors().GetAll(errors);
      // Each entry reads as number, colon, value and text: error 501 with value 0 for section HEA
      // 200 becomes " 501:0HEA 200". An empty list leaves just "abort".
      for (const TErrorRec& r : errors) ids += " " + std::to_string(r.Id) + ":" + std::to_string(r.Value) + r.Text;
      return "abort" + ids;
    }
  }

  TKorvDataBase db;
};

TEST_F(ModelChecksTest, RefusalsAndQuestionsInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(TKorvDataBase&)> change;
    uint8_t type;
    std::string outcome;
    std::vector<std::string> questions;
  };
  auto text = [](int32_t id) { return ProgramText(id); };
  const Case cases[] = {
      {"sound", [](TKorvDataBase&) {}, 0, "passes", {}},
      {"a beam without material",
       [](TKorvDataBase& d) {
         TLineAttrRec a{};
         d.Lines().GetAttr(2, a);
         // The changed line is number 2 but the error's value is 1, so the value is not the line
         // number.
         a.Material = 0;
         d.Lines().PutAttr(2, a);
       },
       0, "abort 101:1", {}},
      {"a used section without area",
       [](TKorvDataBase& d) {
         // The frame's three lines use section 1, so its zero area is reported under its name. The
         // row after this one gives zero area to a section no line uses, and that passes.
         TSzelvenyRec r{};
         d.Sections().GetRecord(1, r);
         r.A = 0;
         d.Sections().PutSection(1, r);
       },
       0, "abort 501:0HEA 200", {}},
      {"an unused section without area",
       [](TKorvDataBase& d) { d.Sections().AddSection(Section("spare", 0)); }, 0, "passes", {}},
      {"no loads", [](TKorvDataBase& d) { d.Loads().Delete(1); }, 0, text(461), {}},
      {"no loads, but a prescribed displacement",
       [](TKorvDataBase& d) {
         // This removes the only load; the prescribed displacement set below is enough for the run
         // to count as loaded.
         d.Loads().Delete(1);
         TNodeAttrRec a{};
         d.Nodes().GetAttr(1, a);
         a.Prescribed[0] = 0.01f;
         d.Nodes().PutAttr(1, a);
       },
       0, "passes", {}},
      {"vibration without masses", [](TKorvDataBase&) {}, 2, text(462), {}},
      {"a hundred load cases", [](TKorvDataBase& d) { fixture::AddLoadCases(d, 100); }, 0,
       FormatTextArgs(text(454), {"99"}), {}},
      // The load cases dialog limits static cases only: an influence-line
      // case beyond 99 static ones reaches the analysis, which refuses it.
      {"99 static cases and an influence line",
       [](TKorvDataBase& d) {
         // 99 static cases and the influence case make 100, one more than the analysis accepts.
         fixture::AddLoadCases(d, 99);
         TLoadCaseEditor e(d, "cases");
         int32_t c = 0;
         e.NewCase(ctInfluence, 0, c);
         e.Commit();
       },
       0, FormatTextArgs(text(454), {"99"}), {}},
      {"no supports",
       [](TKorvDataBase& d) {
         // The higher number goes first, so that deleting it cannot shift the number of the other.
         d.Supports().Delete(2);
         d.Supports().Delete(1);
       },
       0, "passes", {text(463)}},
      {"a node free across the plane",
       [](TKorvDataBase& d) { d.Nodes().PutDofMask(3, 0x28); }, 0, "passes", {text(126)}},
      {"an edge support off the surfaces",
       [](TKorvDataBase& d) {
         TSupportRec s{};
         s.Kind = 5;
         s.Ref = 1;
         d.Supports().AddSupport(s);
       },
       0, text(4021) + "\n\r\n\r" + text(4022), {}},
      {"a rigid body in buckling",
       [](TKorvDataBase& d) {
         TNodeAttrRec a{};
         d.Nodes().GetAttr(2, a);
         a.RigidBody = 1;
         d.Nodes().PutAttr(2, a);
       },
       4, text(4010), {}},
  };
  for (const Case& c : cases) {
    // Builds the frame again for each row, so one row's change does not carry into the next; this
    // counts on Create starting the database afresh. It also clears the recorded questions.
    SetUp();
    c.change(db);
    EXPECT_EQ(Check(c.type), c.outcome) << c.what;
    EXPECT_EQ(asked, c.questions) << c.what;
  }
}

TEST_F(ModelChecksTest, AnsweringNoEndsTheRunSilently) {
  // 0x28 is the plane's mask 0x2A without bit 1, the y restraint, so node 3 can move out of the
  // plane and the question comes up.
  db.Nodes().PutDofMask(3, 0x28);
  answer = false;
  // The refusal raises EAbort with an empty error list, so no message follows the word.
  EXPECT_EQ(Check(), "abort");
}

TEST_F(ModelChecksTest, ABadElementStaysSelectedAndUnchanged) {
  TLineAttrRec a{};
  db.Lines().GetAttr(2, a);
  // Only section 1 exists, so 7 refers to nothing.
  a.Section = 7;
  db.Lines().PutAttr(2, a);
  EXPECT_EQ(Check(), "abort 101:1");
  EXPECT_TRUE(db.Lines().HasFlag(2, kFlagsSelected));
  EXPECT_FALSE(db.Lines().HasFlag(1, kFlagsSelected));
  EXPECT_EQ(db.Lines().GetKind(2), lkBeam);
  db.Lines().GetAttr(2, a);
  // Read back from the database, to show that the check marks the line by selecting it and does
  // not repair its section or alter its kind.
  EXPECT_EQ(Val(a.Section), 7);
}

TEST_F(ModelChecksTest, VibrationOfALoadCaseNeedsNoMasses) {
  // With the same run type but neither a case nor byte 38, the table above expects a refusal for
  // missing masses.
  EXPECT_EQ(Check(2, 1), "passes");
  EXPECT_EQ(Check(2, 0, {38}), "passes");
}

TEST_F(ModelChecksTest, AStraightModelSkipsThePlaneCheck) {
  // Every node on the x axis, none restrained.
  for (int64_t i = 1; i <= 4; ++i) {
    // Nodes on one line do not define a plane, so no question is expected although nothing is
    // restrained. The temporary array lives until the end of the statement, long enough for Put to
    // read it.
    db.Nodes().Put(i, std::array<double, 3>{double(i), 0, 0}.data());
    db.Nodes().PutDofMask(i, 0);
  }
  EXPECT_EQ(Check(), "passes");
  EXPECT_TRUE(asked.empty());
}

TEST_F(ModelChecksTest, ASeismicCaseNeedsItsVibrationResultsAndItsModalCases) {
  fixture::AddLoadCases(db, 3);
  TTeherEsetRec r{};
  db.LoadCases().GetLoadCase(2, r);
  r.Type = 2;
  int32_t set = 0, modes = 2;
  // The two integers lie at odd byte offsets in the record, so they are copied bytewise rather
  // than written through a pointer that could be misaligned.
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + 27, &set, 4);
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + 31, &modes, 4);
  db.LoadCases().Put(2, &r);
  EXPECT_EQ(Check(), ProgramText(452));
  set = 1;
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + 27, &set, 4);
  db.LoadCases().Put(2, &r);
  // Modes to combine but no modal case made from them.
  EXPECT_EQ(Check(), ProgramText(452));
  // Case 3 receives the record of case 2, with set 1 and two modes, and only the type differs.
  // With it in place the refusal goes away, so both the set and a case of this type are needed.
  r.Type = 3;
  db.LoadCases().Put(3, &r);
  EXPECT_EQ(Check(), "passes");
  // Other analyses do not store linear results.
  EXPECT_EQ(Check(4, 1), "passes");
}

}  // namespace
