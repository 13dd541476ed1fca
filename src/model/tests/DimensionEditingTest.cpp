// What a dimension record shows (its value in place of the marker, level
// signs, the angle geometry of every angle choice), label fonts, the values
// the selection shares and the edits of the selection and of whole
// families, the styles kept in the settings file, and another model's
// records taken over.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/text/FontText.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/types/GraphicsTypes.h"

namespace {

// The tests build stored texts around this marker, so an expected text holding the marker itself
// means that no value was put in.
const std::string kMark(kDimensionValueMarkUtf8);

class DimensionEditingTest : public ::testing::Test {
 protected:
  // Each test starts on its own empty model, so the first node and the first dimension added get
  // index 1.
  void SetUp() override { db.Create(); }
  int32_t Node(double x, double y, double z = 0) { return int32_t(db.Nodes().AddNode({x, y, z}, 0, false, 0)); }
  TDBDimensionObj& dims() { return db.Dimensions(); }
  // A record of the kind on the nodes, with fields as the tools set them.
  int64_t Add(uint8_t kind, int32_t a, int32_t b, const std::string& text) {
    // The returned index is the record's position in the table, counted from 1. It shifts down
    // when an earlier record is deleted, so an index kept across a deletion may name another
    // record.
    return dims().AddDimension(fixture::MakeDimension(db, kind, a, b, daNode), text);
  }
  // The caller gets a copy. A change to it reaches the table only when it is handed back through
  // PutDimension.
  TDimensionRec Rec(int64_t i) {
    TDimensionRec r;
    dims().GetDimension(i, r);
    return r;
  }
  TKorvDataBase db;
};

// Expected lengths go through the same quantity object that formats dimension values, so the tests
// do not fix the unit or the number of decimals.
std::string Length(double v, bool unit = false) { return DimensionLengthQuantity().FormatValue(v, unit, true); }

}  // namespace

TEST_F(DimensionEditingTest, TheValueStandsWhereTheMarkerStands) {
  // From a to b the x distance is 2.5 and the length is sqrt(2.5² + 1²) = sqrt(7.25). The other
  // nodes differ in z because level marks show the height: one above zero, one below.
  const int32_t a = Node(0, 0), b = Node(2.5, 1, 0), top = Node(1, 1, 3.25), low = Node(1, 1, -0.5);
  // A height of 0.0000001 is not exactly zero, yet it must count as zero level and get the
  // plus-minus sign.
  const int32_t ground = Node(4, 4, 0.0000001);
  // The sign of a level is added apart from the text around it: a typed plus before a height of
  // 3.25 gives two plus signs. A negative height brings its own minus, and the elevation mark with
  // LabelPos 0 gets no plus at all. The annotation shows what follows its font line.
  struct {
    uint8_t kind;
    int32_t first, second;
    std::string text;
    std::string shown;
    uint8_t labelPos;
  } const cases[] = {
      {dkOrthogonal, a, b, "dX =" + kMark + " m", "dX =" + Length(2.5) + " m", 1},
      {dkAligned, a, b, kMark, Length(std::sqrt(7.25)), 1},
      {dkAligned, a, b, "no value", "no value", 1},
      {dkPlanLevel, ground, 0, kMark, "\xC2\xB1" + LevelQuantity().FormatValue(0.0000001, false, false, false), 1},
      {dkPlanLevel, top, 0, "+" + kMark, "++" + LevelQuantity().FormatValue(3.25, false, false, false), 1},
      {dkElevationLevel, low, 0, kMark, LevelQuantity().FormatValue(-0.5, false, false, false), 1},
      {dkElevationLevel, top, 0, kMark, LevelQuantity().FormatValue(3.25, false, false, false), 0},
      {dkAnnotation, 1, 0, "Arial,Normal,8,0,00000000,Default,ANSI\r\nfirst\r\nsecond", "first\r\nsecond", 1},
  };
  for (const auto& c : cases) {
    TDimensionRec r = fixture::MakeDimension(db, c.kind, c.first, c.second, daNode);
    r.LabelPos = c.labelPos;
    // With the unit switched off, the " m" in the first case can come from the stored text alone.
    r.ShowUnit = 0;
    const int64_t i = dims().AddDimension(r, c.text);
    std::string shown;
    dims().GetValueText(i, shown);
    EXPECT_EQ(shown, c.shown) << c.text;
  }
}

