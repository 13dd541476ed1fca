// The common base of the windows that plot results along a member: the
// button bar with OK, the draw box with its off-screen picture, the
// position edit, and the position markers dragged on any plot or the track
// or typed. A subclass makes the viewports, functions and drawings
// (DefineAndCreate) and reacts to a new position (SetPosition). The plots
// are painted into the picture only when they change; moving the marker
// copies the picture and draws the markers and table values over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagrams/FunctionDrawing.h"
#include "diagrams/ListDrawing.h"
#include "diagrams/TrackDrawing.h"
#include "ui/controls/frDefaul.h"

class TBitmap;
class TButton;
class TDrawBox;
class TEdit;
class TPanel;
class TPnlPaintDevice;

class TfrmFunctions : public TfrmDefault {
 public:
  explicit TfrmFunctions(TComponent* AOwner);
  ~TfrmFunctions() override;

  TPanel* pnButtons = nullptr;
  TButton* btOK = nullptr;
  TEdit* sePosition = nullptr;
  TDrawBox* dbPaint = nullptr;

  std::string PrintTitle;
  double Position = 0;
  std::vector<int32_t> Viewports;
  std::vector<std::unique_ptr<TFunctionDrawing>> FunctionDrawings;
  std::unique_ptr<TTrackDrawing> TrackDrawing;
  std::vector<std::unique_ptr<TListDrawing>> ListDrawings;

  // The markers and the value table follow the position.
  virtual void SetPosition(double p);
  // The whole picture painted again (plots, track, tables) at the next paint.
  void SetRepaint() { repaint_ = true; }
  // The picture as shown, markers and values included.
  const TBitmap& Picture() const;

  void FormResize();
  void PositionTyped();
  void HotDrag();
  void MouseMoved(int32_t x, int32_t y);
  void PaintBox();

 protected:
  // The devices made anew at the draw box's size, then the subclass's
  // viewports and drawings on them.
  void MakeDevices();
  virtual void DefineAndCreate() = 0;
  // Whether there is anything to rebuild when the window is resized.
  virtual bool HasDiagram() const = 0;
  virtual void UpdateValueTable() {}
  void DrawMarkers(bool eraseOld);
  void ShowPositionText();
  // The device the drawings are made on.
  TPnlPaintDevice* Buffer() const { return buffer_.get(); }
  TPnlPaintDevice* ScreenDevice() const { return screen_.get(); }

 private:
  std::unique_ptr<TBitmap> plots_;
  std::unique_ptr<TPnlPaintDevice> buffer_, screen_;
  bool repaint_ = true;
  bool nearMarker_ = false;
  bool showingPosition_ = false;
};
