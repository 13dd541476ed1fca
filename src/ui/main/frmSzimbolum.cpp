/*
 * Builds a three-page dialog of check boxes from one static table and moves their states to and
 * from a TDisplaySettingsEdit. The constructor creates the controls, the create handler sets
 * captions and stored options, and the show handler loads the active view's switches into the
 * boxes. A click goes straight to the edit object; the boxes are also copied to its Work in bulk,
 * when immediate update is turned on and at an accepted close without it. The link between box and
 * switch is the Tag, so a new switch needs a table row with its number.
 */
#include "ui/main/frmSzimbolum.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/main/SettingsDialogFrame.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// Switch becomes the check box's Tag, the key used to read and write the setting; Text is the
// number of its caption in ProgramText.
struct TBoxRow {
  const char* Name;
  int32_t Switch, Text;
};
struct TGroupRow {
  int32_t Page;
  const char* Name;
  int32_t Text;
  std::vector<TBoxRow> Boxes;
};

// The order of the rows fixes the layout: groups of one page go left to right, boxes top to
// bottom. A third group on a page would start at x = 6 + 2 * 226 = 458, almost at the right edge
// of the 470 wide client area.
const std::vector<TGroupRow>& Layout() {
  static const std::vector<TGroupRow> groups = {
      {0, "gbGrafika", 2376,
       {{"cbGHalozat", 21, 2377}, {"cbGCsomopont", 12, 511}, {"cbGFeluletKp", 22, 2378}, {"cbGTartomany", 67, 392},
        {"cbGTamasz", 13, 532}, {"cbGRef", 24, 2379}, {"cbGSzelvenyAlak", 27, 2380}, {"cbGCsuklok", 5, 2408},
        {"cbGMerCsop", 69, 2410}, {"cbGVasPara", 34, 2381}, {"cbGTeher", 14, 2382}, {"cbGTomeg", 15, 537}}},
      {0, "gbLok", 2383,
       {{"cbLokRud", 9, 521}, {"cbLokBorda", 18, 522}, {"cbLokFelulet", 20, 523}, {"cbLokTartomany", 70, 392},
        {"cbLokTamasz", 51, 532}, {"cbLokRugo", 57, 534}, {"cbLokKontakt", 58, 2385}}},
      {1, "gbSzamozas", 2387,
       {{"cbCsomopont", 1, 511}, {"cbRacsrud", 7, 520}, {"cbRud", 2, 521}, {"cbBorda", 17, 522},
        {"cbFelulet", 16, 523}, {"cbTartomany", 71, 392}, {"cbTamasz", 35, 532}, {"cbMerevtest", 46, 533},
        {"cbRugo", 59, 534}, {"cbKontakt", 60, 535}, {"cbAnyag", 42, 541}, {"cbSzelveny", 41, 542},
        {"cbRef", 23, 2379}}},
      {1, "gbFeliratozas", 2388,
       {{"cbAnyagNev", 52, 2389}, {"cbGSzelvenyNev", 48, 2390}, {"cbGRudhossz", 49, 2391},
        {"cbVastagsag", 54, 2392}, {"cbGTeherInt", 43, 2393}, {"cbTomeg", 55, 2394}, {"cbMertek", 56, 2395}}},
      {2, "gbInfo", 2396, {{"cbKoord", 11, 2397}, {"cbInfo", 44, 2398}, {"cbSzinskala", 45, 2399}}},
      {2, "gbMegjelenites", 2400, {{"cbReszletek", 3, 2401}, {"cbVonalzok", 39, 2404}}},
  };
  return groups;
}

constexpr int32_t kClientWidth = 470, kClientHeight = 400, kBottom = 72, kRow = 21;

}  // namespace

