// The dimension line table: every kind comes back from the model file as it
// was written, blocks written before the table had code keep their records,
// a damaged pair of blocks is repaired or loses records with a report (never
// a crash), and records follow the deletion and merging of the nodes, lines,
// surfaces, domains and layers they name and the moving of geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBFuggvenyObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"

namespace {


// Returns a block's raw bytes for comparison. An empty block gives an empty string without a read.
std::string Block(const TPackedFile& f, uint16_t id) {
  std::string b(size_t(f.GetBlockSize(id)), '\0');
  if (!b.empty()) f.ReadBlock(id, b.data(), int32_t(b.size()));
  return b;
}

const std::string kValue(kDimensionValueMarkUtf8);

class DimensionTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    // The grid gives 9 nodes, 12 lines, 4 surfaces and a domain for the records to name, with node
    // numbers running along x first.
    fixture::BuildGrid(db, 3, 3);
    db.ModelSettings.EditTolerance = 0.001;
  }
  TDBDimensionObj& dims() { return db.Dimensions(); }
  int64_t Add(uint8_t kind, int32_t a, int32_t b, uint8_t anchor = 0, const std::string& text = "") {
    return dims().AddDimension(fixture::MakeDimension(db, kind, a, b, anchor), text);
  }
  TDimensionRec Rec(int64_t i) {
    TDimensionRec r;
    // An index outside the table fails the calling test here, so a wrong index is not mistaken for
    // a record of zeros.
    EXPECT_TRUE(dims().GetDimension(i, r));
    return r;
  }
  TKorvDataBase db;
};

// The blocks of the table as a file holds them, to damage.
struct RawDims {
  // First is a byte position in text counted from 1, and Count is a length in bytes. Damage cases
  // that change the text must keep the later positions in step.
  std::vector<TDimensionEntry> entries;
  std::string text;
  std::string extra;  // bytes after the last whole entry
  // Replaces the two dimension blocks of a file that already holds the other sections, so it has
  // to run after WriteSections, which would otherwise write its own blocks over these.
  void Write(TPackedFile& f) const {
    std::string idx(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(TDimensionEntry));
    idx += extra;
    f.WriteBlock(kDimensionIndexBlock, idx.data(), int32_t(idx.size()));
    f.WriteBlock(kDimensionTextBlock, text.data(), int32_t(text.size()));
  }
};

}  // namespace

TEST_F(DimensionTableTest, EveryKindSavesOpensAndSavesTheSameBytes) {
  fixture::AddEveryDimension(db);
  TPackedFile first;
  first.Create();
  db.WriteSections(first, nullptr, kWholeModelMask, false);
  TKorvDataBase b;
  b.Create();
  // Starts out true, though this test reads the outcome from the damage count and from the records
  // themselves.
  bool fixed = true;
  b.ReadSections(first, nullptr, kWholeModelMask, fixed, false);
  EXPECT_EQ(b.Dimensions().TakeDamage(), 0);
  ASSERT_EQ(b.Dimensions().Count(), 7);
  for (int64_t i = 1; i <= 7; ++i) {
    TDimensionRec x, y;
    dims().GetDimension(i, x);
    b.Dimensions().GetDimension(i, y);
    // Compares the whole record as bytes, so a field that was not carried over shows up even when
    // no other test looks at it.
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << i;
    EXPECT_EQ(dims().GetText(i), b.Dimensions().GetText(i)) << i;
  }
  TPackedFile second;
  second.Create();
  b.WriteSections(second, nullptr, kWholeModelMask, false);
  // The whole file's bytes: ModelSectionsTest, whose full model has these too.
  EXPECT_EQ(fixture::Difference(Block(first, kDimensionIndexBlock), Block(second, kDimensionIndexBlock)), "");
  EXPECT_EQ(Block(first, kDimensionTextBlock), Block(second, kDimensionTextBlock));
}

