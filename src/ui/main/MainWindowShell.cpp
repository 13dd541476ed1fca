// The main window's side of the application: the message hook that serves
// the floating palettes and the current task, the help events and F1, the
// private messages of cursors and combos, the window commands, and the
// commands of the Edit, Window and Help menus that act on the active view.
#include <array>
#include <utility>

#include "foundation/gui/UiProcs.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/text/SystemProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SysCommand.h"
#include "ui/controls/FloatPnl.h"
#include "ui/main/HelpCommands.h"
#include "ui/main/IconPanel.h"
#include "ui/main/KoordBinding.h"
#include "ui/tasks/frKoord.h"
#include "ui/main/MainMenus.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frmNagyit.h"
#include "edit/geometry/frmVonalzo.h"
#include "ui/main/frmNezet.h"
#include "ui/main/frmPersp.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewKindChange.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// The window's view commands and the active view's own actions they follow.
constexpr std::pair<const char*, TPanelButton> kViewShortcuts[] = {
    {"acNagyit_Sh", pbKind1}, {"acKicsinyit_Sh", pbKind2}, {"acTeljes_sh", pbFit},   {"acMozgat_Sh", pbKind4},
    {"acForgat_sh", pbKind5}, {"acViewUndo_sh", pbUndo},   {"acViewRedo_sh", pbRedo},
};

// The view's display kind of results along section lines and planes.
constexpr uint8_t kSectionResults = 4;

// Help system commands of the Help menu.
constexpr WORD kHelpContents = 3;
constexpr WORD kHelpOnHelp = 4;
constexpr WORD kHelpFinder = 15;

TForm* FindFormNamed(const char* name) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Name() == name) return Screen->Forms(i);
  return nullptr;
}

bool IsMouseMessage(UINT m) {
  return (m >= WM_LBUTTONDOWN && m <= WM_MOUSEWHEEL) || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN;
}

// Whether the message is meant for the palette itself or one of its controls.
bool MessageInside(const TMsg& msg, TForm* palette) {
  for (TControl* c = TWinControl::FindControl(msg.hwnd); c; c = c->Parent())
    if (c == palette) return true;
  return false;
}

}  // namespace

void TfrmKorv::HookShellEvents() {
  if (Application->HelpFile.empty()) Application->HelpFile = ProgramFolder() + kHelpFileName;
  // The window's own help event answers while it (or one of its palettes)
  // is the active window; every other help request goes to the
  // application's.
  Application->OnHelp = [this](WORD command, intptr_t data, bool& callHelp) {
    TForm* active = Screen->ActiveForm();
    if (formHelpHooked_ && (!active || active == this || dynamic_cast<TFloatingTool*>(active)))
      return FormHelp(command, data, callHelp);
    return CheckHelpFile(command, data, callHelp);
  };
  Application->OnMessage = [this](TMsg& m, bool& handled) { AppMessage(m, handled); };
  OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  if (TMenuItem* windows = MenuItem("mnAblakok")) windows->OnClick = [this](TObject* s) { mnAblakokClick(s); };
}

void TfrmKorv::UnhookShellEvents() {
  Application->OnHelp = nullptr;
  Application->OnMessage = nullptr;
}

void TfrmKorv::AppMessage(TMsg& Msg, bool& Handled) {
  LastMessageWindow = Msg.hwnd;
  // A palette's own controls take their clicks themselves.
  TForm* shown = ActiveFloatingTool && ActiveFloatingTool->Visible() ? ActiveFloatingTool : nullptr;
  TForm* rolled = ActiveAutoHideTool && ActiveAutoHideTool->Visible() ? ActiveAutoHideTool : nullptr;
  if (shown && IsMouseMessage(Msg.message)) {
    if (!MessageInside(Msg, shown)) Handled = shown->Perform(Msg.message, Msg.wParam, Msg.lParam) != 0;
  } else if (rolled && Msg.message == WM_MOUSEMOVE) {
    if (!MessageInside(Msg, rolled)) Handled = rolled->Perform(Msg.message, Msg.wParam, Msg.lParam) != 0;
  }
  if (TaskManager) {
    TAppMessageData data{&Msg, &Handled};
    TaskManager->DataNotify(this, reinterpret_cast<intptr_t>(&data));
  }
}

