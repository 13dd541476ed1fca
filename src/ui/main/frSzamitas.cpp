/*
 * Shows a running analysis in a window and lets the user stop it. The run talks to
 * TShownCalcWindow, whose overrides mostly update the base class first and then the form. The
 * window stays responsive only because these calls process pending messages, at a limited rate,
 * while the run works. A stop travels the other way: the form sets its modal result, and the run
 * learns of it when it next calls IsStopped. InstallCalcWindow has to be called before a run for
 * this window to be used.
 */
#include "ui/main/frSzamitas.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <thread>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcProgress.h"
#include "analysis/CalcWindow.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBErrorList.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysMemory.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/TextDraw.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FrameControl.h"
#include "platform/vcl/SysCommand.h"
#include "ui/main/DateTimeText.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/MessageBoxes.h"

namespace {

constexpr int32_t kWidth = 420;
// The message list: the time right-aligned up to its right edge, the text
// from its left edge.
constexpr int32_t kListItemHeight = 16, kListTimeRight = 60, kListTextLeft = 68;
// kTextPhase1 is the first of three consecutive ids, 1179 to 1181, one for each phase; code adds
// the phase number less one to it.
constexpr int32_t kTextStop = 1182, kTextStopQuestion = 122, kTextDetails = 1184, kTextEquations = 1176,
                  kTextEquationSystem = 1177, kTextTotal = 1178, kTextPhase1 = 1179, kTextResultSize = 1185,
                  kTextPhysical = 1236, kTextFree = 1237;
// In the order of the name labels: trusses, beams, ribs, surfaces, springs, contacts. The arrays
// in the form's constructor must keep the same order.
constexpr int32_t kCountTexts[6] = {520, 521, 522, 523, 534, 535};
// Pending messages run at most this often while the run polls its stop state.
constexpr auto kPumpInterval = std::chrono::milliseconds(40);

// The owner frees the control and the parent displays it; they differ for controls inside the
// group box and the panels.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int32_t left, int32_t top, int32_t width,
        int32_t height) {
  T* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

// The shift divides by 1048576 and drops the remainder, so 1610612736 bytes give "1536 M".
std::string MemoryText(uint64_t bytes) { return std::to_string(bytes >> 20) + " M"; }

// Only the time of day, as a fraction of a day with no date part: 18:00:00 is 64800 / 86400 =
// 0.75.
double NowAsDateTime() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0;
}

// The calculation window as the run sees it: every showing operation goes
// to the form, and the form's stop state to the run.
class TShownCalcWindow : public TCalcWindow {
 public:
  // The form has no owner, so the destructor must free it. The main window is hidden for the
  // length of the run, and messages are processed once at the end so that the new window is
  // painted before the calculation begins.
  TShownCalcWindow(TKorvDataBase& db, const TSzamParamRec& params)
      : TCalcWindow(db, params), main_(Application->MainForm()) {
    form_ = NewForm<TfrmSzamitas>(nullptr);
    form_->SetCaption(RunCaption(params.Type, FileNameOnly(db.GetFileName())));
    form_->Show();
    // While the window is up, the program restored is the window restored.
    savedRestore_ = Application->OnRestore;
    // The handler uses this object's form, so it must not outlive it; the destructor puts the
    // saved handler back before freeing the form.
    Application->OnRestore = [this](TObject*) { form_->SetWindowState(TWindowState::wsNormal); };
    if (main_) main_->SetVisible(false);
    Application->ProcessMessages();
  }
  // The order matters: the timer stops first, and the details state is read while the form still
  // exists. The main window is shown last, after the calculation window is gone.
  ~TShownCalcWindow() override {
    form_->Timer1->SetEnabled(false);
    RestoreProgram();
    if (ProgramSettings) ProgramSettings->SetCalcDetails(form_->DetailsShown());
    Application->OnRestore = savedRestore_;
    form_->Free();
    if (main_) main_->SetVisible(true);
  }
  TShownCalcWindow(const TShownCalcWindow&) = delete;
  TShownCalcWindow& operator=(const TShownCalcWindow&) = delete;

