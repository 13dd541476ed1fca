/*
 * Lets the user choose one of four ways to divide lines, checks the value typed and draws a
 * preview of the result. Showing the dialog loads the stored settings, and choosing a mode then
 * reconfigures one shared value label with its unit, limits and editor. Each edit goes through
 * UpdateParams, which reduces the value to a share of the longest line and asks for a redraw.
 * Out-of-range values come in through Overflow and Underflow, which warn and put in a usable
 * value. Longest and Shortest must be set before showing, because limits and preview are computed
 * from them.
 */
#include "edit/geometry/frmVonalFeloszto.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "edit/geometry/LineDivision.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

constexpr int32_t kTextCaption = 1325, kTextHeading = 1326, kTextFirstMode = 1327, kTextAtEnd = 1331,
                  kTextRatioBeyond = 1332, kTextLengthBeyond = 1333, kTextTooManyParts = 1334,
                  kTextRatioCaption = 1335, kTextDistanceCaption = 1336, kTextPartsCaption = 1337,
                  kTextTooSmall = 1338, kTextTooFewParts = 1339, kTextBeyondShortest = 1323,
                  kTextLeftWhole = 1324, kTextOverflowTitle = 470, kTextWarningTitle = 472;
// These numbers are the item indexes of the radio group and also the value kept in the settings,
// so reordering them would change what a stored choice means.
constexpr int32_t kModeRatio = 0, kModeDistance = 1, kModeCount = 2, kModeLength = 3;
constexpr double kRatioStep = 0.05;
// The preview bar: the longest line, 185 pixels from x = 5 at y = 20.
constexpr int32_t kBarX0 = 5, kBarLength = 185, kBarY = 20;
// From this many parts the division points merge into a band.
constexpr int32_t kBandParts = 30;

TMertekObj& RatioUnit() {
  // One static object serves all dialogs, so its address stays valid after any of them closes.
  static TNullMertek ratio;
  return ratio;
}

void Warn(int32_t title, const std::string& message) { ShowWarning(ProgramText(title) + "|" + message, 1); }

}  // namespace

