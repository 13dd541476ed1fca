#include "display/frColorMap.h"

#include <algorithm>
#include <cmath>

#include "display/LegendScale.h"
#include "display/frMapper.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "graphics/devices/DevStd.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/SajatCom.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kHeaderHeight = 13;
constexpr int32_t kLengthQuantity = 2;  // the model's coordinates
constexpr TColor kLegendGrey = 0xE0E0E0;

// The band colours at the two ends are hatched over white.
TBrushStyle LegendBrushStyle(int32_t colour) {
  if (colour == 0) return TBrushStyle::bsBDiagonal;
  if (colour == 30) return TBrushStyle::bsFDiagonal;
  return TBrushStyle::bsSolid;
}

TColor LegendColour(int32_t colour) { return MapPalette[size_t(std::clamp(colour, 0, kMapPaletteSize - 1))]; }

// The program font of the settings; the font stays as it is before they are read.
void AssignProgramFont(TFont& font, bool bySize) {
  const TFontSetting& f = ProgramFonts[feScreen];
  if (f.name.empty()) return;
  font.Charset = f.charset;
  font.Name = f.name;
  font.Pitch = TFontPitch(f.pitch <= 2 ? f.pitch : 0);
  font.Style = f.style;
  font.Color = f.color;
  if (bySize && f.size > 0) font.SetSize(f.size);
  else if (f.height != 0) font.SetHeight(f.height);
}

std::string LevelText(float v, const TMertekObj* unit) {
  if (unit) return unit->FormatValue(v, false);
  return FloatToStrF(double(v), TFloatFormat::ffGeneral, 7, 0);
}

}  // namespace

TfrmColorMap::TfrmColorMap(TComponent* AOwner) : TViewLegendForm(AOwner) {
  Header->SetAlign(TAlign::alTop);
  Header->SetHeight(kHeaderHeight);
  lm_M = new TLabel(this);
  lm_M->SetName("lm_M");
  lm_M->SetParent(this);
  lm_U = new TLabel(this);
  lm_U->SetName("lm_U");
  lm_U->SetParent(this);
  Scale = new TPaintBox(this);
  Scale->SetName("Scale");
  Scale->SetParent(this);
  Scale->OnPaint = [this](TObject*) { PaintScale(); };
  Scale->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    FormMouseDown(s, b, sh, x, y + Scale->Top());
  };
  Scale->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y + Scale->Top()); };
  Scale->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    FormMouseUp(s, b, sh, x, y + Scale->Top());
  };
  Scale->OnClick = [this](TObject* s) { FormClick(s); };
  te_N = new TTmrEdit(this);
  te_N->SetName("te_N");
  te_N->SetParent(this);
  te_N->SetEditType(edtCardinal);
  te_N->SetMaxLength(2);
  te_N->MinValue = 1;
  te_N->MaxValue = kMaxLevelCount;
  te_N->OnUpdate = [this](TObject* s) { te_NUpdate(s); };
  te_N->OnOverflow = te_N->OnUpdate;
  te_N->OnUnderflow = te_N->OnUpdate;
  te_N->OnExit = te_N->OnUpdate;
  pmSet = new TPopupMenu(this);
  auto item = [this](const char* name, int32_t text, TNotifyEvent click) {
    auto* m = new TMenuItem(this);
    m->SetName(name);
    m->SetCaption(text ? ProgramText(text) : std::string("-"));
    m->OnClick = std::move(click);
    pmSet->Items()->Add(m);
    return m;
  };
  miMMT = item("miMMT", kTextMinMaxWhole, [this](TObject* s) { miMMTClick(s); });
  miMMR = item("miMMR", kTextMinMaxShown, [this](TObject* s) { miMMRClick(s); });
  miAMT = item("miAMT", kTextAbsWhole, [this](TObject* s) { miAMTClick(s); });
  miAMR = item("miAMR", kTextAbsShown, [this](TObject* s) { miAMRClick(s); });
  for (TMenuItem* m : {miMMT, miMMR, miAMT, miAMR}) {
    m->SetRadioItem(true);
    m->GroupIndex = 1;
  }
  item("miLine", 0, nullptr);
  miSet = item("miSet", kTextScaleSettings, [this](TObject* s) { miSetClick(s); });
  pmSet->OnPopup = [this](TObject* s) { pmSetPopup(s); };
  Scale->SetPopupMenu(pmSet);
  OnShow = [this](TObject* s) {
    FormShow(s);
    TfrmDefault::FormShow(s);
  };

  paint_ = std::make_unique<TBitmap>(1, 1);
  measure_ = std::make_unique<TBitmap>(1, 1);
  tex_ = std::make_unique<TTEX>();
  // A provisional scale until the view's first reload.
  SetCaptionText("W_X_X");
  SetUnit(GetQuantityObject(kLengthQuantity));
  TLevels provisional{};
  for (int32_t i = 0; i <= 29; ++i) provisional[size_t(i)] = float(2 * i * 3.92873);
  SetScale(provisional, 24, false);
  MeasureBox();
}