TEST_F(DimensionTableTest, BlocksKeptBeforeTheTableKeepTheirRecords) {
  // What the model file kept byte for byte: records whose texts were
  // rewritten once, so their runs no longer lie in record order.
  RawDims raw;
  const std::string texts[2] = {"dX =" + kValue + " m", kValue};
  // The text block opens with 9 bytes that no record uses, and the second record's text lies
  // before the first one's. Both oddities must survive reading and saving.
  raw.text = "old bytes" + texts[1] + texts[0];
  for (int k = 0; k < 2; ++k) {
    TDimensionEntry e{};
    e.Rec = fixture::MakeDimension(db, k == 0 ? dkOrthogonal : dkAligned, k == 0 ? 1 : 0, k == 0 ? 2 : 0);
    // Positions count from 1: after the 9 unused bytes the second text starts at 10, and the first
    // text starts one past the end of the second.
    e.First = k == 0 ? int32_t(9 + texts[1].size() + 1) : 10;
    e.Count = int32_t(texts[k].size());
    raw.entries.push_back(e);
  }
  TPackedFile file;
  file.Create();
  db.WriteSections(file, nullptr, kWholeModelMask, false);
  raw.Write(file);
  TKorvDataBase b;
  b.Create();
  // Set to true so that the false expected below proves that reading wrote the flag.
  bool fixed = true;
  b.ReadSections(file, nullptr, kWholeModelMask, fixed, true);
  EXPECT_FALSE(fixed);
  ASSERT_EQ(b.Dimensions().Count(), 2);
  EXPECT_EQ(b.Dimensions().GetText(1), texts[0]);
  EXPECT_EQ(b.Dimensions().GetText(2), texts[1]);
  TPackedFile again;
  again.Create();
  b.WriteSections(again, nullptr, kWholeModelMask, false);
  // Equal bytes show that saving neither sorts the runs into record order nor drops the unused
  // bytes, as long as nothing was edited.
  EXPECT_EQ(Block(again, kDimensionIndexBlock), Block(file, kDimensionIndexBlock));
  EXPECT_EQ(Block(again, kDimensionTextBlock), Block(file, kDimensionTextBlock));
}

