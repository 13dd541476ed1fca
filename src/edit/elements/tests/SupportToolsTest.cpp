// The nodal, line and surface support tools run through the support
// dialog on a model view desktop: what each offers for the selection, what
// OK writes, the zero-stiffness refusal, and that equal values leave no
// undo step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/CspTamaszTaszk.h"
#include "edit/elements/FTamaszTaszk.h"
#include "edit/elements/VTamaszTaszk.h"
#include "edit/elements/frmSupport.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"

namespace {

// The real tools run here from start to end. A test builds a tiny model, selects something and
// queues functions in answers; the responder takes the next one for each dialog, lets it act on
// the form as a user would and stores the choice it returns. After Start and Release the test
// reads the supports, the bed values and the undo steps from the model. What a dialog offered is
// kept by copying its State inside the answer.
std::vector<std::string> supportToolsErrors;

class SupportToolsRun : public ElemToolFixture {
 protected:
  void SetUp() override {
    ElemToolFixture::SetUp();
    CreateQuantityObjects();
    supportToolsErrors.clear();
    ShowErrorProc = [](const std::string& t) { supportToolsErrors.push_back(t); };
    responder.OnShowModal = [this](TForm& f) {
      auto& d = dynamic_cast<TfrmSupport&>(f);
      ++shows;
      // A dialog nobody planned for is cancelled, so a tool that asks once too often still comes
      // to an end.
      if (answers.empty()) return int(mrCancel);
      // Copied out first, because erase destroys the queued function.
      auto answer = answers.front();
      answers.erase(answers.begin());
      d.State.Choice = answer(d);
      return int(mrOk);
    };
  }
  void TearDown() override {
    // The tool goes first, while the quantity objects and the desktop are still there.
    Release();
    FreeQuantityObjects();
    ElemToolFixture::TearDown();
  }
  int32_t Node(double x, double y, double z = 0) {
    return int32_t(Db().Nodes().AddNode({x, y, z}, 0, false, 0));
  }
  // Sets the value and then refreshes the component and the OK state, in that order, so the dialog
  // is up to date when the answer returns its choice.
  static void TypeValue(TfrmSupport& d, int32_t c, double value) {
    d.StiffnessField(c)->SetValueExt(value);
    d.UpdateComponent(c);
    d.UpdateOK();
  }
  TTestResponder responder;
  std::vector<std::function<uint8_t(TfrmSupport&)>> answers;
  int32_t shows = 0;
  std::vector<std::string>& errors = supportToolsErrors;
};

}  // namespace

