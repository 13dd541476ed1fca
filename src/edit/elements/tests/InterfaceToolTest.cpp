// The interface element tools on a model view desktop: the dialog's OK
// rules, what the node-to-node tool writes on which lines (the first node
// by the selection, 0.5 when the selection cannot tell it, a beam only
// when overwriting), that a refusal opens no undo step, and the
// quadrilaterals the line-to-line tool turns into elements.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/elements/InterfaceTaszk.h"
#include "edit/elements/frmInterface.h"
#include "edit/elements/frmInterfacePalette.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

using TInterfaceAnswer = std::function<uint8_t(Tfrm_Interface&)>;

// Answers for the yes/no questions, taken from the front. The replacement for AskYesNoProc
// captures nothing and so cannot reach fixture members, which is why the queue is static. It
// outlives each test, so SetUp has to empty it.
std::deque<bool>& YesNoAnswers() {
  static std::deque<bool> answers;
  return answers;
}
// The question texts in the order asked, static for the same reason as the answers. Questions that
// found no queued answer are recorded too.
std::vector<std::string>& Questions() {
  static std::vector<std::string> asked;
  return asked;
}

// Runs the two interface element tools with every user decision scripted. Modal dialogs take their
// answers from answers, yes/no questions from YesNoAnswers, and a request to select objects in the
// views is noted in selections and given up. A test builds nodes and lines, queues its replies,
// starts a tool with RunNN or RunLL, and then checks the elements, line kinds and undo depth.
// Since the selection decides which node or line comes first, tests that loop over cases must
// clear it between them.
class InterfaceToolTest : public ElemToolFixture {
 protected:
  void SetUp() override {
    ElemToolFixture::SetUp();
    CreateQuantityObjects();
    YesNoAnswers().clear();
    Questions().clear();
    // AskYesNoProc is global, so the old one is kept for TearDown to put back; otherwise later
    // tests would get this scripted one.
    savedAsk = AskYesNoProc;
    AskYesNoProc = [](const std::string& text, int32_t) {
      Questions().push_back(text);
      // An unplanned question is answered no, but it stays in Questions, where a test that counts
      // them will notice it.
      if (YesNoAnswers().empty()) return false;
      const bool yes = YesNoAnswers().front();
      YesNoAnswers().pop_front();
      return yes;
    };
    // A modal selection in the views: the user gives up.
    TaskHooks().SelectObjectsModal = [this](int32_t prompt, const TObjKindSet&) {
      // The prompt number is the only trace of the request, and it lets a test tell which
      // selection the tool asked for.
      selections.push_back(prompt);
      return false;
    };
    responder.OnShowModal = [this](TForm& f) {
      auto* d = dynamic_cast<Tfrm_Interface*>(&f);
      // Any form but the interface dialog, or a dialog with no answer left, is cancelled and
      // leaves the queue alone. A test can therefore queue an answer and check afterwards that it
      // was not used.
      if (!d || answers.empty()) return int(mrCancel);
      TInterfaceAnswer answer = answers.front();
      answers.erase(answers.begin());
      d->CloseAction = answer(*d);
      return int(d->CloseAction == rcaCancel ? mrCancel : mrOk);
    };
  }
  void TearDown() override {
    AskYesNoProc = savedAsk;
    ElemToolFixture::TearDown();
    FreeQuantityObjects();
  }
  int32_t Node(double x, double y, bool selected = false) {
    const int32_t n = int32_t(Db().Nodes().AddNode({x, y, 0}, 0, false, 0));
    Db().Nodes().SetFlag(n, kFlagsSelected, selected);
    return n;
  }
  // Lines are selected unless told otherwise, while nodes are not: the lines choose what the tool
  // works on, and a selected node marks the first side.
  int32_t Line(int32_t a, int32_t b, uint8_t kind = lkPlain, bool selected = true) {
    const int32_t l = int32_t(fixture::AddLine(Db(), a, b, kind));
    Db().Lines().SetFlag(l, kFlagsSelected, selected);
    return l;
  }
  static void Type(TLabelMertek* field, double internal) {
    field->SetValueExt(internal);
    static_cast<TTmrCombo*>(field->Sister())->ReflectValue();
  }
  // Types K_x and answers OK.
  static TInterfaceAnswer OkWith(double stiffness) {
    // The stiffness is captured by value, because the function runs later, when the dialog is
    // shown. UpdateOk is called so that the OK button and the limit boxes follow the typed value
    // before the dialog closes.
    return [stiffness](Tfrm_Interface& d) {
      Type(d.Stiffness[0], stiffness);
      d.UpdateOk();
      return uint8_t(rcaOk);
    };
  }
  // Elements are numbered from 1, so after a run that started with Count() equal to before, the
  // first new one is Element(before + 1).
  TInterfaceRec Element(int64_t i) { return Db().Interfaces().Interface(i); }
  void RunNN() { TaskManager->StartTask(std::make_unique<TInterfaceTaszk_NN>(kLevelTool)); }
  void RunLL() { TaskManager->StartTask(std::make_unique<TInterfaceTaszk_LL>(kLevelTool)); }

