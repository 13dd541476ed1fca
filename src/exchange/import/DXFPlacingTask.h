// The placing of a DXF drawing by two picks: the drawing, moved with its
// base point (the corner the active view looks at first) onto the origin,
// shows as a background drawing on temporary layers to snap to; the first
// pick takes a point, the second the point it goes to, and the drawing
// follows the cursor between them. Esc gives up the import. The temporary
// layers go when the task ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "edit/geometry/GeomTaszk.h"
#include "foundation/background/LayerListFile.h"
#include "foundation/geometry/AzonPoliList.h"

class TCanvas;
class TDXFImportObj;
class TKorvDataBase;

class TDXFCursor : public TViewCursor {
 public:
  // The drawing colour table's entries of the tool shapes and markers (as
  // the geometry tools' cursors draw them).
  static constexpr int32_t kShapeEntry = 68, kMarkerEntry = 66;

  TDXFCursor(TTaskObj* task, TCursorViewInfo* viewInfo);

  // Not owned.
  TDXFImportObj* Reader = nullptr;
  bool IntoModel = false;
  TVector3 BoxMin{}, BoxMax{};
  // 0 before the first pick, 1 after it.
  int32_t Step = 0;
  TVector3 FirstPick{};
  // The drawing as its polylines (arcs cut into chords) where it stands
  // before the picks; the task's.
  const TAzonPoliListObj* Polylines = nullptr;

  void Draw() override;
  // What Draw draws, onto the canvas given.
  void DrawOn(TCanvas& c);
  void GetBoundsRect(TRect& r) override;

 private:
  TVector3 At() const { return HasMark ? MarkPoint : Point; }
};

class TDXFElhelyezoTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kLevelPlacing = 3;

  // reader: read and not owned; tolerance: the background drawing's.
  TDXFElhelyezoTaszk(TDXFImportObj* reader, double maxDeviation, bool intoModel, bool overwrite, double tolerance);
  ~TDXFElhelyezoTaszk() override;

  bool Running = true;
  bool Result = false;
  TVector3 Base{};
  TVector3 BoxMin{}, BoxMax{};
  TVector3 FirstPick{}, SecondPick{};
  TVector3 Displacement{};

  void Start() override;
  void InitCursor() override;
  void Execute() override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;
  // Removes the temporary layers with their items, gives the drawing its
  // own layers back and records its move in its file record; the end of
  // the task does it when it was not done before.
  void Finish();

 private:
  TDXFImportObj* reader_;
  double maxDeviation_;
  bool intoModel_;
  bool overwrite_;
  double tolerance_;
  int32_t step_ = 0;
  bool started_ = false;
  std::vector<TLayerRec> savedLayers_;
  // What the cursor draws, built once from the reader's geometry.
  std::unique_ptr<TAzonPoliListObj> polylines_;

  // A cursor made afresh (at every activation) takes the placing's state.
  void SetUpCursor();
};