TfrmColorMap::~TfrmColorMap() = default;

// ---- state ----

void TfrmColorMap::RecomputeColours() {
  topBox_ = TopBoxIndex(count_, scaleKind_);
  if (topBox_ >= 0) ChooseScaleColours(topBox_, colours_, false, reverse_);
}

void TfrmColorMap::SetScale(const TLevels& values, int32_t count, bool reverse) {
  values_ = values;
  reverse_ = reverse;
  count_ = ClampLevelCount(count);
  RecomputeColours();
  lowest_ = values_[1];
  highest_ = values_[size_t(count_)];
  if (!Visible()) return;
  BuildTexts();
  FitWidth();
  FitHeight();
  Scale->Invalidate();
}

void TfrmColorMap::SetCaptionText(const std::string& text) {
  caption_ = text;
  lm_M->SetCaption(text);
}

void TfrmColorMap::SetUnit(const TMertekObj* unit) {
  unit_ = unit;
  const std::string name = unit ? unit->GetUnitName() : std::string();
  lm_U->SetCaption(name.empty() ? std::string() : "[" + name + "]");
  CentreLabels();
  Invalidate();
}

void TfrmColorMap::SetScaleKind(uint8_t kind) {
  if (kind == scaleKind_) return;
  scaleKind_ = kind;
  RecomputeColours();
  if (Visible()) FitHeight();
}

void TfrmColorMap::SetLevelCount(int32_t count) {
  count_ = ClampLevelCount(count);
  RecomputeColours();
  if (Visible()) FitHeight();
}

void TfrmColorMap::SetLegendKind(uint8_t kind) {
  legendKind_ = kind;
  if (kind == 1) {
    scaleKind_ = 2;
    SetScale(TLevels{}, 2, reverse_);
  }
  Scale->SetPopupMenu(kind == 0 ? pmSet : nullptr);
  te_N->SetEnabled(kind == 0);
  lm_U->SetVisible(kind == 0);
}

void TfrmColorMap::LoadFromView() {
  if (!View) return;
  std::string label;
  const TMertekObj* unit = nullptr;
  int32_t extra = 0;
  const int32_t c = View->Component;
  if (c >= 15 && c <= 17 && View->DataBase) {
    const TDBTeherEsetObj& cases = View->DataBase->LoadCases();
    if (View->CaseId >= 1 && View->CaseId <= cases.Count()) extra = cases.GetInfluenceComponent(View->CaseId);
  }
  ResultLabelAndUnit(c, View->DisplayKind, label, extra, unit);
  SetCaptionText(label);
  SetUnit(unit);
  SetScaleKind(View->EffectiveDisplayKind());
  SetLegendKind(uint8_t(View->ReinforcementLegendKind()));
  SetScale(View->Levels, View->ColourCount, View->AnimReversed);
}

// ---- texts and sizes ----

int32_t TfrmColorMap::TextWidthOf(const std::string& text) {
  TCanvas& c = measure_->Canvas();
  AssignProgramFont(c.Font, false);
  tex_->SetDC(&c);
  tex_->SetFontFromCanvas(c);
  return tex_->TextWidth(text);
}

