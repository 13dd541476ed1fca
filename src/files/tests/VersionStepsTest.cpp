// The version steps field by field: 6.0 blocks become their 7.0 form and back,
// data 6.0 cannot hold is left out and said so, and a block's end is never
// read past.
#include "files/Version70Steps.h"
#include "files/VersionSteps.h"
#include "files/tests/VersionFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "files/tests/PrivateTemp.h"
#include "foundation/settings/IniFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/KorvError.h"
#include "platform/system/SysFiles.h"

using vfix::Block;
using vfix::Get;

namespace {

// A packed field by value: a reference to it may be misaligned.
template <class T>
T Copy(T value) {
  return value;
}

struct TMem : TPackedFile {
  TMem() { Create(); }
};

std::string Record(const std::string& block, size_t size, size_t i) { return block.substr(i * size, size); }

TEST(VersionSteps, TableRewriteKeepsWholeRecordsOnlyAndASingleRecordOfTheWrongSizeStays) {
  TMem f;
  vfix::WriteBlock(f, 10, std::string("abcdefg"));  // two 3-byte records and a byte
  EXPECT_TRUE(vsteps::RewriteTable(f, 10, 3, 11, 4, [](int64_t i, const uint8_t* in, uint8_t* out) {
    std::memcpy(out, in, 3);
    out[3] = uint8_t('0' + i);
  }));
  EXPECT_EQ(Block(f, 11), "abc1def2");
  EXPECT_FALSE(vsteps::HasBlock(f, 10));
  // Shorter than one record: nothing to convert, the block stays.
  vfix::WriteBlock(f, 12, "ab");
  EXPECT_FALSE(vsteps::RewriteTable(f, 12, 3, 13, 3, [](int64_t, const uint8_t*, uint8_t*) {}));
  EXPECT_EQ(Block(f, 12), "ab");
  EXPECT_FALSE(vsteps::RewriteSingle(f, 12, 3, 13, 3, [](int64_t, const uint8_t*, uint8_t*) {}));
  EXPECT_EQ(Block(f, 12), "ab");
  EXPECT_FALSE(vsteps::HasBlock(f, 13));
  // A length byte beyond its field copies no more than the field.
  const uint8_t name[4] = {200, 'a', 'b', 'c'};
  uint8_t cut[6] = {};
  vsteps::CopyShortString(name, 3, cut, 5);
  EXPECT_EQ(cut[0], 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(cut + 1), 3), "abc");
  EXPECT_EQ(vsteps::NarrowToSingle(1e300), 3.0e37f);
  EXPECT_EQ(vsteps::NarrowToSingle(-1e300), -3.0e37f);
  EXPECT_EQ(vsteps::NarrowToSingle(std::nan("")), 3.0e37f);
}

// Every file and folder under root, as relative names.
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    names.push_back(std::filesystem::relative(e.path(), root).string());
  return names;
}

TEST(VersionSteps, AnIndexedTableIsCopiedThroughScratchFilesThatGoOnSuccessAndOnFailure) {
  ScratchFolder folder;
  const std::string tmp = folder.File("tmp/"), cwd = sys::CurrentFolder();
  PrivateTemp temp(tmp);
  TMem f;
  vfix::WriteBlock(f, 48, "index");
  vfix::WriteBlock(f, 47, std::string("data\0\1", 6));
  vsteps::CopyIndexedTable(f, 48, 47, {{176, 177}, {178, 179}});
  for (uint16_t id : {48, 176, 178}) EXPECT_EQ(Block(f, id), "index") << id;
  for (uint16_t id : {47, 177, 179}) EXPECT_EQ(Block(f, id), std::string("data\0\1", 6)) << id;
  // Only the user's own temporary folder is left, empty; nothing lands in
  // the current folder.
  EXPECT_EQ(Tree(tmp).size(), 1u);
  EXPECT_FALSE(sys::FileExists(cwd + "SEXTIND.$$$"));
  EXPECT_FALSE(sys::FileExists(cwd + "SEXTDAT.$$$"));

  // A file that cannot take the copies raises, and the scratch files go.
  vfix::WriteFile(folder.File("ro.kvs"), vfix::Bytes(f));
  TPackedFile readOnly;
  readOnly.CreateOpenRead(folder.File("ro.kvs"), 4096, 2);
  EXPECT_THROW(vsteps::CopyIndexedTable(readOnly, 48, 47, {{150, 151}}), EKorvError);
  EXPECT_EQ(Tree(tmp).size(), 1u);
  // Nothing to copy without the index block.
  vsteps::CopyIndexedTable(f, 60, 47, {{61, 62}});
  EXPECT_FALSE(vsteps::HasBlock(f, 61) || vsteps::HasBlock(f, 62));
}