// A label with a result component shows the result text at its anchor, one
// line per hint line; the marker of its own text is not cut into it.
TEST_F(DimensionEditingTest, AResultLabelShowsTheResultTextAtItsAnchor) {
  // The lambda below captures nothing, so it leaves what it was asked in these statics for the
  // checks that follow.
  static TAzonositasRec asked;
  static int32_t options = 0;
  const owners::TResultLabelTextProc kept = owners::ResultLabelTextProc;
  owners::ResultLabelTextProc = [](const TAzonositasRec& hit, int32_t o) {
    asked = hit;
    options = o;
    // Each bar must turn into a line break in the shown text, so this one string becomes three
    // lines. The space before the first bar stays.
    return std::string("Node 3, |C1, e_z: 1.5|C2, e_z: -2");
  };
  TDimensionRec r = fixture::MakeDimension(db, dkResultLabel, 3, 0, daSurface);
  // For a result label Decimals chooses the result component: 1 asks the hook for a text, and 0
  // further down falls back to the label's own body.
  r.Decimals = 1;
  // The point set here must reach the hook as the asked point, which is why y is expected to be 2
  // there.
  SetDimPoint(r, 1, TVector3{1, 2, 3});
  const int64_t label = dims().AddDimension(r, "Arial,Normal,8,0,00000000,Default,ANSI\r\nlong body " + kMark);
  std::string shown;
  dims().GetValueText(label, shown);
  EXPECT_EQ(shown, "Node 3, \r\nC1, e_z: 1.5\r\nC2, e_z: -2");
  EXPECT_EQ(asked.Kind, daSurface);
  EXPECT_EQ(Val(asked.Index), 3);
  EXPECT_EQ(Val(asked.Point.y), 2);
  EXPECT_EQ(options, 31);
  // Without a component the label shows its own text; without the result
  // texts, nothing.
  r.Decimals = 0;
  dims().PutDimension(label, r);
  dims().GetValueText(label, shown);
  // The label's own marker has no value to show, so it is dropped from the body while the space
  // before it remains.
  EXPECT_EQ(shown, "long body ");
  r.Decimals = 1;
  dims().PutDimension(label, r);
  // With a component chosen and no hook, the label must show an empty text and not fall back to
  // its own body.
  owners::ResultLabelTextProc = nullptr;
  dims().GetValueText(label, shown);
  EXPECT_EQ(shown, "");
  owners::ResultLabelTextProc = kept;
}

