/*
 * Builds the delete dialog in code and keeps its painted boxes in step with a rules object,
 * boxes_. The constructor hands the delete counts from the database to boxes_, then lays out a
 * label per group and a box per row in three columns. A click goes to boxes_, which works out the
 * new states, and Show writes them back to the controls. The controls only mirror boxes_, and
 * callers read their choices from it too.
 */
#include "edit/geometry/frmTorles.h"

#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Lists.h"
#include "ui/controls/CheckBoxPainted.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kColumnWidth = 210, kRowHeight = 19, kSeparator = 8, kMargin = 10, kTop = 34;
constexpr int32_t kTextCaption = 222, kTextAll = 3126;

TCheckBoxState AsCheckState(TBoxState s) {
  return s == TBoxState::Checked ? TCheckBoxState::cbChecked
                                 : s == TBoxState::Grayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked;
}

// The column and the group's label text of each group.
struct TGroupPlace {
  TDeleteGroup Group;
  int32_t Column;
  int32_t Text;
};
constexpr TGroupPlace kGroupPlaces[] = {
    {TDeleteGroup::Geometry, 0, 2693}, {TDeleteGroup::Elements, 0, 2694}, {TDeleteGroup::Loads, 1, 2695},
    {TDeleteGroup::Concrete, 2, 1421}, {TDeleteGroup::Steel, 2, 1425},    {TDeleteGroup::Dimensions, 2, 5396},
};

// The boxes' marks: a black tick, and a grey one for greyed boxes.
TImageList* TickMarks(TComponent* owner) {
  auto* marks = new TImageList(owner);
  marks->SetWidth(9);
  marks->SetHeight(9);
  for (TColor c : {RGB(0, 0, 0), RGB(128, 128, 128)}) {
    // White 9 by 9 image, addressed as row * 9 + column.
    std::vector<uint32_t> px(81, clWhite);
    // Short stroke, two pixels thick, falling from rows 4 and 5 in column 1 to rows 6 and 7 in
    // column 3.
    for (int i = 0; i < 3; ++i) px[size_t((4 + i) * 9 + 1 + i)] = px[size_t((5 + i) * 9 + 1 + i)] = c;
    // Long stroke, rising from the same corner to rows 2 and 3 in column 7, so no index leaves the
    // 81 pixels.
    for (int i = 0; i < 5; ++i) px[size_t((6 - i) * 9 + 3 + i)] = px[size_t((7 - i) * 9 + 3 + i)] = c;
    marks->AddPixels(9, 9, px.data());
  }
  return marks;
}

}  // namespace

TfrmTorles::TfrmTorles(TComponent* AOwner, uint8_t pageGroup, TKorvDataBase& db, int32_t viewCase)
    : TfrmPara(AOwner), PageGroup(pageGroup) {
  SetName("frmTorles");
  HelpContext = kDeleteDialogHelp;
  DrawBox1->SetVisible(false);
  FormCreate(db, viewCase);
}

TfrmTorles* TfrmTorles::CreateForPage(TComponent* AOwner, uint8_t pageGroup) {
  TModellViewDesktop* desktop = TModellViewDesktop::Current();
  // Without a desktop there is no database to count from, so the caller must expect null. A
  // missing active view only means load case 0.
  if (!desktop) return nullptr;
  const TViewPanel* v = desktop->ActiveView();
  return NewForm<TfrmTorles>(AOwner, pageGroup, *desktop->Database, v ? v->CaseId : 0);
}