class Stage3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.Create();
    result_.Create();
    vfix::Add60Blocks(model_, 4);
  }
  TPackedFile model_, result_;
};

TEST_F(Stage3Test, EveryBlockTakesItsSevenLayoutAndTheOldIdsGo) {
  const std::string views60 = Block(model_, 565), sections60 = Block(model_, 485);
  Upgrade60Stage3(model_, result_);
  for (uint16_t id : {564, 565, 602, 603, 461, 332, 485, 553, 554, 439})
    EXPECT_FALSE(vsteps::HasBlock(model_, id)) << id;
  EXPECT_FALSE(HoldsStage3Blocks(model_));

  // Parameters: name and five singles, the rest zero.
  const std::string params = Block(model_, 601);
  ASSERT_EQ(params.size(), 2u * 89);
  std::string expected(89, '\0');
  const std::string old = vfix::Params60("Slab", 1.5f);
  expected.replace(0, 33, old.substr(0, 33));
  EXPECT_EQ(Record(params, 89, 0), expected);
  EXPECT_EQ(params[89], 12);  // a 12-character name whole

  // Views: the embedded record rebuilt, kind 3 loses its four doubles, the
  // new flag follows byte 38, bytes 92 and 93 set.
  const std::string views = Block(model_, 616);
  ASSERT_EQ(views.size(), 2u * vfix::kView70);
  for (size_t i = 0; i < 2; ++i) {
    const std::string in = Record(views60, vfix::kView60, i), out = Record(views, vfix::kView70, i);
    std::string want = in;
    std::string embedded(89, '\0');
    embedded.replace(0, 33, in.substr(153, 33));
    want.replace(153, 89, embedded);
    if (in[152] == 3) want.replace(120, 32, std::string(32, '\0'));
    want += std::string(128, '\0');
    want[vfix::kView60] = in[38] != 0 ? 1 : 0;
    want[92] = want[93] = 1;
    EXPECT_EQ(out, want) << "view " << i << ": " << fixture::Difference(out, want);
  }

  // Labels: 28 -> 90 bytes.
  const std::string labels = Block(model_, 610);
  ASSERT_EQ(labels.size(), 180u);
  EXPECT_EQ(Get<int32_t>(labels, 0), 4);
  EXPECT_EQ(Get<int32_t>(labels, 4), 9);
  EXPECT_EQ(labels.substr(8, 7), std::string("\x06") + "Axis A");
  EXPECT_EQ(labels[41], 7);
  EXPECT_EQ(labels.substr(42, 48), std::string(48, '\0'));
  EXPECT_EQ(labels.substr(90 + 8, 19), std::string("\x12") + std::string(18, 'x'));

  // Sections: shape codes up to 13 take the 7.0 codes, the rest of the
  // record is kept.
  const std::map<uint8_t, uint8_t> codes = {{0, 105},  {1, 100},  {2, 101},  {3, 102},  {6, 102},
                                            {7, 105},  {8, 104},  {9, 104},  {10, 105}, {11, 104},
                                            {12, 105}, {13, 105}, {14, 14},  {120, 120}};
  const std::string sections = Block(model_, 617);
  ASSERT_EQ(sections.size(), sections60.size());
  for (size_t k = 0; k < vfix::Shapes60().size(); ++k) {
    std::string want = Record(sections60, 306, k);
    want[67] = char(codes.at(vfix::Shapes60()[k]));
    EXPECT_EQ(Record(sections, 306, k), want) << int(vfix::Shapes60()[k]);
  }

  // Design values under calculation mode 4: the smaller of each pair, and
  // which one it was; unused records stay.
  const std::string a = Block(model_, 618);
  ASSERT_EQ(a.size(), 146u);
  const auto s = [&](size_t at) { return Get<float>(a, at); };
  const float x = s(23) - s(39) / 2, y = s(31) - s(43) / 2, c = s(27) - s(47) / 2, d = s(35) - s(51) / 2;
  EXPECT_EQ(a[57], x >= y ? 1 : 0);
  EXPECT_FLOAT_EQ(s(59), std::min(x, y));
  EXPECT_EQ(a[58], c >= d ? 1 : 0);
  EXPECT_FLOAT_EQ(s(63), std::min(c, d));
  EXPECT_EQ(Record(a, 73, 1), vfix::Design(0, 3.0f));
  EXPECT_EQ(Block(model_, 619).size(), 73u);

  // The drawing: its items on the new layer "0" of a drawing "KORVAN60.DXF".
  TGeomList list;
  list.LoadFromPacked(model_, 606);
  ASSERT_EQ(list.Lines().Count(), 1);
  ASSERT_EQ(list.Points().Count(), 1);
  EXPECT_EQ(list.Lines().GetLayer(1), 1);
  EXPECT_EQ(list.Points().GetLayer(1), 1);
  TGeomLineRec line;
  list.Lines().Records().Get(1, &line);
  EXPECT_EQ(Copy(line.P2.z), 6);
  ASSERT_EQ(list.Layers().Count(), 1);
  TLayerRec layer;
  list.GetLayerRecord(1, layer);
  EXPECT_EQ(layer.Name.Get(), "0");
  EXPECT_EQ(Copy(layer.Id), 0);
  EXPECT_EQ(Copy(layer.Flags), 15);
  EXPECT_EQ(Copy(layer.Color), 0x0200B600u);
  EXPECT_FLOAT_EQ(Copy(layer.LineWeight), 0.15f);
  ASSERT_EQ(list.DXFFiles().Count(), 1);
  EXPECT_EQ(list.DXFFiles().GetItem(0)->FileName, "KORVAN60.DXF");

  // On a 7.0 file the step changes nothing.
  const std::string once = vfix::Bytes(model_);
  Upgrade60Stage3(model_, result_);
  EXPECT_EQ(vfix::Bytes(model_), once);
}