// The desktop is dereferenced here, so it must not be null. The form keeps a plain pointer to it
// and reads it again on show, so it has to outlive the dialog.
TfrmSzimbolum::TfrmSzimbolum(TComponent* AOwner, TModellViewDesktop* desktop, TDisplaySettingsEffects effects)
    : TfrmDefault(AOwner), desktop_(desktop),
      edit_(std::make_unique<TDisplaySettingsEdit>(*desktop, std::move(effects))) {
  SetName("frmSzimbolum");
  const TSettingsDialogFrame f =
      MakeSettingsDialogFrame(this, kClientWidth, kClientHeight, kBottom, "pcMegj",
                              {{&tsSzimbolumok, "tsSzimbolumok"}, {&tsFeliratok, "tsFeliratok"},
                               {&tsMegjelenites, "tsMegjelenites"}});
  pcMegj = f.Pages;
  Panel1 = f.Bottom;
  Panel1->SetName("Panel1");
  btnOK = f.OK;
  btnCancel = f.Cancel;
  // The buttons just record the answer; FormCloseOwn hands it to the edit object.
  btnOK->OnClick = [this](TObject*) { Accepted = true; };
  btnCancel->OnClick = [this](TObject*) { Accepted = false; };
  cbFrissites = MakeControl<TCheckBox>(this, Panel1, "cbFrissites", 8, 6, 260, 20);
  cbMindenhol = MakeControl<TCheckBox>(this, Panel1, "cbMindenhol", 8, 30, 260, 20);
  cbFrissites->OnClick = [this](TObject*) { cbFrissitesClick(); };
  cbMindenhol->OnClick = [this](TObject*) { cbMindenholClick(); };
  btnOK->SetTop(40);
  btnCancel->SetTop(40);

  TTabSheet* pages[] = {tsSzimbolumok, tsFeliratok, tsMegjelenites};
  int32_t columnTop[3] = {4, 4, 4};
  int32_t column[3] = {0, 0, 0};
  for (const TGroupRow& g : Layout()) {
    // Two groups side by side on each page.
    const int32_t x = 6 + column[g.Page] * 226;
    // The height follows the row count: 12 boxes give 24 + 21 * 12 = 276, with the first box 20
    // below the group's top.
    auto* box = MakeControl<TGroupBox>(this, pages[g.Page], g.Name, x, columnTop[g.Page], 218,
                                       24 + kRow * int32_t(g.Boxes.size()));
    Groups.push_back(box);
    // groupTexts_ runs parallel to Groups, as boxTexts_ does to Boxes; FormCreateOwn pairs them by
    // index, so both must be appended together.
    groupTexts_.push_back(g.Text);
    int32_t y = 20;
    for (const TBoxRow& r : g.Boxes) {
      auto* c = MakeControl<TCheckBox>(this, box, r.Name, 10, y, 200, 20);
      c->Tag = r.Switch;
      boxTexts_.push_back(r.Text);
      // The pointer is captured by value, so each handler keeps its own box after the loop has
      // moved on.
      c->OnClick = [this, c](TObject*) { CheckBoxChange(c); };
      Boxes.push_back(c);
      // Kept apart because FormShowOwn enables or disables this box by the model's contents.
      if (r.Switch == swPartsDisplay) cbReszletek = c;
      y += kRow;
    }
    ++column[g.Page];
  }
  OnCreate = [this](TObject*) { FormCreateOwn(); };
  // The base class handler runs first, here and on close, since assigning the event replaces
  // whatever was set before.
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    FormShowOwn();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    TfrmDefault::FormClose(s, a);
    FormCloseOwn();
  };
}

TfrmSzimbolum::~TfrmSzimbolum() = default;

// Searches the boxes in order and gives null for a switch that has no box.
TCheckBox* TfrmSzimbolum::BoxOfSwitch(int32_t n) const {
  for (TCheckBox* c : Boxes)
    if (c->Tag == n) return c;
  return nullptr;
}