  // The run polls this often, so messages are processed at most once per kPumpInterval, and no
  // longer once the form has a result. The form's request is then copied to the base class, whose
  // state is the answer.
  bool IsStopped() override {
    const auto now = std::chrono::steady_clock::now();
    if (form_->ModalResult() == mrNone && now - lastPump_ >= kPumpInterval) {
      lastPump_ = now;
      Application->ProcessMessages();
    }
    if (form_->StopAsked()) TCalcWindow::SetStopped(true);
    return TCalcWindow::IsStopped();
  }
  // Clearing the stop also puts the form's result back to mrNone; otherwise IsStopped would go on
  // without processing messages.
  void SetStopped(bool stopped) override {
    TCalcWindow::SetStopped(stopped);
    form_->SetModalResult(stopped ? mrCancel : mrNone);
  }
  void ShowMessage(const std::string& text) override {
    TCalcWindow::ShowMessage(text);
    form_->ShowMessageLine(text);
    Pump();
  }
  void AddListLine(const std::string& text) override {
    TCalcWindow::AddListLine(text);
    form_->AddListLine(text);
  }
  // Only remembers the range; the bar itself changes with the next SetPosition, which passes both
  // values to the form.
  void SetRange(int32_t range) override {
    range_ = range;
    TCalcWindow::SetRange(range);
  }
  void SetPosition(int32_t position) override {
    TCalcWindow::SetPosition(position);
    form_->SetPhaseBar(range_, position);
    Pump();
  }
  // A range of 0 hides the second bar but keeps its position. overallRange_ starts at 100, so the
  // bar also appears when a position arrives before any range.
  void SetOverallRange(int32_t range) override {
    TCalcWindow::SetOverallRange(range);
    overallRange_ = range;
    form_->SetOverallBar(range > 0, form_->pbProgress2->Position());
  }
  void SetOverallPosition(int32_t position) override {
    TCalcWindow::SetOverallPosition(position);
    form_->SetOverallBar(overallRange_ > 0, OverallBarPosition(position, overallRange_, Pass, PassCount));
    Pump();
  }
  void CountsChanged() override {
    form_->lbRacsSzam->SetCaption(CountText(TrussCount()));
    form_->lbRudSzam->SetCaption(CountText(BeamCount()));
    form_->lbBordaSzam->SetCaption(CountText(RibCount()));
    form_->lbFeluletSzam->SetCaption(CountText(SurfaceCount()));
    form_->lbRugoSzam->SetCaption(CountText(SpringCount()));
    form_->lbKontaktSzam->SetCaption(CountText(ContactCount()));
    form_->lbEqNum->SetCaption(CountText(EquationCount()));
  }
  // The size comes in megabytes and is turned back into bytes for the text: 1.5 becomes 1572864.
  void SetEquationSize(double megabytes) override {
    TCalcWindow::SetEquationSize(megabytes);
    form_->lbEgyenletMB->SetCaption(SizeText64(int64_t(megabytes * 1024 * 1024)));
    TKorvDataBase& db = Database();
    // Analysis type 0 counts every load case plus one, so 5 cases give 6; the other types count
    // one.
    const int32_t n = AnalysisType() == 0 ? int32_t(db.LoadCases().Count()) + 1 : 1;
    int64_t surfaces[5] = {0, 0, 0, 0, 0};
    const double total =
        TotalStorageMB(megabytes, n, surfaces, EquationCount(), db.Nodes().Count(), db.Lines().Count());
    form_->lbTeljMB->SetCaption(SizeText64(int64_t(total * 1024 * 1024)));
  }
  void SetPhase(int32_t phase) override {
    TCalcWindow::SetPhase(phase);
    form_->SetPhase(phase);
    Pump();
  }
  void EndPhase() override {
    TCalcWindow::EndPhase();
    form_->EndPhase();
  }
  void ShowCaption(const std::string& caption) override {
    TCalcWindow::ShowCaption(caption);
    form_->SetCaption(caption);
  }
  void EnableStop(bool enabled) override {
    TCalcWindow::EnableStop(enabled);
    form_->btnMegszakit->SetEnabled(enabled);
  }
  // Takes the errors from the model's own list at the time of the call, so they must be stored
  // there before.
  void ShowErrorList(const std::string& caption) override {
    TCalcWindow::ShowErrorList(caption);
    TErrorRecA errors;
    Database().Errors().GetAll(errors);
    shell::ShowErrorList(caption, errors, 0, std::string());
  }
  // Waits for OK (or the close box) once the run has finished.
  void ShowFinished(const std::string& text) override {
    TCalcWindow::ShowFinished(text);
    const std::string results = WithResultExtension(Database().GetFileName());
    // Comes before the form is updated, so that the result is not shown while the program is still
    // minimised.
    RestoreProgram();
    form_->ShowFinished(text, SizeText64(sys::FileSize(results)));
    if (form_->WindowState() == TWindowState::wsMinimized) form_->SetWindowState(TWindowState::wsNormal);
    // The form is not shown modally, so this loop stands in for it: it handles messages until OK
    // or the close box sets a result. The second test leaves at once after such a message, and the
    // short sleep keeps the wait from using a full processor core.
    while (form_->ModalResult() == mrNone) {
      Application->ProcessMessages();
      if (form_->ModalResult() != mrNone) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }

 private:
  static std::string FileNameOnly(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  // A dot counts as the start of an extension only after the last slash: "/a.b/hall" becomes
  // "/a.b/hall.kve", while "/a/hall.x" becomes "/a/hall.kve".
  static std::string WithResultExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    return (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path) + ".kve";
  }
  // A run ends with the program out of its minimised state, so that the
  // main window comes back as it was.
  void RestoreProgram() {
    if (main_ && main_->WindowState() == TWindowState::wsMinimized) Application->Restore();
  }
  // Shares lastPump_ with IsStopped, so the two together keep to one limit. A call that comes too
  // early does nothing; its change is painted by a later one.
  void Pump() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < kPumpInterval) return;
    lastPump_ = now;
    Application->ProcessMessages();
  }

  // Null when the application has no main form, hence the tests before each use.
  TForm* main_;
  // Owned here and freed in the destructor.
  TfrmSzamitas* form_;
  TNotifyEvent savedRestore_;
  int32_t range_ = 0, overallRange_ = 100;
  std::chrono::steady_clock::time_point lastPump_{};
};

}  // namespace

