#include "edit/sections/frSZVFIZ.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "edit/sections/SzelvSzerkState.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "sections/SzelvenyList.h"
#include "sections/drawing/SectionDrawing.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

// Entries of the colour scheme.
constexpr int32_t kBackgroundColor = 1, kThinOutlineColor = 96, kThinFillColor = 97;
// DrawBox1Draw adds viewports until this number exists, then redefines it for each drawing.
constexpr int32_t kPreviewViewport = 2;
constexpr double kDegree = M_PI / 180;
// Where the dimensions group stands in box mode (below the process group)
// and the I mode's dialog height.
constexpr int32_t kProcessTop = 8, kDimensionsTop = 66, kIModeHeight = 272;

// The groups are frames around their controls, which stand on the form
// itself; a group's controls move with it.
TBevel* Group(TForm* f, const char* name, int32_t top, int32_t height) {
  auto* g = new TBevel(f);
  g->SetName(name);
  g->SetShape(TBevelShape::bsFrame);
  g->SetParent(f);
  g->SetBounds(8, top, 190, height);
  return g;
}

TLabel* GroupTitle(TForm* f, TBevel* g, const char* name, std::vector<TControl*>& members) {
  auto* l = new TLabel(f);
  l->SetName(name);
  l->SetParent(f);
  l->SetBounds(g->Left() + 8, g->Top() + 2, 170, 16);
  l->Font().Style |= fsBold;
  // Membership in this list is what makes the title move with its frame in MoveUp.
  members.push_back(l);
  return l;
}

void Field(TfrmVFI_Zart* f, TBevel* g, const char* edit, const char* label, int32_t y, TEditType type,
           TTmrEdit*& e, TLabelMertek*& lm, std::vector<TControl*>& members) {
  e = new TTmrEdit(f);
  e->SetName(edit);
  e->SetParent(f);
  e->SetBounds(g->Left() + 108, g->Top() + y, 72, 21);
  e->SetEditType(type);
  // The event can come before the form is shown; DrawBox1Draw then returns for want of a device.
  e->OnChange = [f](TObject*) { f->TextEditChange(); };
  lm = new TLabelMertek(f);
  lm->SetName(label);
  lm->SetParent(f);
  lm->SetBounds(g->Left() + 8, g->Top() + y + 3, 96, 16);
  // The edits stand in one column, whatever their labels' widths.
  lm->MoveSisterRunTime = false;
  // FormCloseQuery follows this link from the label of a bad value to the edit that gets the
  // focus.
  lm->SetSister(e);
  lm->SetEditType(type);
  members.push_back(e);
  members.push_back(lm);
}

void MoveUp(TBevel* g, const std::vector<TControl*>& members, int32_t by) {
  g->SetTop(g->Top() - by);
  for (TControl* c : members) c->SetTop(c->Top() - by);
}

// The turned point of the section plane.
void Turn(double angleDeg, double y, double z, double& ty, double& tz) {
  // Turns counter-clockwise about the origin, with y to the right and z upwards: at 90 degrees (1,
  // 0) becomes (0, 1).
  const double c = std::cos(angleDeg * kDegree), s = std::sin(angleDeg * kDegree);
  ty = c * y - s * z;
  tz = s * y + c * z;
}

}  // namespace

// Returns 0 for usable dimensions, else the number of the first bad one in the order tf, tw, b, h.
// FormCloseQuery uses that number less one as the index into CheckList, so the two orders must
// agree.
int32_t FirstInvalidThinDimension(bool boxMode, double tf, double tw, double b, double h) {
  const double k = boxMode ? 2 : 1;
  // Negated comparisons: a value that is not a number fails as well.
  if (!(tf > 0)) return 1;
  if (!(tw > 0)) return 2;
  if (!(b > 0) || !(b > k * tw)) return 3;
  if (!(h > 0) || !(h > 2 * tf)) return 4;
  return 0;
}

