// Descriptions of nodes, bars, surfaces, domains, supports and references,
// the release codes, the type and pair texts, the list item texts and the
// position of a hit along a bar; damaged records give empty parts.
#include "foundation/geometry/VectorGeom.h"
#include "loads/data/LoadRecords.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysProcess.h"
#include "platform/types/GraphicsTypes.h"
#include "results/texts/HitHelpers.h"
#include "results/texts/LineTexts.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/SurfaceTexts.h"
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "foundation/text/TextMarks.h"
#include "foundation/text/TextProcs.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"
#include "results/texts/tests/TextsModelFixture.h"

namespace {

// Builds small models of bars, surfaces, domains, supports and references and compares their
// descriptions with strings put together from numbered texts and formatted values. SetUp lays out
// the nodes, a material and a section; a test adds its elements, changes their records by reading,
// editing and putting them back, and then asks for the text by index. TrussForm gives the part
// that bar descriptions share, and Text calls any function of the common index-and-string form.
// Other tests cover choice lists, hits on bars and damaged records, where a bad part must come out
// empty.
class EntityTextsTest : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    // The nodes stand at x = 0, 4, 8 and 12, so a bar between neighbours is 4 m long. TrussForm
    // relies on that length.
    for (int k = 0; k < 4; ++k) Node(4.0 * k, 0, 0);  // nodes 1-4 along x
    steel = int32_t(Material("S235", 7850));
    ipe = Section("IPE200", 0.00285);
  }
  // "[Truss 5] length; material; section; mass; reference" of a 4 m bar.
  std::string TrussForm(int32_t typeText, int32_t number) {
    // The mass is density times area times length: 7850 * 0.00285 * 4 = 89.49. The last text
    // stands for an automatic reference, so the form fits bars without a reference of their own.
    return "[" + Format(P(typeText), number) + "] " + V(5, 4, true) + "; S235; IPE200; " +
           V(11, 7850 * 0.00285 * 4, true) + "; " + P(2163);
  }
  // The prefilled string makes a function that forgets to clear its output fail, also where an
  // empty text is expected.
  std::string Text(void (*f)(int64_t, std::string&), int64_t i) {
    std::string s = "left over";
    f(i, s);
    return s;
  }
  int32_t steel = 0, ipe = 0;
};

// The slot texts differ in length (and may hold letters of two bytes): each
// slot is its own text, never a cut of a joined one.
TEST_F(EntityTextsTest, DegreesOfFreedomFromTheSlotTexts) {
  ASSERT_NE(P(4052).size(), P(4054).size());
  TNodeAttrRec a{};
  // Mask 0x07 marks the first three slots, and the prescribed value at index 5 gives the sixth
  // slot a third text.
  a.DofMask = 0x07;
  a.Prescribed[5] = 2.5f;
  db.Nodes().PutAttr(2, a);
  EXPECT_EQ(Text(NodeDofText, 2),
            P(4050) + " (" + P(4053) + P(4053) + P(4053) + P(4052) + P(4052) + P(4054) + " )");
  std::string s;
  // 0x21 has bits 0 and 5 set, so the first and sixth slots are marked. The flag decides whether
  // the leading text is added.
  DofFlagsText(0x21, false, s);
  EXPECT_EQ(s, "(" + P(4053) + P(4052) + P(4052) + P(4052) + P(4052) + P(4053) + " )");
  DofFlagsText(0, true, s);
  EXPECT_EQ(s, P(4050) + " (" + P(4052) + P(4052) + P(4052) + P(4052) + P(4052) + P(4052) + " )");
  // The model has four nodes, so 9 lies beyond the table.
  EXPECT_EQ(Text(NodeDofText, 9), "");
}

TEST_F(EntityTextsTest, ReleaseCodes) {
  struct TCase {
    const char* code;
    std::string text;
  };
  // Some codes have a text of their own. The rest become six digits in which X and F both count as
  // 1, so "XF0XFX" gives 110111.
  const TCase cases[] = {{"000000", ""},       {"0000XX", P(2185)}, {"00000F", P(2183)}, {"0X0000", P(2187)},
                         {"00F000", P(2188)}, {"XF0XFX", "110111"}, {"X0000F", "100001"}, {"0000X0", P(2184)},
                         {"000XXX", P(2186)}};
  for (const TCase& c : cases) {
    TEndReleaseBlock block{};
    ParseReleaseCode(c.code, block);
    std::string s = "left over";
    EndReleaseCode(block, s);
    EXPECT_EQ(s, c.text) << c.code;
  }
  TEndReleaseBlock block;
  // Nonzero values everywhere show that parsing resets stiffness and limit as well as the kind.
  for (TEndReleaseRec& r : block) r = TEndReleaseRec{7, 1.0, 2.0};
  ParseReleaseCode("0X0F00", block);
  const uint8_t kinds[] = {0, 1, 0, 2, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(block[i].Connection, kinds[i]) << i;
    EXPECT_EQ(double(block[i].Stiffness) + double(block[i].LimitMoment), 0.0) << i;
  }
  // Other letters keep the kind; a short code keeps the missing ones.
  ParseReleaseCode("?F", block);
  EXPECT_EQ(block[0].Connection, 0);
  EXPECT_EQ(block[1].Connection, 2);
  // Position 3 lies beyond the two letters of the code and keeps the 2 it got from the earlier F.
  EXPECT_EQ(block[3].Connection, 2);
}

