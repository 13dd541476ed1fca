// Nodal support forces: arrows, end-on crosses and moment arcs at the support,
// or its symbol in the colour of the value's band.
#include "display/SupportForceDrawing.h"

#include "display/ResultDrawings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/DrawingResults.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/Views.h"

using drawpts::Add;
using drawpts::Scaled;
using drawpts::Sub;

namespace {

constexpr uint16_t kSupportSelected = 0x8000;
// Labels of nodal support values at most this large are left out.
constexpr double kSupportLabelFloor = 1e-5;

// The number a label text begins with; 0 when it has none (a value that reads 0 says nothing).
double SupportLabelNumber(const std::string& text) {
  const size_t from = text.find_first_of("+-.0123456789");
  if (from == std::string::npos) return 0;
  const char* begin = text.c_str() + from;
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  return end != begin && std::isfinite(v) ? v : 0;
}

}  // namespace

void TDrawCsTamIge::SetupResult() {
  if (OnDisplaced()) RequestResults({13, 19});
  else RequestResults({19});
  TakeComponentUnit();
  ShownComponent = Panel ? Panel->Component : 0;
}

void TDrawCsTamIge::DrawSupport(int32_t support, bool highlight) {
  TViewPanel* data = Panel;
  const int32_t kind = DisplayKind();
  const int32_t c = ShownComponent;
  if (!data || !View || !View->DrawModel() || kind == 0 || c < 42 || c > 49) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  TKorvDataBase& db = *View->DrawModel();
  if (support < 1 || support > db.Supports().Count()) return;
  TSupportRec r{};
  db.Supports().GetSupport(support, r);
  if (r.Kind > 4) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  if (!(Parts & (kPartSymbols | kPartLabels))) return;
  const int32_t node = r.Node;
  if (node < 1 || node > db.Nodes().Count()) return;
  TSupportSymbolAxes axes;
  View->SupportSymbolAxes(Is3D(), support, SymbolScale(), Device, axes);
  if (c < 48 && !axes.Flags[size_t(c - 42)]) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  if (kind == 2 || kind == 3 || kind == 5) {
    float v = 0;
    NodeValue(0, node, v);
    DrawBandedSymbol(support, highlight, v);
    return;
  }
  if (kind != 1) {
    TStdDrawing::DrawSupport(support, highlight);
    return;
  }
  TStdDrawing::DrawSupport(support, highlight);
  const TDrawingResults* results = View->DrawResults();
  if (highlight || !results || !data->ResultObjects) return;
  Device->SelectStyle(69);
  const TVector3 nodeWorld = View->NodePosition(node);
  const TVector3 nodeShown = Is3D() ? nodeWorld : View->NodeScreen(node);
  const int32_t entries = EntryCount();
  std::vector<TSupportForceValues> forces;
  for (int32_t i = 0; i < entries; ++i) {
    data->ResultObjects->SupportForces(support, FirstEntry() + i, forces);
    if (forces.empty()) continue;
    const TSupportForceValues f = forces[0];
    const double v = c < 48 ? f.v[c - 42] : f.Resultant[c - 48];
    if (!std::isfinite(v)) continue;
    const int32_t colour = results->ColourOf(v);
    Device->Pen.Color = ScaleColor(colour);
    Device->Pen.Style = ScalePenStyle(colour);
    Device->Pen.Changed();
    const bool moment = c == 45 || c == 46 || c == 47 || c == 49;
    TArrowFigure figure = afNone;
    if (c >= 48) {
      // The resultant points along the sum of the support's axes times their values
      // (moments turned the other way); a zero sum has no direction and draws no arrow.
      TVector3 direction{};
      for (int32_t d = 1; d <= 3; ++d) {
        TVector3 e{};
        db.Supports().GetDirectionVector(support, moment ? d + 3 : d, e);
        const double value = moment ? -double(f.v[d + 2]) : double(f.v[d - 1]);
        if (std::isfinite(value)) direction = Add(direction, Scaled(e, value));
      }
      if (VecNormalize(direction) && std::isfinite(direction.x + direction.y + direction.z)) {
        TVector3 end = Add(nodeWorld, direction);
        if (!Is3D()) View->ProjectDrawPoint(end, end);
        figure = DrawForceArrow(nodeShown, end, moment, v);
      }
    } else {
      const auto& seg = axes.Segments[size_t(c - 42)];
      figure = DrawForceArrow(seg[0], seg[1], moment, v);
    }
    if ((Parts & kPartLabels) && Switch(31)) DrawEntryLabel(i, entries, v, figure, nodeShown, nodeWorld);
  }
  Device->Pen.Style = TPenStyle::psSolid;
  Device->Pen.Width = 1;
  Device->Pen.Changed();
}