void TfrmColorMap::MeasureBox() {
  TCanvas& c = measure_->Canvas();
  AssignProgramFont(c.Font, false);
  // The settings may hold a font height of 0: the text as drawn gives the size then.
  boxSize_ = LegendBoxSize(ProgramFonts[feScreen].height, c.TextHeight("1"));
  pitch_ = std::max(1, boxSize_ * pitchPercent_ / 100);
}

void TfrmColorMap::BuildTexts() {
  texts_.clear();
  if (legendKind_ == 1) {
    texts_ = {ProgramText(kTextLegendNone), ProgramText(kTextLegendSome)};
  } else if (legendKind_ == 2) {
    TStringList* list = View ? View->LegendTexts.get() : nullptr;
    for (int32_t i = 1; i <= count_; ++i) {
      const int32_t k = count_ - i;
      texts_.push_back(list && k < list->Count() ? list->Strings(k) : std::string());
    }
  } else {
    for (int32_t i = 0; i < count_; ++i) texts_.push_back(LevelText(values_[size_t(count_ - i)], unit_));
  }
  widestText_ = 0;
  for (const std::string& t : texts_) widestText_ = std::max(widestText_, TextWidthOf(t));
}

void TfrmColorMap::CentreLabels() {
  const int32_t w = ClientWidth();
  lm_U->SetLeft((w - lm_U->Width()) * 8 / 16);
  lm_M->SetLeft((w - lm_M->Width()) * 7 / 16);
}

void TfrmColorMap::FitWidth() {
  int32_t w = boxSize_ + widestText_ + 6 * margin_;
  if (lm_U->Visible() && w - 3 * margin_ < lm_U->Width()) w = lm_U->Width() + 3 * margin_;
  if (w - 3 * margin_ < lm_M->Width()) w = lm_M->Width() + 3 * margin_;
  const int32_t right = Left() + Width();
  const bool rightHalf = Parent() && Left() > Parent()->ClientWidth() / 2;
  SetClientWidth(w);
  if (rightHalf) SetLeft(right - Width());
  btnClose->SetLeft(ClientWidth() - 19);
  te_N->SetHeight(boxSize_ + 7);
  te_N->SetWidth(TextWidthOf("30") + 13);
  CentreLabels();
}

void TfrmColorMap::FitHeight() {
  lm_M->SetTop(kHeaderHeight + 1);
  lm_U->SetTop(lm_M->Top() + lm_M->Height());
  headerBottom_ = (lm_U->Visible() ? lm_U->Top() + lm_U->Height() : lm_M->Top() + lm_M->Height()) + 1;
  const int32_t editHeight = te_N->Height();
  SetClientHeight(LegendHeight(pitch_, topBox_, headerBottom_, editHeight));
  Scale->SetBounds(0, headerBottom_, ClientWidth(), std::max(1, ClientHeight() - headerBottom_));
  PlaceGrip();
  te_N->SetValueInt(count_);
  CentreLabels();
}

void TfrmColorMap::PlaceGrip() {
  const int32_t editHeight = te_N->Height();
  gripTop_ = ClientHeight() - 3 - editHeight;
  te_N->SetBounds(margin_, gripTop_, te_N->Width(), editHeight);
  grip_ = TRect{te_N->Left() + te_N->Width(), gripTop_, ClientWidth(), gripTop_ + editHeight};
}

void TfrmColorMap::FormShow(TObject*) {
  MeasureBox();
  BuildTexts();
  FitWidth();
  FitHeight();
}

// ---- painting ----

