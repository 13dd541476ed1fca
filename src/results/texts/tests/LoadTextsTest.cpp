// The loads of the shown case on the object under the cursor: node loads
// with masses, bar loads of every kind with positions shown or not and
// mirrored on reversed bars, support displacements, surface and domain loads
// and loads along domain lines; damaged loads give empty parts.
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/KvTyp01.h"
#include "results/texts/LoadTexts.h"

#include <limits>

#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"
#include "results/texts/tests/TextsModelFixture.h"

namespace {

// The offsets used in these tests, such as 9, 29 or 33, are byte positions and mostly not
// multiples of four, so the value is copied byte by byte instead of being stored through a float
// pointer. Nothing checks the range: the offset plus four bytes has to stay inside the record.
void SetSingle(TTeherRec& r, size_t at, float v) { std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, &v, 4); }
void SetInt(TTeherRec& r, size_t at, int32_t v) { std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, &v, 4); }
void SetByte(TTeherRec& r, size_t at, uint8_t v) { reinterpret_cast<uint8_t*>(&r)[at] = v; }

// Every test starts from two load cases, nodes 1 to 3 on the x axis at 0, 4 and 8, and a beam from
// node 1 to node 2, which is therefore 4 long. The expected positions and headers below rest on
// that length. Case 1 is the shown one until a test changes the context.
class LoadTextsTest : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    fixture::AddLoadCases(db, 2);
    for (int k = 0; k < 3; ++k) Node(4.0 * k, 0, 0);
    beam = Bar(1, 2, lkBeam, 0, 0, 1);
    context.State.CaseId = 1;
  }
  // The index is one past the present count, so the load is appended and the first one added is
  // load 1. Tests rely on this when they later overwrite a load with PutLoad(1, ...).
  int64_t Add(const TTeherRec& r) {
    const int64_t i = db.Loads().Count() + 1;
    db.Loads().PutLoad(i, r);
    return i;
  }
  // A node load keeps six consecutive floats from byte 9: three forces at 9, 13 and 17, then three
  // moments at 21, 25 and 29. Only the first force and the last moment are set here.
  TTeherRec Force(int32_t node, float fx, float mz, int32_t loadCase = 1) {
    TTeherRec r = fixture::MakeLoad(loadCase, node, 1);
    SetSingle(r, 9, fx);
    SetSingle(r, 29, mz);
    return r;
  }
  // Forces are formatted with quantity 18 and moments with quantity 19. The four components that
  // Force leaves alone are expected as formatted zeros, not left out.
  std::string ForcePart(float fx, float mz) {
    return P(4086) + ": (" + V(18, fx) + "; " + V(18, 0) + "; " + V(18, 0) + ") (" + V(19, 0) + "; " + V(19, 0) + "; " +
           V(19, mz) + ")";
  }
  // Index 0 asks for the loads of the whole line, while a load's own index asks for that one
  // alone. The string starts filled so that a text which was appended instead of replaced would
  // show up in the comparison.
  std::string Lines(int64_t line) {
    std::string s = "left over";
    LineLoadsText(line, 0, s);
    return s;
  }
  std::string BeamHead() {
    std::string type;
    GetLineTypeText(beam, type);
    return type + " (" + V(5, 4, true) + "):";
  }
  // A distributed load along x from a to b with start and end values.
  TTeherRec Distributed(float a, float b, float start, float end) {
    // Start and end value of the x component lie at 9 and 33, the two positions at 58 and 62, and
    // the letter of the coordinate system at 57. A negative position is a fraction of the bar's
    // length, so b = -1 means the bar's end, while a positive one is a distance.
    TTeherRec r = fixture::MakeLoad(1, int32_t(beam), 4);
    SetSingle(r, 9, start);
    SetSingle(r, 33, end);
    SetSingle(r, 58, a);
    SetSingle(r, 62, b);
    SetByte(r, 57, 'G');
    return r;
  }
  int64_t beam = 0;
};

