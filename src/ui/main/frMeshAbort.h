// The meshing window: while the domains of a model are meshed, it shows which
// domain is under way and how far the front and the smoothing have come, and
// offers a stop button; the main window stays disabled meanwhile.
#pragma once

#include <cstdint>

#include "mesher/DomainMeshing.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Bars.h"
#include "ui/controls/frDefaul.h"

// Placement number of the window in the settings.
constexpr int32_t kMeshAbortFormNumber = 69;

class TfrmMeshAbort : public TfrmDefault {
 public:
  TfrmMeshAbort(TComponent* AOwner, double fullScale, int32_t domainCount);

  TLabel* laMeshing;
  TProgressBar* pbMeshProgress;
  TLabel* laSmooth;
  TProgressBar* pbSmooth;
  TLabel* laPercent;
  TLabel* laTartomany;
  TBevel* Bevel1;
  // A static text that behaves as a button.
  TLabel* btnAbort;

  void FormCreate(TObject* Sender);
  // Phase 1: the front advances; phase 2: the smoothing.
  void ShowProgress(int32_t domainNumber, int32_t phase, double fraction);
  // 0, or 1 once the stop button was clicked.
  int32_t StopFlag() const { return stopFlag_; }

 private:
  TMeshProgressState state_;
  int32_t stopFlag_ = 0;
};

// Lets every meshing run open this window over the main window.
void InstallMeshWindow();
