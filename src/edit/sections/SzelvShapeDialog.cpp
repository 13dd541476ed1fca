/*
 * Builds and runs the window shared by the shape dialogs, leaving the shape itself to virtual
 * methods of the derived class. The constructor creates the controls, FormCreate gives them texts,
 * units and colours, FormShow loads the result fields and FormClose stores them again. Every
 * committed edit leads to Redraw, which checks the sizes, has them repaired if needed and lets the
 * derived class draw into an off-screen bitmap that Kep then paints. Marker positions are kept in
 * picture pixels in spots_, while the marker controls in Markers use the same index but the
 * coordinates of the surrounding group.
 */
#include "edit/sections/SzelvShapeDialog.h"

#include <cmath>
#include <numbers>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

// The angle caption is looked up with DocumentText and the other captions with ProgramText, so
// kDocTextAngle is not interchangeable with its neighbours.
constexpr int32_t kTextSizes = 4636, kTextPicture = 4637, kTextRotation = 4642, kDocTextAngle = 348, kTextOK = 4639,
                  kTextCancel = 221;
// Quantity kinds: cross-section sizes and angles.
constexpr int32_t kSectionSizeQuantity = 10, kAngleQuantity = 3;
// An edit commits its text this long after the last keystroke.
constexpr int32_t kCommitWait = 2000;
// Picture layout: the group of the picture and the image inside it.
constexpr int32_t kGroupSize = 200, kImageLeft = 2, kImageTop = 16, kImageWidth = 196, kImageHeight = 182;
// Both sizes are odd so that each circle has a centre pixel, and the ring exceeds the marker by 3
// px on every side, the offset PlaceRing uses.
constexpr int32_t kMarkerSize = 5, kRingSize = 11;
// Enough rounds for any repair: each one leaves valid sizes.
constexpr int32_t kMaxRepairs = 4;

// The style bit is added to those already set, and Changed() announces the edit made directly on
// the font's field.
void Bold(TControl* c) {
  c->Font().Style |= 1;
  c->Font().Changed();
}

}  // namespace