// Builds all controls at once, the details included; showing the details later changes only the
// window's height and the two buttons. Captions that come from the program's texts are set in
// OnCreate.
TfrmSzamitas::TfrmSzamitas(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmSzamitas");
  SetBounds(Left(), Top(), kWidth, kCalcWindowShortHeight);
  Position = TPosition::poScreenCenter;
  BorderIcons = biSystemMenu | biMinimize;

  gbMessage = Make<TGroupBox>(this, this, "gbMessage", 8, 4, kWidth - 16, 72);
  lbMessage = Make<TLabel>(this, gbMessage, "lbMessage", 8, 14, kWidth - 32, 26);
  lbMessage->SetAutoSize(false);
  lbMessage->SetWordWrap(true);
  pbProgress = Make<TProgressBar>(this, gbMessage, "pbProgress", 8, 42, kWidth - 32, 10);
  pbProgress2 = Make<TProgressBar>(this, gbMessage, "pbProgress2", 8, 56, kWidth - 32, 10);
  for (TProgressBar* b : {pbProgress, pbProgress2}) {
    b->SetMin(0);
    b->SetMax(100);
  }
  pbProgress2->SetVisible(false);

  // btnLe and btnFel share one place, as do btnMegszakit and btnOK below, so just one of each pair
  // may be visible at a time.
  btnLe = Make<TButton>(this, this, "btnLe", 8, 84, 90, 25);
  btnFel = Make<TButton>(this, this, "btnFel", 8, 84, 90, 25);
  btnFel->SetVisible(false);
  btnMegszakit = Make<TButton>(this, this, "btnMegszakit", kWidth - 98, 84, 90, 25);
  btnOK = Make<TButton>(this, this, "btnOK", kWidth - 98, 84, 90, 25);
  btnOK->SetCaption("OK");
  btnOK->ModalResult = mrOk;
  btnOK->SetVisible(false);

  Panel1 = Make<TPanel>(this, this, "Panel1", 8, 118, kWidth - 16, 118);
  // Automatic sizing is off, so a label keeps its column width when its caption changes.
  auto label = [&](TWinControl* parent, const char* name, int32_t left, int32_t top, int32_t width) {
    TLabel* l = Make<TLabel>(this, parent, name, left, top, width, 14);
    l->SetAutoSize(false);
    return l;
  };
  lbEgyenlet = label(Panel1, "lbEgyenlet", 8, 6, 120);
  lbEqNum = label(Panel1, "lbEqNum", 132, 6, 80);
  lbEgyenletrendszer = label(Panel1, "lbEgyenletrendszer", 8, 22, 120);
  lbEgyenletMB = label(Panel1, "lbEgyenletMB", 132, 22, 80);
  lbTeljes = label(Panel1, "lbTeljes", 8, 38, 120);
  lbTeljMB = label(Panel1, "lbTeljMB", 132, 38, 80);
  laTot = label(Panel1, "laTot", 220, 6, 100);
  laTotalPh = label(Panel1, "laTotalPh", 324, 6, 70);
  laFree = label(Panel1, "laFree", 220, 22, 100);
  laFreePh = label(Panel1, "laFreePh", 324, 22, 70);
  for (TLabel* l : {lbEqNum, lbEgyenletMB, lbTeljMB}) l->Font().Color = clNavy;
  // Three panels with 6-pixel gaps in a width of 404: (404 - 24) / 3 gives 126, so they start at
  // 6, 138 and 270.
  const int32_t phaseWidth = (kWidth - 16 - 4 * 6) / 3;
  // Addresses of the members, so that the loop can assign the fields themselves.
  TPanel** panels[3] = {&pnlElok, &pnlSzamit, &pnlFeldolg};
  TLabel** times[3] = {&lbElokIdo, &lbSzamIdo, &lbFeldolgIdo};
  const char* panelNames[3] = {"pnlElok", "pnlSzamit", "pnlFeldolg"};
  const char* timeNames[3] = {"lbElokIdo", "lbSzamIdo", "lbFeldolgIdo"};
  for (int k = 0; k < 3; ++k) {
    const int32_t left = 6 + k * (phaseWidth + 6);
    *panels[k] = Make<TPanel>(this, Panel1, panelNames[k], left, 60, phaseWidth, 24);
    (*panels[k])->SetBevelOuter(TBevelCut::bvNone);
    *times[k] = label(Panel1, timeNames[k], left, 90, phaseWidth);
    (*times[k])->SetAlignment(TAlignment::taCenter);
    (*times[k])->SetCaption(ElapsedText(0));
  }

  Panel2 = Make<TPanel>(this, this, "Panel2", 8, 240, kWidth - 16, 56);
  TLabel** names[6] = {&lbRacs, &lbRud, &lbBorda, &lbFelulet, &lbRugo, &lbKontakt};
  TLabel** counts[6] = {&lbRacsSzam, &lbRudSzam, &lbBordaSzam, &lbFeluletSzam, &lbRugoSzam, &lbKontaktSzam};
  const char* nameIds[6] = {"lbRacs", "lbRud", "lbBorda", "lbFelulet", "lbRugo", "lbKontakt"};
  const char* countIds[6] = {"lbRacsSzam", "lbRudSzam", "lbBordaSzam", "lbFeluletSzam", "lbRugoSzam", "lbKontaktSzam"};
  for (int k = 0; k < 6; ++k) {
    // Three columns and two rows: k = 4 falls in the second column of the second row, at left 140
    // and top 28.
    const int32_t left = 6 + (k % 3) * 134, top = 6 + (k / 3) * 22;
    *names[k] = label(Panel2, nameIds[k], left, top, 104);
    *counts[k] = label(Panel2, countIds[k], left + 106, top, 26);
    (*counts[k])->SetCaption(CountText(0));
    (*counts[k])->Font().Color = clNavy;
  }
  lbEqNum->SetCaption(CountText(0));

  ListBox1 = Make<TListBox>(this, this, "ListBox1", 8, 302, kWidth - 16, 86);
  // Drawn by the form because an item holds the time and the text in one string, which
  // DrawListItem splits into two columns.
  ListBox1->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  ListBox1->SetItemHeight(kListItemHeight);
  ListBox1->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    DrawListItem(index, rect, state);
  };
  Timer1 = new TTimer(this);
  Timer1->SetInterval(1000);
  // Timer messages arrive only when the run lets messages through, so during a long step the shown
  // time can stand still; it is computed from the clock and catches up afterwards.
  Timer1->OnTimer = [this](TObject*) { ShowElapsed(); };

  btnLe->OnClick = [this](TObject*) { ShowDetails(true); };
  btnFel->OnClick = [this](TObject*) { ShowDetails(false); };
  btnMegszakit->OnClick = [this](TObject*) { AskStop(); };
  // Minimising the window minimises the program (its main window is
  // hidden meanwhile); the window coming back brings the program back.
  SetMessageHandler(WM_SYSCOMMAND, [this](TMessage& msg) {
    TForm* main = Application->MainForm();
    if (msg.WParam == SC_MINIMIZE) {
      // Skipped when this form is itself the main form.
      if (main != this) Application->Minimize();
    } else if (msg.WParam == SC_RESTORE && main && main != this && main->WindowState() == TWindowState::wsMinimized) {
      Application->Restore();
    }
  });
  // The form never closes itself here. It only sets a result, which the run or the waiting loop
  // reads, and TShownCalcWindow frees the form later. A visible OK button means the run has
  // finished, so closing counts as OK; before that it asks to stop, and does nothing while
  // stopping is disabled.
  OnCloseQuery = [this](TObject*, bool& canClose) {
    canClose = false;
    if (btnOK->Visible()) {
      SetModalResult(mrOk);
    } else if (btnMegszakit->Enabled() && shell::AskYesNo(ProgramText(kTextStopQuestion), 0)) {
      SetModalResult(mrCancel);
    }
  };
  OnCreate = [this](TObject*) {
    SetFormNumber(kCalcWindowFormNumber);
    btnMegszakit->SetCaption(ProgramText(kTextStop));
    btnLe->SetCaption(ProgramText(kTextDetails) + " >>");
    btnFel->SetCaption(ProgramText(kTextDetails) + " <<");
    lbEgyenlet->SetCaption(ProgramText(kTextEquations) + ":");
    lbEgyenletrendszer->SetCaption(ProgramText(kTextEquationSystem) + ":");
    lbTeljes->SetCaption(ProgramText(kTextTotal) + ":");
    laTot->SetCaption(ProgramText(kTextPhysical));
    laFree->SetCaption(ProgramText(kTextFree));
    // Both memory figures are read once, when the form is created, and do not follow the run.
    laTotalPh->SetCaption(MemoryText(sys::PhysicalMemoryBytes()));
    laFreePh->SetCaption(MemoryText(sys::AvailableMemoryBytes()));
    for (int k = 0; k < 3; ++k) PhasePanel(k + 1)->SetCaption(ProgramText(kTextPhase1 + k));
    TLabel* names[6] = {lbRacs, lbRud, lbBorda, lbFelulet, lbRugo, lbKontakt};
    for (int k = 0; k < 6; ++k) names[k]->SetCaption(ProgramText(kCountTexts[k]) + ":");
  };
}

