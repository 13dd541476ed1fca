// The result component combo: filled from the component list, left alone
// (selection included) while the list stays the same, opened where the
// model remembers it open; and pictures of it for a frame on supports and a
// slab on an elastic foundation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/KvEredmFile.h"
#include "results/texts/ResultComponents.h"
#include "results/texts/tests/TextsModelFixture.h"
#include "ui/controls/ResultComponentCombo.h"
#include "ui/controls/StructCombo.h"

namespace {

void WriteZeros(TKorvDataBase& db, uint16_t id, int32_t bytes) {
  const std::vector<uint8_t> zeros(size_t(bytes), 0);
  db.ResultFile()->WriteBlock(id, zeros.data(), bytes);
}

// Two beams on three nodes, held fully at both ends; results of
// displacements, beam forces and support forces.
void BuildSupportedFrame(TKorvDataBase& db) {
  for (int k = 0; k < 3; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 2, 3, lkBeam);
  for (const int32_t node : {1, 3}) {
    TSupportRec s{};
    s.Kind = skGlobal;
    s.Node = node;
    for (double& k : s.Stiffness) k = 1e10;
    db.Supports().AddSupport(s);
  }
  WriteZeros(db, rblk::kNodeDisplacements, 24);
  WriteZeros(db, rblk::kBeamForces, 28);
  WriteZeros(db, rblk::kSupportForces, 24);
  db.CreateResultSets();
}

// A 2 x 1 plate on an elastic foundation, with surface results.
void BuildBeddedSlab(TKorvDataBase& db) {
  for (int k = 0; k < 6; ++k) db.Nodes().AddNode({double(k % 3), double(k / 3), 0}, 0, false, 0);
  for (const auto& c : std::vector<std::vector<int32_t>>{{1, 2, 5, 4}, {2, 3, 6, 5}}) {
    const int64_t s = fixture::AddSurface(db, c, {}, ekPlate, 0, 0.2f);
    TSurfaceRec r = db.Surfaces().Surface(s);
    r.Foundation[2] = 1e4f;
    db.Surfaces().PutSurface(s, r);
  }
  WriteZeros(db, rblk::kNodeDisplacements, 24);
  WriteZeros(db, rblk::kSmoothedSurfaceForces, 288);
  WriteZeros(db, rblk::kSurfaceBeds, 108);
  db.CreateResultSets();
}

TTreeNode* NodeOf(TStructCombo& combo, int32_t id) {
  for (TTreeNode* n = combo.Tree()->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->StateIndex() == id) return n;
  return nullptr;
}

bool Shown(const TTreeNode* n) {
  for (const TTreeNode* p = n->Parent(); p; p = p->Parent())
    if (!p->Expanded()) return false;
  return true;
}

class ResultComponentComboTest : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    form.SetBounds(0, 0, 400, 300);
    combo = new TStructCombo(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 200, 20);
  }
  void OpenOnly(std::initializer_list<int32_t> ids) {
    std::fill(std::begin(db.ModelSettings.ResultTreeOpen), std::end(db.ModelSettings.ResultTreeOpen), uint8_t(0));
    for (const int32_t id : ids) db.ModelSettings.ResultTreeOpen[id - 1] = 1;
  }
  TForm form{nullptr};
  TStructCombo* combo = nullptr;
};

TEST_F(ResultComponentComboTest, AnUnchangedListLeavesTheComboAndItsSelectionAlone) {
  BuildSupportedFrame(db);
  FillResultComponents(db, rlStatic, *combo, 1, 1, 0);
  const std::vector<TResultComponentItem> list = BuildResultComponents(db, rlStatic, 1, 1, 0);
  ASSERT_EQ(combo->Items()->Count(), int(list.size()));
  for (int i = 0; i < combo->Items()->Count(); ++i) {
    EXPECT_EQ(combo->Items()->Strings(i), list[size_t(i)].Text);
    EXPECT_EQ(StructItemIdOf(combo->Items()->Objects(i)), list[size_t(i)].Id);
  }
  combo->SetObjectIndex(44);
  TTreeNode* first = combo->Tree()->Items()->GetFirstNode();
  NodeOf(*combo, 11)->MakeVisible();
  FillResultComponents(db, rlStatic, *combo, 1, 1, 0);
  EXPECT_EQ(combo->ObjectIndex(), 44);
  EXPECT_EQ(combo->Tree()->Items()->GetFirstNode(), first) << "the tree was built again";
  EXPECT_TRUE(Shown(NodeOf(*combo, 11))) << "the user's open group closed";

  // Another case kind changes the list: the value goes, the items follow.
  FillResultComponents(db, rlStatic, *combo, 1, 1, 1);
  EXPECT_EQ(combo->ObjectIndex(), -1);
  EXPECT_EQ(NodeOf(*combo, 7), nullptr);
}