  TTestResponder responder;
  std::vector<TInterfaceAnswer> answers;
  std::vector<int32_t> selections;
  TAskYesNoProc savedAsk = nullptr;
};

}  // namespace

TEST_F(InterfaceToolTest, TheDialogAllowsOkOnlyWithAStiffnessAndNoNegativeOneAndLimitsOnlyWithAStiffness) {
  Line(Node(0, 0), Node(1, 0, true));
  struct Row {
    const char* name;
    std::array<double, 6> stiffness;
    bool ok;
  };
  const Row rows[] = {
      {"all zero", {0, 0, 0, 0, 0, 0}, false},
      {"one negative", {1000, -5, 0, 0, 0, 0}, false},
      {"one translational", {1000, 0, 0, 0, 0, 0}, true},
      {"one rotational", {0, 0, 0, 0, 0, 20}, true},
  };
  answers.push_back([&rows](Tfrm_Interface& d) {
    EXPECT_EQ(d.Mode, 0);
    EXPECT_EQ(d.ElementType, 0);
    EXPECT_FLOAT_EQ(float(d.lmIntLoc->GetValueExt()), 0.5f);
    EXPECT_TRUE(d.tseIntLoc->Enabled()) << "the selected end tells the first node";
    EXPECT_FALSE(d.cbFelulDef->Enabled()) << "only plain lines are selected";
    for (const Row& r : rows) {
      // Every row types all six values, including the zeros, so nothing is carried over from the
      // row before.
      for (size_t k = 0; k < 6; ++k) Type(d.Stiffness[k], r.stiffness[k]);
      d.UpdateOk();
      EXPECT_EQ(d.btnOK->Enabled(), r.ok) << r.name;
      // Each limit box follows its own stiffness and not the OK button. In the row 1000, -5 OK is
      // off, yet limit 0 is enabled and limit 1 is not.
      for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(d.LimitBox[k]->Enabled(), r.stiffness[k] > 0) << r.name << " limit " << k;
    }
    return uint8_t(rcaCancel);
  });
  RunNN();
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(Db().Interfaces().Count(), 0);
}

TEST_F(InterfaceToolTest, AReferenceThatCannotFixTheAxesFallsBackToGlobalWithAnError) {
  Line(Node(0, 0), Node(1, 0, true));
  // A vector along the line cannot fix local z of a line along x.
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = TVector3{1, 0, 0};
  // The reference has to be in the model before the tool starts, so that the dialog has it to try
  // when the reference direction is chosen.
  Db().References().AddReference(ref);
  answers.push_back([](Tfrm_Interface& d) {
    d.rbGeo->SetChecked(true);
    d.rbGeo->OnClick(d.rbGeo);
    EXPECT_EQ(d.GetDirMode(), 0) << "back to global axes";
    return uint8_t(rcaCancel);
  });
  RunNN();
  ASSERT_FALSE(Boxes().empty());
  // A box is recorded as two texts joined by a bar, here the error 2218 and 2219. Only the last
  // box is compared.
  EXPECT_EQ(Boxes().back(), ProgramText(2218) + "|" + ProgramText(2219));
}

