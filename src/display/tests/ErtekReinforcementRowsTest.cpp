// The reinforcement and crack value pages: the design status marks of the
// required reinforcement, the layer design code's lengths and applied
// reinforcement, the crack widths of a face, and which sets of the
// reinforcement check stand in which column with which rows highlighted.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "display/ErtekReinforcementRows.h"
#include "display/tests/ErtekSurfaceFixture.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ResultQueries.h"
#include "results/texts/ResultLabels.h"

namespace {

// Stands for a value that is no number. The pages are expected to turn it into the formatted zero,
// or for cracks into "--" or the other direction's values.
const float kRebarNaN = std::numeric_limits<float>::quiet_NaN();

// A reinforcement point record as the store keeps it (amounts in singles 1
// to 4, fifteen values not read, the design status in bytes 77 to 80, the
// plate design lengths in singles 21 to 24), put into the request as its
// singles and its bytes.
void PutRebarRecord(TErtekRequest& r, std::initializer_list<float> amounts, std::initializer_list<uint8_t> status,
                    std::initializer_list<float> lengths) {
  TReinforcementPointRec p{};
  // Every single starts at 99, so a fill that reads an entry the test did not set shows a value no
  // expectation holds. Index 20 below is single 21, the first of the design lengths.
  std::vector<float> singles(sizeof p / 4, 99.0f);
  std::copy(amounts.begin(), amounts.end(), singles.begin());
  std::copy(lengths.begin(), lengths.end(), singles.begin() + 20);
  std::memcpy(p.Bytes, singles.data(), sizeof p);
  // The status bytes lie over the single at index 19, so they go in after the singles; the other
  // way round the 99 would overwrite them. A status list shorter than four leaves the rest at 0,
  // which marks nothing.
  std::memset(p.Bytes + 76, 0, 4);
  std::copy(status.begin(), status.end(), p.Bytes + 76);
  r.Bytes1.assign(p.Bytes, p.Bytes + sizeof p);
  // Taken from the finished bytes, not from the list above, so that the request's singles and
  // bytes describe the same record.
  r.Values1.resize(sizeof p / 4);
  std::memcpy(r.Values1.data(), p.Bytes, sizeof p);
}

// A crack point record with the face's singles on the given face and other
// values on the other face.
std::vector<uint8_t> CrackRecord(int32_t face, const std::vector<float>& values) {
  // Face 1 starts at byte 0 and the other face at byte 103. That is no multiple of four, so the
  // singles are copied as bytes. The 7s on the other face would read as cracks with widths of 7 if
  // a page took the wrong face. The copy stops at 103 bytes, so a longer list cannot run into the
  // next face or past the record. An empty list leaves the face at zero, which means no cracks.
  TCrackWidthPointRec p{};
  std::vector<float> other(25, 7.0f);
  std::memcpy(p.Bytes + (face == 1 ? 103 : 0), other.data(), 100);
  if (!values.empty())
    std::memcpy(p.Bytes + (face == 1 ? 0 : 103), values.data(), std::min<size_t>(values.size() * 4, 103));
  return std::vector<uint8_t>(p.Bytes, p.Bytes + sizeof p);
}

std::string RebarLabel(int32_t k) {
  std::string s;
  GetReinforcementLabel(k, true, false, s);
  return s;
}

}  // namespace

using ReinforcementValuePages = TErtekSurfaceTest;

TEST_F(ReinforcementValuePages, DesignStatusMarksTheValue) {
  struct Case {
    uint8_t status;
    std::string text;
  } cases[] = {{0, "1.5"}, {1, "(-) 1.5"}, {2, "(-) 1.5"}, {3, "???"}, {4, "???"}, {5, "1.5"}, {255, "1.5"}};
  for (const Case& c : cases) {
    TErtekRequest r;
    // The third status byte belongs to component 3; component 1 reads the first, which is 0, and
    // so must stay unmarked in every case.
    PutRebarRecord(r, {}, {0, 0, c.status, 0}, {});
    EXPECT_EQ(DecorateReinforcementValue("1.5", 3, r.Bytes1), c.text) << int(c.status);
    EXPECT_EQ(DecorateReinforcementValue("1.5", 1, r.Bytes1), "1.5") << "another component's status";
  }
  // A record too short for its status bytes marks nothing.
  EXPECT_EQ(DecorateReinforcementValue("1.5", 4, std::vector<uint8_t>(78, 3)), "1.5");
  // Component k has its status at byte index 75 + k. With 78 bytes, component 4 would need index
  // 79 and gets no mark, while component 1 finds its 3 at index 76.
  EXPECT_EQ(DecorateReinforcementValue("1.5", 1, std::vector<uint8_t>(78, 3)), "???");
}

