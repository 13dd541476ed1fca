// The interface element palette: the node-to-node and the line-to-line
// tool. A press starts its tool and hands the tool over to the main
// window's interface button, which repeats it (its click, picture and
// caption) until the other is chosen. The main window's two interface
// actions run the palette's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TControl;
class TSpeedButton;
class TToolButton;

// The pictures of the two tools, shared with the main window's button.
constexpr int32_t kInterfacePointImage = 24, kInterfaceLineImage = 25;

// The node-to-node (point picture) or line-to-line (line picture) tool
// started with button shown pressed while it runs; false when no tool may
// start or the picture names none.
bool StartInterfaceTool(int32_t image, TControl* button);

class TfrmInterface : public TFloatingTool {
 public:
  // Runs a main window action by its name.
  using TRunAction = std::function<void(const std::string& action)>;

  // button: the main window's interface button (not owned); its picture
  // chooses the palette's pressed button (the node-to-node one for a
  // picture of neither). A click on it runs the main window action of the
  // tool it shows.
  TfrmInterface(TComponent* AOwner, TToolButton* button, TRunAction run);

  TActionList* Actions = nullptr;
  TAction *acPoint = nullptr, *acLine = nullptr;
  TSpeedButton *btnPoint = nullptr, *btnLine = nullptr;
  TToolButton* InterfaceButton = nullptr;

  std::array<TSpeedButton*, 2> Buttons() const { return {btnPoint, btnLine}; }
  TSpeedButton* ButtonOfImage(int32_t image) const;
  // The main window action of a picture ("acInterfaceP", "acInterfaceL").
  static const char* ActionName(int32_t image);
  // Enabled while a tool may start and the model has lines.
  void UpdateActions(bool canStart, bool hasLines);
  // The tool chosen (its button down, handed over, the palette hidden)
  // and started.
  void acPointExecute();
  void acLineExecute();
  // All buttons up, the chosen one down; the interface button takes its
  // tool and the palette hides.
  void GombClick(TSpeedButton* button);
  void HandOver(TSpeedButton* button);

 private:
  void Choose(int32_t image);
  TRunAction run_;
};
