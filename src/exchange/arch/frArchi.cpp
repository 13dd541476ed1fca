/*
 * Builds the modal window in code and carries the visibility of floors and kinds between the views
 * and the controls. FormShow reads the active view into the floor ticks and kind boxes, the click
 * handlers keep the ticks and the all-floors box in step, and FormClose writes the outcome back to
 * one view or to every view. CloseWith stores the chosen tool before closing, so the caller finds
 * it in Result. While the shared syncing_ flag is set the click handlers return at once, so states
 * set by code are not taken for user clicks.
 */
#include "exchange/arch/frArchi.h"

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kArchiHelpContext = 141;
constexpr int32_t kArchiFormNumber = 30;
constexpr int32_t kTextArchiCaption = 4155, kTextArchiAllFloors = 4148, kTextArchiClose = 908,
                  kTextArchiBuild = 4156, kTextArchiDelete = 4157, kTextArchiEveryView = 2375;
// Kinds 1..5: wall, slab, roof, column, beam.
constexpr int32_t kTextArchiKinds[5] = {4144, 4145, 4146, 4143, 4147};

// The owner frees the control and the parent shows it, so the raw pointers kept in the form need
// no delete.
template <class T>
T* ArchiControl(TWinControl* parent, TComponent* owner, const char* name, int l, int t, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}

}  // namespace

TfrmArchi::TfrmArchi(TComponent* AOwner, TModellViewDesktop* desktop) : TfrmDefault(AOwner), desktop_(desktop) {
  SetName("frmArchi");
  HelpContext = kArchiHelpContext;
  SetCaption(ProgramText(kTextArchiCaption));
  GroupBox1 = ArchiControl<TGroupBox>(this, this, "GroupBox1", 8, 8, 300, 250);
  const char* names[5] = {"cbFal", "cbFodem", "cbTeto", "cbOszlop", "cbGerenda"};
  // Index k stands for kind k + 1 here, in names and in kTextArchiKinds, so the three tables must
  // keep one order. Row k sits at 20 + 24 * k, which puts the fourth box at 92.
  TCheckBox** boxes[5] = {&cbFal, &cbFodem, &cbTeto, &cbOszlop, &cbGerenda};
  for (int k = 0; k < 5; ++k) {
    *boxes[k] = ArchiControl<TCheckBox>(GroupBox1, this, names[k], 12, 20 + 24 * k, 120, 20);
    (*boxes[k])->SetCaption(ProgramText(kTextArchiKinds[k]));
    (*boxes[k])->OnClick = [this](TObject* s) { TipComboClick(s); };
  }
  chlFloors = ArchiControl<TCheckListBox>(GroupBox1, this, "chlFloors", 150, 20, 138, 190);
  chlFloors->OnClickCheck = [this](TObject* s) { chlFloorsClickCheck(s); };
  cbSzintek = ArchiControl<TCheckBox>(GroupBox1, this, "cbSzintek", 150, 218, 138, 20);
  cbSzintek->SetCaption(ProgramText(kTextArchiAllFloors));
  cbSzintek->OnClick = [this](TObject* s) { cbSzintekClick(s); };
  btnStatikaiVaz = ArchiControl<TButton>(this, this, "btnStatikaiVaz", 8, 266, 300, 25);
  btnStatikaiVaz->SetCaption(ProgramText(kTextArchiBuild));
  btnStatikaiVaz->OnClick = [this](TObject*) { CloseWith(arBuild); };
  btnObjTorles = ArchiControl<TButton>(this, this, "btnObjTorles", 8, 296, 300, 25);
  btnObjTorles->SetCaption(ProgramText(kTextArchiDelete));
  btnObjTorles->OnClick = [this](TObject*) { CloseWith(arDelete); };
  cbMindenhol = ArchiControl<TCheckBox>(this, this, "cbMindenhol", 8, 330, 180, 20);
  cbMindenhol->SetCaption(ProgramText(kTextArchiEveryView));
  btnClose = ArchiControl<TButton>(this, this, "btnClose", 226, 328, 82, 25);
  btnClose->SetCaption(ProgramText(kTextArchiClose));
  // Cancel makes Esc click this button, so Esc also ends with arClosed.
  btnClose->Cancel = true;
  btnClose->OnClick = [this](TObject*) { CloseWith(arClosed); };
  SetClientWidth(316);
  SetClientHeight(361);
  SetFormNumber(kArchiFormNumber);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// Gives null outside wall to beam; the loops here stay within akWall..akBeam and use the result
// unchecked.
TCheckBox* TfrmArchi::KindBox(int32_t kind) const {
  switch (kind) {
    case akWall: return cbFal;
    case akSlab: return cbFodem;
    case akRoof: return cbTeto;
    case akColumn: return cbOszlop;
    case akBeam: return cbGerenda;
    default: return nullptr;
  }
}

void TfrmArchi::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  TViewPanel* view = desktop_ ? desktop_->ActiveView() : nullptr;
  if (!desktop_ || !desktop_->Database || !view) return;
  TArchModell& arch = desktop_->Database->Arch();
  const TObjTipSzintA& counts = arch.GetTypeFloorCounts();
  const int32_t floors = arch.GetFloorCount();
  // The table is indexed by floor number and by kind - 1; a floor past its end counts as empty.
  auto count = [&](int32_t floor, int32_t kind) {
    return size_t(floor) < counts.size() ? counts[size_t(floor)][size_t(kind - 1)] : 0;
  };
  syncing_ = true;
  chlFloors->Items()->Clear();
  for (int32_t f = 1; f <= floors; ++f) {
    std::string level;
    arch.GetFloorLevelText(f, level);
    chlFloors->Items()->Add(level);
    bool shown = false;
    // A floor is ticked as soon as one kind that has objects there is visible. The loop runs to
    // akKindCount, past the five kinds that have a box.
    for (int32_t kind = 1; kind <= akKindCount && !shown; ++kind)
      shown = count(f, kind) > 0 && view->GetArchVisible(f, kind);
    chlFloors->SetChecked(f - 1, shown);
  }
  FollowFloorTicks();
  for (int32_t kind = akWall; kind <= akBeam; ++kind) {
    bool exists = false;
    int32_t onShown = 0, onTicked = 0;
    // onShown counts the objects the view shows, onTicked those on ticked floors. With 4 walls on
    // floor 1 and 6 on floor 2, both floors ticked but walls visible on floor 1 only, that is 4
    // against 10 and the box turns gray. Equal sums check it, and onShown = 0 unchecks it.
    for (int32_t f = 1; f <= floors; ++f) {
      const int32_t n = count(f, kind);
      exists = exists || n > 0;
      if (view->GetArchVisible(f, kind)) onShown += n;
      if (chlFloors->Checked(f - 1)) onTicked += n;
    }
    TCheckBox* box = KindBox(kind);
    box->SetEnabled(exists);
    box->SetAllowGrayed(onShown > 0 && onShown != onTicked);
    box->SetState(onShown == 0 ? TCheckBoxState::cbUnchecked
                               : (onShown == onTicked ? TCheckBoxState::cbChecked : TCheckBoxState::cbGrayed));
  }
  syncing_ = false;
  btnStatikaiVaz->SetEnabled(true);
  btnObjTorles->SetEnabled(true);
}

