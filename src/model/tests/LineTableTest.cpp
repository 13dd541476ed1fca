// The line table: the kind read from the flag word, the element view of a
// line, the whole-form file blocks by kind and their lenient reading, and
// the text of selected ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"

namespace {

class LineTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    for (int i = 0; i < 4; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  }
  TKorvDataBase db;
  TDBVonalObj& lines() { return db.Lines(); }
};

struct KindCase {
  uint16_t flags;
  uint8_t kind;
};

class LineKindTest : public ::testing::TestWithParam<KindCase> {};

}  // namespace

TEST_P(LineKindTest, KindOfTheFlagWord) {
  EXPECT_EQ(TDBVonalObj::KindOfFlags(GetParam().flags), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Flags, LineKindTest,
                         ::testing::Values(KindCase{0x0004, 0}, KindCase{0x0002, 1}, KindCase{0x0008, 2},
                                           KindCase{0x0100, 3}, KindCase{0x0080, 4}, KindCase{0x0200, 8},
                                           KindCase{0x0400, 9}, KindCase{0x0020, 5}, KindCase{0x0010, 6},
                                           KindCase{0x0000, 7}, KindCase{0x0030, 7}, KindCase{0x0022, 1},
                                           KindCase{0x8042, 1},
                                           // two kind bits: decided by the edge bits
                                           KindCase{0x0006, 7}, KindCase{0x0026, 5}, KindCase{0x0016, 6}));

TEST(LineKindWords, EveryFlagWordGivesTheKindOfItsOneKindBitElseOfItsEdgeBits) {
  // The kind bits of truss, beam, rib, spring, gap and the two interfaces.
  const std::pair<uint16_t, uint8_t> bits[] = {{0x0004, lkTruss}, {0x0002, lkBeam},       {0x0008, lkRib},
                                               {0x0100, lkSpring}, {0x0080, lkGap},        {0x0200, lkInterface0},
                                               {0x0400, lkInterface1}};
  for (uint32_t w = 0; w <= 0xFFFF; ++w) {
    const uint16_t word = uint16_t(w);
    uint8_t expected = (word & 0x0030) == 0x0010 ? lkPlainEdge : (word & 0x0030) == 0x0020 ? lkElementEdge : lkPlain;
    for (const auto& [bit, kind] : bits)
      if ((word & kLineKindBits) == bit) expected = kind;
    ASSERT_EQ(TDBVonalObj::KindOfFlags(word), expected) << "flag word " << w;
  }
}

TEST_F(LineTableTest, SetKindKeepsTheEdgeBits) {
  fixture::AddLine(db, 1, 2, lkBeam);
  lines().SetFlag(1, kLineElementEdge, true);
  EXPECT_EQ(lines().GetKind(1), lkBeam);
  lines().SetKind(1, lkPlain);
  EXPECT_EQ(lines().GetKind(1), lkElementEdge);
  lines().SetKind(1, lkPlainEdge);
  EXPECT_TRUE(lines().HasFlag(1, kLineElementEdge | kLinePlainEdge));
}

// Lines added together end as when each is added alone: the same tables,
// the same changes pending, and the node index that was current finds them;
// a concrete bar's RC record takes its material, also with the line indexes
// current before the lines come.
TEST(LineAdding, LinesAddedTogetherEndAsAddedOneByOne) {
  struct TLine {
    int32_t a, b;
    uint8_t kind;
    bool mesh;
    int32_t material;
  };
  const TLine added[] = {{1, 2, lkPlain, false, 0}, {2, 3, lkBeam, false, 1}, {3, 4, lkRib, false, 1},
                         {4, 1, lkPlain, true, 0},  {1, 3, lkTruss, false, 0}, {2, 5, lkBeam, false, 2}};
  auto model = [](TKorvDataBase& db) {
    db.Create();
    for (int i = 0; i < 5; ++i) db.Nodes().AddNode({double(i), double(i % 2), 0}, 0, false, 0);
    TMaterialRec steel{}, concrete{};
    steel.Kind = mkSteel;
    concrete.Kind = mkConcrete;
    db.Materials().AddMaterial(steel);
    db.Materials().AddMaterial(concrete);
    fixture::AddLine(db, 2, 4);
    db.Nodes().GetLineChain();  // current before the lines come
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSupports});
    db.Lines().GetSurfaceChain();
    db.Lines().GetInterfaceChain();
  };
  auto record = [](const TLine& l, TDBVonalObj::TNewLine& r) {
    r.Nodes = {l.a, l.b};
    r.Kind = l.kind;
    r.MeshLine = l.mesh;
    r.Fp = TLineFpAttrRec{};
    r.Attr = TLineAttrRec{};
    r.Attr.Material = l.material;
    r.Attr.Direction = 1;
  };
  TKorvDataBase alone, together;
  model(alone);
  model(together);
  for (const TLine& l : added) {
    TDBVonalObj::TNewLine r;
    record(l, r);
    alone.Lines().AddLine(r.Nodes, r.Kind, r.MeshLine, r.Fp, r.Attr);
  }
  size_t next = 0;
  together.Lines().AddLines([&](TDBVonalObj::TNewLine& r) {
    if (next == std::size(added)) return false;
    EXPECT_EQ(together.Lines().Count() + 1, int64_t(next) + 2) << "the new line's index";
    record(added[next++], r);
    return true;
  });
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(together), fixture::TablesImage(alone)), "");
  EXPECT_TRUE(together.PendingChanges == alone.PendingChanges);
  TLineRCParamRec rc;
  together.Lines().RCParams().GetParams(7, rc);
  EXPECT_EQ(rc.Material, 2) << "the concrete beam's RC record";
  ASSERT_TRUE(together.Nodes().IsLineChainValid());
  for (size_t k = 0; k < std::size(added); ++k)
    EXPECT_EQ(together.Lines().FindLineAt(added[k].a, added[k].b), int32_t(k) + 2);
}