TEST_F(LoadTextsTest, NodeLoadsAndMasses) {
  Add(Force(2, 10, 0));
  Add(Force(2, 99, 0, 2));  // another case
  std::string s;
  NodeLoadsText(2, s);
  EXPECT_EQ(s, Format(P(2217), 2) + ": " + ForcePart(10, 0));
  // With a second part the layout changes: a single part follows the header after ": ", but two or
  // more each begin with the line separator "|". The mass belongs to no load case, so it is
  // expected again below when case 2 is shown.
  db.Masses().AddMass(TTomegRec{2, {1, 2, 3}, {}});
  NodeLoadsText(2, s);
  EXPECT_EQ(s, Format(P(2217), 2) + ":|" + ForcePart(10, 0) + "|" + P(537) + ": (" + V(11, 1) + "; " + V(11, 2) + "; " +
                   V(11, 3) + ")");
  // A nonzero reference number at byte 33 turns the load into one along a reference. Its text
  // names R4 and gives one force, from byte 9, and one moment, from byte 21, instead of three
  // components each.
  TTeherRec byReference = Force(3, 5, 0);
  SetInt(byReference, 33, 4);
  SetSingle(byReference, 21, 7);
  Add(byReference);
  NodeLoadsText(3, s);
  EXPECT_EQ(s, Format(P(2217), 3) + ": " + P(4086) + ": R4 (" + V(18, 5) + ") (" + V(19, 7) + ")");
  NodeLoadsText(1, s);
  EXPECT_EQ(s, "");
  // A mass alone is the node's one part: no line break before it.
  db.Masses().AddMass(TTomegRec{1, {4, 5, 6}, {}});
  NodeLoadsText(1, s);
  EXPECT_EQ(s, Format(P(2217), 1) + ": " + P(537) + ": (" + V(11, 4) + "; " + V(11, 5) + "; " + V(11, 6) + ")");
  // The text follows the shown case and each change of the loads.
  context.State.CaseId = 2;
  NodeLoadsText(2, s);
  EXPECT_EQ(s, Format(P(2217), 2) + ":|" + ForcePart(99, 0) + "|" + P(537) + ": (" + V(11, 1) + "; " + V(11, 2) + "; " +
                   V(11, 3) + ")");
  context.State.CaseId = 1;
  // Load 1 is replaced in place, so the node's text has to be built from the new record: 20 and 3
  // instead of 10 and 0. Only the beginning is compared, where the 2 added to the length stands
  // for ":|"; the mass part still follows it.
  db.Loads().PutLoad(1, Force(2, 20, 3));
  NodeLoadsText(2, s);
  EXPECT_EQ(s.substr(0, Format(P(2217), 2).size() + 2 + ForcePart(20, 3).size()),
            Format(P(2217), 2) + ":|" + ForcePart(20, 3));
}

