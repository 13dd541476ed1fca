// The model information rows: which rows a model shows and with which marks, the rows that list names in their
// hint (absent rows never hint), byte sizes at the kibibyte and mebibyte edges, and the size of a flat model
// along its two axes only; the window's hints list the names behind a row and the application's hint event comes
// back when it closes; the window is dragged by any free spot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"
#include "ui/main/DateTimeText.h"
#include "ui/main/ModelInfo.h"
#include "ui/main/frInfo.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/TestResponder.h"

namespace {

// Follows a model to its information window: CollectModelInfo gathers facts from the database,
// BuildModelInfoRows turns them into marked text rows, and ModelInfoRowHint and ModelSizeText
// derive hint and extent texts from the same facts. The fixture opens the text tables once for the
// suite and gives each of its tests a fresh database, created in SetUp before BuildFrame may fill
// it. The text helpers are tested without a database. The window test shows the rows in a real
// form and goes through the global Application, so it must clear the hint handler it installs, as
// the units part must restore CurrentUnits.
struct ModelInfoTest : ::testing::Test {
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void SetUp() override { db.Create(); }

  void AddMaterial(const char* name) {
    TMaterialRec m{};
    m.Name.Set(name);
    db.Materials().AddMaterial(m);
  }
  // A frame standing in the X-Z plane: four nodes, two columns, a beam, a
  // truss brace and a spring; two materials, a part and a second load case.
  void BuildFrame() {
    // Nodes are numbered from 1 in the order added, so 1 and 2 are the feet and 3 and 4 the tops;
    // the lines below refer to these numbers. All y are 0, which the two-extent size text depends
    // on.
    for (TCoordRec p : {TCoordRec{0, 0, 0}, TCoordRec{6, 0, 0}, TCoordRec{0, 0, 3}, TCoordRec{6, 0, 3}})
      db.Nodes().AddNode(p, 0, false, 0);
    fixture::AddLine(db, 1, 3, lkBeam);
    fixture::AddLine(db, 2, 4, lkBeam);
    fixture::AddLine(db, 3, 4, lkBeam);
    fixture::AddLine(db, 1, 4, lkTruss);
    fixture::AddLine(db, 2, 3, lkSpring);
    AddMaterial("S235");
    AddMaterial("C25/30");
    TPartRec part{};
    part.Name.Set("Frame A");
    db.Parts().AddPart(part);
    // The 2 is the total to reach, not an amount to add: a newly created model already shows one
    // load case, and the frame then shows 2.
    fixture::AddLoadCases(db, 2);
  }
  TKorvDataBase db;
};

}  // namespace

TEST(ModelInfoTexts, ByteSizesAndRowMarks) {
  // Below one mebibyte the text is the whole kibibytes plus one, so 1023 gives 0 + 1 = 1 k and
  // 1024 gives 1 + 1 = 2 k. From 1048576 on it is mebibytes with at most one decimal: 123456789 /
  // 1048576 is 117.74, shown as 117.7 M.
  struct {
    int64_t bytes;
    const char* text;
  } const sizes[] = {{0, "---"},         {1, "1 k"},         {1023, "1 k"},          {1024, "2 k"},
                     {1048575, "1024 k"}, {1048576, "1 M"}, {1572864, "1.5 M"},     {123456789, "117.7 M"}};
  for (const auto& s : sizes) EXPECT_EQ(FormatByteSize(s.bytes), s.text) << s.bytes;

  // A leading x sets the separator and a leading # greys the value; both marks are dropped from
  // the label, while leading spaces stay. The value is what follows the @, so a row without one is
  // all label even when it holds a colon.
  struct {
    const char* row;
    bool separator, greyValue, greyLabel;
    const char* label;
    const char* value;
  } const rows[] = {
      {"xNodes:@---", true, false, true, "Nodes:", "--"},  // the last "-" greys the label
      {"#Lines:@12", false, true, false, "Lines:", "12"},
      {"    Beams:@3", false, false, false, "    Beams:", "3"},
      {"File version: 7.0", false, false, false, "File version: 7.0", ""},
      {"xNo results", true, false, false, "No results", ""},
  };
  for (const auto& r : rows) {
    const TInfoRowParts p = ParseInfoRow(r.row);
    EXPECT_EQ(p.Separator, r.separator) << r.row;
    EXPECT_EQ(p.GreyValue, r.greyValue) << r.row;
    EXPECT_EQ(p.GreyLabel, r.greyLabel) << r.row;
    EXPECT_EQ(p.Label, r.label) << r.row;
    EXPECT_EQ(p.Value, r.value) << r.row;
  }
  // The names come back sorted, not in the order passed. The \x07 escape ends at the | because
  // that is not a hexadecimal digit; a name placed directly after it could be swallowed into the
  // escape.
  EXPECT_EQ(NameListHint("Materials", {"S235", "C25/30", "B500"}), "Materials\x07|B500|C25/30|S235");
}

