// Dragging dimension lines, level marks and labels in the model view. The
// press picks the records to move (for linear dimensions every selected one
// of the family, or the pressed record's chain when nothing is selected);
// they stay in the table, unchanged, until the drop. The drop records one
// undo step of the dimension table and only then replaces them by their
// moved copies at the end of the table. Esc, another tool, a page change,
// closing the model or a failure end the drag without touching the table,
// so nothing dragged can be lost, neither by an autosave in between nor by
// an undo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/GeomTaszk.h"
#include "edit/geometry/GrafCspTaszk.h"
#include "model/stores/DBDimensionObj.h"

class TPaintDevice;

// One record taken for a drag, as the table held it.
struct TDimensionDragItem {
  int64_t Index = 0;
  TDimensionRec Rec{};
  std::string Text;
};

// The records a press drags, with the chain they came from.
struct TDimensionDragSet {
  int64_t Pressed = 0;
  uint8_t Kind = 12;
  int32_t DragGroup = 0;
  // The whole chain DragGroup is being dragged: the moved records keep it.
  bool WholeGroup = false;
  std::vector<TDimensionDragItem> Items;
};

// The view's frame a move is measured in: its horizontal and vertical world
// directions and the paper millimetres per world metre along them (0 when
// the view has no device, which leaves label offsets unchanged).
struct TDimensionDragFrame {
  TVector3 Horizontal{1, 0, 0};
  TVector3 Vertical{0, 0, 1};
  double MmPerWorldX = 0;
  double MmPerWorldY = 0;
  bool GeneralView = false;
};

// The records a press on `pressed` drags. Linear kinds: with no dimension
// selected the pressed record's chain is selected; then only the selected
// linear records stay selected and are taken. Other kinds: the pressed
// record alone. Their points are brought up to date with their nodes first.
// False when the kind has no drag or the index is out of range.
bool PrepareDimensionDrag(TDBDimensionObj& dims, int64_t pressed, TDimensionDragSet& set);

// Record r moved by the world vector move; false when the move leaves the
// record as it is (a plan mark bound to a node or a line, or any kind
// without a drag).
bool MoveDimensionRecord(TDimensionRec& r, const TVector3& move, const TDimensionDragFrame& frame,
                         const TDimensionAngleGeometry* angle);

// Whether the table still holds the set's records at their indexes, as they
// were taken (the selection aside).
bool DragSetStillHolds(const TDBDimensionObj& dims, const TDimensionDragSet& set);

// The moved copies replace the dragged records: the originals are deleted
// and the copies appended in order, Selected 0, with their own texts and
// the group the set keeps (DragGroup for a whole chain, else 0 for linear
// kinds; other kinds keep theirs). Returns the index of the first appended;
// 0, with the table untouched, when it no longer holds the set's records.
int64_t StoreDimensionDrag(TDBDimensionObj& dims, const TDimensionDragSet& set,
                           const std::vector<TDimensionRec>& moved);

// The world ends of a linear record's dimension line (its points carried
// across by the offset, as the plane drawing places them); false for other
// kinds or a record that gives no line.
bool DimensionLineEnds(const TDimensionRec& r, TVector3& a, TVector3& b);

// The arc of an angle record laid out through the cursor point c (already
// in the legs' plane or moved into it along the unit vector along, when
// given, else along the plane's normal): its radius and sector. False, the
// record unchanged, when the legs give no plane or no arc.
bool DragAngleRecord(TDimensionRec& r, const TVector3& c, const TVector3* along, double tolerance);
struct TAngleLayout;
// The layout of that arc, and the legs' unit normal n.
bool AngleLayoutThrough(const TDimensionRec& r, const TVector3& c, const TVector3* along, double tolerance,
                        TAngleLayout& l, TVector3& n);

// A plan level mark's host: the object under the cursor (identification
// kind and index, 0 and 0 for a free point) and the point on it.
struct TLevelMarkHost {
  int32_t Kind = 0;
  int32_t Index = 0;
  TVector3 Point{};
};
// The domain rule of level marks: a node, a line or a surface element that
// belongs to a meshed domain binds the mark to the domain (kind 5).
void BindLevelMarkHostToDomain(TKorvDataBase& db, TLevelMarkHost& host);

class TKottaDragTaszk;

