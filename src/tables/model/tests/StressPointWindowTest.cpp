// The stress point window: at most nine points, the first the origin that
// neither typing nor deleting moves, edits on a copy of the section that
// comes back only through OK after a change, coordinates typed in the
// display unit and kept at single precision, and the column layout kept
// under its own number when the window closes with OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/MinMax.h"
#include "foundation/tests/PackedField.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/FloatText.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frmFeszPTabla.h"

namespace {

std::vector<std::string>& FeszPBoxes() {
  static std::vector<std::string> texts;
  return texts;
}

int32_t SizeKind() {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == "XSECTIONSIZE") return k;
  return 0;
}

// A section whose point i (from 1) lies at (i - 1, 10 (i - 1)) metres.
TSzelvenyRec SectionWith(int32_t points) {
  TSzelvenyRec r{};
  r.Name.Set("HEA 200");
  r.A = 0.00538;
  r.StressPointCount = uint8_t(points);
  for (int32_t i = 0; i < points; ++i) r.StressPoints[i] = TStressPoint{float(i), float(10 * i)};
  return r;
}

std::vector<float> Ys(const TSzelvenyRec& r) {
  std::vector<float> out;
  for (int32_t i = 0; i < r.StressPointCount; ++i) out.push_back(Copied(r.StressPoints[i].y));
  return out;
}

class StressPointWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    layouts.Create();
    CreateQuantityObjects();
    TMertekObj* size = GetQuantityObject(SizeKind());
    ASSERT_NE(size, nullptr);
    saved[0] = size->BaseUnit;
    saved[1] = size->DisplayUnit;
    saved[2] = size->Decimals;
    size->BaseUnit = 4;     // m
    size->DisplayUnit = 1;  // mm
    size->Decimals = 1;
    FeszPBoxes().clear();
    ShowErrorProc = [](const std::string& text) { FeszPBoxes().push_back(text); };
  }
  void TearDown() override {
    if (window) window->Free();
    TMertekObj* size = GetQuantityObject(SizeKind());
    size->BaseUnit = saved[0];
    size->DisplayUnit = saved[1];
    size->Decimals = saved[2];
    ShowErrorProc = nullptr;
  }
  TfrmFeszPTabla& Open(int32_t points) {
    window = NewForm<TfrmFeszPTabla>(nullptr, SectionWith(points), &layouts);
    return *window;
  }
  TTmrDrawGrid& G() { return *window->Grid; }
  std::string Cell(int32_t row, int32_t column) { return G().OnRead(&G(), row, column); }
  static std::string Box(int32_t title, int32_t message) { return ProgramText(title) + "|" + ProgramText(message); }

  TProgramTextsOpen texts;
  TTestResponder responder;
  TTablaParam layouts;
  TfrmFeszPTabla* window = nullptr;
  int32_t saved[3] = {};
};

}  // namespace

TEST_F(StressPointWindowTest, RowsFollowThePointsUpToNine) {
  struct {
    int32_t points;
    int32_t rows;
    int32_t mode;
    bool canAdd;
  } cases[] = {{0, 1, 2, true}, {5, 5, 0, true}, {9, 9, 0, false}};
  for (const auto& c : cases) {
    Open(c.points);
    const std::string label = std::to_string(c.points) + " points";
    EXPECT_EQ(G().DataRowCount(), c.rows) << label;
    EXPECT_EQ(G().Mode(), c.mode) << label;
    EXPECT_EQ(Copied(G().MaxRow), 9) << label;
    EXPECT_EQ(G().ColumnCount(), 3) << label;
    EXPECT_EQ(window->Caption(), ProgramText(2561)) << label;
    if (c.points >= 5) {
      EXPECT_EQ(Cell(5, 0), "5") << label;
      EXPECT_EQ(Cell(5, 1), "4000.0") << label;
      EXPECT_EQ(Cell(5, 2), "40000.0") << label;
      EXPECT_EQ(G().OnReadDouble(&G(), 5, 2), 40.0) << label;
    }
    // Past the last point nothing answers until a row is being added.
    EXPECT_EQ(Cell(c.points + 1, 0), "") << label;
    G().AppendRow();
    EXPECT_EQ(G().Mode() == 1, c.canAdd) << label;
    if (c.canAdd) {
      EXPECT_EQ(G().OnWriting(&G(), c.points + 1, 2, "-25"), gfCell) << label;
      EXPECT_EQ(Cell(c.points + 1, 2), c.points == 0 ? "0" : "-25.0") << label;
      EXPECT_EQ(Copied(window->Section.StressPointCount), c.points) << label;
      EXPECT_EQ(G().OnRowEnd(&G()), gfAll) << label;
      ASSERT_EQ(Copied(window->Section.StressPointCount), c.points + 1) << label;
      EXPECT_FLOAT_EQ(window->Section.StressPoints[c.points].z, c.points == 0 ? 0.f : -0.025f) << label;
      EXPECT_TRUE(window->Changed) << label;
    } else {
      EXPECT_FALSE(window->Changed) << label;
    }
    window->Free();
    window = nullptr;
  }
  // The only error was the non-zero origin typed into an empty table.
  EXPECT_EQ(FeszPBoxes(), std::vector<std::string>{Box(470, 2565)});
}

