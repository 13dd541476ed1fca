/*
 * Writes the active view, or the required surface reinforcement, into a DXF device. Both exports
 * fix the model box and the window from ExportWindowOf, define the layers before the entities
 * begin, draw, and then either close the file or discard it and throw. The reinforcement export
 * runs one TDrawVBIExport four times, with another component and other layers set from outside
 * before each pass. Colour scheme, abort hook and, for the reinforcement, the view's settings are
 * shared state changed for the run; scope guards put them back, also when an exception leaves.
 */
#include "exchange/export/DrawingExport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "display/frColorMap.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevDXF.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/DrawingView.h"
#include "graphics/drawing/DxfLayers.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Form.h"
#include "ui/controls/KvComp00.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewDrawingResults.h"
#include "ui/views/Views.h"

namespace {

// Display switches the reinforcement drawing reads.
constexpr int32_t kDrawingExportValuesSwitch = 28;
// The display kind of the reinforcement passes: iso-lines.
constexpr uint8_t kDrawingExportDisplayKind = 2;
constexpr int32_t kDrawingExportValueColour = 91;

// The progress bar of the program, started for one export and finished on
// every way out.
struct TDrawingExportProgress {
  // Both ends test ProcessBar, so an export also runs without a bar. Copying is deleted because a
  // copy would finish the bar twice.
  explicit TDrawingExportProgress(int32_t text) {
    if (ProcessBar) ProcessBar->Start(ProgramText(text), false, 100);
  }
  ~TDrawingExportProgress() {
    if (ProcessBar) ProcessBar->Finish();
  }
  TDrawingExportProgress(const TDrawingExportProgress&) = delete;
  TDrawingExportProgress& operator=(const TDrawingExportProgress&) = delete;
};

// The colour tables of DXF drawing for the time of one export.
struct TDrawingExportColours {
  // The end sets scheme 0 and not a remembered one, so two of these must not be nested: the inner
  // one would end the colours of the outer.
  TDrawingExportColours() { ApplyColorScheme(1, 0); }
  ~TDrawingExportColours() { ApplyColorScheme(0, 0); }
  TDrawingExportColours(const TDrawingExportColours&) = delete;
  TDrawingExportColours& operator=(const TDrawingExportColours&) = delete;
};

// A world device of the view's window: the model box, the view origin and
// the drawing transform.
template <class Device>
void CreateDrawingDevice(Device& device, const std::string& fileName, const TProjector& projector,
                         const TVector3& boxMin, const TVector3& boxMax, int32_t lengthUnit) {
  const TExportWindow w = ExportWindowOf(projector);
  device.CreateWorld(false, fileName, boxMin, boxMax, w.Target, w.Eye, w.XMin, w.YMin, w.XMax, w.YMax,
                     lengthUnit);
}

// Waiting input stops a long drawing of the screen, never a file being
// written: the file is whole or not written.
struct TDrawingExportNoAbort {
  // The member initialiser copies the hook before the constructor body clears it; in the other
  // order the old hook would be lost.
  std::function<bool()> saved = DrawingHooks().AbortRequested;
  TDrawingExportNoAbort() { DrawingHooks().AbortRequested = nullptr; }
  ~TDrawingExportNoAbort() { DrawingHooks().AbortRequested = saved; }
  TDrawingExportNoAbort(const TDrawingExportNoAbort&) = delete;
  TDrawingExportNoAbort& operator=(const TDrawingExportNoAbort&) = delete;
};

}  // namespace