TEST_F(SupportToolsRun, TheNodalToolFixesAColumnFootAndChangesItsSupportInPlace) {
  const int32_t foot = Node(0, 0), top = Node(0, 0, 3);
  fixture::AddLine(Db(), foot, top, lkBeam);
  Db().Nodes().SetFlag(foot, kFlagsSelected, true);
  // A copy made while the dialog is open, so that the checks can follow after the tool has been
  // released.
  TSupportDialogState seen;
  answers.push_back([&](TfrmSupport& d) {
    seen = d.State;
    d.SetType(0);
    return uint8_t(scOk);
  });
  Start(std::make_unique<TCspTamaszTaszk>());
  Release();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(seen.Mode, 0);
  EXPECT_TRUE(seen.AllowedTypes[0]);
  EXPECT_TRUE(seen.AllowedTypes[2]) << "the column meets the foot";
  EXPECT_FALSE(seen.AllowedTypes[1]) << "no reference";
  ASSERT_EQ(Db().Supports().Count(), 1);
  const TSupportRec r = Db().Supports().Support(1);
  EXPECT_EQ(Val(r.Node), foot);
  EXPECT_EQ(r.Kind, skGlobal);
  // No stiffness is typed in the first run, so the stored values are the ones the dialog proposed.
  for (int c = 0; c < 6; ++c) EXPECT_EQ(Val(r.Stiffness[c]), 1e10) << "define mode proposes 1e10";
  // rfind with position 0 tests whether the name begins with text 33; the modifying run below
  // begins with text 34 instead.
  EXPECT_EQ(UndoName().rfind(ProgramText(33), 0), 0u);
  EXPECT_TRUE(desktop->ActiveView()->Switches.On(13));
  // Modify: the support is selected; only the ticked rotation changes.
  const int32_t depth = UndoDepth();
  // Selecting the support itself, not just its node, is what brings the tool up in mode 1.
  Db().Supports().SetFlag(1, kFlagsSelected, true);
  answers.push_back([&](TfrmSupport& d) {
    seen = d.State;
    d.SetComponentTicked(6, true);
    TypeValue(d, 6, 0);
    return uint8_t(scOk);
  });
  Start(std::make_unique<TCspTamaszTaszk>());
  Release();
  EXPECT_EQ(seen.Mode, 1);
  EXPECT_EQ(seen.CommonType, 0);
  EXPECT_EQ(Db().Supports().Count(), 1);
  EXPECT_EQ(Val(Db().Supports().Support(1).Stiffness[5]), 0);
  // Component 6 is stored at index 5; component 5, at index 4, was not ticked and keeps its 1e10.
  EXPECT_EQ(Val(Db().Supports().Support(1).Stiffness[4]), 1e10);
  EXPECT_EQ(UndoDepth(), depth + 1);
  EXPECT_EQ(UndoName().rfind(ProgramText(34), 0), 0u);
  // The same again: nothing changes and no step is left.
  Db().Supports().SetFlag(1, kFlagsSelected, true);
  answers.push_back([&](TfrmSupport& d) {
    d.SetComponentTicked(6, true);
    TypeValue(d, 6, 0);
    return uint8_t(scOk);
  });
  Start(std::make_unique<TCspTamaszTaszk>());
  Release();
  // Still the depth after the second run: writing 0 over the stored 0 left no step.
  EXPECT_EQ(UndoDepth(), depth + 1);
}

TEST_F(SupportToolsRun, ANodalDefineWithoutStiffnessIsRefusedAndTheDialogComesBack) {
  const int32_t n = Node(0, 0);
  Db().Nodes().SetFlag(n, kFlagsSelected, true);
  answers.push_back([&](TfrmSupport& d) {
    // With all six components at 0 the support would hold nothing, so OK is refused and the second
    // answer gets its turn.
    for (int32_t c = 1; c <= 6; ++c) TypeValue(d, c, 0);
    return uint8_t(scOk);
  });
  std::vector<double> proposed;
  answers.push_back([&](TfrmSupport& d) {
    for (int32_t c = 1; c <= 6; ++c) proposed.push_back(d.StiffnessField(c)->GetValueExt());
    return uint8_t(scCancel);
  });
  Start(std::make_unique<TCspTamaszTaszk>());
  Release();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], ProgramText(1709) + "|" + ProgramText(1710));
  // The zeros typed before are not kept: the six fields come back with 1e10.
  EXPECT_EQ(proposed, std::vector<double>(6, 1e10));
  EXPECT_EQ(Db().Supports().Count(), 0);
  EXPECT_EQ(UndoDepth(), 0);
}