TEST_F(DimensionTableTest, DamagedBlocksAreRepairedOrLoseRecordsWithAReport) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each case changes four sound records before they are read. The reported number counts records
  // that were hit, not records lost: bad planes keep all four records and report 2, unknown kinds
  // lose two and also report 2.
  struct Case {
    const char* name;
    std::function<void(RawDims&)> damage;
    int64_t records;  // of the four written
    int32_t reported;
    std::function<void(TDBDimensionObj&)> check;
  };
  const Case cases[] = {
      {"sound", [](RawDims&) {}, 4, 0, nullptr},
      {"index block cut inside a record", [](RawDims& r) { r.extra = std::string(100, 'x'); }, 4, 1, nullptr},
      {"run past the text block", [](RawDims& r) { r.entries[0].First = 100000; }, 4, 1,
       [](TDBDimensionObj& t) { EXPECT_EQ(t.GetText(1), ""); EXPECT_EQ(t.GetText(2), "b"); }},
      {"run of negative length", [](RawDims& r) { r.entries[1].Count = -3; }, 4, 1,
       [](TDBDimensionObj& t) { EXPECT_EQ(t.GetText(2), ""); EXPECT_EQ(t.GetText(3), "c"); }},
      {"runs sharing bytes", [](RawDims& r) { r.entries[1].First = r.entries[0].First; }, 4, 1,
       [](TDBDimensionObj& t) {
         // The second record is one byte long and now starts where the first does, so it reads
         // "a".
         EXPECT_EQ(t.GetText(2), t.GetText(1).substr(0, 1));
         // Writing a longer text into the first record must not reach the second. This holds only
         // if reading gave each record a run of its own.
         t.SetText(1, "longer text");
         EXPECT_EQ(t.GetText(2), "a");
       }},
      {"unknown kinds", [](RawDims& r) { r.entries[1].Rec.Kind = 3; r.entries[2].Rec.Kind = 200; }, 2, 2, nullptr},
      {"orthogonal without a measured axis", [](RawDims& r) { r.entries[0].Rec.Coord = 0; }, 3, 1, nullptr},
      {"plane outside the axes", [](RawDims& r) { r.entries[0].Rec.Plane = -1; r.entries[1].Rec.Plane = 9; }, 4, 2,
       [](TDBDimensionObj& t) {
         TDimensionRec x;
         t.GetDimension(1, x);
         // A plane outside the axes falls back to 3, while the sound Coord beside it is left as it
         // was.
         EXPECT_EQ(+x.Plane, 3);
         EXPECT_EQ(+x.Coord, 1);
         t.GetDimension(2, x);
         EXPECT_EQ(+x.Plane, 3);
       }},
      {"free point not a number", [nan](RawDims& r) { r.entries[1].Rec.Point2.Y = nan; }, 3, 1, nullptr},
      {"bound and unused points not numbers",
       [nan](RawDims& r) { r.entries[0].Rec.Point1.X = nan; r.entries[0].Rec.Point4.Z = nan; }, 4, 1,
       [](TDBDimensionObj& t) {
         TVector3 p;
         // The first end is bound to node 1, so its bad coordinate can be taken from the node
         // again. The free point in the case before has no such source, and its record is lost.
         t.GetPoint(1, 1, p);
         EXPECT_TRUE(std::isfinite(p.x));
       }},
      {"sizes not numbers",
       [](RawDims& r) {
         // Sizes that are infinite or not a number are replaced by the defaults, and the record
         // stays.
         r.entries[0].Rec.Gap = std::numeric_limits<float>::infinity();
         r.entries[2].Rec.ExtPenWidth = std::numeric_limits<float>::quiet_NaN();
       },
       4, 2,
       [](TDBDimensionObj& t) {
         TDimensionRec x;
         t.GetDimension(1, x);
         EXPECT_FLOAT_EQ(+x.Gap, 0.002f);
         t.GetDimension(3, x);
         EXPECT_FLOAT_EQ(+x.ExtPenWidth, 0.00005f);
       }},
      {"layer outside the layer list", [](RawDims& r) { r.entries[0].Rec.Layer = 99; r.entries[1].Rec.Layer = -4; }, 4, 2,
       [](TDBDimensionObj& t) { EXPECT_EQ(t.GetLayer(1), 0); EXPECT_EQ(t.GetLayer(2), 0); }},
      {"chain number at the top of the range",
       [](RawDims& r) {
         // A new chain number is one above the highest in use, so the largest integer would leave
         // no room for the next one.
         r.entries[0].Rec.Group = std::numeric_limits<int32_t>::max();
         r.entries[1].Rec.Group = std::numeric_limits<int32_t>::max();
         r.entries[2].Rec.Group = 40;
       },
       4, 2,
       [](TDBDimensionObj& t) {
         // Two records shared the bad number and must still form one chain after the repair, apart
         // from the chain that had 40.
         EXPECT_EQ(t.GetGroup(1), t.GetGroup(2));
         EXPECT_NE(t.GetGroup(1), t.GetGroup(3));
         EXPECT_GT(t.GetGroup(3), 0);
         const int32_t g = t.NewGroup();
         EXPECT_GT(g, std::max(t.GetGroup(1), t.GetGroup(3)));
       }},
      {"text in the old code page",
       [](RawDims& r) {
         // "dX =", the old single-byte value marker, " m"
         r.text = "dX =\x87 m" + r.text.substr(r.entries[0].Count);
         // The new text has 4 bytes, the one-byte marker and 2 more, 7 in all. The line above
         // needs the old Count to cut off the former text, so Count changes after it.
         r.entries[0].Count = 7;
         // The three later texts now follow the 7 bytes: the second record starts at 8, the third
         // at 9 and the label at 10.
         for (size_t k = 1; k < r.entries.size(); ++k) r.entries[k].First = int32_t(7 + k);
       },
       4, 1, [](TDBDimensionObj& t) { EXPECT_EQ(t.GetText(1), "dX =" + kValue + " m"); }},
      {"garbage font line of a label",
       [](RawDims& r) {
         // The first three bytes are the texts of the other records. The label still starts at 4
         // and is now 7 + 2 + 4 = 13 bytes long.
         r.text = r.text.substr(0, 3) + "garbage\r\nbody";
         r.entries[3].Count = 13;
       },
       4, 1, [](TDBDimensionObj& t) { EXPECT_EQ(t.GetText(4), "\r\nbody"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawDims raw;
    const uint8_t kinds[4] = {dkOrthogonal, dkAligned, dkAngle, dkAnnotation};
    const std::string texts[4] = {"a", "b", "c", "Arial,Bold,10,0,00000000,Default,ANSI\r\nx"};
    for (int k = 0; k < 4; ++k) {
      TDimensionEntry e{};
      // The orthogonal record is bound to nodes 1 and 2 and the others are free, so each damage is
      // the sole reason for a loss or a report.
      e.Rec = fixture::MakeDimension(db, kinds[k], k == 0 ? 1 : 0, k == 0 ? 2 : 0, daSurface);
      // The angle's four leg ends are set free one by one, because the call above passes just two
      // references.
      if (kinds[k] == dkAngle) for (int j = 1; j <= 4; ++j) SetDimRef(e.Rec, j, 0);
      e.First = int32_t(raw.text.size() + 1);
      e.Count = int32_t(texts[k].size());
      raw.text += texts[k];
      raw.entries.push_back(e);
    }
    c.damage(raw);
    TPackedFile file;
    file.Create();
    db.WriteSections(file, nullptr, kWholeModelMask, false);
    raw.Write(file);
    TKorvDataBase b;
    b.Create();
    bool fixed = false;
    b.ReadSections(file, nullptr, kWholeModelMask, fixed, true);
    EXPECT_EQ(b.Dimensions().Count(), c.records);
    // Sums the values of the dimension errors in the error list, since one entry can stand for
    // several records.
    int32_t reported = 0;
    for (int32_t k = 1; k <= b.Errors().Count(); ++k) {
      TErrorRec e;
      b.Errors().GetError(k, e);
      if (e.Id == kErrorBadDimensions) reported += e.Value;
    }
    EXPECT_EQ(reported, c.reported);
    EXPECT_EQ(fixed, c.reported > 0);
    EXPECT_EQ(fixture::Inconsistency(b), "");
    // Runs after the consistency check, because some of these checks edit the table.
    if (c.check) c.check(b.Dimensions());
    // What was repaired is sound: read again, nothing more to report.
    TPackedFile again;
    again.Create();
    b.WriteSections(again, nullptr, kWholeModelMask, false);
    TKorvDataBase d;
    d.Create();
    // The flag may still be true from the damaged file. Ending up false shows that the second
    // reading cleared it and found nothing to repair.
    d.ReadSections(again, nullptr, kWholeModelMask, fixed, true);
    EXPECT_FALSE(fixed);
    EXPECT_EQ(d.Dimensions().Count(), b.Dimensions().Count());
  }
}

TEST_F(DimensionTableTest, KindsAndStylesMapBothWays) {
  // Kinds have a gap at 3 and 4, while styles run from 0 to 6 without one, so the two numbers part
  // from kind 5 on: kind 5 has style 3.
  const int kinds[] = {0, 1, 2, 5, 6, 7, 8};
  for (int s = 0; s < 7; ++s) {
    EXPECT_EQ(TDBDimensionObj::StyleOfKind(kinds[s]), s);
    EXPECT_EQ(TDBDimensionObj::KindOfStyle(s), kinds[s]);
  }
  for (int k : {3, 4, 9, 12, 255, -1}) EXPECT_EQ(TDBDimensionObj::StyleOfKind(k), -1);
  // A style outside the range gives kind 0, which is also the right answer for style 0. The result
  // alone cannot tell a caller that the style was wrong.
  for (int s : {-1, 7, 100}) EXPECT_EQ(TDBDimensionObj::KindOfStyle(s), 0);
  // The table is empty here, so asking for record 1 gives 12, a value that is no kind with a
  // style.
  EXPECT_EQ(dims().GetKind(1), 12);  // outside the table
}

TEST_F(DimensionTableTest, DeletingANodeTakesTheDimensionsBoundToIt) {
  // Grid nodes: 1 (0,0), 2 (1,0), 3 (2,0), 4 (0,1), 5 (1,1) ...
  const int64_t onTwo = Add(dkOrthogonal, 1, 2);
  const int64_t free = Add(dkAligned, 0, 0);
  const int64_t onThree = Add(dkAligned, 1, 3);
  const int64_t level = Add(dkPlanLevel, 5, 0, daNode);
  (void)onTwo;
  (void)free;
  (void)level;
  // One dimension goes and the three after it move up: the free one to 1, the one on node 3 to 2
  // and the level mark to 3.
  db.Nodes().DeleteNodes(2);
  ASSERT_EQ(dims().Count(), 3);
  EXPECT_EQ(+Rec(1).Kind, dkAligned);
  EXPECT_EQ(+Rec(1).Ref1, 0);
  // Node 3 is now node 2, node 5 node 4; the points stand on them.
  EXPECT_EQ(+Rec(onThree - 1).Ref2, 2);
  TVector3 p;
  db.Nodes().GetCoord(2, p);
  // The stored point must equal the node's present coordinates. A right number with the point of
  // another node would fail here.
  EXPECT_EQ(DimPoint(Rec(onThree - 1), 2), p);
  EXPECT_EQ(+Rec(3).Ref1, 4);
  EXPECT_EQ(fixture::Inconsistency(db), "");
}

TEST_F(DimensionTableTest, MergedNodesLeaveNoDimensionOfZeroLength) {
  Add(dkOrthogonal, 1, 2);  // merged into one node: goes
  Add(dkOrthogonal, 1, 4);  // along x both at 0: goes as well
  Add(dkAligned, 1, 5);     // stays
  Add(dkAligned, 0, 0);     // free: stays
  TSwapLong map;
  map.Create();
  // In a merge map an entry names the record merged into, and 0 means that the record was not
  // merged. Node numbers do not close up here, so node 5 is still 5 afterwards.
  for (int64_t i = 1; i <= db.Nodes().Count(); ++i) map.Add(i == 2 ? 1 : 0);
  dims().RenumberNodesMerged(map);
  ASSERT_EQ(dims().Count(), 2);
  EXPECT_EQ(+Rec(1).Ref2, 5);
  EXPECT_EQ(+Rec(2).Ref1, 0);
  EXPECT_EQ(dims().SelectedCount(), 0);
}

// A merge's map covers the records it merged from: a reference beyond it
// names no record and its dimension goes, one within it stays or follows.
TEST_F(DimensionTableTest, AReferenceBeyondTheMergeMapGoes) {
  Add(dkAligned, 1, 3);  // node 3 merged into node 1: goes, of zero length
  Add(dkAligned, 2, 9);  // node 9 lies beyond the map: goes
  Add(dkAligned, 2, 5);  // beyond nothing and merged into nothing: stays
  TSwapLong map;
  map.Create();
  // The map covers 6 of the 9 grid nodes, which leaves node 9 without an entry.
  for (int64_t i = 1; i <= 6; ++i) map.Add(i == 3 ? 1 : 0);
  dims().RenumberNodesMerged(map);
  ASSERT_EQ(dims().Count(), 1);
  EXPECT_EQ(+Rec(1).Ref1, 2);
  EXPECT_EQ(+Rec(1).Ref2, 5);
}

TEST_F(DimensionTableTest, AnchorsFollowLineSurfaceAndLayerRenumbering) {
  Add(dkResultLabel, 2, 0, daLine1, "\r\nresult");
  Add(dkAnnotation, 3, 0, daSurface, "\r\nnote");
  Add(dkAnnotation, 4, 0, daSurface, "\r\nnote");
  TSwapLong lines;
  lines.Create();
  for (int64_t i = 1; i <= db.Lines().Count(); ++i) lines.Add(i == 1 ? 0 : int32_t(i - 1));
  dims().RenumberLines(lines);
  EXPECT_EQ(+Rec(1).Ref1, 1);
  TSwapLong surfaces;
  surfaces.Create();
  // Surface 3 is deleted and surface 4 takes its number. The label on 3 must go, not end up on the
  // surface that is now called 3.
  for (int64_t i = 1; i <= 4; ++i) surfaces.Add(i == 3 ? 0 : i == 4 ? 3 : int32_t(i));
  dims().RenumberSurfaces(surfaces);
  ASSERT_EQ(dims().Count(), 2);
  EXPECT_EQ(+Rec(2).Ref1, 3);

  TDimensionRec r = Rec(1);
  // The result label is put on the second layer, which the map below deletes, so the label goes
  // with it.
  r.Layer = 2;
  dims().PutDimension(1, r);
  TSwapLong layers;
  layers.Create();
  layers.Add(1);
  layers.Add(0);
  dims().RenumberLayers(layers);
  ASSERT_EQ(dims().Count(), 1);
  // The annotation is what remains. For labels Ref2 holds the kind of anchor, so renumbering must
  // not treat it as a second reference.
  EXPECT_EQ(+Rec(1).Ref2, daSurface);
}

TEST_F(DimensionTableTest, DeletedDomainRebindsPlanLevelMarksOnly) {
  // A second domain over the same outline, so a mark has somewhere to go.
  TRegioPoliDataA outline;
  db.Domains().GetOutline(1, 0, outline);
  fixture::AddDomain(db, outline);
  Add(dkPlanLevel, 1, 0, daDomain);
  Add(dkElevationLevel, 1, 0, daDomain);
  Add(dkAnnotation, 2, 0, daDomain, "\r\nsecond");
  // The second domain becomes domain 1. The plan level mark moves over to it, the elevation mark
  // goes with its domain, and the annotation just follows the new number.
  db.Domains().DeleteDomains(1);
  ASSERT_EQ(dims().Count(), 2);
  EXPECT_EQ(+Rec(1).Kind, dkPlanLevel);
  EXPECT_EQ(+Rec(1).Ref1, 1);
  EXPECT_EQ(+Rec(2).Kind, dkAnnotation);
  EXPECT_EQ(+Rec(2).Ref1, 1);
}

TEST_F(DimensionTableTest, RebindingAfterGeometryMoved) {
  // A label on surface 1 whose point the surface no longer holds: a domain
  // under it comes first, a surface element second, nothing: it goes.
  struct Case {
    const char* name;
    TVector3 point;
    bool withDomain;
    int64_t count;
    uint8_t anchor;
    int32_t index;
  } cases[] = {
      {"still inside", {0.5, 0.5, 0}, true, 1, daSurface, 1},
      {"domain first", {1.5, 1.5, 0}, true, 1, daDomain, 1},
      {"surface second", {1.5, 1.5, 0}, false, 1, daSurface, 4},
      {"nowhere", {5, 5, 0}, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase m;
    m.Create();
    fixture::BuildGrid(m, 3, 3, c.withDomain);
    TDimensionRec r = fixture::MakeDimension(m, dkAnnotation, 1, 0, daSurface);
    // Moves the label's point but leaves its reference on surface 1, which is the state a record
    // is in after the geometry has moved.
    SetDimPoint(r, 1, c.point);
    m.Dimensions().AddDimension(r, "\r\nx");
    m.Dimensions().SetSelected(1, true);
    const bool restored = m.Dimensions().RebindAnchors();
    ASSERT_EQ(m.Dimensions().Count(), c.count);
    // The call returns true when no label had to be deleted, whether or not one was bound to
    // something else.
    EXPECT_EQ(restored, c.count == 1);
    if (c.count == 0) continue;
    m.Dimensions().GetDimension(1, r);
    EXPECT_EQ(DimAnchorKind(r), c.anchor);
    EXPECT_EQ(+r.Ref1, c.index);
    // A label bound to something else stays selected as long as nothing was deleted; the next test
    // covers the other outcome.
    EXPECT_TRUE(m.Dimensions().IsSelected(1));
  }
}

TEST_F(DimensionTableTest, SelectionIsLostWhenRebindingDeletes) {
  Add(dkAnnotation, 1, 0, daSurface, "\r\nx");
  TDimensionRec r = fixture::MakeDimension(db, dkAnnotation, 1, 0, daSurface);
  // The point (9, 9) lies outside the grid, so no surface or domain can take this label and it is
  // deleted.
  SetDimPoint(r, 1, {9, 9, 0});
  dims().AddDimension(r, "\r\ny");
  dims().SelectAll(true);
  EXPECT_FALSE(dims().RebindAnchors());
  ASSERT_EQ(dims().Count(), 1);
  // The remaining label was selected too and loses its selection, although it still lies on its
  // surface.
  EXPECT_FALSE(dims().IsSelected(1));
}

TEST_F(DimensionTableTest, DegenerateRecords) {
  // An orthogonal dimension is judged along its measured axis: nodes 1 and 4 are apart in y but
  // share x, so its length is zero. A label is judged by its body, and the value marker alone
  // counts as no body.
  const struct {
    const char* name;
    uint8_t kind;
    int32_t a, b;
    std::string text;
    bool degenerate;
  } cases[] = {
      {"orthogonal on one node", dkOrthogonal, 1, 1, "", true},
      {"orthogonal across x", dkOrthogonal, 1, 2, "", false},
      {"orthogonal at the same x", dkOrthogonal, 1, 4, "", true},
      {"aligned free", dkAligned, 0, 0, "", false},
      {"angle with a leg on one node", dkAngle, 1, 1, "", true},
      {"annotation without body", dkAnnotation, 1, 0, "Arial,Bold,10,0,00000000,Default,ANSI\r\n", true},
      {"annotation with body", dkAnnotation, 1, 0, "\r\nx", false},
      {"annotation of the value alone", dkAnnotation, 1, 0, "\r\n" + kValue, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t i = Add(c.kind, c.a, c.b, daSurface, c.text);
    EXPECT_EQ(dims().IsDegenerate(i), c.degenerate);
  }
  // The query left the records in place, so all eight are still here. Five are degenerate and
  // three stay.
  dims().PurgeDegenerate();
  EXPECT_EQ(dims().Count(), 3);
}

TEST_F(DimensionTableTest, ChainsAndCounts) {
  EXPECT_EQ(dims().NewGroup(), 1);
  for (int k = 0; k < 3; ++k) {
    TDimensionRec r = fixture::MakeDimension(db, dkOrthogonal, 1, 2 + k);
    // Two records form chain 5. The third gets 0, which means that it belongs to no chain.
    r.Group = k < 2 ? 5 : 0;
    dims().AddDimension(r, "");
  }
  Add(dkPlanLevel, 1, 0, daNode);
  // The next number is one above the highest in use, not the lowest free one, which would be 1.
  EXPECT_EQ(dims().NewGroup(), 6);
  // The argument is a record, not a chain: record 2 selects its whole chain, and the call returns
  // that chain's number.
  EXPECT_EQ(dims().SelectGroup(2, true), 5);
  EXPECT_TRUE(dims().IsGroupSelected(5));
  EXPECT_FALSE(dims().IsSelected(3));
  int64_t counts[kDimensionKindCount];
  // With true just the selected records count, so the third orthogonal one is missing here and
  // appears in the next call.
  dims().CountByKind(counts, true);
  EXPECT_EQ(counts[dkOrthogonal], 2);
  dims().CountByKind(counts, false);
  EXPECT_EQ(counts[dkOrthogonal], 3);
  EXPECT_EQ(counts[dkPlanLevel], 1);
  EXPECT_EQ(dims().HighestSelectedKind(), dkOrthogonal);
  dims().SetSelected(4, true);
  EXPECT_EQ(dims().HighestSelectedKind(), dkPlanLevel);
  // A record must be selected and of a named kind to be deleted. The two selected orthogonal
  // records therefore stay.
  dims().DeleteSelectedOfKinds({dkPlanLevel});
  EXPECT_EQ(dims().Count(), 3);
  dims().SetFlags(1, 0x10000 | kDimensionFilterFlag, true);
  dims().SetFlags(1, kDimensionFilterFlag, false);
  EXPECT_EQ(+Rec(1).Flags, 0u);  // clearing keeps the lower half only
}

TEST_F(DimensionTableTest, TextPiecesAroundTheValueMarker) {
  const std::string m = kValue;
  std::string s;
  // A text is split at its first marker. Without a marker the whole text is the prefix; with two,
  // the second one belongs to the postfix.
  const struct {
    std::string text, prefix, postfix;
    bool marker;
  } pieces[] = {
      {"dX =" + m + " m", "dX =", " m", true},
      {"plain", "plain", "", false},
      {m + m, "", m, true},
      {"", "", "", false},
  };
  for (const auto& c : pieces) {
    SCOPED_TRACE(c.text);
    TDBDimensionObj::PrefixOf(c.text, s);
    EXPECT_EQ(s, c.prefix);
    TDBDimensionObj::PostfixOf(c.text, s);
    EXPECT_EQ(s, c.postfix);
    EXPECT_EQ(TDBDimensionObj::HasValueMarker(c.text), c.marker);
  }
  const int64_t i = Add(dkOrthogonal, 1, 2, 0, "dX =" + m + " m");
  dims().SetPrefix(i, "Δx = ");
  EXPECT_EQ(dims().GetText(i), "Δx = " + m + " m");
  dims().SetPostfix(i, " cm");
  EXPECT_EQ(dims().GetText(i), "Δx = " + m + " cm");
  // Hiding the value removes the marker alone. The space that ended the prefix and the one that
  // began the postfix now stand side by side.
  dims().SetValueShown(i, false);
  EXPECT_EQ(dims().GetText(i), "Δx =  cm");
  // With no marker nothing says where a postfix would begin, so the call changes nothing.
  dims().SetPostfix(i, "ignored");
  EXPECT_EQ(dims().GetText(i), "Δx =  cm");
  dims().SetValueShown(i, true);
  // The marker's former place is not kept, so it comes back at the end of the text.
  EXPECT_EQ(dims().GetText(i), "Δx =  cm" + m);
  dims().SetPrefix(i, "a");
  // Everything before the marker is now the prefix, the old " cm" included, so setting a prefix
  // replaces all of it.
  EXPECT_EQ(dims().GetText(i), "a" + m);

  const int64_t label = Add(dkAnnotation, 1, 0, daSurface, "Arial,Bold,10,0,00000000,Default,ANSI\r\nold");
  dims().SetLabelBody(label, "new");
  EXPECT_EQ(dims().GetText(label), "Arial,Bold,10,0,00000000,Default,ANSI\r\nnew");
  // The record is an orthogonal dimension and has no label body, so its text must stay as it is.
  dims().SetLabelBody(i, "no label");
  EXPECT_EQ(dims().GetText(i), "a" + m);

  // Style 1 writes a small d and style 2 a capital D. Axes 1 to 3 choose the letter for an
  // orthogonal dimension, while an aligned one ignores the axis. Other styles, axes or kinds leave
  // the caller's string as it was.
  const struct {
    int kind, style, axis;
    const char* prefix;
  } autos[] = {
      {0, 1, 1, "dX ="}, {0, 1, 3, "dZ ="}, {0, 2, 2, "DY ="}, {1, 1, 0, "dL = "}, {1, 2, 3, "DL = "},
      {0, 1, 4, "kept"}, {0, 0, 1, "kept"}, {2, 1, 1, "kept"}, {0, 3, 1, "kept"},
  };
  for (const auto& c : autos) {
    // Set anew for each case, because a combination without an automatic prefix must hand back
    // exactly this string.
    s = "kept";
    TDBDimensionObj::AutoPrefix(c.kind, c.style, s, c.axis);
    EXPECT_EQ(s, c.prefix) << c.kind << " " << c.style << " " << c.axis;
  }
}
