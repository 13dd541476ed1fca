// The support tools' shared cycle on a model view desktop, driven by a tool
// whose apply step writes the first stiffness of the selected supports:
// what the tools may touch, the zero check, the undo step and the freeing
// of dialog and tool on every path.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/elements/TamaszTaszk.h"
#include "edit/elements/frmSupport.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"

using fixture::AddDomain;
using fixture::AddLine;
using fixture::AddSurface;
using fixture::Bytes;

namespace {

// TScriptedSupportTool fills in the steps of TTamaszTaszk with fixed answers, so the base class's
// own cycle is what gets tested. Run hands it a script and starts it; the modal responder takes
// the choice of the next step and advances the tool's shown counter, and the zero check then reads
// the stiffnesses of that same step for Apply to write. Error messages end up in this vector.
// Other tests make a tool without starting it and call its helpers directly on a small model.
std::vector<std::string> supportToolErrors;

// Answers of the scripted dialog: the choice and the stiffnesses it reports.
struct TSupportScriptStep {
  uint8_t choice;
  // A negative entry means not given: Apply then leaves the stored stiffness as it is.
  std::array<double, 6> stiffness;
};

class TScriptedSupportTool : public TTamaszTaszk {
 public:
  explicit TScriptedSupportTool(uint16_t kinds) { HandledKinds = kinds; }
  std::vector<TSupportScriptStep> script;
  // Advanced by the responder when a dialog is shown, so during the check that follows the current
  // step is shown - 1.
  size_t shown = 0;
  bool selectionUsable = true, throwHalfway = false;
  uint8_t mode = 1;
  int32_t picks = 0;