TEST_F(Stage3Test, TheCalculationStateDecidesHowDesignValuesComeAcross) {
  for (int mode : {0, 2, -1}) {
    TMem f, r;
    vfix::Add60Blocks(f, uint8_t(mode < 0 ? 0 : mode));
    if (mode < 0) f.DeleteBlock(561);
    const std::string a60 = Block(f, 553), b60 = Block(f, 554);
    Upgrade60Stage3(f, r);
    std::string a = a60, b = b60;
    if (mode == 0) {
      a[37] = a[73 + 37] = 1;
      b[37] = 1;
    }
    EXPECT_EQ(Block(f, 618), a) << mode;
    EXPECT_EQ(Block(f, 619), b) << mode;
  }
}

TEST_F(Stage3Test, AnEmptyDrawingGoesWithoutLeavingAGeometryList) {
  vfix::WriteBlock(model_, 461, "");
  Upgrade60Stage3(model_, result_);
  EXPECT_FALSE(vsteps::HasBlock(model_, 461));
  EXPECT_FALSE(vsteps::HasBlock(model_, 606));
  // A drawing that does not read as one is lost, not the conversion.
  TMem f, r;
  vfix::WriteBlock(f, 461, std::string("\x01\x00\xff\xff\xff\x7f", 6));
  Upgrade60Stage3(f, r);
  EXPECT_FALSE(vsteps::HasBlock(f, 461));
}