void TfrmSzimbolum::FormCreateOwn() {
  HelpContext = kHelpContext;
  SetCaption(ProgramText(kTextCaption));
  Accepted = true;
  SetFormNumber(kFormNumber);
  edit_->Begin();
  const int32_t page = ProgramSettings ? ProgramSettings->GetSymbolsPage() : 0;
  // A stored page outside 0 to 2 is ignored and the current page stays.
  if (page >= 0 && page <= 2) pcMegj->SetActivePageIndex(page);
  cbFrissites->SetChecked(ProgramSettings ? ProgramSettings->GetRefreshView() : true);
  // Set by hand so that the edit object agrees with the box from the start, whatever the stored
  // option was.
  edit_->Immediate = cbFrissites->Checked();
  tsSzimbolumok->SetCaption(ProgramText(2406));
  tsFeliratok->SetCaption(ProgramText(2388));
  tsMegjelenites->SetCaption(ProgramText(2407));
  // The group headings bold, their boxes in the form's font.
  for (size_t i = 0; i < Groups.size(); ++i) {
    Groups[i]->SetCaption(ProgramText(groupTexts_[i]));
    Groups[i]->Font().Style = TFontStyles(Groups[i]->Font().Style | fsBold);
  }
  for (size_t i = 0; i < Boxes.size(); ++i) {
    Boxes[i]->SetCaption(ProgramText(boxTexts_[i]));
    Boxes[i]->Font().Style = TFontStyles(Boxes[i]->Font().Style & ~fsBold);
  }
  cbFrissites->SetCaption(ProgramText(1014));
  cbMindenhol->SetCaption(ProgramText(2375));
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  SetActiveControl(btnOK);
  CursorButton = btnOK;
}

void TfrmSzimbolum::FormShowOwn() {
  // Shown stays off while the boxes are loaded, so cbFrissitesClick cannot write half-loaded boxes
  // back to Work.
  edit_->Shown = false;
  edit_->TakeActiveView();
  for (TCheckBox* c : Boxes)
    if (c->Tag >= 1 && c->Tag <= 99) c->SetChecked(edit_->Work.On(int32_t(c->Tag)));
  // Without a database, or with one that has no parts, the parts box is greyed.
  if (cbReszletek) cbReszletek->SetEnabled(desktop_->Database && desktop_->Database->Parts().Count() > 0);
  edit_->Shown = true;
}

void TfrmSzimbolum::CheckBoxChange(TCheckBox* box) { edit_->Check(int32_t(box->Tag), box->Checked()); }

// Turning the option on catches up at once: the state of the boxes is written to Work and applied
// in one step. Turning it off changes the flag alone.
void TfrmSzimbolum::cbFrissitesClick() {
  edit_->Immediate = cbFrissites->Checked();
  if (!cbFrissites->Checked() || !edit_->Shown) return;
  for (TCheckBox* c : Boxes)
    if (c->Tag >= 1 && c->Tag <= 99) edit_->Work.Set(int32_t(c->Tag), c->Checked() ? 1 : 0);
  edit_->ApplyWork();
}

void TfrmSzimbolum::cbMindenholClick() {
  edit_->AllViews = cbMindenhol->Checked();
  // Ticking this with immediate update on applies the boxes again, now with AllViews set;
  // unticking applies nothing.
  if (cbMindenhol->Checked() && cbFrissites->Checked()) cbFrissitesClick();
}

void TfrmSzimbolum::FormCloseOwn() {
  SetVisible(false);
  // The page and the update option are remembered after Cancel too, as they belong to the dialog
  // and not to the view.
  if (ProgramSettings) {
    ProgramSettings->SetSymbolsPage(pcMegj->ActivePageIndex());
    ProgramSettings->SetRefreshView(cbFrissites->Checked());
  }
  // Without immediate update the boxes are collected here, before Close receives the answer; after
  // Cancel they are left uncollected.
  if (Accepted && !cbFrissites->Checked())
    for (TCheckBox* c : Boxes)
      if (c->Tag >= 1 && c->Tag <= 99) edit_->Work.Set(int32_t(c->Tag), c->Checked() ? 1 : 0);
  edit_->Close(Accepted);
}
