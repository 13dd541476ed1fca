/*
 * Paints one panel's picture step by step onto the paint device it is given, in an order where
 * later steps lie over earlier ones: background, grid, section with cover line and bars or diagram
 * curves, axes, markers, labels. Draw runs this order and first refreshes Colors, which
 * PaintDiagramPart reads, so the diagram steps depend on Draw having run. Model data, results and
 * the check driver come through the window link, scales and view number through the panel, and
 * either pointer may be null. Drawn is reset at the start and notes what was painted.
 */
#include "design/rccolumn/ui/VBORajz.h"

#include <algorithm>
#include <cmath>

#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/ui/InteractionDiagram.h"
#include "design/rccolumn/ui/VBOSurfaceView.h"
#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/VBOWindowData.h"
#include "design/rccolumn/ui/VBOWindowLink.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "graphics/devices/DevStd.h"
#include "sections/SzelvenyList.h"
#include "sections/drawing/SectionDrawing.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/TaskCursor.h"

namespace {

// The quantity of a unit key; nullptr when there is none.
TMertekObj* VboQuantity(const char* key) {
  // Kinds are numbered from 1, and the number of the first kind with this key is also the one that
  // fetches its quantity object. Numbers without a kind are passed over.
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

// Leading blanks are cut off so that the text joins directly to a label such as "y: ". A key
// without a quantity falls back to six plain decimals: 0.3 becomes "0.300000". A text of blanks
// alone comes back empty.
std::string VboFormatted(const char* key, double value) {
  const TMertekObj* q = VboQuantity(key);
  std::string s = q ? q->FormatValue(value, true) : std::to_string(value);
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

// Pixels of the reference cross's arms and of the axis symbol's offset.
constexpr double kReferenceArm = 6;
constexpr double kAxesOffsetX = 8, kAxesOffsetY = 28;
// Pixels between a label and the corner it names.
constexpr double kCornerLabelGap = 5;

}  // namespace

// The table is read anew at each call, so a changed colour shows at the next draw. Slot 3, for
// example, takes entry 79 and slot 5 takes entry 11; slot 0 keeps its zero value.
TColumnDrawColors ColumnDrawColors() {
  TColumnDrawColors c{};
  for (size_t i = 1; i < c.size(); ++i) c[i] = DrawColor(kColumnDrawColorEntries[i]);
  return c;
}

TVBORajz::TVBORajz(TPaintDevice* device, TVBODrawingPanel* panel, uint8_t mode, TVBOWindowLink* window)
    : TStdDrawing(device, nullptr, 0), Mode(mode), Panel(panel), Window(window) {}

// Colors still holds what the last Draw left, or zeros before the first one. Draw therefore picks
// the font colour again once it has refreshed the table.
void TVBORajz::Setup(uint8_t clear) {
  TStdDrawing::Setup(clear);
  Device->Font.Color = VBOModeShowsSection(Mode) ? Colors[9] : Colors[3];
}

void TVBORajz::Draw() {
  // Cleared before the window test, so a draw without a window reports that nothing was painted
  // instead of keeping the previous result.
  Drawn = TDrawn{};
  Colors = ColumnDrawColors();
  Device->Font.Color = VBOModeShowsSection(Mode) ? Colors[9] : Colors[3];
  if (!Window) return;
  TVBOWindowData& w = Window->WindowData();
  TEUCinoutdrw* driver = Window->CheckDriver();
  const int32_t view = Panel ? Panel->ViewId() : -1;
  Device->SelectViewport(2);
  // The surface of mode 1 is rendered by OpenGL under this drawing on the
  // panel's own device: only other devices are cleared.
  const bool ownSurface = Mode == kVBOModeSurface && Panel && Panel->OwnDevice() == Device;
  if ((Parts & kPartBackground) && !ownSurface) Device->ClearViewport();
  PaintGrid();
  if (VBOModeShowsSection(Mode)) {
    // The section is filled, so it has to come after the grid and before the cover line and the
    // bars, which it would otherwise cover.
    if (!Aborted && w.CrossSectionIndex > 0 && w.Sections && w.Sections->Count() >= 1) {
      w.Sections->DrawSection(*Device, 1, 3, 2, nullptr, 0, DrawColor(kVBOSectionColorEntry), kVBOSectionStyle,
                              kDrawFill, 0, 0, 0, 0, 0);
      Drawn.Section = true;
    }
    if (!w.CheckPage) DrawCoverLine();
    // The input page shows its bars in any case. On the check page the driver's switch for this
    // view decides, and a missing driver counts as switched on.
    const bool bars = !w.CheckPage || !driver || driver->GetShowBars(view);
    if (!Aborted && bars && w.Columns && w.Columns->Count() >= 1) {
      w.Columns->DrawBars(*Device, 1, 0, 0, 0, kVBOBarStyle, kBarDrawFilled | kBarDrawSelection);
      Drawn.Bars = true;
    }
    // The curves go over the section here. Their axes follow from PaintAxesSymbol as step 2; step
    // 0 is not asked for, because PaintGrid draws the section plane's own grid in this mode.
    if (Mode == kVBOModeEccentricity && w.ResultsValid) PaintDiagramPart(1);
  } else if (Mode >= kVBOModeNMy && Mode <= kVBOModeMyMz) {
    if (w.ResultsValid) PaintDiagramPart(1);
  }
  // Mode 1: the panel renders the surface itself on its own device, and the
  // points' markers and labels go over it; on another device the surface
  // comes as lines.
  if (Mode == kVBOModeSurface && !Aborted && Panel) {
    // DrawOverlay uses the force points that the surface view collected while its lists were
    // built, and tests its labels against the depth buffer. DrawOnDevice collects the points
    // itself and draws axes, wireframe and overlay in one go.
    if (TVBOSurfaceView* surface = Panel->SurfaceView()) {
      if (ownSurface)
        surface->DrawOverlay(*Device, true);
      else
        surface->DrawOnDevice(*Device);
      Drawn.Diagram = true;
    }
  }
  PaintAxesSymbol();
  PaintMarkers();
  // Coordinate labels belong to the plain section mode of the check page and need a chosen column
  // section. Bars and corners have separate switches in the driver, both taken as on without a
  // driver.
  if (Mode == kVBOModeSection && w.CheckPage && w.ColumnSectionIndex > 0) {
    if (!driver || driver->GetShowBarLabels(view)) DrawBarLabels();
    if (!driver || driver->GetShowCornerPoints(view)) DrawCornerLabels();
  }
}

void TVBORajz::PaintGrid() {
  if (Aborted || !(Parts & kPartGrid) || !Window) return;
  const TVBOWindowData& w = Window->WindowData();
  if (VBOModeShowsSection(Mode)) {
    const TViewSettingsRec& s = w.Settings;
    // The grid steps of the section plane's two axes (the second and third of the record).
    const double ys = s.CursorStep[1], zs = s.CursorStep[2];
    // Three pixels in world units, so the decision whether the grid is drawn follows the zoom: at
    // 0.01 per pixel the value passed is 0.03. The sign is dropped because an axis may run against
    // the pixel direction.
    const double px = std::abs(Device->PixelsToWorldX(3)), pz = std::abs(Device->PixelsToWorldY(3));
    if (!VBOGridDrawn(s.Switches[3] != 0, ys, zs, px, pz)) return;
    DrawGrid(kVBOGridStyle, s.Switches[4] != 0, ys, zs);
    Drawn.Grid = true;
    return;
  }
  // The panel's own surface rendering gets no diagram grid. On another device the surface mode
  // goes on to the next line and gets step 0 like the flat diagrams.
  if (Mode == kVBOModeSurface && Panel && Panel->OwnDevice() == Device) return;
  if (w.ResultsValid) PaintDiagramPart(0);
}

void TVBORajz::PaintAxesSymbol() {
  if (!Window) return;
  const TVBOWindowData& w = Window->WindowData();
  if (VBOModeShowsSection(Mode)) {
    DrawAxesSymbol(kVBOAxesStyle, kViewYZ, kAxesOffsetX, kAxesOffsetY, false);
    Drawn.AxesSymbol = true;
    if (Mode == kVBOModeEccentricity && w.ResultsValid) PaintDiagramPart(2);
    return;
  }
  // The surface mode is left out because the surface view draws its own axes.
  if (Mode >= kVBOModeNMy && Mode <= kVBOModeMyMz && w.ResultsValid) PaintDiagramPart(2);
}

void TVBORajz::PaintMarkers() {
  if (!VBOModeShowsSection(Mode) || !Window || Aborted) return;
  const TVBOWindowData& w = Window->WindowData();
  // The origin marker exists only as long as the window has a coordinate window. The section lies
  // in the y-z plane, so y and z of the origin are its flat coordinates.
  if (TfrmKoord* k = Window->CoordWindow()) {
    const TVector3 o = k->Koord().GetOrigin();
    DrawOriginMarker(o.y, o.z);
    Drawn.OriginMarker = true;
  }
  if (w.CrossSectionIndex <= 0) return;
  TPaintDevice& d = *Device;
  const TVector2 r = w.ReferencePoint();
  // Kept so that it can be given back below; the cross changes this device setting along with the
  // pen's width and mode.
  const bool stroke = d.StrokeWideLines;
  d.Pen.Color = DrawColor(kVBOReferenceColorEntry);
  d.Pen.Width = 2;
  d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Mode = RubberBandPenMode;
  d.Pen.Changed();
  d.StrokeWideLines = true;
  // The arms are offsets in pixels from the reference point, 6 to each side, so the cross stays 12
  // pixels across at any zoom.
  d.Line(d.OffsetWorldX(-kReferenceArm, r.x), r.y, d.OffsetWorldX(kReferenceArm, r.x), r.y);
  d.Line(r.x, d.OffsetWorldY(-kReferenceArm, r.y), r.x, d.OffsetWorldY(kReferenceArm, r.y));
  // Width, mode and the wide line setting must be back before the next step draws, or labels and
  // later lines would be drawn in the rubber band mode. Colour and solid style stay as set.
  d.Pen.Width = 1;
  d.Pen.Mode = TPenMode::pmCopy;
  d.StrokeWideLines = stroke;
  d.Pen.Changed();
  Drawn.ReferenceCross = true;
}

void TVBORajz::DrawCoverLine() {
  if (!Window || Aborted) return;
  const TVBOWindowData& w = Window->WindowData();
  if (w.CoverRegion.empty()) return;
  TPaintDevice& d = *Device;
  d.Pen.Color = DrawColor(kVBOCoverColorEntry);
  d.Pen.Width = 1;
  d.Pen.Style = TPenStyle::psDot;
  d.Pen.Changed();
  // Each polygon is drawn as an open chain, so it looks closed when its last point repeats its
  // first. Writing the test as i + 1 < size keeps an empty polygon from wrapping the unsigned
  // count.
  for (const std::vector<TVector2>& poly : w.CoverRegion)
    for (size_t i = 0; i + 1 < poly.size(); ++i) d.Line(poly[i].x, poly[i].y, poly[i + 1].x, poly[i + 1].y);
  d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Changed();
  Drawn.CoverLine = true;
}

// All lines get the same cell, as wide as the widest and as high as the highest: widths of 30 and
// 42 give 42. LayoutLabelBlock then returns one position per line, in the order of the lines.
void TVBORajz::WriteLabelBlock(const std::vector<std::string>& lines, const TLabelAnchor& anchor) {
  TPaintDevice& d = *Device;
  double w = 0, h = 0;
  for (const std::string& s : lines) {
    w = std::max(w, std::abs(d.TextWidth(s)));
    h = std::max(h, std::abs(d.TextHeight(s)));
  }
  const std::vector<TVector2> at =
      LayoutLabelBlock(int32_t(lines.size()), w, h, anchor.Horizontal, anchor.Vertical, anchor.Y, anchor.Z);
  const TColor font = d.Font.Color;
  d.Font.Color = DrawColor(kVBOLabelColorEntry);
  d.SetTextAlign(0, 0);
  for (size_t i = 0; i < lines.size(); ++i) d.TextOut(lines[i], at[i].x, at[i].y, 0);
  d.Font.Color = font;
}

void TVBORajz::DrawCornerLabels() {
  if (!Window || Aborted) return;
  // The outline polygons are brought up to date before they are read.
  if (Panel) Panel->ValidateChanges(VBOChanges({kVBOChangePickPolygons}));
  TVBOWindowData& w = Window->WindowData();
  const double lx = std::abs(Device->PixelsToWorldX(kCornerLabelGap));
  const double ly = std::abs(Device->PixelsToWorldY(kCornerLabelGap));
  std::vector<TVector3> pts;
  // Polygons are counted from 1, and an entry that cannot be read is skipped. Each chosen vertex
  // brings its two neighbours, from which the anchor is worked out with the pixel gap in world
  // units.
  for (int64_t i = 1; i <= w.PickPolygons.Count(); ++i) {
    TAzonPoliRec entry{};
    if (!w.PickPolygons.GetEntry(i, entry)) continue;
    w.PickPolygons.GetPolygon(i, pts);
    for (const TCornerVertex& v : CornerLabelVertices(int32_t(pts.size()), entry.CurveMark != 0)) {
      const TVector3& p = pts[size_t(v.Index)];
      const TVector3& a = pts[size_t(v.Prev)];
      const TVector3& b = pts[size_t(v.Next)];
      // The outline's points are (0, y, z).
      const TLabelAnchor anchor = CornerLabelAnchor({a.y, a.z}, {p.y, p.z}, {b.y, b.z}, lx, ly);
      WriteLabelBlock({"y: " + VboFormatted("XSECTIONSIZE", p.y), "z: " + VboFormatted("XSECTIONSIZE", p.z)}, anchor);
      ++Drawn.CornerLabels;
    }
  }
}

void TVBORajz::DrawBarLabels() {
  if (!Window || Aborted) return;
  const TVBOWindowData& w = Window->WindowData();
  if (!w.HasBars()) return;
  const TVector2 ref = w.ReferencePoint();
  const int32_t n = w.Columns->BarCount(1);
  for (int32_t j = 1; j <= n; ++j) {
    TColumnBarRec bar{};
    // BarIndex turns the j-th bar of column 1 into its place in the whole bar list. A bar that
    // cannot be fetched gets no label and is not counted.
    if (!w.Columns->GetBar(w.Columns->BarIndex(1, j), bar)) continue;
    const double d = bar.D / 1000.0;  // mm to m
    const TLabelAnchor anchor = BarLabelAnchor(bar.Y, bar.Z, d, ref.x, ref.y);
    WriteLabelBlock({"D: " + VboFormatted("DIAMETER", d), "y: " + VboFormatted("XSECTIONSIZE", bar.Y),
                     "z: " + VboFormatted("XSECTIONSIZE", bar.Z)},
                    anchor);
    ++Drawn.BarLabels;
  }
}

void TVBORajz::PaintDiagramPart(int32_t step) {
  if (Aborted || !Window) return;
  const TEUCinoutdrw* driver = Window->CheckDriver();
  if (!driver) return;
  TColumnDiagramColors colors;
  colors.Curve = Colors[1];
  colors.Eccentricity = Colors[2];
  colors.Axes = Colors[3];
  colors.Grid = Colors[4];
  colors.Inside = Colors[5];
  colors.Outside = Colors[6];
  TInteractionDiagram diagram(*driver, colors, Window->ForceRows(), Window->DesignCode());
  TDiagramScales s;
  s.Sh = Panel ? Panel->ScaleH(Mode) : 1.0;
  s.Sv = Panel ? Panel->ScaleV(Mode) : 1.0;
  // The eccentricity diagram shares the picture with the section, so its origin moves to the
  // reference point. The other modes keep the default origin.
  if (Mode == kVBOModeEccentricity) {
    const TVector2 r = Window->WindowData().ReferencePoint();
    s.Oh = r.x;
    s.Ov = r.y;
  }
  const int32_t view = Panel ? Panel->ViewId() : -1;
  // The diagram object is built afresh for each step, so the steps share nothing but the driver's
  // data and can be called apart. A step other than 0 or 1 draws the axes.
  switch (step) {
    case 0:
      diagram.DrawGrid(view, *Device, Mode, s);
      break;
    case 1:
      diagram.DrawDiagram(view, *Device, s, Mode);
      break;
    default:
      diagram.DrawAxes(view, *Device, s, Mode);
      break;
  }
  Drawn.Diagram = true;
}
