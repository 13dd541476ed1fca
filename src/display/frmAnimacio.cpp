/*
 * Turns the result drawing of one view into a short animation. FormShow takes the view over and
 * keeps its scales and step; SetFrame then scales the drawing or loads a load increment for each
 * frame, and Generalj draws the results into a recorder. The timer plays the stored frames, the
 * buttons step through them, and the AVI button writes the same frames to a file. The setup dialog
 * holds the frame count, direction, colour and AVI settings between showings. RestoreView must run
 * at the end, since the view itself is changed while frames are made.
 */
#include "display/frmAnimacio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevWPnl.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/AviWriter.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Timer.h"
#include "results/store/ResultSets.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SpdTrig.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

// Texts of the window and its setup dialog.
constexpr int32_t kTextAnimation = 4158, kTextSpeedHint = 4159, kTextSetup = 4160, kTextPlay = 4162,
                  kTextRew = 4163, kTextFwd = 4164, kTextPause = 4165, kTextStop = 4166, kTextFrame = 4167,
                  kTextLoadFactor = 4168, kTextFrameOf = 4169, kTextFrameFactor = 4170, kTextSaveTitle = 4171,
                  kTextSaveFilter = 4172, kTextWriting = 4173, kTextForwards = 4180, kTextBackForth = 4181,
                  kTextFrames = 4182, kTextColours = 4183, kTextCover = 4184, kTextPhases = 4185, kTextAvi = 4186,
                  kTextAviFile = 4187, kTextAviDuration = 4188, kTextExit = 908;
// Texts of the analysis kinds 1 to 5.
constexpr int32_t kKindTexts[5] = {4174, 4175, 4176, 4177, 4178};
// The export folder kind of AVI files.
constexpr int32_t kAviExportKind = 7;
// The level factor that stands for "no levels" at a frame of zero size.
constexpr float kHugeLevelFactor = 1e8f;
// Where the load factor lies in an increment record, as the analysis writes it.
constexpr size_t kLoadFactorOffset = 8;

// The owner governs the control's lifetime, while the parent decides where it appears, so controls
// on a panel or tab sheet still belong to the form. The bounds come after the parent because they
// are relative to it.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

// TColor keeps red in its lowest byte, whereas the palette code here takes red in the highest of
// three, so the outer bytes change places: pure red 0x0000FF becomes 0xFF0000. Bits above the low
// 24 are dropped.
uint32_t ToRgb(TColor c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The colours frames are kept in: those the result drawings paint with
// first, so that colour bands keep their exact colours.
TPaletteColors AnimationColors() {
  std::vector<uint32_t> wanted{0xFFFFFF, 0x000000};
  for (TColor c : MapPalette) wanted.push_back(ToRgb(c));
  for (TColor c : DrawColors.colors) wanted.push_back(ToRgb(c));
  for (TColor c : MapTextPalette) wanted.push_back(ToRgb(c));
  return TPalette8::Extend(wanted);
}

}  // namespace

// ---- setup dialog ------------------------------------------------------------------

