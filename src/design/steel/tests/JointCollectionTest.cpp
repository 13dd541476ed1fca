// The joints of a selection: the members at a node sorted into the four
// slots and the joint kind from them, the refusals that keep the window
// shut (with the node in the message), every joint held to the first, and
// the design forces at the joint end of every member read from the analysed
// results and checked against hand statics.
#include "design/steel/JointCollection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "analysis/tests/CaseGroups.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/CodeRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyRec.h"

namespace {

using namespace joint;

// Material 1 a steel of standard 1, 235 N/mm2; section 1 a rolled I
// (150 x 300, web 7.1, flanges 10.7), section 2 the same but no I-section.
void JcAddSteelParts(TKorvDataBase& db) {
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  m.Density = 7850;
  m.Kind = mkSteel;
  m.Standard = 1;
  SetMaterialValue(m, 173, 235000);
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("I300");
  s.A = 0.005381, s.It = 2e-7, s.Iy = 8.356e-5, s.Iz = 6.04e-6, s.Width = 0.15, s.Height = 0.3;
  s.Family = kFamilyI;
  s.ClassCode = 1;
  s.B = 0.15, s.H = 0.3, s.WebThickness = 0.0071, s.FlangeThickness = 0.0107;
  db.Sections().AddSection(s);
  s.Name.Set("BOX");
  s.Family = kFamilyBox;
  db.Sections().AddSection(s);
}

int64_t JcBar(TKorvDataBase& db, int32_t a, int32_t b, int32_t section = 1) {
  const int64_t l = analysed::AddBar(db, a, b, lkBeam);
  TLineAttrRec attr{};
  db.Lines().GetAttr(l, attr);
  attr.Material = 1;
  attr.Section = section;
  db.Lines().PutAttr(l, attr);
  return l;
}

void JcSelect(TKorvDataBase& db, std::vector<int32_t> nodes, std::vector<int32_t> lines) {
  for (const int32_t n : nodes) db.Nodes().Flags().SetFlagState(n, kFlagsSelected, true);
  for (const int32_t l : lines) db.Lines().SetFlag(l, kFlagsSelected, true);
}

struct JointCollectionTest : ::testing::Test {
  analysed::TAnalysedModel model;
  TKorvDataBase& db() { return model.db; }
  void Nodes(std::initializer_list<TVector3> at) {
    for (const TVector3& p : at) db().Nodes().AddNode(p, 0, false, 0);
  }
  // The collection's result, its messages and joints.
  bool Collect(TJointView view = {1, 1, 1}) {
    TJointCollector c(db(), view);
    const bool ok = c.CollectJoints(errors, joints);
    blocks = c.ResultBlocks;
    return ok;
  }
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> texts;
    for (const TErrorRec& e : errors) texts.push_back(e.Value);
    return texts;
  }
  std::string Texts() const {
    std::string s;
    for (const TErrorRec& e : errors) s += e.Text + "\n";
    return s;
  }
  TErrorRecA errors;
  std::vector<TKijelolesRec> joints;
  TEredmBlokkList blocks;
};