 protected:
  bool ModelHasParts() override { return Model()->Nodes().Count() > 0; }
  // False ends the tool before a dialog is made; that happens when a test clears selectionUsable
  // or when no support is selected.
  bool PrepareSelection() override { return selectionUsable && Model()->Supports().SelectedCount() > 0; }
  bool FillDialog(TfrmSupport& dialog) override {
    dialog.SetPage(spNodal);
    dialog.State.Mode = mode;
    for (auto& list : dialog.State.StiffnessLists) list = {0, 1e10};
    // Component numbers start at 1 here. Item 0 of the list {0, 1e10} makes the first dialog
    // propose a stiffness of 0.
    for (size_t c = 1; c <= 6; ++c) dialog.State.DefaultItems[c] = 0;
    return true;
  }
  // Puts the scripted values into DialogValues in place of what the dialog's fields hold, then
  // lets the base class judge them. If no dialog had been shown, shown - 1 would wrap round and
  // at() would throw.
  bool CheckZeroStiffness(TfrmSupport& dialog, std::string& message) override {
    DialogValues.Mode = mode;
    DialogValues.Stiffness = script.at(shown - 1).stiffness;
    return TTamaszTaszk::CheckZeroStiffness(dialog, message);
  }
  // Walks the supports by their numbers from 1, skips unselected ones, and reads, changes and
  // writes back whole records, so fields that are not given keep their stored values.
  void Apply(TfrmSupport&) override {
    TDBTamaszObj& s = Model()->Supports();
    for (int64_t i = 1; i <= s.Count(); ++i) {
      if (!s.HasFlag(i, kFlagsSelected)) continue;
      TSupportRec r{};
      s.GetSupport(i, r);
      for (size_t c = 0; c < 6; ++c)
        if (DialogValues.Stiffness[c] >= 0) r.Stiffness[c] = DialogValues.Stiffness[c];
      // NoteChange tells whether the write altered anything; equal values are therefore not
      // counted, and the count goes into the undo step's name.
      if (NoteChange(s.PutSupport(i, r))) ++WrittenCount;
      // Thrown after the first selected support has been written and before the second, so there
      // is a half-done change to take back.
      if (throwHalfway) throw std::runtime_error("disk full");
    }
    AppendStepText("K");
  }
  TAzonKindSet PickKinds() const override { return TAzonKindSet::Of({7}); }
  int32_t PickPrompt() const override { return 1724; }
  // Always true, since the counter is raised before it is compared; the test reads the counter
  // afterwards.
  bool TakePicked(TfrmSupport&) override { return ++picks > 0; }
};

class SupportToolBase : public ElemToolFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first because the view used further down belongs to its desktop.
    ElemToolFixture::SetUp();
    CreateQuantityObjects();
    supportToolErrors.clear();
    // The lambda captures nothing, which is why the messages go to a vector outside the fixture.
    ShowErrorProc = [](const std::string& t) { supportToolErrors.push_back(t); };
    for (const auto& p : {std::array<double, 2>{0, 0}, {1, 0}, {0, 1}})
      Db().Nodes().AddNode({p[0], p[1], 0}, 0, false, 0);
    for (int32_t n = 1; n <= 2; ++n) {
      TSupportRec r{};
      r.Node = n;
      r.Stiffness[0] = 1e10;
      // Support 2 gets a second stiffness, of 5, and support 1 has its X stiffness alone. Setting
      // X to 0 thus leaves support 1 bare but not support 2.
      r.Stiffness[3] = n == 2 ? 5.0 : 0.0;
      Db().Supports().AddSupport(r);
      Db().Supports().SetFlag(n, kFlagsSelected, true);
    }
    // Switched off so that a test can tell whether the tool switched the symbols on.
    desktop->ActiveView()->SetSwitch(13, 0);
    responder.OnShowModal = [this](TForm& f) {
      auto& d = dynamic_cast<TfrmSupport&>(f);
      // False for the first dialog and true for later ones; this has to be compared before the
      // next line advances shown.
      EXPECT_EQ(d.State.ShownBefore, tool->shown > 0);
      d.State.Choice = tool->script.at(tool->shown++).choice;
      // The modal result is the same for every step, cancel included; the decision travels in
      // State.Choice.
      return int(mrOk);
    };
  }
  void TearDown() override {
    // The tool is released while the quantity objects and the desktop still exist; the rest is
    // undone in the reverse order of SetUp.
    Release();
    FreeQuantityObjects();
    ElemToolFixture::TearDown();
  }
  // Start takes ownership and runs the cycle, so the script and the plain pointer the responder
  // uses must both be set before it. The returned pointer is for reading the finished tool until
  // Release.
  TScriptedSupportTool* Run(std::vector<TSupportScriptStep> steps) {
    auto t = std::make_unique<TScriptedSupportTool>(kNodalSupportKinds & 0x0F);
    t->script = std::move(steps);
    tool = t.get();
    Start(std::move(t));
    return tool;
  }
  bool SymbolsOn() { return desktop->ActiveView()->Switches.On(13); }
  double Stiffness(int64_t i, size_t c) { return Val(Db().Supports().Support(i).Stiffness[c]); }

  TTestResponder responder;
  TScriptedSupportTool* tool = nullptr;
  std::vector<std::string>& errors = supportToolErrors;
};

constexpr std::array<double, 6> kKeepAll{-1, -1, -1, -1, -1, -1};

