/*
 * Lets the user choose which columns of another grid are shown, working on a copy of the flags, so
 * nothing here changes the source grid. SetGrid has to run before the dialog is shown: it takes
 * the fonts and the visible flags from the source and gives G one row per column. From then on G
 * draws through GRead and stores ticks through GWriting, and the outcome is left in ShownFlags.
 * FormShow fits the window to the rows.
 */
#include "tables/model/frmTablaFormatum.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Application.h"

namespace {

constexpr int32_t kTextCaption = 2603;
constexpr int32_t kTextShown = 2604;
constexpr int32_t kTextHint = 2607;
constexpr int32_t kTextOK = 220;
constexpr int32_t kTextCancel = 221;
// Room for the buttons below the grid.
constexpr int32_t kButtonBand = 75;

}  // namespace

TfrmTablaFormatum::TfrmTablaFormatum(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmTablaFormatum");
  SetClientWidth(220);
  G = new TTmrDrawGrid(this);
  G->SetName("G");
  G->SetParent(this);
  G->SetBounds(8, 8, 200, 400);
  G->OnRead = [this](TObject*, int32_t r, int32_t c) { return GRead(r, c); };
  G->OnWriting = [this](TObject*, int32_t r, int32_t c, const std::string& t) { return GWriting(r, c, t); };
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmTablaFormatum::FormCreate(TObject*) {
  SetHeight(550);
  SetHint(ProgramText(kTextHint));
}

void TfrmTablaFormatum::SetGrid(TTmrDrawGrid* grid) {
  SourceGrid = grid;
  const int32_t n = grid->ColumnCount();
  SetCaption(ProgramText(kTextCaption));
  btnOK->SetCaption(ProgramText(kTextOK));
  btnCancel->SetCaption(ProgramText(kTextCancel));
  G->SetGridFont(grid->GridFont());
  G->SetFejlecFont(grid->FejlecFont());
  G->SetTablaTipus(ttModosithato);
  const std::string hint = ProgramText(kTextHint);
  G->SetHint(hint);
  G->SetColumnCount(2);
  G->SetColumn(0, true, false, okText, 12, 0, 0, " ", hint, -1);
  G->SetColumn(1, true, true, okCheck, 4, 0, 2, ProgramText(kTextShown), hint, -1);
  G->UpdateVisibleColumns(true);
  G->SetDataRowCount(std::max(n - 1, 0));
  G->SetMode(n > 1 ? 0 : 2);
  ShownFlags.assign(size_t(std::max(n - 1, 0)), false);
  // Column 0 holds the row titles and is left out: with four columns, flags 0, 1 and 2 take
  // columns 1, 2 and 3.
  for (int32_t i = 0; i + 1 < n; ++i) ShownFlags[size_t(i)] = grid->Columns[size_t(i + 1)].Visible;
}

int32_t TfrmTablaFormatum::CountShown() const {
  return int32_t(std::count(ShownFlags.begin(), ShownFlags.end(), true));
}

std::string TfrmTablaFormatum::GRead(int32_t row, int32_t column) const {
  // Rows count from 1 and flags from 0, so row 2 reads column 2 of the source but flag 1.
  if (row < 1 || size_t(row) > ShownFlags.size() || !SourceGrid) return {};
  if (column == 0) {
    std::string caption = SourceGrid->Columns[size_t(row)].Caption;
    std::replace(caption.begin(), caption.end(), '|', ' ');
    return caption;
  }
  if (column == 1) return ShownFlags[size_t(row - 1)] ? "1" : "0";
  return {};
}

TGridFrissites TfrmTablaFormatum::GWriting(int32_t row, int32_t column, const std::string& text) {
  if (column != 1) return gfCell;
  // With one flag left only a tick is accepted, so the last shown column cannot be cleared; the
  // refused text is dropped without a message.
  if (row >= 1 && size_t(row) <= ShownFlags.size() && (CountShown() > 1 || text == "1"))
    ShownFlags[size_t(row - 1)] = text == "1";
  return gfRow;
}

void TfrmTablaFormatum::FormShow(TObject* Sender) {
  int32_t rows = 0;
  for (int32_t r = 0; r < G->RowCount(); ++r) rows += G->RowHeights(r);
  // Rows adding up to 300 give a window of 375; rows of 900 on a screen 768 high give 768, and the
  // grid gets the remaining 693.
  SetHeight(std::min(rows + kButtonBand, Screen->Height()));
  G->SetHeight(Height() - kButtonBand);
  TfrmDefault::FormShow(Sender);
  SetWidth(std::max(G->Width(), 166) + 22);
  btnOK->SetBounds(ClientWidth() - 178, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90, ClientHeight() - 33, 82, 25);
}
