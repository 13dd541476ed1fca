/*
 * Narrows the library dialog to placing one section: it adds a rotation angle and a choice of
 * insertion point on the preview. Its create and show steps wrap the base handlers, and its paint
 * draws the offered points over the base drawing. Painting records the screen positions in
 * PointPositions, which the mouse handlers test. A click or a new angle changes InsertionIndex or
 * RotationAngle and invalidates the box, and the next paint sets InsertionPoint.
 */
#include "sections/dialogs/frSzvSze.h"

#include <cmath>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/TabList.h"

namespace {

constexpr int32_t kAngleQuantity = 3, kDegreeUnit = 0;
// Indexes into DrawColors for the point marks; the filter mode decides which pair is used.
constexpr int32_t kComposedPen = 97, kComposedFill = 98, kSolidPen = 99, kSolidFill = 100;

}  // namespace

TfrmSzelvenyImpSzerk::TfrmSzelvenyImpSzerk(TComponent* AOwner, std::string folder)
    : TfrmSzelvenyImport(AOwner, std::move(folder)) {
  SetName("frmSzelvenyImpSzerk");
  Alfa_Edit = new TTmrEdit(this);
  Alfa_Edit->SetName("Alfa_Edit");
  Alfa_Edit->SetParent(this);
  Alfa_Edit->SetEditType(edtFloat);
  Alfa_Edit->OnChange = [this](TObject*) { Alfa_EditChange(); };
  Alfa_Label = new TLabelMertek(this);
  Alfa_Label->SetName("Alfa_Label");
  Alfa_Label->SetParent(this);
  Alfa_Label->SetSister(Alfa_Edit);
  Alfa_Label->SetEditType(edtFloat);
  DrawBox1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { DrawBox1MouseDown(x, y); };
  DrawBox1->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { DrawBox1MouseMove(x, y); };
  // The base handler is copied before OnCreate is replaced, and captured by value. Calling
  // OnCreate from inside the new handler would call itself without end.
  auto baseCreate = OnCreate;
  OnCreate = [this, baseCreate](TObject* s) {
    baseCreate(s);
    FormCreateOwn();
  };
  auto baseShow = OnShow;
  OnShow = [this, baseShow](TObject* s) {
    // Has to precede the base show, which fills the list and selects an item.
    ListBox1->SetMultiSelect(false);
    baseShow(s);
  };
}

void TfrmSzelvenyImpSzerk::FormCreateOwn() {
  SetPropertyListHeight(116);
  SetPreviewTop(147);
  HideLoadMode();
  // The angle is worked in degrees and shown in the angle unit.
  degrees_.BaseUnit = kDegreeUnit;
  // The display unit and decimals follow the angle quantity; without one the angle is shown in
  // degrees.
  if (const TMertekObj* angle = GetQuantityObject(kAngleQuantity)) {
    degrees_.DisplayUnit = angle->DisplayUnit;
    degrees_.Decimals = angle->Decimals;
  } else {
    degrees_.DisplayUnit = kDegreeUnit;
  }
  Alfa_Label->SetMertek(&degrees_);
  Alfa_Label->SetMinValue(-360);
  Alfa_Label->SetMaxValue(360);
  Alfa_Label->SetCaption(ProgramText(kTextAngle));
  // With the box at top 147 and 166 high, the edit goes to 319 and its label to 322.
  const int32_t below = DrawBox1->Top() + DrawBox1->Height() + 6;
  Alfa_Label->SetBounds(DrawBox1->Left(), below + 3, 120, 16);
  Alfa_Edit->SetBounds(DrawBox1->Left() + 130, below, 40, 22);
  SetClientHeight(ClientHeight() - 20);
  btnOK->SetTop(ClientHeight() - 33);
  btnCancel->SetTop(ClientHeight() - 33);
  InsertionIndex = 1;
  // The base create step has just set kFilterAll, so this must follow it; EnableGroups and the
  // tree read the filter on show.
  SetFilterMode(kFilterComposed);
  RotationAngle = 0;
  InsertionPoint = {};
  btnOK->SetCaption(ProgramText(kTextOk));
}

