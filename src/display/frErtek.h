// The result value window: a small modal window beside a picked point that
// lists the values of the shown result group for the object, the shown
// component highlighted, both extremes side by side when the view shows
// both. The rows come from the fills of the row model; the window applies a
// filled page, sizes itself to it and shows it.
#pragma once

#include <cstdint>
#include <string>

#include "display/ErtekRows.h"
#include "ui/controls/frDefaul.h"
#include "ui/views/ResultValueWindow.h"

class TButton;
class TLabel;
class TNotebook;
class TTabList;
class TTmrEdit;

class TfrmErtek : public TfrmDefault, public TResultValueWindow {
 public:
  static constexpr int32_t kTextOK = 220, kTextParameters = 3292, kTextCase = 3997;

  // Without owner; FormCreate has run when this returns.
  explicit TfrmErtek(TComponent* AOwner = nullptr);
  ~TfrmErtek() override;

  TButton* btnOK = nullptr;
  TButton* btParam = nullptr;
  TNotebook* Notebook = nullptr;
  TLabel *lbEset1 = nullptr, *lbEset2 = nullptr;
  TTmrEdit *edEsetEdit11 = nullptr, *edEsetEdit21 = nullptr, *edEsetEdit22 = nullptr;
  TTabList *tlErtekek11 = nullptr, *tlErtekek21 = nullptr, *tlErtekek22 = nullptr, *tlErtekek3 = nullptr,
           *tlErtekek4 = nullptr;
  TLabel *lb1ColCaption1 = nullptr, *lb2ColCaption1 = nullptr, *lb2ColCaption2 = nullptr;
  // The title labels a fill made; none without a title.
  TLabel* TitleLabel1() const { return title1_; }
  TLabel* TitleLabel2() const { return title2_; }

  void SetHit(const TAzonositasRec& hit) override;
  const TAzonositasRec& Hit() const { return hit_; }

  void ShowDisplacement(const TErtekRequest& r) override;
  void ShowInfluenceValue(const TErtekRequest& r) override;
  void ShowNodalSupportForces(const TErtekRequest& r) override;
  void ShowLineSupportForces(const TErtekRequest& r) override;
  void ShowSurfaceSupportForces(const TErtekRequest& r) override;
  void ShowSpringForces(const TErtekRequest& r) override;
  void ShowGapForce(const TErtekRequest& r) override;
  void ShowBucklingShape(const TErtekRequest& r) override;
  void ShowModeShape(const TErtekRequest& r) override;
  void ShowBarForces(const TErtekRequest& r) override;
  void ShowBarStresses(const TErtekRequest& r) override;
  void ShowSteelCheckFirst(const TErtekRequest& r) override;
  void ShowSteelCheckSecond(const TErtekRequest& r) override;
  void ShowSteelCheckThird(const TErtekRequest& r) override;
  void ShowSteelUtilisation(const TErtekRequest& r) override;
  // The surface, reinforcement and crack fills live in their own module.
  void ShowSurfaceForces(const TErtekRequest& r) override;
  void ShowSurfaceStresses(const TErtekRequest& r) override;
  void ShowSurfaceForceRatios(const TErtekRequest& r) override;
  void ShowBedModulus(const TErtekRequest& r) override;
  void ShowSurfaceReinforcement(const TErtekRequest& r) override;
  void ShowPlateDesignLengths(const TErtekRequest& r) override;
  void ShowAppliedReinforcement(const TErtekRequest& r) override;
  void ShowCrackWidth(const TErtekRequest& r) override;
  void ShowReinforcementCheck(const TErtekRequest& r) override;
  void ShowReinforcementCheckSecond(const TErtekRequest& r) override;

  bool GetStopped() const override { return stopped_; }
  void SetStopped(bool stopped) override { stopped_ = stopped; }

  // The common course of every fill once its page is filled: case fields,
  // lists, titles, arrangement, placement beside the anchor, modal show.
  void ShowPage(const TErtekPage& page, int32_t anchorX, int32_t anchorY);
  // Puts the page on the controls and arranges the window, without showing
  // it (ShowPage's first part).
  void ApplyPage(const TErtekPage& page);
  void ArrangePage(int32_t pageKind);
  void PlaceNear(int32_t x, int32_t y);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btParamClick(TObject* Sender);

  // The window's outer size when a page with the parameters button was
  // arranged, and where the button was at the last click.
  int32_t ParamWindowWidth() const { return paramWidth_; }
  int32_t ParamWindowHeight() const { return paramHeight_; }

 private:
  TLabel* MakeTitle(int32_t left, int32_t width, const std::string& text);
  void PlaceColumnCaptions(const TErtekPage& page);
  void WidenToRows(int32_t pageKind);
  void FreeTitles();

  TAzonositasRec hit_{};
  bool stopped_ = false;
  TLabel* title1_ = nullptr;
  TLabel* title2_ = nullptr;
  int32_t paramWidth_ = 0;
  int32_t paramHeight_ = 0;
  int32_t paramX_ = 0;
  int32_t paramY_ = 0;
};

// Creates the window for the views' picks.
void InstallResultValueWindow();
