// The model preview: extents, the projection fitted to the rectangle, the background layers, the model's lines and the axis symbol,
// on one canvas or on two at the scale the three orthogonal views share.
#include "graphics/drawing/ModelPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Canvas.h"

namespace {

// Fits a wireframe of the model, with its background polylines and an axis symbol, into a pixel
// rectangle. BuildPreview copies the caller's parameters into the state and gathers the box of
// what counts, from which the axis flags and the automatic view name follow. TPreviewPainter works
// on that same state: Prepare settles axes, scale, offsets and node pixels, then Paint uses them
// once per canvas. DrawPreview runs both stages, while DrawPreview2 relies on a BuildPreview made
// before it. A perspective Prepare replaces the box in the state by the extents of the projected
// picture.
constexpr double kAxisExtent = 1e-6;

// Reads z for whatever is not 1 or 2, the 0 of an absent axis included, so callers test for 0
// before they ask.
double Component(const TVector3& v, int32_t axis) { return axis == 1 ? v.x : axis == 2 ? v.y : v.z; }

// An empty box is marked by Min.x > Max.x. The first point then replaces both corners, so the
// starting values 1 and 0 never count as coordinates.
void Widen(TPreviewParams& p, const TVector3& v) {
  if (p.Min.x > p.Max.x) {
    p.Min = p.Max = v;
    return;
  }
  UpdateMinMax(p.Min.x, p.Max.x, v.x);
  UpdateMinMax(p.Min.y, p.Max.y, v.y);
  UpdateMinMax(p.Min.z, p.Max.z, v.z);
}

// On an empty box this gives 0 - 1 = -1, which is below kAxisExtent, so a model with nothing
// counted has no axis flagged.
double Extent(const TPreviewParams& p, int32_t axis) { return Component(p.Max, axis) - Component(p.Min, axis); }

// The filter works only with NodeFilter 1 and a flag list present. Nodes are numbered from 1, and
// one beyond the end of the list does not count.
bool NodeCounts(const TPreviewParams& p, int64_t node) {
  return p.NodeFilter != 1 || !p.NodeFlags || (node <= p.NodeFlags->Count() && p.NodeFlags->GetValue(node));
}

std::unique_ptr<TAzonPoliListObj> BackgroundPolygons(TKorvDataBase& db, const TPreviewParams& p) {
  TGeomList& background = db.Background();
  const int64_t layers = background.Layers().Count();
  std::vector<uint8_t> chosen(size_t(layers), 1);
  // A flag list of another length belongs to no known layer order and is ignored, which leaves all
  // layers chosen. The flags count from 1, the chosen vector from 0.
  if (p.LayerFlags && p.LayerFlags->Count() == layers)
    for (int64_t i = 1; i <= layers; ++i) chosen[size_t(i - 1)] = p.LayerFlags->GetValue(i) ? 1 : 0;
  // Arcs as chords a sixteenth of their radius long.
  return background.BuildLayerPolylineList(chosen, 16, 0, 0);
}


// (size - sum x scale) rounded, then halved with the remainder dropped.
int32_t HalfOffset(int32_t size, double sum, double scale) {
  // Centres the box: for extents 2 to 8, size 200 and scale 30 the offset is (200 - 300) / 2 =
  // -50, and the middle coordinate 5 lands on -50 + 150 = 100, half the size.
  return int32_t(std::lround(double(size) - sum * scale) / 2);
}

// The fit of one axis pair: the horizontal one unless the vertical is tighter.
double PairScale(const TPreviewParams& p, int32_t h, int32_t v, int32_t margin) {
  // Zero stands for "no fit": the axis is absent or flat. The flag test also keeps the division
  // away from an extent near zero.
  auto fit = [&](int32_t axis, int32_t size) {
    if (axis < 1 || axis > 3 || !p.AxisFlags[axis - 1]) return 0.0;
    return double(size - 2 * margin) / Extent(p, axis);
  };
  const double sh = fit(h, p.Width), sv = fit(v, p.Height);
  // With fits 3 and 5 the result is 3, with 0 and 5 it is 5. Two zeros give scale 0, which puts
  // the whole picture in the middle of the rectangle.
  return sh != 0 && (sh <= sv || sv == 0) ? sh : sv;
}

// The layer's style is a plain byte, so a value past the last pen style falls back to solid
// instead of being cast.
TPenStyle PenStyleOf(uint8_t style) {
  return style <= uint8_t(TPenStyle::psInsideFrame) ? TPenStyle(style) : TPenStyle::psSolid;
}

void DrawArrow(TCanvas& c, TPoint from, TPoint to) {
  c.MoveTo(from.x, from.y);
  c.LineTo(to.x, to.y);
  const double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
  // An axis pointing straight at the viewer has its tip on its origin and no direction to
  // normalise.
  if (len < 1e-9) return;
  const double ux = dx / len, uy = dy / len;
  for (const int side : {-1, 1}) {
    c.MoveTo(to.x, to.y);
    // The head strokes run 4 pixels back and 2 to each side: an arrow from (0, 0) to (12, 0) gets
    // strokes to (8, -2) and (8, 2).
    c.LineTo(int32_t(std::lround(to.x - 4 * ux - side * 2 * uy)), int32_t(std::lround(to.y - 4 * uy + side * 2 * ux)));
  }
}

void DrawLetter(TCanvas& c, const std::string& text, int32_t x, int32_t y) {
  const TSize size = c.TextExtent(text);
  c.TextOut(x - size.cx / 2, y - size.cy / 2, text);
}

// One drawing: the projection fitted, then the pictures on each canvas.
class TPreviewPainter {
 public:
  TPreviewPainter(TKorvDataBase& db, TPreviewState& s, bool twoCanvas) : db_(db), s_(s), p_(s.Params), two_(twoCanvas) {}