TEST_F(SupportToolBase, EachToolKeepsOnlyTheSupportKindsItHandlesAndRecordsItCanUse) {
  const int32_t line = int32_t(AddLine(Db(), 1, 2));
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = {0, 0, 1};
  Db().References().AddReference(ref);
  ref.Kind = 7;  // damaged
  Db().References().AddReference(ref);
  struct Record {
    uint8_t kind;
    int32_t node, target;
  } records[] = {{skGlobal, 1, 0},  {skByReference, 1, 1}, {skLineGlobal, 1, line}, {skLineEdge, 2, line},
                 {9, 1, 0},         {200, 1, 0},           {skGlobal, 0, 0},        {skGlobal, 99, 0},
                 {skByLine, 1, 99}, {skByReference, 1, 2}, {skByReference, 1, 3},   {skLineEdge, 1, -5}};
  for (const Record& x : records) {
    TSupportRec r{};
    r.Kind = x.kind;
    r.Node = x.node;
    r.Ref = x.target;
    // A blank support is added and its place then overwritten. The fixture already made two
    // supports, so record i becomes support i + 3.
    Db().Supports().PutSupportRaw(Db().Supports().AddSupport(TSupportRec{}), r);
  }
  struct Case {
    uint16_t handled;
    std::vector<bool> kept;  // of the records above
  } cases[] = {{0x0F, {true, true, false, false, false, false, false, false, false, false, false, false}},
               {kLineSupportKinds, {false, false, true, true, false, false, false, false, false, false, false, false}},
               {0, std::vector<bool>(12, false)}};
  for (const Case& c : cases) {
    // Each case starts with everything selected, so a cleared flag comes from the call being
    // tested.
    Db().Supports().SelectAll(true);
    TScriptedSupportTool probe(c.handled);
    probe.UnselectOtherSupports();
    for (size_t i = 0; i < c.kept.size(); ++i)
      EXPECT_EQ(Db().Supports().HasFlag(int64_t(i) + 3, kFlagsSelected), c.kept[i]) << c.handled << " " << i;
  }
}

TEST_F(SupportToolBase, ALineIsAnEdgeOnlyWhileASurfaceElementOrDomainItBordersIsShown) {
  const int32_t a = int32_t(AddLine(Db(), 1, 2)), b = int32_t(AddLine(Db(), 2, 3)), c = int32_t(AddLine(Db(), 3, 1));
  for (const auto& p : {std::array<double, 2>{5, 5}, {6, 5}, {5, 6}, {9, 9}})
    Db().Nodes().AddNode({p[0], p[1], 0}, 0, false, 0);
  const int32_t d1 = int32_t(AddLine(Db(), 4, 5)), d2 = int32_t(AddLine(Db(), 5, 6)), d3 = int32_t(AddLine(Db(), 6, 4)),
                loose = int32_t(AddLine(Db(), 3, 7));
  const int32_t p1 = int32_t(AddLine(Db(), 1, 7)), p2 = int32_t(AddLine(Db(), 7, 2));
  // Lines a, b and c close a triangle of plate elements, while the domain lies apart on d1, d2 and
  // d3. Line a also borders the second surface, yet its expected count is 1 because that surface
  // has no element kind.
  AddSurface(Db(), {1, 2, 3}, {a, b, c}, ekPlate);
  AddSurface(Db(), {1, 7, 2}, {p1, p2, a});  // a plain surface carries nothing
  AddDomain(Db(), {{d1, 1}, {d2, 1}, {d3, 1}}, ekPlate);
  Db().Changed({ckDomainSurfaces, ckLineDomains, ckSurfacesOnLines, ckLineFlags});
  // Made after the model is complete, since the tool takes its visibility lists when it is
  // constructed.
  TScriptedSupportTool probe(kLineSupportKinds);
  // Two surfaces give a size of three: the list is indexed by surface number, with place 0 spare.
  ASSERT_EQ(probe.VisibleSurfaces.size(), 3u);
  struct Case {
    int32_t line;
    int32_t count, surface, domain;
  } cases[] = {{a, 1, 1, 0}, {b, 1, 1, 0}, {d2, 1, 0, 1}, {p1, 0, 0, 0}, {loose, 0, 0, 0}, {0, 0, 0, 0}, {99, 0, 0, 0}};
  for (const Case& k : cases) {
    int32_t surfaces[2] = {-1, -1}, domains[2] = {-1, -1};
    EXPECT_EQ(probe.BorderingAreas(k.line, surfaces, domains), k.count) << k.line;
    EXPECT_EQ(surfaces[0], k.surface) << k.line;
    EXPECT_EQ(domains[0], k.domain) << k.line;
    EXPECT_EQ(surfaces[1] + domains[1], 0) << k.line;
    EXPECT_EQ(probe.IsEdge(k.line), k.count > 0) << k.line;
  }
  for (int32_t l : {a, d1, loose, p1}) Db().Lines().SetFlag(l, kFlagsSelected, true);
  probe.UnselectPlainLines();
  // A plain line on the domain's contour is an edge and stays selected.
  ASSERT_EQ(Db().Lines().GetKind(d1), lkPlain);
  for (int32_t l : {a, d1}) EXPECT_TRUE(Db().Lines().HasFlag(l, kFlagsSelected)) << l;
  EXPECT_FALSE(Db().Lines().HasFlag(loose, kFlagsSelected));
  // Hidden by the view when the tool was made: no longer an edge.
  probe.VisibleSurfaces[1] = false;
  probe.VisibleDomains[1] = false;
  // Line a still borders surface 2, which remains visible, but a plain surface does not make an
  // edge.
  EXPECT_FALSE(probe.IsEdge(a));
  EXPECT_FALSE(probe.IsEdge(d2));
}