// Many lines added together (more than are kept in memory at once before
// they are written) end as when each is added alone.
TEST(LineAdding, ManyLinesAddedTogetherEndAsAddedOneByOne) {
  constexpr int32_t kNodes = 200, kLines = 10000;
  auto model = [](TKorvDataBase& db) {
    db.Create();
    for (int i = 0; i < kNodes; ++i) db.Nodes().AddNode({double(i % 20), double(i / 20), 0}, 0, false, 0);
    db.Nodes().GetLineChain();
  };
  auto record = [](int32_t k, TDBVonalObj::TNewLine& r) {
    r = TDBVonalObj::TNewLine{};
    r.Nodes = {1 + k % kNodes, 1 + (k * 7 + 3) % kNodes};
    r.Kind = uint8_t(k % 4);
    r.MeshLine = k % 3 == 0;
    r.Attr.Direction = 1;
    r.Attr.Section = k % 5;
  };
  TKorvDataBase alone, together;
  model(alone);
  model(together);
  TDBVonalObj::TNewLine r;
  for (int32_t k = 0; k < kLines; ++k) {
    record(k, r);
    alone.Lines().AddLine(r.Nodes, r.Kind, r.MeshLine, r.Fp, r.Attr);
  }
  int32_t next = 0;
  together.Lines().AddLines([&](TDBVonalObj::TNewLine& l) {
    if (next == kLines) return false;
    record(next++, l);
    return true;
  });
  ASSERT_EQ(together.Lines().Count(), kLines);
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(together), fixture::TablesImage(alone)), "");
  EXPECT_TRUE(together.PendingChanges == alone.PendingChanges);
}

TEST_F(LineTableTest, LineInfoResolvesTheElementEnds) {
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 3, 4, lkPlain);
  TLineAttrRec a = lines().Attr(1);
  a.Direction = 2;
  lines().PutAttr(1, a);
  a = lines().Attr(2);
  a.Direction = 2;
  lines().PutAttr(2, a);
  TLineInfoRec info;
  lines().GetLineInfo(1, info);
  EXPECT_EQ(info.StartNode, 2);
  EXPECT_EQ(info.EndNode, 1);
  EXPECT_EQ(info.OtherEnd, 1);
  lines().GetLineInfo(2, info);  // no element: the stored order
  EXPECT_EQ(info.StartNode, 3);
  EXPECT_EQ(info.Attr.Direction, 1);
}