// An L frame: column 1-2 (4 m, fixed at 1), rafter 2-3 (5 m) cantilevering
// from its top. Case 1: 10 kN down at 3; case 2: 4 kN up and 3 kN along +x
// at 3. At node 2 by hand: case 1 the rafter has V = 10, M = 10 · 5 = 50
// (hogging) and N = 0, the column N = -10 (compression), V = 0, M = 50;
// case 2 the rafter N = +3 (tension), V = 4, M = -20 (sagging), the column
// N = +4, V = 3 and M = 20 (the horizontal force's line passes through 2).
TEST_F(JointCollectionTest, CantileverFrameForcesAtTheJointEnds) {
  Nodes({{0, 0, 0}, {0, 0, 4}, {5, 0, 4}});
  JcAddSteelParts(db());
  JcBar(db(), 1, 2);
  JcBar(db(), 2, 3);
  analysed::AddNodalSupport(db(), 1);
  fixture::AddLoadCases(db(), 2);
  analysed::AddNodalForce(db(), 1, 3, 0, -10);
  analysed::AddNodalForce(db(), 2, 3, 3, 4);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  JcSelect(db(), {2}, {2});
  const bool ok = Collect();
  ASSERT_EQ(joints.size(), 1u) << Texts();
  const TKijelolesRec& j = joints[0];
  EXPECT_EQ(j.JointKind, 0);
  EXPECT_EQ(j.Line[kSlotG1], 2);
  EXPECT_EQ(j.Line[kSlotO3], 1);
  EXPECT_EQ(j.Line[kSlotG2], 0);
  EXPECT_EQ(j.Section[kSlotG2], 1);  // mirrors G1
  EXPECT_EQ(j.Section[kSlotO4], 1);  // mirrors O3
  EXPECT_EQ(j.Material[kSlotO4], 0);
  EXPECT_EQ(j.StartsAtNode[kSlotG1], 1);
  EXPECT_EQ(j.StartsAtNode[kSlotO3], 0);
  EXPECT_DOUBLE_EQ(j.BeamSlope, 0);
  ASSERT_EQ(j.CaseCount, 2);
  ASSERT_EQ(blocks.size(), 2u);
  const auto& g1 = j.Forces[kSlotG1];
  const auto& o3 = j.Forces[kSlotO3];
  constexpr double tol = 1e-3;
  EXPECT_NEAR(g1[0].N, 0, tol);
  EXPECT_NEAR(std::fabs(g1[0].V), 10, tol);
  EXPECT_NEAR(g1[0].M, 50, tol);  // hogging: the end plate's top in tension
  EXPECT_NEAR(o3[0].N, 10, tol);  // stored as -N: compression positive
  EXPECT_NEAR(o3[0].V, 0, tol);
  EXPECT_NEAR(std::fabs(o3[0].M), 50, tol);
  EXPECT_NEAR(g1[1].N, -3, tol);
  EXPECT_NEAR(std::fabs(g1[1].V), 4, tol);
  EXPECT_NEAR(g1[1].M, -20, tol);
  EXPECT_NEAR(o3[1].N, -4, tol);
  EXPECT_NEAR(std::fabs(o3[1].V), 3, tol);
  EXPECT_NEAR(std::fabs(o3[1].M), 20, tol);
  // Case 1 is admissible; case 2's sagging moment is warned of (5593).
  EXPECT_TRUE(ok) << Texts();
  ASSERT_EQ(errors.size(), 1u) << Texts();
  EXPECT_EQ(errors[0].Text, "Node 2, case " + blocks[1].Text + ": the beam moment is negative; the case is not calculated.");

  // One case of the view: the list holds it alone, and a window on the
  // sagging case alone does not open.
  ASSERT_TRUE(Collect({1, 0, 1})) << Texts();
  ASSERT_EQ(joints[0].CaseCount, 1);
  EXPECT_NEAR(joints[0].Forces[kSlotG1][0].M, 50, tol);
  EXPECT_FALSE(Collect({1, 0, 2}));
  ASSERT_EQ(joints[0].CaseCount, 1);
  EXPECT_NEAR(joints[0].Forces[kSlotG1][0].N, -3, tol);

  // The window's opening record: G1 length 5, the Eurocode-free factors of
  // code 0 and the rolled section parts (150 - 7.1) / 2, 7.1, 10.7 and
  // 300 - 21.4.
  TJointParams params;
  TFormInputData data;
  TJointCollector(db(), {1, 1, 1}).LoadJoints(joints, params, data);
  ASSERT_EQ(data.G1Lengths.size(), 1u);
  EXPECT_NEAR(data.G1Lengths[0], 5, 1e-12);
  EXPECT_EQ(params.P.JointKind, 0);
  EXPECT_NEAR(data.Values[0], 0.07145, 1e-12);
  EXPECT_NEAR(data.Values[4], 0.0071, 1e-12);
  EXPECT_NEAR(data.Values[12], 0.07145, 1e-12);  // column outstand
  EXPECT_NEAR(data.Values[18], 0.0107, 1e-12);
  EXPECT_NEAR(data.Values[20], 0.2786, 1e-12);
  EXPECT_NEAR(data.Values[26], 0.0107, 1e-12);
}