TEST_F(InterfaceToolTest, NodeToNodeElementsTakeTheirFirstNodeFromTheSelection) {
  struct Case {
    const char* name;
    bool first, second;  // end nodes selected
    bool yes;            // the answer to "cannot tell the first node"
    int firstNode;       // 1 the line's first end node, 2 its second, 0 no element
    bool fixed;          // the position fixed at 0.5
  };
  // One selected end is the first node, and the position stays free. With both ends or neither,
  // the tool asks: no makes nothing, yes fixes the position at 0.5. The node order is then still
  // defined: the line's first end when both are selected, its second when neither is.
  const Case cases[] = {
      {"the second end selected", false, true, false, 2, false},
      {"the first end selected", true, false, false, 1, false},
      {"both ends, yes", true, true, true, 1, true},
      {"neither end, yes", false, false, true, 2, true},
      {"both ends, no", true, true, false, 0, false},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t a = Node(x, 0, c.first), b = Node(x, 1, c.second);
    x += 2;
    const int32_t l = Line(a, b);
    const int64_t before = Db().Interfaces().Count();
    const int32_t depth = UndoDepth();
    // Assigned rather than appended, so an answer left by a case that asked no question is
    // dropped.
    YesNoAnswers() = {c.yes};
    answers.push_back([&c](Tfrm_Interface& d) {
      EXPECT_EQ(d.FixedPosition, c.fixed);
      // Only a free position is changed, to 0.25, which differs from the default 0.5. A fixed one
      // must still read 0.5.
      if (!c.fixed) d.lmIntLoc->SetValueExt(0.25);
      EXPECT_FLOAT_EQ(float(d.lmIntLoc->GetValueExt()), c.fixed ? 0.5f : 0.25f);
      return OkWith(1000)(d);
    });
    RunNN();
    // A refused case may leave its answer in the queue, and the next case's dialog would then take
    // the wrong one.
    answers.clear();
    if (c.firstNode == 0) {
      EXPECT_EQ(Db().Interfaces().Count(), before);
      EXPECT_EQ(Db().Lines().GetKind(l), lkPlain);
      EXPECT_EQ(UndoDepth(), depth);
    } else {
      ASSERT_EQ(Db().Interfaces().Count(), before + 1);
      const TInterfaceRec r = Element(before + 1);
      EXPECT_EQ(Db().Lines().GetKind(l), lkInterface0);
      EXPECT_EQ(Val(r.Kind), ikNodes);
      EXPECT_EQ(Val(r.Side1), c.firstNode == 1 ? a : b);
      EXPECT_EQ(Val(r.Side2), c.firstNode == 1 ? b : a);
      EXPECT_EQ(Val(r.Lines[0]), l);
      EXPECT_FLOAT_EQ(Val(r.Position), c.fixed ? 0.5f : 0.25f);
      EXPECT_FLOAT_EQ(Val(r.Stiffness[0]), 1000.0f);
      EXPECT_EQ(Val(r.AxisRule), iarGlobal);
      EXPECT_EQ(UndoDepth(), depth + 1);
    }
    // The tool leaves nothing selected.
    EXPECT_EQ(Db().Lines().SelectedCount(), 0);
    // The end nodes are cleared by hand, since a node left selected is exactly what the tool reads
    // to find the first side.
    for (const int32_t n : {a, b}) Db().Nodes().SetFlag(n, kFlagsSelected, false);
  }
}

TEST_F(InterfaceToolTest, ABeamBecomesAnInterfaceLineOnlyWithTheOverwriteBoxTicked) {
  // The order of the passes matters: the unticked one comes first and must leave no element, so
  // the count below is 0 and then 1. The second pass uses a beam of its own at x = 2.
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    const int32_t a = Node(overwrite ? 2 : 0, 0), b = Node(overwrite ? 2 : 0, 1, true);
    const int32_t beam = Line(a, b, lkBeam);
    const int32_t depth = UndoDepth();
    answers.push_back([overwrite](Tfrm_Interface& d) {
      EXPECT_TRUE(d.cbFelulDef->Enabled());
      EXPECT_TRUE(d.cbFelulDef->Checked());
      // The box opens ticked when a beam is selected, so the pass without overwriting has to
      // untick it.
      d.cbFelulDef->SetChecked(overwrite);
      return OkWith(500)(d);
    });
    RunNN();
    EXPECT_EQ(Db().Lines().GetKind(beam), overwrite ? lkInterface0 : lkBeam);
    EXPECT_EQ(Db().Interfaces().Count(), overwrite ? 1 : 0);
    EXPECT_EQ(UndoDepth(), depth + (overwrite ? 1 : 0)) << "a step only when something changed";
    Db().Nodes().SetFlag(b, kFlagsSelected, false);
  }
}

