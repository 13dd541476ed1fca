// The refinement palette: around nodes, along lines, halving, to a largest
// side. A press starts its tool and hands the tool over to the main
// window's refinement button, which repeats it (its click, picture and
// hint) until another is chosen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TSpeedButton;
class TToolButton;

class TfrmSuritesMod : public TFloatingTool {
 public:
  // The picture each button gives the main window's refinement button.
  static constexpr int32_t kLargestSideImage = 13, kHalvingImage = 15, kNodesImage = 16, kLinesImage = 17;
  static constexpr int32_t kHelpContext = 204;
  // Runs a main window action by its name.
  using TRunAction = std::function<void(const std::string& action)>;

  // button: the main window's refinement button (not owned); its picture
  // chooses the palette's pressed button.
  TfrmSuritesMod(TComponent* AOwner, TToolButton* button, TRunAction run);

  TActionList* Actions = nullptr;
  TAction *acSur1 = nullptr, *acSur2 = nullptr, *acSur3 = nullptr, *acSur4 = nullptr;
  TSpeedButton *btnSur1 = nullptr, *btnSur2 = nullptr, *btnSur3 = nullptr, *btnSur4 = nullptr;
  TToolButton* SurButton = nullptr;

  std::array<TSpeedButton*, 4> Buttons() const { return {btnSur1, btnSur2, btnSur3, btnSur4}; }
  TSpeedButton* ButtonOfImage(int32_t image) const;
  // The main window action a button runs.
  static const char* ActionName(int32_t image);
  // Enabled while a tool may start and the model has surface elements;
  // the largest-side refinement is not offered by this build.
  void UpdateActions(bool canStart, bool hasSurfaces);
  // All buttons up, the chosen one down; the refinement button takes its
  // tool and the palette hides.
  void GombClick(TSpeedButton* button);
  void HandOver(TSpeedButton* button);

 private:
  TAction* ActionOf(TSpeedButton* button) const;
  TRunAction run_;
};