// The groups of the components flagged open in the model come open, the
// others closed; what the user opens is stored back.
TEST_F(ResultComponentComboTest, TheStoredFlagsOpenTheGroupsAndTheTreeStateIsStoredBack) {
  BuildSupportedFrame(db);
  OpenOnly({12, 45});
  FillResultComponents(db, rlStatic, *combo, 1, 1, 0);
  for (const int32_t id : {9, 12, 14, 42, 45}) EXPECT_TRUE(Shown(NodeOf(*combo, id))) << id;
  for (const int32_t id : {1, 8, 37, 41}) EXPECT_FALSE(Shown(NodeOf(*combo, id))) << id;

  NodeOf(*combo, 9)->Parent()->Collapse(false);
  NodeOf(*combo, 1)->MakeVisible();
  SaveComponentTreeState(db, *combo);
  for (const int32_t id : {1, 5, 8, 42, 49}) EXPECT_EQ(db.ModelSettings.ResultTreeOpen[id - 1], 1) << id;
  for (const int32_t id : {9, 12, 14, 37, 41}) EXPECT_EQ(db.ModelSettings.ResultTreeOpen[id - 1], 0) << id;
  // Ids the list does not hold keep their flags.
  db.ModelSettings.ResultTreeOpen[170 - 1] = 1;
  SaveComponentTreeState(db, *combo);
  EXPECT_EQ(db.ModelSettings.ResultTreeOpen[170 - 1], 1);
}

}  // namespace

std::string ResultComboPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../result-components-" + name + ".png";
}

TEST(ResultComponentPictures, TheComboOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ResultComponentPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the result component combos did not show on the X display";
}

class ResultComponentPicturesChild : public TextsTest {};

TEST_F(ResultComponentPicturesChild, AFrameOnSupportsAndASlabOnABed) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  struct TCase {
    const char* name;
    void (*build)(TKorvDataBase&);
    std::vector<int32_t> open;
  };
  const TCase cases[] = {
      {"frame", BuildSupportedFrame, {1, 42}},
      {"slab", BuildBeddedSlab, {21, 60}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    db.Create();
    c.build(db);
    std::fill(std::begin(db.ModelSettings.ResultTreeOpen), std::end(db.ModelSettings.ResultTreeOpen), uint8_t(0));
    for (const int32_t id : c.open) db.ModelSettings.ResultTreeOpen[id - 1] = 1;
    TForm form(nullptr);
    form.SetCaption(std::string("Result components: ") + c.name);
    form.SetBounds(10, 10, 360, 420);
    auto* combo = new TStructCombo(&form);
    combo->SetParent(&form);
    combo->SetBounds(20, 20, 300, 22);
    combo->TreeIndent = 16;
    combo->TreeHeight = 360;
    FillResultComponents(db, rlStatic, *combo, 1, 1, 0);
    form.Show();
    ASSERT_TRUE(WaitUntilShown(&form));
    combo->DropDown();
    WaitUntilShown(combo->Tree(), 300);
    ASSERT_TRUE(combo->DroppedDown());
    ASSERT_TRUE(GrabToPng(&form, ResultComboPicture(c.name)));
    TGrab g = Grab(combo->Tree());
    int differing = 0;
    for (const uint32_t p : g.Pixels) differing += TColor(p) != g.Pixel(1, 1);
    EXPECT_GE(differing, 200) << "the open tree shows nothing";
    combo->DropDown();
  }
}