void TfrmArchi::FollowFloorTicks() {
  const int n = chlFloors->Items()->Count();
  int ticked = 0;
  for (int i = 0; i < n; ++i) ticked += chlFloors->Checked(i) ? 1 : 0;
  // FormShow calls this with syncing_ already set, so the old value is put back rather than false;
  // clearing it would let the rest of FormShow trigger the handlers.
  const bool wasSyncing = syncing_;
  syncing_ = true;
  cbSzintek->SetAllowGrayed(ticked > 0 && ticked < n);
  cbSzintek->SetState(ticked == n ? TCheckBoxState::cbChecked
                                  : (ticked == 0 ? TCheckBoxState::cbUnchecked : TCheckBoxState::cbGrayed));
  syncing_ = wasSyncing;
}

void TfrmArchi::TipComboClick(TObject*) {
  if (syncing_) return;
  btnStatikaiVaz->SetEnabled(true);
  btnObjTorles->SetEnabled(true);
}

void TfrmArchi::chlFloorsClickCheck(TObject*) {
  if (syncing_) return;
  btnStatikaiVaz->SetEnabled(true);
  btnObjTorles->SetEnabled(true);
  FollowFloorTicks();
}

void TfrmArchi::cbSzintekClick(TObject*) {
  if (syncing_) return;
  // A click turns the box back into a two-state one; it can turn gray again once single floors are
  // ticked unevenly.
  cbSzintek->SetAllowGrayed(false);
  const bool on = cbSzintek->Checked();
  syncing_ = true;
  for (int i = 0; i < chlFloors->Items()->Count(); ++i) chlFloors->SetChecked(i, on);
  syncing_ = false;
}

void TfrmArchi::CloseWith(uint8_t result) {
  Result = result;
  Close();
}

void TfrmArchi::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  if (!desktop_) return;
  // A grayed box leaves its kind as each view has it.
  int8_t value[akKindCount + 1] = {-1, -1, -1, -1, -1, -1, -1};
  for (int32_t kind = akWall; kind <= akBeam; ++kind)
    if (KindBox(kind)->State() != TCheckBoxState::cbGrayed) value[kind] = KindBox(kind)->Checked() ? 1 : 0;
  auto apply = [&](TViewPanel& view) {
    for (int32_t f = 1; f <= chlFloors->Items()->Count(); ++f)
      for (int32_t kind = akWall; kind <= akBeam; ++kind) {
        // -1 skips the kind on every floor, even an unticked one. Otherwise both the floor tick
        // and the box must be on: walls checked with floor 2 unticked turns walls off there.
        if (value[kind] < 0) continue;
        const bool on = chlFloors->Checked(f - 1) && value[kind] == 1;
        view.SetArchVisible(f, kind, on);
        // Showing and picking are set together, so a kind hidden here does not stay pickable.
        view.SetArchIdent(f, kind, on);
      }
    view.Invalidate({0});
  };
  if (cbMindenhol->Checked()) {
    for (int32_t i = 1; i <= desktop_->ViewCount(); ++i)
      if (TViewPanel* view = desktop_->View(i)) apply(*view);
  } else if (TViewPanel* view = desktop_->ActiveView()) {
    apply(*view);
  }
}