  // The order matters: the polygons come first because the perspective takes its extents from them
  // too, and the node pixels come last because Pixel reads the axes, scale and offsets set before.
  void Prepare(const std::string& view) {
    s_.RequestedView = view;
    const std::string name = view.empty() ? s_.AutomaticView : view;
    p_.AxisCount = 0;
    margin_ = std::abs(p_.Margin);
    p_.Width = p_.Rect.Right - p_.Rect.Left;
    p_.Height = p_.Rect.Bottom - p_.Rect.Top;
    struct TNamed {
      const char* name;
      int32_t h, v;
    };
    // A one-letter view has a single axis: X runs across, Y and Z run up, and the missing
    // direction stays 0.
    static constexpr TNamed kViews[] = {{"XYZ", 1, 3}, {"XY", 1, 2}, {"XZ", 1, 3}, {"YZ", 2, 3},
                                        {"X", 1, 0},   {"Y", 0, 2},  {"Z", 0, 3}};
    // A name not in the table, such as the empty automatic name of a model without extent, leaves
    // both axes 0, and Pixel then answers the middle of the rectangle.
    p_.HorizontalAxis = p_.VerticalAxis = 0;
    for (const TNamed& n : kViews)
      if (name == n.name) p_.HorizontalAxis = n.h, p_.VerticalAxis = n.v;
    p_.AxisCount = int32_t(name.size());
    letters_ = name;
    if (p_.Background != 0) polygons_ = BackgroundPolygons(db_, p_);
    if (p_.AxisCount > 2) PreparePerspective();
    else PrepareAxes();
    // Every node once, as a pixel.
    const TDBCspObj& nodes = db_.Nodes();
    // Node n sits at index n - 1. The pixels are kept so that lines sharing a node, and both
    // canvases, use one projection of it.
    nodePixels_.resize(size_t(nodes.Count()));
    for (int64_t i = 1; i <= nodes.Count(); ++i) nodePixels_[size_t(i - 1)] = Pixel(nodes.Coord(i));
  }

  // Later layers cover earlier ones: the fill, the background, the model lines, the axis symbol.
  // Only what Prepare left is read, so it can run again for a second canvas.
  void Paint(TCanvas& c, bool second) {
    const TRect& r = p_.Rect;
    c.FillRect(r);
    if (p_.Background != 0 && polygons_) PaintBackground(c, second);
    if (p_.Lines != 0) PaintLines(c, second);
    PaintAxisSymbol(c);
  }

 private:
  // Rotates the point about the box centre, then scales its offset from the eye by |eye.y /
  // distance in y|. With the eye at y = -10, a point at y = 0 has factor 1 and one at y = 10 has
  // 0.5, so farther parts shrink. The result lies in the x-z plane.
  TVector3 Projected(const TVector3& v) const {
    if (!perspective_) return v;
    TVector3 d{v.x - centre_.x, v.y - centre_.y, v.z - centre_.z}, q;
    MatVecMul(s_.Rotation, d, q);
    q = {q.x + centre_.x, q.y + centre_.y, q.z + centre_.z};
    const TVector3& e = s_.Eye;
    d = {q.x - e.x, q.y - e.y, q.z - e.z};
    // A point level with the eye would divide by nearly zero, so it keeps its rotated x and z.
    if (std::fabs(d.y) > GeomTolerance) {
      const double f = std::fabs(e.y / d.y);
      return {e.x + d.x * f, 0, e.z + d.z * f};
    }
    return {q.x, 0, q.z};
  }

