// A view for the drawing tests: switches by number, every entity shown,
// world points shown as they are in an X-Y view, and a log of the caches asked for.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "graphics/drawing/DrawingView.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

// Tests set the public fields and the overrides answer from them. Lists of hidden or refused
// entities start empty and so let everything through. Lists of shown dimensions and section planes
// start empty and so show none.
class TFakeView : public TDrawingView {
 public:
  // The member initialisers have run before the body, so the outline list already exists when
  // Create is called on it. The model may be null for tests that need no entities.
  explicit TFakeView(TKorvDataBase* db = nullptr) : db_(db) { outlines->Create(); }
  // Has 101 places so that switch numbers 1..100 index it directly, leaving place 0 unused.
  std::array<bool, 101> switches{};
  // Change bits are recorded in the order they arrive and nothing acts on them, so a test can
  // check exactly what was announced.
  std::vector<uint64_t> dispatched;
  uint64_t invalid = 0;
  uint8_t renderMode = 0, deformedMode = 0;
  int32_t displayKind = 0, shownCase = 0;
  std::vector<TVector3> hidden;  // points that PointVisible refuses
  const TTakartListaObj* hiddenList = nullptr;
  const TTakartListaObj* HiddenLineList() const override { return hiddenList; }

  // Numbers outside 1..100 read as off, and the range test comes first so that the array is not
  // indexed with them.
  bool SwitchOn(int32_t n) const override { return n >= 1 && n <= 100 && switches[size_t(n)]; }
  TProjector* DrawProjector() const override { return nullptr; }
  TKorvDataBase* DrawModel() const override { return db_; }
  void DispatchViewChanges(uint64_t bits) override { dispatched.push_back(bits); }
  uint64_t InvalidBits() const override { return invalid; }
  void SetInvalidBits(uint64_t bits) override { invalid = bits; }
  uint8_t DrawRenderMode() const override { return renderMode; }
  int32_t DrawResultDisplayKind() const override { return displayKind; }
  uint8_t DrawDeformedMode() const override { return deformedMode; }
  int32_t DrawShownCase() const override { return shownCase; }
  // The numbers 1, 2 and 3 stand for x, y and z. A front view showing x and z sets axisY to 3.
  int32_t axisX = 1, axisY = 2;  // the screen axes; world points show by those components
  void ScreenAxes(int32_t& x, int32_t& y) const override { x = axisX; y = axisY; }
  // Copies all three coordinates whatever the axes are, so view coordinates equal world
  // coordinates and expected figures can be written in model units.
  void ProjectDrawPoint(const TVector3& w, TVector3& v) const override { v = w; }
  bool ParallelProjection() const override { return true; }
  bool PointVisible(const TVector3& w, double) override {
    // The comparison is with the point as given, without the tolerance argument, so a test must
    // list the same coordinates that the drawing asks about.
    for (const auto& h : hidden)
      if (h == w) return false;
    return true;
  }
  std::vector<int64_t> hiddenNodes;
  bool NodeShown(int64_t n) const override {
    return std::find(hiddenNodes.begin(), hiddenNodes.end(), n) == hiddenNodes.end();
  }
  bool LineShown(int64_t) const override { return true; }
  std::vector<int64_t> hiddenSurfaces;
  bool SurfaceShown(int64_t i) const override {
    return std::find(hiddenSurfaces.begin(), hiddenSurfaces.end(), i) == hiddenSurfaces.end();
  }
  std::vector<int64_t> hiddenDomains;
  bool DomainShown(int64_t i) const override {
    return std::find(hiddenDomains.begin(), hiddenDomains.end(), i) == hiddenDomains.end();
  }
  // Gives the origin when there is no model.
  TVector3 NodePosition(int64_t node) const override {
    TVector3 p{};
    if (db_) db_->Nodes().GetCoord(node, p);
    return p;
  }
  // Calls the virtual NodePosition, so a derived view that moves a node there moves it on the
  // screen as well.
  TVector3 NodeScreen(int64_t node) const override { return NodePosition(node); }
  bool LineOnSectionView(int64_t) const override { return false; }
  TVector3 LineMidPosition(int64_t) const override { return {}; }
  TVector3 LineMidScreen(int64_t) const override { return {}; }
  void RibOffsetBand(int64_t, bool, std::array<TVector3, 6>& band) const override { band = {}; }
  // Every line gets the same points, whichever number, case or flag is passed, and the caller's
  // list is replaced.
  void DeformedLine(int64_t, int32_t, bool, std::vector<TVector3>& points) const override { points = deformed; }
  void LineResultBase(int64_t, bool, std::vector<TVector3>& points) const override { points = base; }
  std::vector<TVector3> deformed, base;
  // Keeps clearing and bounds updates in one list, so their order relative to each other can be
  // checked.
  std::vector<std::string> picks;
  void ClearPickList(TPickList l) override { picks.push_back("clear " + std::to_string(int(l))); }
  void UpdatePickBounds(TPickList l) override { picks.push_back("bounds " + std::to_string(int(l))); }
  bool ArchObjectsShown() const override { return false; }
  TAzonPoliListObj* loadPicks = nullptr;  // the test's list of load outlines
  TAzonPoliListObj* dimensionPicks = nullptr;  // the test's list of dimension outlines
  // The lists belong to the test. Any kind other than loads and dimensions gets null, as do these
  // two until the test sets them.
  TAzonPoliListObj* PickPolygons(TPickList l) override {
    return l == plLoads ? loadPicks : l == plDimensions ? dimensionPicks : nullptr;
  }
  std::vector<int64_t> noSymbol;  // nodes and lines whose symbols the view refuses
  bool NodeSymbolAllowed(int64_t n) const override { return std::find(noSymbol.begin(), noSymbol.end(), n) == noSymbol.end(); }
  // Uses the node list, so a number in noSymbol refuses the node and the line of that number
  // together.
  bool LineSymbolAllowed(int64_t l) const override { return NodeSymbolAllowed(l); }
  TSupportSymbolAxes supportAxes;  // of every support
  void SupportSymbolAxes(bool, int64_t, double, const TPaintDevice*, TSupportSymbolAxes& a) const override {
    a = supportAxes;
  }
  // Corners, edge midpoints and centre straight from the model.
  void SurfacePoints(int64_t i, bool, std::array<TVector3, 9>& p, int32_t& count) const override {
    // Set before the early return, so a missing model or a number outside 1..Count reports no
    // points.
    count = 0;
    if (!db_ || i < 1 || i > db_->Surfaces().Count()) return;
    const TSurfaceRec& r = db_->Surfaces().Surface(i);
    TVector3 c{};
    // Writes each corner followed by the middle of the edge after it. With the centre that makes 7
    // points for three corners and 9 for four, which just fills the array.
    for (int k = 0; k < r.CornerCount; ++k) {
      // The remainder wraps the last edge back to the first corner: with four corners, k = 3 pairs
      // corner 3 with corner 0.
      const TVector3 a = NodePosition(r.Corners[k]), b = NodePosition(r.Corners[(k + 1) % r.CornerCount]);
      p[size_t(count++)] = a;
      p[size_t(count++)] = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
      // Adds each corner's share, so after the loop c is the mean of the corners.
      c = {c.x + a.x / r.CornerCount, c.y + a.y / r.CornerCount, c.z + a.z / r.CornerCount};
    }
    // The centre must stay last, because InterfaceEnds takes the point at count - 1 as the centre
    // of a surface.
    p[size_t(count++)] = c;
  }
  bool supportLoad = false;
  bool SupportLoadShown(int64_t) const override { return supportLoad; }
  const TAzonPoliListObj* layerPolys = nullptr;  // the background layers' polylines, of both kinds
  const TAzonPoliListObj* LayerPolylines(bool) const override { return layerPolys; }
  // Guide lines: the points asked about, answered with a fixed visible part.
  mutable std::vector<std::pair<TVector3, TVector3>> guideAsked;
  bool GuideLineOnDevice(const TVector3& a, const TVector3& b, const TPaintDevice&, double (&c)[4]) const override {
    guideAsked.push_back({a, b});
    // The fixed answer reads as the line from 1,2 to 3,4, so a test can tell that the clipped part
    // was drawn and not the points asked about.
    c[0] = 1, c[1] = 2, c[2] = 3, c[3] = 4;
    return true;
  }
  // Domains: the centre as the reference position, and an outline list of the view's own.
  TVector3 DomainPosition(int64_t d) const override {
    TVector3 c{};
    if (db_) db_->Domains().GetCentre(d, c);
    return c;
  }
  TVector3 DomainScreen(int64_t d) const override { return DomainPosition(d); }
  // The view holds this list for its whole life and hands out plain pointers to it, so the drawing
  // can fill it and the test can inspect it afterwards.
  std::shared_ptr<TAzonPoliListObj> outlines = std::make_shared<TAzonPoliListObj>();
  std::vector<int32_t> outlineIndex;
  TAzonPoliListObj* DomainOutlines() override { return outlines.get(); }
  std::vector<int32_t>* DomainOutlineIndex() override { return &outlineIndex; }
  std::vector<int64_t> dimensionsShown;
  bool DimensionShown(int64_t d) const override {
    return std::find(dimensionsShown.begin(), dimensionsShown.end(), d) != dimensionsShown.end();
  }
  // Section planes: the ones shown, and the model box.
  std::vector<int64_t> planesShown;
  bool SectionPlaneShown(int64_t p) const override {
    return std::find(planesShown.begin(), planesShown.end(), p) != planesShown.end();
  }
  TVector3 boxMin{}, boxMax{};
  // The box is reported as present even when the test left it at zero size.
  bool SavedModelBox(TVector3& a, TVector3& b) const override {
    a = boxMin, b = boxMax;
    return true;
  }
  // Interface elements: every one shown, joining nodes, line midpoints or surface centres of the model.
  bool InterfaceEnds(int64_t i, bool, TVector3& a, TVector3& b) const override {
    TInterfaceRec r{};
    // Fails for a missing model, an unknown element or a kind past ikSurfaces, leaving both end
    // points as the caller had them.
    if (!db_ || !db_->Interfaces().GetInterface(i, r) || r.Kind > ikSurfaces) return false;
    // Turns one side's number into a point. The kind decides whether that number means a node, a
    // line or a surface.
    auto at = [&](int32_t side) {
      if (r.Kind == ikNodes) return NodePosition(side);
      if (r.Kind == ikLines) {
        TLineInfoRec l{};
        db_->Lines().GetLineInfo(side, l);
        const TVector3 p = NodePosition(l.StartNode), q = NodePosition(l.EndNode);
        return TVector3{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
      }
      std::array<TVector3, 9> pts{};
      int32_t count = 0;
      SurfacePoints(side, false, pts, count);
      // A surface that yields no points falls back to the origin, which also avoids indexing with
      // -1.
      return count > 0 ? pts[size_t(count - 1)] : TVector3{};
    };
    a = at(r.Side1), b = at(r.Side2);
    return true;
  }

 private:
  // Not owned: the model has to outlive the view.
  TKorvDataBase* db_;
};