TEST_F(DimensionEditingTest, AngleGeometryForEveryAngleChoice) {
  // The first leg on the x axis, the second on the y axis: they meet at the
  // origin at a right angle.
  const int32_t p1 = Node(2, 0), p2 = Node(1, 0), p3 = Node(0, 2), p4 = Node(0, 1);
  const double pi = 3.14159265358979323846;
  // The four choices are the four sectors around one crossing, told apart by the signed angle and
  // the side of the arc's middle. Choices 2 and 3 both give -90 degrees, so the sign of the
  // middle's x is what separates them; choice 4 goes the long way round with -270.
  struct {
    int32_t plane;
    double angle;
    double middleX;  // sign of the arc middle's x
  } const cases[] = {{1, pi / 2, 1}, {2, -pi / 2, -1}, {3, -pi / 2, 1}, {4, -1.5 * pi, -1}};
  for (const auto& c : cases) {
    TDimensionRec r = fixture::MakeDimension(db, dkAngle, p1, p2);
    r.Ref3 = p3;
    r.Ref4 = p4;
    r.Plane = c.plane;
    // The offset is the arc's radius. The check on the arc's start after the loop relies on this
    // 0.5.
    r.Offset = 0.5f;
    const int64_t i = dims().AddDimension(r, kMark);
    TDimensionAngleGeometry g;
    dims().GetAngleGeometry(i, g);
    EXPECT_NEAR(g.Angle, c.angle, 1e-12) << c.plane;
    // The legs themselves end at 1 on each axis, so a vertex at the origin shows that they are
    // extended until they meet.
    EXPECT_NEAR(g.V.x, 0, 1e-12);
    EXPECT_NEAR(g.V.y, 0, 1e-12);
    EXPECT_NEAR(g.N.z, 1, 1e-12);
    EXPECT_GT(g.W.x * c.middleX, 0) << c.plane;
    // No model line joins nodes p1 and p2 yet. The last part of the test adds one and expects the
    // flag to change.
    EXPECT_TRUE(g.FirstNotLine);
    EXPECT_FALSE(g.Skew);
    std::string shown;
    dims().GetValueText(i, shown);
    const TMertekObj& q = DimensionAngleQuantity();
    // The text takes the size of the angle without its sign, so choice 4 shows 270 degrees and not
    // -270.
    EXPECT_EQ(shown, q.FormatValue(q.ToInternal(2, std::fabs(c.angle)), r.ShowUnit == 1, true));
  }
  // The arc of choice 1 starts half a unit along x, beyond the first leg's
  // second point: the extension line comes from there.
  TDimensionAngleGeometry g;
  // Record 1 is the one the loop added first, for choice 1.
  dims().GetAngleGeometry(1, g);
  EXPECT_NEAR(g.A.x, 0.5, 1e-12);
  // E1 and E2 are node numbers: 2 is p2 and 4 is p4, the leg ends nearest the vertex. The arc at
  // 0.5 falls short of both legs, which begin at 1.
  EXPECT_EQ(g.E1, 2);
  EXPECT_EQ(g.E2, 4);

  // Parallel legs have no angle; the value shows 0.
  TDimensionRec r = fixture::MakeDimension(db, dkAngle, p1, p2);
  // This leg runs along y = 1, parallel to the first one on the x axis, so there is no vertex to
  // measure at.
  r.Ref3 = Node(2, 1);
  r.Ref4 = Node(1, 1);
  const int64_t parallel = dims().AddDimension(r, kMark);
  dims().GetAngleGeometry(parallel, g);
  EXPECT_EQ(g.Angle, 0);
  // The normal is zero as well, so code that uses N must not take it for a unit vector here.
  EXPECT_EQ(g.N.z, 0);
  // A leg on an existing line says so, and a leg out of the plane is skew.
  fixture::AddLine(db, p1, p2);
  r = fixture::MakeDimension(db, dkAngle, p1, p2);
  // Raising one end by 0.5 makes the second leg pass below the origin, at z = -0.5 when y is 0, so
  // it no longer meets the first leg.
  r.Ref3 = Node(0, 2, 0.5);
  r.Ref4 = p4;
  dims().GetAngleGeometry(dims().AddDimension(r, kMark), g);
  EXPECT_FALSE(g.FirstNotLine);
  EXPECT_TRUE(g.Skew);
}

TEST_F(DimensionEditingTest, LabelFontsAndBodies) {
  // A label text without a line break is all body. Setting a font must put a font line in front of
  // it and lose nothing.
  const int64_t label = dims().AddDimension(fixture::MakeDimension(db, dkAnnotation, 0, 0, daDomain), "no font line");
  TFontDef f{};
  f.Name.Set("Courier");
  f.Size = 12;
  f.Style = 1;
  f.Charset = 238;
  dims().SetLabelFont(label, f);
  // The numeric font fields are stored as words: style 1 as Bold and charset 238 as EASTEUROPE.
  EXPECT_EQ(dims().GetText(label), "Courier,Bold,12,0,00000000,Default,EASTEUROPE\r\nno font line");
  TFontDef back;
  dims().GetLabelFont(label, back);
  EXPECT_EQ(back.Name.Get(), "Courier");
  EXPECT_EQ(+back.Size, 12);
  const int64_t line = Add(dkAligned, Node(0, 0), Node(1, 0), kMark);
  // An aligned dimension has no font line. Reading its font gives an empty name, and setting one
  // must leave the text alone, or the font line would show up in the dimension.
  dims().GetLabelFont(line, back);
  EXPECT_EQ(back.Name.Get(), "");
  dims().SetLabelFont(line, f);
  EXPECT_EQ(dims().GetText(line), kMark);

  // A result label with an empty body stays; an annotation label goes.
  const int64_t result = dims().AddDimension(fixture::MakeDimension(db, dkResultLabel, 0, 0, daDomain), "F\r\nx");
  dims().SelectAll(true);
  dims().SetSelected(line, false);
  // A body of nothing but a line break counts as empty for the annotation, which is deleted. The
  // result label behind it then moves from index 3 to 2.
  dims().SetLabelBodyOfSelected("\r\n");
  ASSERT_EQ(dims().Count(), 2);
  EXPECT_EQ(dims().GetKind(2), dkResultLabel);
  // The font line "F" and its line break stay, followed by the new body, which is itself a line
  // break.
  EXPECT_EQ(dims().GetText(2), "F\r\n\r\n");
  (void)result;
}

