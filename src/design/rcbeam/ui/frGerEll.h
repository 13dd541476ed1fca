// The beam reinforcement window: a modal window on a chain of selected beams
// or ribs. It owns the chain (its forces, support zones, design request,
// result curves and labels), shows it as one drawing on its task panel, lets
// the engineer edit the beam parameters (stored on every line of the chain)
// and designs the chain for the model's design code. Cancel gives every line
// back the parameters it had when the window opened.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/SupportPickIndex.h"
#include "design/rcbeam/beam/SupportWidths.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/LineRecords.h"
#include "ui/controls/frDefaul.h"

class TAction;
class TButton;
class TGerEllRajz;
class TGerEllKoord;
class TGerEllTaskPanel;
class TfrmGerAbr;
class TfrmGerInfoList;
class TGerMetafileGenerator;
class TKenyszerObj;
class TKoordObj;
class TKorvDataBase;
class TKorvTaskDesktop;
class TLabel;
class TMainMenu;
class TMenuItem;
class TMetafile;
class TPaintDevice;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TVirtualViewPort;

// The window's invalid parts: 0 the drawing's content is built again, 2 the
// panel's picture is painted again.
constexpr int32_t kGerPartContent = 0;
constexpr int32_t kGerPartScreen = 2;
using TGerParts = std::bitset<48>;
inline TGerParts GerParts(std::initializer_list<int32_t> parts) {
  TGerParts s;
  for (int32_t p : parts) s.set(size_t(p));
  return s;
}

// The size of the window's picture: a printable area of 190 mm x 277 mm at
// the screen's densities, in the panel's proportions; each side is the
// panel's times the scale less half a pixel, rounded to the nearest whole
// number (halves to the even one). Zero or negative panel sides count as one.
struct TGerPictureSize {
  int32_t Width = 0, Height = 0;
  double Scale = 0;
};
TGerPictureSize GerPictureSize(int32_t panelWidth, int32_t panelHeight, double dpiX, double dpiY);

// The window's calls to its dialogs, so that a test can stand in. Unset:
// the program's dialogs.
struct TGerEllDialogs {
  // The beam parameters: true on OK with the new record.
  std::function<bool(TBeamDesignRec& rec)> Parameters;
  // The support widths dialog for the selected supports: true on OK with
  // the confirmed widths.
  std::function<bool(TSupportWidths& widths)> SupportWidths;
};

class TfrmGerEll : public TfrmDefault {
 public:
  TfrmGerEll(TComponent* AOwner, TKorvDataBase* model);
  ~TfrmGerEll() override;

  TKorvDataBase* Model;
  TGerEllDialogs Dialogs;

  // --- controls ---
  TPanel* pnlTop = nullptr;
  TPanel* pnlAlso = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TSpeedButton* btnViewUndo = nullptr;
  TSpeedButton* btnViewRedo = nullptr;
  TSpeedButton* btnTeljes = nullptr;
  TSpeedButton* btnNagyit = nullptr;
  TSpeedButton* btnKicsinyit = nullptr;
  TSpeedButton* btnMozgat = nullptr;
  TSpeedButton* btnGerPara = nullptr;
  TSpeedButton* btnCopy = nullptr;
  TSpeedButton* btnNyomtat = nullptr;
  TSpeedButton* btnDokFoto = nullptr;
  TSpeedButton* btnTablazat = nullptr;
  TSpeedButton* btnTablazatKivonat = nullptr;
  TSpeedButton* btnAbrazolas = nullptr;
  TSpeedButton* btnSzerviz = nullptr;
  TMainMenu* MainMenu = nullptr;
  TMenuItem* mnAblakok = nullptr;
  TMenuItem* miGerInfo = nullptr;
  TPopupMenu* GerendaPopup = nullptr;

  TKorvTaskDesktop* Desktop = nullptr;
  TGerEllTaskPanel* Panel = nullptr;
  TGerEllKoord* Koord = nullptr;
  // The list of the parameters, on the panel at its top right; shown after
  // the parameters were confirmed.
  TfrmGerInfoList* InfoList = nullptr;
  std::unique_ptr<TGerMetafileGenerator> Generator;
  // The chain with its forces, zones, design and labels; the drawing of it
  // and the world windows of the drawing's two pages (entries 3 and 4).
  std::unique_ptr<TBeamChain> Chain;
  std::unique_ptr<TVirtualViewPort> ViewPort;
  std::unique_ptr<TGerEllRajz> Drawing;
  // The display dialog: made with the window, filled before every showing.
  TfrmGerAbr* DisplayDialog = nullptr;

  // --- actions ---
  TAction* acGerPara = nullptr;
  TAction* acCopy = nullptr;
  TAction* acNyomtat = nullptr;
  TAction* acDok = nullptr;
  TAction* acDokFoto = nullptr;
  TAction* acMegsem = nullptr;
  // The tables, the settings dialogs and the support selection, by name.
  std::vector<TAction*> LaterActions;
  TAction* LaterAction(const std::string& name) const;