TEST_F(SupportToolsRun, TheLineToolSupportsAPlateEdgeAndBedsABeam) {
  const int32_t a = Node(0, 0), b = Node(1, 0), c = Node(1, 1), e = Node(0, 1);
  // The four edges run round the unit square in node order, and the plate below is built on them.
  const int32_t edges[4] = {int32_t(fixture::AddLine(Db(), a, b, lkElementEdge)),
                            int32_t(fixture::AddLine(Db(), b, c, lkElementEdge)),
                            int32_t(fixture::AddLine(Db(), c, e, lkElementEdge)),
                            int32_t(fixture::AddLine(Db(), e, a, lkElementEdge))};
  fixture::AddSurface(Db(), {a, b, c, e}, {edges[0], edges[1], edges[2], edges[3]}, ekPlate, 0, 0.2f);
  const int32_t beam = int32_t(fixture::AddLine(Db(), Node(5, 0), Node(9, 0), lkBeam));
  Db().Lines().SetFlag(edges[0], kFlagsSelected, true);
  TSupportDialogState seen;
  answers.push_back([&](TfrmSupport& d) {
    seen = d.State;
    return uint8_t(scOk);
  });
  Start(std::make_unique<TVTamaszTaszk>());
  Release();
  // The answer accepts the dialog unchanged, so type 2 is the tool's own proposal and leads to the
  // edge kind stored below.
  EXPECT_EQ(seen.DefineType, 2) << "a plate's edge starts relative to the edge";
  EXPECT_TRUE(seen.AllowedTypes[0]);
  EXPECT_FALSE(seen.AllowedTypes[1]);
  ASSERT_EQ(Db().Supports().Count(), 1);
  EXPECT_EQ(Db().Supports().Support(1).Kind, skLineEdge);
  EXPECT_EQ(Val(Db().Supports().Support(1).Ref), edges[0]);
  EXPECT_EQ(Val(Db().Supports().Support(1).Stiffness[0]), 1e5);
  // The support also records the plate it borders, surface 1.
  EXPECT_EQ(Val(Db().Supports().Support(1).Surface[0]), 1);
  // The beam: the bed only.
  Db().Lines().SetFlag(beam, kFlagsSelected, true);
  answers.push_back([&](TfrmSupport& d) {
    seen = d.State;
    // Only the third component is typed; the first keeps the proposed 1e4, as the bed shows below.
    TypeValue(d, 3, 2500);
    return uint8_t(scOk);
  });
  Start(std::make_unique<TVTamaszTaszk>());
  Release();
  EXPECT_EQ(seen.DefineType, 1);
  // Still the support of the plate's edge alone: the beam's bed is read through BarBedOf and adds
  // no support record.
  EXPECT_EQ(Db().Supports().Count(), 1);
  const TBarBed bed = BarBedOf(Db(), beam);
  EXPECT_EQ(bed.Stiffness[0], 1e4f);
  EXPECT_EQ(bed.Stiffness[2], 2500.f);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SupportToolsRun, TheSurfaceToolBedsAPlateAlongZOnly) {
  const int32_t a = Node(0, 0), b = Node(1, 0), c = Node(1, 1), e = Node(0, 1);
  std::vector<int32_t> edges;
  // Naming std::pair for the first element lets the compiler work out the list's type; the other
  // braces follow it.
  for (auto [p, q] : {std::pair{a, b}, {b, c}, {c, e}, {e, a}})
    edges.push_back(int32_t(fixture::AddLine(Db(), p, q, lkElementEdge)));
  const int64_t s = fixture::AddSurface(Db(), {a, b, c, e}, edges, ekPlate, 0, 0.2f);
  Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  TSupportDialogState seen;
  answers.push_back([&](TfrmSupport& d) {
    seen = d.State;
    // Accepted as offered, so the 0 along X and the 1e4 along Z checked below are the tool's
    // proposals for a plate.
    return uint8_t(scOk);
  });
  Start(std::make_unique<TFTamaszTaszk>());
  Release();
  EXPECT_EQ(seen.Mode, 0);
  EXPECT_FALSE(seen.AllowedTypes[1]);
  EXPECT_TRUE(seen.AllowedTypes[3]);
  const TSurfaceRec r = Db().Surfaces().Surface(s);
  EXPECT_EQ(Val(r.Foundation[0]), 0.f);
  EXPECT_EQ(Val(r.Foundation[2]), 1e4f);
  EXPECT_NE(UndoName().find(ProgramText(33)), std::string::npos);
  EXPECT_TRUE(errors.empty());
}