bool TfrmKorv::HandleShellMessage(TMessage& msg) {
  switch (msg.Msg) {
    case WM_KV_CLOSEWINDOW: {
      // The pointer leaves the views meanwhile, so that closing the hint
      // starts no new one.
      const TPoint at = GetCursorPos();
      const bool wasActive = TaskManager && TaskManager->CurrentTask && TaskManager->CurrentTask->Active;
      if (wasActive) TaskManager->DeactivateCurrent();
      SetCursorPos(Point(0, 0));
      Application->ProcessMessages();
      if (TWinControl* w = TWinControl::FindControl(HWND(msg.WParam))) w->Perform(WM_CLOSE, 0, 0);
      SetCursorPos(at);
      Application->ProcessMessages();
      if (wasActive && TaskManager) TaskManager->ActivateCurrent();
      msg.Result = 1;
      return true;
    }
    case WM_KV_FOCUSVIEW: {
      // The window's own focus: the window need not be the active one
      // meanwhile.
      TWinControl* combo = TWinControl::FindControl(HWND(msg.WParam));
      TForm* form = combo ? GetParentForm(combo) : nullptr;
      if (form && form->ActiveControl() == combo)
        if (TViewPanel* v = Desktop->ActiveView()) v->FocusPanel();
      return true;
    }
    case WM_SYSCOMMAND: {
      // No cursor is drawn into a window that changes its size.
      const WPARAM command = msg.WParam & 0xFFF0;
      if (TaskManager && (command == SC_SIZE || command == SC_MINIMIZE || command == SC_MAXIMIZE ||
                          command == SC_RESTORE || command == SC_TASKLIST))
        TaskManager->DeactivateCurrent();
      return false;
    }
    default: return false;
  }
}

bool TfrmKorv::CheckHelpFile(WORD Command, intptr_t Data, bool& CallHelp) {
  const THelpAnswer answer = ::CheckHelpFile(Application->HelpFile, HelpAnchor(Command, Data));
  CallHelp = answer.CallHelpSystem;
  return answer.Result;
}

bool TfrmKorv::FormHelp(WORD Command, intptr_t Data, bool& CallHelp) {
  if (!WindowHelpHandles(Command, Data)) return false;
  CallHelp = false;
  std::array<TPaletteHelp, 6> palettes{};
  for (size_t i = 0; i < palettes.size(); ++i)
    if (TForm* f = FindFormNamed(kHelpPaletteNames[i])) palettes[i] = {f->Visible(), f->HelpContext};
  const int32_t context = ContextHelpNumber(palettes, ActivePageIndex());
  // The request goes on to the application's help event.
  formHelpHooked_ = false;
  TScopeExit hooked{[this] { formHelpHooked_ = true; }};
  return Application->HelpContext(context);
}

void TfrmKorv::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  TfrmDefault::FormKeyDown(Sender, Key, Shift);
  if (Key == VK_F1 && Shift == 0) {
    Application->HelpContext(kWindowHelpContext);
    Key = 0;
  }
}

void TfrmKorv::mnAblakokClick(TObject*) {
  TViewPanel* v = Desktop->ActiveView();
  Action("acAblInfo")->SetChecked(v && v->GetSwitch(swInfoPanel) != 0);
  Action("acAblColor")->SetChecked(v && v->GetSwitch(swLegend) != 0);
  if (TForm* f = ProgramCoordWindow()) Action("acAblKoord")->SetChecked(f->Visible());
  if (TForm* f = FindFormNamed("frmPerspective")) Action("acPerspbe")->SetChecked(f->Visible());
}

void TfrmKorv::mnPerspBeallClick(TObject*) {
  if (!Desktop || !Desktop->ActiveView()) return;
  if (!Perspective) Perspective = new TfrmPerspective(this);
  Perspective->Open(Desktop);
}

