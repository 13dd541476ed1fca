// The main window's windows of what the views show: the quick buttons'
// palettes, the display mode palette, the display settings dialog, the
// load-case pop-up of the loads page and the about box.
#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/PictureStore.h"
#include "loads/data/DBTeherEsetObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SpdTrig.h"
#include "ui/main/IconPanel.h"
#include "ui/main/KoordBinding.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/frmDisplayPalettes.h"
#include "ui/main/frmSplash.h"
#include "ui/main/frmSzimbolum.h"
#include "ui/views/ViewSwitches.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/main/frGyResz.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The result display action of each result page, from the static page on.
constexpr const char* kResultDisplayActions[] = {"acStatAbraz", "acRezgAbraz", "acStabAbraz", "acVasAbraz",
                                                 "acAcelAbraz"};

}  // namespace

// Creates the palettes once, hidden, and wires the buttons that open them; the Show methods
// further down only fill, place and show these same objects.
void TfrmKorv::BuildDisplayPalettes() {
  // ShowSwitchPalette indexes this list with the sp constants, so the order here has to match
  // them. A palette inserted out of step would open under another button.
  SwitchPalettes = {new TfrmGyorsSzimbolum(this, Desktop), new TfrmSzamozas(this, Desktop),
                    new TfrmLokRendszer(this, Desktop), new TfrmLayerVis(this, Desktop),
                    new TfrmLayerAzon(this, Desktop)};
  for (TfrmSwitchPalette* p : SwitchPalettes) {
    // With the window as parent, SetBounds takes the window's client coordinates, which is what
    // ShowSwitchPalette computes.
    p->SetParent(this);
    p->SetVisible(false);
  }
  // Asked anew on each call, so the answer follows the page shown at that moment. Page
  // kFirstResultPage + 2 looks up "acStabAbraz"; pages outside the five result pages answer false.
  // The 5 has to stay equal to the length of kResultDisplayActions, or the index runs past its
  // end.
  SwitchPalettes[spNumbering]->ValueLabels = [this] {
    const int32_t page = ActivePageIndex();
    if (page < kFirstResultPage || page >= kFirstResultPage + 5) return false;
    TAction* a = Action(kResultDisplayActions[page - kFirstResultPage]);
    return a && a->Enabled();
  };
  StatusButtons->OnRoll = [this](TQuickButtonId id) { ShowSwitchPalette(id); };
  FrmAbrMod = new TfrmAbrMod(this, Desktop);
  FrmAbrMod->SetParent(this);
  FrmAbrMod->SetVisible(false);
  // The cast gives null for a missing button or one of another class; the palette then exists
  // without a roll-out on the icon panel.
  if (auto* roll = dynamic_cast<TSpeedTrig*>(IconPanel->Button("btnAbrMod"))) {
    roll->SetTrigMeret(8);
    roll->OnRoll = [this](TObject*) { ShowDisplayModePalette(); };
  }
  pmTeheresetek = new TPopupMenu(this);
  pmTeheresetek->SetName("pmTeheresetek");
  pmTeheresetek->OnPopup = [this](TObject*) { pmTeheresetekPopup(); };
  if (PageTools[2]) PageTools[2]->SetPopupMenu(pmTeheresetek);
}

void TfrmKorv::ShowSelectionPartsPalette(TSpeedButton* button) {
  TViewPanel* v = Desktop->ActiveView();
  if (!FrmGyResz || !button || !v || !Kijelolo) return;
  const TPoint centre = ScreenToClient(button->ClientToScreen(TPoint{button->Width() / 2, button->Height() / 2}));
  const TControl* icons = dynamic_cast<TControl*>(FindComponent("pnlIkon"));
  const int32_t topPanel = pnlfelso ? pnlfelso->Height() : 0;
  const int32_t bottomPanel = pnlAlso ? pnlAlso->Top() : ClientHeight();
  // Upward from a button in the lower half of the window, else downward.
  FrmGyResz->Above = centre.y > ClientHeight() / 2;
  // The height is what lies between the button's centre and the panel on the chosen side, less a
  // margin of 4. With a client height of 800, a centre at 700 and a top panel of 100, the list
  // goes upward with 700 - 100 - 4 = 596.
  FrmGyResz->MaxHeight = FrmGyResz->Above ? centre.y - topPanel - 4 : bottomPanel - centre.y - 4;
  FrmGyResz->MaxWidth = ClientWidth() - (icons ? icons->Width() : 0) - 4;
  FrmGyResz->AnchorY = centre.y;
  FrmGyResz->AnchorLeft = centre.x;
  FrmGyResz->LabelMode = true;
  // With the parts display off every part may be chosen.
  FrmGyResz->AllEnabled = !v->Switches.On(swPartsDisplay);
  // The click comes after this method has returned, so Kijelolo is tested again.
  FrmGyResz->OnItemClick = [this](TObject*, int32_t part) {
    if (Kijelolo) Kijelolo->PartChosen(part);
  };
  FrmGyResz->SetRollButton(button);
  FrmGyResz->SetKind(TfrmGyResz::kParts);
  FrmGyResz->Build();
  FrmGyResz->Show();
  FrmGyResz->BringToFront();
  FrmGyResz->SetFocus();
}