void TfrmColorMap::PaintTo(TCanvas& c, int32_t width, int32_t height) {
  c.Brush.Color = clBtnFace;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(TRect{0, 0, width, height});
  AssignProgramFont(c.Font, false);
  tex_->SetDC(&c);
  tex_->SetFontFromCanvas(c);
  const int32_t p = pitch_, d = LegendBoxGap(boxSize_);
  auto ridge = [&c, width](int32_t y) {
    c.Pen.Color = clBtnShadow;
    c.MoveTo(0, y);
    c.LineTo(width - 4, y);
    c.Pen.Color = clBtnHighlight;
    c.MoveTo(0, y + 1);
    c.LineTo(width - 4, y + 1);
  };
  const bool onBoundaries = scaleKind_ == 2 || legendKind_ == 1;
  int32_t y = headerBottom_;
  const int32_t free = width - (2 * margin_ + boxSize_) - 3 * margin_;
  for (int32_t f = 1; f <= int32_t(texts_.size()); ++f) {
    y = onBoundaries ? p * f + headerBottom_ - d : p * (f - 1) + headerBottom_ + boxSize_ / 2;
    ridge(y);
    const std::string& t = texts_[size_t(f - 1)];
    const int32_t tw = tex_->TextWidth(t);
    int32_t x = 2 * margin_ + boxSize_;
    if (legendKind_ == 1) x = 3 * margin_ + boxSize_;
    else if (alignment_ == 1) x = width - tw - 3 * margin_;
    else if (alignment_ == 2) x = 2 * margin_ + boxSize_ + std::max(0, free - tw) / 2;
    c.Brush.Style = TBrushStyle::bsClear;
    tex_->TextOut(x, y + 2, t);
    c.Brush.Style = TBrushStyle::bsSolid;
  }
  if (!texts_.empty()) {
    ridge(y + p);
    c.Pen.Color = clBtnShadow;
    c.MoveTo(0, headerBottom_);
    c.LineTo(0, y + p);
  }
  for (int32_t i = 0; i <= topBox_ + 1; ++i) {
    const int32_t colour = colours_[size_t(std::clamp(topBox_ - i + 1, 0, 30))];
    const TRect box{margin_, p * i + headerBottom_, margin_ + boxSize_, p * i + headerBottom_ + boxSize_};
    const TBrushStyle style = LegendBrushStyle(colour);
    if (style != TBrushStyle::bsSolid) {
      c.Brush.Color = clWhite;
      c.FillRect(box);
      c.Brush.Color = LegendColour(colour);
      c.Brush.Style = style;
      c.Pen.Color = LegendColour(colour);
      const TPoint corners[4] = {{box.Left, box.Top}, {box.Right, box.Top}, {box.Right, box.Bottom}, {box.Left, box.Bottom}};
      c.Polygon(corners, 4);
      c.Brush.Style = TBrushStyle::bsSolid;
    } else {
      c.Brush.Color = LegendColour(colour);
      c.FillRect(box);
    }
    if (scaleKind_ != 2 && legendKind_ != 1) {
      // A sunken edge one pixel outside the box.
      c.Pen.Color = clBtnShadow;
      c.MoveTo(box.Left - 1, box.Bottom);
      c.LineTo(box.Left - 1, box.Top - 1);
      c.LineTo(box.Right + 1, box.Top - 1);
      c.Pen.Color = clBtnHighlight;
      c.MoveTo(box.Right, box.Top);
      c.LineTo(box.Right, box.Bottom);
      c.LineTo(box.Left - 1, box.Bottom);
    }
  }
  if (legendKind_ == 0)
    for (int32_t g = grip_.Top; g < height; g += 3) {
      c.Pen.Color = clBtnShadow;
      c.MoveTo(grip_.Left, g);
      c.LineTo(grip_.Right - 2, g);
      c.Pen.Color = clBtnHighlight;
      c.MoveTo(grip_.Left, g + 1);
      c.LineTo(grip_.Right - 2, g + 1);
    }
}

void TfrmColorMap::PaintScale() {
  TCanvas* target = Scale->Canvas();
  if (!target) return;
  const int32_t w = ClientWidth(), h = ClientHeight();
  // The picture only grows, so that stretching the legend draws without flicker.
  if (paint_->Width() < w || paint_->Height() < h) paint_->SetSize(std::max(w, paint_->Width()), std::max(h, paint_->Height()));
  PaintTo(paint_->Canvas(), w, h);
  target->Draw(0, -headerBottom_, *paint_);
}