TEST_F(ModelInfoTest, AnEmptyModelShowsItsFixedRowsOnly) {
  db.FileMajor = 7;
  db.FileMinor = 0;
  // Times are day numbers with the time of day as the fraction: 46083 is 2 March 2026 and .5 is
  // noon.
  db.CreatedTime = db.ChangedTime = 46083.5;
  const TModelInfoFacts facts = CollectModelInfo(db);
  const TModelInfoRows info = BuildModelInfoRows(facts);
  const std::vector<std::string> expected = {
      "File version: 7.0", "xNo results", "xModel file size:@---", "Created:@2026.03.02-12:00",
      "Saved:@2026.03.02-12:00", "xNodes:@---", "xMaterials:@---", "xLoad cases:@1"};
  EXPECT_EQ(info.Rows, expected);
  for (TInfoHintRow r : {TInfoHintRow::Parts, TInfoHintRow::SectionLines, TInfoHintRow::Perspectives,
                         TInfoHintRow::Materials, TInfoHintRow::Sections, TInfoHintRow::LoadGroups})
    EXPECT_EQ(info.RowOf(r), -1) << int(r);
  EXPECT_EQ(info.RowOf(TInfoHintRow::Created), 3);
  EXPECT_EQ(info.RowOf(TInfoHintRow::LoadCases), 7);
  // Runs one row past either end on purpose. RowOf gives -1 for an absent row, so a lookup of row
  // -1 must not match the absent parts or materials and produce their hint.
  for (int32_t row = -1; row <= int32_t(info.Rows.size()); ++row) {
    const std::string hint = ModelInfoRowHint(facts, info, row);
    EXPECT_EQ(hint.find("Parts"), std::string::npos) << row;
    EXPECT_EQ(hint.find("Materials"), std::string::npos) << row;
  }
  EXPECT_EQ(ModelInfoRowHint(facts, info, 4), "2 March 2026, Monday - 12:00");
  EXPECT_TRUE(ModelSizeText(facts).empty());
}

TEST_F(ModelInfoTest, AFrameCountsItsEntitiesAndListsItsNames) {
  BuildFrame();
  db.CreatedTime = 46000.25;
  db.ChangedTime = 46001.75;
  const TModelInfoFacts facts = CollectModelInfo(db);
  const TModelInfoRows info = BuildModelInfoRows(facts);
  const std::vector<std::string> expected = {
      "File version: 7.0", "xNo results", "xModel file size:@---", "Created:@2025.12.09-06:00",
      "Saved:@2025.12.10-18:00", "Parts:@1", "xNodes:@4", "#Lines:@5", "    Trusses:@1", "    Beams:@3",
      "Springs:@1", "xMaterials:@2", "xLoad cases:@2"};
  EXPECT_EQ(info.Rows, expected);
  EXPECT_EQ(ModelInfoRowHint(facts, info, info.RowOf(TInfoHintRow::Materials)), "Materials\x07|C25/30|S235");
  EXPECT_EQ(ModelInfoRowHint(facts, info, info.RowOf(TInfoHintRow::Parts)), "Parts\x07|Frame A");
  // Only the title is compared: "Load cases" is 10 characters and the \x07 makes 11.
  EXPECT_EQ(ModelInfoRowHint(facts, info, info.RowOf(TInfoHintRow::LoadCases)).substr(0, 11), "Load cases\x07");
  EXPECT_EQ(ModelInfoRowHint(facts, info, 7), "") << "the lines row lists nothing";

  // Standing in the X-Z plane: two extents, none along y, stored in metres and shown in the unit in force
  // (6 m is 19.685 ft).
  const TUnitSystem kept = CurrentUnits;
  CreateQuantityObjects();
  const struct {
    int32_t unit;
    const char* text;
  } sizes[] = {{4, "6.00 × 3.00 m"}, {1, "6000.00 × 3000.00 mm"}, {6, "19.69 × 9.84 ft"}};
  // The facts were collected once, before the units change, so the conversion has to happen when
  // the text is made: 3 m / 0.3048 is 9.84 ft.
  for (const auto& c : sizes) {
    CurrentUnits[2] = TUnitSetting{c.unit, 0, 2};
    ApplyUnitSystem();
    EXPECT_EQ(ModelSizeText(facts), c.text) << c.unit;
  }
  FreeQuantityObjects();
  // CurrentUnits is global, so without this the last unit, feet, would stay in force for later
  // tests in the same process.
  CurrentUnits = kept;
}

