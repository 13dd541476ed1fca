// The reference tools of the elements page: a point reference by one click,
// a vector or an axis by two, a plane by three. A tool stays after each
// reference, so that one run places several; with grouped undo they share
// one step, named with the count of the run. The pick sequence lives in the
// tool's cursor, which draws what the next click would make.
#pragma once

#include <cstdint>
#include <string>

#include "edit/elements/ElemTaszk.h"
#include "foundation/geometry/VectorGeom.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/types/GraphicsTypes.h"

class TCanvas;
class TRefTaszk;

// The base of the reference cursors: the points taken so far and the marks.
class TRefCursor : public TViewCursor {
 public:
  // Entries of the drawing colour table: a valid point, a free cursor, and
  // the free cursor's pen style.
  static constexpr int32_t kValidColorEntry = 72, kFreeColorEntry = 73, kFreePenEntry = 1;

  TRefCursor(TRefTaszk* task, TCursorViewInfo* viewInfo);

  // --- fields ---
  TRefTaszk* Owner;
  TVector3 FirstPoint{}, SecondPoint{};
  int32_t PointsTaken = 0;

  void Draw() override;
  void GetBoundsRect(TRect& r) override;

 protected:
  // The cursor's valid flag: it stands on a point that may be taken.
  bool ValidPoint() const;
  // Pen of width 1: solid in the valid colour, else dotted in the free one.
  void SetPen(TCanvas& c) const;
  // The 3 x 3 square around a pixel, inflated.
  static TRect SquareAround(int32_t x, int32_t y, int32_t inflate);
  // r intersected with the view's client rectangle.
  void ClipToView(TRect& r) const;
  virtual void DrawTaken(TCanvas& c) { (void)c; }
  virtual void TakenBounds(TRect& r) { (void)r; }
};

class TRefPontCursor : public TRefCursor {
 public:
  using TRefCursor::TRefCursor;
};

class TRefVektorCursor : public TRefCursor {
 public:
  using TRefCursor::TRefCursor;

 protected:
  void DrawTaken(TCanvas& c) override;
  void TakenBounds(TRect& r) override;
};

class TRefTengelyCursor : public TRefCursor {
 public:
  using TRefCursor::TRefCursor;
  // The two ends of the line through a and b (view pixels), cut at the
  // borders of a view of width w and height h.
  static void ClipLine(TPoint a, TPoint b, int32_t w, int32_t h, TPoint& first, TPoint& second);

 protected:
  void DrawTaken(TCanvas& c) override;
  void TakenBounds(TRect& r) override;
};

class TRefSikCursor : public TRefCursor {
 public:
  using TRefCursor::TRefCursor;

 protected:
  void DrawTaken(TCanvas& c) override;
  void TakenBounds(TRect& r) override;
};

class TRefTaszk : public TElemTaszk {
 public:
  // The undo tables a reference touches.
  static constexpr uint16_t kUndoMask = 0x81C;
  static constexpr int32_t kTextExists = 1585, kTextNotAdded = 1591;
  // The kinds' names (undo steps).
  static constexpr int32_t kTextKindNames[4] = {18, 19, 20, 21};
  // The reference symbols switch of a view.
  static constexpr int32_t kSwitchReferences = 24;

  explicit TRefTaszk(int32_t level);
  ~TRefTaszk() override;

  // --- fields ---
  int32_t RunCount = 0;

  void Activate() override;
  void UndoStepClosed() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;

  // Adds the reference unless an equal one exists (then a message names it).
  // True when added.
  bool AddReference(const TReferenceRec& record, const std::string& description);
  // Hands an accepted pick on to the desktop, the coordinate window and the
  // identification, and applies a pending guide.
  void TakePoint(const TVector3& point);
  // With grouped undo, "(nx)" after the current step's name for n > 1.
  void AppendRunCount(int32_t count);
  // The cursor's point and its valid flag.
  bool CursorPoint(TVector3& p) const;
  TRefCursor* RefCursor() const;

  static bool GroupUndo();

 protected:
  // Installs the tool's cursor.
  void InstallCursor(std::unique_ptr<TRefCursor> cursor);
};

class TRefPontTaszk : public TRefTaszk {
 public:
  static constexpr int32_t kTextStatus = 1586, kTextDescription = 1587;

  explicit TRefPontTaszk(int32_t level = kLevelTool);
  void Execute() override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;
  void AddPoint();
};

// The two-point tools: vector and axis.
class TRefKetPontTaszk : public TRefTaszk {
 public:
  void Execute() override;
  void Cancel() override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;

 protected:
  using TRefTaszk::TRefTaszk;
  // The last point was picked: build and add.
  virtual void AddLast(const TVector3& cursorPoint) = 0;
  // How many points make one reference.
  virtual int32_t PointsNeeded() const { return 2; }
};

class TRefVektorTaszk : public TRefKetPontTaszk {
 public:
  static constexpr int32_t kTextFirst = 1588, kTextSecond = 1589, kTextDescription = 1590, kTextCoincide = 1592;

  explicit TRefVektorTaszk(int32_t level = kLevelTool);
  void GetStatusText(std::string& text) override;
  void AddVector(const TVector3& cursorPoint);

 protected:
  void AddLast(const TVector3& p) override { AddVector(p); }
};

class TRefTengelyTaszk : public TRefKetPontTaszk {
 public:
  static constexpr int32_t kTextFirst = 1593, kTextSecond = 1594, kTextDescription = 1595, kTextCoincide = 1596;

  explicit TRefTengelyTaszk(int32_t level = kLevelTool);
  void GetStatusText(std::string& text) override;
  void AddTengely(const TVector3& cursorPoint);

 protected:
  void AddLast(const TVector3& p) override { AddTengely(p); }
};

class TRefSikTaszk : public TRefKetPontTaszk {
 public:
  static constexpr int32_t kTextFirst = 1597, kTextSecond = 1598, kTextThird = 1599, kTextDescription = 1600,
                           kTextCollinear = 1601;

  explicit TRefSikTaszk(int32_t level = kLevelTool);
  void GetStatusText(std::string& text) override;
  void AddPlane(const TVector3& cursorPoint);

 protected:
  void AddLast(const TVector3& p) override { AddPlane(p); }
  int32_t PointsNeeded() const override { return 3; }
};

// The picture of the reference button for each tool.
constexpr int32_t kRefPointImage = 8, kRefVectorImage = 9, kRefPlaneImage = 10, kRefAxisImage = 11;
// Starts the reference tool of a picture (level 2); false for another
// picture or when no tool may start.
bool StartReferenceTool(int32_t image, TControl* button = nullptr);