// In a governing-combination view the joints read the union of their
// members' governing blocks, each once; every block's forces are its factors
// applied to the cases' hand values (first joint, case factors a, b, q: G1
// M = 50 a - 20 b, N = -3 b, O3 N = 10 a - 4 b; second: G1 M = 50 a + 100 q,
// O3 N = 10 a + 20 q).
TEST_F(JointCollectionTest, GoverningCombinationsOfTheMembers) {
  // A second L frame (nodes 4-6) loaded by 10 kN down in case 1 and 20 kN
  // down in case 3, which leaves the first frame unloaded: its governing
  // blocks differ from the first's, and both joints read them all.
  Nodes({{0, 0, 0}, {0, 0, 4}, {5, 0, 4}, {0, 10, 0}, {0, 10, 4}, {5, 10, 4}});
  JcAddSteelParts(db());
  JcBar(db(), 1, 2);
  JcBar(db(), 2, 3);
  JcBar(db(), 4, 5);
  JcBar(db(), 5, 6);
  JcBar(db(), 1, 4);  // ties the held feet into one structure; carries nothing
  analysed::AddNodalSupport(db(), 1);
  analysed::AddNodalSupport(db(), 4);
  fixture::AddLoadCases(db(), 3);
  analysed::AddNodalForce(db(), 1, 3, 0, -10);
  analysed::AddNodalForce(db(), 2, 3, 3, 4);
  analysed::AddNodalForce(db(), 1, 6, 0, -10);
  analysed::AddNodalForce(db(), 3, 6, 0, -20);
  SetPermanentAndVariableCases(db(), 3);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  JcSelect(db(), {2, 5}, {2, 4});
  Collect({1, 4, 1});
  ASSERT_EQ(joints.size(), 2u) << Texts();
  ASSERT_GT(blocks.size(), 1u);
  for (const TKijelolesRec& j : joints) ASSERT_EQ(j.CaseCount, int32_t(blocks.size())) << j.Node;
  for (size_t c = 0; c < blocks.size(); ++c) {
    SCOPED_TRACE(blocks[c].Text);
    for (size_t d = 0; d < c; ++d) EXPECT_NE(blocks[c].Factors, blocks[d].Factors);
    const double a = blocks[c].Factors.size() > 0 ? blocks[c].Factors[0] : 0;
    const double b = blocks[c].Factors.size() > 1 ? blocks[c].Factors[1] : 0;
    const double q = blocks[c].Factors.size() > 2 ? blocks[c].Factors[2] : 0;
    EXPECT_NEAR(joints[0].Forces[kSlotG1][c].M, 50 * a - 20 * b, 1e-3);
    EXPECT_NEAR(joints[0].Forces[kSlotG1][c].N, -3 * b, 1e-3);
    EXPECT_NEAR(joints[0].Forces[kSlotO3][c].N, 10 * a - 4 * b, 1e-3);
    EXPECT_NEAR(joints[1].Forces[kSlotG1][c].M, 50 * a + 100 * q, 1e-3);
    EXPECT_NEAR(joints[1].Forces[kSlotO3][c].N, 10 * a + 20 * q, 1e-3);
  }
}