TEST_F(EntityTextsTest, ReleaseTextsWithStiffnessAndLimits) {
  TEndReleaseBlock start{}, end{};
  ParseReleaseCode("00000X", end);
  // Stiffness and limit are set after parsing, which would reset them to zero.
  end[5].Stiffness = 300;
  end[5].LimitMoment = 12;
  std::string e;
  EndReleaseText(end, e);
  EXPECT_EQ(e, P(2183) + "; " + ExpandLetterEscapes(P(2197), true) + "=" + V(23, 300) + "; " +
                   ExpandLetterEscapes(P(2200), true) + "=" + V(31, 12));
  std::string s = "kept";
  // With no release at either end the output is not touched, so the caller's text stays.
  EndReleasesText(start, start, true, s);
  EXPECT_EQ(s, "kept");
  // The long form names the end and leaves out an end without releases.
  EndReleasesText(start, end, true, s);
  EXPECT_EQ(s, "{" + Format(P(4108), e) + "}");
  // The short form has no names for the ends, so the slash stays to show that the empty side is
  // the start.
  EndReleasesText(start, end, false, s);
  EXPECT_EQ(s, "{ / " + e + "}");
  EndReleasesText(end, end, true, s);
  EXPECT_EQ(s, "{" + Format(P(4107), e) + ", " + Format(P(4108), e) + "}");
}

TEST_F(EntityTextsTest, LineDescriptionsByKind) {
  const int64_t truss = Bar(1, 2, lkTruss, steel, ipe, 5);
  const int64_t beam = Bar(1, 2, lkBeam, steel, ipe, 6);
  const int64_t pinned = Bar(1, 2, lkBeam, steel, ipe, 7);
  const int64_t rib = Bar(1, 2, lkRib, steel, ipe, 8);
  const int64_t body = Bar(1, 2, lkBeam, steel, ipe, 9);
  const int64_t plain = fixture::AddLine(db, 1, 2, lkPlain);
  TLineAttrRec a = Attr(pinned);
  // Ends[1] is the second end of the bar; its text comes under the end wording until the direction
  // is reversed below.
  ParseReleaseCode("0000XX", a.Beam.Ends[1]);
  PutAttr(pinned, a);
  a = Attr(rib);
  a.Rib.EccentricityZ = -0.1f;
  PutAttr(rib, a);
  TLineFpAttrRec fp{};
  // A rigid body number replaces the whole description, whatever the material and section are.
  fp.RigidBody = 3;
  db.Lines().PutFpAttr(body, fp);
  EXPECT_EQ(Text(LineDescription, truss), TrussForm(1135, 5));
  EXPECT_EQ(Text(LineDescription, beam), TrussForm(1136, 6));  // no release, no bed: the truss form
  EXPECT_EQ(Text(LineDescription, pinned), TrussForm(1136, 7) + "\r\n{" + Format(P(4108), P(2185)) + "}");
  const std::string ribType = Format(P(1137), 8);
  // A rib shows its eccentricity inside the bracket. The substr call drops "[", the type and "] "
  // from the common form, which is the type's length plus 3.
  EXPECT_EQ(Text(LineDescription, rib),
            "[" + ribType + "  " + V(4, -0.1f, true) + "] " + TrussForm(1137, 8).substr(ribType.size() + 3));
  EXPECT_EQ(Text(LineDescription, body), Format(P(4106), 3));
  // A plain line, index 0 and an index past the table all give an empty text.
  for (int64_t i : {plain, int64_t(0), int64_t(99)}) EXPECT_EQ(Text(LineDescription, i), "") << i;
  // A reversed beam shows its start block first.
  a = Attr(pinned);
  // The release block itself is unchanged. Direction 2 swaps the roles of the ends, so the same
  // block now appears as the start.
  a.Direction = 2;
  PutAttr(pinned, a);
  EXPECT_EQ(Text(LineDescription, pinned), TrussForm(1136, 7) + "\r\n{" + Format(P(4107), P(2185)) + "}");
  std::string dof;
  LineDofText(truss, dof);
  EXPECT_EQ(Text(LineDescriptionWithDof, truss), TrussForm(1135, 5) + "; " + dof);
  // For a truss this variant adds no degrees of freedom.
  EXPECT_EQ(Text(LineDescriptionRibDof, truss), TrussForm(1135, 5));
}