TExportWindow ExportWindowOf(const TProjector& p) {
  TExportWindow w;
  w.XMin = p.WinLeft, w.YMin = p.WinBottom, w.XMax = p.WinRight, w.YMax = p.WinTop;
  const TVector3& o = p.Target;
  // In the three axis views the window is taken relative to the target, in the two axes the view
  // shows: a left edge of 10 and a target x of 4 give XMin = 6 in front view.
  switch (p.GetViewKind()) {
    case kFrontView:  // x and z
      w.XMin -= o.x, w.XMax -= o.x, w.YMin -= o.z, w.YMax -= o.z;
      break;
    case kTopView:  // x and y
      w.XMin -= o.x, w.XMax -= o.x, w.YMin -= o.y, w.YMax -= o.y;
      break;
    case kSideView:  // y and z
      w.XMin -= o.y, w.XMax -= o.y, w.YMin -= o.z, w.YMax -= o.z;
      break;
    default:
      // A perspective window is scaled by ZNear / Distance: an edge of 50 with ZNear 1 and
      // Distance 10 becomes 5. The test for 0 keeps the division defined; other projections keep
      // their window as it is.
      if (p.Projection == proPersp && p.Distance != 0) {
        const double f = p.ZNear / p.Distance;
        w.XMin *= f, w.XMax *= f, w.YMin *= f, w.YMax *= f;
      }
      break;
  }
  w.Target = o;
  // Eye is the target projected, set to depth 0 and carried back into model space.
  TVector3 projected{};
  p.ProjectPoint(o, projected);
  projected.z = 0;
  p.UnprojectPoint(projected, w.Eye);
  return w;
}

void ExportViewToDXF(TModellViewDesktop& desktop, const std::string& fileName, int32_t lengthUnit,
                     bool release2000) {
  TViewPanel* view = desktop.ActiveView();
  // Without a view, drawing, projector or database no file is written and no failure is raised.
  if (!view || !view->Drawing || !view->Projector() || !desktop.Database) return;
  TDrawingExportProgress progress(kTextViewDrawing);
  TVector3 boxMin{}, boxMax{};
  desktop.Database->GetModelExtents(boxMin, boxMax);
  TProjector& projector = *view->Projector();
  std::unique_ptr<TDXFPaintDevice> device;
  if (release2000) {
    // CreateDrawingDevice deduces the concrete class, so the world is made on d before it is
    // handed to the base pointer.
    auto d = std::make_unique<TDXFPaintDeviceR2000>();
    CreateDrawingDevice(*d, fileName, projector, boxMin, boxMax, lengthUnit);
    device = std::move(d);
  } else {
    auto d = std::make_unique<TDXFPaintDeviceR12>();
    CreateDrawingDevice(*d, fileName, projector, boxMin, boxMax, lengthUnit);
    device = std::move(d);
  }
  // The counter can already hold failures of earlier drawings, so only a change against this value
  // tells that this one failed: 3 before and 4 after discards the file.
  const int64_t failuresBefore = SwallowedPassFailures();
  TDrawingExportNoAbort noAbort;
  {
    TDrawingExportColours colours;
    // Every style of the drawing becomes a layer of the file.
    DefineDxfLayers(*view->Drawing, *device);
    device->BeginPaint();
    device->BeginEntities();
    device->SelectViewport(2);
    device->SetWindow(projector.WinLeft, projector.WinBottom, projector.WinRight, projector.WinTop);
    view->Drawing->DrawOn(device.get(), view, kAllParts);
    device->EndPaint();
  }
  // A pass that failed left the drawing half done: the old file stays.
  if (SwallowedPassFailures() != failuresBefore) {
    device->Discard();
    throw std::runtime_error(fileName);
  }
  device->Close();
}

// ---- the reinforcement drawing -------------------------------------------------------

TReinforcementPlane ReinforcementPlaneOf(const TVector3& boxMin, const TVector3& boxMax) {
  // A flat box of 6 by 4 by 0 fails both tests and is drawn in axes 1 and 2, with the legend at
  // its largest x + 2. The tests use <=, so an all-zero box takes the first branch: axes 2 and 3,
  // legend at 2, 0.
  const double ex = boxMax.x - boxMin.x, ey = boxMax.y - boxMin.y, ez = boxMax.z - boxMin.z;
  TReinforcementPlane p;
  if (ex <= ey && ex <= ez) {
    p.PlaneCoord1 = 2, p.PlaneCoord2 = 3;
  } else if (ey <= ez) {
    p.PlaneCoord1 = 1, p.PlaneCoord2 = 3;
  } else {
    p.PlaneCoord1 = 1, p.PlaneCoord2 = 2;
  }
  p.LegendX = boxMax[size_t(p.PlaneCoord1 - 1)] + 2.0;
  p.LegendY = boxMax[size_t(p.PlaneCoord2 - 1)];
  return p;
}