TfrmAnimaSetup::TfrmAnimaSetup(TComponent* AOwner) : TfrmPara(AOwner) {
  DrawBox1->SetVisible(false);
  SetClientWidth(300);
  SetClientHeight(210);
  pcAnimacio = Make<TPageControl>(this, this, "pcAnimacio", 6, 6, 288, 160);
  tsAnimacio = new TTabSheet(this);
  tsAnimacio->SetName("tsAnimacio");
  tsAnimacio->SetPageControl(pcAnimacio);
  tsAVI = new TTabSheet(this);
  tsAVI->SetName("tsAVI");
  tsAVI->SetPageControl(pcAnimacio);
  SpeedTrig1 = Make<TSpeedTrig>(this, tsAnimacio, "SpeedTrig1", 8, 8, 120, 24);
  SpeedTrig2 = Make<TSpeedTrig>(this, tsAnimacio, "SpeedTrig2", 132, 8, 120, 24);
  // Both buttons share a group so that one stands for each direction. FormShow presses one of them
  // and FormClose reads just SpeedTrig1, which relies on the two excluding each other.
  for (TSpeedTrig* b : {SpeedTrig1, SpeedTrig2}) {
    b->SetGroupIndex(1);
    b->SetTrigMeret(0);
  }
  lbFazis = Make<TLabel>(this, tsAnimacio, "lbFazis", 8, 40, 240, 18);
  lbMovNum = Make<TLabel>(this, tsAnimacio, "lbMovNum", 8, 62, 150, 18);
  spMovNum = Make<TTmrSpinEdit>(this, tsAnimacio, "spMovNum", 164, 60, 60, 22);
  spMovNum->SetEditType(edtCardinal);
  spMovNum->SetMaxLength(2);
  spMovNum->SetMinValue(kAnimMinFrames);
  spMovNum->SetMaxValue(kAnimMaxFrames);
  spMovNum->MinValueF = kAnimMinFrames;
  spMovNum->MaxValueF = kAnimMaxFrames;
  spMovNum->OnOverflow = [this](TObject* s) { spMovNumOverflow(s); };
  cbSzin = Make<TCheckBox>(this, tsAnimacio, "cbSzin", 8, 88, 260, 20);
  cbTakar = Make<TCheckBox>(this, tsAnimacio, "cbTakar", 8, 110, 260, 20);
  laAVI = Make<TLabel>(this, tsAVI, "laAVI", 8, 8, 240, 18);
  laAVIFrames = Make<TLabel>(this, tsAVI, "laAVIFrames", 8, 36, 150, 18);
  teMs = Make<TTmrEdit>(this, tsAVI, "teMs", 164, 34, 70, 22);
  teMs->SetEditType(edtCardinal);
  teMs->MinValue = kAviMinDuration;
  teMs->MaxValue = kAviMaxDuration;
  teMs->OnOverflow = [this](TObject* s) { teMsOverflow(s); };
  teMs->OnUnderflow = [this](TObject* s) { teMsUnderflow(s); };
  btnOK->SetBounds(124, 176, 82, 25);
  btnCancel->SetBounds(212, 176, 82, 25);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmAnimaSetup::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kHelpContext;
  SetCaption(ProgramText(kTextCaption));
  tsAnimacio->SetCaption(ProgramText(kTextAnimation));
  tsAVI->SetCaption(ProgramText(kTextAvi));
  SpeedTrig1->SetCaption(ProgramText(kTextForwards));
  SpeedTrig1->SetHint(ProgramText(kTextForwards));
  SpeedTrig2->SetCaption(ProgramText(kTextBackForth));
  SpeedTrig2->SetHint(ProgramText(kTextBackForth));
  lbFazis->SetCaption(ProgramText(kTextPhases));
  lbFazis->Font().Style = {TFontStyle::fsBold};
  lbMovNum->SetCaption(ProgramText(kTextFrames));
  cbSzin->SetCaption(ProgramText(kTextColours));
  cbTakar->SetCaption(ProgramText(kTextCover));
  laAVI->SetCaption(ProgramText(kTextAviFile));
  laAVI->Font().Style = {TFontStyle::fsBold};
  laAVIFrames->SetCaption(ProgramText(kTextAviDuration));
}

// Refills the controls from the fields at each showing, so edits from an earlier cancelled showing
// do not come back.
void TfrmAnimaSetup::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  (ForwardsOnly ? SpeedTrig1 : SpeedTrig2)->SetDown(true);
  cbSzin->SetChecked(Szin);
  cbTakar->SetChecked(Takar);
  spMovNum->SetValueInt(FrameCount);
  teMs->SetValueInt(FrameDuration);
}

// Copies the controls back to the fields after OK alone. After Cancel the fields keep their
// values, and btnSetupClick, which compares them before and after the dialog, then finds no
// change.
void TfrmAnimaSetup::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  if (ModalResult() != mrOk) return;
  ForwardsOnly = SpeedTrig1->Down();
  Szin = cbSzin->Checked();
  Takar = cbTakar->Checked();
  // A frame count the program set beyond the field (a long nonlinear
  // history) stays while the field is disabled.
  if (spMovNum->Enabled()) FrameCount = std::clamp(spMovNum->ValueInt(), kAnimMinFrames, kAnimMaxFrames);
  FrameDuration = std::clamp(teMs->ValueInt(), kAviMinDuration, kAviMaxDuration);
}

void TfrmAnimaSetup::spMovNumOverflow(TObject*) { spMovNum->SetValueInt(kAnimMaxFrames); }
void TfrmAnimaSetup::teMsUnderflow(TObject*) { teMs->SetValueInt(kAviMinDuration); }
void TfrmAnimaSetup::teMsOverflow(TObject*) { teMs->SetValueInt(kAviMaxDuration); }
bool TfrmAnimaSetup::AviPageActive() const { return pcAnimacio->ActivePage() == tsAVI; }
void TfrmAnimaSetup::ShowAviPage(bool on) { pcAnimacio->SetActivePage(on ? tsAVI : tsAnimacio); }

// ---- animation window ---------------------------------------------------------------

