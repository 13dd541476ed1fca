// The starting-set dialogs over a real desktop: the reference dialog's two
// choices, its default and OK and Cancel; the load dialog's offer of the
// selected elements by the table's layout number; the row lists the dialogs
// hand their tables with the choice they used.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/frTul2.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// Rows in the store are counted from 1 up to and including Count().
std::vector<int32_t> ListedRows(const TSwapLong& rows) {
  std::vector<int32_t> v;
  for (int64_t i = 1; i <= rows.Count(); ++i) v.push_back(rows.GetValue(i));
  return v;
}

class StartingSetDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    CreateTaskManager();
    form = new TForm(nullptr);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    for (int i = 0; i < 4; ++i) Db().Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    fixture::AddLine(Db(), 1, 2, lkBeam);
    fixture::AddLine(Db(), 2, 3, lkSpring);
    fixture::AddLoadCases(Db(), 2);
  }
  void TearDown() override {
    // The shared dialog goes before the form it was created on. This also runs for tests that did
    // not create it or have already freed it, so the call has to accept a missing dialog.
    FreeReferenceStartingSetDialog();
    delete form;
    FreeTaskManager();
    FreeQuantityObjects();
  }
  TKorvDataBase& Db() { return *desktop->Database; }
  // Shows the dialog modally; pick: the button the user clicks (-1 none).
  void ShowAndClose(TForm& dialog, int pick, int result, const std::function<void(uint8_t)>& click) {
    // The handler plays the user while ShowModal runs: it clicks first and then returns the button
    // that closes the dialog. It holds click by reference, so it is usable just for the duration
    // of this call.
    responder.OnShowModal = [pick, result, click](TForm&) {
      if (pick >= 0) click(uint8_t(pick));
      return result;
    };
    dialog.ShowModal();
  }

  TProgramTextsOpen texts;
  TTestResponder responder;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
};

}  // namespace

TEST_F(StartingSetDialogsTest, ReferencesWholeOrSelected) {
  for (int k = 0; k < 3; ++k) Db().References().AddReference(TReferenceRec{});
  TfrmTulSzRef& d = EnsureReferenceStartingSetDialog(form);
  EXPECT_EQ(&EnsureReferenceStartingSetDialog(form), &d);
  EXPECT_EQ(d.laHalmaz->Caption(), ProgramText(3142));
  EXPECT_EQ(d.rbTeljes->Caption(), ProgramText(3143));
  EXPECT_EQ(d.rbJelolt->Caption(), ProgramText(3144));
  EXPECT_FALSE(d.rbJelolt->Enabled());
  TSwapLong rows;
  rows.Create();
  // Not one of the choices, so the expected value must have been written by GetReferenceRows.
  uint8_t set = 9;
  d.GetReferenceRows(rows, set);
  EXPECT_EQ(set, ssWhole);
  EXPECT_EQ(ListedRows(rows), (std::vector<int32_t>{1, 2, 3}));
  // Until the user chooses, the default follows the selection.
  Db().References().SetFlag(2, kFlagsSelected, true);
  // The dialog is not shown in between: asking for the rows is enough to enable the selection
  // button and move the default to ssSelected.
  d.GetReferenceRows(rows, set);
  EXPECT_EQ(set, ssSelected);
  EXPECT_TRUE(d.rbJelolt->Checked());
  EXPECT_EQ(ListedRows(rows), (std::vector<int32_t>{2}));
  // Cancel puts the shown choice back and chooses nothing.
  auto click = [&d](uint8_t c) { d.RadioClick(c); };
  ShowAndClose(d, ssWhole, mrCancel, click);
  EXPECT_EQ(d.GetChoice(), ssSelected);
  // OK with another choice sticks while the selection stays.
  ShowAndClose(d, ssWhole, mrOk, click);
  EXPECT_TRUE(d.ChoiceChanged());
  EXPECT_TRUE(d.UserChose());
  // Reference 2 is still selected, so the default would be ssSelected and one row. All three rows
  // come back because the confirmed pick outranks it.
  d.GetReferenceRows(rows, set);
  EXPECT_EQ(set, ssWhole);
  EXPECT_EQ(ListedRows(rows), (std::vector<int32_t>{1, 2, 3}));
  // With -1 nothing is clicked, so OK confirms the choice the dialog opened with and no change is
  // reported.
  ShowAndClose(d, -1, mrOk, click);
  EXPECT_FALSE(d.ChoiceChanged());
  FreeReferenceStartingSetDialog();
  EXPECT_EQ(frmTulSzRef, nullptr);
}