void ReinforcedSurfaceBox(const TViewPanel& view, TVector3& boxMin, TVector3& boxMax) {
  boxMin = boxMax = TVector3{};
  if (!view.DataBase) return;
  const TDBFeluletObj& surfaces = view.DataBase->Surfaces();
  // The first corner found replaces the zeros set above; otherwise surfaces lying between x 5 and
  // 8 would give a box from 0 to 8.
  bool first = true;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    if (!view.IsSurfaceShown(s) || !surfaces.IsDesignedKind(s)) continue;
    const int corners = TDBFeluletObj::CornersOf(surfaces.Surface(s));
    for (int c = 1; c <= corners; ++c) {
      TVector3 p{};
      surfaces.GetCornerPoint(s, c, p);
      if (first) {
        // The box starts from the first two corners.
        TVector3 q{};
        surfaces.GetCornerPoint(s, 2, q);
        for (int k = 0; k < 3; ++k) {
          boxMin[size_t(k)] = std::min(p[size_t(k)], q[size_t(k)]);
          boxMax[size_t(k)] = std::max(p[size_t(k)], q[size_t(k)]);
        }
        first = false;
      }
      for (int k = 0; k < 3; ++k) {
        boxMin[size_t(k)] = std::min(boxMin[size_t(k)], p[size_t(k)]);
        boxMax[size_t(k)] = std::max(boxMax[size_t(k)], p[size_t(k)]);
      }
    }
  }
}

// The base runs first, so these settings stand over its own. ResultLayer and ValueLayer must
// already hold the layers of the pass.
void TDrawVBIExport::SetupResult() {
  TDrawVasalas::SetupResult();
  // No element numbers, local axes or outlines: the areas and one label each.
  SuppressSurfaceLabels = 1;
  LabelStyle = ValueLayer;
  FillStyle = ResultLayer;
}

void TDrawVBIExport::Draw() {
  if (!View || !Panel) return;
  Device->SelectViewport(2);
  // All passes go into one file, so the parts common to the components would be repeated without
  // this test.
  if (FirstPass) {
    if (!Aborted) DrawBackgroundLayers(BackgroundLayer);
    if (!Aborted) DrawArchModel(ArchitectureLayer);
    if (!Aborted) DrawLineElements();
  }
  if (auto* dxf = dynamic_cast<TDXFPaintDevice*>(Device)) dxf->SetTextSize(80);
  Dispatch(ViewBits({5}));
  TKorvDataBase* db = View->DrawModel();
  // A missing model gives n = 0, so the loop never reaches the null db.
  const int64_t n = db ? db->Surfaces().Count() : 0;
  for (int64_t s = 1; s <= n && !LoopAborted(s); ++s) {
    if (!View->SurfaceShown(s)) continue;
    if (SelectedOnly && !db->Surfaces().HasFlag(s, kFlagsSelected)) continue;
    // DrawValueLabels leaves ValueLayer selected, so the result layer is chosen anew for each
    // surface.
    Device->SelectStyle(ResultLayer);
    DrawSurface(int32_t(s), false, false);
  }
  if (!Aborted) DrawLegendOfPass();
}