TEST_F(EntityTextsTest, SpringsGapsAndInterfaces) {
  const int64_t spring = Bar(1, 2, lkSpring, 0, 0, 3);
  TLineAttrRec a = Attr(spring);
  // System kind 1 has a fixed text, while kind 5 below also names its two references.
  a.Spring.SystemKind = 1;
  a.Spring.Stiffness[0] = 100;
  a.Spring.Stiffness[5] = 7;
  PutAttr(spring, a);
  std::string type;
  GetLineTypeText(spring, type);
  // The first three stiffnesses use quantity 24 and the last three quantity 23, in separate
  // brackets. Zeros are written out, so a component is known by its place.
  const std::string values = "|(" + V(24, 100) + "; " + V(24, 0) + "; " + V(24, 0) + "), (" + V(23, 0) + "; " +
                             V(23, 0) + "; " + V(23, 7) + ")";
  EXPECT_EQ(Text(LineDescription, spring), "[" + type + "] " + P(4059) + values);
  // One nonzero limit is enough to bring in the whole group of six limits, zeros included.
  a.Spring.Limits[1] = 5;
  a.Spring.SystemKind = 5;
  a.Spring.Ref1 = 1;
  a.Spring.Ref2 = 4;
  PutAttr(spring, a);
  EXPECT_EQ(Text(LineDescription, spring), "[" + type + "] " + Format(P(4063), 1, 4) + values + "|" + P(2216) + ": (" +
                                               V(30, 0) + "; " + V(30, 5) + "; " + V(30, 0) + "), (" + V(31, 0) + "; " +
                                               V(31, 0) + "; " + V(31, 0) + ")");

  const int64_t gap = Bar(1, 2, lkGap, 0, 0, 4);
  a = Attr(gap);
  // ActsIn picks the leading text: 2170 for 1 and 2169 for 0, as the second half of the gap check
  // shows.
  a.Gap.ActsIn = 1;
  a.Gap.ActiveStiffness = 1e6;
  a.Gap.InactiveStiffness = 10;
  a.Gap.Opening = 0.002f;
  a.Gap.Adaptive = 1;
  a.Gap.AdaptationRatio = 0.5f;
  a.Gap.MinPenetration = 0.001f;
  a.Gap.MaxPenetration = 0.003f;
  PutAttr(gap, a);
  GetLineTypeText(gap, type);
  // The adaptive part has three values: the ratio fills the placeholder in the text, then the
  // smallest and largest penetration fill the added bracket.
  const std::string gapText = "[" + type + "] " + P(2170) + "|(" + P(4083) + ": " + V(24, 1e6) + "; " + P(4084) + ": " +
                              V(24, 10) + "; " + P(4080) + ": " + V(5, 0.002f) + ")|" +
                              Format(P(4082) + " [%s, %s]", V(63, 0.5), V(45, 0.001f), V(45, 0.003f));
  EXPECT_EQ(Text(LineDescription, gap), gapText);
  // With the opening taken from the geometry, a text replaces the value 0.002 although the field
  // still holds it. Clearing Adaptive removes the last part.
  a.Gap.OpeningFromGeometry = 1;
  a.Gap.Adaptive = 0;
  a.Gap.ActsIn = 0;
  PutAttr(gap, a);
  EXPECT_EQ(Text(LineDescription, gap), "[" + type + "] " + P(2169) + "|(" + P(4083) + ": " + V(24, 1e6) + "; " + P(4084) +
                                            ": " + V(24, 10) + "; " + P(4081) + ": " + P(4065) + ")");

  TInterfaceRec joint{};
  joint.Kind = ikNodes;
  joint.Side1 = 1;
  joint.Side2 = 2;
  joint.Position = 0.5f;
  joint.Stiffness[2] = 300;
  joint.AxisRule = iarGlobal;
  db.Interfaces().AddInterface(joint);
  // The description is appended, so the X must survive in front.
  std::string i = "X";
  InterfaceDescription(1, i);
  EXPECT_EQ(i, "X" + Format(P(4064), 1) + " (" + P(1807) + ") 1 -> 2  " + Format(P(4071), V(64, 0.5)) + "|" + P(4066) +
                   " (" + V(24, 0) + "; " + V(24, 0) + "; " + V(24, 300) + "), (" + V(23, 0) + "; " + V(23, 0) + "; " +
                   V(23, 0) + ")");
}