TfrmVFI_Zart::TfrmVFI_Zart(TComponent* AOwner) : TfrmPara(AOwner) {
  SetClientWidth(420);
  SetClientHeight(272);

  gbGyartas = Group(this, "gbGyartas", kProcessTop, 54);
  std::vector<TControl*> process;
  laGyartas = GroupTitle(this, gbGyartas, "laGyartas", process);
  auto button = [this](const char* name, int32_t left) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(gbGyartas->Left() + left, gbGyartas->Top() + 22, 80, 24);
    // The shared group index lets only one of the two buttons be down, which GetProcess relies on
    // when it looks at the welded one alone.
    b->SetGroupIndex(1);
    b->OnClick = [this](TObject*) { sbHegesztettClick(); };
    return b;
  };
  sbHegesztett = button("sbHegesztett", 8);
  sbHajlitott = button("sbHajlitott", 96);
  sbHegesztett->SetDown(true);

  gbMeretek = Group(this, "gbMeretek", kDimensionsTop, 126);
  lblMeretek = GroupTitle(this, gbMeretek, "lblMeretek", dimensionControls_);
  Field(this, gbMeretek, "teH", "lmH", 22, edtFloatP, teH, lmH, dimensionControls_);
  Field(this, gbMeretek, "teB", "lmB", 48, edtFloatP, teB, lmB, dimensionControls_);
  Field(this, gbMeretek, "teTW", "lmTW", 74, edtFloatP, teTW, lmTW, dimensionControls_);
  Field(this, gbMeretek, "teTF", "lmTF", 100, edtFloatP, teTF, lmTF, dimensionControls_);

  // The dimensions group is 126 high, so 132 leaves a gap of 6 between the frames.
  gbSzog = Group(this, "gbSzog", kDimensionsTop + 132, 52);
  lbSzog = GroupTitle(this, gbSzog, "lbSzog", angleControls_);
  Field(this, gbSzog, "teSzog", "lmSzog", 22, edtFloat, teSzog, lmSzog, angleControls_);

  Bevel1 = new TBevel(this);
  Bevel1->SetName("Bevel1");
  Bevel1->SetParent(this);
  // The frame stands 2 pixels outside the draw box on every side.
  Bevel1->SetBounds(206, 6, kPreviewWidth + 4, kPreviewHeight + 4);
  DrawBox1->SetBounds(208, 8, kPreviewWidth, kPreviewHeight);
  DrawBox1->OnDraw = [this](TObject*) { DrawBox1Draw(); };
  DrawBox1->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { DrawBox1MouseMove(x, y); };
  DrawBox1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { DrawBox1MouseDown(x, y); };

  // With a client width of 420, OK spans 242 to 324 and Cancel 332 to 414.
  btnOK->SetBounds(ClientWidth() - 2 * 90 + 2, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 88, ClientHeight() - 33, 82, 25);
  btnOK->SetAnchors(akLeft | akBottom);
  btnCancel->SetAnchors(akLeft | akBottom);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

TfrmVFI_Zart::~TfrmVFI_Zart() = default;

void TfrmVFI_Zart::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  // A scratch list that holds just the section being previewed.
  list_ = std::make_unique<TSzelvenyList>();
  list_->CreatePlain();
  lblMeretek->SetCaption(ProgramText(kTextDimensions));
  lbSzog->SetCaption(ProgramText(kTextAngleTitle));
  laGyartas->SetCaption(ProgramText(kTextProcess));
  sbHegesztett->SetCaption(ProgramText(kTextWelded));
  sbHegesztett->SetHint(ProgramText(kTextWelded));
  sbHajlitott->SetCaption(ProgramText(kTextColdFormed1));
  sbHajlitott->SetHint(ProgramText(kTextColdFormed1) + " / " + ProgramText(kTextColdFormed2));
  btnOK->SetCaption(ProgramText(kTextOk));
  lmTF->SetCaption(ProgramText(kTextTf));
  lmTW->SetCaption(ProgramText(kTextTw));
  lmB->SetCaption(ProgramText(kTextB));
  lmH->SetCaption(ProgramText(kTextH));
  lmSzog->SetCaption(DocumentText(kDocTextAngle));
  for (TLabelMertek* lm : {lmTF, lmTW, lmB, lmH})
    if (TMertekObj* q = GetQuantityObject(kQuantitySectionSize)) lm->SetMertek(q);
  if (TMertekObj* q = GetQuantityObject(kQuantityAngle)) lmSzog->SetMertek(q);
  teTF->Tag = 1;
  teTW->Tag = 2;
  teB->Tag = 3;
  teH->Tag = 4;
  // Stress points are numbered from 1, and -1 means that the mouse is over none.
  InsertPoint = 1;
  HoveredPoint = -1;
  // Same order as the results 1 to 4 of FirstInvalidThinDimension.
  CheckList = {lmTF, lmTW, lmB, lmH};
}