TEST_F(SupportToolBase, NamesOfComponentsAndLimitsFollowTheSystem) {
  std::string text;
  // Texts 2131 to 2136 name components 1 to 6 in one system and those from 2137 on in the other;
  // limits lie 12 higher. Component 4 in the second system is 2137 + 3 = 2140, and its limit 2152.
  const int32_t table[][3] = {{1, 1, 2131}, {6, 1, 2136}, {1, 0, 2137}, {4, 0, 2140}};
  for (const auto& row : table) {
    TTamaszTaszk::ComponentName(row[0], row[1] != 0, text);
    EXPECT_EQ(text, ExpandLetterEscapes(ProgramText(row[2]), true));
    TTamaszTaszk::LimitName(row[0], row[1] != 0, text);
    EXPECT_EQ(text, ExpandLetterEscapes(ProgramText(row[2] + 12), true));
  }
  // Component 7 is out of range: the text must be emptied, not left holding the previous name.
  TTamaszTaszk::ComponentName(7, true, text);
  EXPECT_EQ(text, "");
}

TEST_F(SupportToolBase, OkWritesInOneUndoStepAndSwitchesTheSupportSymbolsOn) {
  const int32_t depth = UndoDepth();
  TScriptedSupportTool* t = Run({{scOk, {5e9, -1, -1, -1, -1, -1}}});
  EXPECT_FALSE(t->IsLive());
  EXPECT_EQ(Stiffness(1, 0), 5e9);
  EXPECT_EQ(Stiffness(2, 0), 5e9);
  EXPECT_EQ(UndoDepth(), depth + 1);
  // The name is made of text 34, the two supports counted by Apply and the K it appended.
  EXPECT_EQ(UndoName(), ProgramText(34) + " 2x (K)");
  EXPECT_TRUE(SymbolsOn());
  EXPECT_TRUE(errors.empty());
  Release();
  EXPECT_EQ(Db().Supports().SelectedCount(), 0);  // the tool ended with nothing selected
}

TEST_F(SupportToolBase, ValuesEqualToTheStoredOnesWriteNothingAndLeaveNoStep) {
  const int32_t depth = UndoDepth();
  // Two ways of changing nothing: no value given, and an X stiffness given that equals the stored
  // 1e10.
  for (const auto& stiffness : {kKeepAll, std::array<double, 6>{1e10, -1, -1, -1, -1, -1}}) {
    // A finished tool leaves nothing selected, so the second pass would otherwise end before its
    // dialog.
    Db().Supports().SelectAll(true);
    TScriptedSupportTool* t = Run({{scOk, stiffness}});
    EXPECT_FALSE(t->Changed);
    EXPECT_FALSE(t->IsLive());
    EXPECT_EQ(UndoDepth(), depth);
    EXPECT_FALSE(SymbolsOn());
  }
}

TEST_F(SupportToolBase, AFaultInTheApplyPutsEverySupportBack) {
  const int32_t depth = UndoDepth();
  const std::string before = Bytes(Db().Supports());
  auto t = std::make_unique<TScriptedSupportTool>(0x0F);
  t->throwHalfway = true;
  // The value 7 differs from the stored 1e10, so the first support really is altered before the
  // exception. Run is not used here because throwHalfway has to be set before the start.
  t->script = {{scOk, {7, -1, -1, -1, -1, -1}}};
  tool = t.get();
  Start(std::move(t));
  EXPECT_FALSE(tool->IsLive());
  EXPECT_EQ(Bytes(Db().Supports()), before);
  EXPECT_EQ(UndoDepth(), depth);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("disk full"), std::string::npos);
}