void TfrmKorv::SetTrigDown(TSpeedButton* button, bool down) {
  if (!button) return;
  if (down) {
    button->AllowAllUp = true;
    button->SetGroupIndex(-1);
    button->SetDown(true);
  } else {
    button->SetDown(false);
    button->AllowAllUp = false;
    button->SetGroupIndex(0);
  }
}

bool TfrmKorv::ExecuteShellAction(const std::string& name) {
  TViewPanel* view = Desktop->ActiveView();
  if (name == "acCopy") {
    if (view) view->CopyToClipboard();
  } else if (name == "acDelete") {
    if (TaskManager) TaskManager->DeleteInCurrent();
  } else if (name == "acAblKoord") {
    ToggleCoordWindow(Action(name)->Checked());
    mnAblakokClick(this);
  } else if (name == "acSelectAll") {
    // Ctrl+A: the current task selects what the selection palette admits.
    if (TaskManager && TaskManager->CurrentTask) {
      TTaskManager::TDispatch dispatch(TaskManager);
      TaskManager->CurrentTask->SelectAll();
    }
  } else if (name == "acAblInfo" || name == "acAblColor") {
    const bool info = name == "acAblInfo";
    if (view) view->SetSwitch(info ? swInfoPanel : swLegend, !Action(name)->Checked());
    mnAblakokClick(this);
  } else if (name == "acHelpContents" || name == "acHelpIndex" || name == "acHelpOnHelp") {
    // The help system is asked only for a help file of its own; any other
    // file has opened in the browser by then.
    bool callHelp = false;
    if (!CheckHelpFile(0, 0, callHelp) || !callHelp) return true;
    if (name == "acHelpContents")
      Application->HelpCommand(kHelpContents, 0);
    else if (name == "acHelpIndex")
      Application->HelpCommand(kHelpFinder, -2);
    else
      Application->HelpCommand(kHelpOnHelp, 0);
  } else if (name == "acPersp") {
    // The window's own perspective command: the view goes to its perspective
    // also when it already shows one, and the model counts as changed.
    if (view && ChangeViewKind(view, kViewPersp, true)) {
      Desktop->Database->Changed({ckModified});
      if (TaskManager) TaskManager->Notify(2, this, 0, 0);
    }
  } else if (name == "acNezetXZ" || name == "acNezetXY" || name == "acNezetYZ") {
    if (FrmNezet)
      for (TAction* a : {FrmNezet->acNezetXZ, FrmNezet->acNezetXY, FrmNezet->acNezetYZ, FrmNezet->acPersp})
        if (a->Name() == name) a->Execute();
  } else if (name == "AcNezetekPnl") {
    ShowViewPalette();
  } else if (name == "AcNagyitPnl") {
    ShowZoomPalette();
  } else if (name == "acPerspbe") {
    if (!Action(name)->Checked())
      mnPerspBeallClick(this);
    else if (Perspective)
      Perspective->SpeedButton3Click(this);
    mnAblakokClick(this);
  } else if (name == "acWeb" || name == "acWebService") {
    OpenWebAddress(name == "acWeb" ? kWebSiteAddress : kDownloadsAddress);
  } else if (name == "acNagyit_Sh" || name == "acKicsinyit_Sh" || name == "acMozgat_Sh" || name == "acForgat_sh") {
    for (const auto& [action, button] : kViewShortcuts)
      if (view && name == action && view->ButtonActions[button]) view->ButtonActions[button]->Execute();
  } else {
    return false;
  }
  return true;
}

void TfrmKorv::ShowPalette(TFloatingTool* palette, const char* rollButton) {
  if (!palette) return;
  TControl* roll = IconPanel ? IconPanel->Button(rollButton) : nullptr;
  if (roll && roll->Parent()) {
    const TPoint p = ScreenToClient(roll->Parent()->ClientToScreen(TPoint{roll->Left() + roll->Width(), roll->Top() - 3}));
    palette->SetBounds(p.x, p.y, palette->Width(), palette->Height());
    palette->SetRollButton(roll);
  }
  palette->Show();
  palette->SetFocus();
}

void TfrmKorv::ShowViewPalette() {
  if (!FrmNezet) return;
  FrmNezet->UpdateActions();
  ShowPalette(FrmNezet, "btnNezetIco");
}