TEST_F(StressPointWindowTest, TypedCoordinatesAndTheOrigin) {
  struct {
    int32_t row, column;
    const char* text;
    TGridFrissites answer;
    float y, z;  // the point of the row afterwards, metres
    bool box;
    bool changed;
  } cases[] = {
      {1, 1, "10", gfCell, 0, 0, true, false},       // the origin stays
      {1, 2, "0", gfCell, 0, 0, false, false},       // typing its own value changes nothing
      {2, 1, "123.4", gfCell, 0.1234f, 10, false, true},
      {2, 2, "-0.5", gfCell, 1, -0.0005f, false, true},
      {3, 1, "abc", gfRefused, 2, 20, true, false},  // no number
      {3, 0, "7", gfCell, 2, 20, false, false},      // the number column takes nothing
  };
  for (const auto& c : cases) {
    Open(5);
    FeszPBoxes().clear();
    const std::string label = std::to_string(c.row) + "," + std::to_string(c.column) + " " + c.text;
    EXPECT_EQ(G().OnWriting(&G(), c.row, c.column, c.text), c.answer) << label;
    const TStressPoint& p = window->Section.StressPoints[c.row - 1];
    // Stored as 32-bit floats: exactly the single-precision value.
    EXPECT_EQ(Copied(p.y), c.y) << label;
    EXPECT_EQ(Copied(p.z), c.z) << label;
    EXPECT_EQ(FeszPBoxes().size(), c.box ? 1u : 0u) << label;
    if (c.box && c.answer == gfCell) {
      EXPECT_EQ(FeszPBoxes()[0], Box(470, 2565)) << label;
    } else if (c.box) {
      EXPECT_EQ(FeszPBoxes()[0], Box(2411, 2412)) << label;
    }
    EXPECT_EQ(window->Changed, c.changed) << label;
    window->Free();
    window = nullptr;
  }
  // The value of a typed cell reads back at single precision.
  Open(3);
  G().OnWriting(&G(), 2, 1, "0.1");
  EXPECT_EQ(G().OnReadDouble(&G(), 2, 1), double(float(0.0001)));
  EXPECT_NE(G().OnReadDouble(&G(), 2, 1), 0.0001);
  // Values in internal units: the origin is kept the same way.
  EXPECT_EQ(G().OnWritingDouble(&G(), 1, 2, 3.0), gfCell);
  EXPECT_EQ(Copied(window->Section.StressPoints[0].z), 0.f);
  EXPECT_EQ(G().OnWritingDouble(&G(), 3, 2, 3.0), gfCell);
  EXPECT_EQ(Copied(window->Section.StressPoints[2].z), 3.f);
}