TDrawCsTamIge::TArrowFigure TDrawCsTamIge::DrawForceArrow(const TVector3& start, const TVector3& end, bool moment,
                                                         double value) {
  FarEnd = end;
  if (!(value != 0) || !std::isfinite(value) || !View) return afNone;
  const int32_t c = ShownComponent;
  const TDrawingResults* results = View->DrawResults();
  const double scale = results ? results->RaiseScale(c) : 1.0;
  TVector3 direction = Sub(end, start);
  // The symbol's segment runs from the node outwards against the support's axis: a positive
  // force and a negative moment act along the axis.
  if (c >= 42 && c <= 47 && ((!moment && value > 0) || (moment && value < 0))) direction = Scaled(direction, -1);
  const double magnitude = std::fabs(value);
  const bool symbols = (Parts & kPartSymbols) != 0;

  if (Is3D()) {
    const double length = magnitude * PixelsWorld3D(1) * scale;
    if (!VecNormalize(direction) || !std::isfinite(length)) return afNone;
    const double pixels = length / std::max(PixelsWorld3D(1), 1e-300);
    const TVector3 far = Add(start, Scaled(direction, length));
    FarEnd = far;
    TVector3 plane{};
    if (!moment || pixels >= 12) {
      if (moment ? pixels < 12 : pixels < 3) return afNone;
      if (!symbols) return afStraight;
      Device->Line3D(start, far);
      ArrowPlaneDirection(start, far, 0, plane);
      DrawArrowHead3D(start, far, -1, -1, 16, true, moment, plane);
      return afStraight;
    }
    if (!symbols) return afArcAbove;
    // A short moment: half a turn round its axis, with a small head at the end of the turn.
    TVector3 side{-direction.y, direction.x, 0};
    if (!VecNormalize(side)) side = {1, 0, 0};
    const double r = PixelsWorld3D(10);
    const TVector3 from = Add(start, Scaled(side, r));
    TVector3 turn{};
    VecCross(direction, side, turn);
    const TVector3 across = Add(start, turn);
    Device->Arc3D(start, from, across, std::numbers::pi, 14);
    const TVector3 arcEnd = Sub(start, Scaled(side, r));
    const TVector3 tangent = Scaled(turn, -r / 2);
    DrawArrowHead3D(Sub(arcEnd, tangent), arcEnd, -1, -1, 4, true, false, direction);
    return afArcAbove;
  }

  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const int32_t za = 6 - xa - ya;
  const double px = std::fabs(Device->PixelsToWorldX(1)), py = std::fabs(Device->PixelsToWorldY(1));
  if (!(px > 0) || !(py > 0)) return afNone;
  const double dx = direction[xa - 1], dy = direction[ya - 1];
  const double length = magnitude * SymbolScale() * px * scale;
  const TPoint2D tip{end[xa - 1], end[ya - 1]};
  auto off = [&](double x, double y) {
    return TPoint2D{Device->OffsetWorldX(x, tip.x), Device->OffsetWorldY(y, tip.y)};
  };
  const double planar = std::hypot(dx, dy);
  auto farPoint = [&]() {
    const TPoint2D f{tip.x - dx / planar * length, tip.y - dy / planar * length};
    FarEnd[xa - 1] = f.x, FarEnd[ya - 1] = f.y;
    return f;
  };
  if (!moment) {
    if ((std::fabs(dx) / px > 1 || std::fabs(dy) / py > 1) && planar > 0 && std::isfinite(length)) {
      const TPoint2D far = farPoint();
      if (symbols) {
        Line2D(far, tip);
        DrawArrowHead(false, true, far, tip);
      }
      return afStraight;
    }
    // Seen end-on: a cross at the end point.
    if (symbols) {
      Line2D(off(-4, -4), off(4, 4));
      Line2D(off(-4, 4), off(4, -4));
    }
    return afCross;
  }
  if (planar > 0 && std::isfinite(length) &&
      (std::fabs(dx / planar * length) / px > 12 || std::fabs(dy / planar * length) / py > 12)) {
    const TPoint2D far = farPoint();
    if (symbols) {
      Line2D(far, tip);
      DrawArrowHead(true, true, far, tip);
    }
    return afStraight;
  }
  // A short moment becomes an arc round the end point; which way it turns shows whether
  // its vector points into the screen or out of it.
  const bool above = za == 2 ? !(direction[za - 1] < 0) : direction[za - 1] < 0;
  const double m = above ? 1 : -1;
  if (symbols) {
    if (above) Device->Arc(tip.x, tip.y, 90, 135, Device->PixelsToWorldX(10));
    else Device->Arc(tip.x, tip.y, 225, 270, Device->PixelsToWorldX(10));
    const TPoint2D head = off(7, -8 * m);
    Line2D(off(0, -10 * m), head);
    Line2D(off(3, -3 * m), head);
    Line2D(off(0, -10 * m), off(3, -3 * m));
  }
  return above ? afArcAbove : afArcBelow;
}