TEST_F(ReinforcementValuePages, RequiredReinforcementRows) {
  TErtekRequest r;
  r.Caption = "Element 4";
  r.CaseName1 = "LC1";
  // One case for each row: a negative amount and a NaN both become zero, status 2 marks the second
  // amount, and status 3 hides the fourth although 5e-4 is a good number.
  PutRebarRecord(r, {-2e-4f, 3e-4f, kRebarNaN, 5e-4f}, {0, 2, 0, 3}, {});
  r.DisplayedRow = 2;
  r.Title1 = "Minimum";
  r.Title2 = "Maximum";
  TErtekPage page;
  page = SurfaceReinforcementRows(r);
  EXPECT_EQ(page.PageKind, epParamColumn);
  EXPECT_TRUE(page.ParamButton);
  EXPECT_TRUE(page.CaseShown);
  EXPECT_EQ(page.CaseName1, "LC1");
  EXPECT_EQ(page.Caption, "Element 4");
  // The one title is the second extreme's.
  EXPECT_EQ(page.Title1, "Maximum");
  EXPECT_EQ(page.Title1Left, 10);
  EXPECT_EQ(page.Title1Width, 140);
  ASSERT_EQ(page.Rows1.size(), 4u);
  const std::string zero = Shown(RebarAmountQty, 0);
  const std::vector<std::string> values = {zero, "(-) " + Shown(RebarAmountQty, 3e-4f), zero, "???"};
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(LeftOf(page.Rows1[size_t(k - 1)]), RebarLabel(k) + " =");
    EXPECT_EQ(RightOf(page.Rows1[size_t(k - 1)]), values[size_t(k - 1)]) << k;
  }
  EXPECT_EQ(MarkedRows(page.Rows1), std::vector<int32_t>{2});

  // Not all shown: the marks give way to "*" except on the shown row.
  r.ShowAll = false;
  r.DisplayedRow = 4;
  page = SurfaceReinforcementRows(r);
  ASSERT_EQ(page.Rows1.size(), 4u);
  EXPECT_EQ(RightOf(page.Rows1[0]), "*");
  EXPECT_EQ(RightOf(page.Rows1[1]), "*");
  EXPECT_EQ(RightOf(page.Rows1[3]), "???");
  EXPECT_EQ(MarkedRows(page.Rows1), std::vector<int32_t>{4});
}

TEST_F(ReinforcementValuePages, LayerDesignValuesOnlyUnderTheirDesignCode) {
  TErtekRequest r;
  r.CaseName1 = "LC1";
  r.Title1 = "Maximum";
  // The amounts 1 to 4 at the front of the record are decoys: the length page must read singles 21
  // to 24 and show none of them.
  PutRebarRecord(r, {1, 2, 3, 4}, {}, {0.5f, -1.0f, kRebarNaN, 2.25f});
  r.DisplayedRow = 3;
  for (uint8_t code : {uint8_t(0), uint8_t(2), uint8_t(dcDutch), uint8_t(6)}) {
    SCOPED_TRACE("design code " + std::to_string(code));
    TErtekPage lengths;
    lengths = PlateDesignLengthRows(r, code);
    EXPECT_EQ(lengths.PageKind, epParamColumn);
    EXPECT_TRUE(lengths.ParamButton);
    EXPECT_TRUE(lengths.CaseShown);
    EXPECT_EQ(lengths.CaseName1, "LC1");
    EXPECT_EQ(lengths.Title1, "Maximum");
    // A copy, because the applied amounts stand at the front of the values, where r must keep its
    // full record for the length page of the next design code.
    TErtekRequest layers = r;
    layers.Values1 = {1e-4f, 2e-4f, 3e-4f, 4e-4f};
    layers.DisplayedRow = 5;  // id 167: no row of its own
    TErtekPage applied;
    applied = AppliedReinforcementRows(layers, code);
    EXPECT_EQ(applied.PageKind, epParamColumn);
    EXPECT_FALSE(applied.ParamButton);
    EXPECT_FALSE(applied.CaseShown) << "the applied reinforcement belongs to no case";
    EXPECT_EQ(applied.Title1, "Maximum");
    if (code != dcDutch) {
      EXPECT_TRUE(lengths.Rows1.empty());
      EXPECT_TRUE(applied.Rows1.empty());
      continue;
    }
    ASSERT_EQ(lengths.Rows1.size(), 4u);
    // The length of -1 and the NaN both come out as zero, like the required amounts.
    const std::vector<float> shown = {0.5f, 0, 0, 2.25f};
    for (int32_t k = 1; k <= 4; ++k) {
      std::string label;
      GetPlateDesignLengthLabel(k, true, false, label);
      EXPECT_EQ(LeftOf(lengths.Rows1[size_t(k - 1)]), label + " =");
      EXPECT_EQ(RightOf(lengths.Rows1[size_t(k - 1)]), Shown(RebarLengthQty, shown[size_t(k - 1)]));
      GetAppliedReinforcementLabel(k, true, false, label);
      ASSERT_EQ(applied.Rows1.size(), 4u);
      EXPECT_EQ(LeftOf(applied.Rows1[size_t(k - 1)]), label + " =");
      EXPECT_EQ(RightOf(applied.Rows1[size_t(k - 1)]), Shown(RebarAmountQty, layers.Values1[size_t(k - 1)]));
    }
    EXPECT_EQ(MarkedRows(lengths.Rows1), std::vector<int32_t>{3});
    EXPECT_TRUE(MarkedRows(applied.Rows1).empty());
  }
}