TfrmVonalFeloszto::TfrmVonalFeloszto(TComponent* AOwner, double tolerance, TMertekObj* lengthUnit)
    : TfrmPara(AOwner), tolerance_(tolerance), lengthUnit_(lengthUnit) {
  SetName("frmVonalFeloszto");
  SetClientWidth(430);
  SetClientHeight(190);

  laFelosztas = new TLabel(this);
  laFelosztas->SetName("laFelosztas");
  laFelosztas->SetParent(this);
  laFelosztas->SetBounds(10, 8, 200, 16);

  rgModszer = new TRadioGroup(this);
  rgModszer->SetName("rgModszer");
  rgModszer->SetParent(this);
  rgModszer->SetBounds(10, 28, 200, 112);
  // The four captions are consecutive texts, 1327 to 1330, in the order of the mode constants.
  for (int32_t k = 0; k < 4; ++k) rgModszer->Items()->Add(ProgramText(kTextFirstMode + k));
  rgModszer->OnClick = [this](TObject*) { rgModszerClick(); };

  te_ArH = new TTmrEdit(this);
  te_ArH->SetName("te_ArH");
  te_ArH->SetParent(this);
  te_ArH->SetEditType(edtFloat);
  tsp_N = new TTmrSpinEdit(this);
  tsp_N->SetName("tsp_N");
  tsp_N->SetParent(this);
  tsp_N->SetEditType(edtFloat);
  tsp_N->UpdateOnButtons = true;
  // Both editors occupy the same place; rgModszerClick shows one and hides the other.
  for (TControl* c : {static_cast<TControl*>(te_ArH), static_cast<TControl*>(tsp_N)}) c->SetBounds(300, 34, 100, 21);
  lm_ArH = new TLabelMertek(this);
  lm_ArH->SetName("lm_ArH");
  lm_ArH->SetParent(this);
  lm_ArH->MoveSisterRunTime = false;
  lm_ArH->SetAlignment(TAlignment::taRightJustify);
  lm_ArH->SetBounds(220, 37, 76, 17);
  for (auto* e : {static_cast<TTmrEdit*>(te_ArH)}) {
    e->OnUpdate = [this](TObject*) { UpdateParams(); };
    e->OnChange = [this](TObject*) { UpdateParams(); };
    e->OnOverflow = [this](TObject* s) { Overflow(s); };
    e->OnUnderflow = [this](TObject* s) { Underflow(s); };
  }
  tsp_N->OnUpdate = [this](TObject*) { UpdateParams(); };
  tsp_N->OnChange = [this](TObject*) { UpdateParams(); };
  tsp_N->OnOverflow = [this](TObject* s) { Overflow(s); };
  tsp_N->OnUnderflow = [this](TObject* s) { Underflow(s); };

  DrawBox1->SetBounds(220, 70, 196, 40);
  DrawBox1->OnDraw = [this](TObject*) { DrawBox1Draw(); };
  la0 = new TLabel(this);
  la0->SetName("la0");
  la0->SetParent(this);
  la0->SetBounds(220 + kBarX0 - 3, 112, 40, 16);
  la1 = new TLabel(this);
  la1->SetName("la1");
  la1->SetParent(this);
  la1->SetAlignment(TAlignment::taCenter);
  la1->SetBounds(220 + kBarX0 + kBarLength - 40, 112, 80, 16);
  laMin = new TLabel(this);
  laMin->SetName("laMin");
  laMin->SetParent(this);
  laMin->SetAlignment(TAlignment::taCenter);
  laMin->SetBounds(220, 128, 80, 16);

  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, 155, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, 155, 82, 25);
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreate();
  };
  // Here the dialog's own part runs before the base handler, the reverse of OnCreate, so the
  // values are loaded by the time the base handler runs.
  OnShow = [this](TObject* s) {
    FormShow();
    TfrmPara::FormShow(s);
    laFelosztas->Font().Style |= 1;
    laFelosztas->Font().Changed();
  };
  OnClose = [this](TObject* s, TCloseAction& action) {
    FormClose(action);
    TfrmPara::FormClose(s, action);
  };
}

void TfrmVonalFeloszto::FormCreate() {
  HelpContext = kLineDivisionDialogHelp;
  // Clears the line lengths too, so the tool has to set Longest and Shortest after this has run.
  PreviewRatio = 0;
  Longest = 0;
  Shortest = 0;
  laMin->SetVisible(false);
  SetCaption(ProgramText(kTextCaption));
  laFelosztas->SetCaption(ProgramText(kTextHeading));
}

// With no item selected the index is -1, which the clamp turns into the ratio mode.
int32_t TfrmVonalFeloszto::Mode() const { return std::clamp(rgModszer->ItemIndex(), kModeRatio, kModeLength); }

double TfrmVonalFeloszto::Value() const { return lm_ArH->ValueExt(); }

void TfrmVonalFeloszto::SetValue(double x) {
  if (Mode() == kModeCount) lm_ArH->SetValueInt(int32_t(std::lround(x)));
  else lm_ArH->SetValueExt(x);
}

// Rounding undoes the inexact reciprocal: 1.0 / 3 gives 3 again. A ratio of 0 means there is
// nothing to show and gives 0.
int32_t TfrmVonalFeloszto::PreviewParts() const {
  return PreviewRatio > 0 ? int32_t(std::lround(1 / PreviewRatio)) : 0;
}