TEST_F(SupportToolBase, AZeroStiffnessIsRefusedAndTheDialogComesBack) {
  // The first support keeps only its X stiffness: giving X 0 leaves it bare.
  TScriptedSupportTool* t = Run({{scOk, {0, -1, -1, -1, -1, -1}}, {scCancel, kKeepAll}});
  EXPECT_EQ(t->shown, 2u);
  ASSERT_EQ(errors.size(), 1u);
  // The numbers 2 and 1 match the two selected supports and the one that would be left without
  // stiffness.
  EXPECT_EQ(errors[0], ProgramText(1709) + "|" + Format(ProgramText(1714), 2, 1));
  EXPECT_EQ(Stiffness(1, 0), 1e10);
  EXPECT_FALSE(t->IsLive());
}

TEST_F(SupportToolBase, ADefinitionWithoutStiffnessComesBackWithTheProposedValue) {
  std::vector<double> seen;
  // Replaces the fixture's responder to read the Z field as each dialog opens, before the choice
  // is made.
  responder.OnShowModal = [&](TForm& f) {
    auto& d = dynamic_cast<TfrmSupport&>(f);
    seen.push_back(d.StiffnessField(3)->GetValueExt());
    d.State.Choice = tool->script.at(tool->shown++).choice;
    return int(mrOk);
  };
  auto t = std::make_unique<TScriptedSupportTool>(0x0F);
  t->mode = 0;
  t->script = {{scOk, {0, 0, 0, 0, 0, 0}}, {scCancel, kKeepAll}};
  tool = t.get();
  Start(std::move(t));
  // The first dialog shows item 0 of the list, 0; after the refusal the field comes back with
  // 1e10.
  EXPECT_EQ(seen, (std::vector<double>{0, 1e10}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], ProgramText(1709) + "|" + ProgramText(1710));
}

TEST_F(SupportToolBase, PicksRepeatTheDialogAndCancelEndsWithoutAStep) {
  const int32_t depth = UndoDepth();
  // The click must be queued before Run, which goes through the whole cycle at once. Its kind, 7,
  // is the one PickKinds accepts; this script is the fixture's, not the tool's list of dialog
  // steps.
  script.push_back(ElemClick({ElemHit(7, 2)}));
  TScriptedSupportTool* t = Run({{scPickValues, kKeepAll}, {scCancel, kKeepAll}});
  EXPECT_EQ(t->shown, 2u);
  EXPECT_EQ(t->picks, 1);
  EXPECT_EQ(UndoDepth(), depth);
  EXPECT_FALSE(t->IsLive());
}

TEST_F(SupportToolBase, NothingUsableEndsTheToolWithoutADialog) {
  auto t = std::make_unique<TScriptedSupportTool>(0x0F);
  t->selectionUsable = false;
  tool = t.get();
  Start(std::move(t));
  // The counters are read before Release, while the tool object still exists.
  EXPECT_EQ(tool->shown, 0u);
  EXPECT_TRUE(tool->NothingToDo);
  EXPECT_FALSE(tool->IsLive());
  Release();
  // The selection it found stays.
  EXPECT_EQ(Db().Supports().SelectedCount(), 2);
}

TEST_F(SupportToolBase, TheStepTextCountsTheObjectsWritten) {
  TScriptedSupportTool probe(0x0F);
  struct Case {
    int32_t count;
    // A count of 1 is left out of the text, and the brackets stay even when there is nothing to
    // put in them.
    std::string text, expected;
  } cases[] = {{2, "K_X=5", "2x (K_X=5)"}, {1, "K_X=5", "(K_X=5)"}, {3, "", "()"}};
  for (const Case& c : cases) {
    probe.WrittenCount = c.count;
    probe.StepText = c.text;
    EXPECT_EQ(probe.StepSummary(), c.expected);
  }
}