// Geometry only (no results): the slots and the refusals.
TEST_F(JointCollectionTest, ClassificationAndItsRefusals) {
  // 1 (0,0,0) base; 2 (0,0,4) the joint node; 3 (5,0,4) rafter end; 4 (-5,0,4)
  // the beam on the other side; 5 (0,0,8) column above; 6 a column 12° off
  // vertical; 7 a beam 0.4° off but leaving the frame plane.
  const double off = 4 * std::tan(12.0 * std::numbers::pi / 180.0);
  Nodes({{0, 0, 0}, {0, 0, 4}, {5, 0, 4}, {-5, 0, 4}, {0, 0, 8}, {off, 0, 8}, {0, 5, 4 + 5 * std::tan(0.4 * std::numbers::pi / 180.0)}});
  JcAddSteelParts(db());
  const int64_t column = JcBar(db(), 1, 2);
  const int64_t rafter = JcBar(db(), 2, 3);
  JcSelect(db(), {2}, {int32_t(rafter)});
  Collect();
  ASSERT_EQ(joints.size(), 1u) << Texts();
  EXPECT_EQ(joints[0].JointKind, 0);

  // A column 12° off vertical and a beam leaving the plane take no part.
  JcBar(db(), 2, 6);
  JcBar(db(), 2, 7);
  Collect();
  ASSERT_EQ(joints.size(), 1u) << Texts();
  EXPECT_EQ(joints[0].JointKind, 0);
  EXPECT_EQ(joints[0].Line[kSlotO4], 0);
  EXPECT_EQ(joints[0].Line[kSlotG2], 0);

  // The beam continuing on the other side: kind 2; a column above: kind 3.
  const int64_t other = JcBar(db(), 4, 2);
  Collect();
  ASSERT_EQ(joints.size(), 1u) << Texts();
  EXPECT_EQ(joints[0].JointKind, 2);
  EXPECT_EQ(joints[0].Line[kSlotG2], other);
  const int64_t above = JcBar(db(), 2, 5);
  Collect();
  ASSERT_EQ(joints.size(), 1u) << Texts();
  EXPECT_EQ(joints[0].JointKind, 3);
  EXPECT_EQ(joints[0].Line[kSlotO4], above);
  EXPECT_EQ(joints[0].Line[kSlotO3], column);

  // Two selected lines at the node: 5579, the node in the text, no joints.
  db().Lines().SetFlag(other, kFlagsSelected, true);
  EXPECT_FALSE(Collect());
  EXPECT_TRUE(joints.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Id, kJointMessageId);
  EXPECT_NE(errors[0].Text.find("Node 2:"), std::string::npos) << errors[0].Text;
  EXPECT_NE(errors[0].Text.find("more than one line of the node is selected"), std::string::npos) << errors[0].Text;
  db().Lines().SetFlag(other, kFlagsSelected, false);

  // The selected line a column: 5577; none selected: 5578.
  db().Lines().SetFlag(rafter, kFlagsSelected, false);
  db().Lines().SetFlag(column, kFlagsSelected, true);
  EXPECT_FALSE(Collect());
  EXPECT_NE(Texts().find("not a beam within 30 degrees"), std::string::npos) << Texts();
  db().Lines().SetFlag(column, kFlagsSelected, false);
  EXPECT_FALSE(Collect());
  EXPECT_NE(Texts().find("no line of the node is selected"), std::string::npos) << Texts();

  // A lower column that is no I-section: 5520.
  db().Lines().SetFlag(rafter, kFlagsSelected, true);
  TLineAttrRec attr{};
  db().Lines().GetAttr(column, attr);
  attr.Section = 2;
  db().Lines().PutAttr(column, attr);
  EXPECT_FALSE(Collect());
  EXPECT_TRUE(joints.empty());
  EXPECT_NE(Texts().find("Node 2: the cross-section of the lower column is not an I-section"), std::string::npos)
      << Texts();

  // No node selected: 5513.
  db().Nodes().Flags().SetFlagState(2, kFlagsSelected, false);
  EXPECT_FALSE(Collect());
  EXPECT_NE(Texts().find("No node is selected"), std::string::npos) << Texts();
}