TEST_F(InterfaceToolTest, EdgesOfSurfaceElementsNeverReceiveANodeToNodeElement) {
  const int32_t n1 = Node(0, 0, true), n2 = Node(1, 0), n3 = Node(1, 1);
  const int32_t e1 = Line(n1, n2), e2 = Line(n2, n3, lkPlain, false), e3 = Line(n3, n1, lkPlain, false);
  // The edges keep the kind lkPlain, so the kind alone cannot rule them out; the tool has to
  // notice that a surface uses them.
  fixture::AddSurface(Db(), {n1, n2, n3}, {e1, e2, e3});
  answers.push_back(OkWith(1000));
  RunNN();
  EXPECT_EQ(Db().Interfaces().Count(), 0);
  EXPECT_EQ(Db().Lines().GetKind(e1), lkPlain);
  EXPECT_EQ(selections, (std::vector<int32_t>{1787})) << "the edge left the selection: the user is asked for lines";
  EXPECT_FALSE(answers.empty()) << "no dialog";
}

TEST_F(InterfaceToolTest, ARefusalForZeroStiffnessLeavesNoUndoStepAndTheDialogComesBack) {
  const int32_t a = Node(0, 0), b = Node(0, 1, true);
  const int32_t l = Line(a, b);
  answers.push_back(OkWith(1000));
  RunNN();
  ASSERT_EQ(Db().Interfaces().Count(), 1);
  const int32_t depth = UndoDepth();
  // The first run left nothing selected. Selecting the line again, now that it carries an element,
  // is what opens the dialog in modify mode.
  Db().Lines().SetFlag(l, kFlagsSelected, true);
  // Cleared so that the count of one box below covers the refused apply alone.
  Boxes().clear();
  answers.push_back([](Tfrm_Interface& d) {
    EXPECT_EQ(d.Mode, 1) << "the only selected line carries an element";
    EXPECT_TRUE(d.StiffnessBox[0]->Checked()) << "one element: every box ticked";
    // The element was made with only its first stiffness typed. Writing 0 to that one alone would
    // leave it with none, which the tool must refuse.
    for (size_t k = 1; k < 6; ++k) d.StiffnessBox[k]->SetChecked(false);
    Type(d.Stiffness[0], 0);
    return uint8_t(rcaOk);
  });
  answers.push_back([](Tfrm_Interface& d) {
    EXPECT_TRUE(d.Reshown);
    return uint8_t(rcaCancel);
  });
  RunNN();
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(82) + "|" + ProgramText(1797));
  EXPECT_EQ(UndoDepth(), depth) << "no step for a refused apply";
  EXPECT_FLOAT_EQ(Val(Element(1).Stiffness[0]), 1000.0f);
}