  TPoint Pixel(const TVector3& model) const {
    const TVector3 v = Projected(model);
    const int32_t h = p_.HorizontalAxis, a = p_.VerticalAxis;
    const int32_t x = h == 0 ? p_.Width / 2 : int32_t(std::lround(p_.XOffset + p_.Scale * Component(v, h)));
    // Pixel rows grow downwards, so the coordinate is subtracted: height 100, offset 20, scale 2
    // and coordinate 10 give 80 - 20 = 60.
    const int32_t y =
        a == 0 ? p_.Height / 2 : int32_t(std::lround((p_.Height - p_.YOffset) - p_.Scale * Component(v, a)));
    return {p_.Rect.Left + x, p_.Rect.Top + y};
  }

  void PreparePerspective() {
    // Taken while Min and Max still hold the model's box, which is overwritten further down.
    centre_ = {(p_.Min.x + p_.Max.x) / 2, (p_.Min.y + p_.Max.y) / 2, (p_.Min.z + p_.Max.z) / 2};
    // The eye stands in front of the centre along -y, at the caller's distance for two canvases,
    // otherwise at twice the largest extent so that it follows the model's size.
    s_.Eye = {centre_.x, centre_.y - (two_ ? double(p_.EyeDistance) : 2 * p_.LargestExtent), centre_.z};
    if (two_) RotationMatrix3(s_.Rotation, p_.Angles[0], p_.Angles[1], p_.Angles[2]);
    else RotationMatrix3(s_.Rotation, 30, 0, -40);
    // Set before the extents are gathered, since Projected hands points back unchanged until then.
    // Centre, eye and rotation must be ready by now.
    perspective_ = true;
    // The extents of the projected picture.
    TPreviewParams projected;
    auto take = [&](const TVector3& v) { Widen(projected, Projected(v)); };
    if (p_.Lines != 0)
      for (int64_t i = 1; i <= db_.Nodes().Count(); ++i)
        if (NodeCounts(p_, i)) take(db_.Nodes().Coord(i));
    if (polygons_) ForEachVertex([&](const TVector3& v) { take(v); });
    p_.Min = projected.Min;
    p_.Max = projected.Max;
    const double ex = Extent(p_, 1), ez = Extent(p_, 3);
    const double sx = ex > kAxisExtent ? double(p_.Width - 2 * margin_) / ex : 0;
    const double sz = ez > kAxisExtent ? double(p_.Height - 2 * margin_) / ez : 0;
    // The tighter of the two fits wins and a flat direction (0) is passed over, as in PairScale,
    // but measured on the projected box.
    p_.Scale = sx != 0 && (sx <= sz || sz == 0) ? sx : sz;
    p_.XOffset = HalfOffset(p_.Width, p_.Min.x + p_.Max.x, p_.Scale);
    p_.YOffset = HalfOffset(p_.Height, p_.Min.z + p_.Max.z, p_.Scale);
    p_.HorizontalAxis = 1;
    p_.VerticalAxis = 3;
  }

  void PrepareAxes() {
    const int32_t h = p_.HorizontalAxis, v = p_.VerticalAxis;
    if (!two_) {
      p_.Scale = PairScale(p_, h, v, margin_);
    } else {
      // The three orthogonal views share the tightest fit.
      p_.Scale = 0;
      for (auto [a, b] : {std::pair{1, 2}, {1, 3}, {2, 3}}) {
        const double f = PairScale(p_, a, b, margin_);
        // A zero fit is skipped, or one flat pair would collapse all three views. Fits of 4, 2.5
        // and 3 give a common scale of 2.5.
        if (f != 0 && (p_.Scale == 0 || f < p_.Scale)) p_.Scale = f;
      }
    }
    // Axis 0 is tested first because Component would answer z for it.
    p_.XOffset = h == 0 ? p_.Width / 2 : HalfOffset(p_.Width, Component(p_.Min, h) + Component(p_.Max, h), p_.Scale);
    p_.YOffset =
        v == 0 ? p_.Height / 2 : HalfOffset(p_.Height, Component(p_.Min, v) + Component(p_.Max, v), p_.Scale);
  }

  template <typename F>
  void ForEachVertex(F&& f) {
    std::vector<TVector3> points;
    for (int64_t i = 1; i <= polygons_->Count(); ++i) {
      polygons_->GetPolygon(i, points);
      for (const TVector3& v : points) f(v);
    }
  }

