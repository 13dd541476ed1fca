// The colour scale settings of the component a view shows, opened from its
// legend: the level count, the way the levels are obtained (four computed
// modes or custom values, with optional automatic interpolation), whether
// the legend shows, whether changes apply at once and to this view or to
// every view; custom scales are saved under a name in the colour scale file
// and picked again for any view and component.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/stores/SkalaObj.h"
#include "ui/controls/frDefaul.h"
#include "ui/views/ResultDisplayState.h"

class TButton;
class TCheckBox;
class TEditListBox3D;
class TLabel;
class TMertekObj;
class TPaintBox;
class TRadioButton;
class TTmrCombo;
class TTmrSpinEdit;
class TViewPanel;
class TfrmColorMap;

class TfrmMapper : public TfrmDefault {
 public:
  static constexpr int32_t kTextMapperCaption = 1822, kTextLevelCount = 1824, kTextValueScale = 1825,
                           kTextCustom = 1830, kTextAutoInterpolate = 1831, kTextAllViews = 1832,
                           kTextOrderError = 1833, kTextRebarButton = 1834, kTextSaveTitle = 1835,
                           kTextSaveMessage = 1836, kTextSaveLabel = 1837, kTextReplaceSet = 1838,
                           kTextSaveButton = 1839, kTextSetupHint = 1841, kTextRefreshAtOnce = 1014,
                           kTextShowLegend = 255, kTextReplaceChangedSet = 15101, kTextDeleteChangedSet = 15102;

  TfrmMapper(TComponent* AOwner, TfrmColorMap* legend);
  ~TfrmMapper() override;

  TPaintBox* pbColors;
  TLabel *laSzam, *laErtekskala;
  TTmrSpinEdit* teSzint;
  TRadioButton *rbAMT, *rbAMR, *rbEgyedi, *rbMMT, *rbMMR;
  TCheckBox *cbAutoInt, *cbFrissites, *cbMegj, *cbMindenhol;
  TTmrCombo* coSet;
  TButton *btnSetup, *btnSave, *btnVasSzamitas, *btnOK, *btnCancel;
  TEditListBox3D* elbSkala;

  // --- state ---
  int32_t LevelCount() const { return count_; }
  uint8_t EditedMode() const { return mode_; }
  const TLevels& Values() const { return values_; }
  uint8_t AppliedTo() const { return appliedTo_; }
  TSkalaObj& Sets() { return sets_; }
  int32_t Component() const;
  TViewPanel* View() const;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void cbMegjClick(TObject* Sender);
  void elbSkalaEdit(TObject* Sender);
  void elbSkalaWrite(TObject* Sender);
  void pbColorsPaint(TObject* Sender);
  void rbEgyediClick(TObject* Sender);
  void teSzintUpdate(TObject* Sender);
  void btnVasSzamitasClick(TObject* Sender);
  void btnSaveClick(TObject* Sender);
  void coSetChange(TObject* Sender);
  void btnSetupClick(TObject* Sender);

  void SetMode(uint8_t mode);
  void RecomputeLevels();
  void FillValueList();
  void UpdateLayout();
  void FillSetCombo();
  void SelectMatchingSet();
  void ApplyToViews();
  void RestoreViews();
  // A set's values as the scale; false, with an error box, for a set that cannot be one.
  bool LoadSetValues(int64_t set);
  // Custom mode with the levels as given (the test and the typed edits' way in).
  void SetCustomLevels(const TLevels& values, int32_t count);

 private:
  struct TSavedView {
    TViewPanel* view;
    uint8_t mode;
    int32_t count;
    TLevels values;
    bool legend;
  };
  std::vector<TViewPanel*> Views() const;
  void SaveViewStates();
  bool Immediate() const;
  const TMertekObj* Unit() const;
  void RecomputeColours();
  void TakeLevelEdit(int32_t item, float x);
  // Writes the sets as OK leaves them, merged into what the file holds now.
  void SaveSets();

  TfrmColorMap* legend_;
  bool lineDisplay_ = false;
  uint8_t appliedTo_ = 0;
  int32_t topBox_ = 0;
  int32_t count_ = 1;
  std::array<int32_t, 31> colours_{};
  bool reverse_ = false;
  uint8_t mode_ = 3;
  TLevels values_{};
  float lowest_ = 0, highest_ = 0;
  std::vector<TSavedView> saved_;
  int32_t baseHeight_ = 370;
  bool settingCount_ = false;
  TSkalaObj sets_, untouched_;
};