TEST_F(InterfaceToolTest, ModifyModeChangesOnlyTheTickedValuesAndLimitsNeedAStiffness) {
  const int32_t l = Line(Node(0, 0), Node(0, 1, true));
  answers.push_back([](Tfrm_Interface& d) {
    Type(d.Stiffness[0], 1000);
    Type(d.Stiffness[1], 2000);
    d.UpdateOk();
    // The limit box can be used only once its stiffness is above zero and UpdateOk has run, hence
    // this order.
    d.LimitBox[0]->SetChecked(true);
    Type(d.Limit[0], 40);
    return uint8_t(rcaOk);
  });
  RunNN();
  ASSERT_EQ(Db().Interfaces().Count(), 1);
  EXPECT_FLOAT_EQ(Val(Element(1).Limit[0]), 40.0f);
  Db().Lines().SetFlag(l, kFlagsSelected, true);
  const int32_t depth = UndoDepth();
  answers.push_back([](Tfrm_Interface& d) {
    EXPECT_EQ(d.Mode, 1);
    // Leaves only the second stiffness ticked, and the position box is unticked too. The change
    // from 2000 to 3000 must then be the only difference: the first stays 1000, its limit 40 and
    // the position 0.5.
    for (size_t k = 0; k < 6; ++k) d.StiffnessBox[k]->SetChecked(k == 1);
    d.cbIntLoc->SetChecked(false);
    Type(d.Stiffness[1], 3000);
    d.UpdateOk();
    return uint8_t(rcaOk);
  });
  RunNN();
  const TInterfaceRec r = Element(1);
  EXPECT_FLOAT_EQ(Val(r.Stiffness[0]), 1000.0f);
  EXPECT_FLOAT_EQ(Val(r.Stiffness[1]), 3000.0f);
  EXPECT_FLOAT_EQ(Val(r.Limit[0]), 40.0f) << "an unticked stiffness keeps its limit";
  EXPECT_FLOAT_EQ(Val(r.Position), 0.5f);
  EXPECT_EQ(UndoDepth(), depth + 1);
}

namespace {

// Two ribs 1-2 and 3-4 with plain lines 1-3 and 2-4 joining their ends.
struct TInterfaceQuad {
  // Counted from 0: n[0] and n[1] are the ends of the rib at the lower y, n[2] and n[3] those of
  // the other. Nodes 0 and 2 share one x, and nodes 1 and 3 lie 4 further along.
  int32_t n[4];
  // The ribs are a (n[0] to n[1]) and b (n[2] to n[3]). The end lines are r1 (n[0] to n[2]) and r2
  // (n[1] to n[3]).
  int32_t a, b, r1, r2;
};

}  // namespace

TEST_F(InterfaceToolTest, FourLinesGiveOneLineToLineElementWithLineAByItsSelectedEndNodes) {
  struct Case {
    const char* name;
    bool nodesOfSecond;  // the nodes of the second rib are selected, else those of the first
    bool diagonal;       // a selected diagonal joins opposite corners
    bool extra;          // a selected line elsewhere that no quadrilateral uses
    int elements;
    int questions;
  };
  // A selected line that fits no quadrilateral leads to one question. Answering no goes on with
  // what was found: the unused line elsewhere still leaves one element, while the diagonal spoils
  // the quadrilateral and nothing is made.
  const Case cases[] = {
      {"first rib by its nodes", false, false, false, 1, 0},
      {"second rib by its nodes", true, false, false, 1, 0},
      {"a diagonal", false, true, false, 0, 1},
      {"an unused line, answered no", false, false, true, 1, 1},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TInterfaceQuad q{};
    q.n[0] = Node(x, 0, !c.nodesOfSecond);
    q.n[1] = Node(x + 4, 0, !c.nodesOfSecond);
    q.n[2] = Node(x, 1, c.nodesOfSecond);
    q.n[3] = Node(x + 4, 1, c.nodesOfSecond);
    q.a = Line(q.n[0], q.n[1], lkRib);
    q.b = Line(q.n[2], q.n[3], lkRib);
    q.r1 = Line(q.n[0], q.n[2]);
    q.r2 = Line(q.n[1], q.n[3]);
    // Lines count from 1, so 0 can stand for "no additional line" in the check below.
    int32_t other = 0;
    if (c.diagonal) other = Line(q.n[0], q.n[3]);
    if (c.extra) other = Line(Node(x, 5), Node(x + 1, 5));
    x += 10;
    const int64_t before = Db().Interfaces().Count();
    Questions().clear();
    YesNoAnswers() = {false};
    answers.push_back([](Tfrm_Interface& d) {
      EXPECT_EQ(d.ElementType, 1);
      EXPECT_FALSE(d.gbTipus->Visible()) << "the direction is always the element's";
      EXPECT_EQ(d.Stiffness[0]->Caption(), ProgramText(2227));
      return OkWith(2e6)(d);
    });
    RunLL();
    answers.clear();
    EXPECT_EQ(int(Questions().size()), c.questions);
    if (c.questions > 0) {
      EXPECT_NE(Questions()[0].find(ProgramText(1817)), std::string::npos);
    }
    ASSERT_EQ(Db().Interfaces().Count(), before + c.elements);
    if (c.elements == 1) {
      const TInterfaceRec r = Element(before + 1);
      const int32_t lineA = c.nodesOfSecond ? q.b : q.a, lineB = c.nodesOfSecond ? q.a : q.b;
      EXPECT_EQ(Val(r.Kind), ikLines);
      EXPECT_EQ(Val(r.Side1), lineA);
      EXPECT_EQ(Val(r.Side2), lineB);
      // Line A starts at n[0] when it is a and at n[2] when it is b. Both are ends of r1, so r1
      // comes first either way and only the two sides swap.
      EXPECT_EQ(Val(r.Lines[0]), q.r1) << "the end line at line A's first node";
      EXPECT_EQ(Val(r.Lines[1]), q.r2);
      EXPECT_EQ(Val(r.AxisRule), iarLine);
      EXPECT_FLOAT_EQ(Val(r.Stiffness[0]), 2e6f);
      for (const int32_t rung : {q.r1, q.r2}) EXPECT_EQ(Db().Lines().GetKind(rung), lkInterface1);
      if (other) {
        EXPECT_EQ(Db().Lines().GetKind(other), lkPlain);
      }
    } else {
      EXPECT_EQ(Db().Lines().GetKind(q.r1), lkPlain);
    }
    // The model keeps the quadrilaterals of all earlier cases. Any node or line still selected,
    // such as those of a refused case, would join the next search.
    for (int64_t n = 1; n <= Db().Nodes().Count(); ++n) Db().Nodes().SetFlag(n, kFlagsSelected, false);
    for (int64_t l = 1; l <= Db().Lines().Count(); ++l) Db().Lines().SetFlag(l, kFlagsSelected, false);
  }
}