TEST_F(LoadTextsTest, DistributedBarLoadsShowPositionsOnlyWhereTheyMatter) {
  const std::string name = P(236);
  struct TCase {
    TTeherRec load;
    std::string text;
  };
  const std::string caption = " [G" + P(4088) + "] " + P(4087) + ": ";
  // On the beam of length 4, the ranges 0 to -1 and 0 to 4 both cover the whole bar, so with equal
  // values no position is shown. Values 5 and 8 differ, so the same range is written out and the
  // value becomes a pair. The range -0.25 to -0.5 covers only a part and is shown as the fractions
  // 0.250 and 0.500, without the minus signs.
  const TCase cases[] = {
      {Distributed(0, -1, 5, 5), P(4085) + caption + "(" + name + ": " + V(20, 5) + ")"},
      {Distributed(0, 4, 5, 5), P(4085) + caption + "(" + name + ": " + V(20, 5) + ")"},
      {Distributed(0, 4, 5, 8),
       P(1336) + " = <" + V(5, 0) + "; " + V(5, 4) + ">" + caption + "(" + name + ": [" + V(20, 5) + "; " + V(20, 8) + "])"},
      {Distributed(-0.25f, -0.5f, 5, 5), P(1335) + " = <0.250; 0.500>" + caption + "(" + name + ": " + V(20, 5) + ")"},
  };
  for (const TCase& c : cases) {
    std::string s;
    // Asking by the load's own index keeps the loads added in earlier rounds out of the text.
    const int64_t i = Add(c.load);
    LineLoadsText(beam, i, s);
    EXPECT_EQ(s, BeamHead() + " " + c.text);
  }
  // Equal values on a partial range, 1 to 3 of 4, still need their positions. The two flag bytes
  // at 66 and 67 change the caption text after the G and the brackets around the positions, from
  // angled to round.
  TTeherRec bracketed = Distributed(1, 3, 5, 5);
  SetByte(bracketed, 67, 1);
  SetByte(bracketed, 66, 1);
  std::string s;
  LineLoadsText(beam, Add(bracketed), s);
  EXPECT_EQ(s, BeamHead() + " " + P(1336) + " = (" + V(5, 1) + "; " + V(5, 3) + ") [G" + P(4089) + "] " + P(4087) + ": (" +
                   name + ": " + V(20, 5) + ")");
  // All of them at once: a header and one line each.
  const std::string all = Lines(beam);
  EXPECT_EQ(all.substr(0, BeamHead().size() + 1), BeamHead() + "|");
  // Four table cases and the bracketed load make five loads, and with several parts each one is
  // preceded by a separator, hence five of them.
  EXPECT_EQ(std::count(all.begin(), all.end(), '|'), 5);
}

TEST_F(LoadTextsTest, PointLoadsMarkersAndReversedBars) {
  // For a point load the position is at byte 33 and the system letter at 37. Its components are
  // joined with commas, unlike the semicolons of node loads, so ForcePart cannot be used for the
  // expected text.
  TTeherRec point = fixture::MakeLoad(1, int32_t(beam), 3);
  SetSingle(point, 33, 1);
  SetByte(point, 37, 'G');
  SetSingle(point, 9, 12);
  Add(point);
  const std::string part = " [G] " + P(4086) + ": (" + V(18, 12) + ", " + V(18, 0) + ", " + V(18, 0) + ") (" + V(19, 0) +
                           ", " + V(19, 0) + ", " + V(19, 0) + ")";
  EXPECT_EQ(Lines(beam), BeamHead() + " " + P(1336) + " = " + V(5, 1) + part);
  TLineAttrRec a = Attr(beam);
  // Direction 2 reverses the bar, so the position is measured from the other end: 4 - 1 = 3. The
  // stored load is unchanged and its components keep their signs.
  a.Direction = 2;
  PutAttr(beam, a);
  EXPECT_EQ(Lines(beam), BeamHead() + " " + P(1336) + " = " + V(5, 3) + part);
  SetInt(point, 38, 1);  // a marked point load adds only its separator
  db.Loads().PutLoad(1, point);
  TTeherRec prestress = fixture::MakeLoad(1, int32_t(beam), 6);
  SetSingle(prestress, 9, -3);
  Add(prestress);
  // The first separator belongs to the marked point load, whose part is empty, and the second to
  // the prestress. An empty part still counts as a part, so the single visible text does not move
  // up beside the header.
  EXPECT_EQ(Lines(beam), BeamHead() + "||" + P(4096) + ": " + V(18, -3));
}