// Shows just the groups that hold a library with an accepted section. A group already enabled is
// not tested again, which saves examining its other files.
void TfrmSzelvenyImpSzerk::EnableGroups() {
  for (int32_t g = 0; g < kFamilyGroupCount; ++g) SetGroupEnabled(g, false);
  for (int32_t i = 1; i <= LibraryFiles.Count(); ++i) {
    TSzelvLibHeader header{};
    if (!LibraryFiles.GetHeader(i, header)) continue;
    const int32_t g = FamilyGroupOf(Val(header.Family));
    if (g >= 0 && !GroupEnabled(g) && LibraryHasAcceptedSection(LibraryFiles.GetFileName(i), GetFilterMode()))
      SetGroupEnabled(g, true);
  }
}

// Tests a square of kPickDistance around each point. The loop runs to the end, so where squares
// overlap the last point wins; position 2 in the vector gives InsertionIndex 3. A click beside the
// points changes nothing.
void TfrmSzelvenyImpSzerk::DrawBox1MouseDown(int x, int y) {
  int32_t hit = 0;
  for (size_t k = 0; k < PointPositions.size(); ++k)
    if (std::abs(PointPositions[k].x - x) <= kPickDistance && std::abs(PointPositions[k].y - y) <= kPickDistance)
      hit = int32_t(k) + 1;
  if (hit == 0) return;
  InsertionIndex = hit;
  DrawBox1->Invalidate();
}

void TfrmSzelvenyImpSzerk::DrawBox1MouseMove(int x, int y) {
  bool over = false;
  for (const TPoint& p : PointPositions)
    over = over || (std::abs(p.x - x) <= kPickDistance && std::abs(p.y - y) <= kPickDistance);
  DrawBox1->SetCursor(over ? crHandPoint : crDefault);
}

void TfrmSzelvenyImpSzerk::Alfa_EditChange() {
  const double a = Alfa_Label->GetValueExt();
  // Input that gives no finite number leaves the last angle and the drawing in place.
  if (!std::isfinite(a)) return;
  RotationAngle = a;
  DrawBox1->Invalidate();
}

void TfrmSzelvenyImpSzerk::DrawBox1Paint() {
  TfrmSzelvenyImport::DrawBox1Paint();
  TPnlPaintDevice* d = Preview();
  if (!HasFocusedRecord() || !d || PointPositions.size() > 0) return;
  TSzelvGeomRec g{};
  const int32_t geom = Val(FocusedRecord().GeomIndex);
  // The geometry is checked again because the base may have drawn its cross and left the device of
  // an earlier section.
  if (geom == 0 || !BrowsedLibrary || !BrowsedLibrary->GetGeometryHeader(geom, g)) return;
  TCanvas& c = DrawBox1->DrCanvas();
  const bool composed = GetFilterMode() == kFilterComposed;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Color = DrawColors[composed ? kComposedPen : kSolidPen];
  c.Brush.Color = DrawColors[composed ? kComposedFill : kSolidFill];
  c.Brush.Style = TBrushStyle::bsSolid;
  // At least one point is expected here, since index 1 reads the first element below.
  const std::vector<TOfferedPoint> points = OfferedInsertionPoints(FocusedRecord());
  // A section offering fewer points than the number chosen before is placed
  // by its first point.
  if (InsertionIndex < 1 || InsertionIndex > int32_t(points.size())) InsertionIndex = 1;
  for (const TOfferedPoint& p : points) {
    // Just the marks are turned with the section. InsertionPoint below receives the unrotated
    // point, and the angle stays apart in RotationAngle.
    const TOfferedPoint r = RotatedPoint(p, RotationAngle);
    const TPoint s{d->MapX(r.y), d->MapY(r.z)};
    PointPositions.push_back(s);
    // Ellipse leaves out its right and bottom edges, so the + 1 centres the mark on the point.
    c.Ellipse(s.x - kMarkRadius, s.y - kMarkRadius, s.x + kMarkRadius + 1, s.y + kMarkRadius + 1);
  }
  InsertionPoint = points[size_t(InsertionIndex - 1)];
  const TPoint s = PointPositions[size_t(InsertionIndex - 1)];
  c.Pen.Color = clRed;
  c.Brush.Style = TBrushStyle::bsClear;
  // Two red rings mark the chosen point. Radii are rounded to whole pixels, halves upwards: a mark
  // radius of 3 would give 6 and 8.
  for (const double k : {2.0, 2.5}) {
    const int32_t r = int32_t(std::lround(k * kMarkRadius));
    c.Ellipse(s.x - r, s.y - r, s.x + r + 1, s.y + r + 1);
  }
}