  // --- state ---
  TViewSettingsRec ServiceSettings{};
  TGerParts InvalidParts;
  int32_t DiagramSign = 1;
  int32_t BendingPlane = 1;
  bool EccentricRibs = false;
  // The window's parameter block (the chain keeps the lines' own records
  // of the opening for Cancel).
  TBeamDesignRec Params{};
  // One entry per support: the selection of the support widths dialog.
  std::vector<uint8_t> SupportSelected;
  // The chain was loaded (the window is shown only then).
  bool ChainLoaded = false;
  // The lines of the chain, in chain order.
  std::vector<int32_t> ChainLines;
  // The code the last design ended with (0: none or success).
  int32_t DesignCode = 0;

  // --- offered to the drawing, the tools and the cursor adapter ---
  void GetServiceSettings(TViewSettingsRec& rec) const { rec = ServiceSettings; }
  void SetServiceSettings(const TViewSettingsRec& rec);
  void InvalidateParts(const TGerParts& parts);
  void ValidateParts(const TGerParts& parts);
  // The support under the world point (x, y), -1 when none: the first in
  // chain order whose figure the point hits, found among the figures of the
  // last draw ordered by x.
  int32_t SupportAt(double x, double y) const;
  // The world window of a page (0: the page shown, with a margin); false
  // when unknown. The panel's device takes the program's drawing font.
  bool GetPageWindow(int32_t page, double window[4]);
  void SelectAllSupports(bool flag);
  // The drawing draws the parts of the mask on a device.
  void DrawOn(TPaintDevice& device, uint32_t parts);
  // The chain's length over the drawing's x extent (1 when unknown).
  double DrawingScaleX() const;
  // The panel's paint: every part, then the window is valid.
  void PaintPanel();
  // The speed button of a view button kind (1 zoom in, 2 zoom out, 4 pan).
  TSpeedButton* ViewButton(uint8_t kind) const;

  // --- commands ---
  // The parameters dialog; on OK the record goes to every line of the
  // chain and the chain is designed. False when cancelled.
  bool acGerParaExecute();
  // The picture on the clipboard.
  void acCopyExecute();
  // The drawing print dialog on the window's picture generator.
  void acNyomtatExecute();
  // The program's report window.
  void acDokExecute();
  // The picture saved through the picture save dialog in the model's images
  // folder: the file written, "" when cancelled or failed (the failure shown).
  std::string acDokFotoExecute();
  // The support widths dialog on a support (0-based): its four widths shown;
  // on OK every selected support whose widths differ takes the new ones.
  // True when any support changed.
  bool EditSupportWidths(size_t support);
  // The widths into every selected support's snapshot record; when any
  // changed the diagrams are built again and, when the drawing shows design
  // results, the chain is designed again. True when any support changed.
  bool ApplySupportWidthsToSelection(const TSupportWidths& widths);
  // The window's selection tool (the selection palette with OK and Cancel),
  // unless the palette is busy.
  void acKijelolesExecute();
  // Every support selected in the palette's select mode.
  void acSelectAllExecute();
  // A new metafile of the panel's picture at the size of GerPictureSize.
  std::unique_ptr<TMetafile> MakePicture();
  // The picture on a device of width x height pixels: its line widths, the
  // shown page in viewport 2, every part of the drawing and, when it is
  // shown, the parameter list over it at its place on the panel.
  void DrawPicture(TPaintDevice& device, int32_t width, int32_t height);
  // The Windows menu: the list's item is checked while the list shows and
  // enabled when it has rows; the item shows or hides it.
  // The display dialog on the drawing's options; after OK they are the
  // drawing's, which is laid out again and fitted. False when cancelled.
  bool acAbrazolasExecute();
  // The service dialog on a copy of the settings; after OK they are the
  // window's. False when cancelled.
  bool acSzervizExecute();
  void mnAblakokClick();
  void miGerInfoClick();
  void UpdateActionStates();
  // The reinforcement table and summary: offered after a successful design.
  void BindTableActions();
  void UpdateTableActions();

  // Takes the chain of the model's selected beams and ribs and the forces
  // of the cases the active view shows (every static case when it shows
  // none); false when there is no chain or no results.
  bool LoadChain();
  // Designs the chain with the window's parameters; the bands of the
  // results are shown after a success, and hidden after a failure.
  int32_t RunDesign();
  // The drawing laid out again (with or without design results) and the
  // page windows taken from it.
  void SetupDrawing(bool resetOptions);

  void FormCreate();
  void FormShow();
  void FormClose();

 private:
  void BuildActions();
  void BuildMenus();
  // The display and service actions are bound and enabled.
  void BindSettingsActions();
  void UpdateSettingsActions();
  // The selection actions bound and brought up to date.
  void BindSupportActions();
  void UpdateSupportActions();
  // The support figures of the last draw ordered for picking; rebuilt when
  // the drawing recorded its supports again.
  mutable TSupportPickIndex pickIndex_;
  mutable uint64_t pickSerial_ = 0;
  bool idleStarted_ = false;
  // The program's coordinate window while this window is open.
  TKoordObj* savedKoord_ = nullptr;
  TKenyszerObj* savedConstraint_ = nullptr;
  TForm* savedKoordForm_ = nullptr;
  bool savedKoordVisible_ = false;
  std::vector<TMenuItem*> viewItems_;
};

// The open beam reinforcement window (nullptr when none).
TfrmGerEll* GerEllWindow();

// Opens the window on the model's selected beams and ribs: when no chain
// could be made the error box tells so and the window is not shown. The
// modal result (mrNone when not shown).
int32_t ShowBeamWindow(TKorvDataBase* model);