std::unique_ptr<TBitmap> TfrmColorMap::Picture() {
  auto b = std::make_unique<TBitmap>(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
  TCanvas& c = b->Canvas();
  PaintTo(c, b->Width(), b->Height());
  c.Brush.Color = Header->Color();
  c.FillRect(TRect{0, 0, b->Width(), Header->Height()});
  c.Brush.Color = clBtnFace;
  c.FillRect(TRect{0, Header->Height(), b->Width(), headerBottom_});
  AssignProgramFont(c.Font, false);
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(lm_M->Left(), lm_M->Top(), caption_);
  if (lm_U->Visible()) c.TextOut(lm_U->Left(), lm_U->Top(), lm_U->Caption());
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = clWindow;
  c.FillRect(TRect{te_N->Left(), te_N->Top(), te_N->Left() + te_N->Width(), te_N->Top() + te_N->Height()});
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(te_N->Left() + 3, te_N->Top() + 2, std::to_string(count_));
  return b;
}

// ---- the count, the grip, the menu ----

void TfrmColorMap::te_NUpdate(TObject*) {
  int32_t n = te_N->ValueInt();
  if (n == count_) return;
  n = std::clamp(n, 1, kMaxLevelCount);
  SetLevelCount(n);
  InterpolateLevels(values_, count_, lowest_, highest_);
  BuildTexts();
  FitWidth();
  FitHeight();
  Scale->Invalidate();
  ApplyToView();
}

void TfrmColorMap::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  dragged_ = false;
  if (Button != TMouseButton::mbLeft || legendKind_ != 0) return;
  if (X < grip_.Left || X >= grip_.Right || Y < grip_.Top || Y >= grip_.Bottom) return;
  dragging_ = dragged_ = true;
  dragY_ = Y;
  dragHeight_ = ClientHeight();
  dragGripTop_ = gripTop_;
  lastDragCount_ = count_;
}

void TfrmColorMap::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  const bool overGrip = X >= grip_.Left && X < grip_.Right && Y >= grip_.Top && Y < grip_.Bottom;
  Scale->SetCursor(legendKind_ == 0 && (overGrip || dragging_) ? crSizeNS : crDefault);
  if (!dragging_) return;
  const int32_t h = dragHeight_ + (Y - dragY_);
  const int32_t k = DragLevelCount(h, te_N->Height(), pitch_, headerBottom_, scaleKind_);
  if (k == 0 || k == lastDragCount_) return;
  lastDragCount_ = k;
  SetClientHeight(h);
  SetLevelCount(k);
  InterpolateLevels(values_, count_, lowest_, highest_);
  BuildTexts();
  FitWidth();
  FitHeight();
  Scale->Repaint();
}

void TfrmColorMap::FormMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (!dragging_) return;
  dragging_ = false;
  // The view's data and its drawing change once, when the legend is let go.
  if (lastDragCount_ != 0) ApplyToView();
}

void TfrmColorMap::FormClick(TObject*) {
  if (dragged_ || dragging_) return;
  OpenSettings();
}

void TfrmColorMap::pmSetPopup(TObject*) {
  const uint8_t mode = View ? View->ScaleMode : 2;
  miAMT->SetChecked(mode == 0);
  miAMR->SetChecked(mode == 1);
  miMMT->SetChecked(mode == 3);
  miMMR->SetChecked(mode == 4);
}

void TfrmColorMap::miSetClick(TObject*) { OpenSettings(); }

void TfrmColorMap::ChangeScaleMode(uint8_t mode) {
  if (!View) return;
  View->SetScaleMode(mode);
  View->ComputeLevels(mode, count_, values_);
  if (count_ > 1) {
    lowest_ = values_[1];
    highest_ = values_[size_t(count_)];
  } else {
    values_[1] = 0;
  }
  BuildTexts();
  FitWidth();
  FitHeight();
  Scale->Invalidate();
  ApplyToView();
}

void TfrmColorMap::ApplyToView() {
  if (!View) return;
  View->SetColourCount(count_);
  View->SetLevels(values_);
}