TEST_F(LoadTextsTest, OtherBarLoadKinds) {
  // Gravity is set to a nonzero value, so the zero expected for the weight load does not come from
  // a missing acceleration.
  db.Gravity.Acceleration = 10;
  TTeherRec thermal = fixture::MakeLoad(1, int32_t(beam), 5);
  SetSingle(thermal, 9, 20);
  SetSingle(thermal, 13, 30);
  SetSingle(thermal, 17, -5);
  SetByte(thermal, 21, 'y');
  TTeherRec change = fixture::MakeLoad(1, int32_t(beam), 7);
  // A change of length of minus zero has to print as plain zero. The expected text is built from a
  // positive 0, and the last check of this test makes sure that it holds no minus sign, since
  // otherwise the comparison would prove nothing.
  SetSingle(change, 9, -0.0f);
  TTeherRec weight = fixture::MakeLoad(1, int32_t(beam), 9);
  struct TCase {
    TTeherRec load;
    std::string text;
  };
  const TMertekObj* length = GetQuantityObject(5);
  const TCase cases[] = {
      {thermal, P(4092) + "y: [" + V(12, 30, true) + " / " + V(12, -5, true) + "] (" + P(4093) + " = " + V(12, 20, true) + ")"},
      {change, P(4094) + ": " + length->FormatDecimals(0, length->Decimals)},
      {weight, P(2714) + ": " + V(18, 0)},
  };
  for (const TCase& c : cases) {
    std::string s;
    LineLoadsText(beam, Add(c.load), s);
    EXPECT_EQ(s, BeamHead() + " " + c.text);
  }
  EXPECT_EQ(cases[1].text.find('-'), std::string::npos);
}

