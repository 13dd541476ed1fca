// Protects the cross-section list: names, copying sections with their geometry between lists, deletion that keeps other sections' geometry, broken geometry, selection, storage and undo.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "sections/SzelvListUndo.h"
#include "sections/SzelvenyList.h"
#include "sections/tests/SectionFixture.h"

namespace {

// The hook is a free function with no fixture to write to, so the message is kept at file level. A
// new message replaces the one before it, so a test sees just the latest.
std::string lastListError;
void CatchListError(const std::string& text) { lastListError = text; }

class SectionList : public ::testing::Test {
 protected:
  // The error hook and the emptied message come before the lists are created, so whatever a test
  // finds in lastListError was reported during that same test.
  void SetUp() override {
    ShowErrorProc = CatchListError;
    lastListError.clear();
    list.CreatePlain();
    source.CreatePlain();
  }
  // The hook is global to the program, so it is taken away again; otherwise errors from later
  // tests would still land in lastListError.
  void TearDown() override {
    ShowErrorProc = nullptr;
  }
  // Putting a record at Count() + 1 appends it. The record has GeomIndex 0, so the section has a
  // name but no geometry.
  void AddNamed(const std::string& name) {
    TSzelvenyRec r = TestRecord(name);
    list.PutSection(list.Count() + 1, r);
  }
  // Width of section i's bounding box: tells the sections' geometry apart.
  double Width(int32_t i) {
    double y0, z0, y1, z1;
    list.GetBounds(i, y0, z0, y1, z1);
    return y1 - y0;
  }
  // Declared before the lists, so the text tables are opened first and closed last, after both
  // lists are destroyed.
  ShippedTexts texts;
  TSzelvenyList list, source;
};

}  // namespace

TEST_F(SectionList, IndexOfNameIgnoresCase) {
  // Positions count from 1, which leaves 0 free to mean "not found", in an empty list as well.
  EXPECT_EQ(Val(list.IndexOfName("IPE 100")), 0);
  AddNamed("IPE 100");
  AddNamed("Ipe 200");
  EXPECT_EQ(Val(list.IndexOfName("ipe 200")), 2);
  EXPECT_EQ(Val(list.IndexOfName("IPE 300")), 0);
}

TEST_F(SectionList, MakeUniqueName) {
  AddNamed("beam");
  AddNamed("BEAM_1");
  std::string s;
  // The outer spaces are trimmed first. "Beam" then clashes with section 1 and "Beam_1" with
  // section 2, both in another letter case, so 2 is the first free number. The caller's own
  // capitals are kept.
  list.MakeUniqueName("  Beam ", 0, s);
  EXPECT_EQ(s, "Beam_2");
  list.MakeUniqueName("beam", 1, s);  // its own name stays
  EXPECT_EQ(s, "beam");
  const std::string full = "ABCDEFGHIJKLMNOPQR";  // 18 characters
  AddNamed(full);
  // The suffix must not make the name longer than 18 characters, so the last two letters, Q and R,
  // give way to "_1": 16 + 2 = 18.
  list.MakeUniqueName(full, 0, s);
  EXPECT_EQ(s, "ABCDEFGHIJKLMNOP_1");
}

TEST_F(SectionList, OutOfRangeReadsGiveZerosAndFalse) {
  TSzelvenyRec r;
  // A starts at 5 so that the 0 read afterwards proves that a failed GetSection clears the record
  // instead of leaving old values in it.
  r.A = 5;
  EXPECT_FALSE(list.GetSection(1, r));
  EXPECT_EQ(Val(r.A), 0);
  EXPECT_EQ(Val(list.SegmentCount(7)), 0);
  EXPECT_EQ(Val(list.SelectedSegmentCount(-1)), 0);
  EXPECT_EQ(Val(list.SelectedStressPointCount(3)), 0);
  // Here a section that does not exist gives true, unlike the false and zero of the other reads.
  EXPECT_TRUE(list.HasOnlyHoles(1));
}

