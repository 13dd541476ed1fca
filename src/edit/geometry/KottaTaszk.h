// The dimension tool: its frame, which shows the floating dimension window
// and lets it start the tool of the chosen kind, and the tool of linear
// dimension lines (orthogonal along one global axis, or aligned with the
// measured points), single or as a series sharing one dimension line, or as
// a chain through the nodes on the measured segment. Each placement is one
// undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/GeomTaszk.h"

class TfrmKotta;
struct TDimensionRec;
class TKottaOrthoTaszk;

// The frame of the dimension tool (level 2): the floating window and its
// kind tools live while it runs.
class TKottaTaszk : public TKorvTaszk {
 public:
  explicit TKottaTaszk(int32_t level);
  ~TKottaTaszk() override;
  void Start() override;
};

// The preview of the dimension lines the next click would store.
class TKottaOrthoCursor : public TGrafCspCursor {
 public:
  TKottaOrthoCursor(TKottaOrthoTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;
  // What the preview covers, and the pointer's cross-hair.
  void GetBoundsRect(TRect& r) override;
  // Draws no preview any more (its task is going).
  void Detach() { owner_ = nullptr; }

 private:
  // Draws the preview (c nullptr: only measures it); the rectangle it covers.
  TRect Render(TCanvas* c);
  TKottaOrthoTaszk* owner_;
};

// What a click of a dimension kind tool finds under the cursor.
struct TKottaHit {
  enum TKind : int32_t { khNone, khNode, khSegment, khOther };
  TKind Kind = khNone;
  // khNode: the node.
  int32_t Node = 0;
  // khSegment (a line, a line support's line or a straight background
  // segment): its end nodes (0 for a background segment) and end points.
  int32_t Ref1 = 0, Ref2 = 0;
  TVector3 A{}, B{};
  // The point the cursor snapped to.
  TVector3 Snapped{};
};

// The base of the dimension kind tools: Esc takes back the points given
// (with none given it ends the tool and its window), a click or typed
// point goes to the kind's click sequence with the cursors hidden.
class TKottaKindTaszk : public TGeomTaszk {
 public:
  using TGeomTaszk::TGeomTaszk;

  // Points given so far.
  int32_t State = 0;
  double Tolerance = 0;

  void Cancel() override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;

  // The click sequence at the cursor's point.
  virtual void HandleClick() = 0;
  // Back to no point given; the pending records go.
  virtual void Reset() = 0;
  // The window of the tool (the program's).
  TfrmKotta* Window() const;
  bool PointOfCursor(TVector3& p) const { return CursorPoint(p); }

  // Dimension lines (pick kind 39) are picked only in the state that waits
  // for the dimension's place.
  void Activate() override;
  virtual int32_t PlaceState() const = 0;
  void UpdatePickKinds();
  // The object under the cursor at the model point p (none: nullptr): one
  // hit, or of several in an axis view the one nearest p's depth; a line
  // gives the end nodes of its structural member when it belongs to one; a
  // line support gives its line when lineSupports, else it is another
  // object. False when the click must be ignored (several objects in a
  // general view).
  bool PickHit(const TVector3* p, bool lineSupports, TKottaHit& hit) const;
  // A general view's work plane through p with normal n; axis views keep theirs.
  void SetWorkPlane(const TVector3& p, const TVector3& n) const;
  // The cursor's screen position taken on the general view's work plane;
  // false in an axis view or where the ray misses the plane.
  bool CursorOnWorkPlane(TVector3& p) const;
  // A view took the focus or changed its projection: the window retags its
  // level-mark button by that view (0: the active one).
  void ViewEntered(intptr_t view);
  // One record with its text stored as one undo step named stepName and
  // then shown (empty: the stored record's value text), drawn highlighted,
  // the model changed; a typed text gives the window's text settings back.
  // The records stored (none for a record under the tolerance).
  std::vector<int64_t> StoreRecord(const TDimensionRec& r, const std::string& text, const std::string& stepName,
                                   const std::string& shown);
};

class TKottaOrthoTaszk : public TKottaKindTaszk {
 public:
  static constexpr int32_t kTextStatus[3] = {5371, 5372, 5373};
  static constexpr int32_t kTextOrthoStep = 104, kTextAlignedStep = 14072;

  explicit TKottaOrthoTaszk(int32_t level);
  ~TKottaOrthoTaszk() override;

  // Orientation of the record under construction (axes 1 X, 2 Y, 3 Z).
  int32_t ComponentCount = 0, MeasuredCoord = 0, OffsetCoord = 0, NormalCoord = 0, ReferenceCoord = 0;
  TVector3 PlaneNormal{0, 0, 1};
  TVector3 ReferencePoint{};
  // The screen axis chosen in an axis view (TKottaScreenAxis).
  int32_t ScreenAxis = 0;

  void Start() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  void HandleClick() override;
  void Reset() override;
  int32_t PlaceState() const override { return 2; }
  // The offset point of the cursor: its model point (in a general view
  // moved into the dimension's plane), else its screen position on the work
  // plane; false when it has neither.
  bool OffsetPoint(TVector3& o) const;
  // The orientation of the working record; with updateButtons the window
  // first fits its plane buttons to the segment.
  void UpdateOrientation(bool updateButtons);
  // In an axis view: the measured axis from the screen points and the
  // cursor at o.
  void ChooseInAxisView(const TVector3& o);
  // The offset of a record of p1, p2 from the offset point o.
  double ComputeOffset(const TVector3& p1, const TVector3& p2, const TVector3& o) const;
  // The pending records and the chain take the axes; every pending record
  // its offset from o.
  void CommitCurrent();
  void UpdateOffsets(const TVector3& o);
  // Stores the series as one undo step; the number of records stored.
  int32_t Store(const TVector3& o);
  bool AxisView() const;
  void ViewAxes(int32_t& h, int32_t& v, int32_t& depth) const;

 private:
  void HandleClickAt();
  void SetState(int32_t s);
  // The node at p within the tolerance, 0 for none.
  int32_t NodeAt(const TVector3& p) const;
};