TEST_F(InterfaceToolTest, AFaultInTheMiddleOfTheApplyPutsTheModelBackAndRecordsNoStep) {
  std::vector<int32_t> lines;
  for (int k = 0; k < 4; ++k) lines.push_back(Line(Node(2.0 * k, 0), Node(2.0 * k, 1, true)));
  const int32_t depth = UndoDepth();
  answers.push_back(OkWith(1000));
  int notices = 0;
  Db().OnChangeNotify = [&](TDBChangeSet&) {
    // The tool catches this itself: RunNN returns normally and the text turns up in a message box.
    // By the third notice some of the four lines may already have been changed.
    if (++notices == 3) throw std::runtime_error("disk full");
  };
  RunNN();
  Db().OnChangeNotify = nullptr;
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes().back().find("disk full"), std::string::npos);
  EXPECT_EQ(Db().Interfaces().Count(), 0);
  for (const int32_t l : lines) EXPECT_EQ(Db().Lines().GetKind(l), lkPlain) << l;
  EXPECT_EQ(UndoDepth(), depth);
}

TEST_F(InterfaceToolTest, WithoutNodesTheToolFindsItsOwnPairsAndAsksBeforePlacingThemHalfway) {
  struct Case {
    const char* name;
    int nodes;     // 0 none selected, 1 line A's of each quadrilateral, 2 line A's of the first, all four of the second
    bool second;   // a second quadrilateral beside the first
    bool yes;      // the answer to the question
    int asked;     // the text of the one question asked
    int elements;
    bool halfway;  // the position is fixed at 0.5
  };
  // In mode 2 the first quadrilateral has only line A's nodes selected and the second has all
  // four, which decides nothing. Answering no makes the first one alone. Answering yes asks for
  // the nodes again, and as the scripted selection gives up, not even the first is made.
  const Case cases[] = {
      {"no nodes, placing halfway accepted", 0, false, true, 1795, 1, true},
      {"no nodes, placing halfway refused", 0, false, false, 1795, 0, false},
      {"no nodes, two quadrilaterals", 0, true, true, 1795, 2, true},
      {"the nodes tell line A of both", 1, true, false, 0, 2, false},
      {"the nodes leave one open, answered no", 2, true, false, 1820, 1, false},
      {"the nodes leave one open, reselected and cancelled", 2, true, true, 1820, 0, false},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TInterfaceQuad> quads(c.second ? 2 : 1);
    for (size_t k = 0; k < quads.size(); ++k) {
      TInterfaceQuad& q = quads[k];
      // For mode 2 this gives bySide to quadrilateral 0 and all to quadrilateral 1. In mode 1
      // every quadrilateral is bySide, and in mode 0 neither flag is set.
      const bool bySide = c.nodes == 1 || (c.nodes == 2 && k == 0), all = c.nodes == 2 && k == 1;
      q.n[0] = Node(x, 0, bySide || all);
      q.n[1] = Node(x + 4, 0, bySide || all);
      q.n[2] = Node(x, 1, all);
      q.n[3] = Node(x + 4, 1, all);
      q.a = Line(q.n[0], q.n[1], lkRib);
      q.b = Line(q.n[2], q.n[3], lkRib);
      q.r1 = Line(q.n[0], q.n[2]);
      q.r2 = Line(q.n[1], q.n[3]);
      x += 10;
    }
    const int64_t before = Db().Interfaces().Count();
    Questions().clear();
    selections.clear();
    YesNoAnswers() = {c.yes};
    bool fixed = false;
    answers.push_back([&fixed](Tfrm_Interface& d) {
      // Read while the dialog is open and kept for later. It is checked only when elements were
      // made, since a refused case may show no dialog.
      fixed = d.FixedPosition;
      return OkWith(1e6)(d);
    });
    RunLL();
    answers.clear();
    ASSERT_EQ(int(Questions().size()), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_NE(Questions()[0].find(ProgramText(c.asked)), std::string::npos);
    }
    if (c.asked == 1820 && c.yes) {
      EXPECT_EQ(selections, std::vector<int32_t>{1811}) << "yes chooses the nodes again";
    }
    ASSERT_EQ(Db().Interfaces().Count(), before + c.elements);
    if (c.elements > 0) {
      EXPECT_EQ(fixed, c.halfway);
    }
    // New elements are expected in the order the quadrilaterals were drawn, so element before + 1
    // + e belongs to quads[e].
    for (int e = 0; e < c.elements; ++e) {
      const TInterfaceQuad& q = quads[size_t(e)];
      const TInterfaceRec r = Element(before + 1 + e);
      // Without nodes line A is the long line across from the first end line's first node.
      const int32_t lineA = c.nodes == 0 ? q.b : q.a, lineB = c.nodes == 0 ? q.a : q.b;
      EXPECT_EQ(Val(r.Side1), lineA);
      EXPECT_EQ(Val(r.Side2), lineB);
      EXPECT_EQ(Val(r.Lines[0]), q.r1) << "the end line at line A's first node";
      EXPECT_EQ(Val(r.Lines[1]), q.r2);
      if (c.halfway) {
        EXPECT_FLOAT_EQ(Val(r.Position), 0.5f);
      }
      for (const int32_t rung : {q.r1, q.r2}) EXPECT_EQ(Db().Lines().GetKind(rung), lkInterface1);
    }
    // The quadrilaterals that got no element must keep plain end lines. With no elements at all,
    // this covers them from index 0.
    for (size_t k = size_t(c.elements); k < quads.size(); ++k) EXPECT_EQ(Db().Lines().GetKind(quads[k].r1), lkPlain);
    for (int64_t n = 1; n <= Db().Nodes().Count(); ++n) Db().Nodes().SetFlag(n, kFlagsSelected, false);
    for (int64_t l = 1; l <= Db().Lines().Count(); ++l) Db().Lines().SetFlag(l, kFlagsSelected, false);
  }
}