TEST_F(SectionList, CopiedSectionsKeepTheirGeometryThroughDeleteAndReplace) {
  // Three rectangles of widths 1, 2 and 3, each copied from another list.
  for (int k = 1; k <= 3; ++k) {
    // Clearing the source each round keeps the new rectangle at position 1, the one AddFrom
    // copies.
    source.Clear();
    source.AddRectangle(0, false, 0.5, k);
    list.AddFrom(source, 1);
  }
  ASSERT_EQ(Val(list.Count()), 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_DOUBLE_EQ(Width(k), k);
    EXPECT_EQ(Val(list.SegmentCount(k)), 4);
    TSzelvGeomRec g;
    TSzelvenyRec r;
    list.GetSection(k, r);
    ASSERT_TRUE(list.GetGeometryHeader(r.GeomIndex, g));
    EXPECT_EQ(Val(g.PartCount), 1);  // a copy without parts becomes one rigid part
  }
  // Sections 2 and 3 move down to 1 and 2, so their widths must now be read there. A geometry
  // index left unchanged would point at the wrong directory record or past the end.
  list.Delete(1);
  ASSERT_EQ(Val(list.Count()), 2);
  EXPECT_DOUBLE_EQ(Width(1), 2);
  EXPECT_DOUBLE_EQ(Width(2), 3);
  TSzelvenyRec r;
  list.GetSection(2, r);
  EXPECT_EQ(Val(r.GeomIndex), 2);  // lowered with the removed directory record

  // Replacing section 1 drops its old geometry and keeps the other's.
  source.Clear();
  source.AddCircle(0, false, 0, false, 5);
  // InsertFrom at an occupied position replaces the section there, so the count stays 2.
  list.InsertFrom(1, source, 1);
  EXPECT_EQ(Val(list.Count()), 2);
  EXPECT_NEAR(Width(1), 5, 1e-5);
  EXPECT_DOUBLE_EQ(Width(2), 3);
  EXPECT_TRUE(lastListError.empty());
}

TEST_F(SectionList, BrokenGeometryIsNotCopied) {
  struct Case {
    const char* what;
    uint16_t segment;
  } cases[] = {{"segment 0", 0}, {"beyond the count", 9}};
  for (const Case& c : cases) {
    std::vector<TSzelvSzakaszRec> segs;
    TestContour contour{kContourOutline, {}};
    AddEdges(segs, contour, {{0, 0}, {1, 0}, {1, 1}});
    // The triangle has segments 1 to 3. Its second edge is pointed at 0 or 9, one number below the
    // valid range and one above it.
    contour.items[1].first = c.segment;
    LoadOneSection(source, TestRecord("bad"), kGeomSolid, segs, {contour});
    // Cleared after loading, so that the message checked below can come only from AddFrom.
    lastListError.clear();
    list.AddFrom(source, 1);
    EXPECT_EQ(Val(list.Count()), 0) << c.what;
    EXPECT_EQ(lastListError, ProgramText(kTextBadSectionGeometry)) << c.what;
    TSzelvenyRec r;
    source.GetSection(1, r);
    EXPECT_EQ(Val(r.GeomIndex), 0) << c.what;  // the source's broken geometry is dropped
  }
}

TEST_F(SectionList, GeometryIndexWithoutDirectoryRecordIsDropped) {
  TSzelvenyRec r = TestRecord("dangling");
  // No directory record was ever stored in the source, so index 4 leads nowhere. AddFrom must
  // report this and add nothing.
  r.GeomIndex = 4;
  source.PutSection(1, r);
  list.AddFrom(source, 1);
  EXPECT_EQ(Val(list.Count()), 0);
  EXPECT_FALSE(lastListError.empty());
}

