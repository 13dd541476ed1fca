// The floating dimension window: chooses the kind of dimension the tool
// places, holds the working record that new dimensions copy, the pending
// records of one placement and the pieces of a "smart" chain, the label
// text pieces and the layer, and shows the value of the dimension under
// construction. One window for the program, made at start-up with the other
// tool windows; it talks back to the running tool only by notifications.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "model/stores/DBDimensionObj.h"
#include "ui/controls/Floatfrm.h"

class TComboBox;
class TKorvLayers;
class TEdit;
class TModellViewDesktop;
class TSpeedButton;
class TTaskObj;
class TViewPanel;

// Notification codes the window sends to the running tool.
constexpr int32_t kNotifyDimensionPlane = 11;
constexpr int32_t kNotifyDimensionKindSwitch = 12;

class TfrmKotta : public TFloatingForm {
 public:
  static constexpr int32_t kHintOrtho = 5379, kHintAligned = 5380, kHintAngle = 1948, kHintLevel = 5399,
                           kHintAnnotation = 112, kHintResult = 114, kHintSmart = 5416, kHintClose = 908,
                           kHintPar = 14071;
  static constexpr int32_t kOrthoPlaneHints[3] = {5381, 5382, 5383};
  static constexpr int32_t kAlignedPlaneHints[3] = {5384, 5385, 5386};

  TfrmKotta(TComponent* AOwner, TModellViewDesktop* desktop);
  ~TfrmKotta() override;

  TModellViewDesktop* Desktop = nullptr;

  // --- controls ---
  TSpeedButton *tbOrtho = nullptr, *tbAligned = nullptr, *tbAngle = nullptr, *tbLevel = nullptr,
               *tbAnnotation = nullptr, *tbResult = nullptr, *tbPar = nullptr;
  TSpeedButton *tbPlaneX = nullptr, *tbPlaneY = nullptr, *tbPlaneZ = nullptr, *tbSmart = nullptr;
  TComboBox* coLayers = nullptr;
  TSpeedButton* sbLayers = nullptr;
  TEdit* teDimText = nullptr;
  TSpeedButton* btnCloseBig = nullptr;

  // --- state ---
  TDimensionRec Working{};
  std::vector<TDimensionRec> Pending;
  std::vector<TDimensionRec> Chain;
  std::vector<std::string> Texts;
  std::string PrefixText, PostfixText;
  int32_t PrefixStyle = 0;
  bool ValueShown = true;
  int32_t MeasuredAxis = 0;
  double LastValue = 0;
  int32_t PreviousTool = -1;
  double Tolerance = 0;
  // The running dimension tool's frame, ended by CloseTool.
  TTaskObj* FrameTask = nullptr;
  bool TextEdited = false;

  TDBDimensionObj* DimensionTable() const;
  // The style index (0..6) of the pressed tool button; none pressed presses
  // the annotation button.
  int32_t CurrentTool();
  void SetTool(int32_t style);
  // Starts the kind tool of the pressed button (or, between orthogonal
  // and aligned, tells the running one to switch).
  void StartTool();
  // Ends the running dimension tool and hides the window.
  void CloseTool();
  // The working record takes the style of a tool from the table.
  void LoadStyle(int32_t style);
  // Opens the parameters dialog for the current tool; true on OK.
  bool EditParameters(int32_t page);
  // Pending and chain records take the style fields of the working record.
  void ApplyStyleToPending();

  // The chain's pieces (smart mode and a chain built) or the working record
  // join the pending list.
  void CommitCurrent();
  // The pieces through the shown nodes strictly between the working
  // record's points (smart mode only).
  void BuildChain();
  void ClearPending() { Pending.clear(); }
  size_t PendingCount() const { return Pending.size(); }
  // Record i (1..count); a zero record outside.
  void GetPending(size_t i, TDimensionRec& r) const;
  // Record i := r; i below 1 is ignored, beyond the count the list grows.
  void SetPending(size_t i, const TDimensionRec& r);
  // The selected records of the table and their texts become the pending ones.
  void LoadSelected();
  // The table's current annotation font for annotations, else its result-label font.
  void LabelFont(TFontDef& font) const;
  void SetPendingOffset(size_t i, double value);
  // The layer table index of the layer chosen in the combo, 0 for none.
  int32_t CurrentLayer() const;
  // The model's own layers into the combo (a first one made when there is
  // none), the current one chosen.
  void FillLayers();
  // The chosen layer becomes the current one and the working record's.
  void LayerChanged();

  void GetPrefix(std::string& text) const;
  void GetLabelText(std::string& text) const;
  // The label of a measured value written into the text field.
  void ShowValue(double value);
  // The text ShowValue writes for value (a level: the coordinate along the
  // gravity axis).
  std::string ValueLabel(double value) const;

  // --- level marks and labels ---
  // tbLevel means the plan mark (3) in a view along the gravity axis, else
  // the elevation mark (4); nullptr: the active view.
  void UpdateLevelTool(TViewPanel* view);
  // The result label button is enabled only while the model has results.
  void UpdateResultButton();
  // The label lines joined with CR LF; empty when they hold no text.
  std::string LabelText() const;
  // The text list from the text field (one line).
  void TextsFromField();
  // A text of several lines into the text list, its first line (with "..."
  // after it when more follow) into the field without counting as typing.
  void SetLabelLines(const std::string& text);

  int32_t PlaneButton() const;
  void PressPlaneButton(int32_t axis);
  // Enables the plane buttons that fit a dimension along d.
  void UpdatePlaneButtons(const TVector3& d);

  // The same for view number view, 0 the active view.
  void UpdateLevelTool(int32_t view);

  void SaveTextSettings();
  void RestoreTextSettings();

  // Centred horizontally over the view desktop, just below its top edge.
  void PlaceOverDesktop();
  void FormShow();
  void FormHide();
  // Writing the text field by program without it counting as typing.
  void MuteTextChange();
  void UnmuteTextChange();
  // The text field was typed into: its text labels the next placement.
  void TextChanged();

  // The model's layers (nullptr without a model).
  TKorvLayers* Layers() const;

 private:
  TSpeedButton* ToolButton(int32_t style) const;
  TSpeedButton* MakeButton(const char* name, const std::string& caption, int32_t left, int32_t top, int32_t group);
  void ToolClick(int32_t style);
  struct TSavedText {
    std::string Prefix, Postfix;
    int32_t PrefixStyle = 0;
    bool ValueShown = true;
    uint8_t ShowUnit = 0;
  } saved_;
  bool muteText_ = false;
};

// The program's dimension window (nullptr while none exists).
extern TfrmKotta* FrmKotta;