void TfrmColorMap::OpenSettings() {
  if (legendKind_ != 0 || !View) return;
  TfrmMapper* dialog = NewForm<TfrmMapper>(this, this);
  const TPoint topLeft = ClientToScreen(TPoint{0, 0});
  const bool leftHalf = Parent() && Left() < Parent()->ClientWidth() / 2;
  dialog->SetTop(topLeft.y);
  dialog->SetLeft(leftHalf ? topLeft.x + Width() + 2 : topLeft.x - dialog->Width() - 2);
  std::string caption = caption_;
  caption.erase(caption.find_last_not_of(' ') + 1);
  dialog->SetCaption(caption + " " + dialog->Caption());
  dialog->ShowModal();
  dialog->Free();
}

// ---- the legend in a picture of the view ----

void TfrmColorMap::DrawOnDevice(TPaintDevice* device, int32_t dpi) {
  if (!device || !View) return;
  TPaintDevice& d = *device;
  AssignProgramFont(d.Font, true);
  if (d.MediumKind != 0) d.Font.PixelsPerInch = dpi;
  d.SelectStyle(27);
  // The legend's own colours and the colour tables in force come back on every path.
  struct TRestore {
    TfrmColorMap* legend;
    std::array<int32_t, 31> colours;
    TMapPalette palette, textPalette;
    TDrawColorTable drawColors;
    ~TRestore() {
      legend->colours_ = colours;
      MapPalette = palette;
      MapTextPalette = textPalette;
      DrawColors = drawColors;
    }
  } restore{this, colours_, MapPalette, MapTextPalette, DrawColors};
  ApplyColorScheme(d.MediumKind, d.DrawMode);
  if (topBox_ >= 0) ChooseScaleColours(topBox_, colours_, d.DrawMode != 0, reverse_);

  const double p = 1.2 * std::abs(d.TextHeight("1"));
  if (!(p > 0) || !std::isfinite(p)) return;
  const double b = p * 10 / 13, q = b / 2;
  const bool unitShown = lm_U->Visible();
  const double height = p * (topBox_ + (unitShown ? 4.5 : 3.5));
  const std::string unitText = unitShown && unit_ && !unit_->GetUnitName().empty() ? "[" + unit_->GetUnitName() + "]" : "";
  double widest = 0;
  for (const std::string& t : texts_) widest = std::max(widest, d.MarkupTextWidth(t));
  const double width = std::max({5 * q + widest, 2 * q + d.MarkupTextWidth(caption_), 2 * q + d.MarkupTextWidth(unitText)});

  // The corner of the view on the legend's side holds the legend; the view's
  // pixels are read over the picture's window for the time of the placement.
  TGDIPaintDevice* screen = View->GetGDIDevice();
  TViewportRec saved{};
  screen->GetViewport(2, saved);
  double tx1, ty1, tx2, ty2;
  d.GetViewportWindow(2, tx1, ty1, tx2, ty2);
  const uint8_t fit = screen->SetFitMode(d.FitMode);
  screen->DefineViewport(2, saved.Left, saved.Top, saved.Right, saved.Bottom, tx1, ty1, tx2, ty2);
  const int32_t previous = screen->SwitchViewport(2);
  const bool right = Left() + Width() / 2 > (saved.Left + saved.Right) / 2;
  const bool bottom = Top() + Height() / 2 > (saved.Top + saved.Bottom) / 2;
  double ax, ay;
  screen->DeviceToWorld(right ? Left() + Width() : Left(), bottom ? Top() + Height() : Top(), ax, ay);
  screen->DefineViewport(2, saved.Left, saved.Top, saved.Right, saved.Bottom, saved.XMin, saved.YMin, saved.XMax,
                         saved.YMax);
  screen->SwitchViewport(previous);
  screen->SetFitMode(fit);
  const double left = right ? ax - width : ax, rightX = left + width;
  const double top = bottom ? ay + height : ay, low = top - height;

  d.SelectViewport(2);
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Changed();
  d.Pen.Color = clBlack;
  d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Width = 4;
  d.Pen.Changed();
  d.Font.Color = clBlack;
  if (d.MediumKind != 1) {
    d.Brush.Color = clWhite;
    d.FillRect(left, low, rightX, top);
    if (d.DrawMode != 2) {
      d.Brush.Color = kLegendGrey;
      d.FillRect(left, low, rightX, top);
    }
  }
  auto line = [&d](double x1, double y1, double x2, double y2) {
    d.MoveTo(x1, y1);
    d.LineTo(x2, y2);
  };
  line(left, low, rightX, low);
  line(rightX, low, rightX, top);
  line(rightX, top, left, top);
  line(left, top, left, low);
  const int32_t alignH = d.TextAlignH, alignV = d.TextAlignV;
  d.SetTextAlign(6, 0);
  d.MarkupTextOut(caption_, (left + rightX) / 2 - d.MarkupTextWidth(caption_) / 2, top - q / 2);
  if (!unitText.empty()) d.MarkupTextOut(unitText, (left + rightX) / 2 - d.MarkupTextWidth(unitText) / 2, top - q / 2 - p);
  d.SetTextAlign(0, 0);
  const double r = unitShown ? (scaleKind_ == 2 ? 2.2 : 1.7) : (scaleKind_ == 2 ? 1.2 : 0.7);
  const double firstRow = top - (r + 1) * p;
  d.Pen.Width = 5;
  d.Pen.Changed();
  double y = firstRow;
  for (int32_t f = 1; f <= int32_t(texts_.size()); ++f) {
    y = firstRow - (f - 1) * p;
    line(left, y, rightX, y);
    const std::string& t = texts_[size_t(f - 1)];
    const double tw = d.MarkupTextWidth(t), textLeft = left + q + b + q;
    double x = textLeft;
    if (alignment_ == 1) x = rightX - q - tw;
    else if (alignment_ == 2) x = textLeft + (rightX - q - textLeft - tw) / 2;
    d.MarkupTextOut(t, x, y - p / 10);
  }
  if (!texts_.empty()) line(left, y - p, rightX, y - p);
  for (int32_t i = 0; i <= topBox_ + 1; ++i) {
    const int32_t colour = colours_[size_t(std::clamp(topBox_ - i + 1, 0, 30))];
    const double row = firstRow - i * p;
    const double boxTop = row + (scaleKind_ == 2 ? (b + p) / 2 : b / 2);
    const double x1 = left + q, x2 = left + q + b, y1 = boxTop - b, y2 = boxTop;
    const TBrushStyle style = LegendBrushStyle(colour);
    if (style != TBrushStyle::bsSolid) {
      d.Brush.Color = DrawColors[1];
      d.Brush.Style = TBrushStyle::bsSolid;
      d.FillRect(x1, y1, x2, y2);
      d.Brush.Color = LegendColour(colour);
      d.Brush.Style = style;
      d.Brush.Changed();
      d.Pen.Color = LegendColour(colour);
      d.Pen.Changed();
      const TPoint2D corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
      d.Polygon(4, corners);
      d.Brush.Style = TBrushStyle::bsSolid;
      d.Brush.Changed();
    } else {
      d.Brush.Color = LegendColour(colour);
      d.FillRect(x1, y1, x2, y2);
    }
    d.Pen.Color = clBlack;
    d.Pen.Changed();
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
  }
  d.Pen.Width = 1;
  d.Pen.Changed();
  d.SetTextAlign(alignH, alignV);
}