  void PaintBackground(TCanvas& c, bool second) {
    TGeomList& background = db_.Background();
    std::vector<TVector3> points;
    std::vector<TPoint> pixels;
    for (int64_t i = 1; i <= polygons_->Count(); ++i) {
      TAzonPoliRec e{};
      if (!polygons_->GetEntry(i, e)) continue;
      polygons_->GetPolygon(i, points);
      if (points.empty()) continue;
      TLayerRec layer{};
      background.GetLayerRecord(PolylineLayer(e), layer);
      const TColor colour = second ? LightenColor(layer.Color, 50) : layer.Color;
      c.Pen.Color = colour;
      c.Pen.Style = PenStyleOf(layer.PenStyle);
      c.Pen.Width = 1;
      pixels.clear();
      for (const TVector3& v : points) pixels.push_back(Pixel(v));
      // A polyline of one vertex has no segment to stroke, so it is shown as a block of 3 x 3
      // pixels.
      if (pixels.size() == 1) {
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) c.SetPixel(pixels[0].x + dx, pixels[0].y + dy, colour);
      } else {
        c.Polyline(pixels);
      }
    }
    // The last layer may have left a dashed or dotted style on the canvas.
    c.Pen.Style = TPenStyle::psSolid;
  }

  void PaintLines(TCanvas& c, bool second) {
    const TDBVonalObj& lines = db_.Lines();
    const int64_t nodeCount = int64_t(nodePixels_.size());
    const TColor colour = second ? p_.SecondColor : p_.LineColor;
    c.Pen.Color = colour;
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Width = 1;
    std::vector<bool> used;
    // Indexed by node number directly, hence one slot more than there are nodes and slot 0 unused.
    if (two_) used.assign(size_t(nodeCount + 1), false);
    for (int64_t l = 1; l <= lines.Count(); ++l) {
      // Line flags apply to the two-canvas drawing alone, and a line beyond the end of the flag
      // list is hidden.
      if (two_ && p_.LineFlags && (l > p_.LineFlags->Count() || !p_.LineFlags->GetValue(l))) continue;
      const TLineNodeRec& r = lines.Line(l);
      // The node numbers index nodePixels_ below, so a line with an end out of range is left out.
      if (r.N1 < 1 || r.N1 > nodeCount || r.N2 < 1 || r.N2 > nodeCount) continue;
      const TPoint a = nodePixels_[size_t(r.N1 - 1)], b = nodePixels_[size_t(r.N2 - 1)];
      c.MoveTo(a.x, a.y);
      c.LineTo(b.x, b.y);
      if (two_) used[size_t(r.N1)] = used[size_t(r.N2)] = true;
    }
    // From here on only the two-canvas drawing with node flags has anything to add.
    if (!two_ || !p_.NodeFlags) return;
    // Flagged nodes that no drawn line shows.
    for (int64_t i = 1; i <= nodeCount && i <= p_.NodeFlags->Count(); ++i) {
      if (!p_.NodeFlags->GetValue(i) || used[size_t(i)]) continue;
      const TPoint q = nodePixels_[size_t(i - 1)];
      // A lone node is one pixel on the second canvas and a corner of three on the first.
      if (second) {
        c.SetPixel(q.x, q.y, p_.SecondColor);
      } else {
        c.SetPixel(q.x, q.y, p_.LineColor);
        c.SetPixel(q.x + 1, q.y, p_.LineColor);
        c.SetPixel(q.x + 1, q.y + 1, p_.LineColor);
      }
    }
  }