void TfrmTorles::FormCreate(TKorvDataBase& db, int32_t viewCase) {
  SetCaption(ProgramText(kTextCaption));
  // Has to come before the layout, which asks boxes_ for captions and for which groups are
  // enabled.
  boxes_.Init(PageGroup, TakeDeleteCounts(db, viewCase));
  TImageList* marks = TickMarks(this);

  cbOsszes = new TCheckBoxPainted(this);
  cbOsszes->SetName("cbOsszes");
  cbOsszes->SetParent(this);
  cbOsszes->SetBounds(kMargin, 8, 3 * kColumnWidth, kRowHeight);
  cbOsszes->SetCaption(ProgramText(kTextAll));
  cbOsszes->SetImages(marks);
  cbOsszes->OnClick = [this](TObject*) { cbOsszesClick(); };

  // Next free height in each column. Groups that share a column stack up, as geometry and elements
  // do in column 0.
  std::array<int32_t, 3> y{kTop, kTop, kTop};
  // Both arrays are indexed together with kGroupPlaces, so the three must keep the same order.
  TLabel** labels[] = {&laGeo, &laElemek, &laTerhek, &laVasalas, &laAcel, &laKotta};
  const char* labelNames[] = {"laGeo", "laElemek", "laTerhek", "laVasalas", "laAcel", "laKotta"};
  for (size_t g = 0; g < std::size(kGroupPlaces); ++g) {
    const TGroupPlace& place = kGroupPlaces[g];
    const int32_t x = kMargin + place.Column * kColumnWidth;
    int32_t& top = y[size_t(place.Column)];
    auto* label = new TLabel(this);
    label->SetName(labelNames[g]);
    label->SetParent(this);
    label->SetBounds(x, top, kColumnWidth - 8, kRowHeight);
    label->SetCaption(ProgramText(place.Text));
    label->SetEnabled(boxes_.GroupEnabled(place.Group));
    label->Font().Style |= 1;
    label->Font().Changed();
    *labels[g] = label;
    top += kRowHeight + 2;
    for (const TDeleteBoxRow& r : DeleteBoxRows()) {
      // Show later uses the box of every row without a null check, so each row's group needs an
      // entry in kGroupPlaces.
      if (r.Group != place.Group) continue;
      if (r.SeparatorAbove) top += kSeparator;
      auto* box = new TCheckBoxPainted(this);
      box->SetParent(this);
      box->SetBounds(x + 8, top, kColumnWidth - 16, kRowHeight);
      box->SetCaption(boxes_.Caption(r.Box));
      box->SetImages(marks);
      box->Tag = int32_t(r.Box);
      // A copy for the handler, which runs long after the loop's row reference has ended.
      const TDeleteBox which = r.Box;
      box->OnClick = [this, which](TObject*) { BoxClick(which); };
      Boxes[r.Box] = box;
      top += kRowHeight;
    }
    top += kSeparator;
  }
  // The tallest column sets the height. The width is 2 * 10 + 3 * 210 = 650, which puts OK at 460
  // and Cancel at 550.
  const int32_t bottom = std::max({y[0], y[1], y[2]}) + 8;
  SetClientWidth(2 * kMargin + 3 * kColumnWidth);
  SetClientHeight(bottom + 35);
  btnOK->SetBounds(ClientWidth() - 2 * 90 - kMargin, bottom, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - kMargin, bottom, 82, 25);
  Show();
  // Centred on the screen; the dialog keeps no placement of its own.
  Position = TPosition::poScreenCenter;
}

// Refreshes the controls from boxes_ and does not open the window.
void TfrmTorles::Show() {
  for (const TDeleteBoxRow& r : DeleteBoxRows()) {
    TCheckBoxPainted* box = Boxes[r.Box];
    box->SetEnabled(boxes_.Enabled(r.Box));
    box->SetState(boxes_.Checked(r.Box) ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  }
  cbOsszes->SetState(AsCheckState(boxes_.AllBox()));
}

void TfrmTorles::BoxClick(TDeleteBox b) {
  // The box has toggled itself; the rules start from its state before.
  const bool now = Boxes[b]->State() == TCheckBoxState::cbChecked;
  // A call that comes without a toggle finds both states equal and leaves boxes_ alone.
  if (boxes_.Checked(b) != now) boxes_.Click(b);
  Show();
}

void TfrmTorles::cbOsszesClick() {
  // The all box's own new state is not read; Show replaces it with the one boxes_ works out, which
  // may be greyed.
  boxes_.ClickAll();
  Show();
}