void TfrmColorMap::DrawInPlane(TPaintDevice* device, int32_t style, int32_t verticalAxis, int32_t horizontalAxis,
                               double top, double left) {
  if (!device || verticalAxis < 1 || verticalAxis > 3 || horizontalAxis < 1 || horizontalAxis > 3 ||
      verticalAxis == horizontalAxis)
    return;
  TPaintDevice& d = *device;
  LoadFromView();
  BuildTexts();
  // The device draws no markup: the letters' escapes are spelled out.
  const std::string caption = ExpandLetterEscapes(caption_, true);
  const std::string unit = lm_U->Visible() ? ExpandLetterEscapes(lm_U->Caption(), true) : std::string();
  std::vector<std::string> texts;
  for (const std::string& t : texts_) texts.push_back(ExpandLetterEscapes(t, true));
  const double p = 1.2 * std::abs(d.TextHeight("1"));
  if (!(p > 0) || !std::isfinite(p)) return;
  const double b = p * 10 / 13, q = b / 2;
  const bool unitShown = lm_U->Visible();
  const double height = p * (topBox_ + (unitShown ? 4.5 : 3.5));
  double widest = 0;
  for (const std::string& t : texts) widest = std::max(widest, d.TextWidth(t));
  const double width = std::max({5 * q + widest, 2 * q + d.TextWidth(caption), 2 * q + d.TextWidth(unit)});
  const double right = left + width, low = top - height;
  const int32_t other = 6 / (verticalAxis * horizontalAxis);
  auto at = [&](double h, double v) {
    TVector3 point{};
    point[horizontalAxis - 1] = h;
    point[verticalAxis - 1] = v;
    point[other - 1] = 0;
    return point;
  };
  d.SelectStyle(style);
  d.Pen.Width = 4;
  d.Pen.Changed();
  d.Font.Color = d.Pen.Color;
  auto line = [&](double h1, double v1, double h2, double v2) { d.Line3D(at(h1, v1), at(h2, v2)); };
  line(left, low, right, low);
  line(right, low, right, top);
  line(right, top, left, top);
  line(left, top, left, low);
  const int32_t alignH = d.TextAlignH, alignV = d.TextAlignV;
  d.SetTextAlign(6, 0);
  d.TextOutPlane(at((left + right) / 2, top - q / 2), horizontalAxis, verticalAxis, caption);
  if (!unit.empty()) d.TextOutPlane(at((left + right) / 2, top - q / 2 - p), horizontalAxis, verticalAxis, unit);
  d.SetTextAlign(2, 0);
  const double r = unitShown ? (scaleKind_ == 2 ? 3.2 : 2.7) : (scaleKind_ == 2 ? 2.2 : 1.7);
  const double firstRow = top - r * p;
  double y = firstRow;
  for (int32_t f = 1; f <= int32_t(texts.size()); ++f) {
    y = firstRow - (f - 1) * p;
    line(left, y, right, y);
    d.TextOutPlane(at(right - q, y - p / 10), horizontalAxis, verticalAxis, texts[size_t(f - 1)]);
  }
  if (!texts.empty()) line(left, y - p, right, y - p);
  for (int32_t i = 0; i <= topBox_ + 1; ++i) {
    const int32_t colour = colours_[size_t(std::clamp(topBox_ - i + 1, 0, 30))];
    const double boxTop = firstRow - i * p + (scaleKind_ == 2 ? (b + p) / 2 : b / 2);
    const TVector3 corners[4] = {at(left + q, boxTop - b), at(left + q + b, boxTop - b), at(left + q + b, boxTop),
                                 at(left + q, boxTop)};
    d.Brush.Color = LegendColour(colour);
    d.Brush.Style = LegendBrushStyle(colour);
    d.Brush.Changed();
    d.PolygonPlane(4, corners, horizontalAxis, verticalAxis);
    for (int32_t k = 0; k < 4; ++k) d.Line3D(corners[k], corners[(k + 1) % 4]);
  }
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Changed();
  d.Pen.Width = 1;
  d.Pen.Changed();
  d.SetTextAlign(alignH, alignV);
}

void InstallColourLegend() {
  MakeViewLegend = [](TViewPanel* view) -> TViewLegendForm* {
    if (!view) return nullptr;
    auto* legend = NewForm<TfrmColorMap>(view);
    legend->SetParent(view);
    legend->View = view;
    legend->SetAnchors(akTop | akRight);
    legend->SetVisible(false);
    int32_t w = 0, h = 0;
    ScreenSize(w, h);
    legend->SetLeft(std::max(w, view->Width()));
    legend->SetTop(4);
    return legend;
  };
}