TfrmSzamitas::~TfrmSzamitas() = default;

void TfrmSzamitas::ShowDetails(bool shown) {
  SetBounds(Left(), Top(), Width(), shown ? kCalcWindowTallHeight : kCalcWindowShortHeight);
  btnLe->SetVisible(!shown);
  btnFel->SetVisible(shown);
}

// An empty text still clears the label, though AddListLine keeps it out of the list.
void TfrmSzamitas::ShowMessageLine(const std::string& text) {
  lbMessage->SetCaption(text);
  AddListLine(text);
}

// Stores the item as time, bar and text, the form DrawListItem expects. Texts of nothing but white
// space are dropped.
void TfrmSzamitas::AddListLine(const std::string& text) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  ListBox1->Items()->Add(datetext::FormatDateTime(datetext::kLongTimeFormat, NowAsDateTime()) + "|" + text);
  // Keeps the last four entries in view: with 10 entries the top one is index 6, and with fewer
  // than four the result is held at 0.
  ListBox1->SetTopIndex(std::max(0, ListBox1->Items()->Count() - 4));
}

void TfrmSzamitas::DrawListItem(int index, const TRect& rect, TOwnerDrawState state) {
  TCanvas* c = ListBox1->Canvas();
  if (!c) return;
  c->FillRect(rect);
  if (index >= 0 && index < ListBox1->Items()->Count()) {
    const std::string& item = ListBox1->Items()->Strings(index);
    // The first bar is the separator, as the time is written before it; further bars in a message
    // stay part of its text. An item without a bar is drawn whole in the time column.
    const size_t bar = item.find('|');
    TRect time = rect;
    time.Right = rect.Left + kListTimeRight;
    TRect text = rect;
    text.Left = rect.Left + kListTextLeft;
    // DT_NOPREFIX draws an ampersand in a message as it is instead of underlining the next letter.
    constexpr uint32_t kLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    DrawText(*c, item.substr(0, bar), time, kLine | DT_RIGHT);
    if (bar != std::string::npos) DrawText(*c, item.substr(bar + 1), text, kLine);
  }
  if (state & odFocused) DrawFocusRect(c, rect);
}