TEST_F(SupportToolBase, TheDescriptionListsGivenOrChangedValuesWithTheirUnits) {
  TMertekObj* q = SupportQuantity(spNodal, 1, false);
  TMertekObj* f = SupportQuantity(spNodal, 1, true);
  auto name = [](int32_t id, int32_t c) { return ExpandLetterEscapes(ProgramText(id + c - 1), true); };
  std::string tension;
  GetBehaviourText(1, tension);
  TSupportRec stored{};
  stored.Stiffness[0] = 1e10;
  stored.Stiffness[2] = 5e3;
  stored.Limit[2] = 20;
  TSupportWork keep;
  // With -1 a field counts as not given; 0 is a real value, as the case with a Z limit of 0 shows.
  keep.Stiffness.fill(-1);
  keep.Behaviour.fill(-1);
  keep.Limit.fill(-1);
  // With a stored record, a value is described when it is given and differs. A changed behaviour
  // alone is written with the stored stiffness, here 5e3, so that the text has a value to stand
  // on. In a definition there is nothing to compare with, so the given values are listed, the 0
  // for Y included.
  struct Case {
    std::array<double, 6> stiffness;
    int32_t behaviourZ;
    double limitZ;
    bool define;
    std::string expected;
  } cases[] = {
      {{-1, -1, -1, -1, -1, -1}, -1, -1, false, ""},    // nothing given
      {{1e10, -1, 5e3, -1, -1, -1}, 0, 20, false, ""},  // all as stored
      {{-1, -1, 7e3, -1, -1, -1}, -1, -1, false, name(2131, 3) + "=" + q->FormatValue(7e3, true)},
      {{-1, -1, -1, -1, -1, -1}, 1, -1, false, name(2131, 3) + "=" + q->FormatValue(5e3, true) + " (" + tension + ")"},
      {{-1, -1, -1, -1, -1, -1}, -1, 0, false, name(2143, 3) + "=" + f->FormatValue(0, true)},
      {{2e3, 0, -1, -1, -1, -1},
       -1,
       30,
       true,
       name(2131, 1) + "=" + q->FormatValue(2e3, true) + "; " + name(2131, 2) + "=" + q->FormatValue(0, true) + "; " +
           name(2143, 3) + "=" + f->FormatValue(30, true)},
  };
  for (const Case& c : cases) {
    TSupportWork w = keep;
    w.Stiffness = c.stiffness;
    w.Behaviour[2] = c.behaviourZ;
    w.Limit[2] = c.limitZ;
    EXPECT_EQ(TTamaszTaszk::DescribeValues(w, c.define ? nullptr : &stored, true, spNodal), c.expected);
  }
}

TEST_F(SupportToolBase, PickFlagsFollowTheReferenceButtonAndTheTickedComponents) {
  TScriptedSupportTool probe(0x0F);
  TfrmSupport* d = NewForm<TfrmSupport>(nullptr);
  d->SetPage(spNodal);
  d->State.Mode = 0;
  d->btnRefx->SetEnabled(true);
  // When defining, the component ticks do not matter: 255 has every bit set, and without the
  // reference button the bit worth 2 drops out, leaving 253.
  EXPECT_EQ(probe.PickFlags(*d), 255);
  d->btnRefx->SetEnabled(false);
  EXPECT_EQ(probe.PickFlags(*d), 253);
  d->State.Mode = 1;
  for (int32_t c = 2; c <= 5; ++c) d->SetComponentTicked(c, false);
  d->SetComponentTicked(1, true);
  d->SetComponentTicked(6, true);
  // When modifying, a ticked component c adds 2^(c + 1): component 1 gives 4 and component 6 gives
  // 128.
  EXPECT_EQ(probe.PickFlags(*d), 4 | 128);
  d->btnRefx->SetEnabled(true);
  d->cbRefx->SetChecked(true);
  EXPECT_EQ(probe.PickFlags(*d), 2 | 4 | 128);
  d->Free();
}

}  // namespace