TEST_F(EntityTextsTest, LineReferenceItems) {
  // One record is changed and added twice: reference 1 is the vector and reference 2 the plane.
  // The flag check below relies on this order.
  TReferenceRec r{};
  r.Kind = rkVector;
  r.P2 = TVector3{0, 0, 1};
  db.References().AddReference(r);
  r.Kind = rkPlane;
  r.P2 = TVector3{1, 0, 0};
  r.P3 = TVector3{0, 1, 0};
  db.References().AddReference(r);
  const int64_t beam = Bar(1, 2, lkBeam, steel, ipe, 1);
  std::vector<TReferenceItem> items;
  // The automatic item leads, also when no reference fits.
  const int32_t count = FillLineReferenceCombo(0, beam, items);
  EXPECT_EQ(count, int32_t(items.size()));
  ASSERT_GE(items.size(), 1u);
  EXPECT_EQ(items[0].Text, P(2163));
  EXPECT_EQ(items[0].Id, 0);
  for (size_t k = 1; k < items.size(); ++k) {
    EXPECT_TRUE(db.Lines().CheckReference(0, beam, items[k].Id));
    std::string text;
    ReferenceItemText(items[k].Id, text);
    EXPECT_EQ(items[k].Text, text);
    // In the line list the flag is 1 for the vector and 0 otherwise; the surface and domain lists
    // carry the reference kind instead.
    EXPECT_EQ(items[k].Flag, items[k].Id == 1 ? 1 : 0);
  }
  // Surfaces and domains: the selected ones of the kinds, by the axis asked.
  const int64_t n5 = Node(0, 1, 0), n6 = Node(4, 1, 0);
  const int64_t plate = fixture::AddSurface(db, {1, 2, int32_t(n6), int32_t(n5)}, {}, ekShell);
  // The surface list works from the selection, so the plate must be selected before the list is
  // filled.
  db.Surfaces().SetFlag(plate, kFlagsSelected, true);
  // Walks all references in rising order and moves on in the list whenever one fits. Reaching the
  // end of both together proves that nothing is missing, added or out of order. A failed ASSERT
  // leaves the lambda but not the test.
  auto agree = [&](const char* what, char axis, bool (*fits)(TKorvDataBase&, char, int32_t)) {
    ASSERT_GE(items.size(), 1u);
    EXPECT_EQ(items[0].Id, 0);
    size_t k = 1;
    for (int32_t ref = 1; ref <= int32_t(db.References().Count()); ++ref) {
      if (!fits(db, axis, ref)) continue;
      ASSERT_LT(k, items.size()) << what << axis << ref;
      EXPECT_EQ(items[k].Id, ref) << what << axis;
      TReferenceRec r;
      db.References().GetReference(ref, r);
      EXPECT_EQ(items[k].Flag, r.Kind) << what << axis;
      ++k;
    }
    EXPECT_EQ(k, items.size()) << what << axis;
  };
  for (char axis : {'X', 'Z'}) {
    FillSurfaceReferenceCombo(axis, 0x10, items);
    // The lambda captures nothing, which lets it convert to the plain function pointer that agree
    // takes. It uses the same mask, 0x10, as the list.
    agree("surface", axis, [](TKorvDataBase& d, char a, int32_t ref) {
      return a == 'X' ? d.Surfaces().CheckXReference(0, ref, 0x10) : d.Surfaces().CheckZReference(0, ref, 0x10);
    });
    FillDomainReferenceCombo(axis, 0x10, items);
    agree("domain", axis, [](TKorvDataBase& d, char a, int32_t ref) {
      return a == 'X' ? d.Domains().CheckXReference(0, ref, 0x10) : d.Domains().CheckZReference(0, ref, 0x10);
    });
  }
  SetTextContext(nullptr);
  // Without a model the automatic item remains, so the count is 1 and not 0.
  EXPECT_EQ(FillLineReferenceCombo(0, beam, items), 1);
}

TEST_F(EntityTextsTest, BedsOfBarsAndSurfaces) {
  const int64_t beam = Bar(1, 2, lkBeam, steel, ipe, 6);
  TLineAttrRec a = Attr(beam);
  // Bed[1] stays zero and is still written, which keeps y in its place between x and z.
  a.Beam.Bed[0] = 1000;
  a.Beam.Bed[2] = 2000;
  a.Raw[12 + 2] = 1;  // z acts one way
  PutAttr(beam, a);
  const std::string bed = "(" + V(25, 1000) + "; " + V(25, 0) + "; " + V(25, 2000) + " " + P(4109) + ")";
  std::string s;
  BarBedText(beam, s);
  EXPECT_EQ(s, bed);
  EXPECT_EQ(Text(LineDescription, beam), TrussForm(1136, 6) + " " + bed);
  // A truss gives empty brackets and not an empty string.
  BarBedText(Bar(1, 2, lkTruss, steel, ipe, 1), s);
  EXPECT_EQ(s, "()");

  // A plate shows one bed component, a membrane two, a shell three.
  const struct {
    uint8_t kind;
    int components;
  } kinds[] = {{ekPlate, 1}, {ekPlaneStress, 2}, {ekShell, 3}};
  const int64_t n5 = Node(0, 1, 0), n6 = Node(4, 1, 0);
  for (const auto& k : kinds) {
    const int64_t i = fixture::AddSurface(db, {1, 2, int32_t(n6), int32_t(n5)}, {}, k.kind, steel, 0.2f);
    // All three foundation values are set, so the number shown depends on the surface kind alone.
    TSurfaceRec r = db.Surfaces().Surface(i);
    r.ElementNumber = 4;
    r.Foundation[0] = r.Foundation[1] = r.Foundation[2] = 50;
    db.Surfaces().PutSurface(i, r);
    const std::string d = Text(SurfaceDescription, i);
    std::string type;
    GetSurfaceTypeText(i, type);
    // The surface measures 4 by 1 m, so its mass is 4 * 0.2 * 7850 = 6280.
    const std::string head = "[" + type + "] S235; " + V(4, 0.2f, true) + "; " + V(11, 4 * 0.2 * 7850, true);
    EXPECT_EQ(d.substr(0, head.size()), head) << int(k.kind);
    // The search runs from the back to find the bed part, as semicolons also separate the parts
    // before it. From there on, n components have n - 1 semicolons, so a shell has two.
    const size_t open = d.rfind(P(4057) + " (");
    ASSERT_NE(open, std::string::npos) << d;
    EXPECT_EQ(std::count(d.begin() + std::ptrdiff_t(open), d.end(), ';'), k.components - 1) << d;
  }
}