void TDrawCsTamIge::DrawEntryLabel(int32_t entry, int32_t entries, double value, TArrowFigure figure,
                                   const TVector3& node, const TVector3& nodeWorld) {
  if (Is3D() || !View) return;
  const std::string text = ValueText(value);
  if (SupportLabelNumber(text) == 0) return;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  double x = 0, y = 0;
  int32_t h = 0, v = 8;
  TVector3 anchor = node;
  Device->SelectStyle(70);
  if (entries > 1) {
    // An envelope: the entries stacked beside the node, one text height apart.
    x = Device->OffsetWorldX(2, node[xa - 1]);
    y = entry == 0 ? Device->OffsetWorldY(1, node[ya - 1]) : node[ya - 1] + Device->TextHeight(text) * entry;
  } else {
    if (!(std::fabs(value) > kSupportLabelFloor)) return;
    switch (figure) {
      case afArcAbove:
        anchor = FarEnd;
        x = Device->OffsetWorldX(8, anchor[xa - 1]), y = Device->OffsetWorldY(8, anchor[ya - 1]);
        break;
      case afArcBelow:
        anchor = FarEnd;
        x = Device->OffsetWorldX(-8, anchor[xa - 1]), y = Device->OffsetWorldY(8, anchor[ya - 1]);
        h = 2;
        break;
      default: {
        const double mx = (node[xa - 1] + FarEnd[xa - 1]) / 2, my = (node[ya - 1] + FarEnd[ya - 1]) / 2;
        x = Device->OffsetWorldX(2, mx), y = Device->OffsetWorldY(1, my);
        v = 6;
        break;
      }
    }
  }
  Device->Font.Color = DrawColor(93);
  Device->SetTextAlign(h, v);
  TextAtPoint(text, nodeWorld, 1, 0, x, y);
  Device->SetTextAlign(0, 0);
}

void TDrawCsTamIge::DrawBandedSymbol(int32_t support, bool highlight, double value) {
  TKorvDataBase& db = *View->DrawModel();
  const TDrawingResults* results = View->DrawResults();
  if ((Parts & kPartSymbols) && results && std::isfinite(value)) {
    const int32_t colour = results->ColourOf(value);
    const bool keep = db.Supports().HasFlag(support, kSupportSelected) || AltColorsActive;
    const TDrawColorTable saved = DrawColors;
    const uint8_t savedStyle = SupportPenStyle;
    struct TRestore {
      const TDrawColorTable& table;
      uint8_t style;
      uint8_t& target;
      ~TRestore() {
        DrawColors = table;
        target = style;
      }
    } restore{saved, savedStyle, SupportPenStyle};
    if (!keep) {
      DrawColors.colors[32] = DrawColors.colors[33] = ScaleColor(colour);
      SupportPenStyle = uint8_t(ScalePenStyle(colour));
    }
    Device->SelectStyle(69);
    TStdDrawing::DrawSupport(support, highlight);
  } else {
    // The symbols pass is not drawn; the support's number and axes still are.
    TStdDrawing::DrawSupport(support, highlight);
  }
  if (!(Parts & kPartLabels) || !Switch(31) || Is3D() || !std::isfinite(value) ||
      !(std::fabs(value) > kSupportLabelFloor))
    return;
  const std::string text = ValueText(value);
  if (SupportLabelNumber(text) == 0) return;
  const int32_t node = db.Supports().Support(support).Node;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  const TVector3 p = View->NodeScreen(node);
  Device->SelectStyle(70);
  Device->Font.Color = DrawColor(93);
  Device->SetTextAlign(0, 0);
  TextAtPoint(text, View->NodePosition(node), 1, 0, Device->OffsetWorldX(3, p[xa - 1]),
              Device->OffsetWorldY(-1, p[ya - 1]));
}

void InstallSupportForceDrawings() {
  RegisterResultDrawing(4, [](TViewPanel* v) -> std::unique_ptr<TStdDrawing> {
    return std::make_unique<TDrawCsTamIge>(v->GetGDIDevice(), v);
  });
}