// One line can be written up to three times: on the layer of its kind, on the edge layer and on
// the flagged layer. A rib with both flags gives three entities; a line of another kind is written
// only for its flags.
void TDrawVBIExport::DrawLineElements() {
  TKorvDataBase* db = View->DrawModel();
  if (!db) return;
  const TDBVonalObj& lines = db->Lines();
  auto onLayer = [this](int32_t layer, const TVector3& a, const TVector3& b) {
    Device->SelectStyle(layer);
    // The pen takes the layer's colour: the entities carry none of their own.
    Device->Pen.Color = Device->StyleRec.Color;
    Device->Pen.Width = 1;
    Device->Pen.Changed();
    Device->Line3D(a, b);
  };
  for (int64_t l = 1; l <= lines.Count() && !LoopAborted(l); ++l) {
    if (!View->LineShown(l)) continue;
    const TLineNodeRec& r = lines.Line(l);
    TVector3 a{}, b{};
    db->Nodes().GetCoord(r.N1, a);
    db->Nodes().GetCoord(r.N2, b);
    switch (lines.GetKind(l)) {
      case lkTruss: onLayer(TrussLayer, a, b); break;
      case lkBeam: onLayer(BeamLayer, a, b); break;
      case lkRib: onLayer(RibLayer, a, b); break;
      default: break;
    }
    if (lines.HasFlag(l, kLineElementEdge)) onLayer(EdgeLineLayer, a, b);
    if (lines.HasFlag(l, kLineBreak)) onLayer(FlaggedLineLayer, a, b);
  }
}

void TDrawVBIExport::DrawLegendOfPass() {
  TfrmColorMap* legend = dynamic_cast<TfrmColorMap*>(Panel->Legend);
  TfrmColorMap* own = nullptr;
  if (!legend) {
    // A view that never showed its legend has none: one for the drawing only.
    own = NewForm<TfrmColorMap>(nullptr);
    own->View = Panel;
    legend = own;
  }
  TScopeExit freed{[own] {
    if (own) own->Free();
  }};
  legend->DrawInPlane(Device, LegendLayer, PlaneCoord2, PlaneCoord1, LegendY, LegendX);
}

// Writes the value of largest magnitude at the centre of the surface and sets a point toward the
// place where it occurs. The sign is kept: of 3 and -5 the label takes -5, and of equal magnitudes
// the first one wins.
void TDrawVBIExport::DrawValueLabels() {
  const TDrawingResults* r = View->DrawResults();
  std::array<float, 9> values{};
  if (!r || !r->SurfaceValues(CurIndex, 0, values)) return;
  std::array<TVector3, 9> pts{};
  int32_t count = 0;
  View->SurfacePoints(CurIndex, false, pts, count);
  // 7 points are a triangle and 9 a quadrilateral, each with corners, mid-sides and centre; other
  // counts get no label.
  if (count != 7 && count != 9) return;
  // Corners and mid-sides alternate, the centre comes last.
  const TVector3 centre = pts[size_t(count - 1)];
  int32_t largest = 0;
  for (int32_t i = 1; i < count; ++i)
    if (std::fabs(values[size_t(i)]) > std::fabs(values[size_t(largest)])) largest = i;
  const TColor colour = DrawColor(kDrawingExportValueColour);
  Device->SelectStyle(ValueLayer);
  Device->Font.Color = colour;
  Device->SetTextAlign(6, 6);
  Device->TextOutPlane(centre, PlaneCoord1, PlaneCoord2, ValueText(values[size_t(largest)]));
  const TVector3& at = pts[size_t(largest)];
  // The mark lies 0.8 of the way out from the centre: with centre x 2 and the largest value at x 4
  // it is at 3.6. If the centre itself holds the largest value, the mark falls on it.
  const TVector3 mark{centre.x + 0.8 * (at.x - centre.x), centre.y + 0.8 * (at.y - centre.y),
                      centre.z + 0.8 * (at.z - centre.z)};
  Device->Point3D(mark, 1, colour);
  Device->SetTextAlign(0, 0);
}