TEST_F(EntityTextsTest, SupportsByKind) {
  const int64_t beam = Bar(1, 2, lkBeam, steel, ipe, 6);
  TReferenceRec ref{};
  db.References().AddReference(ref);
  struct TCase {
    uint8_t kind;
    int32_t ref;
  };
  // The rows become supports 1 to 6, all at node 2. Kinds 0, 1 and 3 are the nodal ones, kind 5 is
  // numbered on its own, and kinds 4 and 9 get no text.
  const TCase cases[] = {{0, 0}, {1, int32_t(beam)}, {3, 1}, {4, 0}, {5, 0}, {9, 0}};
  for (const TCase& c : cases) {
    TSupportRec r{};
    r.Kind = c.kind;
    r.Node = 2;
    r.Ref = c.ref;
    r.Stiffness[0] = 1e10;
    r.Behaviour[0] = 2;
    r.Limit[0] = 1e-9;  // too small to show
    r.Stiffness[3] = 5;
    r.Limit[3] = 7;
    db.Supports().AddSupport(r);
  }
  // A behaviour of 2 adds a text after the stiffness. A limit follows a slash, but the 1e-9 of the
  // first component is left out.
  const std::string x = V(24, 1e10) + " " + P(4110), rx = V(23, 5) + " / " + V(31, 7);
  const std::string values = "(" + x + "; " + V(24, 0) + "; " + V(24, 0) + ") (" + rx + "; " + V(23, 0) + "; " + V(23, 0) + ")";
  EXPECT_EQ(Text(SupportDescription, 1), "[" + P(4100) + " 1] " + values);
  std::string line;  // numbered once the supports are
  GetLineTypeText(beam, line);
  EXPECT_EQ(Text(SupportDescription, 2), "[" + P(4100) + " 2] " + P(4051) + " " + line + "; " + values);
  // Kind 3 acts along its reference, so it shows one displacement and one rotation component
  // instead of six.
  EXPECT_EQ(Text(SupportDescription, 3), "[" + P(4100) + " 3] R1; " + x + "; " + rx);
  EXPECT_EQ(Text(SupportDescription, 4), "");
  EXPECT_EQ(Text(SupportDescription, 6), "");
  EXPECT_EQ(Text(SupportDescription, 7), "");
  EXPECT_EQ(Text(SupportNumberText, 3), Format(P(4076), 3));
  // Support 5 is the first of its kind, so its number is 1 and not its index.
  EXPECT_EQ(Text(SupportNumberText, 5), Format(P(4077), 1));
  EXPECT_EQ(Text(SupportNumberText, 4), "");
  // The node's own supports (nodal kinds only), each on a line of its own.
  std::string all;
  NodeSupportsText(2, all);
  EXPECT_EQ(all, "|" + Text(SupportDescription, 1) + "|" + Text(SupportDescription, 2) + "|" +
                     Text(SupportDescription, 3) + "|");
  uint8_t flags[8] = {};
  EXPECT_TRUE(SupportComponentFlags(1, flags));
  // Six flags for the components, set at 0 and 3 where the stiffness is nonzero, then two more
  // that are both 1 for this support.
  const uint8_t want[8] = {1, 0, 0, 1, 0, 0, 1, 1};
  EXPECT_EQ(std::memcmp(flags, want, 8), 0);
  // The start values oppose the expected ones at six of the eight places, so the function must
  // clear flags as well as set them.
  uint8_t movable[8] = {1, 1, 1, 1, 1, 1, 0, 0};
  SupportMovableComponents(3, movable);
  EXPECT_EQ(std::memcmp(movable, want, 8), 0);
}

TEST_F(EntityTextsTest, TypePairAndEdgeTexts) {
  const int64_t plain = fixture::AddLine(db, 1, 2, lkPlain);
  for (int64_t i : {plain, int64_t(0), int64_t(50)}) EXPECT_EQ(Text(GetLineTypeText, i), "") << i;
  const int64_t n5 = Node(0, 1, 0), n6 = Node(4, 1, 0);
  const int64_t a = fixture::AddSurface(db, {1, 2, int32_t(n6), int32_t(n5)}, {}, ekPlate);
  const int64_t b = fixture::AddSurface(db, {1, 2, int32_t(n6)}, {}, ekPlate);
  const int64_t c = fixture::AddSurface(db, {1, 2, int32_t(n6)}, {}, ekShell);
  for (int64_t i : {a, b, c}) {
    TSurfaceRec r = db.Surfaces().Surface(i);
    // The two plates share number 1 and so have the same text; the shell gets number 3.
    r.ElementNumber = i == c ? 3 : 1;
    db.Surfaces().PutSurface(i, r);
  }
  std::string s;
  // Equal texts are written once but keep the brackets. With one side missing, as in the third
  // pair, the brackets go too.
  SurfacePairText(a, b, s);
  EXPECT_EQ(s, "(" + Format(P(1629), 1) + ")");
  SurfacePairText(a, c, s);
  EXPECT_EQ(s, "(" + Format(P(1629), 1) + ", " + Format(P(1630), 3) + ")");
  SurfacePairText(c, 0, s);
  EXPECT_EQ(s, Format(P(1630), 3));
  s = "X";
  // The edge text is appended after the X, surfaces first and domains second.
  EdgeText({int32_t(a), int32_t(c), 2, 3}, s);
  EXPECT_EQ(s, "X(" + Format(P(1629), 1) + ", " + Format(P(1630), 3) + "), (" + Format(P(1623), 2) + ", " +
                   Format(P(1623), 3) + ")");
  s.clear();
  // With no surfaces their group and the comma vanish, and a single domain stands without
  // brackets.
  EdgeText({0, 0, 4, 0}, s);
  EXPECT_EQ(s, Format(P(1623), 4));
  EXPECT_EQ(Text(GetSurfaceTypeText, 99), "");
  EXPECT_EQ(Text(GetDomainText, 1), "");
}