// With a range of 0 the bar is hidden and the position is not scaled at all. The bar is set only
// when its value changes, which spares repainting on frequent calls.
void TfrmSzamitas::SetPhaseBar(int32_t range, int32_t position) {
  pbProgress->SetVisible(range > 0);
  if (range == 0) return;
  const int32_t bar = PhaseBarPosition(position, range);
  if (bar != pbProgress->Position()) pbProgress->SetPosition(bar);
}

// The position is already on the bar's scale of 0 to 100.
void TfrmSzamitas::SetOverallBar(bool visible, int32_t position) {
  pbProgress2->SetVisible(visible);
  if (position != pbProgress2->Position()) pbProgress2->SetPosition(position);
}

// Phases count from 1. Any other number gives null, so callers keep to 1 to 3 or check first.
TPanel* TfrmSzamitas::PhasePanel(int32_t phase) const {
  return phase == 1 ? pnlElok : phase == 2 ? pnlSzamit : phase == 3 ? pnlFeldolg : nullptr;
}

TLabel* TfrmSzamitas::PhaseTimeLabel(int32_t phase) const {
  return phase == 1 ? lbElokIdo : phase == 2 ? lbSzamIdo : phase == 3 ? lbFeldolgIdo : nullptr;
}

// Restarts the clock and highlights the panel of the given phase; 0 highlights none and writes no
// message. Time of a phase still running is not added to its total here, so EndPhase has to come
// first if it is to be kept.
void TfrmSzamitas::SetPhase(int32_t phase) {
  phase_ = phase;
  phaseStart_ = TClock::now();
  for (int32_t k = 1; k <= 3; ++k) {
    TPanel* p = PhasePanel(k);
    const bool on = k == phase;
    p->SetColor(on ? clHighlight : clBtnFace);
    p->Font().Color = on ? clHighlightText : clWindowText;
    p->Font().Style = on ? TFontStyles(fsBold) : TFontStyles(0);
    p->SetBevelOuter(on ? TBevelCut::bvRaised : TBevelCut::bvNone);
    p->Invalidate();
  }
  if (phase >= 1 && phase <= 3) ShowMessageLine(ProgramText(kTextPhase1 + phase - 1) + "...");
  Timer1->SetEnabled(true);
  ShowElapsed();
}