TEST_F(DimensionEditingTest, CommonValuesOfTheSelection) {
  const int32_t a = Node(0, 0), b = Node(1, 0), c = Node(1, 1);
  const int64_t o1 = Add(dkOrthogonal, a, b, "dX =" + kMark), o2 = Add(dkOrthogonal, a, c, "dX =" + kMark + " m");
  const int64_t al = Add(dkAligned, b, c, "dL = " + kMark);
  TDimensionRec r = Rec(o2);
  // Changing one field on o2 makes Gap the mixed field of the first case, while the other two
  // records still agree on it.
  r.Gap = 0.5f;
  dims().PutDimension(o2, r);
  // Where the texts differ, the marker itself stands for "mixed": a real prefix ends before the
  // marker, so it can never contain one. In the first case the postfixes "" and " m" differ; in
  // the second the prefixes differ and the postfixes are both empty. An empty selection gives the
  // unset values, which are not the mixed ones.
  struct {
    std::vector<int64_t> selected;
    uint8_t kind, selectedField;
    float gap;
    std::string prefix, postfix;
    int32_t valueShown;
  } const cases[] = {
      {{o1, o2}, dkOrthogonal, 255, kDimSingleMixed, "dX =", kMark, 1},
      {{o1, al}, kDimByteMixed, 0, Rec(o1).Gap, kMark, "", 1},
      {{o1}, dkOrthogonal, 255, Rec(o1).Gap, "dX =", "", 1},
      {{}, kDimByteUnset, 255, kDimSingleUnset, kDimTextNone, kDimTextNone, kDimBoolUnset},
  };
  for (const auto& k : cases) {
    // The selection stays in the table between cases, so it has to be cleared first.
    dims().SelectAll(false);
    for (int64_t i : k.selected) dims().SetSelected(i, true);
    TDimensionRec common;
    dims().GetCommonStyle(common);
    EXPECT_EQ(common.Kind, k.kind);
    EXPECT_EQ(common.Selected, k.selectedField);
    EXPECT_EQ(Val(common.Gap), k.gap);
    std::string s;
    dims().GetCommonPrefix(s);
    EXPECT_EQ(s, k.prefix);
    dims().GetCommonPostfix(s);
    EXPECT_EQ(s, k.postfix);
    EXPECT_EQ(dims().GetCommonValueShown(), k.valueShown);
  }
}