TEST_F(Stage3Test, BackToSixHoldsTheSixLayoutAndLosesNothingWithoutLoadsItCannotHold) {
  const std::string params60 = Block(model_, 564), views60 = Block(model_, 565);
  Upgrade60Stage3(model_, result_);
  vfix::WriteBlock(result_, 0, std::string(20, 'h'));
  vfix::WriteBlock(result_, 5000, "results");
  ProgramSettings = nullptr;
  uint8_t dropped = 9;
  Downgrade70To6004(model_, result_, dropped);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(Block(result_, 5000), "results");
  for (uint16_t id : {601, 616, 606, 610, 617, 618, 619}) EXPECT_FALSE(vsteps::HasBlock(model_, id)) << id;

  // Parameters: the 6.0 default with the name and values that came across.
  const std::string params = Block(model_, 564);
  ASSERT_EQ(params.size(), params60.size());
  for (size_t i = 0; i < 2; ++i) {
    std::string want = Record(params60, 89, i);
    for (int k = 0; k < 3; ++k) vfix::Put<double>(want, 33 + 8 * size_t(k), 1.0e30);
    want.replace(57, 32, std::string(32, '\0'));
    EXPECT_EQ(Record(params, 89, i), want) << i;
  }

  // Views: back to 26973 bytes; the 7.0 kind 3 becomes 0 with its doubles.
  const std::string views = Block(model_, 565);
  ASSERT_EQ(views.size(), views60.size());
  std::string first = Record(views, vfix::kView60, 0);
  EXPECT_EQ(first[152], 0);
  EXPECT_EQ(Get<double>(first, 120), -1.0);
  EXPECT_EQ(Get<double>(first, 128), -0.5);
  EXPECT_EQ(Get<double>(first, 136), 25.0);
  EXPECT_EQ(Get<double>(first, 144), 15.0);
  EXPECT_EQ(Get<double>(first, 153 + 33), 1.0e30);
  EXPECT_EQ(first.substr(153, 33), views60.substr(153, 33));
  EXPECT_EQ(first.substr(242), views60.substr(242, vfix::kView60 - 242));
  const std::string second = Record(views, vfix::kView60, 1), second60 = Record(views60, vfix::kView60, 1);
  EXPECT_EQ(second.substr(0, 92), second60.substr(0, 92));
  EXPECT_EQ(second.substr(94, 59), second60.substr(94, 59));

  // Labels and sections back; shape codes stay in their 7.0 form.
  const std::string labels = Block(model_, 332);
  ASSERT_EQ(labels.size(), 56u);
  EXPECT_EQ(labels.substr(0, 28), vfix::Label60(4, 9, "Axis A", 7));
  EXPECT_EQ(Block(model_, 485).size(), 306u * vfix::Shapes60().size());
  EXPECT_EQ(uint8_t(Block(model_, 485)[67]), 105);
  EXPECT_EQ(Block(model_, 553).size(), 146u);
  EXPECT_EQ(Block(model_, 554).size(), 73u);

  // The drawing: the fixed 6.0 layers, every item on "DXF".
  TMem inner;
  const std::string drawing = Block(model_, 461);
  inner.PutRange(1, int64_t(drawing.size()), drawing.data());
  TLayerListFile layers;
  layers.Create();
  layers.LoadFromPacked(inner, 1000);
  ASSERT_EQ(layers.Count(), 3);
  const std::pair<int32_t, std::string> fixed[3] = {{-2, "STRUCTURE"}, {-1, "DXF"}, {0, "0"}};
  for (int k = 0; k < 3; ++k) {
    TLayerRec r;
    layers.GetLayer(k + 1, r);
    EXPECT_EQ(Copy(r.Id), fixed[k].first);
    EXPECT_EQ(r.Name.Get(), fixed[k].second);
    EXPECT_EQ(Copy(r.Flags), 1);
  }
  TGeomList list(false);
  for (int32_t k = kGeomPoints; k <= kGeomRegions; ++k) list.GetKind(k)->LoadFromPacked(inner);
  ASSERT_EQ(list.Lines().Count(), 1);
  GeomItemHeader head;
  list.Lines().GetAttributes(1, head);
  EXPECT_EQ(Copy(head.Layer), 2);
  EXPECT_EQ(Copy(head.Color), 0x0200B600);
}

// Loads and supports of lines 6.0 has no room for.
struct TDropCase {
  const char* name;
  bool loads;
  bool attachments;
};