// The last time is shown and added while phase_ still names the phase; SetPhase(0) then removes
// the highlight. Totals add up over repeated phases: 12 seconds and later 5 more give 17.
void TfrmSzamitas::EndPhase() {
  ShowElapsed();
  if (phase_ >= 1 && phase_ <= 3)
    totals_[phase_ - 1] += std::chrono::duration<double>(TClock::now() - phaseStart_).count();
  phase_ = 0;
  SetPhase(0);
}

// The finished stretches plus, for the phase now running, the time since it started. A number
// outside 1 to 3 gives 0.
double TfrmSzamitas::PhaseSeconds(int32_t phase) const {
  if (phase < 1 || phase > 3) return 0;
  const double running = phase == phase_ ? std::chrono::duration<double>(TClock::now() - phaseStart_).count() : 0;
  return totals_[phase - 1] + running;
}

void TfrmSzamitas::ShowElapsed() {
  if (phase_ < 1 || phase_ > 3) return;
  const double seconds = std::chrono::duration<double>(TClock::now() - phaseStart_).count() + totals_[phase_ - 1];
  TLabel* l = PhaseTimeLabel(phase_);
  l->SetCaption(ElapsedText(seconds));
  // Paints at once instead of waiting for the next round of messages, which may be a while during
  // the run.
  l->Repaint();
}

