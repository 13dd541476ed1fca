// The parameters of dimension lines: end symbol, text position and
// orientation, extension lines and sizes, colour by layer, and the text
// pieces (prefix, value, unit, postfix) with a preview. Made for one use:
// the caller fills it, shows it modally and reads it back after OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "foundation/text/FontText.h"
#include "model/stores/DBDimensionObj.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TComboBox;
class TKorvLayers;
class TPageControl;
class TPaintBox;
class TShape;
class TTabSheet;
struct TDimensionEditValues;
class TEdit;
class TLabel;
class TMemo;
class TPanel;
class TRadioButton;
class TSpeedButton;

class TfrmKottaPar : public TfrmPara {
 public:
  static constexpr int32_t kTextCaption = 5339, kTextOK = 220, kTextCancel = 221, kTextAll = 5351,
                           kTextDefault = 5414, kTextRestore = 5415, kTextValue = 5365, kTextUnit = 5366,
                           kTextSmall = 5389, kTextCapitals = 5390, kTextUser = 5368, kTextPrefix = 5363,
                           kTextPostfix = 5364, kTextExtension = 5340, kTextByLayer = 14073,
                           kTextInside = 14074, kTextOutside = 14075, kTextAuto = 14076, kTextHorizontal = 14077,
                           kTextVertical = 14078, kTextParallel = 14079, kTextSettingsTab = 1361,
                           kTextTextTab = 5352, kTextUnitsFormats = 5367, kTextFontsDiffer = 5402, kTextFontAll = 5356,
                           kTextColor = 14231, kTextLayer = 14232, kTextLayersHint = 5426;
  static constexpr int32_t kMarkCount = 9;

  explicit TfrmKottaPar(TComponent* AOwner);

  // --- what the caller sets and reads back ---
  int32_t Page = 0;
  int32_t StyleIndex = 0;
  TDimensionRec Record{};
  std::string PrefixText, PostfixText;
  bool ValueShown = true;
  bool FloatingWindowShown = true;
  TDBDimensionObj* Table = nullptr;
  // The model's layers the layer combo offers (nullptr: none).
  TKorvLayers* Layers = nullptr;
  // The label font; FontChosen once the font dialog gave one.
  TFontDef LabelFont{};
  bool FontChosen = false;

  // --- tabs: the settings of the kind, and the text options ---
  TPageControl* PageControl1 = nullptr;
  TTabSheet *tsSettings = nullptr, *tsText = nullptr;
  // --- colour: the shape (a click picks a colour), the picture of mixed colours ---
  TShape* shSzin = nullptr;
  TPaintBox* imMulti = nullptr;
  // --- the dialog's own layer list and the layers dialog's button ---
  TComboBox* coLayers = nullptr;
  TSpeedButton* sbLayers = nullptr;
  TButton *btnFonts = nullptr, *btnUnitsFormats = nullptr;
  // The preview's coloured background.
  TShape* shPreview = nullptr;

  // --- controls of the linear page and the text options ---
  TSpeedButton* tbMarks[kMarkCount] = {};
  TRadioButton *rbInside = nullptr, *rbOutside = nullptr;
  TRadioButton *rbAuto = nullptr, *rbHoriz = nullptr, *rbVertik = nullptr, *rbAligned = nullptr;
  TCheckBox* cbSeged = nullptr;
  TEdit *lmd = nullptr, *lmx = nullptr, *lmy = nullptr, *lmh = nullptr, *lmz = nullptr;
  TCheckBox* cbByLayer = nullptr;
  // Pen styles (by layer, 0..4) and line weights (by layer, then the list) of
  // the dimension and extension lines.
  TComboBox *pscMain = nullptr, *pscExt = nullptr, *lwcMain = nullptr, *lwcExt = nullptr;
  TCheckBox *cbValue = nullptr, *cbUnit = nullptr;
  TRadioButton *rbSmall = nullptr, *rbCapitals = nullptr, *rbUser = nullptr;
  TComboBox *coPrefix = nullptr, *coPostfix = nullptr;
  TLabel* laText = nullptr;
  TCheckBox *cbAll = nullptr, *cbDef = nullptr;
  // Labels: apply the font and colour to every label of the kind.
  TCheckBox* cbFontAll = nullptr;
  TButton* btnDef = nullptr;