TEST_F(ModelInfoTest, TheWindowListsTheRowsAndHintsTheNamesBehindThem) {
  BuildFrame();
  db.ProjectData.First.Set("Hall A");
  db.ProjectData.Second.Set("Frame study");
  int applicationHints = 0;
  // Installed before the form exists, so that the form has a handler to put back when it goes. The
  // pause of 77 is a recognisable value for the same check after Free.
  Application->OnShowHint = [&](std::string&, bool&, THintInfo&) { ++applicationHints; };
  Application->HintShortPause = 77;
  auto* info = NewForm<TfrmInfo>(nullptr, &db);
  info->Show();
  EXPECT_EQ(info->Caption(), "Model information");
  EXPECT_EQ(info->lbInfo->Items()->Count(), int(info->Rows().Rows.size()));
  EXPECT_EQ(info->HeaderText(), "Hall A|Frame study");

  auto hintAt = [&](TControl* c, int row) -> std::string {
    // Drops the hint of the previous request first; otherwise a control that shows none could
    // return the old caption instead of "(none)".
    Application->CancelHint();
    // A negative row stands for a control that is not the list, where a point near the top left
    // corner is enough.
    const TRect r = row < 0 ? Rect(0, 0, 10, 10) : info->lbInfo->ItemRect(row);
    SendHintRequest(c, r.Left + 4, r.Top + 4);
    THintWindow* w = Application->ShownHintWindow();
    return w ? w->Caption() : std::string("(none)");
  };
  EXPECT_EQ(hintAt(info->lbInfo, info->Rows().RowOf(TInfoHintRow::Materials)), "Materials\x07|C25/30|S235");
  EXPECT_EQ(hintAt(info->lbInfo, info->Rows().RowOf(TInfoHintRow::Parts)), "Parts\x07|Frame A");
  EXPECT_EQ(hintAt(info->lbInfo, 7), "(none)") << "the lines row has no hint";
  EXPECT_EQ(hintAt(info->stNev, -1), "Hall A|Frame study");
  EXPECT_EQ(applicationHints, 0) << "the window's own hint event answers while it exists";
  Application->CancelHint();

  // Dragged by a free spot, the window follows the mouse.
  const int left = info->Left(), top = info->Top();
  SendMouseDown(info->Panel1, TMouseButton::mbLeft, 100, 360);
  SendMouseMove(info->Panel1, 130, 380, ssLeft);
  SendMouseUp(info->Panel1, TMouseButton::mbLeft, 130, 380);
  // The mouse went from (100, 360) to (130, 380), so the window must have moved by 30 and 20.
  EXPECT_EQ(info->Left(), left + 30);
  EXPECT_EQ(info->Top(), top + 20);
  info->Free();

  EXPECT_EQ(Application->HintShortPause, 77);
  std::string s;
  bool can = true;
  THintInfo hi;
  // Calls the handler directly; the count goes from 0 to 1 only if the test's own lambda is
  // installed again.
  Application->OnShowHint(s, can, hi);
  EXPECT_EQ(applicationHints, 1) << "the application's hint event is back";
  // The lambda holds a reference to the local counter, so it must not outlive this test.
  Application->OnShowHint = nullptr;
}