void TfrmVFI_Zart::SetMode(bool iMode) {
  iMode_ = iMode;
  for (TControl* c : std::initializer_list<TControl*>{gbGyartas, laGyartas, sbHegesztett, sbHajlitott})
    c->SetVisible(!iMode);
  // After the move both tops are equal, so a second call shifts nothing. The groups are not moved
  // back for box mode; the mode is meant to be set once on a new form.
  if (iMode && gbMeretek->Top() > gbGyartas->Top()) {
    // Taken before the first MoveUp, which changes the top it is computed from. Here it is 66 - 8
    // = 58, which brings the angle group from 198 to 140.
    const int32_t shift = gbMeretek->Top() - gbGyartas->Top();
    MoveUp(gbMeretek, dimensionControls_, shift);
    MoveUp(gbSzog, angleControls_, shift);
    SetHeight(kIModeHeight);
  }
}

// Every code other than kThinWelded presses the cold-formed button.
void TfrmVFI_Zart::SetProcess(uint8_t code) {
  (code == kThinWelded ? sbHegesztett : sbHajlitott)->SetDown(true);
}

uint8_t TfrmVFI_Zart::GetProcess() const { return sbHegesztett->Down() ? kThinWelded : kThinColdFormed; }

void TfrmVFI_Zart::LoadValues() {
  lmTF->SetValueExt(Tf);
  lmTW->SetValueExt(Tw);
  lmB->SetValueExt(B);
  lmH->SetValueExt(H);
  lmSzog->SetValueExt(Angle);
  DrawBox1->Invalidate();
}

void TfrmVFI_Zart::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  device_ = std::make_unique<TPnlPaintDevice>();
  // Sized once, from the draw box as it is when the form is shown.
  device_->Create(&DrawBox1->DrCanvas(), DrawBox1->Width(), DrawBox1->Height(), false);
  SetCaption(ProgramText(iMode_ ? kTextCaptionI : kTextCaptionBox));
  SetActiveControl(teH);
  LoadValues();
  DrawBox1Draw();
}

void TfrmVFI_Zart::ReadValues() {
  // A text that does not read as a number counts as 0.
  Tf = lmTF->ValueExt();
  Tw = lmTW->ValueExt();
  B = lmB->ValueExt();
  H = lmH->ValueExt();
  Angle = lmSzog->ValueExt();
}

void TfrmVFI_Zart::TextEditChange() {
  if (!DrawBox1) return;
  DrawBox1Draw();
  DrawBox1->Invalidate();
}

// Nothing needs storing, because the redraw asks GetProcess which button is down.
void TfrmVFI_Zart::sbHegesztettClick() { TextEditChange(); }

