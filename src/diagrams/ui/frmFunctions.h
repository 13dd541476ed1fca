// The common base of the windows that plot results along a member: the
// button bar with print, copy, report, picture and OK, the draw box with its
// off-screen picture, the position edit, and the position markers dragged
// on any plot or the track or typed. A subclass makes the viewports and the
// drawings on a device and reacts to a new position (SetPosition). The plots
// are painted into the picture only when they change; moving the marker
// copies the picture and draws the markers and table values over it. For
// printing, the clipboard and the report's picture the whole diagram is
// drawn anew on the other device and then made again on the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagrams/FunctionDrawing.h"
#include "diagrams/FunctionWindowCore.h"
#include "diagrams/ListDrawing.h"
#include "diagrams/TrackDrawing.h"
#include "graphics/devices/devWMF.h"
#include "graphics/drawing/StdDrawing.h"
#include "ui/controls/frDefaul.h"

class TBitmap;
class TButton;
class TDrawBox;
class TEdit;
class TImageList;
class TKorvDataBase;
class TMetafile;
class TPanel;
class TPnlPaintDevice;
class TStructCombo;
class TToolBar;
class TToolButton;
class TfrmFunctions;

// Draws the window's whole diagram for the print dialog: one panel, the
// world 0 to 360 both ways, the page the draw box's size.
class TFnGenerator : public TFixedViewGenerator {
 public:
  explicit TFnGenerator(TfrmFunctions* window) : Window(window) {}
  TfrmFunctions* Window;
  void DrawPanel(int32_t panel, TPaintDevice& device) override;
  void GetPageSize(int32_t& width, int32_t& height) override;
  void GetPanelWindow(int32_t panel, double& xMin, double& xMax, double& yMin, double& yMax) override;
};

// A diagram's metafile on the clipboard, beside it the same picture as a
// standard image, which other programs paste.
void PutDiagramOnClipboard(const TMetafile& picture);

class TfrmFunctions : public TfrmDefault {
 public:
  explicit TfrmFunctions(TComponent* AOwner);
  ~TfrmFunctions() override;

  TPanel* pnButtons = nullptr;
  TButton* btOK = nullptr;
  // Print, copy, the report window and the report's picture, each a glyph.
  TImageList* ImageList1 = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbPrint = nullptr;
  TToolButton* tbCopy = nullptr;
  TToolButton* tbDok = nullptr;
  TToolButton* tbDokFoto = nullptr;
  TEdit* sePosition = nullptr;
  TDrawBox* dbPaint = nullptr;
  TStructCombo* cmbStatEset = nullptr;
  std::vector<TDiagramCaseItem> CaseItems;

  std::string PrintTitle;
  // The progress caption while a picture is made.
  std::string PictureTitle;
  // The print dialog's source kind: 1 forces, 2 displacements, 3 stresses, 9 utilisation.
  int32_t PrintKind = 0;
  // Set while the print dialog is open and while a metafile is made.
  bool PrintMode = false;
  std::unique_ptr<TFnGenerator> Generator;
  double Position = 0;
  std::vector<int32_t> Viewports;
  std::vector<std::unique_ptr<TFunctionDrawing>> FunctionDrawings;
  std::unique_ptr<TTrackDrawing> TrackDrawing;
  std::vector<std::unique_ptr<TListDrawing>> ListDrawings;
  // Drawings that do not follow the position (the cross-section).
  std::vector<std::unique_ptr<TStdDrawing>> SectionDrawings;

  // The markers and the value table follow the position.
  virtual void SetPosition(double p);
  // The whole picture painted again (plots, track, tables) at the next paint.
  void SetRepaint() { repaint_ = true; }
  // The picture as shown, markers and values included.
  const TBitmap& Picture() const;

  // The cases the combo offers and the one chosen (its object; none: -1).
  void SetCases(std::vector<TDiagramCaseItem> items, int32_t chosen);
  // The case of the combo's choice; none for a header or no choice.
  const TDiagramCaseItem* ChosenCase() const;
  // Another case chosen in the combo.
  virtual void cmbStatEsetChange() {}
  // The drawings made anew on the screen devices, the position kept.
  void Refresh();
  // The whole diagram on another device, markers and values included; the
  // screen drawings are made again afterwards, also when drawing fails.
  void PaintAll(TPaintDevice& device);
  // The diagram as a metafile that fits 190 x 277 mm in the screen's proportions.
  std::unique_ptr<TMetafile> MakeMetafile();
  void CopyToClipboard();
  // The file written for the report ("" when none).
  std::string SavePicture();
  void GetDiagramSize(int32_t& width, int32_t& height) const;
  void acDiagPrintExecute();
  void tbCopyClick();
  void tbDokFotoClick();
  void tbDokClick();
  virtual TKorvDataBase* Database() const = 0;

  void FormResize();
  void PositionTyped();
  void HotDrag();
  void MouseMoved(int32_t x, int32_t y);
  void PaintBox();

 protected:
  // The devices made anew at the draw box's size, the subclass's viewports
  // on both and its drawings on the off-screen one.
  void DefineAndCreate();
  virtual void DefineViewports(TPaintDevice& device) = 0;
  virtual void CreateDrawings(TPaintDevice& device) = 0;
  // Whether there is anything to rebuild when the window is resized.
  virtual bool HasDiagram() const = 0;
  virtual void UpdateValueTable() {}
  void DrawMarkers(bool eraseOld);
  void ShowPositionText();
  // The case combo and the tools from left on, after the subclass's controls.
  void LayoutButtonBar(int32_t left);
  // The device the drawings are made on.
  TPnlPaintDevice* Buffer() const { return buffer_.get(); }
  TPnlPaintDevice* ScreenDevice() const { return screen_.get(); }

 private:
  std::unique_ptr<TBitmap> plots_;
  std::unique_ptr<TPnlPaintDevice> buffer_, screen_;
  bool repaint_ = true;
  bool nearMarker_ = false;
  bool showingPosition_ = false;
  bool settingCase_ = false;
};