TfrmAnimacio::TfrmAnimacio(TComponent* AOwner, TViewPanel* view) : TfrmDefault(AOwner), view_(view) {
  SetName("frmAnimacio");
  SetClientWidth(560);
  SetClientHeight(400);
  Constraints()->SetMinWidth(kMinWidth);
  Constraints()->SetMinHeight(kMinHeight);
  pControl = Make<TPanel>(this, this, "pControl", 0, 360, 560, 40);
  pControl->SetAlign(TAlign::alBottom);
  pControl->SetCaption("");
  pbRajzlap = Make<TPaintBox>(this, this, "pbRajzlap", 0, 0, 560, 360);
  pbRajzlap->SetAlign(TAlign::alClient);
  btnRew = Make<TTmrSpeedButton>(this, pControl, "btnRew", 6, 8, 26, 24);
  btnFwd = Make<TTmrSpeedButton>(this, pControl, "btnFwd", 34, 8, 26, 24);
  btnPause = Make<TTmrSpeedButton>(this, pControl, "btnPause", 62, 8, 26, 24);
  btnPlay = Make<TTmrSpeedButton>(this, pControl, "btnPlay", 90, 8, 26, 24);
  btnStop = Make<TTmrSpeedButton>(this, pControl, "btnStop", 118, 8, 26, 24);
  sbAVI = Make<TSpeedButton>(this, pControl, "sbAVI", 150, 8, 40, 24);
  trSpeed = Make<TTrackBar>(this, pControl, "trSpeed", 196, 6, 150, 28);
  trSpeed->SetMin(0);
  trSpeed->SetMax(100);
  btnSetup = Make<TButton>(this, pControl, "btnSetup", 377, 8, 90, 24);
  btnExit = Make<TButton>(this, pControl, "btnExit", 479, 8, 75, 24);
  // A TTimer starts out enabled, so it is switched off before its handler is attached;
  // btnPlayClick starts it once there are frames.
  Timer = new TTimer(this);
  Timer->SetEnabled(false);
  Timer->OnTimer = [this](TObject* s) { TimerTimer(s); };
  btnPlay->OnClick = [this](TObject* s) { btnPlayClick(s); };
  btnStop->OnClick = [this](TObject* s) { btnStopClick(s); };
  btnExit->OnClick = [this](TObject* s) { btnExitClick(s); };
  btnRew->OnClick = [this](TObject* s) { btnRewClick(s); };
  btnFwd->OnClick = [this](TObject* s) { btnFwdClick(s); };
  btnPause->OnClick = [this](TObject* s) { btnPauseClick(s); };
  btnSetup->OnClick = [this](TObject* s) { btnSetupClick(s); };
  sbAVI->OnClick = [this](TObject* s) { sbAVIClick(s); };
  trSpeed->OnChange = [this](TObject* s) { trSpeedChange(s); };
  pbRajzlap->OnPaint = [this](TObject* s) { pbRajzlapPaint(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnResize = [this](TObject* s) { FormResize(s); };
  SetMessageHandler(WM_ANIM_REGENERATE, [this](TMessage& m) { WMRegenerate(m); });
}

// The timer stops first so that no tick reaches a window that is being taken down. After a normal
// close RestoreView has already run and returns at once here.
TfrmAnimacio::~TfrmAnimacio() {
  Timer->SetEnabled(false);
  // A window freed without closing (an error on the way) still gives the view back.
  RestoreView();
}

void TfrmAnimacio::FormCreate(TObject*) {
  SetFormNumber(kFormNumber);
  HelpContext = kHelpContext;
  SetCaption(ProgramText(kTextAnimation));
  trSpeed->SetHint(ProgramText(kTextSpeedHint));
  btnPlay->SetHint(ProgramText(kTextPlay));
  btnRew->SetHint(ProgramText(kTextRew));
  btnFwd->SetHint(ProgramText(kTextFwd));
  btnPause->SetHint(ProgramText(kTextPause));
  btnStop->SetHint(ProgramText(kTextStop));
  sbAVI->SetHint(ProgramText(kTextAvi));
  sbAVI->SetCaption(ProgramText(kTextAvi));
  btnPlay->SetCaption(">");
  btnRew->SetCaption("<|");
  btnFwd->SetCaption("|>");
  btnPause->SetCaption("||");
  btnStop->SetCaption("[]");
  btnSetup->SetCaption(ProgramText(kTextSetup));
  btnExit->SetCaption(ProgramText(kTextExit));
  for (TControl* c : std::initializer_list<TControl*>{btnRew, btnFwd, btnPause, btnPlay, btnStop, sbAVI, trSpeed})
    c->SetShowHint(true);
  // The setup form is made once and lives as long as this window. Its fields serve as the current
  // settings even if the dialog is never opened.
  Setup = NewForm<TfrmAnimaSetup>(this);
  // Entry 10 of ProgramReals carries the AVI frame duration; FormClose writes it back there.
  // Without a settings object the defaults of TAnimationSettings apply.
  const TAnimationSettings s =
      ProgramSettings ? ReadAnimationSettings(*ProgramSettings, ProgramReals[10]) : TAnimationSettings{};
  Setup->FrameCount = s.Frames;
  Setup->ForwardsOnly = s.ForwardsOnly;
  Setup->FrameDuration = s.FrameDuration;
  // Colours and hiding start switched on each time the window is created; FormClose does not store
  // them.
  Setup->Szin = Setup->Takar = true;
  Setup->ShowAviPage(s.Page != 0);
  // While this flag is set WMRegenerate returns early, so resizing the window does not start an
  // animation before any frames have been made.
  neverGenerated_ = true;
  recreateDevice_ = true;
  framesReady_ = false;
  goingBack_ = false;
  current_ = 1;
  trSpeed->SetPosition(s.Speed);
  Timer->SetInterval(unsigned(AnimationInterval(s.Speed)));
  sbAVI->SetEnabled(true);
  btnPause->SetEnabled(false);
}

// Takes the view over for the animation. The kept values are read once, before anything is
// changed, and viewChanged_ stops a second showing from overwriting them with those of an
// animation frame. The same flag tells RestoreView that there is something to give back.
void TfrmAnimacio::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  if (!view_ || viewChanged_) return;
  const int32_t component = view_->Component;
  keptScale_ = view_->GetScaleFactor(component);
  // Component 7 has a scale of its own, which SetFrame changes together with the shown component's
  // when DeformedMode is 1 or a load history is played, so both must be kept.
  keptScale7_ = view_->GetScaleFactor(7);
  keptScaleMode_ = view_->ScaleMode;
  keptStep_ = view_->Step;
  viewChanged_ = true;
  view_->SetAnimating(true);
  view_->AnimFactor = 1;
  const uint8_t kind = view_->AnalysisKind;
  title_ = ProgramText(kTextAnimation);
  if (kind >= 1 && kind <= 5) title_ += " - " + ProgramText(kKindTexts[kind - 1]);
  // From kind 3 upwards playback begins as back and forth whatever direction was saved; FormClose
  // accordingly leaves the saved direction alone for these kinds.
  if (kind >= 3) Setup->ForwardsOnly = false;
  increments_ = 1;
  Setup->spMovNum->SetEnabled(true);
  Setup->lbMovNum->SetEnabled(true);
  // A single case of kind 2 may hold several load increments. If so, the frames follow the
  // increments: their number comes from the history and the frame count field is locked. With one
  // increment, or with an envelope, increments_ stays 1 and the drawing just grows as for kind 1.
  if (kind == 2 && view_->EnvelopeKind == 0) {
    const TResultSets* sets = view_->DataBase ? view_->DataBase->ResultSets() : nullptr;
    if (sets && sets->StatikaII) increments_ = std::max(1, sets->StatikaII->GetResultCount(view_->RequestedCase));
    if (increments_ > 1) {
      Setup->spMovNum->SetEnabled(false);
      Setup->lbMovNum->SetEnabled(false);
      Setup->FrameCount = HistoryFrameCount(increments_);
      Setup->ForwardsOnly = false;
      if (view_->ScaleMode != 2) {
        // The ranges over the whole history, so that colours keep one scale.
        if (ProcessBar) ProcessBar->Start(title_, true, increments_);
        TScopeExit finish{[] {
          if (ProcessBar) ProcessBar->Finish();
        }};
        for (int32_t m = 1; m <= increments_; ++m) {
          // LoadIncrement clears the ranges, so UpdateRanges must follow it to get those of
          // increment m alone, which are then merged into the ranges of the whole history.
          LoadIncrement(m);
          view_->UpdateRanges();
          for (size_t c = 0; c < envModel_.size(); ++c) {
            // The first increment seeds the ranges instead of zero. With values of 3 to 8 and then
            // 5 to 9 the result is 3 to 9; starting from zero would have stretched it to 0 to 9.
            if (m == 1) {
              envModel_[c] = view_->ModelRanges[c];
              envPart_[c] = view_->PartRanges[c];
              continue;
            }
            envModel_[c].Min = std::min(envModel_[c].Min, view_->ModelRanges[c].Min);
            envModel_[c].Max = std::max(envModel_[c].Max, view_->ModelRanges[c].Max);
            envPart_[c].Min = std::min(envPart_[c].Min, view_->PartRanges[c].Min);
            envPart_[c].Max = std::max(envPart_[c].Max, view_->PartRanges[c].Max);
          }
          if (ProcessBar) ProcessBar->SetPosition(m);
        }
        // Goes back to the increment the user was looking at, so that the still picture drawn by
        // CreateDevice below matches the view.
        LoadIncrement(keptStep_);
      }
    }
  }
  SetCaption(title_);
  CreateDevice();
  pbRajzlap->Invalidate();
}

bool TfrmAnimacio::SeveralIncrements() const { return view_ && view_->AnalysisKind == 2 && increments_ > 1; }

// Shows one increment of the requested case. The number is held within the history: with 5
// increments, 0 loads the first and 9 the fifth. The inner max keeps the upper bound from falling
// below the lower one, which std::clamp does not allow. The ranges are cleared because they belong
// to the previous increment; a caller that needs them must call UpdateRanges itself.
void TfrmAnimacio::LoadIncrement(int32_t increment) {
  view_->SetResultCase(2, view_->RequestedCase, true, 0, std::clamp(increment, 1, std::max(increments_, 1)));
  view_->ClearRanges();
  view_->Invalidate({vcRepaint});
}

// Frames count from 1, so element 0 is not used. SetFrame stores no factor for frames beyond the
// array, and the caption shows 0 for them.
float TfrmAnimacio::LoadFactorOf(int32_t frame) const {
  return frame >= 1 && frame <= kAnimMaxHistoryFrames ? loadFactors_[size_t(frame)] : 0.0f;
}

// Draws the still picture shown until frames are made. A side is at least one pixel, so a window
// squeezed flat still gets a valid bitmap.
void TfrmAnimacio::CreateDevice() {
  const int32_t w = std::max(1, pbRajzlap->Width()), h = std::max(1, pbRajzlap->Height());
  live_ = std::make_unique<TBitmap>(w, h);
  DrawViewOn(*live_);
  recreateDevice_ = false;
}

// Draws the view at the target's size, both for the still picture and for the frames. The
// background is filled first, so a missing view or drawing leaves a plain background rather than
// old pixels.
void TfrmAnimacio::DrawViewOn(TBitmap& target) {
  const int32_t w = target.Width(), h = target.Height();
  target.Canvas().Brush.Color = DrawColors[kViewBackgroundColorEntry];
  target.Canvas().FillRect({0, 0, w, h});
  if (!view_ || !view_->Drawing) return;
  // A device on the target for this one drawing: it goes before the target does.
  TPnlPaintDevice device;
  device.Create(&target.Canvas(), w, h, false);
  device.ClearColor = DrawColors[kViewBackgroundColorEntry];
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
  // The window is taken from the view's own device so that the frame shows the same part of the
  // model as the screen. Pixel bounds are inclusive: a width of 560 gives columns 0 to 559.
  view_->GetGDIDevice()->GetViewportWindow(2, x1, y1, x2, y2);
  device.DefineViewport(2, 0, 0, w - 1, h - 1, x1, y1, x2, y2);
  device.SelectViewport(2);
  device.SetWindow(x1, y1, x2, y2);
  view_->Drawing->DrawOn(&device, view_, kAllParts);
}

// Puts the view into the state of frame i of n without drawing it. Scales are worked out from the
// kept values, not from the current ones, so frames do not build on each other and can be made
// again in any order. The level factor and colour order must be set before the colour scale is
// rebuilt near the end.
void TfrmAnimacio::SetFrame(int32_t i, int32_t n) {
  if (!view_) return;
  const float e = GrowthOf(i, n);
  const int32_t component = view_->Component;
  const bool displaced = view_->DeformedMode == 1;
  const uint8_t kind = view_->AnalysisKind;
  if (!SeveralIncrements()) SetCaption(title_ + " - " + FormatTextArgs(ProgramText(kTextFrame), {std::to_string(i)}));
  view_->AnimFactor = 1;
  if (kind == 1 || kind == 5 || (kind == 2 && !SeveralIncrements())) {
    view_->SetScaleFactor(component, e * keptScale_);
    if (displaced) view_->SetScaleFactor(7, e * keptScale7_);
    // The level factor is the inverse of the growth, so the colour levels keep pace with the
    // shrunken drawing. With e = 0.25 and a kept scale of 40 the drawing gets scale 10 and factor
    // 4. The first frame and zero growth take the huge factor, which also avoids dividing by zero.
    if (szin_) view_->AnimFactor = i == 1 || e == 0 ? kHugeLevelFactor : 1.0f / e;
  } else if (kind == 2) {
    // The first frame of a history stands for the unloaded state. Increment 1 is loaded, but drawn
    // at scale 0 and recorded with load factor 0.
    if (i == 1) {
      view_->SetScaleFactor(component, 0);
      view_->SetScaleFactor(7, 0);
      LoadIncrement(1);
      loadFactors_[1] = 0;
    } else {
      // The scales are set again because frame 1 left them at zero.
      view_->SetScaleFactor(component, keptScale_);
      view_->SetScaleFactor(7, keptScale7_);
      LoadIncrement(IncrementOfFrame(i, increments_));
      TStepRec rec{};
      double factor = 0;
      const TResultSets* sets = view_->DataBase ? view_->DataBase->ResultSets() : nullptr;
      // The record is raw bytes, so the factor is copied out with memcpy rather than read through
      // a double pointer that might be misaligned. If there is no record the factor stays 0.
      if (sets && sets->StatikaII && sets->StatikaII->GetIncrement(view_->ResultNumber, rec))
        std::memcpy(&factor, rec.data() + kLoadFactorOffset, sizeof factor);
      if (i <= kAnimMaxHistoryFrames) loadFactors_[size_t(i)] = float(factor);
      SetCaption(title_ + " - " + FormatTextArgs(ProgramText(kTextLoadFactor), {FormatFloat("0.###", factor)}));
    }
    if (szin_) {
      if (i == 1) view_->AnimFactor = kHugeLevelFactor;
      const bool model = view_->ScaleMode == 0 || view_->ScaleMode == 3;
      if (view_->ScaleMode != 2) {
        // LoadIncrement left the ranges empty, so they are computed first and the history's ranges
        // then replace one set of them. In the other order UpdateRanges could overwrite the common
        // scale, and the colours would change meaning from frame to frame.
        view_->UpdateRanges();
        (model ? view_->ModelRanges : view_->PartRanges) = model ? envModel_ : envPart_;
      }
    }
  } else if (kind == 3 || kind == 4) {
    // The swing can be negative, which turns the shape to the other side, so the level factor uses
    // its absolute value: f = -0.5 gives half the kept scale reversed and a factor of 2. Near zero
    // the huge factor replaces the division.
    const float f = ModeSwing(i, n);
    view_->SetScaleFactor(component, f * keptScale_);
    if (displaced) view_->SetScaleFactor(7, f * keptScale7_);
    if (szin_) {
      view_->AnimFactor = std::fabs(f) < 1e-8f ? kHugeLevelFactor : std::fabs(1.0f / f);
      // The colour order is reversed in the first half of the frames: with n = 10 in frames 1 to
      // 5, with n = 9 in frames 1 to 4.
      view_->AnimReversed = i <= n / 2;
    }
  }
  // The levels follow the frame's factor and the colour order its half.
  if (view_->UsesColourLegend()) view_->RebuildColourScale();
  if (takar_) view_->Invalidate({vcDepthSort});
  view_->Invalidate({vcRepaint});
}

// Makes the whole set of frames at the paint box's present size. Count, hiding and colours are
// copied from the setup first, so playback and AVI export go on using the count these frames were
// made with.
void TfrmAnimacio::Generalj() {
  if (!view_) return;
  n_ = std::max(Setup->FrameCount, kAnimMinFrames);
  takar_ = Setup->Takar;
  szin_ = Setup->Szin;
  const int32_t w = std::max(1, pbRajzlap->Width()), h = std::max(1, pbRajzlap->Height());
  recorder_ = std::make_unique<TPictureRecorder>(n_, h, w, AnimationColors());
  // While this is false the paint handler shows the work bitmap instead of stored frames.
  framesReady_ = false;
  if (ProcessBar) ProcessBar->Start(title_, true, n_);
  // The progress bar ends and the view stays quiet also when a frame fails.
  TScopeExit finish{[this] {
    if (ProcessBar) ProcessBar->Finish();
    if (view_) view_->Validate({vcRepaint});
  }};
  for (int32_t i = 1; i <= n_; ++i) {
    SetFrame(i, n_);
    DrawViewOn(recorder_->WorkBitmap());
    recorder_->StoreFrame(i);
    current_ = i;
    // Repaint draws at once, where Invalidate would wait for the message loop that this loop keeps
    // busy, so the user sees each frame as it is made.
    pbRajzlap->Repaint();
    if (ProcessBar) ProcessBar->SetPosition(i);
  }
  // Reached after the last frame only. If a frame throws, the flag stays false and the next Play
  // makes the set again.
  framesReady_ = true;
  neverGenerated_ = false;
  current_ = 1;
}

void TfrmAnimacio::ShowCurrent() { pbRajzlap->Repaint(); }

// Picks one of three sources: a stored frame once the set is complete, the work bitmap while it is
// being made, and otherwise the still picture, which is redrawn here if a resize has marked it out
// of date.
void TfrmAnimacio::pbRajzlapPaint(TObject*) {
  TCanvas* c = pbRajzlap->Canvas();
  if (!c) return;
  if (framesReady_ && recorder_) {
    c->Draw(0, 0, recorder_->GetFrame(current_));
    return;
  }
  if (recorder_ && !framesReady_) {
    // Frames being made: the one just drawn.
    c->Draw(0, 0, recorder_->WorkBitmap());
    return;
  }
  if (!live_ || recreateDevice_) CreateDevice();
  c->Draw(0, 0, *live_);
}

void TfrmAnimacio::ShowFrameCaption() {
  if (SeveralIncrements())
    SetCaption(title_ + " - " +
               FormatTextArgs(ProgramText(kTextFrameFactor), {FormatFloat("0.###", LoadFactorOf(current_))}));
  else
    SetCaption(title_ + " - " +
               FormatTextArgs(ProgramText(kTextFrameOf), {std::to_string(current_), std::to_string(n_)}));
}

// Shows the current frame and then moves on, so between ticks current_ names the frame to come and
// not the one on screen. Pausing has to allow for this, which is what korrekcio is for.
void TfrmAnimacio::TimerTimer(TObject*) {
  if (!framesReady_) return;
  ShowCurrent();
  ShowFrameCaption();
  current_ = NextAnimationFrame(current_, n_, Setup->ForwardsOnly, goingBack_);
}

// Both step buttons come on whenever playback is off, wherever current_ stands; their handlers
// check the ends. The AVI button stays enabled during playback because its handler stops the timer
// itself.
void TfrmAnimacio::SetButtons(bool playing) {
  btnFwd->SetEnabled(!playing);
  btnRew->SetEnabled(!playing);
  btnPlay->SetEnabled(!playing);
  btnPause->SetEnabled(playing);
  btnStop->SetEnabled(playing);
  sbAVI->SetEnabled(true);
}

// Starts from frame 1, also after a pause; going on from the paused frame is done with the Pause
// button. Existing frames are reused. The window is made visible first because Generalj paints
// into it.
void TfrmAnimacio::btnPlayClick(TObject*) {
  SetVisible(true);
  if (!framesReady_) Generalj();
  current_ = 1;
  goingBack_ = false;
  Timer->SetEnabled(true);
  SetButtons(true);
}

void TfrmAnimacio::btnStopClick(TObject*) {
  Timer->SetEnabled(false);
  SetButtons(false);
  btnPause->SetEnabled(false);
  btnStop->SetEnabled(false);
}

void TfrmAnimacio::btnExitClick(TObject* s) {
  btnStopClick(s);
  Close();
}

void TfrmAnimacio::korrekcio(bool pausing) {
  current_ = PauseCorrection(current_, n_, Setup->ForwardsOnly, goingBack_, pausing);
}

// One button both pauses and resumes, and the timer's state tells which. On resuming, the step and
// Play buttons are all disabled.
void TfrmAnimacio::btnPauseClick(TObject*) {
  if (!framesReady_) return;
  const bool pausing = Timer->Enabled();
  Timer->SetEnabled(!pausing);
  btnFwd->SetEnabled(pausing && current_ < n_);
  btnRew->SetEnabled(pausing && current_ > 1);
  btnPlay->SetEnabled(pausing);
  korrekcio(pausing);
  // korrekcio may have moved current_, so the ends are tested again with the corrected frame.
  if (pausing) {
    btnFwd->SetEnabled(current_ < n_);
    btnRew->SetEnabled(current_ > 1);
  }
}

void TfrmAnimacio::btnRewClick(TObject*) {
  if (!framesReady_ || current_ <= 1) return;
  --current_;
  btnRew->SetEnabled(current_ > 1);
  // Leaving the last frame makes stepping forward possible again: with 10 frames, going from 10 to
  // 9 enables the button.
  if (current_ == n_ - 1) btnFwd->SetEnabled(true);
  ShowCurrent();
  ShowFrameCaption();
}

void TfrmAnimacio::btnFwdClick(TObject*) {
  if (!framesReady_ || current_ >= n_) return;
  ++current_;
  btnFwd->SetEnabled(current_ < n_);
  if (current_ == 2) btnRew->SetEnabled(true);
  ShowCurrent();
  ShowFrameCaption();
}

// Frames are made anew when the direction, hiding, colours or frame count changed. The frame
// duration is left out, as it matters only to the AVI file. With no such change playback stays
// stopped. Generalj leaves the frames ready, so btnPlayClick does not make them twice.
void TfrmAnimacio::btnSetupClick(TObject* s) {
  btnStopClick(s);
  const bool forwards = Setup->ForwardsOnly, takar = Setup->Takar, szin = Setup->Szin;
  const int32_t frames = Setup->FrameCount;
  Setup->ShowModal();
  if (forwards != Setup->ForwardsOnly || takar != Setup->Takar || szin != Setup->Szin || frames != Setup->FrameCount) {
    framesReady_ = false;
    Generalj();
    btnPlayClick(s);
  }
}

// Just the pace of the timer changes; the stored frames stay as they are.
void TfrmAnimacio::trSpeedChange(TObject*) { Timer->SetInterval(unsigned(AnimationInterval(trSpeed->Position()))); }

void TfrmAnimacio::FormResize(TObject*) {
  if (pControl && btnSetup && btnExit) {
    // The offsets keep the constructor's places at the right edge: on a panel 560 wide they give
    // 377 and 479.
    btnSetup->SetLeft(pControl->Width() - 183);
    btnExit->SetLeft(pControl->Width() - 81);
  }
  recreateDevice_ = true;
  // Making frames is slow and needs the final size of the paint box, so it is posted to run after
  // the resize has been handled instead of inside it.
  if (Visible() && HandleAllocated()) PostMessage(Handle(), WM_ANIM_REGENERATE, 0, 0);
}

// Stored frames have a fixed size, so a resized window needs a new set. Pending messages run first
// to let the layout settle. Playback then starts from frame 1, even if it was paused or stopped
// before.
void TfrmAnimacio::WMRegenerate(TMessage&) {
  Application->ProcessMessages();
  Timer->SetEnabled(false);
  if (neverGenerated_) return;
  CreateDevice();
  Generalj();
  btnPlayClick(this);
}

// Called by the AVI writer for each frame of the file. AviSourceFrame turns the file's frame
// number into a stored one, since a back and forth file has more frames than the recorder. The
// bitmap belongs to recorder_, which must not be replaced while the writer runs.
const TBitmap* TfrmAnimacio::AVIGetBitmap(TObject*, int32_t k) {
  if (ProcessBar) ProcessBar->SetPosition(k);
  if (!recorder_) return nullptr;
  return &recorder_->GetFrame(AviSourceFrame(k, n_));
}

void TfrmAnimacio::sbAVIClick(TObject* s) {
  btnStopClick(s);
  if (!framesReady_) Generalj();
  if (!recorder_) return;
  TSaveDialog dialog(this);
  dialog.Title = ProgramText(kTextSaveTitle);
  dialog.Filter = ProgramText(kTextSaveFilter);
  dialog.Options |= ofOverwritePrompt;
  dialog.DefaultExt = "avi";
  if (ProgramSettings) dialog.InitialDir = ProgramSettings->GetExportFolder(kAviExportKind);
  std::string model = view_ && view_->DataBase ? view_->DataBase->GetFileName() : std::string();
  // Proposes the model's name for the video: "models/frame2.dat" becomes "frame2.dat", then
  // "frame2", then "frame2.avi". The folder is cut off before the extension, or a dot in a folder
  // name could be taken for the start of an extension.
  if (const size_t slash = model.rfind('/'); slash != std::string::npos) model.erase(0, slash + 1);
  if (const size_t dot = model.rfind('.'); dot != std::string::npos) model.erase(dot);
  dialog.FileName = model.empty() ? std::string() : model + ".avi";
  if (!dialog.Execute()) return;
  const std::string file = dialog.FileName;
  if (ProgramSettings)
    if (const size_t slash = file.rfind('/'); slash != std::string::npos)
      ProgramSettings->SetExportFolder(kAviExportKind, file.substr(0, slash + 1));
  Application->ProcessMessages();
  // The file there stays until the new one is complete: the writer renames
  // its own sibling over it only then.
  TAviWriter writer;
  // The video takes the size the frames were recorded at.
  writer.FrameHeight = recorder_->WorkBitmap().Height();
  writer.FrameWidth = recorder_->WorkBitmap().Width();
  writer.FrameDuration = Setup->FrameDuration;
  // A back and forth film runs through the frames twice, so 10 stored frames make a file of 20.
  writer.FrameCount = Setup->ForwardsOnly ? n_ : 2 * n_;
  writer.FileName = file;
  writer.Palette = &recorder_->Palette();
  writer.OnGetFrame = [this](TObject* sender, int32_t k) { return AVIGetBitmap(sender, k); };
  if (ProcessBar) ProcessBar->Start(FormatTextArgs(ProgramText(kTextWriting), {file}), true, writer.FrameCount);
  TScopeExit finish{[] {
    if (ProcessBar) ProcessBar->Finish();
  }};
  try {
    // lastAvi_ is set after the write has succeeded, so a failed export leaves the earlier name in
    // place.
    writer.Write();
    lastAvi_ = file;
  } catch (const std::exception& e) {
    // Nothing of the failed file is left; the user learns why.
    ShowError(ProgramText(kTextErrorTitle) + "|" + e.what());
  }
}

// Gives the view back as FormShow found it. The flag is cleared first, so a second call, such as
// the destructor's after a close, does nothing. The shown component must still be the one whose
// scale was kept.
void TfrmAnimacio::RestoreView() {
  if (!viewChanged_ || !view_) return;
  viewChanged_ = false;
  view_->SetScaleFactor(view_->Component, keptScale_);
  view_->SetScaleFactor(7, keptScale7_);
  view_->SetScaleMode(keptScaleMode_);
  if (view_->AnalysisKind == 2 && increments_ > 1) LoadIncrement(keptStep_);
  view_->SetAnimating(false);
  view_->AnimReversed = false;
  view_->AnimFactor = 1;
  // Animation frames of a load history leave the common ranges in the view. They are computed
  // again here, after the kept increment and scale mode are back, so that they fit what is shown.
  if (view_->AnalysisKind == 2 && view_->ScaleMode != 2) {
    view_->ClearRanges();
    view_->UpdateRanges();
  }
  // Comes after the level factor and colour order are reset; otherwise the legend would keep the
  // levels of the last frame.
  if (view_->UsesColourLegend()) view_->RebuildColourScale();
  view_->Invalidate({vcRepaint});
  view_->Repaint();
}

// The view is restored before the settings are checked, so it is given back even when there is no
// settings object to write to.
void TfrmAnimacio::FormClose(TObject* Sender, TCloseAction& Action) {
  Timer->SetEnabled(false);
  TfrmDefault::FormClose(Sender, Action);
  RestoreView();
  if (!ProgramSettings) return;
  ProgramSettings->SetSpeed(trSpeed->Position());
  ProgramReals[10] = Setup->FrameDuration;
  ProgramSettings->SetAnimationPage(Setup->AviPageActive() ? 1 : 0);
  const uint8_t kind = view_ ? view_->AnalysisKind : 0;
  // Kind 1 saves both frame count and direction. Kinds from 3 up save the count alone, because
  // FormShow set their direction. Kind 2 saves neither, as its count may have come from the load
  // history.
  if (kind == 1) {
    ProgramSettings->SetFrames(Setup->FrameCount);
    ProgramSettings->SetDirection(Setup->ForwardsOnly);
  } else if (kind >= 3) {
    ProgramSettings->SetFrames(Setup->FrameCount);
  }
}
