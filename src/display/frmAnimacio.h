// The result animation window: plays the result of the active view as a
// sequence of frames (a static result growing, a nonlinear history increment
// by increment, a mode swinging between its extremes), rendered once into a
// frame store and replayed by a timer; saves the frames as an AVI file. Its
// setup dialog sets the frame count, the direction, the two per-frame
// options and the AVI frame duration. Whatever the window changes in the
// view is given back when it closes, on every path.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/AnimationFrames.h"
#include "ui/controls/frDefaul.h"
#include "ui/controls/frPara.h"
#include "ui/views/ViewData.h"

class TCheckBox;
class TLabel;
class TPageControl;
class TPaintBox;
class TPanel;
class TPnlPaintDevice;
class TSpeedTrig;
class TTabSheet;
class TTimer;
class TTmrEdit;
class TTmrSpeedButton;
class TTmrSpinEdit;
class TTrackBar;
class TViewPanel;
class TSpeedButton;
class TButton;

class TfrmAnimaSetup : public TfrmPara {
 public:
  static constexpr int32_t kHelpContext = 234, kTextCaption = 4179;
  explicit TfrmAnimaSetup(TComponent* AOwner);

  TPageControl* pcAnimacio;
  TTabSheet *tsAnimacio, *tsAVI;
  TSpeedTrig *SpeedTrig1, *SpeedTrig2;
  TLabel *lbFazis, *lbMovNum;
  TTmrSpinEdit* spMovNum;
  TCheckBox *cbSzin, *cbTakar;
  TLabel *laAVI, *laAVIFrames;
  TTmrEdit* teMs;

  // The state the window reads and gives.
  bool ForwardsOnly = true;
  bool Takar = true;
  bool Szin = true;
  int32_t FrameCount = 12;
  int32_t FrameDuration = 100;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void spMovNumOverflow(TObject* Sender);
  void teMsUnderflow(TObject* Sender);
  void teMsOverflow(TObject* Sender);
  // The AVI page is the one shown.
  bool AviPageActive() const;
  void ShowAviPage(bool on);
};

class TfrmAnimacio : public TfrmDefault {
 public:
  static constexpr int32_t kFormNumber = 31, kHelpContext = 276;
  static constexpr int32_t kMinWidth = 485, kMinHeight = 220;
  // The message that renders the frames again after the window was resized.
  static constexpr UINT WM_ANIM_REGENERATE = WM_USER + 571;

  // view: the active view, whose result the window plays.
  TfrmAnimacio(TComponent* AOwner, TViewPanel* view);
  ~TfrmAnimacio() override;

  TPaintBox* pbRajzlap;
  TPanel* pControl;
  TTmrSpeedButton *btnRew, *btnFwd, *btnPause, *btnPlay, *btnStop;
  TSpeedButton* sbAVI;
  TButton *btnSetup, *btnExit;
  TTrackBar* trSpeed;
  TTimer* Timer;
  TfrmAnimaSetup* Setup = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormResize(TObject* Sender);
  void TimerTimer(TObject* Sender);
  void btnPlayClick(TObject* Sender);
  void btnStopClick(TObject* Sender);
  void btnExitClick(TObject* Sender);
  void btnRewClick(TObject* Sender);
  void btnFwdClick(TObject* Sender);
  void btnPauseClick(TObject* Sender);
  void btnSetupClick(TObject* Sender);
  void pbRajzlapPaint(TObject* Sender);
  void trSpeedChange(TObject* Sender);
  void sbAVIClick(TObject* Sender);

  // Renders every frame into the frame store.
  void Generalj();
  // The frame index after a pause or a resume.
  void korrekcio(bool pausing);
  // Frame k of the AVI file (the second half of a back-and-forth run plays backwards).
  const TBitmap* AVIGetBitmap(TObject* Sender, int32_t k);
  // The view in the state of frame i of n.
  void SetFrame(int32_t i, int32_t n);
  // Gives the view back what the window changed; once, whichever path closes it.
  void RestoreView();

  // State read by the tests and the shell.
  int32_t FrameIndex() const { return current_; }
  int32_t FrameTotal() const { return n_; }
  bool FramesReady() const { return framesReady_; }
  bool GoingBack() const { return goingBack_; }
  int32_t IncrementCount() const { return increments_; }
  const std::string& Title() const { return title_; }
  TPictureRecorder* Recorder() const { return recorder_.get(); }
  float LoadFactorOf(int32_t frame) const;
  // The AVI file written last (empty when none).
  const std::string& LastAviFile() const { return lastAvi_; }

 private:
  void CreateDevice();
  void DrawViewOn(TBitmap& target);
  void ShowFrameCaption();
  void ShowCurrent();
  void SetButtons(bool playing);
  void WMRegenerate(TMessage& msg);
  void LoadIncrement(int32_t increment);
  bool SeveralIncrements() const;

  TViewPanel* view_;
  std::unique_ptr<TBitmap> live_;  // the live picture before frames exist
  float keptScale_ = 1, keptScale7_ = 1;
  int32_t keptStep_ = 1;
  uint8_t keptScaleMode_ = 3;
  std::string title_;
  std::array<TResultRange, kViewResultIdCount> envModel_{}, envPart_{};
  int32_t increments_ = 1;
  bool takar_ = true, szin_ = true;
  std::unique_ptr<TPictureRecorder> recorder_;
  std::array<float, kAnimMaxHistoryFrames + 1> loadFactors_{};
  bool goingBack_ = false, neverGenerated_ = true, recreateDevice_ = true, framesReady_ = false;
  int32_t n_ = 3, current_ = 1;
  bool viewChanged_ = false;
  std::string lastAvi_;
};