// Turns the progress window into a result window: the timer and both bars go, and OK takes the
// place of the stop button, which also tells OnCloseQuery that the run is over. The third phase's
// panel now shows the size of the results.
void TfrmSzamitas::ShowFinished(const std::string& text, const std::string& resultSize) {
  Timer1->SetEnabled(false);
  lbMessage->SetCaption(std::string());
  pbProgress->SetVisible(false);
  pbProgress2->SetVisible(false);
  btnMegszakit->SetVisible(false);
  btnOK->SetVisible(true);
  // Must follow SetVisible, since a hidden control cannot take the focus.
  btnOK->SetFocus();
  lbMessage->SetCaption(text);
  AddListLine(text);
  pnlFeldolg->SetCaption(FormatTextArgs(ProgramText(kTextResultSize), {resultSize}));
  Show();
}

// A confirmed stop only leaves mrCancel for the run to find, and the window stays open until the
// run ends. The button is disabled so that the question is not asked twice.
void TfrmSzamitas::AskStop() {
  if (shell::AskYesNo(ProgramText(kTextStop) + "|" + ProgramText(kTextStopQuestion), 0)) {
    SetModalResult(mrCancel);
    btnMegszakit->SetEnabled(false);
  }
}

// Sets the factory through which a run gets its window. The caller owns the returned object;
// destroying it frees the form and shows the main window again.
void InstallCalcWindow() {
  CreateCalcWindow = [](TKorvDataBase& db, const TSzamParamRec& params) -> std::unique_ptr<TCalcWindow> {
    return std::make_unique<TShownCalcWindow>(db, params);
  };
}
