// The nonlinear function diagram window: the x-y curves of a nonlinear
// static case over its increments on four scaled axes, two sliders dragged
// along the x axes that read the curves where they cross them, printing,
// copying and the report picture. What to plot is chosen in the parameters
// dialog, opened from the tool bar; picking an axis's node or element closes
// the window, and the caller's loop runs the pick in the model view and
// shows the window again, which reopens the dialog with the picked place.
// The window keeps the aspect ratio it was made with and is never smaller
// than 640 x 480 pixels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "diagrams/NonlinearCurves.h"
#include "diagrams/NonlinearDrawing.h"
#include "graphics/devices/devWMF.h"
#include "ui/controls/frDefaul.h"

class TAction;
class TActionList;
class TBitmap;
class TButton;
class TDrawBox;
class TImageList;
class TKorvDataBase;
class TMetafile;
class TPanel;
class TPnlPaintDevice;
class TToolBar;
class TToolButton;
class TfrmNemLinFuggvAbr;

// The message the window posts to itself when shown: repaint, and reopen
// the parameters dialog after a pick.
constexpr UINT AM_UPDATEPICTURE = WM_USER + 507;  // 1531

// Draws the window's diagram for the print dialog: one panel, the world
// 1000 wide over the draw box's proportions, the page the draw box's size.
class TNLFnGenerator : public TFixedViewGenerator {
 public:
  explicit TNLFnGenerator(TfrmNemLinFuggvAbr* window) : Window(window) {}
  TfrmNemLinFuggvAbr* Window;
  void DrawPanel(int32_t panel, TPaintDevice& device) override;
  void GetPageSize(int32_t& width, int32_t& height) override;
  void GetPanelWindow(int32_t panel, double& xMin, double& xMax, double& yMin, double& yMax) override;
};

// Dialog states, as the window and its parameters dialog hand them over.
constexpr uint8_t kNlStateOk = 0, kNlStateIdle = 1, kNlStatePick = 2;

// What the window hands its parameters dialog before each showing and
// reads back after it.
struct TNlParameterExchange {
  // In: kNlStatePick when a pick result comes back (Picked, for the axis of
  // PickSlot), else a plain showing with the remembered choices (Saved; an
  // axis whose place the model no longer has comes empty).
  uint8_t DialogState = kNlStateIdle;
  char PickSlot = 0;  // 'a' X1, 'b' Y1, 'c' X2, 'd' Y2
  TCurveAxisChoice Picked;
  std::array<TCurveAxisChoice, 4> Saved{};
  // Out: kNlStateOk with the curves asked for (Request), kNlStateIdle for
  // Cancel, kNlStatePick with the axis (PickSlot) and its component
  // (PickComponent) whose place is to be picked.
  int32_t PickComponent = 0;
  TCurveRequest Request;
};

// The parameters dialog, shown modally for the window (which owns the
// dialog the hook makes for it, so that the dialog lives as long as the
// window). Without it the tool button does nothing.
struct TNonlinearWindowHooks {
  std::function<void(TfrmNemLinFuggvAbr& window, TNlParameterExchange& exchange)> ShowParameters;
};
extern TNonlinearWindowHooks NonlinearWindowHooks;

// The curves and choices of the diagram: they outlive the window and
// belong to the open model (see TNonlinearCurves::Follow).
TNonlinearCurves& NonlinearDiagramCurves();

class TfrmNemLinFuggvAbr : public TfrmDefault {
 public:
  explicit TfrmNemLinFuggvAbr(TComponent* AOwner);
  ~TfrmNemLinFuggvAbr() override;

  TDrawBox* db = nullptr;
  TPanel* Panel1 = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbNyomtat = nullptr;
  TToolButton* tbMasol = nullptr;
  TToolButton* ToolButton2 = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TToolButton* tbABfgv = nullptr;
  TButton* btnOK = nullptr;
  TImageList* ImageList1 = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* acPrintGraph = nullptr;
  TAction* acCopyGraph = nullptr;
  TAction* acDokFoto = nullptr;

  bool SavedShown1 = false, SavedShown2 = false;
  std::unique_ptr<TPnlPaintDevice> Device;
  float AspectRatio = 1;
  int32_t LastWidth = 0, LastHeight = 0;
  std::unique_ptr<TNLFnGenerator> Generator;
  char PendingPickSlot = 0;
  int32_t PendingPickComponent = 0;
  std::unique_ptr<TIgeRajz> Drawing;
  uint8_t DiagramState = kNlStateIdle;
  // The place the model view's pick gave for the pending axis (a hit of no
  // kind when nothing was picked); the caller's loop sets it before it
  // shows the window again.
  TCurveAxisChoice PickResult;

  // The model and the result number of the view's current nonlinear case
  // whose increments the curves follow.
  void Open(TKorvDataBase& model, int32_t result);
  TKorvDataBase* Model() const { return model_; }

  void FormCreate();
  void FormShow();
  void FormResize();
  void FormDestroy();
  void FormKeyDown(WORD& key, TShiftState shift);
  void dbDraw();
  void dbMouseMove(int32_t x, int32_t y);
  void dbHotDrag();
  void tbABfgvClick();
  void acPrintGraphExecute();
  void acCopyGraphExecute();
  void acDokFotoExecute();
  void AMUpdatePicture(TMessage& msg);

  // The curves as the module holds them now, on the drawing with their
  // axis captions, drawn anew.
  void TakeCurves();
  // The diagram on another device (a printer page, a metafile); the screen
  // picture is drawn anew afterwards, also when drawing fails.
  void DrawOnDevice(TPaintDevice& device);
  // The diagram as a metafile that fits 190 x 277 mm in the draw box's
  // proportions, framed; the caller owns it.
  std::unique_ptr<TMetafile> MakeMetafile();
  void CopyToClipboard();
  // The screen picture as shown, sliders included.
  const TBitmap& Picture() const;
  // How often the parameters dialog was shown.
  int32_t DialogShowings() const { return dialogShowings_; }

 private:
  void RepaintScreen();
  void DrawElsewhere(TPaintDevice& device);
  void PlaceHotRects();
  void DrawBoxResized();

  TKorvDataBase* model_ = nullptr;
  int32_t result_ = 0;
  std::unique_ptr<TBitmap> cache_;
  bool resizing_ = false;
  TCursor cursor_ = 0;
  // The dialog's answer at its last closing, and how often it was shown.
  uint8_t lastDialogState_ = kNlStateIdle;
  int32_t dialogShowings_ = 0;
};

// The open window, for the print dialog; none while it is closed.
extern TfrmNemLinFuggvAbr* NonlinearDiagramWindow;

// The model view's pick of an axis's node or element for the component:
// answers the picked place (a hit of no kind when the pick was left).
using TNlAxisPick = std::function<TCurveAxisChoice(int32_t component)>;

// Opens the window modally for the model's nonlinear case of result number
// result and runs it to its end: whenever the window closes for a pick, the
// pick runs and the window shows again. False, showing nothing, when the
// model has no nonlinear case of that result.
bool ShowNonlinearFunctionWindow(TKorvDataBase& model, int32_t result, const TNlAxisPick& pick);