TEST_F(SectionList, StressPointSelectionNeverSelectsTheCentroid) {
  TSzelvenyRec r = TestRecord("s");
  // The count includes the centroid, which is point 1, so at most three of the four points can be
  // selected.
  r.StressPointCount = 4;
  list.PutSection(1, r);
  list.SelectStressPoint(1, true);
  EXPECT_FALSE(list.IsStressPointSelected(1));
  list.SelectAllStressPoints(1, true);
  EXPECT_FALSE(list.IsStressPointSelected(1));
  EXPECT_EQ(Val(list.SelectedStressPointCount(1)), 3);
  // Saving the segment selection covers the stress points too: the count goes from 3 to 2 and
  // returns to 3 on restore.
  list.SaveSegmentSelection();
  list.SelectStressPoint(3, false);
  EXPECT_EQ(Val(list.SelectedStressPointCount(1)), 2);
  list.RestoreSegmentSelection();
  EXPECT_EQ(Val(list.SelectedStressPointCount(1)), 3);
}

TEST_F(SectionList, SegmentSelection) {
  source.AddRectangle(0, false, 1, 1);
  list.AddFrom(source, 1);
  list.AddFrom(source, 1);
  TSzelvenyRec r;
  TSzelvGeomRec g;
  list.GetSection(2, r);
  list.GetGeometryHeader(r.GeomIndex, g);
  // Segment numbers run through the whole list, not per section. FirstSegment + 1 is the second
  // edge of section 2, so section 1 must still count none.
  list.SetSegmentFlag(g.FirstSegment + 1, kFlagSelected, true);
  EXPECT_EQ(Val(list.SelectedSegmentCount(2)), 1);
  EXPECT_EQ(Val(list.SelectedSegmentCount(1)), 0);
  list.SelectAllSegments(true);
  EXPECT_EQ(Val(list.SelectedSegmentCount(1)), 4);
  list.Delete(1);  // the flags move with their segments
  EXPECT_EQ(Val(list.SegmentFlags().Count()), 4);
  EXPECT_EQ(Val(list.SelectedSegmentCount(1)), 4);
}

TEST_F(SectionList, SaveAndLoadKeepEverySection) {
  list.AddRectangle(0, true, 1, 2);
  list.AddCircle(0, true, 0, true, 3);
  list.AddThinI(true, 0, 0.01, 0.02, 0.3, 0.15);
  TPackedFile pf;
  pf.Create();
  list.SaveToFile(pf, kModelBlocks);
  TSzelvenyList back;
  back.Create();
  back.LoadFromFile(pf, kModelBlocks);
  ASSERT_EQ(Val(back.Count()), 3);
  for (int32_t i = 1; i <= 3; ++i) {
    TSzelvenyRec a, b;
    list.GetSection(i, a);
    back.GetSection(i, b);
    // The records are compared byte for byte, so the geometry index has to survive the round trip
    // along with the names and sizes.
    EXPECT_EQ(0, Val(std::memcmp(&a, &b, sizeof a)));
    EXPECT_EQ(Val(back.SegmentCount(i)), Val(list.SegmentCount(i)));
  }
  // Loading has to size the flags to the loaded segments, one for each of the 15.
  EXPECT_EQ(Val(back.SegmentFlags().Count()), 4 + 4 + 7);
}

TEST_F(SectionList, UndoAndRedoRestoreTheList) {
  list.AddRectangle(0, true, 1, 2);
  // This step holds the list with the rectangle alone. The test records none after the circle, yet
  // RedoStep must bring the circle back.
  list.Undo().AddStepDefault("rectangle");
  list.AddCircle(0, false, 0, true, 3);
  list.SelectAllSegments(true);
  ASSERT_EQ(Val(list.Count()), 2);
  ASSERT_TRUE(list.Undo().UndoStep());
  EXPECT_EQ(Val(list.Count()), 1);
  EXPECT_EQ(Val(list.SegmentFlags().Count()), 4);
  EXPECT_EQ(Val(list.SelectedSegmentCount(1)), 0);
  EXPECT_DOUBLE_EQ(Width(1), 2);
  ASSERT_TRUE(list.Undo().RedoStep());
  EXPECT_EQ(Val(list.Count()), 2);
  EXPECT_NEAR(Width(2), 3, 1e-5);
  EXPECT_EQ(Val(list.SelectedSegmentCount(2)), 0);  // a restored state has nothing selected
  // One undo leaves one state to redo, and it has been used.
  EXPECT_FALSE(list.Undo().RedoStep());
}