TEST_F(LoadTextsTest, SupportDisplacementsShowTheLastOfTheCase) {
  TSupportRec support{};
  support.Node = 2;
  db.Supports().AddSupport(support);
  // A load of kind 30 names the support, not the node: the 1 is support 1, which stands on node 2.
  // Displacements start at byte 9 and rotations at 21, so the second load has its second
  // displacement and its second rotation set.
  TTeherRec first = fixture::MakeLoad(1, 1, 30);
  SetSingle(first, 9, 0.01f);
  TTeherRec second = fixture::MakeLoad(1, 1, 30);
  SetSingle(second, 13, 0.02f);
  SetSingle(second, 25, 0.5f);
  Add(first);
  Add(second);
  std::string s;
  SupportDisplacementLoadsText(1, s);
  // The support's own text takes the last load of the case and lists its nonzero components only.
  // The 0.01 of the first load is therefore absent, whereas the node's text further down has one
  // part for each of the two loads.
  EXPECT_EQ(s, P(4105) + " (" + ExpandLetterEscapes(P(4458), true) + ": " + V(28, 0.02f) + " ) (" +
                   ExpandLetterEscapes(P(4461), true) + ": " + V(29, 0.5f) + " )");
  // The node shows the displacements of its support among its loads.
  std::string node;
  NodeLoadsText(2, node);
  std::string firstText;
  SupportDisplacementLoadText(1, 1, firstText);
  EXPECT_EQ(node, Format(P(2217), 2) + ":|" + firstText + "|" + s);
  // The string still holds the earlier text, so an index that nothing has must clear it and not
  // just return.
  SupportDisplacementLoadText(1, 99, s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(FirstNodalSupport(2), 1);
  EXPECT_EQ(FirstNodalSupport(3), 0);
}

TEST_F(LoadTextsTest, SurfaceAndDomainLoads) {
  const int64_t n4 = Node(0, 4, 0), n5 = Node(4, 4, 0);
  const int64_t plate = fixture::AddSurface(db, {1, 2, int32_t(n5), int32_t(n4)}, {}, ekPlate);
  TTeherRec load = fixture::MakeLoad(1, int32_t(plate), 16);
  // Component 3 of a surface load has its four corner values from byte 41. They are 1, 2, 3 and 4,
  // which gives the average (1 + 2 + 3 + 4) / 4 = 2.5 expected below; component 4 gives 0.
  for (int c = 0; c < 4; ++c) SetSingle(load, 41 + 4 * size_t(c), float(c + 1));
  const int64_t i = Add(load);
  EXPECT_FLOAT_EQ(SurfaceLoadAverage(i, 3), 2.5f);
  EXPECT_FLOAT_EQ(SurfaceLoadAverage(i, 4), 0.0f);
  std::string type, s;
  GetSurfaceTypeText(plate, type);
  SurfaceLoadsText(plate, s);
  EXPECT_EQ(s, type + ": " + P(4087) + ": " + V(22, 2.5));
  // A load of kind 19 with no values set adds an empty part. It still turns the text into the
  // several-part layout and leaves a separator at the end.
  Add(fixture::MakeLoad(1, int32_t(plate), 19));
  SurfaceLoadsText(plate, s);
  EXPECT_EQ(s, type + ":|" + P(4087) + ": " + V(22, 2.5) + "|");

  const int64_t l1 = fixture::AddLine(db, 1, 2), l2 = fixture::AddLine(db, 2, int32_t(n5)),
                l3 = fixture::AddLine(db, int32_t(n5), 1);
  // The three lines run 1 to 2, 2 to 5 and 5 to 1, so they close a triangle as the domain's
  // outline.
  const int64_t d = fixture::AddDomain(db, {{int32_t(l1), 1}, {int32_t(l2), 1}, {int32_t(l3), 1}}, ekPlate);
  TTeherRec point = fixture::MakeLoad(2, int32_t(d), 31);
  SetSingle(point, 9, 4);
  const int64_t p = Add(point);
  std::string numbered;
  GetDomainNumberedText(d, numbered);
  DomainPointLoadText(p, s);
  EXPECT_EQ(s, numbered + ": ");  // another case
  context.State.CaseId = 2;
  DomainPointLoadText(p, s);
  EXPECT_EQ(s, numbered + ": " + P(4086) + "[G]: (" + V(18, 4) + "; " + V(18, 0) + "; " + V(18, 0) + ") (" + V(19, 0) +
                   "; " + V(19, 0) + "; " + V(19, 0) + ")");
  TTeherRec uniform = fixture::MakeLoad(2, int32_t(d), 26);
  for (int c = 0; c < 4; ++c) SetSingle(uniform, 41 + 4 * size_t(c), 6);
  Add(uniform);
  // The point load lies on the same domain and in the same case, yet it is not expected here: it
  // has its own text. Four equal corner values of 6 come out as the single value 6.
  DomainLoadsText(d, s);
  EXPECT_EQ(s, numbered + ": " + P(4087) + ": " + V(22, 6));
}

// A rib shows the edge loads of the plate and the shell it borders.
TEST_F(LoadTextsTest, RibsShowTheEdgeLoadsOfTheirSurfaces) {
  const int64_t n4 = Node(0, 4, 0), n5 = Node(4, 4, 0), n6 = Node(0, -4, 0), n7 = Node(4, -4, 0);
  db.Lines().SetKind(beam, lkRib);
  const int64_t plate = fixture::AddSurface(db, {1, 2, int32_t(n5), int32_t(n4)}, {int32_t(beam)}, ekPlate);
  // The shell lists node 2 before node 1, so the beam is its first edge too, as it is the plate's.
  // Both loads can then use the flag byte 109 for edge 1.
  const int64_t shell = fixture::AddSurface(db, {2, 1, int32_t(n6), int32_t(n7)}, {int32_t(beam)}, ekShell);
  TTeherRec edge = fixture::MakeLoad(1, int32_t(plate), 17);
  SetByte(edge, 109, 1);  // on edge 1
  SetSingle(edge, 73, 2);  // component 3 from 2 to 4
  SetSingle(edge, 77, 4);
  Add(edge);
  // This copy differs only in its edge flag, moved from byte 109 to 110. It must not reach the
  // rib, although plate, case and values are the same.
  TTeherRec other = edge;
  SetByte(other, 109, 0);  // on another edge
  SetByte(other, 110, 1);
  Add(other);
  TTeherRec local = fixture::MakeLoad(1, int32_t(shell), 17);
  SetByte(local, 109, 1);
  SetByte(local, 105, 'L');
  SetSingle(local, 9, 6);
  SetSingle(local, 13, 6);
  Add(local);
  std::string type;
  GetLineTypeText(beam, type);
  // The plate's load shows the mean of its end values, (2 + 4) / 2 = 3, and the shell's local load
  // shows three components with the [L] mark.
  EXPECT_EQ(Lines(beam), type + " (" + V(5, 4, true) + "):|" + P(4091) + ": " + V(20, 3) + "|" + P(4091) + " [L]: (" +
                             V(20, 6) + "; " + V(20, 0) + "; " + V(20, 0) + ")");
}

TEST_F(LoadTextsTest, LoadsAlongDomainLines) {
  TTeherRec copy = fixture::MakeLoad(1, 1, 32);
  SetSingle(copy, 9, 2);
  SetSingle(copy, 13, 2);
  SetSingle(copy, 33, 1);
  SetSingle(copy, 37, 3);
  // The values sit in a load record stored inside the polygon entry, and the load itself only
  // points to entry 1 through byte 42. Each component has a start and an end: 2 and 2 collapse to
  // one value, while the moment's 1 and 3 are shown as a range.
  TPoliListRec head{};
  std::memcpy(head.Load, &copy, sizeof copy);
  db.Loads().Polygons().Add(&head);
  TTeherRec load = fixture::MakeLoad(1, 1, 32);
  SetInt(load, 42, 1);
  const int64_t i = Add(load);
  std::string s;
  DomainLineLoadText(i, s);
  EXPECT_EQ(s, "[G] (" + P(236) + ": " + V(20, 2) + "; M: [" + V(21, 1) + "; " + V(21, 3) + "])");
  SetInt(load, 42, 7);  // no such entry
  db.Loads().PutLoad(i, load);
  DomainLineLoadText(i, s);
  EXPECT_EQ(s, "");
}

TEST_F(LoadTextsTest, DamagedLoadsGiveEmptyPartsAndLeaveTheModel) {
  TTeherRec odd = fixture::MakeLoad(1, int32_t(beam), 99);
  Add(odd);
  TTeherRec far = fixture::MakeLoad(1, 5000, 1);
  SetSingle(far, 9, std::numeric_limits<float>::quiet_NaN());
  Add(far);
  // The range covers the whole bar, but a value that is no number does not equal 1, so the
  // positions are shown as 0.000 to 1.000 and the value part stays empty.
  TTeherRec nan = Distributed(0, -1, std::numeric_limits<float>::quiet_NaN(), 1);
  Add(nan);
  const std::string before = fixture::TablesImage(db);
  std::string s;
  NodeLoadsText(5000, s);
  EXPECT_EQ(s, Format(P(2217), 5000) + ": " + P(4086) + ": (; " + V(18, 0) + "; " + V(18, 0) + ") (" + V(19, 0) + "; " +
                   V(19, 0) + "; " + V(19, 0) + ")");
  const std::string all = Lines(beam);
  EXPECT_NE(all.find(P(1335) + " = <0.000; 1.000>"), std::string::npos) << all;
  EXPECT_NE(all.find(P(4087) + ": ()"), std::string::npos) << all;
  // The indexes run from below zero to past the three loads added, and are tried as line, surface,
  // domain, support and load. The texts are not compared; the calls only have to return and leave
  // the tables exactly as the image taken before.
  for (int64_t k = -1; k <= 6; ++k) {
    LineLoadsText(k, k, s);
    SurfaceLoadsText(k, s);
    DomainLoadsText(k, s);
    SupportDisplacementLoadsText(k, s);
    DomainPointLoadText(k, s);
    SurfacePointLoadText(k, s);
    DomainLineLoadText(k, s);
  }
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
}

}  // namespace