TEST_F(StressPointWindowTest, ThePasteCheckStoresNothing) {
  Open(4);
  struct {
    uint8_t bulk;
    bool stored;
  } cases[] = {{2, false}, {3, false}, {4, true}};
  for (const auto& c : cases) {
    window->Changed = false;
    window->Section.StressPoints[2].y = 2;
    G().BulkState = c.bulk;
    G().OnWriting(&G(), 3, 1, "5000");
    EXPECT_EQ(Copied(window->Section.StressPoints[2].y), c.stored ? 5.f : 2.f) << int(c.bulk);
    EXPECT_EQ(window->Changed, c.stored) << int(c.bulk);
  }
  // A paste that appends rows: each row goes through the buffer to the end.
  G().BulkState = 5;
  G().OnWriting(&G(), 5, 1, "7000");
  EXPECT_EQ(G().OnRowEnd(&G()), gfAll);
  ASSERT_EQ(Copied(window->Section.StressPointCount), 5);
  EXPECT_EQ(Copied(window->Section.StressPoints[4].y), 7.f);
  G().BulkState = 0;
}

TEST_F(StressPointWindowTest, DeletingKeepsTheOrigin) {
  struct {
    int32_t points, first, last;
    std::vector<float> ys;  // the points' first coordinates afterwards
    bool box;
    int32_t rows;
  } cases[] = {
      {5, 1, 3, {0, 3, 4}, true, 3},  // rows 1 to 3: points 2 and 3 go
      {5, 4, 5, {0, 1, 2}, false, 3},
      {5, 1, 5, {0}, true, 1},        // every row: the origin alone stays, shown
      {1, 1, 1, {0}, true, 1},        // the origin alone: nothing goes
  };
  for (const auto& c : cases) {
    Open(c.points);
    FeszPBoxes().clear();
    const std::string label = std::to_string(c.first) + "-" + std::to_string(c.last) + " of " + std::to_string(c.points);
    G().OnDeleting = nullptr;  // no question
    G().DeleteRows(c.first, c.last);
    EXPECT_EQ(Ys(window->Section), c.ys) << label;
    EXPECT_EQ(FeszPBoxes(), c.box ? std::vector<std::string>{Box(2563, 2564)} : std::vector<std::string>{}) << label;
    EXPECT_EQ(G().DataRowCount(), c.rows) << label;
    EXPECT_EQ(G().Mode(), 0) << label;
    EXPECT_EQ(Cell(1, 0), "1") << label;
    EXPECT_EQ(window->Changed, c.ys.size() < size_t(c.points)) << label;
    window->Free();
    window = nullptr;
  }
}

TEST_F(StressPointWindowTest, OnlyOkAfterAChangeGivesTheSectionBack) {
  struct {
    bool edit;
    TModalResult result;
    bool kept;
  } cases[] = {{true, mrCancel, false}, {true, mrOk, true}, {false, mrOk, false}};
  for (const auto& c : cases) {
    TSzelvenyRec section = SectionWith(3);
    std::string title;
    responder.OnShowModal = [&](TForm& form) {
      auto* w = dynamic_cast<TfrmFeszPTabla*>(&form);
      if (!w) return int(mrCancel);
      title = w->Title();
      if (c.edit) {
        w->Grid->OnWriting(w->Grid, 2, 1, "2500");
        w->Grid->OnDeleting = nullptr;
        w->Grid->DeleteRows(3, 3);
      }
      return int(c.result);
    };
    EXPECT_EQ(EditStressPoints(nullptr, section, &layouts), c.kept);
    EXPECT_EQ(title, "HEA 200");
    const TSzelvenyRec before = SectionWith(3);
    if (c.kept) {
      EXPECT_EQ(Ys(section), (std::vector<float>{0, 2.5f}));
    } else {
      EXPECT_EQ(Ys(section), Ys(before));
    }
    // Nothing else of the record moves.
    EXPECT_EQ(Copied(section.A), Copied(before.A));
    EXPECT_EQ(section.Name.Get(), "HEA 200");
  }
}

TEST_F(StressPointWindowTest, TheColumnLayoutIsKeptOnOk) {
  for (TModalResult result : {mrCancel, mrOk}) {
    Open(2);
    G().Columns[1].Decimals = 4;
    window->SetModalResult(result);
    window->Free();
    window = nullptr;
    const auto records = ReadColumnLayout(layouts, kStressPointLayoutNo, 3);
    if (result == mrCancel) {
      EXPECT_TRUE(records.empty());
    } else {
      ASSERT_EQ(records.size(), 3u);
      EXPECT_EQ(Copied(records[1].decimals), 4);
    }
  }
  // The next window takes it.
  Open(2);
  EXPECT_EQ(Copied(G().Columns[1].Decimals), 4);
}