void TfrmKorv::ShowZoomPalette() { ShowPalette(FrmNagyit, "btnnagyitico"); }

void TfrmKorv::ShowRulerPalette() {
  if (!FrmVonalzo) return;
  // The ruler button stays down while the tool the palette starts runs.
  FrmVonalzo->RulerButton = IconPanel ? IconPanel->Button("btnVonalzo") : nullptr;
  ShowPalette(FrmVonalzo, "btnVonalzo");
}

bool TfrmKorv::FollowsActiveView(const std::string& name) {
  if (name == "acNezetXZ" || name == "acNezetXY" || name == "acNezetYZ" || name == "acPersp" || name == "AcNezetekPnl" ||
      name == "AcNagyitPnl")
    return true;
  for (const auto& [action, button] : kViewShortcuts)
    if (name == action) return true;
  return false;
}

void TfrmKorv::UpdateShellActions(const TActionConditions& c) {
  // The view commands show and follow the active view's own actions; a text
  // or key the view leaves empty keeps the window's own.
  TViewPanel* view = c.HasActiveView ? Desktop->ActiveView() : nullptr;
  for (const auto& [name, button] : kViewShortcuts) {
    TAction* a = Action(name);
    TAction* own = view ? view->ButtonActions[button] : nullptr;
    if (!a) continue;
    if (!own) {
      a->SetEnabled(false);
      continue;
    }
    own->Update();
    if (const std::string caption = ShortPart(own->Caption()); !caption.empty() && caption != a->Caption())
      a->SetCaption(caption);
    if (!own->Hint().empty() && own->Hint() != a->Hint()) a->SetHint(own->Hint());
    if (own->HelpContext() != a->HelpContext()) a->SetHelpContext(own->HelpContext());
    if (own->ImageIndex() != a->ImageIndex()) a->SetImageIndex(own->ImageIndex());
    if (own->GetShortCut() != 0 && own->GetShortCut() != a->GetShortCut()) a->SetShortCut(own->GetShortCut());
    a->Tag = own->Tag;
    a->SetEnabled(own->Enabled());
  }
  // The parts and section buttons show the active view's parts and its
  // results along sections, and stay down while their dialogs are open.
  const auto toggle = [this](const char* name, int group, bool down) {
    auto* b = dynamic_cast<TSpeedButton*>(FindComponent(name));
    if (!b) return;
    b->AllowAllUp = true;
    if (b->GroupIndex() != group) b->SetGroupIndex(group);
    if (b->Down() != down) b->SetDown(down);
  };
  if (view) {
    toggle("btnreszlet", -2, view->GetSwitch(swPartsDisplay) != 0 || PartsDialogOpen);
    toggle("btnMetszet", -3, view->DisplayKind == kSectionResults || SectionDialogOpen);
  }
  // The view commands follow the view palette's actions; its roll-out opens
  // while any of them may run.
  if (FrmNezet) {
    FrmNezet->UpdateActions();
    bool any = false;
    for (TAction* own : {FrmNezet->acNezetXZ, FrmNezet->acNezetXY, FrmNezet->acNezetYZ, FrmNezet->acPersp}) {
      if (TAction* a = Action(own->Name())) {
        a->SetEnabled(own->Enabled());
        a->SetChecked(own->Checked());
      }
      any = any || own->Enabled();
    }
    if (TAction* a = Action("AcNezetekPnl")) a->SetEnabled(any);
  }
  if (Perspective) Perspective->Follow();
  // The zoom palette's roll-out opens while any of its commands may run and
  // a zoom may start.
  if (TAction* a = Action("AcNagyitPnl"); a && FrmNagyit)
    a->SetEnabled(FrmNagyit->AnyButtonEnabled() && TaskManager && TaskManager->CanStart(kLevelZoom));
  // Index and help on help belong to the old help system only.
  const bool winHelp = IsWinHelpFile(Application->HelpFile);
  for (const char* name : {"acHelpIndex", "acHelpOnHelp"})
    if (TAction* a = Action(name); a && a->Visible() != winHelp) a->SetVisible(winHelp);
}