TEST_F(EntityTextsTest, DomainsAndOpenings) {
  const int64_t l1 = fixture::AddLine(db, 1, 2), l2 = fixture::AddLine(db, 2, 3), l3 = fixture::AddLine(db, 3, 1);
  // The lines close the loop 1-2-3-1.
  const int64_t d = fixture::AddDomain(db, {{int32_t(l1), 1}, {int32_t(l2), 1}, {int32_t(l3), 1}}, ekShell);
  std::string s;
  GetDomainText(d, s);
  EXPECT_EQ(s, Format(P(4112), 1, P(531)));
  GetDomainNumberedText(d, s);
  EXPECT_EQ(s, Format(P(1626), 1));
  // This text is formatted from the numbers alone: the domain has no hole 2. The description below
  // checks the hole count and stays empty.
  OpeningText(d, 2, s);
  EXPECT_EQ(s, "[" + Format(P(1626), 1) + "] " + Format(P(1627), 2));
  s = "left over";
  OpeningDescription(d, 1, s);  // beyond the hole count
  EXPECT_EQ(s, "");
  EXPECT_EQ(Text(DomainDescription, 2), "");
  const std::string desc = Text(DomainDescription, d);
  // Compares the front part alone: the numbered name plus three characters for the brackets and
  // the blank.
  EXPECT_EQ(desc.substr(0, Format(P(1626), 1).size() + 3), "[" + Format(P(1626), 1) + "] ") << desc;
}

TEST_F(EntityTextsTest, ReferencesInDescriptionsAndCombos) {
  TReferenceRec r{};
  r.Kind = rkVector;
  r.P2 = TVector3{0, 0, 1};
  db.References().AddReference(r);
  db.References().AddReference(r);
  // The record still holds the vector's P2, but a point is described by P1, hence 1, 2, 3 in the
  // text.
  r.Kind = rkPoint;
  r.P1 = TVector3{1, 2, 3};
  db.References().AddReference(r);
  const std::string mark(kColumnEndMarkUtf8);
  std::string s;
  ReferenceItemText(3, s);
  // The list form repeats the name before and after a bar, puts a mark at the end of each column
  // and closes with a tab. A point also gets its unit; the vector below does not.
  EXPECT_EQ(s, "R3|R3" + mark + " (" + mark + " " + V(2, 1) + ";" + mark + " " + V(2, 2) + ";" + mark + " " + V(2, 3) +
                   ")" + mark + " [" + GetQuantityObject(2)->GetUnitName() + "]\t");
  ReferenceItemText(1, s);
  EXPECT_EQ(s, "R1|R1" + mark + " (" + mark + " " + V(2, 0) + ";" + mark + " " + V(2, 0) + ";" + mark + " " + V(2, 1) +
                   ")" + mark + " \t");
  ReferenceItemText(4, s);
  EXPECT_EQ(s, "");
  ReferenceDescription(3, s);
  // The plain form has neither marks nor unit.
  EXPECT_EQ(s, "R3 (" + V(2, 1) + "; " + V(2, 2) + "; " + V(2, 3) + ")");
}

TEST_F(EntityTextsTest, PartsInBothForms) {
  const int64_t beam = Bar(1, 2, lkBeam, steel, ipe, 1);
  const int64_t n5 = Node(0, 1, 0), n6 = Node(4, 1, 0);
  TReszletAdatA members{{pmLine, int32_t(beam)}};
  for (int k = 0; k < 3; ++k)
    members.push_back({pmSurface, int32_t(fixture::AddSurface(db, {1, 2, int32_t(n6), int32_t(n5)}, {}, ekPlate))});
  // The node belongs to the part but does not show up in its description, which counts one line
  // and three surfaces.
  members.push_back({pmNode, 1});
  const int64_t part = db.Parts().AddNamedPart("Floor", members);
  std::string s;
  PartDescription(part, "|", s);
  // With "|" as separator the name is followed by the character 7 and the first blank of each
  // count becomes a tab. Other separators give plain text.
  EXPECT_EQ(s, "Floor\x07|" + BlanksToTabs(Format(P(1022), 1), 1) + "|" + BlanksToTabs(Format(P(1029), 3), 1));
  // "Floor" and the character 7 take places 0 to 5, so the first separator is at 6.
  EXPECT_EQ(s.find("|1\t"), 6u);
  PartDescription(part, "; ", s);
  EXPECT_EQ(s, "Floor; " + Format(P(1022), 1) + "; " + Format(P(1029), 3));
  s = "left over";
  PartDescription(part + 1, "; ", s);
  EXPECT_EQ(s, "");
  PointText(TVector3{1, 2.5, -3}, 0, s);
  // A semicolon follows the last coordinate too.
  EXPECT_EQ(s, "[1.000; 2.500; -3.000;]");
}