void ExportReinforcementDrawing(TModellViewDesktop& desktop, const std::string& fileName, int32_t lengthUnit,
                                uint8_t, bool selectedOnly) {
  TViewPanel* view = desktop.ActiveView();
  if (!view || !view->Projector() || !view->DataBase) return;
  TDrawingExportProgress progress(kTextReinforcementDrawing);
  TVector3 boxMin{}, boxMax{};
  ReinforcedSurfaceBox(*view, boxMin, boxMax);
  TDXFPaintDeviceR12 device;
  CreateDrawingDevice(device, fileName, *view->Projector(), boxMin, boxMax, lengthUnit);
  TDrawVBIExport drawing(&device, view);
  const TReinforcementPlane plane = ReinforcementPlaneOf(boxMin, boxMax);
  drawing.PlaneCoord1 = plane.PlaneCoord1;
  drawing.PlaneCoord2 = plane.PlaneCoord2;
  drawing.LegendX = plane.LegendX;
  drawing.LegendY = plane.LegendY;

  device.BeginPaint();
  TDrawingExportColours colours;
  drawing.SelectedOnly = selectedOnly;
  // Layers 0 to 6 are common to the whole drawing; 7 to 10 take the results, 11 to 14 the labels
  // and 15 to 18 the legends, one per component in order.
  std::array<int32_t, 19> layers{};
  for (size_t i = 0; i < layers.size(); ++i) {
    // Entries of the colour table of DXF drawing; the background keeps colour 7 itself.
    static constexpr int32_t kColours[19] = {12, 11, 10, 69, 69, -1, 81, 67, 67, 67,
                                             67, 91, 91, 91, 91, 91, 91, 91, 91};
    const TColor colour = kColours[i] < 0 ? TColor(7) : DrawColor(kColours[i]);
    // Without the document texts a layer still has a name of its own.
    std::string name = DocumentText(kReinforcementLayerTexts[i]);
    if (name.empty()) name = std::to_string(kReinforcementLayerTexts[i]);
    layers[i] = device.AddStyle(name, colour, 0);
  }
  drawing.RibLayer = layers[0];
  drawing.BeamLayer = layers[1];
  drawing.TrussLayer = layers[2];
  drawing.EdgeLineLayer = layers[3];
  drawing.FlaggedLineLayer = layers[4];
  drawing.BackgroundLayer = layers[5];
  drawing.ArchitectureLayer = layers[6];
  device.BeginEntities();

  // The view is given back what it showed on every way out.
  const TViewSwitches switches = view->Switches;
  const int32_t component = view->Component;
  const TViewChangeSet invalid = view->Invalid;
  const uint8_t displayKind = view->DisplayKind;
  TScopeExit restored{[&] {
    view->SetAllSwitches(switches);
    view->SetComponent(component);
    // Drops the redraw requests the passes made.
    view->Invalid = invalid;
    view->SetDisplayKind(displayKind);
    view->Validate({vcRepaint});
  }};
  const int64_t failuresBefore = SwallowedPassFailures();
  TDrawingExportNoAbort noAbort;
  for (int32_t c = 81; c <= 84; ++c) {
    // k runs from 1 to 4, so c = 82 gives k = 2 and the layers 8, 12 and 16.
    const size_t k = size_t(c - 80);
    view->SetSwitch(kDrawingExportValuesSwitch, 1);
    view->SetComponent(c);
    view->SetDisplayKind(kDrawingExportDisplayKind);
    view->Validate({vcRepaint});
    drawing.FirstPass = c == 81;
    drawing.ResultLayer = layers[6 + k];
    drawing.ValueLayer = layers[10 + k];
    drawing.LegendLayer = layers[14 + k];
    drawing.DrawOn(&device, view, kAllParts);
    // A pass that failed left the drawing half done: the old file stays.
    if (SwallowedPassFailures() != failuresBefore) {
      // The first failed pass ends the export: the remaining components are not drawn, and the
      // guards above still give back the view, the abort hook and the colours.
      device.Discard();
      throw std::runtime_error(fileName);
    }
  }
  device.EndPaint();
  device.Close();
}