void TfrmVonalFeloszto::FormShow() {
  // The settings file may hold anything: each value is read into the range
  // the dialog allows, so that no count beyond it reaches the preview.
  int32_t mode = ProgramSettings ? ProgramSettings->GetLineDivision() : 0;
  if (mode < kModeRatio || mode > kModeLength) mode = kModeRatio;
  rgModszer->SetItemIndex(mode);
  ratio_ = ProgramSettings ? ProgramSettings->GetLineDivisionRatio() : 0.5;
  // The editing tolerance as a share of the longest line: 0.01 on a length of 2 gives 0.005, so
  // ratios from 0.005 to 0.995 are accepted.
  const double r0 = Longest > 0 ? tolerance_ / Longest : 0;
  // Written as a negated range test so that NaN, which fails every comparison, also falls back to
  // the default. The distance below is tested the same way.
  if (!(ratio_ >= r0 && ratio_ <= 1 - r0)) ratio_ = 0.5;
  distance_ = ProgramSettings ? ProgramSettings->GetLineDivisionDistance() : 0.5;
  if (!(distance_ >= tolerance_ && distance_ <= Longest - tolerance_)) distance_ = Longest / 2;
  parts_ = std::clamp(ProgramSettings ? ProgramSettings->GetLineN() : 4, kLineDivisionMinParts, kLineDivisionMaxParts);
  // Loads the stored values into the controls, so ratio_, distance_ and parts_ must be settled
  // before this call.
  rgModszerClick();
}

// Sets up the value label for the chosen mode: editor first, then type, unit and limits, and the
// value last, so that it meets the limits of its own mode. The value comes from the stored
// members, which change on showing and on OK, so a number typed in one mode is lost when another
// is chosen.
void TfrmVonalFeloszto::rgModszerClick() {
  if (ModalResult() == mrCancel) return;
  const int32_t mode = Mode();
  const TMertekObj* unit = lengthUnit_;
  auto lengthText = [unit](double x) { return unit ? unit->FormatValue(x, true) : FormatFloat("0.###", x); };
  if (mode == kModeRatio || mode == kModeCount) {
    te_ArH->Hide();
    lm_ArH->SetSister(tsp_N);
    tsp_N->Show();
    laMin->Hide();
    // Drops the previous mode's unit first; the part count is a plain number and stays without
    // one.
    lm_ArH->SetMertek(nullptr);
    if (mode == kModeRatio) {
      lm_ArH->SetEditType(edtFloat);
      lm_ArH->SetMertek(&RatioUnit());
      const double r0 = Longest > 0 ? tolerance_ / Longest : 0;
      lm_ArH->SetLimits(r0, 1 - r0, kRatioStep);
      // The ratio shows its decimals, not the integer a spin edit shows.
      tsp_N->OnValToStr = [](TObject*, double x) { return FloatToStrF(x, TFloatFormat::ffGeneral, 15, 0); };
      lm_ArH->SetCaption(ProgramText(kTextRatioCaption));
      la0->SetCaption("0");
      la1->SetCaption("1");
      lm_ArH->SetValueExt(ratio_);
    } else {
      lm_ArH->SetEditType(edtCardinal);
      lm_ArH->SetIntLimits(kLineDivisionMinParts, kLineDivisionMaxParts, 1);
      lm_ArH->SetCaption(ProgramText(kTextPartsCaption));
      la0->SetCaption("");
      la1->SetCaption("");
      lm_ArH->SetValueInt(parts_);
    }
  } else {
    tsp_N->Hide();
    lm_ArH->SetSister(te_ArH);
    te_ArH->Show();
    lm_ArH->SetEditType(edtFloat);
    lm_ArH->SetMertek(lengthUnit_);
    // A division point must stay a tolerance away from the far end, but a longest piece may equal
    // the whole line. With Longest 10 and a tolerance of 0.01 the upper limits are 9.99 and 10.
    lm_ArH->SetLimits(tolerance_, mode == kModeDistance ? Longest - tolerance_ : Longest, 0);
    lm_ArH->SetCaption(ProgramText(kTextDistanceCaption));
    la0->SetCaption("0");
    la1->SetCaption(lengthText(Longest));
    // Distance and longest piece share one stored value, so each starts from what the other last
    // saved.
    lm_ArH->SetValueExt(distance_);
  }
  // The caption may have changed the label's width, so it is centred under the bar's end again.
  la1->SetLeft(DrawBox1->Left() + kBarX0 + kBarLength - la1->Width() / 2);
  UpdateParams();
}