TEST_F(EntityTextsTest, PositionOnBar) {
  const int64_t truss = Bar(1, 2, lkTruss, steel, ipe, 1);
  const int64_t rib = Bar(1, 2, lkRib, steel, ipe, 2);
  const int64_t beam = Bar(1, 3, lkBeam, steel, ipe, 3);
  const int64_t spot = Bar(1, 1, lkBeam, steel, ipe, 4);  // no length
  const int64_t tie = Bar(2, 3, lkBeam, steel, ipe, 5);
  const int64_t flat = Bar(3, 3, lkRib, steel, ipe, 6);
  // Entry 0 is a filler: section k stands at entry k, so the beam has sections 1, 2 and 3 at 0, 4
  // and 8 m.
  context.Sections[beam] = {0, 0, 4, 8};
  context.Sections[spot] = {0, 0, 0};
  context.Sections[tie] = {0, 0, 0, 4};  // two sections at one place
  struct TCase {
    int64_t line;
    TVector3 point;
    float position;
    int32_t section;
  };
  // The position is the share of the way from the found section to the next. At x = 6 on the beam
  // it is (6 - 4) / (8 - 4) = 0.5 in section 2, and x = 10 gives 1.5, past the end. A rib is split
  // at its middle, so x = 1 of 4 m gives 0.5. A truss answers -2, and the bars without length
  // answer 0.
  const TCase cases[] = {
      {truss, {1, 0, 0}, -2, 1}, {rib, {2, 0.3, 0}, 0, 2},   {rib, {1, 0, 0}, 0.5f, 1},
      {beam, {6, 0, 0}, 0.5f, 2}, {beam, {10, 0, 0}, 1.5f, 2}, {beam, {2, 0, 0}, 0.5f, 1},
      {spot, {1, 0, 0}, 0, 1},   {tie, {4, 0, 0}, 0, 1},      {flat, {1, 1, 0}, 0, 2},
  };
  for (const TCase& c : cases) {
    TAzonositasRec hit = EmptyHit();
    hit.Kind = 1;
    hit.Index = int32_t(c.line);
    hit.Point = c.point;
    const float p = PositionOnBar(hit);
    // Bars without length and sections at one place would divide by zero if they were not handled,
    // which this check would catch.
    EXPECT_TRUE(std::isfinite(p));
    EXPECT_FLOAT_EQ(p, c.position) << c.line << " at " << c.point.x;
    // The section number comes back in the Hole field of the hit, so the call changes its
    // argument.
    EXPECT_EQ(int32_t(hit.Hole), c.section) << c.line << " at " << c.point.x;
  }
  TAzonositasRec hit = EmptyHit();
  hit.Index = int32_t(fixture::AddLine(db, 1, 2, lkSpring));
  // A spring is none of the handled kinds and answers -1.
  EXPECT_EQ(PositionOnBar(hit), -1);
}

TEST_F(EntityTextsTest, LineHitsAndEnds) {
  const int64_t a = Bar(1, 2, lkBeam, steel, ipe, 1);
  fixture::AddLine(db, 2, 3, lkPlain);
  const int64_t c = Bar(2, 2, lkTruss, steel, ipe, 2);  // both ends at node 2
  const int64_t d = Bar(3, 2, lkBeam, steel, ipe, 3);
  TAzonositasRec node = EmptyHit();
  node.Index = 2;
  std::vector<TAzonositasRec> hits;
  CollectLineHitsAtNode(node, hits);
  // The plain line is left out, and the truss with both ends at node 2 counts once. The hits come
  // in the order of the line indices.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(int32_t(hits[0].Index), a);
  EXPECT_EQ(int32_t(hits[1].Index), c);
  EXPECT_EQ(int32_t(hits[2].Index), d);
  EXPECT_EQ(hits[2].Kind, 3);
  TLineAttrRec attr = Attr(d);
  // These changes set d apart from the other two lines, which still share their values.
  attr.SteelParams = 4;
  attr.Direction = 2;
  PutAttr(d, attr);
  EXPECT_TRUE(IsLineAttrValueUnique(d, {hits[0], hits[1]}));
  EXPECT_FALSE(IsLineAttrValueUnique(a, hits));
  EXPECT_TRUE(IsLineAttrValueUnique(a, {}));
  // Bar d was made from node 3 to node 2, and direction 2 reverses it, so its first end is node 2.
  // An end number other than 1 or 2 gives 0.
  EXPECT_EQ(LineEndNode(d, 1), 2);
  EXPECT_EQ(LineEndNode(d, 2), 3);
  EXPECT_EQ(LineEndNode(d, 3), 0);
  EXPECT_EQ(LineEndNodeOrOwn(d, 3), 3);
}