  void PaintAxisSymbol(TCanvas& c) {
    c.Pen.Color = clBlue;
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Font.Name = "Arial";
    c.Font.SetHeight(-8);
    c.Font.Color = clNavy;
    const TBrushStyle brush = c.Brush.Style;
    // A clear brush keeps the letters from painting a box over the picture. The caller's style is
    // put back at the end.
    c.Brush.Style = TBrushStyle::bsClear;
    const int32_t left = p_.Rect.Left, top = p_.Rect.Top;
    if (p_.AxisCount > 2) {
      TVector3 tips[3], labels[3];
      for (int32_t a = 0; a < 3; ++a) {
        TVector3 unit{a == 0 ? 1.0 : 0.0, a == 1 ? 1.0 : 0.0, a == 2 ? 1.0 : 0.0};
        TVector3 r;
        MatVecMul(s_.Rotation, unit, r);
        // Arrows are 16 pixels long before foreshortening and the letters sit at 22, just beyond
        // the tips.
        tips[a] = {16 * r.x, 16 * r.y, 16 * r.z};
        labels[a] = {22 * r.x, 22 * r.y, 22 * r.z};
      }
      // The origin moves right and up by the letters' furthest reach to the left and below. With
      // mx = -14 and margin 5 it stands 19 pixels in, so that letter's centre falls on the margin.
      // Letters that are all on the positive side cause no shift.
      double mx = std::min({labels[0].x, labels[1].x, labels[2].x});
      double mz = std::min({labels[0].z, labels[1].z, labels[2].z});
      if (mx > 0) mx = 0;
      if (mz > 0) mz = 0;
      const TPoint o{left + int32_t(std::lround(margin_ - mx)), top + int32_t(std::lround(p_.Height - margin_ + mz))};
      for (int32_t a = 0; a < 3; ++a) {
        DrawArrow(c, o, {o.x + int32_t(std::lround(tips[a].x)), o.y - int32_t(std::lround(tips[a].z))});
        DrawLetter(c, std::string(1, char('X' + a)), o.x + int32_t(std::lround(labels[a].x)),
                   o.y - int32_t(std::lround(labels[a].z)));
      }
    } else {
      const TPoint o{left + margin_, top + p_.Height - margin_};
      const bool two = p_.AxisCount == 2;
      // A single X points right, a single Y or Z points up. An empty name also takes the upward
      // arrow, without a letter.
      const bool right = two || letters_ == "X";
      const bool up = two || !right;
      if (right) {
        DrawArrow(c, o, {o.x + 12, o.y});
        const std::string letter = letters_.substr(0, 1);
        const TSize size = c.TextExtent(letter);
        c.TextOut(o.x + 14, o.y - size.cy / 2, letter);
      }
      if (up) {
        DrawArrow(c, o, {o.x, o.y - 12});
        const std::string letter = two ? letters_.substr(1, 1) : letters_.substr(0, 1);
        const TSize size = c.TextExtent(letter);
        if (!letter.empty()) c.TextOut(o.x - size.cx / 2, o.y - 14 - size.cy, letter);
      }
    }
    c.Brush.Style = brush;
  }

  TKorvDataBase& db_;
  TPreviewState& s_;
  TPreviewParams& p_;
  bool two_;
  int32_t margin_ = 0;
  bool perspective_ = false;
  TVector3 centre_{};
  std::string letters_;
  std::unique_ptr<TAzonPoliListObj> polygons_;
  std::vector<TPoint> nodePixels_;
};

}  // namespace

void BuildPreview(TKorvDataBase& db, TPreviewState& s, const TPreviewParams& params) {
  TPreviewParams& p = s.Params;
  p = params;
  // Back to the empty marker that Widen looks for, whatever box the caller's parameters carried.
  p.Min = {1, 1, 1};
  p.Max = {0, 0, 0};
  if (p.Lines != 0)
    for (int64_t i = 1; i <= db.Nodes().Count(); ++i)
      if (NodeCounts(p, i)) Widen(p, db.Nodes().Coord(i));
  // The architecture switch has nothing to add while the model database
  // holds no architectural model.
  if (p.Background != 0) {
    const std::unique_ptr<TAzonPoliListObj> polygons = BackgroundPolygons(db, p);
    for (int64_t i = 1; i <= polygons->Count(); ++i) {
      TAzonPoliRec e{};
      // An entry without vertices has no box to count.
      if (!polygons->GetEntry(i, e) || e.VertexCount <= 0) continue;
      Widen(p, {e.Min[0], e.Min[1], e.Min[2]});
      Widen(p, {e.Max[0], e.Max[1], e.Max[2]});
    }
  }
  s.AutomaticView.clear();
  p.LargestExtent = 0;
  for (int32_t a = 1; a <= 3; ++a) {
    const double e = Extent(p, a);
    p.AxisFlags[a - 1] = e > kAxisExtent;
    // Letters are added in axis order, so extents along x and z give "XZ", one of the names
    // Prepare looks up.
    if (p.AxisFlags[a - 1]) s.AutomaticView += char('X' + a - 1);
    // Starts from the x extent rather than 0, so an empty model leaves -1 here.
    p.LargestExtent = a == 1 ? e : std::max(p.LargestExtent, e);
  }
}


void DrawPreview(TKorvDataBase& db, TPreviewState& state, TCanvas& canvas, const std::string& view,
                 const TPreviewParams& params) {
  BuildPreview(db, state, params);
  TPreviewPainter painter(db, state, false);
  painter.Prepare(view);
  painter.Paint(canvas, false);
}

// One Prepare serves both canvases, so the two pictures match pixel for pixel in position and
// differ only in colours and in the marks of lone nodes.
void DrawPreview2(TKorvDataBase& db, TPreviewState& state, TCanvas& first, TCanvas& second, const std::string& view) {
  TPreviewPainter painter(db, state, true);
  painter.Prepare(view);
  painter.Paint(first, false);
  painter.Paint(second, true);
}