// Older versions read the linear smoothing groups once per result: groups
// saved once for every result are written out for each result the result
// index lists, each run's first items behind the items of the runs before;
// groups saved per result stay as they are.
TEST(Downgrade70To6004, SmoothingGroupsSavedOnceAreWrittenOutForEachResult) {
  auto indexRecord = [](int32_t first, uint16_t count) {
    std::string rec(6, '\0');
    vfix::Put<int32_t>(rec, 0, first);
    vfix::Put<uint16_t>(rec, 4, count);
    return rec;
  };
  // Surface, point, flag of three items.
  const std::string items("\x01\0\0\0\x01\x02" "\x02\0\0\0\x03\x01" "\x01\0\0\0\x02\x01", 18);
  for (const char marker : {'\x02', '\x01'}) {
    SCOPED_TRACE(int(marker));
    TMem m, r;
    // Two places over three items, three results.
    for (uint16_t id = 174; id < 180; id += 2) {
      vfix::WriteBlock(r, id, indexRecord(1, 2) + indexRecord(3, 1));
      vfix::WriteBlock(r, uint16_t(id + 1), items);
    }
    vfix::WriteBlock(r, 191, std::string(1, marker));
    vfix::WriteBlock(r, 340, std::string(3 * 8, '\x01'));
    uint8_t dropped = 9;
    Downgrade70To6004(m, r, dropped);
    EXPECT_EQ(dropped, 0);
    const bool once = marker == '\x02';
    for (uint16_t id = 174; id < 180; id += 2) {
      EXPECT_EQ(Block(r, id), once ? indexRecord(1, 2) + indexRecord(3, 1) + indexRecord(4, 2) + indexRecord(6, 1) +
                                         indexRecord(7, 2) + indexRecord(9, 1)
                                   : indexRecord(1, 2) + indexRecord(3, 1))
          << id;
      EXPECT_EQ(Block(r, uint16_t(id + 1)), once ? items + items + items : items) << id;
    }
    EXPECT_EQ(Block(r, 191), "\x01");
  }
}

// Older versions read the linear set's smoothed forces as whole records: a
// copy kept by the corners is worked out whole, a plate quadrilateral's and
// a shell triangle's edge middles the means of their corners and their
// centres from the eight-node and six-node shape functions; a copy that
// the elements do not give (one of no kind) stays as it is.
TEST(Downgrade70To6004, SmoothedForcesKeptByCornersAreWrittenOutWhole) {
  struct TElement {
    uint8_t corners, kind;
    float at[4];
  };
  const TElement elements[] = {{4, 3, {1, 3, 5, 7}}, {3, 4, {2, 4, 9, 0}}};
  // Hand-worked points 1..9 of each, beyond base = 100 c + 1000 r: the
  // quadrilateral's middles (1+3)/2, (3+5)/2, (5+7)/2, (7+1)/2 and centre
  // -(1+3+5+7)/4 + (2+4+6+4)/2 = 4; the triangle's middles 3, 6.5, 5.5 and
  // centre -(2+4+9)/9 + 4 (3+6.5+5.5)/9 = 5, its points 8 and 9 zero.
  const float points[2][9] = {{1, 2, 3, 4, 5, 6, 7, 4, 4}, {2, 3, 4, 6.5f, 9, 5.5f, 5, 0, 0}};
  for (const bool ofNoKind : {false, true}) {
    SCOPED_TRACE(ofNoKind);
    TMem m, r;
    std::string surfaces;
    for (const TElement& e : elements) {
      std::string rec(85, '\0');
      rec[0] = char(e.corners);
      rec[45] = char(ofNoKind && e.corners == 3 ? 0 : e.kind);
      surfaces += rec;
    }
    vfix::WriteBlock(m, 486, surfaces);
    std::string packed;
    for (int32_t result = 0; result < 2; ++result)
      for (const TElement& e : elements)
        for (int32_t j = 0; j < 4; ++j)
          for (int32_t c = 0; c < 8; ++c) {
            std::string v(4, '\0');
            vfix::Put<float>(v, 0, j < e.corners ? e.at[j] + float(100 * c + 1000 * result) : 0.0f);
            packed += v;
          }
    vfix::WriteBlock(r, 590, packed);
    uint8_t dropped = 9;
    Downgrade70To6004(m, r, dropped);
    if (ofNoKind) {
      EXPECT_EQ(Block(r, 590), packed);
      EXPECT_EQ(Block(r, 364), "");
      continue;
    }
    EXPECT_EQ(Block(r, 590), "");
    const std::string whole = Block(r, 364);
    ASSERT_EQ(whole.size(), 2u * 2 * 288);
    for (int32_t result = 0; result < 2; ++result)
      for (int32_t s = 0; s < 2; ++s)
        for (int32_t p = 0; p < 9; ++p)
          for (int32_t c = 0; c < 8; ++c) {
            const float got = vfix::Get<float>(whole, size_t(((result * 2 + s) * 9 + p) * 8 + c) * 4);
            const bool used = s == 0 || p < 7;
            const float expected = used ? points[s][p] + float(100 * c + 1000 * result) : 0.0f;
            EXPECT_FLOAT_EQ(got, expected) << result << " " << s << " " << p << " " << c;
          }
  }
}