  // --- the angle, level and label pages (a panel each over the linear
  // page's place) ---
  TPanel *pnAngle = nullptr, *pnLevel = nullptr, *pnLabel = nullptr;
  TRadioButton *rbInsideSz = nullptr, *rbOutsideSz = nullptr;
  TRadioButton *rbHorizSz = nullptr, *rbRadialSz = nullptr, *rbTangentSz = nullptr;
  TEdit *lmdsz = nullptr, *lmhsz = nullptr, *lmzsz = nullptr;
  static constexpr int32_t kLevelMarkCount = 5, kFirstPlanMark = 9, kFirstElevationMark = 14;
  // Plan symbols (marks 9..13) and elevation symbols (14..18).
  TSpeedButton* tbPlanMarks[kLevelMarkCount] = {};
  TSpeedButton* tbElevationMarks[kLevelMarkCount] = {};
  TRadioButton *rbSzint = nullptr, *rbSzintPlusz = nullptr, *rbMagas = nullptr, *rbMagasPlusz = nullptr;
  TEdit *lmSzinth = nullptr, *lmMagash = nullptr;
  // Label frames (marks 19..21), alignments (6, 7, 8 and 0) and background.
  TSpeedButton *tbNone = nullptr, *tbExt = nullptr, *tbBox = nullptr;
  TSpeedButton *btnLeft = nullptr, *btnCenter = nullptr, *btnRight = nullptr, *btnLR = nullptr;
  TSpeedButton *tbOpaque = nullptr, *tbTransparent = nullptr;
  TEdit* lmGap = nullptr;
  TMemo* Memo1 = nullptr;
  // The level marks as the level page edits them: plan (kind 5) and
  // elevation (6); the one of the record's kind goes back into the record.
  TDimensionRec PlanLevel{}, ElevationLevel{};
  // The label lines, the memo's.
  std::vector<std::string> TextLines;
  // The page of the record's kind: 0 linear, 1 angle, 2 level, 3 label.
  int32_t KindPage() const;

  // The weights offered, in millimetres.
  static constexpr double kLineWeights[24] = {0.00, 0.05, 0.09, 0.13, 0.15, 0.18, 0.20, 0.25, 0.30, 0.35, 0.40, 0.50,
                                              0.53, 0.60, 0.70, 0.80, 0.90, 1.00, 1.06, 1.20, 1.40, 1.58, 2.00, 2.11};
  // The entry of a weight combo for a stored weight (metres): by layer for a
  // negative one, else the nearest; -1 for the mixed marker.
  static int32_t WeightItem(float weight);

  // A size field: empty for the mixed marker, else the value in millimetres.
  static void ShowSize(TEdit* e, float v);
  // The size of a field in metres; keep when the field is empty.
  static float ReadSize(const TEdit* e, float keep);
  static bool SizeHoldsValue(const TEdit* e);

  void SetSampleValue(double v) { sample_ = v; }
  double SampleValue() const { return sample_; }
  void SetPrefixStyle(int32_t style);
  int32_t GetPrefixStyle() const;
  // Every control from the record.
  void LoadControls();
  void UpdatePreview();
  // The first size that must not be empty or zero, or nullptr when all hold.
  TEdit* Invalid() const;
  // The controls into the record (OK).
  void StoreControls();
  void RestoreDefaults();
  // Shows the dialog modally; true on OK (the fields then hold the result).
  bool Run();

  // The colour picker at the mouse; a colour chosen there is the record's.
  void ColorClick();
  void ByLayerClick();
  // The colour the shape shows, and whether the user chose one.
  TColor ShownColor() const;
  bool ColorChosen() const { return colorChosen_; }
  // The model's layers into the combo: with the floating window its current
  // layer chosen, else the record's (none when the records differ).
  void FillLayers();
  // The layer chosen becomes the current one (by layer, its colour shows).
  void LayerChanged();
  // The font dialog on the label font; the button names the font chosen.
  void FontsClick();
  // The units dialog on its dimension page; the preview follows it.
  void UnitsClick();
  // The dialog over the common values of selected records (their linear
  // page); mixed values the user leaves alone stay mixed. True on OK.
  static bool EditValues(TComponent* owner, TDimensionEditValues& values);

 private:
  void BuildTabs();
  void ShowColor(TColor color);
  void ShowFontButton();
  // The angle, level and label pages: made once, shown by the record's
  // kind, loaded from and stored into the record.
  void BuildKindPages();
  void ShowKindPage();
  void LoadKindPage();
  void StoreKindPage();
  TEdit* InvalidKindPage() const;
  double sample_ = 0;
  int32_t prefixStyle_ = 0;
  bool colorChosen_ = false;
  bool loading_ = false;
};

// The units dialog on its page of dimension units, shown modally; true
// when the units changed. Set by the program (unset: nothing is shown).
std::function<bool()>& DimensionUnitsDialog();