TSzelvShapeDialog::TSzelvShapeDialog(TComponent* AOwner, const TShapeDialogLayout& layout)
    : TForm(AOwner), picture_(std::make_unique<TBitmap>()) {
  SetBorderStyle(TFormBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  // The height follows the number of size rows. One row gives a sizes group of 54, angleTop 64,
  // buttonTop 179 and a client height of 212, set by the picture. Six rows give 184, 194, 221 and
  // 254, set by the right-hand column.
  const int32_t sizesHeight = 28 + 26 * layout.SizeRows;
  const int32_t rightLeft = kGroupSize + 12, rightWidth = 186;
  const int32_t angleTop = 4 + sizesHeight + 6;
  const int32_t buttonTop = std::max(kGroupSize + 8, angleTop + 56) - 29;
  SetClientWidth(rightLeft + rightWidth + 6);
  SetClientHeight(std::max(kGroupSize + 12, buttonTop + 33));

  gbElem = new TGroupBox(this);
  gbElem->SetName("gbElem");
  gbElem->SetParent(this);
  gbElem->SetBounds(4, 4, kGroupSize, kGroupSize);
  lblElem = new TLabel(gbElem);
  lblElem->SetName("lblElem");
  lblElem->SetParent(gbElem);
  lblElem->SetBounds(8, 0, 120, 14);
  Bold(lblElem);
  Kep = new TDrawBox(gbElem);
  Kep->SetName("Kep");
  Kep->SetParent(gbElem);
  Kep->SetBounds(kImageLeft, kImageTop, kImageWidth, kImageHeight);
  Kep->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { PanelMouseDown(s, b, sh, x, y); };
  Kep->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { KepMouseMove(s, sh, x, y); };
  // The image shows the picture drawn by the last redraw.
  Kep->OnDraw = [this](TObject*) {
    Kep->ClearCanvas();
    Kep->DrCanvas().Draw(0, 0, *picture_);
  };

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetParent(this);
  GroupBox1->SetBounds(rightLeft, 4, rightWidth, sizesHeight);
  lblMeretek = new TLabel(GroupBox1);
  lblMeretek->SetName("lblMeretek");
  lblMeretek->SetParent(GroupBox1);
  lblMeretek->SetBounds(8, 0, 120, 14);
  Bold(lblMeretek);

  // Without an angle group the rotation controls sit directly on the form, so their offsets start
  // at rightLeft and angleTop; inside the group they count from the group's own corner.
  TWinControl* angleParent = this;
  int32_t angleLeft = rightLeft, angleRow = angleTop + 4;
  if (layout.AngleGroup) {
    gbSzog = new TGroupBox(this);
    gbSzog->SetName("gbSzog");
    gbSzog->SetParent(this);
    gbSzog->SetBounds(rightLeft, angleTop, rightWidth, 50);
    lbSzog = new TLabel(gbSzog);
    lbSzog->SetName("lbSzog");
    lbSzog->SetParent(gbSzog);
    lbSzog->SetBounds(8, 0, 120, 14);
    Bold(lbSzog);
    angleParent = gbSzog;
    angleLeft = 0;
    angleRow = 20;
  }
  teSzog = new TTmrEdit(angleParent);
  teSzog->SetName("teSzog");
  teSzog->SetParent(angleParent);
  teSzog->SetBounds(angleLeft + 96, angleRow - 2, 80, 22);
  lmSzog = new TLabelMertek(angleParent);
  lmSzog->SetName("lmSzog");
  lmSzog->SetParent(angleParent);
  lmSzog->SetAlignment(TAlignment::taRightJustify);
  lmSzog->SetBounds(angleLeft + 8, angleRow, 84, 16);
  lmSzog->SetSister(teSzog);
  lmSzog->SetEditType(edtFloat);
  teSzog->SetWaitingTime(kCommitWait);
  teSzog->OnUpdate = [this](TObject* s) { Redraw(s); };
  teSzog->OnEmpty = [this](TObject* s) { Redraw(s); };

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(rightLeft, buttonTop, 88, 25);
  btnOK->ModalResult = mrOk;  // not the default: Enter commits an edit only
  btnESC = new TButton(this);
  btnESC->SetName("btnESC");
  btnESC->SetParent(this);
  btnESC->SetBounds(rightLeft + rightWidth - 88, buttonTop, 88, 25);
  btnESC->ModalResult = mrCancel;
  btnESC->Cancel = true;

  // The ring first, so that it lies beneath the markers.
  Ring = new TShape(gbElem);
  Ring->SetName("Ring");
  Ring->SetParent(gbElem);
  Ring->SetShape(TShapeType::stCircle);
  Ring->SetBounds(0, 0, kRingSize, kRingSize);
  Ring->Pen().Color = clRed;
  Ring->Pen().Width = 2;
  Ring->Pen().Changed();
  Ring->Brush().Color = clWhite;
  Ring->Brush().Changed();
  for (int32_t k = 0; k < layout.Markers; ++k) {
    auto* m = new TShape(gbElem);
    m->SetName("Marker" + std::to_string(k));
    m->SetParent(gbElem);
    m->SetShape(TShapeType::stCircle);
    m->SetBounds(0, 0, kMarkerSize, kMarkerSize);
    m->Pen().Color = clBlack;
    m->Pen().Width = 1;
    m->Pen().Changed();
    // BClick reads the marker's number back from Tag, so it must equal the index in Markers and
    // spots_.
    m->Tag = k;
    m->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { BClick(s, b, sh, x, y); };
    Markers.push_back(m);
  }
  // MarkerCount() is the size of this vector, so it must stay as long as Markers.
  spots_.resize(size_t(layout.Markers));

  // FormCreate calls pure virtual methods such as SetTexts, so it is attached as a handler and not
  // called here, where the derived part of the object does not exist yet.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

// Defined here because the header only forward-declares TBitmap, and unique_ptr needs the complete
// type to delete it.
TSzelvShapeDialog::~TSzelvShapeDialog() = default;

// Row 0 has its label at y 22 and row 1 at 48, so row must be below the layout's SizeRows to fit
// the group. FormCreate finds these labels among the children of GroupBox1 to give them their
// unit, so sizes have to be added before it runs. The new edit is handed back through the
// reference, the label as the result.
TLabelMertek* TSzelvShapeDialog::AddSize(const char* labelName, const char* editName, int32_t row, TTmrEdit*& edit) {
  const int32_t top = 22 + 26 * row;
  edit = new TTmrEdit(GroupBox1);
  edit->SetName(editName);
  edit->SetParent(GroupBox1);
  edit->SetBounds(96, top - 2, 80, 22);
  auto* l = new TLabelMertek(GroupBox1);
  l->SetName(labelName);
  l->SetParent(GroupBox1);
  l->SetAlignment(TAlignment::taRightJustify);
  l->SetBounds(8, top, 84, 16);
  l->SetSister(edit);
  l->SetEditType(edtFloatP);
  edit->SetWaitingTime(kCommitWait);
  edit->OnUpdate = [this](TObject* s) { Redraw(s); };
  // An emptied size reads as 0: it is checked and mended like any other.
  edit->OnEmpty = [this](TObject* s) { Redraw(s); };
  return l;
}

// The letter starts out of sight to the left and has no useful position until PlaceLetter gives it
// one.
TLabel* TSzelvShapeDialog::AddLetter(const char* name) {
  auto* l = new TLabel(gbElem);
  l->SetName(name);
  l->SetParent(gbElem);
  l->SetLeft(kHiddenLeft);
  return l;
}

// A label without a unit object shows the internal value unchanged. The cast is unchecked, so the
// label's sister must be a TTmrEdit, as AddSize makes it.
void TSzelvShapeDialog::SetSizeText(TLabelMertek* label, double internal) {
  const TMertekObj* unit = label->Mertek();
  const double shown = unit ? unit->BaseToDisplay(internal) : internal;
  static_cast<TTmrEdit*>(label->Sister())->SetText(FloatToStrF(shown, TFloatFormat::ffGeneral, 15, 0));
}

double TSzelvShapeDialog::DisplayOne(TLabelMertek* label) {
  const TMertekObj* unit = label->Mertek();
  return unit ? unit->DisplayToBase(1) : 1;
}

TColor TSzelvShapeDialog::SchemeColor(int32_t entry) const { return DrawColors[entry]; }

double TSzelvShapeDialog::AngleRadians() const { return lmSzog->ValueExt() * std::numbers::pi / 180; }

// Integer division: the 196 by 182 image has its centre at (98, 91).
TPoint TSzelvShapeDialog::PictureCentre() const { return {Kep->Width() / 2, Kep->Height() / 2}; }

void TSzelvShapeDialog::FormCreate(TObject*) {
  lblElem->SetCaption(ProgramText(kTextPicture));
  lblMeretek->SetCaption(ProgramText(kTextSizes));
  if (lbSzog) lbSzog->SetCaption(ProgramText(kTextRotation));
  lmSzog->SetCaption(DocumentText(kDocTextAngle));
  btnOK->SetCaption(ProgramText(kTextOK));
  btnESC->SetCaption(ProgramText(kTextCancel));
  lmSzog->SetMertek(GetQuantityObject(kAngleQuantity));
  // Only the labels in the sizes group get the section-size unit; the rotation label lies outside
  // it and received the angle unit above.
  for (int32_t i = 0; i < GroupBox1->ControlCount(); ++i)
    if (auto* l = dynamic_cast<TLabelMertek*>(GroupBox1->Controls(i))) l->SetMertek(GetQuantityObject(kSectionSizeQuantity));
  SetTexts();
  for (TShape* m : Markers) {
    m->Brush().Color = SchemeColor(MarkerColorEntry());
    m->Brush().Changed();
  }
  selected_ = 0;
  // Marker 0 is put on the centre before the ring, because PlaceRing copies the marker's bounds.
  // The other markers get their places in Redraw, once there are sizes to draw.
  PlaceMarker(0, PictureCentre());
  PlaceRing();
  DrawOnce();
}

// Paints an empty background only, since the result fields have not been loaded into the edits at
// this point.
void TSzelvShapeDialog::DrawOnce() {
  picture_->SetSize(Kep->Width(), Kep->Height());
  TCanvas& c = picture_->Canvas();
  c.Brush.Color = SchemeColor(kBackground);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(-1, -1, Kep->Width() + 1, Kep->Height() + 1));
  Kep->Invalidate();
}

void TSzelvShapeDialog::FormShow(TObject*) {
  // Sizes, angle and marker are all set before the Redraw below, which reads the edits and rings
  // the selected marker.
  ResultsToLabels();
  lmSzog->SetValueExt(Angle);
  const int32_t marker = MarkerOfInsertPoint(InsertPoint);
  // A remembered point the shape does not offer falls back to the centre.
  SelectMarker(marker >= 0 && marker < MarkerCount() ? marker : 0);
  Redraw(this);
}

// Runs for OK and Cancel alike; whoever opened the dialog decides by the modal result whether to
// use the fields.
void TSzelvShapeDialog::FormClose(TObject*, TCloseAction&) {
  LabelsToResults();
  Angle = lmSzog->ValueExt();
  InsertPoint = InsertPointOfMarker(selected_);
}

// Draws the shape, or reports and repairs the sizes and tries again in the next round. The flag
// makes nested calls return at once, since Repair can change edits whose OnUpdate leads back here.
// OK is enabled only in a round that found valid sizes, so it stays disabled if the rounds run
// out.
void TSzelvShapeDialog::Redraw(TObject*) {
  if (redrawing_) return;
  redrawing_ = true;
  for (int32_t round = 0; round < kMaxRepairs; ++round) {
    picture_->SetSize(Kep->Width(), Kep->Height());
    TCanvas& c = picture_->Canvas();
    c.Pen.Color = SchemeColor(kBackground);
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Brush.Color = SchemeColor(kBackground);
    c.Brush.Style = TBrushStyle::bsSolid;
    // Pen and brush share the background colour, and the rectangle reaches past the edges so that
    // the whole picture is wiped.
    c.Rectangle(-1, -1, Kep->Width() + 1, Kep->Height() + 1);
    if (ParametersValid()) {
      btnOK->SetEnabled(true);
      DrawShape(c, AngleRadians());
      // DrawShape may have moved or hidden the selected marker, so the ring follows after it.
      PlaceRing();
      Kep->Invalidate();
      break;
    }
    btnOK->SetEnabled(false);
    // With no shape to stand on, the other markers gather on marker 0; PlaceMarker also makes
    // hidden ones visible again.
    for (int32_t k = 1; k < MarkerCount(); ++k) PlaceMarker(k, MarkerPoint(0));
    PlaceRing();
    HideLetters();
    Kep->Invalidate();
    ShowError(ProgramText(kTextInvalidSizesTitle) + "|" + ProgramText(kTextInvalidSizes));
    Repair();
  }
  redrawing_ = false;
}

// The spot is recorded even for a hidden marker, so MarkerPoint still answers for it, while at()
// rejects a bad index before Markers is touched. A marker at picture point (98, 91) gets its
// corner at 2 + 98 - 2 = 98 and 16 + 91 - 2 = 105 in the group.
void TSzelvShapeDialog::PlaceMarker(int32_t k, TPoint at, bool shown) {
  TMarkerSpot& s = spots_.at(size_t(k));
  s.At = at;
  s.Shown = shown;
  TShape* m = Markers[size_t(k)];
  if (!shown) {
    m->SetVisible(false);
    return;
  }
  m->SetBounds(kImageLeft + at.x - kMarkerSize / 2, kImageTop + at.y - kMarkerSize / 2, kMarkerSize, kMarkerSize);
  m->SetVisible(true);
}

// Works from the marker's current bounds, so call it after PlaceMarker: a marker with its left
// edge at 98 gets a ring at 95. The ring disappears together with a hidden marker.
void TSzelvShapeDialog::PlaceRing() {
  const TShape* m = Markers[size_t(selected_)];
  Ring->SetBounds(m->Left() - 3, m->Top() - 3, kRingSize, kRingSize);
  Ring->SetVisible(spots_[size_t(selected_)].Shown);
}

void TSzelvShapeDialog::PlaceLetter(TControl* letter, TPoint topLeft) {
  letter->SetLeft(kImageLeft + topLeft.x);
  letter->SetTop(kImageTop + topLeft.y);
}

// Only the left edge changes; PlaceLetter sets both coordinates when the letter is needed again.
void TSzelvShapeDialog::HideLetter(TControl* letter) { letter->SetLeft(kHiddenLeft); }

// Ignores numbers out of range and the marker already selected. The shape is not redrawn, because
// the choice affects only the ring and the insertion point stored on closing.
void TSzelvShapeDialog::SelectMarker(int32_t k) {
  if (k == selected_ || k < 0 || k >= MarkerCount()) return;
  // The marker left keeps the fill it was made with: only the ring moves.
  selected_ = k;
  PlaceRing();
}

// X and Y are picture pixels like the spots. A click near no marker returns the current selection,
// which SelectMarker ignores.
void TSzelvShapeDialog::PanelMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  SelectMarker(SelectMarkerAt(spots_, selected_, X, Y));
}

// Handles clicks that land on a marker control itself; their coordinates are not the picture's, so
// the marker is known by its Tag.
void TSzelvShapeDialog::BClick(TObject* Sender, TMouseButton, TShiftState, int, int) {
  if (auto* m = dynamic_cast<TShape*>(Sender)) SelectMarker(int32_t(m->Tag));
}

// The selected marker counts as near too, so the hand cursor also appears over it.
void TSzelvShapeDialog::KepMouseMove(TObject*, TShiftState, int X, int Y) {
  bool near = false;
  for (const TMarkerSpot& s : spots_) near = near || MarkerWithinReach(s, X, Y);
  Kep->SetCursor(near ? crHandPoint : crDefault);
}