void TfrmVonalFeloszto::UpdateParams() {
  const double v = lm_ArH->ValueExt();
  switch (Mode()) {
    case kModeRatio: PreviewRatio = v; break;
    case kModeDistance: PreviewRatio = Longest > 0 ? v / Longest : 0; break;
    case kModeCount: {
      const int32_t n = lm_ArH->ValueInt();
      PreviewRatio = n < 2 ? 0 : 1.0 / n;
      break;
    }
    // Takes the fewest equal parts that do not exceed v: for Longest 10 and v = 3, 10 / 3 rounds
    // up to 4 parts and the ratio is 0.25.
    default: PreviewRatio = v > 0 ? 1.0 / std::ceil(Longest / v) : 0; break;
  }
  // Catches a Longest of 0 in the length mode, where the part count is 0 and its reciprocal
  // infinite.
  if (!std::isfinite(PreviewRatio)) PreviewRatio = 0;
  Valid = lm_ArH->HasSisterText();
  if (DrawBox1) DrawBox1->Invalidate();
}

void TfrmVonalFeloszto::DrawBox1Draw() {
  TDrawBox* box = DrawBox1;
  TCanvas& c = box->DrCanvas();
  auto line = [&c](int32_t ax, int32_t ay, int32_t bx, int32_t by, TColor color) {
    c.Pen.Color = color;
    c.Pen.Changed();
    c.MoveTo(ax, ay);
    c.LineTo(bx, by);
  };
  const int32_t x1 = kBarX0 + kBarLength;
  const int32_t mode = Mode();
  const bool lengths = mode == kModeDistance || mode == kModeLength;
  int32_t xs = x1;
  // The solid part of the bar ends at the shortest line's length. With Shortest 4 and Longest 10
  // it covers 74 of the 185 pixels and xs is 79. In the other modes the whole bar is solid.
  if (lengths && Longest > 0)
    xs = kBarX0 + int32_t(std::lround(kBarLength * std::clamp(Shortest / Longest, 0.0, 1.0)));
  line(kBarX0, kBarY, xs, kBarY, clBtnText);
  box->FillSquare(kBarX0, kBarY, 2, clBtnText);
  box->FillSquare(x1, kBarY, 2, clBtnText);
  // Without a value in the field just the bar is drawn, with no division points.
  if (!Valid) {
    if (lengths) box->DrawDottedHorzLine(xs, x1, kBarY, clBtnText);
    laMin->Hide();
    return;
  }
  if (lengths) {
    // Beyond the shortest line's end only the longer lines reach.
    box->DrawDottedHorzLine(xs, x1, kBarY, clBtnText);
    line(xs, kBarY - 4, xs, kBarY + 5, clBtnText);
    // Lines of equal length, within the tolerance, need no separate mark for the shortest one.
    if (std::fabs(Longest - Shortest) > tolerance_) {
      const TMertekObj* unit = lengthUnit_;
      laMin->SetCaption(unit ? unit->FormatValue(Shortest, false) : FormatFloat("0.###", Shortest));
      laMin->SetLeft(box->Left() + xs - laMin->Width() / 2);
      // Red shows that the value reaches or passes the end of the shortest line.
      laMin->Font().Color = Value() >= Shortest ? clRed : clBlack;
      laMin->Font().Changed();
      laMin->Show();
    } else {
      laMin->Hide();
    }
  }
  const double r = std::clamp(PreviewRatio, 0.0, 1.0);
  if (mode == kModeRatio || mode == kModeDistance) {
    const int32_t x = kBarX0 + int32_t(std::lround(kBarLength * r));
    line(kBarX0, kBarY - 14, kBarX0, kBarY + 4, clBtnText);
    line(x, kBarY - 14, x, kBarY + 4, clBtnText);
    box->FillSquare(x, kBarY, 2, clBlue);
    // At 6 pixels or less there is no room for the arrow, so it is left out.
    if (x - kBarX0 > 6) box->DrawDoubleArrow(kBarX0, kBarY - 10, x, kBarY - 10, clBlue);
    return;
  }
  const int32_t n = PreviewParts();
  if (n < 2) return;
  if (n >= kBandParts) {
    c.Brush.Color = clBlue;
    c.Brush.Changed();
    // The right and bottom edges of a filled rectangle are exclusive, hence the extra pixel to
    // cover the bar's end at x1.
    c.FillRect(TRect{kBarX0, kBarY - 2, x1 + 1, kBarY + 3});
    return;
  }
  // Draws n - 1 inner points, each computed from k rather than by adding a rounded step, so errors
  // do not pile up. Four parts give x = 51, 98 and 144.
  for (int32_t k = 1; k < n; ++k)
    box->FillSquare(kBarX0 + int32_t(std::lround(double(kBarLength) * k / n)), kBarY, 2, clBlue);
}

