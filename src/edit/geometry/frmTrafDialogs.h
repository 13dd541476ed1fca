// The dialogs of the rotate, mirror and scale tools: the mode, which nodes
// are joined to their copies, whether elements, loads and dimension lines
// are copied, the number of copies, and for rotate the step angle and the
// height per copy. They open with the remembered choices and store them
// again on closing, also when cancelled. The background box shows only
// while the tool already works with the background.
#pragma once

#include <cstdint>

#include "edit/geometry/ForgatTaszk.h"
#include "foundation/settings/QuantityObjects.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TLabel;
class TLabelMertek;
class TRadioGroup;
class TTmrEdit;
class TTmrSpinEdit;

// The controls the three dialogs share.
class TfrmTrafPara : public TfrmPara {
 public:
  static constexpr int32_t kTextConnectTitle = 983, kTextElements = 980, kTextLoads = 981, kTextDimensions = 982,
                           kTextN = 987, kTextNTooSmall = 991, kTextErrorTitle = 470, kTextBackground = 993;
  static constexpr int32_t kTextConnect[3] = {984, 985, 986};

  TfrmTrafPara(TComponent* AOwner, int32_t gatherResult, bool background, bool withN);

  // The picture of the chosen mode.
  TFrameBox* fbAbrak = nullptr;
  TLabel* laTitle = nullptr;
  TRadioGroup* rgModszer = nullptr;
  TLabel* laOssze = nullptr;
  TRadioGroup* rgOssze = nullptr;
  TCheckBox* cbElemek = nullptr;
  TCheckBox* cbTerhek = nullptr;
  TCheckBox* cbKottak = nullptr;
  TCheckBox* cbHatter = nullptr;
  TLabelMertek* lm_N = nullptr;
  TTmrSpinEdit* tesp_N = nullptr;

  // What the controls hold.
  virtual TTrafChoice Choice() const;
  void ModeChanged();
  void cbElemekClick();
  void Overflow(TObject* Sender) override;
  void Underflow(TObject* Sender) override;
  virtual void StoreChoice() = 0;

 protected:
  // Fills the common controls from a choice (the connect choice following
  // what was gathered) and sets up the texts and the modes' pictures.
  void FillCommon(int32_t caption, int32_t help, int32_t title, const int32_t* modes, const char* const* pictures,
                  int32_t modeCount, const TTrafChoice& c);
  virtual bool CopiesEnabled(int32_t mode) const = 0;
  virtual bool MovesInPlace(int32_t mode) const = 0;
  virtual void ModeFields(int32_t) {}
  // Loads go only with their elements (not in the scale dialog).
  bool LoadsFollowElements = true;
  // The least N keeps the typed value instead of 1 (rotate).
  bool KeepSmallN = false;
  int32_t gatherResult_;
  bool background_;
};

class TfrmForgat : public TfrmTrafPara {
 public:
  static constexpr int32_t kTextCaption = 12, kTextTitle = 994, kTextAlpha = 996, kTextH = 997,
                           kTextAlphaTooLarge = 998, kTextAlphaTooSmall = 999;
  static constexpr int32_t kTextModes[5] = {975, 976, 995, 978, 979};
  static constexpr const char* kModePictures[5] = {"FORGATNOV", "FORGATFEL", "FORGATSZOG", "FORGATTOBB", "FORGATMOZG"};

  TfrmForgat(TComponent* AOwner, int32_t gatherResult, bool background);

  TLabelMertek* lm_alfa = nullptr;
  TTmrEdit* te_alfa = nullptr;
  TLabelMertek* lm_h = nullptr;
  TTmrEdit* te_h = nullptr;

  TTrafChoice Choice() const override;
  void Overflow(TObject* Sender) override;
  void Underflow(TObject* Sender) override;
  // Leaving the angle field: an angle of 0 is too small, unless the focus
  // went to Cancel.
  void AngleExit(TObject* Sender);
  void StoreChoice() override;

 protected:
  bool CopiesEnabled(int32_t mode) const override { return mode == fmIncrement || mode == fmDivision; }
  bool MovesInPlace(int32_t mode) const override { return mode == fmMove; }
  void ModeFields(int32_t mode) override;

 private:
  TKvSzogMertek degrees_;
};

class TfrmTukroz : public TfrmTrafPara {
 public:
  static constexpr int32_t kTextCaption = 13, kTextTitle = 1000;
  static constexpr int32_t kTextModes[3] = {1001, 1002, 1003};
  static constexpr const char* kModePictures[3] = {"TUKROZ", "TUKROZTOBB", "TUKROZMOZG"};

  TfrmTukroz(TComponent* AOwner, int32_t gatherResult, bool background);
  void StoreChoice() override;

 protected:
  bool CopiesEnabled(int32_t) const override { return false; }
  bool MovesInPlace(int32_t mode) const override { return mode == 2; }
};

class TfrmSkalaz : public TfrmTrafPara {
 public:
  static constexpr int32_t kTextCaption = 14, kTextTitle = 1005;
  static constexpr int32_t kTextModes[4] = {975, 976, 978, 1004};
  static constexpr const char* kModePictures[4] = {"SKALAZNOV", "SKALAZFEL", "SKALAZTOBB", "SKALAZMOZG"};

  TfrmSkalaz(TComponent* AOwner, int32_t gatherResult, bool background);
  void StoreChoice() override;

 protected:
  bool CopiesEnabled(int32_t mode) const override { return mode == 0 || mode == 1; }
  bool MovesInPlace(int32_t mode) const override { return mode == 3; }
};

// The dialogs shown modally, owned by the main form; false for Cancel. The
// choices are stored either way.
bool RunRotateDialog(TTrafChoice& choice, int32_t gatherResult, bool background);
bool RunMirrorDialog(TTrafChoice& choice, int32_t gatherResult, bool background);
bool RunScaleDialog(TTrafChoice& choice, int32_t gatherResult, bool background);