// A second joint is held to the first: beams of 10.0° and 10.6° are 5583.
TEST_F(JointCollectionTest, JointsMustAgreeWithTheFirst) {
  const double t0 = std::tan(10.0 * std::numbers::pi / 180.0), t1 = std::tan(10.6 * std::numbers::pi / 180.0);
  Nodes({{0, 0, 0}, {0, 0, 4}, {5, 0, 4 + 5 * t0}, {10, 0, 0}, {10, 0, 4}, {15, 0, 4 + 5 * t1}});
  JcAddSteelParts(db());
  JcBar(db(), 1, 2);
  const int64_t r1 = JcBar(db(), 2, 3);
  JcBar(db(), 4, 5);
  const int64_t r2 = JcBar(db(), 5, 6);
  JcSelect(db(), {2, 5}, {int32_t(r1), int32_t(r2)});
  EXPECT_FALSE(Collect());
  EXPECT_TRUE(joints.empty());
  ASSERT_EQ(errors.size(), 1u) << Texts();
  EXPECT_NE(errors[0].Text.find("Node 5: the beam slope differs"), std::string::npos) << Texts();
}

// The applied type goes to the node end of G1 (and of G2 for a splice), the
// other end keeps its own.
// Two L frames, the second changed one way at a time: the first difference
// from the first joint is reported at the second node.
TEST_F(JointCollectionTest, EveryJointAgreesWithTheFirstOrIsNamed) {
  Nodes({{0, 0, 0}, {0, 0, 4}, {5, 0, 4}, {10, 0, 0}, {10, 0, 4}, {15, 0, 4}, {10, 0, 8}});
  JcAddSteelParts(db());
  TSzelvenyRec welded{};
  db().Sections().GetRecord(1, welded);
  welded.Name.Set("W300");
  welded.ClassCode = 2;
  db().Sections().AddSection(welded);  // section 3
  TMaterialRec other{};
  db().Materials().GetMaterial(1, other);
  other.Name.Set("S355");
  db().Materials().AddMaterial(other);  // material 2
  JcBar(db(), 1, 2);
  const int64_t r1 = JcBar(db(), 2, 3);
  const int64_t c2 = JcBar(db(), 4, 5);
  const int64_t r2 = JcBar(db(), 5, 6);
  JcSelect(db(), {2, 5}, {int32_t(r1), int32_t(r2)});
  Collect();
  ASSERT_EQ(joints.size(), 2u) << Texts();

  auto set = [&](int64_t line, int32_t section, int32_t material) {
    TLineAttrRec a{};
    db().Lines().GetAttr(line, a);
    a.Section = section;
    a.Material = material;
    db().Lines().PutAttr(line, a);
  };
  const struct {
    int64_t line;
    int32_t section, material;
    const char* text;
  } cases[] = {
      {r2, 3, 1, "Node 5: the cross-section of the selected beam differs from the first joint's."},
      {c2, 3, 1, "Node 5: the cross-section of the lower column differs from the first joint's."},
      {r2, 1, 2, "Node 5: the material of the selected beam differs from the first joint's."},
      {c2, 1, 2, "Node 5: the material of the lower column differs from the first joint's."},
  };
  for (const auto& c : cases) {
    set(c.line, c.section, c.material);
    EXPECT_FALSE(Collect());
    EXPECT_TRUE(joints.empty());
    ASSERT_EQ(errors.size(), 1u) << Texts();
    EXPECT_EQ(errors[0].Text, c.text);
    set(c.line, 1, 1);
  }
  // A column above the second node: another layout (5582).
  const int64_t above = JcBar(db(), 5, 7);
  EXPECT_FALSE(Collect());
  ASSERT_EQ(errors.size(), 1u) << Texts();
  EXPECT_EQ(errors[0].Text, "Node 5: the joint is of another layout than the first joint.");
  db().Lines().SetKind(above, lkSpring);  // no member of a joint
  // The first joint's column welded under a rolled beam (5581).
  set(1, 3, 1);
  EXPECT_FALSE(Collect());
  ASSERT_EQ(errors.size(), 1u) << Texts();
  EXPECT_EQ(errors[0].Text, "Node 2: the cross-sections of the joint are not all rolled or all welded like the selected beam's.");
}