void TfrmVonalFeloszto::Overflow(TObject* Sender) {
  TfrmPara::Overflow(Sender);
  // After a cancel no warning is shown and the value is left alone.
  if (ModalResult() == mrCancel) return;
  const double v = Value();
  switch (Mode()) {
    case kModeRatio:
      // The text depends on how far the point lies from the line's end. With Longest 10 and a
      // tolerance of 0.01, a ratio of 1.2 is 2 units off and counts as beyond, while 0.9995 is
      // 0.005 off and counts as at the end.
      Warn(kTextOverflowTitle, ProgramText(std::fabs((1 - v) * Longest) >= tolerance_ ? kTextRatioBeyond : kTextAtEnd));
      SetValue(0.5);
      break;
    case kModeDistance:
      Warn(kTextOverflowTitle, ProgramText(std::fabs(Longest - v) >= tolerance_ ? kTextLengthBeyond : kTextAtEnd));
      SetValue(Longest / 2);
      break;
    case kModeCount:
      Warn(kTextOverflowTitle, ProgramText(kTextTooManyParts));
      // A count falls back to the nearest limit, whereas the other modes restart from a fraction
      // of the longest line.
      SetValue(kLineDivisionMaxParts);
      break;
    default:
      Warn(kTextOverflowTitle, ProgramText(kTextLengthBeyond));
      SetValue(Longest / 5);
      break;
  }
  UpdateParams();
}

// The counterpart of Overflow for values that are too small. Ratio and lengths get the same
// replacements as there, and the count goes to its minimum.
void TfrmVonalFeloszto::Underflow(TObject* Sender) {
  TfrmPara::Underflow(Sender);
  if (ModalResult() == mrCancel) return;
  switch (Mode()) {
    case kModeRatio:
      Warn(kTextOverflowTitle, ProgramText(kTextTooSmall));
      SetValue(0.5);
      break;
    case kModeDistance:
      Warn(kTextOverflowTitle, ProgramText(kTextTooSmall));
      SetValue(Longest / 2);
      break;
    case kModeCount:
      Warn(kTextOverflowTitle, ProgramText(kTextTooFewParts));
      SetValue(kLineDivisionMinParts);
      break;
    default:
      Warn(kTextOverflowTitle, ProgramText(kTextTooSmall));
      SetValue(Longest / 5);
      break;
  }
  UpdateParams();
}

void TfrmVonalFeloszto::FormClose(TCloseAction&) {
  const int32_t mode = Mode();
  // The mode is kept even when the dialog is cancelled; the value itself is stored on OK alone.
  if (ProgramSettings) ProgramSettings->SetLineDivision(mode);
  if (ModalResult() != mrOk) return;
  const double v = Value();
  if (mode == kModeRatio) {
    ratio_ = v;
    if (ProgramSettings) ProgramSettings->SetLineDivisionRatio(v);
  } else if (mode == kModeCount) {
    parts_ = std::clamp(lm_ArH->ValueInt(), kLineDivisionMinParts, kLineDivisionMaxParts);
    if (ProgramSettings) ProgramSettings->SetLineN(parts_);
  } else {
    distance_ = v;
    if (ProgramSettings) ProgramSettings->SetLineDivisionDistance(v);
    // Applies to both length modes and warns without stopping the close. With Shortest 4 and a
    // tolerance of 0.01, 3.995 brings the warning and 3.98 does not.
    if (v > Shortest - tolerance_)
      Warn(kTextWarningTitle, ProgramText(kTextBeyondShortest) + " " + ProgramText(kTextLeftWhole));
  }
}
