/*
 * Turns a column's result or section record into the lines of a floating list window. SetData
 * makes a fresh list, takes the context from the model for the record's concrete and rebar steel,
 * lets the line builder produce plain lines, copies these into the list and then lays the window
 * out. Only the result list keeps its record, for BlockFlag and Data.
 */
#include "design/rccolumn/ui/frVBOInfoList.h"

#include <memory>
#include <vector>

#include "design/rccolumn/ColumnInfoLines.h"

namespace {

// The floating-list set-up, with no room kept for scroll bars: the lists
// float over panels that have none.
void SetUpInfoForm(TfrmInfoListForm& form, const char* name) {
  form.SetName(name);
  form.OnCreate = [&form](TObject* sender) {
    form.TFloatingForm::FormCreate(sender);
    form.LeaveSpaceForScrollBars = false;
  };
}

}  // namespace

// Each line goes to the group it names, so the group must be selected before AddLine. Group 0 is
// selected again at the end, also when there are no lines.
void FillColumnInfoList(TInfoList& list, const std::vector<TColumnInfoLine>& lines) {
  list.BorderColour = clBtnShadow;
  for (const TColumnInfoLine& l : lines) {
    list.SelectGroup(l.Group);
    TInfoLine& line = list.AddLine();
    for (const TColumnInfoCell& c : l.Cells) TInfoList::AddCell(line, c.Text, c.Alignment, c.Borders, c.Colour);
  }
  list.SelectGroup(0);
}

TfrmVBOInfoList::TfrmVBOInfoList(TComponent* AOwner, TKorvDataBase* model) : TfrmInfoListForm(AOwner), Model(model) {
  SetUpInfoForm(*this, "frmVBOInfoList");
}

// The record is kept first because BlockFlag answers from it later. Layout comes last, since it
// works on the filled list.
void TfrmVBOInfoList::SetData(const TColumnResultInfo& info) {
  data_ = info;
  List = std::make_unique<TInfoList>();
  const TColumnInfoContext context = ColumnInfoContextOf(Model, info.Concrete, info.RebarSteel);
  FillColumnInfoList(*List, ColumnResultInfoLines(info, context));
  Layout();
}

bool TfrmVBOInfoList::BlockFlag(int32_t i) const {
  switch (i) {
    case 1: return data_.NRelevant != 0;
    case 2: return data_.MyRelevant != 0;
    case 3: return data_.MzRelevant != 0;
    default: return false;
  }
}

TfrmVBOKmtInfoList::TfrmVBOKmtInfoList(TComponent* AOwner, TKorvDataBase* model)
    : TfrmInfoListForm(AOwner), Model(model) {
  SetUpInfoForm(*this, "frmVBOKmtInfoList");
}

void TfrmVBOKmtInfoList::SetData(const TColumnSectionInfo& info) {
  List = std::make_unique<TInfoList>();
  const TColumnInfoContext context =
      ColumnInfoContextOf(Model, info.Column.Params.Concrete, info.Column.Params.RebarSteel);
  FillColumnInfoList(*List, ColumnSectionInfoLines(info, context));
  Layout();
}