TEST_F(LineTableTest, WholeFormGivesEachLineTheKindOfItsBlock) {
  fixture::AddLine(db, 1, 2, lkTruss);
  fixture::AddLine(db, 2, 3, lkSpring);
  fixture::AddLine(db, 3, 4, lkPlain);
  TLineAttrRec a = lines().Attr(2);
  a.Spring.Stiffness[0] = 5;
  a.Member = 7;
  lines().PutAttr(2, a);
  a = lines().Attr(3);
  a.Material = 9;  // a plain line's attribute is not kept
  a.Member = 4;
  lines().PutAttr(3, a);
  lines().PutJoints(1, {3, 0});
  TLineRCParamRec rc;
  TDBVonalObj::InitRCParams(rc);
  rc.ColumnSection = 2;
  lines().RCParams().PutParams(1, rc);

  TPackedFile f;
  f.Create();
  lines().SaveToPacked(f, true);
  EXPECT_EQ(f.GetBlockSize(kLineTrussAttrBlock), 260);
  EXPECT_EQ(f.GetBlockSize(kLineSpringAttrBlock), 260);
  EXPECT_EQ(f.GetBlockSize(kLineTrussRCBlock), 60);
  EXPECT_EQ(f.GetBlockSize(kLineJointBlock), 12);
  EXPECT_EQ(f.GetBlockSize(kLineAttrBlock), 0);

  // The spring's attribute entry now stands in the beam block.
  std::vector<uint8_t> entry(260);
  f.ReadBlock(kLineSpringAttrBlock, entry.data(), 260);
  f.WriteBlock(kLineSpringAttrBlock, nullptr, 0);
  f.WriteBlock(kLineBeamAttrBlock, entry.data(), 260);
  lines().Clear();
  lines().LoadFromPacked(f, true);
  ASSERT_EQ(lines().Count(), 3);
  EXPECT_EQ(lines().GetKind(1), lkTruss);
  EXPECT_EQ(lines().GetKind(2), lkBeam);
  EXPECT_EQ(+(lines().Attr(2).Spring.Stiffness[0]), 5);
  EXPECT_EQ(lines().GetKind(3), lkPlain);
  EXPECT_EQ(+(lines().Attr(3).Material), 0);
  EXPECT_EQ(+(lines().Attr(3).Member), 4);  // from the direction block
  EXPECT_EQ(lines().GetRCColumnSection(1), 2);
  TLineJointRec j;
  lines().GetJoints(1, j);
  EXPECT_EQ(j.First, 3);
}

// The direction list of the whole form holds the last word on every line's
// direction and member, over what a bar's kind block says; a line no kind
// block names is zero besides. Past a thousand lines, so that the records
// are written in more than one run.
TEST_F(LineTableTest, DirectionListOverridesEveryLineThroughLongTables) {
  constexpr int32_t kLines = 2600;
  const uint8_t kinds[] = {lkPlain, lkBeam, lkTruss, lkSpring, lkRib, lkGap};
  for (int32_t i = 1; i <= kLines; ++i) {
    const uint8_t kind = kinds[i % 6];
    fixture::AddLine(db, 1 + i % 4, 1 + (i + 1) % 4, kind);
    TLineAttrRec a = lines().Attr(i);
    a.Section = i;         // kept for a bar, dropped for a plain line
    a.Direction = 2;       // the kind block's own, overridden
    a.Member = 100000 + i;
    lines().PutAttr(i, a);
  }
  TPackedFile f;
  f.Create();
  lines().SaveToPacked(f, true);
  // Directions 1, 2, 1, ... and members i % 7, in the file's five-byte entries.
  std::vector<uint8_t> list(size_t(kLines) * 5);
  for (int32_t i = 1; i <= kLines; ++i) {
    list[size_t(i - 1) * 5] = uint8_t(1 + (i + 1) % 2);
    const int32_t member = i % 7;
    std::memcpy(&list[size_t(i - 1) * 5 + 1], &member, 4);
  }
  f.WriteBlock(kLineDirectionBlock, list.data(), int32_t(list.size()));
  lines().Clear();
  lines().LoadFromPacked(f, true);
  ASSERT_EQ(lines().Count(), kLines);
  for (int32_t i = 1; i <= kLines; ++i) {
    SCOPED_TRACE(i);
    const uint8_t kind = kinds[i % 6];
    const TLineAttrRec& a = lines().Attr(i);
    EXPECT_EQ(lines().GetKind(i), kind);
    EXPECT_EQ(+a.Direction, 1 + (i + 1) % 2);
    EXPECT_EQ(+a.Member, i % 7);
    EXPECT_EQ(+a.Section, kind == lkPlain ? 0 : i);
    if (kind == lkPlain) {
      TLineAttrRec zero;
      std::memset(&zero, 0, sizeof zero);
      zero.Direction = a.Direction;
      zero.Member = a.Member;
      EXPECT_EQ(std::memcmp(&zero, &a, sizeof a), 0);
    }
  }
}

TEST_F(LineTableTest, ShortDirectionBlockAndBadEntriesAreIgnored) {
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 2, 3, lkBeam);
  TLineAttrRec a = lines().Attr(2);
  a.Member = 6;
  lines().PutAttr(2, a);
  TPackedFile f;
  f.Create();
  lines().SaveToPacked(f, true);
  f.DeleteBlockBytes(kLineDirectionBlock, 6, 5);  // one entry fewer than lines
  std::vector<uint8_t> beams(520 + 260);
  f.ReadBlock(kLineBeamAttrBlock, beams.data(), 520);
  const int32_t outside = 99;
  std::memcpy(beams.data() + 520, &outside, 4);  // an entry for no line
  f.WriteBlock(kLineBeamAttrBlock, beams.data(), int32_t(beams.size()));
  lines().LoadFromPacked(f, true);
  EXPECT_EQ(lines().Count(), 2);
  EXPECT_EQ(+(lines().Attr(2).Member), 6);  // from the kind block
}