TEST_F(DimensionEditingTest, EditsOfTheSelectionAndOfFamilies) {
  const int32_t a = Node(0, 0), b = Node(1, 0, 0), c = Node(1, 1);
  const int64_t ortho = Add(dkOrthogonal, a, b, kMark), aligned = Add(dkAligned, a, c, kMark);
  const int64_t angle = Add(dkAngle, a, b, kMark);
  TDimensionRec r = Rec(ortho);
  // Measuring along y makes the automatic prefix "dY =", and it also makes Coord differ between
  // the records for the style check below.
  r.Coord = 2;
  dims().PutDimension(ortho, r);
  dims().SelectAll(true);
  dims().SetAutoPrefixOfSelected(1);
  EXPECT_EQ(dims().GetText(ortho), "dY =" + kMark);
  EXPECT_EQ(dims().GetText(aligned), "dL = " + kMark);
  // An angle has no automatic prefix of its own, so the string made for the aligned record just
  // before it is used again. This expectation depends on the order in which the records were
  // added.
  EXPECT_EQ(dims().GetText(angle), "dL = " + kMark);  // the prefix made last

  // A style with markers leaves those fields as they are.
  TDimensionRec style;
  dims().GetCommonStyle(style);
  style.Mark = 7;
  style.Color = 0x00FF00;
  dims().ApplyStyleToSelected(style);
  EXPECT_EQ(Rec(ortho).Mark, 7);
  EXPECT_EQ(+Rec(angle).Color, 0x00FF00);
  // Coord is 2 on the orthogonal record and 1 here, so the common style holds the mixed marker and
  // applying it must not write the field.
  EXPECT_EQ(+Rec(aligned).Coord, 1);

  // The family of orthogonal dimensions takes in aligned ones, but only the
  // orthogonal ones take its colour.
  TDimensionRec family = Rec(ortho);
  family.Color = 0x0000FF;
  family.TickSize = 0.25f;
  dims().ApplyStyleToFamily(family);
  EXPECT_EQ(+Rec(ortho).Color, 0x0000FF);
  // The aligned record keeps the green it got from the selection edit above, although it takes the
  // family's tick size.
  EXPECT_EQ(+Rec(aligned).Color, 0x00FF00);
  EXPECT_EQ(Val(Rec(aligned).TickSize), 0.25f);
  EXPECT_NE(Val(Rec(angle).TickSize), 0.25f);
  // Prefix style 2 replaces the "x" with the automatic prefix in capitals, so only the "y" after
  // the marker is taken from this text. Naming the aligned kind reaches the orthogonal record too.
  dims().ApplyTextToFamily(dkAligned, 2, "x" + kMark + "y");
  EXPECT_EQ(dims().GetText(ortho), "DY =" + kMark + "y");
  EXPECT_EQ(dims().GetText(aligned), "DL = " + kMark + "y");
  dims().KeepFamilySelected(dkAligned);
  EXPECT_FALSE(dims().IsSelected(angle));
  EXPECT_TRUE(dims().IsSelected(ortho));
}

TEST_F(DimensionEditingTest, StylesComeFromAndGoToTheSettingsFile) {
  ScratchFolder folder;
  auto ini = std::make_unique<TKorvIniFile>(folder.File("User_test.ini"));
  // ProgramSettings is a plain pointer and ini keeps the ownership. It must be set back to null
  // before ini is destroyed at the end of the test.
  ProgramSettings = ini.get();
  ini->WriteInteger("DimensionTool3", "DimensionMark", 2);  // not a level symbol
  ini->WriteInteger("DimensionTool1", "DimensionMark", 4);
  ini->WriteInteger("DimensionTool1", "DimensionPrefixStyle", 2);
  dims().LoadStyles();
  // The stored 2 is refused for style 3 and replaced by 9, while style 1 accepts its 4.
  EXPECT_EQ(dims().Styles[3].Mark, 9);
  EXPECT_EQ(dims().Styles[1].Mark, 4);
  EXPECT_EQ(dims().Styles[1].Kind, dkAligned);
  EXPECT_EQ(dims().PrefixStyles[1], 2);
  // Nothing was written for style 0, so this is the default that stands in for an absent key.
  EXPECT_EQ(Val(dims().Styles[0].MainPenWidth), 0.0002f);

  TDimensionRec s = dims().Styles[2];
  s.Gap = 0.125f;
  // Two fields get mixed markers. Saving must skip them, so that reading the style back gives the
  // usual values and not the markers.
  s.EndX = kDimSingleMixed;
  s.ExtPenStyle = kDimIntMixed;
  s.ShowUnit = 0;
  dims().SaveStyle(2, s);
  TDimensionRec back;
  dims().GetDefaultStyle(2, back);
  EXPECT_EQ(Val(back.Gap), 0.125f);
  EXPECT_EQ(Val(back.EndX), 0.001f);  // the mixed value was not written
  EXPECT_EQ(+back.ExtPenStyle, 2);
  EXPECT_EQ(back.ShowUnit, 0);
  ProgramSettings = nullptr;
}