void TfrmVFI_Zart::DrawBox1Draw() {
  // Leaving before ReadValues matters: until the form is shown, the members may hold values that
  // the controls do not show yet.
  if (!device_ || !list_) return;
  ReadValues();
  DrawBox1->ClearCanvas();
  TCanvas& c = DrawBox1->DrCanvas();
  const int32_t w = DrawBox1->Width(), h = DrawBox1->Height();
  c.Brush.Color = DrawColors[kBackgroundColor];
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, w, h));
  // Emptied before the refusal test below, so that a blank preview leaves no points to pick.
  PointPositions.clear();

  // With the list emptied, the new section is number 1, the number used in the calls below.
  list_->Clear();
  if (iMode_) list_->AddThinI(true, kThinWelded, Tw, Tf, H, B);
  else list_->AddThinBox(true, GetProcess(), Tw, Tf, H, B);
  TSzelvenyRec rec;
  if (list_->Count() < 1 || !list_->GetSection(1, rec)) {
    DrawBox1->Flush();
    return;  // values the builders refuse: a blank preview
  }

  double y1, z1, y2, z2;
  list_->GetBounds(1, y1, z1, y2, z2);
  const double cy = (y1 + y2) / 2, cz = (z1 + z2) / 2, d = std::hypot(y2 - y1, z2 - z1);
  // Half the diagonal covers a section centred on the origin at any angle, and the extra fifth
  // leaves room for the dimensions. Bounds of 0.3 by 0.4 give d = 0.5 and half = 0.35, a window
  // 0.7 wide and high.
  const double half = d / 2 + 0.2 * d;
  TPnlPaintDevice& dev = *device_;
  dev.SetCanvas(&c);
  while (dev.ViewportCount() < kPreviewViewport) dev.AddViewport(0, 0, w, h, -1, -1, 1, 1);
  dev.DefineViewport(kPreviewViewport, 0, 0, w, h, cy - half, cz - half, cy + half, cz + half);
  dev.SelectViewport(kPreviewViewport);
  dev.SetWindow(cy - half, cz - half, cy + half, cz + half);
  list_->DrawSection(dev, 1, 0, 0, nullptr, 0, DrawColors[kThinOutlineColor], 0, kDrawFill, 0, 0, Angle, 0, 0);

  // The stress points, the insertion point ringed in red.
  const int32_t n = std::clamp<int32_t>(rec.StressPointCount, 0, kMaxStressPoints);
  for (int32_t i = 1; i <= n; ++i) {
    double ty, tz;
    // The points need the same turn that DrawSection gets through Angle, or they would leave the
    // outline.
    Turn(Angle, rec.StressPoints[i - 1].y, rec.StressPoints[i - 1].z, ty, tz);
    const TPoint p = dev.WorldToDevice(ty, tz);
    c.Brush.Style = TBrushStyle::bsClear;
    if (i == InsertPoint) {
      c.Pen.Color = clRed;
      c.Pen.Style = TPenStyle::psSolid;
      c.Pen.Width = 1;
      // Ellipse leaves out the right and bottom edges of its rectangle, hence the + 1. Radii 5 and
      // 4 together make a thicker ring.
      for (int32_t r : {5, 4}) c.Ellipse(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
    }
    c.Pen.Color = DrawColors[kThinOutlineColor];
    c.Brush.Color = DrawColors[kThinFillColor];
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Ellipse(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
    // Stored for each point in order, so that index i - 1 belongs to point i; DrawBox1MouseMove
    // depends on this.
    PointPositions.push_back(p);
  }

  c.Font.SetSize(6);
  const double scale = std::abs(dev.MapX(1.0) - dev.MapX(0.0));
  // The text height in section units, measured after the font size is set. At 400 pixels per unit,
  // a text 12 pixels high gives 0.03.
  const double u = scale > 0 ? c.TextHeight("M") / scale : 0;
  DrawDimensions(c, u);
  DrawBox1->Flush();
}

// Distances from the outline are multiples of u, so they keep their size on the screen whatever
// the section's size. The positions pass through pixel, which turns them with the section. Needs
// the viewport and window that DrawBox1Draw has just set.
void TfrmVFI_Zart::DrawDimensions(TCanvas& c, double u) {
  TPnlPaintDevice& dev = *device_;
  c.Pen.Color = clGray;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = clGray;
  auto pixel = [&](double y, double z) {
    double ty, tz;
    Turn(Angle, y, z, ty, tz);
    return dev.WorldToDevice(ty, tz);
  };
  // A dimension line from a to b (section plane), 5 px beyond both ends,
  // with ticks across both ends.
  auto line = [&](double ya, double za, double yb, double zb) {
    const TPoint a = pixel(ya, za), b = pixel(yb, zb);
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // The line's unit direction in pixels; if both ends fall on one pixel it is taken as
    // horizontal, which avoids a division by zero.
    const double ex = len > 0 ? dx / len : 1, ey = len > 0 ? dy / len : 0;
    c.MoveTo(int32_t(std::lround(a.x - 5 * ex)), int32_t(std::lround(a.y - 5 * ey)));
    c.LineTo(int32_t(std::lround(b.x + 5 * ex)), int32_t(std::lround(b.y + 5 * ey)));
    for (const TPoint& p : {a, b}) {
      // (-ey, ex) is perpendicular to the line, so each tick reaches 4 pixels to either side of
      // it.
      c.MoveTo(int32_t(std::lround(p.x - 4 * ey)), int32_t(std::lround(p.y + 4 * ex)));
      c.LineTo(int32_t(std::lround(p.x + 4 * ey)), int32_t(std::lround(p.y - 4 * ex)));
    }
  };
  // A letter centred half its box's diagonal away from (y, z) in the
  // direction (dy, dz) of the section plane.
  auto letter = [&](int32_t text, double y, double z, double dy, double dz) {
    const std::string s = ProgramText(text);
    // The box is taken as u high and u wide per character: one letter gives about 0.71 u, two give
    // about 1.12 u.
    const double reach = 0.5 * std::hypot(u, u * double(s.size()));
    // Callers must not pass (0, 0) as the direction, since the length divides below.
    const double norm = std::hypot(dy, dz);
    const TPoint p = pixel(y + reach * dy / norm, z + reach * dz / norm);
    c.TextOut(p.x - c.TextWidth(s) / 2, p.y - c.TextHeight(s) / 2, s);
  };
  const double b2 = B / 2, h2 = H / 2;
  line(-b2, -h2 - u, b2, -h2 - u);
  letter(kTextLetterB, 0, -h2 - u, 0, -1);
  // Further out than the flange thickness lines at 0.5 u, which stand between this line and the
  // section.
  const double xh = -b2 - 1.7 * u;
  line(xh, -h2, xh, h2);
  letter(kTextLetterH, xh, 0, -1, 0);
  const double xf = -b2 - 0.5 * u;
  line(xf, h2 - Tf, xf, h2);
  letter(kTextLetterTf, xf, h2 - Tf / 2, -1, 0);
  line(xf, -h2, xf, -h2 + Tf);
  letter(kTextLetterTf, xf, -h2 + Tf / 2, -1, 0);
  // A height despite its name: the web thickness is dimensioned a quarter of H below the middle.
  const double yw = -H / 4;
  if (iMode_) {
    line(-Tw / 2, yw, Tw / 2, yw);
    letter(kTextLetterTw, Tw / 2, yw, 1, 1);
  } else {
    // The box shows the thickness on both webs, each measured inwards from its outer face at -b2
    // or b2.
    line(-b2, yw, -b2 + Tw, yw);
    letter(kTextLetterTw, -b2 + Tw, yw, 1, 1);
    line(b2 - Tw, yw, b2, yw);
    letter(kTextLetterTw, b2, yw, 1, 1);
  }
}

void TfrmVFI_Zart::DrawBox1MouseMove(int32_t x, int32_t y) {
  HoveredPoint = -1;
  for (size_t i = 0; i < PointPositions.size(); ++i)
    if (std::abs(PointPositions[i].x - x) < kPickReach && std::abs(PointPositions[i].y - y) < kPickReach) {
      // Back to numbering from 1, as InsertPoint uses. The first point within reach wins when
      // several lie close together.
      HoveredPoint = int32_t(i) + 1;
      break;
    }
  if (HoveredPoint > 0) DrawBox1->SetCursor(crHandPoint);
  else if (DrawBox1->Cursor() == crHandPoint) DrawBox1->SetCursor(crDefault);
}

void TfrmVFI_Zart::DrawBox1MouseDown(int32_t, int32_t) {
  // The click position is not used: the point found by the last mouse move counts.
  if (HoveredPoint < 1) return;
  InsertPoint = HoveredPoint;
  TextEditChange();
}

void TfrmVFI_Zart::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  // Only OK is checked, so Cancel closes the dialog even with unusable dimensions.
  if (!CanClose || ModalResult() != mrOk) return;
  ReadValues();
  const int32_t bad = FirstInvalidThinDimension(!iMode_, Tf, Tw, B, H);
  if (bad > 0) {
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextInvalid));
    TLabelMertek* lm = CheckList[size_t(bad - 1)];
    if (auto* e = dynamic_cast<TWinControl*>(lm->Sister())) SetActiveControl(e);
    // Keeps the dialog open after the message, with the focus in the field that failed.
    CanClose = false;
  }
  TextEditChange();
}