TEST_F(LineTableTest, PartialFormKeepsEveryAttribute) {
  fixture::AddLine(db, 1, 2, lkPlain);
  TLineAttrRec a = lines().Attr(1);
  a.Material = 9;
  lines().PutAttr(1, a);
  TPackedFile f;
  f.Create();
  lines().SaveToPacked(f, false);
  lines().Clear();
  lines().LoadFromPacked(f, false);
  EXPECT_EQ(+(lines().Attr(1).Material), 9);
}

TEST_F(LineTableTest, SelectedRangesText) {
  for (int i = 0; i < 8; ++i) fixture::AddLine(db, 1, 2, lkBeam);
  for (int i : {1, 2, 3, 7}) lines().SetFlag(i, kFlagsSelected, true);
  EXPECT_EQ(lines().SelectedRangesText(1u << lkBeam), "[1-3, 7]");
  EXPECT_EQ(lines().SelectedRangesText(1u << lkTruss), "[]");
  auto list = lines().GetSelectedList();
  EXPECT_EQ(list->GetValue(1), 7);
}

TEST_F(LineTableTest, DesignParameterIndicesStayInsideTheirStore) {
  fixture::AddLine(db, 1, 2, lkBeam);
  fixture::AddLine(db, 2, 3, lkSpring);
  TBeamDesignRec r{};
  r.Bytes[10] = 4;
  lines().SetBeamDesignParams(1, r);
  EXPECT_TRUE(lines().HasBeamDesignParams(1));
  EXPECT_FALSE(lines().HasBeamDesignParams(2));
  lines().BeamDesignIndex().SetValue(2, 5);  // past the store
  lines().SyncSizes();
  EXPECT_EQ(lines().BeamDesignIndex().GetValue(2), 0);
  lines().ClearBeamDesignParams(-1);
  EXPECT_FALSE(lines().HasBeamDesignParams(1));
}

// Runs of another table's lines appended behind lines of this one: every
// attribute record lands whole at its line's new number, its freedoms
// cleared, whether the run is long enough to be copied in pieces on several
// threads or not (the attribute records of 256 bytes go in pieces of 4096,
// the freedom records of 56 in pieces of 18724).
TEST(LineAppendTest, RunsOfAnotherTableKeepEveryRecordOnAnyNumberOfThreads) {
  TKorvDataBase from;
  from.Create();
  for (int i = 0; i < 4; ++i) from.Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
  constexpr int32_t kLines = 50000;
  for (int32_t i = 1; i <= kLines; ++i) fixture::AddLine(from, 1 + i % 3, 2 + i % 3);
  // Every byte of every record tells its line.
  auto fill = [](auto* records, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      auto* bytes = reinterpret_cast<uint8_t*>(&records[i]);
      for (size_t k = 0; k < sizeof records[i]; ++k) bytes[k] = uint8_t(i * 131 + int64_t(k) * 7 + (i >> 8));
    }
  };
  ASSERT_NE(from.Lines().Attrs().Records(), nullptr);
  ASSERT_NE(from.Lines().FpAttrs().Records(), nullptr);
  fill(from.Lines().Attrs().Records(), kLines);
  fill(from.Lines().FpAttrs().Records(), kLines);
  const std::vector<std::pair<int64_t, int64_t>> runs = {{1, 40000}, {40010, 9000}, {49500, 3}};
  fixture::TForcedThreadsReset reset;
  for (const int32_t threads : {1, 3}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    fixture::ForceThreads(threads);
    TKorvDataBase to;
    to.Create();
    for (int i = 0; i < 4; ++i) to.Nodes().AddNode({double(i), 1, 0}, 0, false, 0);
    for (int i = 0; i < 5; ++i) fixture::AddLine(to, 1, 2);
    to.Lines().AppendLinesFrom(from.Lines(), runs);
    int64_t at = 6;
    for (const auto& [first, count] : runs)
      for (int64_t i = first; i < first + count; ++i, ++at) {
        ASSERT_EQ(std::memcmp(&to.Lines().Attr(at), &from.Lines().Attr(i), sizeof(TLineAttrRec)), 0)
            << "line " << i << " at " << at;
        TLineFpAttrRec want = from.Lines().FpAttrs().Records()[i - 1];
        std::memset(want.Prescribed, 0, sizeof want.Prescribed);
        ASSERT_EQ(std::memcmp(&to.Lines().FpAttrs().Records()[at - 1], &want, sizeof want), 0)
            << "line " << i << " at " << at;
      }
    EXPECT_EQ(to.Lines().Count(), at - 1);
    EXPECT_EQ(to.Lines().Attrs().Count(), at - 1);
    EXPECT_EQ(to.Lines().FpAttrs().Count(), at - 1);
  }
}
