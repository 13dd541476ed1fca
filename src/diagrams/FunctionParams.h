// What the parameters dialog of the nonlinear function diagram decides,
// apart from its form: the four axes (x1, y1 of function 1, x2, y2 of
// function 2), each a result component with the node and element picked for
// it; which node a new component keeps; whether a function's two axes follow
// the same thing; when a function is complete and OK may close the dialog;
// and which components each axis offers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "diagrams/NonlinearCurves.h"
#include "results/texts/ResultComponents.h"

// The dialog's choices that outlive it: each axis's last component (0: the
// active view's is taken) and the functions checked (0 none, 1 function 1,
// 2 function 2, 3 both).
struct TFvParChoices {
  std::array<int32_t, 4> LastComponent{};
  int32_t FunctionChoice = 0;
};
extern TFvParChoices FvParChoices;

// Texts of the node buttons.
constexpr int32_t kFvParTextNodeButton = 4118, kFvParTextElementButton = 4120;

// Whether a component needs no node (the load factor and the increment
// number).
constexpr bool FvParWithoutNode(int32_t component) {
  return component == kCurveLoadFactor || component == kCurveIncrementNumber;
}
// Whether an x axis offers the component: only those with a value source
// there, so that every point has a real x.
bool FvParOfferedOnX(int32_t component);
// The component tree of an axis: the model's components (an x axis keeps
// only those it offers, and the groups left with any), then the load
// factor and the increment number.
std::vector<TResultComponentItem> FvParComponentItems(const std::vector<TResultComponentItem>& model, bool xAxis,
                                                      const std::string& loadFactor, const std::string& increment);
// Whether a new component keeps the node picked for the old one: both lie
// in one group of results of the same kind of place, or the new one lies in
// no group.
bool FvParKeepsNode(int32_t previous, int32_t next);

class TFvParState {
 public:
  std::array<TCurveAxisChoice, 4> Axes{};
  // The function boxes of the dialog.
  std::array<bool, 2> Checked{};
  std::array<bool, 2> Distinct{true, true};
  std::array<bool, 2> Valid{};
  // What the dialog shows of each axis: the node button enabled and its
  // text id; whether its node and element labels show anything.
  std::array<bool, 4> NodeButtonEnabled{};
  std::array<int32_t, 4> NodeButtonText{};
  std::array<bool, 4> ShowsPick{};
  bool OkEnabled = false;

  static constexpr int32_t FunctionOf(int32_t axis) { return axis / 2; }

  // A new component for the axis: its node goes when the component leaves
  // the old one's group.
  void SetComponent(int32_t axis, int32_t component);
  // The component chosen in the axis's combo: remembered for the next
  // showing, set, and the axis's function tested for two axes that follow
  // the same thing; true when that test fails now (the dialog tells so).
  bool ComponentChosen(int32_t axis, int32_t component);
  // Whether the function's two axes follow the same component at the same
  // node and element.
  bool SameOnBothAxes(int32_t function) const;
  // The function boxes from the remembered choice, and back.
  void CheckFromChoice(int32_t choice);
  int32_t Choice() const { return (Checked[0] ? 1 : 0) + (Checked[1] ? 2 : 0); }
  void UpdateControls();
  // The curves asked for, as the gathering takes them.
  TCurveRequest Request() const;
};