TEST_F(DimensionEditingTest, AnotherModelsRecordsFollowTheInsertedTables) {
  TKorvDataBase source;
  source.Create();
  source.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  source.Nodes().AddNode({1, 0, 0}, 0, false, 0);
  source.Dimensions().AddDimension(fixture::MakeDimension(source, dkAligned, 1, 2), "a");
  // A reference of 0 means a free end bound to no node. It must stay 0 after the insertion and not
  // become 100.
  source.Dimensions().AddDimension(fixture::MakeDimension(source, dkAligned, 0, 1), "b");
  for (const uint8_t anchor : {daNode, daLine1, daLine3, daSurface, daDomain})
    source.Dimensions().AddDimension(fixture::MakeDimension(source, dkAnnotation, 2, 0, anchor), "c");
  // The vector moves the points, and the four numbers are added to node, line, surface and domain
  // references in that order. Node 1 becomes 101, and the point at x = 1 moves to 11.
  dims().AppendFrom(source, {10, 20, 30}, 100, 200, 300, 400);
  ASSERT_EQ(dims().Count(), 7);
  EXPECT_EQ(+Rec(1).Ref1, 101);
  EXPECT_EQ(+Rec(1).Ref2, 102);
  EXPECT_EQ(+Rec(2).Ref1, 0);
  EXPECT_EQ(+Rec(2).Ref2, 101);
  EXPECT_EQ(Val(Rec(1).Point2.X), 11.0);
  EXPECT_EQ(Val(Rec(1).Point2.Z), 30.0);
  std::vector<int32_t> anchors;
  for (int64_t i = 3; i <= 7; ++i) anchors.push_back(Val(Rec(i).Ref1));
  // The five labels all named index 2. Both line anchors take the line offset, which gives 202
  // twice.
  EXPECT_EQ(anchors, (std::vector<int32_t>{102, 202, 202, 302, 402}));
  EXPECT_EQ(dims().GetText(7), "c");
}

TEST_F(DimensionEditingTest, RecordsNamingWhatTheFileLacksGoAfterReading) {
  fixture::BuildGrid(db, 3, 3);  // 9 nodes, 12 lines, 4 surfaces, 1 domain
  // The references lie on or just past the end of each table. A plan level mark on the absent
  // domain 2 is bound to domain 1, whereas an elevation mark in the same position goes.
  struct {
    uint8_t kind;
    int32_t ref;
    uint8_t anchor;
    bool stays;
    int32_t refAfter;
  } const cases[] = {
      {dkAligned, 9, daNode, true, 9},           {dkAligned, 10, daNode, false, 0},
      {dkAnnotation, 12, daLine2, true, 12},     {dkAnnotation, 13, daLine1, false, 0},
      {dkResultLabel, 5, daSurface, false, 0},   {dkAnnotation, 4, daSurface, true, 4},
      {dkPlanLevel, 2, daDomain, true, 1},       {dkElevationLevel, 2, daDomain, false, 0},
      {dkPlanLevel, 10, daNode, false, 0},
  };
  for (const auto& c : cases)
    dims().AddDimension(fixture::MakeDimension(db, c.kind, c.kind == dkAligned ? 1 : c.ref,
                                               c.kind == dkAligned ? c.ref : 0, c.anchor),
                        "x");
  // Five records are dropped and one plan level mark is rebound; both kinds of change count.
  EXPECT_EQ(dims().DropDanglingReferences(), 6);
  EXPECT_EQ(dims().TakeDamage(), 6);
  std::vector<int32_t> expected, got;
  for (const auto& c : cases)
    if (c.stays) expected.push_back(c.refAfter);
  // An aligned record has node 1 as its first end and the tested reference as its second, so that
  // one is read from Ref2. The comparison also holds the survivors to their former order.
  for (int64_t i = 1; i <= dims().Count(); ++i) got.push_back(Rec(i).Kind == dkAligned ? Val(Rec(i).Ref2) : Val(Rec(i).Ref1));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}