// The preview of a drag: each linear record's dimension line with its
// extension lines where the cursor puts it, an angle's arc; for other
// kinds a rubber line from the pressed point.
class TKottaDragCursor : public TGrafCspCursor {
 public:
  TKottaDragCursor(TKottaDragTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;

 private:
  TKottaDragTaszk* owner_;
};

// The common base of the drag tasks of the four families (below): the
// records under one press stay in the table until the drop, which replaces
// them by their moved copies as one undo step; what a move changes and the
// status line are the family's.
class TKottaDragTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextManyStatus = 5374, kTextOneStatus = 5375, kTextAngleStatus = 5376,
                           kTextLevelStatus = 5377, kTextLabelStatus = 5378;
  // The undo step names by kind.
  static int32_t StepText(uint8_t kind);

  TKottaDragTaszk(int32_t level, int32_t index);
  // With the pressed point given (else the cursor's point at Start).
  TKottaDragTaszk(int32_t level, int32_t index, const TVector3& pickPoint);

  int32_t DragIndex = 0;
  int32_t ClickCount = 0;
  TVector3 PickPoint{};
  bool HasPickPoint = false;
  TDimensionDragSet Set;

  void Start() override;
  void Execute() override;
  void Cancel() override;
  // An undo or redo ends the drag before it moves the table.
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // The dragged records at the cursor's offset from the pick point.
  std::vector<TDimensionRec> MovedRecords(const TVector3& cursor) const;
  // Stores the records moved to the cursor as one undo step; false when
  // nothing moved (the records stay as they were).
  bool Drop(const TVector3& cursor);
  TDimensionDragFrame Frame() const;
  bool PointOfCursor(TVector3& p) const { return CursorPoint(p); }
  // The active view's depth axis as a unit vector.
  TVector3 DepthAxis() const;
  double Tolerance() const;

 protected:
  // What the move to cursor makes of one dragged record (r enters as the
  // record was); false leaves it as it was.
  virtual bool MoveRecord(const TDimensionDragItem& item, const TVector3& cursor, TDimensionRec& r) const;
  // Whether the family drags what the press took (else the drag ends at once).
  virtual bool CanDrag() const { return true; }
  // The records are taken.
  virtual void OnPrepared() {}
  virtual int32_t StatusText() const;

 private:
  void Finish();
  // The originals drawn once in the alternate colours, so that the view
  // tells them from the preview.
  void DrawOriginals();
  bool prepared_ = false;
};

// Linear dimensions (kinds 0 and 1): the offset of every selected one, or of
// the pressed one's chain when nothing is selected.
class TKottaOrthoDragTaszk : public TKottaDragTaszk {
 public:
  using TKottaDragTaszk::TKottaDragTaszk;
  // The pressed record's group.
  int32_t DragGroup() const { return Set.DragGroup; }

 protected:
  int32_t StatusText() const override;
};

// Angle dimensions: the cursor chooses the radius and the sector of the arc.
class TSzogKottaDragTaszk : public TKottaDragTaszk {
 public:
  using TKottaDragTaszk::TKottaDragTaszk;

 protected:
  bool MoveRecord(const TDimensionDragItem& item, const TVector3& cursor, TDimensionRec& r) const override;
  int32_t StatusText() const override { return kTextAngleStatus; }
};

// Level marks: a plan mark follows the host under the cursor (not in a
// general view); an elevation mark's symbol moves along the horizontal.
class TSzintKottaDragTaszk : public TKottaDragTaszk {
 public:
  using TKottaDragTaszk::TKottaDragTaszk;
  // The host under the cursor at point; false when the object there cannot
  // carry a level mark (a support, a load, a dimension line ...).
  bool HostUnderCursor(const TVector3& point, TLevelMarkHost& host) const;

 protected:
  bool MoveRecord(const TDimensionDragItem& item, const TVector3& cursor, TDimensionRec& r) const override;
  bool CanDrag() const override;
  int32_t StatusText() const override { return kTextLevelStatus; }
};

// Annotation and result labels: the text's position relative to its anchor.
class TTextKottaDragTaszk : public TKottaDragTaszk {
 public:
  using TKottaDragTaszk::TKottaDragTaszk;
  // The label as it was before the drag.
  TDimensionRec SavedRecord{};

 protected:
  void OnPrepared() override;
  int32_t StatusText() const override { return kTextLabelStatus; }
};

// The drag task of a pressed dimension record by its kind, nullptr for a
// kind without one.
std::unique_ptr<TTaskObj> MakeDimensionDragTask(TKorvDataBase* db, int32_t level, int32_t index);
std::unique_ptr<TKottaDragTaszk> MakeDimensionDragTask(TKorvDataBase* db, int32_t level, int32_t index,
                                                       const TVector3& pickPoint);