// The selection is offered when a selected element carries something this table lists in the
// current load case. Node 2 enables table 54 in case 1, where load 1 acts on it, but not in case
// 2, where the one nodal load is on node 3.
TEST_F(StartingSetDialogsTest, LoadTablesOfferTheSelectionByTheirLoadKinds) {
  TDBTeherObj& loads = Db().Loads();
  loads.AddLoad(fixture::MakeLoad(1, 2, 1));   // 1: nodal, on node 2
  loads.AddLoad(fixture::MakeLoad(1, 1, 23));  // 2: on beam 1
  loads.AddLoad(fixture::MakeLoad(2, 3, 1));   // 3: nodal, case 2, on node 3
  TTomegRec m{};
  m.Node = 4;
  Db().Masses().AddMass(m);
  TfrmTul2U* d = NewForm<TfrmTul2U>(form);
  struct TCase {
    const char* selection;
    int32_t layout, loadCase;
    bool offered;
  };
  const TCase cases[] = {
      {"", 33, 1, false},       {"node 2", 33, 1, true},  {"node 2", 54, 1, true},   {"node 2", 54, 2, false},
      {"node 2", 55, 1, false}, {"beam", 55, 1, true},    {"beam", 56, 1, false},    {"beam", 33, 1, true},
      {"node 3", 54, 2, true},  {"node 4", 45, 1, true},  {"node 2", 45, 1, false},  {"spring", 35, 1, true},
      {"spring", 36, 1, false}, {"node 2", 77, 1, false}, {"node 2", 200, 1, false},
  };
  // The mass table 45 looks for a mass on the selected node, so node 4 qualifies and node 2 does
  // not. Table 35 accepts the selected spring itself, without any load on it.
  for (const TCase& c : cases) {
    Db().Nodes().SelectAll(false);
    Db().Lines().SelectAll(false);
    const std::string s = c.selection;
    if (s.rfind("node ", 0) == 0) Db().Nodes().SetFlag(std::stoi(s.substr(5)), kFlagsSelected, true);
    if (s == "beam") Db().Lines().SetFlag(1, kFlagsSelected, true);
    if (s == "spring") Db().Lines().SetFlag(2, kFlagsSelected, true);
    // The case number has to be set before SetTable, which decides from it whether the selection
    // button is enabled.
    d->CaseNumber() = c.loadCase;
    d->SetTable(c.layout);
    EXPECT_EQ(d->rbJelolt->Enabled(), c.offered) << s << " " << c.layout << " " << c.loadCase;
  }
  // The row list uses the default the selection gives, and empties the note.
  Db().Nodes().SelectAll(false);
  Db().Nodes().SetFlag(2, kFlagsSelected, true);
  d->CaseNumber() = 1;
  d->SetTable(54);
  TSwapLong rows;
  rows.Create();
  uint8_t set = 9;
  std::string note = "old";
  // Load 3 is nodal too, but it belongs to case 2 and node 3, so load 1 is the single row. The
  // note starts as "old" to show that the call empties it.
  d->GetLoadRows(rows, set, LoadKinds({1}), note);
  EXPECT_EQ(set, ssSelected);
  EXPECT_EQ(ListedRows(rows), (std::vector<int32_t>{1}));
  EXPECT_EQ(note, "");
  d->SetTable(45);
  // Node 2 is still selected but carries no mass, so table 45 falls back to the whole structure
  // and lists the mass on node 4.
  d->GetMassRows(rows, set);
  EXPECT_EQ(set, ssWhole);
  EXPECT_EQ(ListedRows(rows), (std::vector<int32_t>{1}));
  d->Free();
}

// The grid reaches the dialog through the global frmTul2U. While that is null the row builders
// list the whole structure, even though spring 3 is already selected.
TEST_F(StartingSetDialogsTest, SpringGapAndLinkTablesBuildTheirRowsThroughTheDialog) {
  fixture::AddLine(Db(), 3, 4, lkSpring);  // 3
  TInterfaceRec link{};
  link.Kind = ikLines;
  Db().Interfaces().AddInterface(link);
  auto* grid = new TKorvGrid(form, &Db());
  struct TCase {
    const char* table;
    int32_t layout;
    std::function<void()> build;
    std::vector<int32_t> rows;
    uint8_t mode;
    std::string text;
  };
  Db().Lines().SetFlag(3, kFlagsSelected, true);
  // Without the dialog: the whole structure, no description.
  grid->LayoutNo = 43;
  grid->BuildSpringRows();
  EXPECT_EQ(ListedRows(*grid->RowStore), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(grid->StartMode, ssWhole);
  EXPECT_EQ(grid->RowSetText, "");
  frmTul2U = NewForm<TfrmTul2U>(form);
  // The link added above joins lines, so the mask with the ikLines bit finds it and the one with
  // the ikNodes bit finds nothing. An empty result still reports ssWhole and no description.
  const TCase cases[] = {
      // A selected spring makes the selection the springs' default.
      {"springs", 43, [&] { grid->BuildSpringRows(); }, {3}, ssSelected, ProgramText(3416)},
      {"gaps", 44, [&] { grid->BuildGapRows(); }, {}, ssWhole, ""},
      {"links", 42, [&] { grid->BuildLinkRows(1u << ikLines); }, {1}, ssWhole, ""},
      {"links of nodes", 42, [&] { grid->BuildLinkRows(1u << ikNodes); }, {}, ssWhole, ""},
  };
  for (const TCase& c : cases) {
    // The layout number must be set before the rows are built, because the builder passes it on to
    // the dialog, as the last check in this loop confirms.
    grid->LayoutNo = uint16_t(c.layout);
    c.build();
    EXPECT_EQ(ListedRows(*grid->RowStore), c.rows) << c.table;
    EXPECT_EQ(grid->StartMode, c.mode) << c.table;
    EXPECT_EQ(grid->RowSetText, c.text) << c.table;
    EXPECT_EQ(frmTul2U->LayoutNumber(), c.layout) << c.table;
  }
  // Two selected springs.
  Db().Lines().SetFlag(2, kFlagsSelected, true);
  grid->LayoutNo = 43;
  grid->BuildSpringRows();
  // The description depends on the number of selected springs: a single one has its own text
  // without a number, while two are written into text 3415.
  EXPECT_EQ(grid->RowSetText, Format(ProgramText(3415), 2));
  frmTul2U->Free();
  // Freeing the dialog also resets the global, so later row builders do not reach a deleted form.
  EXPECT_EQ(frmTul2U, nullptr);
}
