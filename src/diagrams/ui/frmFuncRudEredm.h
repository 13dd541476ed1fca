// The bar result diagram window: the displacements or internal forces of a
// chain of beams or ribs plotted along it, with the chain's track, a value
// table at the position marker, and the marker dragged on any plot or the
// track or typed in the position edit. The plots are painted into an
// off-screen picture only when they change; moving the marker copies that
// picture and draws the markers and the table's values over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagrams/BarResultFunctions.h"
#include "diagrams/FunctionDrawing.h"
#include "diagrams/ListDrawing.h"
#include "diagrams/TrackDrawing.h"
#include "ui/controls/frDefaul.h"

class TBitmap;
class TButton;
class TDrawBox;
class TEdit;
class TKorvDataBase;
class TPanel;
class TPnlPaintDevice;

class TfrmFuncRudEredm : public TfrmDefault {
 public:
  explicit TfrmFuncRudEredm(TComponent* AOwner);
  ~TfrmFuncRudEredm() override;

  TPanel* pnButtons = nullptr;
  TButton* btOK = nullptr;
  TEdit* sePosition = nullptr;
  TDrawBox* dbPaint = nullptr;

  TBarResultFunctions Data;
  TBarDiagramCase Case;
  int32_t PrintKind = 0;  // 1 forces, 2 displacements
  uint8_t ElementKind = 0;
  int32_t ElementNumber = 0;
  std::string PrintTitle;
  double Position = 0;
  std::vector<int32_t> Viewports;
  std::vector<std::unique_ptr<TFunctionDrawing>> FunctionDrawings;
  std::unique_ptr<TTrackDrawing> TrackDrawing;
  std::vector<std::unique_ptr<TListDrawing>> ListDrawings;

  // The chain of the selected lines, or the line alone; the result group
  // from the component shown. False when the line is no beam or rib chain or
  // the component no bar result: the window is then not shown.
  bool LoadChain(TKorvDataBase& db, int32_t line, int32_t component);
  // Reads the functions and makes the drawings anew.
  void Rebuild();
  void SetPosition(double p);
  // The whole picture painted again (plots, track, table) at the next paint.
  void SetRepaint() { repaint_ = true; }
  // The picture as shown, markers and values included.
  const TBitmap& Picture() const;

  void FormResize();
  void PositionTyped();
  void HotDrag();
  void MouseMoved(int32_t x, int32_t y);
  void PaintBox();

 private:
  void DefineAndCreate();
  void FillValueTable();
  void UpdateValueTable();
  void DrawMarkers(bool eraseOld);
  void SetCaptions();
  void ShowPositionText();

  TKorvDataBase* db_ = nullptr;
  std::unique_ptr<TBitmap> plots_;
  std::unique_ptr<TPnlPaintDevice> buffer_, screen_;
  bool repaint_ = true;
  bool nearMarker_ = false;
  bool showingPosition_ = false;
};

// The open bar result window, for the print dialog; none while it is closed.
extern TfrmFuncRudEredm* BarResultDiagramWindow;

// Opens the window modally on the line for the component and case shown;
// false when the line gives no diagram.
bool ShowBarResultDiagramWindow(TKorvDataBase& db, int32_t line, int32_t component, const TBarDiagramCase& c);