TEST(Downgrade70To6004, LoadsAndAttachmentsSixCannotHoldAreLeftOutAndTheResultsGo) {
  const TDropCase cases[] = {{"loads", true, false}, {"attachments", false, true}, {"none", false, false}};
  for (const TDropCase& c : cases) {
    TMem m, r;
    vfix::WriteBlock(r, 5000, "results");
    if (c.loads) {
      std::string cases(2 * 459, '\0');
      vfix::Put<int32_t>(cases, 16, 3);
      vfix::Put<int32_t>(cases, 459 + 16, 2);
      std::string loads;
      for (auto [kase, kind] : {std::pair{1, 1}, {1, 31}, {1, 34}, {2, 32}, {2, 16}}) {
        std::string load(117, '\0');
        vfix::Put<int32_t>(load, 0, kase);
        load[8] = char(kind);
        loads += load;
      }
      vfix::WriteBlock(m, 440, cases);
      vfix::WriteBlock(m, 550, loads);
    } else {
      std::string load(117, '\0');
      vfix::Put<int32_t>(load, 0, 1);
      load[8] = 30;
      vfix::WriteBlock(m, 550, load);
    }
    // Lines 1 and 2 are edges of a surface element that takes them, line 3
    // has a line support, line 4 neither.
    vfix::WriteBlock(m, 307, std::string(4 * 8, '\0'));
    std::string surface(85, '\0');
    surface[0] = 2;
    surface[45] = 1;
    vfix::Put<int32_t>(surface, 17, 1);
    vfix::Put<int32_t>(surface, 21, 2);
    std::string broken(85, '\0');
    broken[0] = char(250);  // more edges than the record holds
    broken[45] = 1;
    vfix::WriteBlock(m, 486, surface + broken);
    std::string support(260, '\0');
    vfix::Put<int32_t>(support, 0, 3);
    vfix::WriteBlock(m, 499, support);
    std::string attachments;
    const std::vector<std::tuple<uint8_t, int32_t, int32_t>> rows =
        c.attachments ? std::vector<std::tuple<uint8_t, int32_t, int32_t>>{{1, 1, 2}, {1, 1, 4}, {2, 4, 4}, {1, 3, 3}}
                      : std::vector<std::tuple<uint8_t, int32_t, int32_t>>{{1, 1, 2}, {2, 4, 4}};
    for (auto [kind, a, b] : rows) {
      std::string rec(96, '\0');
      rec[0] = char(kind);
      vfix::Put<int32_t>(rec, 1, a);
      vfix::Put<int32_t>(rec, 5, b);
      attachments += rec;
    }
    vfix::WriteBlock(m, 442, attachments);

    uint8_t dropped = 0;
    Downgrade70To6004(m, r, dropped);
    const bool lost = c.loads || c.attachments;
    EXPECT_EQ(dropped, (c.loads ? ddLoads : 0) | (c.attachments ? ddInterfaces : 0)) << c.name;
    EXPECT_EQ(r.Count() == 0, lost) << c.name;
    if (c.loads) {
      const std::string loads = Block(m, 550), cases = Block(m, 440);
      ASSERT_EQ(loads.size(), 2u * 117) << c.name;
      EXPECT_EQ(loads[8], 1);
      EXPECT_EQ(loads[117 + 8], 16);
      EXPECT_EQ(Get<int32_t>(cases, 16), 1);
      EXPECT_EQ(Get<int32_t>(cases, 459 + 16), 1);
    }
    const std::string kept = Block(m, 442);
    ASSERT_EQ(kept.size(), (c.attachments ? 3u : 2u) * 96) << c.name;
    if (c.attachments) {
      EXPECT_EQ(Get<int32_t>(kept, 2 * 96 + 1), 3);
    }
  }
}

}  // namespace