void TfrmVFI_Zart::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // The last reading of the controls, which RunThinWalledDialog takes from the members after
  // ShowModal returns.
  ReadValues();
  // From here on a late change event can neither draw nor overwrite the members.
  device_.reset();
  if (list_) list_->Clear();
}

bool RunThinWalledDialog(bool boxMode, TSzerkShapeMemory& memory) {
  auto* d = NewForm<TfrmVFI_Zart>(nullptr);
  d->SetMode(!boxMode);
  if (boxMode) {
    const auto& m = memory.box;
    d->Tf = m.Tf, d->Tw = m.Tw, d->B = m.W, d->H = m.H, d->Angle = m.Angle;
    d->InsertPoint = m.Index;
    d->SetProcess(m.Forming);
  } else {
    const auto& m = memory.thinI;
    d->Tf = m.Tf, d->Tw = m.Tw, d->B = m.W, d->H = m.H, d->Angle = m.Angle;
    d->InsertPoint = m.Index;
  }
  // Loaded while there is no device yet, so a change event raised by one control cannot make
  // ReadValues overwrite members that are still waiting to be shown. FormShow then loads the same
  // values again.
  d->LoadValues();
  const bool ok = d->ShowModal() == mrOk;
  if (ok && boxMode) {
    auto& m = memory.box;
    m.Tf = d->Tf, m.Tw = d->Tw, m.W = d->B, m.H = d->H, m.Angle = d->Angle;
    m.Index = d->InsertPoint;
    m.Forming = d->GetProcess();
  } else if (ok) {
    auto& m = memory.thinI;
    m.Tf = d->Tf, m.Tw = d->Tw, m.W = d->B, m.H = d->H, m.Angle = d->Angle;
    m.Index = d->InsertPoint;
  }
  // The form goes only after its members have been copied, and after a cancel as well.
  d->Free();
  return ok;
}