// Four plain lines of a quadrilateral can pair either way (each pair the long
// lines): the search takes them once, so one element is made, not two.
TEST_F(InterfaceToolTest, FourPlainLinesMakeOneCandidateWhicheverPairIsLong) {
  const int32_t n0 = Node(0, 0), n1 = Node(4, 0), n2 = Node(0, 1), n3 = Node(4, 1);
  Line(n0, n1);
  Line(n2, n3);
  Line(n0, n2);
  Line(n1, n3);
  const std::unique_ptr<TSwapFile> candidates = FindLinePairs(Db());
  // A null result has to stop the test here, because the next line calls through the pointer.
  ASSERT_NE(candidates, nullptr);
  EXPECT_EQ(candidates->Count(), 1);
}

TEST_F(InterfaceToolTest, ThePaletteStartsItsToolAndHandsItToTheInterfaceButton) {
  const int32_t a = Node(0, 0, true), b = Node(0, 1);
  const int32_t bearing = Line(a, b);
  struct TCase {
    int32_t stored;  // the button's picture when the palette is made
    int32_t pressed;
  };
  // The palette takes up the tool whose picture the button already shows. A picture that belongs
  // to neither tool, such as 0, falls back to the node-to-node one.
  for (const TCase c : {TCase{kInterfacePointImage, kInterfacePointImage},
                        TCase{kInterfaceLineImage, kInterfaceLineImage}, TCase{0, kInterfacePointImage}}) {
    SCOPED_TRACE(c.stored);
    auto* button = new TToolButton(form);
    button->SetImageIndex(c.stored);
    std::vector<std::string> ran;
    auto* palette = new TfrmInterface(form, button, [&ran](const std::string& action) { ran.push_back(action); });
    EXPECT_EQ(button->ImageIndex(), c.pressed);
    EXPECT_TRUE(palette->ButtonOfImage(c.pressed)->Down());
    EXPECT_EQ(button->Hint(), ProgramText(1502) + "|" + ProgramText(1503));
    EXPECT_EQ(palette->acLine->Hint(), button->Hint());
    // The button repeats the tool it shows through the window's action.
    button->OnClick(button);
    EXPECT_EQ(ran, std::vector<std::string>{TfrmInterface::ActionName(c.pressed)});
    palette->UpdateActions(true, false);
    EXPECT_FALSE(palette->acPoint->Enabled()) << "no lines, no tool";
    EXPECT_FALSE(palette->acLine->Enabled());
    palette->UpdateActions(true, true);
    ASSERT_TRUE(palette->acPoint->Enabled());

    // The node-to-node tool from the palette: its dialog comes while the
    // button shows it pressed, and the bearing becomes an element.
    bool downWhileRunning = false;
    answers.push_back([&](Tfrm_Interface& d) {
      // Can only be read from inside the answer, as that is when the tool is running. Execute
      // returns after the dialog has closed.
      downWhileRunning = button->Down();
      return OkWith(1e6)(d);
    });
    Db().Lines().SetFlag(bearing, kFlagsSelected, true);
    palette->acPoint->Execute();
    EXPECT_TRUE(answers.empty()) << "the tool ran its dialog";
    EXPECT_TRUE(downWhileRunning);
    EXPECT_EQ(button->ImageIndex(), kInterfacePointImage);
    EXPECT_EQ(button->Caption(), ProgramText(1807));
    EXPECT_TRUE(palette->btnPoint->Down());
    EXPECT_FALSE(palette->btnLine->Down());
    // The same line serves all three passes. The first turns it into an element; from the second
    // on the tool meets a line that already carries one.
    EXPECT_EQ(Db().Lines().GetKind(bearing), lkInterface0);
    EXPECT_EQ(dynamic_cast<TInterfaceTaszk*>(TaskManager->CurrentTask), nullptr) << "the tool ended";

    // The line-to-line tool chosen: the button takes it (the bearing alone
    // makes no quadrilateral: nothing is asked or written).
    const int64_t elements = Db().Interfaces().Count();
    palette->acLine->Execute();
    EXPECT_EQ(button->ImageIndex(), kInterfaceLineImage);
    EXPECT_EQ(button->Caption(), ProgramText(1808));
    EXPECT_TRUE(palette->btnLine->Down());
    EXPECT_FALSE(palette->btnPoint->Down());
    EXPECT_EQ(Db().Interfaces().Count(), elements);
    // Drops the action recorded by the earlier click, so that the list compared below holds only
    // the line-to-line one.
    ran.clear();
    button->OnClick(button);
    EXPECT_EQ(ran, std::vector<std::string>{"acInterfaceL"});
    // The palette goes before the button it was given, and both go before ran, which the palette's
    // callback writes to.
    palette->Free();
    delete button;
  }
}