void TfrmKorv::ShowSwitchPalette(int32_t quickButton) {
  int32_t index = -1;
  switch (quickButton) {
    case qbSymbols: index = spSymbols; break;
    case qbNumbering: index = spNumbering; break;
    case qbLocalSystems: index = spLocalSystems; break;
    case qbLayersShown: index = spLayersShown; break;
    case qbLayersIdent: index = spLayersIdent; break;
    default: return;
  }
  TSpeedButton* button = StatusButtons->Button(TQuickButtonId(quickButton));
  if (!button || !button->Enabled()) return;
  // The adaptive buttons roll out only while they are no toggle of one switch.
  if (index <= spLocalSystems && button->GroupIndex() > 0) return;
  TfrmSwitchPalette* p = SwitchPalettes[size_t(index)];
  StatusButtons->View = Desktop->ActiveView();
  p->Prepare();
  // Standing on its roll button; the visibility palette right-aligned with it.
  const TPoint at = ScreenToClient(button->ClientToScreen(TPoint{0, 0}));
  // Keeps the right edge inside the window: with a client width of 1000, a palette of 200 and a
  // button at 900, left becomes 796. For the visibility palette a button 30 wide gives 900 + 30 -
  // 200 = 730 instead. A negative result is raised to 0 below.
  int32_t left = std::min(ClientWidth() - p->Width() - 4, at.x);
  if (index == spLayersShown) left = at.x + button->Width() - p->Width();
  p->SetBounds(std::max(left, 0), at.y - p->Height(), p->Width(), p->Height());
  p->SetRollButton(button);
  if (TViewPanel* v = Desktop->ActiveView()) p->PrevFocus = v->Handle();
  p->Show();
  p->SetFocus();
}

void TfrmKorv::ShowDisplayModePalette() {
  TControl* roll = IconPanel->Button("btnAbrMod");
  if (!FrmAbrMod || !roll || !roll->Enabled()) return;
  FrmAbrMod->UpdateActions();
  ShowPalette(FrmAbrMod, "btnAbrMod");
  // The view's own handle is stored, not that of the focused control, since ShowPalette has
  // already given the focus to the palette.
  if (TViewPanel* v = Desktop->ActiveView()) FrmAbrMod->PrevFocus = v->Handle();
}

void TfrmKorv::UpdateDisplayModeButton() {
  TSpeedButton* b = IconPanel ? IconPanel->Button("btnAbrMod") : nullptr;
  const TViewPanel* v = Desktop->ActiveView();
  // Without an active view the button keeps its last picture.
  if (!b || !v) return;
  const std::string glyph = PictureFolder() + DisplayModeGlyph(v->RenderMode) + ".bmp";
  // Drawn again only when the picture changes.
  if (b->GlyphFile() != glyph) b->SetGlyphFile(glyph);
}

void TfrmKorv::ShowDisplaySettings() {
  RunPaletteDialog("btnSzimbolum", [this] {
    TDisplaySettingsEffects effects;
    // Both callbacks look the coordinate window up at each call instead of capturing it; while
    // there is none it reads as hidden and a request to show it does nothing.
    effects.CoordWindowVisible = [] { return ProgramCoordWindow() && ProgramCoordWindow()->Visible(); };
    effects.ShowCoordWindow = [](bool shown) {
      if (ProgramCoordWindow()) ProgramCoordWindow()->SetVisible(shown);
    };
    auto* dialog = NewForm<TfrmSzimbolum>(this, Desktop, std::move(effects));
    TScopeExit freed{[dialog] { dialog->Free(); }};
    dialog->ShowModal();
  });
}

void TfrmKorv::ShowAbout() {
  if (TaskManager) TaskManager->ShowCursor(false);
  // Declared before the splash guard and therefore run after it: the splash is freed first, then
  // the task cursor returns.
  TScopeExit shown{[] {
    if (TaskManager) TaskManager->ShowCursor(true);
  }};
  auto* splash = NewForm<TfrmSplash>(this);
  TScopeExit freed{[splash] { splash->Free(); }};
  // Start-up is over: a click or a key closes it.
  splash->StartupDone = true;
  splash->ShowModal();
}

void TfrmKorv::pmTeheresetekPopup() {
  // The items are rebuilt at every opening, so added, removed or renamed load cases appear without
  // further notice. Clearing comes before the database test, which leaves the menu empty when
  // there is no database.
  pmTeheresetek->Items()->Clear();
  TKorvDataBase* db = Desktop->Database.get();
  TViewPanel* v = Desktop->ActiveView();
  if (!db) return;
  // Load cases are numbered from 1, and the same number is compared with the view's CaseId.
  for (int32_t i = 1; i <= db->LoadCaseCount(); ++i) {
    auto* item = new TMenuItem(pmTeheresetek);
    item->SetCaption(db->LoadCases().CaseName(i));
    item->SetRadioItem(true);
    item->GroupIndex = 1;
    item->SetChecked(v && v->CaseId == i);
    // The case number is captured by value, so each item keeps its own, while the active view is
    // looked up at the click. Choosing the case the active view already shows does nothing, for
    // the other views too.
    item->OnClick = [this, i](TObject*) {
      TViewPanel* active = Desktop->ActiveView();
      if (active && active->CaseId != i) Desktop->SelectCaseAllViews(i);
    };
    pmTeheresetek->Items()->Add(item);
  }
}