TEST_F(JointCollectionTest, JointTypeGoesToTheNodeEndOfTheBeams) {
  Nodes({{0, 0, 4}, {5, 0, 4}, {-5, 0, 4}});
  JcAddSteelParts(db());
  const int64_t a = JcBar(db(), 1, 2);  // starts at node 1
  const int64_t b = JcBar(db(), 3, 1);  // ends at node 1
  JcSelect(db(), {1}, {int32_t(a)});
  Collect();
  ASSERT_EQ(joints.size(), 1u) << Texts();
  ASSERT_EQ(joints[0].JointKind, 4);
  db().Lines().PutJoints(a, TLineJointRec{0, 9});
  db().Lines().PutJoints(b, TLineJointRec{8, 0});
  WriteJointTypeToLines(db(), joints, 3);
  TLineJointRec r{};
  db().Lines().GetJoints(a, r);
  EXPECT_EQ(r.First, 3);
  EXPECT_EQ(r.Second, 9);
  db().Lines().GetJoints(b, r);
  EXPECT_EQ(r.First, 8);
  EXPECT_EQ(r.Second, 3);
  // Collected again, the joint shows the type applied at its G1 end.
  Collect();
  EXPECT_EQ(joints[0].AppliedJointType, 3);
}

TEST_F(JointCollectionTest, MemberColoursFromTheirMaterials) {
  JcAddSteelParts(db());
  TMaterialRec m{};
  db().Materials().GetMaterial(1, m);
  m.Name.Set("S355");
  m.FillColor = 0x102030;
  m.OutlineColor = 0x405060;
  db().Materials().AddMaterial(m);  // material 2
  TJointMaterialColours c;
  c.ColumnAbove.Fill = 7;
  SetMemberColours(db(), 2, 1, 2, 0, c);
  EXPECT_EQ(c.Beam1.Fill, 0x102030u);
  EXPECT_EQ(c.Beam1.Line, 0x405060u);
  EXPECT_EQ(c.ColumnBelow.Fill, 0x102030u);
  EXPECT_EQ(c.Beam2.Fill, 0u);  // material 1 has black colours
  EXPECT_EQ(c.ColumnAbove.Fill, 7u);  // no member: kept
  SetPlateColours(db(), 2, c);
  EXPECT_EQ(c.EndPlate.Line, 0x405060u);
}

TEST(JointList, G1LengthsAsTyped) {
  TJointParams p;
  p.P.G1Lengths = {6.0, 6.0};
  const struct {
    bool parse;
    const char* text;
    double metres;
  } cases[] = {{true, " 5 500 ", 5.5}, {true, "-5", 0.001}, {true, "abc", 0}, {false, "4000", 0}, {true, "0", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetG1Length(p, c.parse, 1, c.text, 0.001)) << c.text;
    EXPECT_NEAR(p.P.G1Lengths[1], c.metres, 1e-12) << c.text;
  }
  EXPECT_DOUBLE_EQ(p.P.G1Lengths[0], 6.0);
  EXPECT_FALSE(SetG1Length(p, true, 2, "1", 0.001));
}

TEST(JointList, KindOfTheOccupiedSlots) {
  const struct {
    uint32_t slots;
    int32_t kind;
  } cases[] = {{0b0011, 4}, {0b0101, 0}, {0b0111, 2}, {0b1101, 1}, {0b1111, 3},
               {0b0001, -1}, {0b1001, -1}, {0b1011, -1}, {0b1110, -1}, {0, -1}};
  for (const auto& c : cases) EXPECT_EQ(JointKindOfSlots(c.slots), c.kind) << c.slots;
  EXPECT_DOUBLE_EQ(DefaultGammaM0(0), 1.0);
  EXPECT_DOUBLE_EQ(DefaultGammaMb(0), 1.44);
  EXPECT_DOUBLE_EQ(DefaultGammaM0(1), 1.1);
  EXPECT_DOUBLE_EQ(DefaultGammaMb(2), 1.25);
}

}  // namespace