TEST_F(ReinforcementValuePages, CrackWidthsOfTheGoverningDirection) {
  // Face values: 1 and 2 say whether there are cracks; 11, 12 the angles,
  // 13, 14 the first and 15, 16 the second widths of directions 1 and 2.
  auto face = [](float a, float b, float w1, float w2) {
    // The indices are one less than the numbers above. The second widths are half the first ones,
    // so a page that swaps the two rows shows a wrong value.
    std::vector<float> v(25, 0);
    v[0] = a, v[1] = b;
    v[10] = 30, v[11] = 120;
    v[12] = w1, v[13] = w2;
    v[14] = w1 / 2, v[15] = w2 / 2;
    return v;
  };
  // The direction with the larger first width governs, and a tie goes to direction 1. Both crack
  // values must be positive: a 0, a negative or a NaN in either leaves the face without values. A
  // NaN width loses to a real one.
  struct Case {
    int32_t id;
    std::vector<float> face;
    int32_t direction;  // 0: no crack values
  } cases[] = {
      {114, face(1, 1, 2e-4f, 1e-4f), 1}, {115, face(1, 1, 1e-4f, 2e-4f), 2}, {116, face(1, 1, 1e-4f, 1e-4f), 1},
      {117, face(0, 1, 2e-4f, 1e-4f), 0}, {118, face(1, -1, 2e-4f, 1e-4f), 0}, {119, face(kRebarNaN, 1, 1, 1), 0},
      {114, face(1, 1, kRebarNaN, 1e-4f), 2},  {115, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    TErtekRequest r;
    r.Number = c.id;
    r.Bytes1 = CrackRecord(CrackFaceOfId(c.id), c.face);
    // The id fixes the row, whatever row the request names.
    r.DisplayedRow = 3;
    r.CaseName1 = "LC1";
    TErtekPage page;
    page = CrackWidthRows(r);
    EXPECT_EQ(page.PageKind, epCrackColumn);
    EXPECT_FALSE(page.ParamButton);
    ASSERT_EQ(page.Rows1.size(), 3u);
    // Even ids belong to one face and odd ids to the other, so a page's rows step by two. Id 117
    // gives the rows 115, 117 and 119.
    const int32_t firstId = c.id % 2 == 0 ? 114 : 115;
    for (int32_t row = 1; row <= 3; ++row) {
      std::string label;
      GetCrackLabel(firstId + 2 * (row - 1), true, false, label);
      // Two blanks before the column split, one after it.
      EXPECT_EQ(LeftOf(page.Rows1[size_t(row - 1)]), label + " =  ");
      const std::string value = RightOf(page.Rows1[size_t(row - 1)]);
      ASSERT_EQ(value.substr(0, 1), " ");
      if (c.direction == 0) {
        EXPECT_EQ(value, " --");
        continue;
      }
      // All three rows must come from the one governing direction. For direction 2, row 1 reads
      // index 13, row 2 index 15 and row 3 index 11.
      const int32_t d = c.direction;
      const std::string expected = row == 1   ? Shown(CrackWidthQty, c.face[size_t(12 + d - 1)])
                                   : row == 2 ? Shown(CrackWidthQty, c.face[size_t(14 + d - 1)])
                                              : Shown(AngleQty, c.face[size_t(10 + d - 1)]);
      EXPECT_EQ(value, " " + expected) << row;
    }
    // Integer division gives both faces the same row: 118 and 119 both give 4 / 2 + 1 = 3.
    EXPECT_EQ(MarkedRows(page.Rows1), std::vector<int32_t>{(c.id - 114) / 2 + 1});
  }
  // Faces of the same point: the labels differ.
  TErtekRequest a, b;
  // These requests carry no record at all; the label of each row must be there even so.
  a.Number = 114, b.Number = 115;
  TErtekPage pa, pb;
  pa = CrackWidthRows(a);
  pb = CrackWidthRows(b);
  EXPECT_NE(LeftOf(pa.Rows1[0]), LeftOf(pb.Rows1[0]));
  // Not all shown: the other rows show "*".
  a.Number = 116;
  // Direction 1 governs with 2e-4 against 1e-4. Id 116 shows the second width, which is half of
  // 2e-4, hence the 1e-4 expected below.
  a.Bytes1 = CrackRecord(1, face(1, 1, 2e-4f, 1e-4f));
  a.ShowAll = false;
  pa = CrackWidthRows(a);
  EXPECT_EQ(RightOf(pa.Rows1[0]), " *");
  EXPECT_EQ(RightOf(pa.Rows1[2]), " *");
  EXPECT_EQ(RightOf(pa.Rows1[1]), " " + Shown(CrackWidthQty, 1e-4f));
}

TEST_F(ReinforcementValuePages, CheckSetsFollowTheMinMaxKindAndTheEnvelope) {
  // A min / max kind of 1 or 2 decides alone, whatever the envelope. Only kind 0 lets the envelope
  // choose: 1 and 4 the minima, 2 and 5 the maxima, 3 and 6 both. Anything else gives no set.
  struct Case {
    int32_t minMax, envelope;
    TCheckSets sets;
  } cases[] = {
      {0, 0, TCheckSets::None},    {0, 1, TCheckSets::Minimum}, {0, 4, TCheckSets::Minimum},
      {0, 2, TCheckSets::Maximum}, {0, 5, TCheckSets::Maximum}, {0, 3, TCheckSets::Both},
      {0, 6, TCheckSets::Both},    {1, 0, TCheckSets::Minimum}, {1, 3, TCheckSets::Minimum},
      {2, 1, TCheckSets::Maximum}, {2, 6, TCheckSets::Maximum}, {3, 1, TCheckSets::None},
      {0, 7, TCheckSets::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReinforcementCheckSets(c.minMax, c.envelope), c.sets) << c.minMax << " " << c.envelope;
}

TEST_F(ReinforcementValuePages, CheckHighlightsPairsOfRows) {
  // Shown rows 5 and 6 of the first check, 11 and 12 of the second, have no label of their own and
  // mark a pair instead: 5 marks labels 1 and 3, and 12 marks 8 and 10.
  struct Case {
    int32_t shown;
    std::vector<int32_t> labels;
  } cases[] = {
      {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {1, 3}}, {6, {2, 4}}, {0, {}},
      {7, {7}}, {10, {10}}, {11, {7, 9}}, {12, {8, 10}}, {13, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> marked;
    for (int32_t n : {1, 2, 3, 4, 7, 8, 9, 10})
      if (ReinforcementCheckHighlights(n, c.shown)) marked.push_back(n);
    EXPECT_EQ(marked, c.labels) << c.shown;
  }
}

TEST_F(ReinforcementValuePages, CheckRowsInEachColumn) {
  // Value 1 is not read; label n of the first kind holds its minimum at 2n
  // and maximum at 2n + 1, of the second at 2n - 4 and 2n - 3.
  std::vector<float> values(17);
  // Value number n holds n * 100, so an expected figure names its source: label 4's maximum is
  // value 2 * 4 + 1 = 9, shown as 900. The 17 values end with label 10's maximum.
  for (size_t i = 0; i < values.size(); ++i) values[i] = float(i + 1) * 100.0f;
  struct Case {
    bool second;
    int32_t shown, columns, minMax, envelope;
    std::vector<float> first, second2;  // expected values in row order
    // Positions on the page, not labels: with label 2 shown the third row is marked, since the
    // labels stand in the order 1, 3, 2, 4.
    std::vector<int32_t> marked;
  } cases[] = {
      // Labels 1, 3, 2, 4: minima 2, 6, 4, 8 and maxima 3, 7, 5, 9.
      {false, 5, 1, 0, 1, {200, 600, 400, 800}, {}, {1, 2}},
      {false, 6, 1, 0, 2, {300, 700, 500, 900}, {}, {3, 4}},
      {false, 2, 2, 0, 3, {200, 600, 400, 800}, {300, 700, 500, 900}, {3}},
      {false, 1, 1, 2, 3, {300, 700, 500, 900}, {}, {1}},
      // Labels 7, 9, 8, 10: minima 10, 14, 12, 16 and maxima 11, 15, 13, 17.
      {true, 11, 1, 1, 0, {1000, 1400, 1200, 1600}, {}, {1, 2}},
      {true, 12, 2, 0, 6, {1000, 1400, 1200, 1600}, {1100, 1500, 1300, 1700}, {3, 4}},
      // The second check's row counted from its own first id: 5 is id 189.
      {true, 5, 1, 1, 0, {1000, 1400, 1200, 1600}, {}, {1, 2}},
      {true, 2, 1, 1, 0, {1000, 1400, 1200, 1600}, {}, {3}},
      // A single case outside a min / max search shows nothing.
      {false, 1, 1, 0, 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("second " + std::to_string(c.second) + ", shown " + std::to_string(c.shown) + ", envelope " +
                 std::to_string(c.envelope) + ", min/max " + std::to_string(c.minMax));
    TErtekRequest r;
    r.Caption = "Element 2";
    r.Values1 = values;
    r.DisplayedRow = c.shown;
    r.Columns = c.columns;
    r.MinMaxKind = c.minMax;
    r.EnvelopeKind = c.envelope;
    r.CaseName1 = "LC1";
    r.Title1 = "Min";
    r.Title2 = "Max";
    TErtekPage page;
    page = ReinforcementCheckRows(r, c.second);
    EXPECT_EQ(page.PageKind, c.columns == 2 ? epTwoColumns : epOneColumn);
    EXPECT_FALSE(page.CaseShown);
    EXPECT_TRUE(page.ColumnCaptions);
    EXPECT_EQ(page.Title1, "Min");
    EXPECT_EQ(page.Title2, c.columns == 2 ? "Max" : "");
    ASSERT_EQ(page.Rows1.size(), c.first.size());
    ASSERT_EQ(page.Rows2.size(), c.second2.size());
    // The second check's labels follow six places after the first's, so its second row is label 6
    // + 3 = 9. This order keeps a highlighted pair on neighbouring rows.
    const int32_t base = c.second ? 6 : 0;
    const int32_t order[] = {1, 3, 2, 4};
    for (size_t i = 0; i < c.first.size(); ++i) {
      std::string label;
      GetReinforcementCheckLabel(base + order[i], true, false, label);
      EXPECT_EQ(LeftOf(page.Rows1[i]), label + " =");
      EXPECT_EQ(RightOf(page.Rows1[i]), Shown(ResultLineMomentQty, c.first[i]));
      if (!c.second2.empty()) {
        EXPECT_EQ(RightOf(page.Rows2[i]), Shown(ResultLineMomentQty, c.second2[i]));
      }
    }
    EXPECT_EQ(MarkedRows(page.Rows1), c.marked);
    if (!c.second2.empty()) {
      EXPECT_EQ(MarkedRows(page.Rows2), c.marked);
    }
  }
}

TEST_F(ReinforcementValuePages, InvalidAndShortRecordsStillBuildTheirRows) {
  const float inf = std::numeric_limits<float>::infinity();
  // The 30 entries reach past the design lengths at 21 to 24 and the 17 check values, so the bad
  // numbers themselves get formatted; the two shorter records test the missing entries. 3.4e38 is
  // close to the largest single.
  const std::vector<std::vector<float>> records = {{}, {kRebarNaN}, std::vector<float>(30, kRebarNaN),
                                                   std::vector<float>(30, -inf), std::vector<float>(30, 3.4e38f)};
  for (const auto& values : records) {
    for (int32_t shown : {-1, 0, 3, 12, 99}) {
      TErtekRequest r;
      r.Values1 = values;
      r.Values2 = values;
      // At most 30 bytes of 3, too few to reach the status bytes from index 76 on.
      r.Bytes1 = std::vector<uint8_t>(values.size(), 3);
      r.DisplayedRow = shown;
      r.Number = 117;
      r.Columns = 2;
      r.EnvelopeKind = 3;
      TErtekPage page;
      page = SurfaceReinforcementRows(r);
      EXPECT_EQ(page.Rows1.size(), 4u);
      // The design code must be this one here and for the applied amounts, as the others tried
      // above give no rows.
      page = PlateDesignLengthRows(r, dcDutch);
      EXPECT_EQ(page.Rows1.size(), 4u);
      page = AppliedReinforcementRows(r, dcDutch);
      EXPECT_EQ(page.Rows1.size(), 4u);
      page = CrackWidthRows(r);
      EXPECT_EQ(page.Rows1.size(), 3u);
      // Shown rows 12 and 99 go to the second check, the rest to the first. Envelope kind 3 with
      // two columns asks for both sets, so the second column must be filled too.
      page = ReinforcementCheckRows(r, shown > 6);
      EXPECT_EQ(page.Rows2.size(), 4u);
    }
  }
}