// Indices beyond their tables, NaN values and kinds outside the tables give
// empty parts; the model is left as it was.
TEST_F(EntityTextsTest, DamagedRecordsGiveEmptyParts) {
  // Material 77 and section 88 do not exist, so both names are empty and the mass is 0. The
  // negative reference below reads as automatic.
  const int64_t bar = Bar(1, 2, lkTruss, 77, 88, 5);
  TLineAttrRec a = Attr(bar);
  a.ZReference = -3;
  PutAttr(bar, a);
  EXPECT_EQ(Text(LineDescription, bar), "[" + Format(P(1135), 5) + "] " + V(5, 4, true) + "; ; ; " + V(11, 0, true) +
                                            "; " + P(2163));
  const int64_t odd = Bar(1, 2, lkGap, steel, ipe, 1);
  a = Attr(odd);
  a.Gap.ActsIn = 9;
  a.Gap.ActiveStiffness = std::numeric_limits<float>::quiet_NaN();
  PutAttr(odd, a);
  const std::string gap = Text(LineDescription, odd);
  // A NaN stiffness leaves its value empty after the label, while the separator stays.
  EXPECT_NE(gap.find("(" + P(4083) + ": ; "), std::string::npos) << gap;
  const int64_t n5 = Node(0, 1, 0);
  const int64_t s = fixture::AddSurface(db, {1, 2, int32_t(n5)}, {}, ekPlate, 99, std::numeric_limits<float>::quiet_NaN());
  std::string type;
  GetSurfaceTypeText(s, type);
  // The length adds 7 to that of the type: one for "[" and six for "] ; ; ".
  EXPECT_EQ(Text(SurfaceDescription, s).substr(0, type.size() + 7), "[" + type + "] ; ; ");
  TSupportRec r{};
  r.Kind = 1;
  r.Ref = 500;
  r.Node = 9999;
  db.Supports().AddSupport(r);
  // Result 0 means the description begins with this text: the line named by reference 500 is
  // missing, so its place is empty.
  EXPECT_EQ(Text(SupportDescription, 1).find("[" + P(4100) + " 1] " + P(4051) + " ; ("), 0u);
  std::string i = "kept";
  InterfaceDescription(3, i);
  EXPECT_EQ(i, "kept");
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 1;
  hit.Index = 4000;
  // An index beyond the lines answers -1, the same as a line kind that is not handled.
  EXPECT_EQ(PositionOnBar(hit), -1);
  std::string label;
  HitLabel(hit, label);
  EXPECT_EQ(label, Format(P(2217), db.NodeCount()) + ", ");
  // The image of the tables is taken before the read calls, so any write by a description shows up
  // as a difference.
  const std::string before = fixture::TablesImage(db);
  // Runs from 0 to 4, so it takes in index 0 and indices past the end of the short tables.
  for (int64_t k = 0; k <= 4; ++k) {
    std::string t;
    LineDescriptionWithDof(k, t);
    SurfaceDescription(k, t);
    SupportDescription(k, t);
    NodeSupportsText(k, t);
  }
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
}

}  // namespace

// An architectural object by its index, kind and thickness; an inclined top
// gives its smallest and largest thickness.
TEST_F(EntityTextsTest, ArchitecturalObjectsByKindAndThickness) {
  achfix::TWriter w(139);
  w.Layer(1, "Slabs");
  w.SimpleFill(1, "Concrete");
  w.BeginObjects();
  achfix::TObject flat;
  flat.Kind = akSlab;
  flat.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 4), 0, 0.2));
  achfix::TObject inclined = flat;
  // Points 5 to 9 are the top ring of the prism. Its height grows with x from 0.2 at x = 0 to 0.2
  // + 0.025 * 4 = 0.3 at x = 4, while the bottom stays level.
  for (size_t k = 5; k < 10; ++k) inclined.Rings[0].Points[k].z = 0.2 + 0.025 * inclined.Rings[0].Points[k].x;
  w.Object(flat);
  w.Object(inclined);
  // The process id keeps test runs going on at the same time from sharing one file.
  const std::string file = ::testing::TempDir() + "entitytexts-arch-" + std::to_string(sys::ProcessId()) + ".ach";
  // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
  // file before ReadAch opens it.
  std::ofstream(file, std::ios::binary) << w.Bytes();
  ASSERT_TRUE(db.Arch().ReadAch(file));
  std::remove(file.c_str());
  std::string s = "left over";
  ArchObjectText(1, s);
  // Equal smallest and largest thickness are shown as one value; the inclined slab below shows
  // both with a slash.
  EXPECT_EQ(s, "[AC 1] " + P(4145) + " (" + V(4, 0.2, true) + ")");
  ArchObjectText(2, s);
  EXPECT_EQ(s, "[AC 2] " + P(4145) + " (" + V(4, 0.2, true) + " / " + V(4, 0.3, true) + ")");
  ArchObjectText(3, s);
  EXPECT_EQ(s, "");
}
