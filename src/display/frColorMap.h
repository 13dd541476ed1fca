// The colour legend of a view: a floating window over the view with the
// shown component's caption and unit, one colour box per band with the level
// values (or texts) beside them, and at the bottom the level count edit and a
// grip that stretches the legend to more or fewer levels. Its menu picks one
// of the four computed scale modes; a click opens the scale settings. It also
// draws itself into pictures of the view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/markup/uTEX.h"
#include "platform/gdi/Bitmap.h"
#include "ui/views/ResultDisplayState.h"
#include "ui/views/ViewLegend.h"

class TLabel;
class TMenuItem;
class TMertekObj;
class TPaintBox;
class TPopupMenu;
class TTmrEdit;
class TViewPanel;


class TfrmColorMap : public TViewLegendForm {
 public:
  // Menu captions (also of the settings' mode buttons) and the texts of the two-text legend.
  static constexpr int32_t kTextMinMaxWhole = 1826, kTextMinMaxShown = 1827, kTextAbsWhole = 1828,
                           kTextAbsShown = 1829, kTextScaleSettings = 1823, kTextLegendNone = 1462,
                           kTextLegendSome = 1461;
  explicit TfrmColorMap(TComponent* AOwner);
  ~TfrmColorMap() override;

  TLabel* lm_M;
  // The unit as "[name]" (the legend keeps the unit object itself).
  TLabel* lm_U;
  TTmrEdit* te_N;
  TPopupMenu* pmSet;
  TMenuItem *miMMT, *miMMR, *miAMT, *miAMR, *miSet;
  // The area under the labels, in which the scale is painted.
  TPaintBox* Scale;

  TViewPanel* View = nullptr;

  // --- what the view and the settings dialog use ---
  void LoadFromView() override;
  void SetScale(const TLevels& values, int32_t count, bool reverse);
  void SetCaptionText(const std::string& text);
  void SetUnit(const TMertekObj* unit);
  void SetScaleKind(uint8_t kind);
  void SetLevelCount(int32_t count);
  void SetLegendKind(uint8_t kind);
  const TMertekObj* GetUnit() const { return unit_; }
  void DrawOnDevice(TPaintDevice* device, int32_t dpi) override;
  std::unique_ptr<TBitmap> Picture() override;
  // The legend in the plane of a drawing export: the vertical and horizontal
  // positions on the model axes (1 to 3) given, the third coordinate 0; top
  // and left in model units; texts without markup.
  void DrawInPlane(TPaintDevice* device, int32_t style, int32_t verticalAxis, int32_t horizontalAxis, double top,
                   double left);

  // --- state, readable by tests and the dialog ---
  int32_t LevelCount() const { return count_; }
  int32_t TopBox() const { return topBox_; }
  uint8_t ScaleKind() const { return scaleKind_; }
  uint8_t LegendKind() const { return legendKind_; }
  int32_t BoxSize() const { return boxSize_; }
  int32_t RowPitch() const { return pitch_; }
  int32_t HeaderBottom() const { return headerBottom_; }
  const TLevels& Values() const { return values_; }
  const std::array<int32_t, 31>& ColourIndexes() const { return colours_; }
  const std::vector<std::string>& Texts() const { return texts_; }
  const std::string& CaptionText() const { return caption_; }
  // The grip, in the window's client coordinates.
  TRect GripRect() const { return grip_; }

  // --- event handlers ---
  void FormShow(TObject* Sender);
  void FormClick(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void te_NUpdate(TObject* Sender);
  void pmSetPopup(TObject* Sender);
  void miMMTClick(TObject*) { ChangeScaleMode(3); }
  void miMMRClick(TObject*) { ChangeScaleMode(4); }
  void miAMTClick(TObject*) { ChangeScaleMode(0); }
  void miAMRClick(TObject*) { ChangeScaleMode(1); }
  void miSetClick(TObject* Sender);

  void ChangeScaleMode(uint8_t mode);
  void OpenSettings();
  void ApplyToView();
  void BuildTexts();
  void FitWidth();
  void FitHeight();

 private:
  void RecomputeColours();
  void MeasureBox();
  void CentreLabels();
  void PlaceGrip();
  void PaintScale();
  void PaintTo(TCanvas& c, int32_t width, int32_t height);
  int32_t TextWidthOf(const std::string& text);

  std::unique_ptr<TBitmap> paint_, measure_;
  std::unique_ptr<TTEX> tex_;
  std::string caption_;
  const TMertekObj* unit_ = nullptr;
  int32_t boxSize_ = 14, margin_ = 4, pitchPercent_ = 130, pitch_ = 18, headerBottom_ = 0;
  std::array<int32_t, 31> colours_{};
  bool reverse_ = false;
  int32_t topBox_ = 0;
  uint8_t scaleKind_ = 3;
  int32_t count_ = 1;
  std::vector<std::string> texts_;
  int32_t widestText_ = 0;
  bool dragging_ = false;
  int32_t dragY_ = 0, dragHeight_ = 0, dragGripTop_ = 0, gripTop_ = 0, lastDragCount_ = 0;
  bool dragged_ = false;
  TLevels values_{};
  TRect grip_{};
  float lowest_ = 0, highest_ = 0;
  uint8_t legendKind_ = 0;
  uint8_t alignment_ = 1;
};

// Installs the maker of the views' legends.
void InstallColourLegend();
