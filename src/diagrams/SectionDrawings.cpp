/*
 * Draws one cross-section to fit a viewport and builds the text rows of a table of material and
 * section properties. Draw clears and frames the viewport first, then lays a temporary viewport in
 * the section's own units over the same pixels and removes it before going back to the first one.
 * The table works on records read from the database, with units found by quantity key, and its
 * drawing takes the finished rows when it is constructed.
 */
#include "diagrams/SectionDrawings.h"

#include <cstring>

#include "diagrams/FunctionDrawing.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyList.h"
#include "sections/SzelvenyRec.h"
#include "sections/drawing/SectionDrawing.h"

namespace {

constexpr int32_t kXsTextMaterial = 735, kXsTextSection = 736, kXsTextModulus = 317;
constexpr int32_t kXsTextA = 328, kXsTextAy = 329, kXsTextAz = 330, kXsTextIt = 331, kXsTextIy = 332,
                  kXsTextIz = 333, kXsTextIyz = 334, kXsTextIw = 361;

// Kinds are numbered from 1 and the search ends at the first number without one. An unknown key
// gives nullptr, which XsUnitName and XsValue accept.
const TMertekObj* XsQuantity(const char* key) {
  for (int32_t k = 1;; ++k) {
    const TQuantityKind* q = QuantityKind(k);
    if (!q) return nullptr;
    if (std::strcmp(q->key, key) == 0) return GetQuantityObject(k);
  }
}

std::string XsUnitName(const TMertekObj* u) { return u ? u->GetUnitName() : std::string(); }

std::string XsValue(const TMertekObj* u, double v) {
  return u ? u->FormatValue(v, false) : FloatToStrF(v, TFloatFormat::ffGeneral, 6, 0);
}

}  // namespace

TXSectionDrawing::TXSectionDrawing(TPaintDevice* device, TControl* owner) : TStdDrawing(device, owner, 0) {}

void TXSectionDrawing::Draw() {
  TPaintDevice& d = *Device;
  d.SelectViewport(Viewport);
  d.ClearColor = TFunctionDrawing::ColorOf(kFnColorBackground);
  d.ClearViewport();
  TViewportRec vp{};
  d.GetViewport(Viewport, vp);
  const double w = vp.XMax - vp.XMin, h = vp.YMax - vp.YMin;
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Brush.Color = TFunctionDrawing::ColorOf(kFnColorBackground);
  d.Brush.Changed();
  d.Pen.Color = TFunctionDrawing::ColorOf(kFnColorFrame);
  d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Changed();
  d.RectEdges(uint8_t(Parts & 15), 0, 0, w, h);
  // Section counts from 1. The background and frame are already drawn, so a missing section leaves
  // an empty framed picture.
  if (!Sections || Section < 1 || Section > Sections->Count()) return;
  TSzelvenyRec r{};
  if (!Sections->GetSection(Section, r)) return;
  // Framed by its bounding box, which holds the whole drawing: the design
  // dimensions of some families run the other way round (a rectangle's B is
  // its height) or are not set, and would cut the section off or collapse.
  const double b = r.Width, ht = r.Height;
  // Written as negations so that a NaN size is turned away as well as zero or negative ones, which
  // would give the temporary viewport no extent.
  if (!(b > 0) || !(ht > 0)) return;
  const uint8_t oldFit = d.SetFitMode(0);
  // The window is 1.4 times the box, leaving a margin: a width of 200 gives -140 .. 140, and the
  // centred section takes -100 .. 100 of it.
  const int32_t temp = d.AddViewport(vp.Left, vp.Top, vp.Right, vp.Bottom, -0.7 * b, -0.7 * ht, 0.7 * b, 0.7 * ht);
  d.SelectViewport(temp);
  d.Pen.Color = TFunctionDrawing::ColorOf(kXSectionColorOutline);
  d.Pen.Changed();
  const uint32_t flags = kDrawFill | (ShowPoints ? kDrawStressPoints : 0u) | (NumberPoints ? kDrawStressPointNumbers : 0u);
  // Centred: the bounding box's middle moved onto the origin.
  const double dy = -(r.Width / 2 - r.CentroidLeft), dz = -(r.Height / 2 - r.CentroidBottom);
  // With Width 200 and CentroidLeft 80 the section runs from -80 to 120 about its centroid; dy =
  // -(100 - 80) = -20 brings it to -100 .. 100. dz does the same for the height.
  Sections->DrawSection(d, Section, 0, 0, nullptr, 0, TFunctionDrawing::ColorOf(kFnColorBackground), 0, flags, dy, dz,
                        0, 0, 0);
  // No return lies between AddViewport and here, so the temporary viewport is removed on each path
  // that adds it.
  d.DeleteViewport(temp);
  d.SelectViewport(Viewport);
  // A mode found as 0 is left as 1; another value is put back unchanged.
  d.SetFitMode(oldFit == 0 ? 1 : oldFit);
}

std::vector<std::string> XSectionListRows(const TKorvDataBase& db, int32_t material, int32_t section,
                                          bool showWarping) {
  // Both records start initialised because the results of the lookups are not checked: fields a
  // lookup leaves alone still hold defined values.
  TMaterialRec m{};
  db.Materials().GetMaterial(material, m);
  TSzelvenyRec s{};
  db.Sections().GetSection(section, s);
  const TMertekObj* stress = XsQuantity("STRESS");
  const TMertekObj* area = XsQuantity("AREA");
  const TMertekObj* inertia = XsQuantity("INERTIA");
  const TMertekObj* warping = XsQuantity("WARPING");
  // Caption with unit, then "|", then value. Without a quantity object the brackets stay empty and
  // the value gets six significant digits.
  auto row = [](int32_t text, const TMertekObj* u, double v) {
    return DocumentText(text) + " [" + XsUnitName(u) + "]|" + XsValue(u, v);
  };
  const double ex = m.Ex;
  std::vector<std::string> rows = {DocumentText(kXsTextMaterial) + "|" + m.Name.Get(), row(kXsTextModulus, stress, ex),
                                   "----", DocumentText(kXsTextSection) + "|" + s.Name.Get(),
                                   row(kXsTextA, area, s.A)};
  // Gives 11 rows with the two shear areas, 10 with the warping constant, which is added at the
  // end.
  if (!showWarping) {
    rows.push_back(row(kXsTextAy, area, s.Ay));
    rows.push_back(row(kXsTextAz, area, s.Az));
  }
  rows.push_back(row(kXsTextIt, inertia, s.It));
  rows.push_back(row(kXsTextIy, inertia, s.Iy));
  rows.push_back(row(kXsTextIz, inertia, s.Iz));
  rows.push_back(row(kXsTextIyz, inertia, s.Iyz));
  if (showWarping) rows.push_back(row(kXsTextIw, warping, s.Iw));
  return rows;
}

// The rows are computed once here; changing Material, Section or ShowWarping afterwards does not
// rebuild them.
TXSectionListDrawing::TXSectionListDrawing(TPaintDevice* device, TControl* owner, const TKorvDataBase& db,
                                           int32_t material, int32_t section, bool showWarping)
    : TListDrawing(device, owner), Material(material), Section(section), ShowWarping(showWarping) {
  AddColumn(0, kFnColorZeroLine, 500);
  AddColumn(1, kFnColorTitle, 400);
  Rows = XSectionListRows(db, material, section, showWarping);
}
