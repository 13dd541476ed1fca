// What the placed reinforcement dialog and its tool exchange: the four
// layers being edited, what the selected elements agree on, the largest
// required reinforcement of the selection, the crack parameters of the
// design code with their merge states, the Dutch layer header and the
// preset lists of the item inputs. The tool fills it from the selection and
// writes it back to the model; the dialog edits it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"

// How the dialog was closed.
enum TVasKiosztasClose : uint8_t { vkcOK = 0, vkcCancel = 1, vkcPickUp = 2 };

// A preset of a length input: its value in metres and whether the model
// already uses it (the drop-down marks those with "***").
struct TVasKiosztasPreset {
  double Value = 0;
  bool Used = false;
};

struct TVasKiosztasState {
  // Layers 1 x bottom, 2 y bottom, 3 x top, 4 y top (index layer - 1).
  std::array<TVasKiosztAdatA, 4> Layers;
  // True when the layer holds what applies to every selected element (they
  // agree, or the user cleared the layer); false when the elements differ
  // and the layer is empty: it is then left alone unless edited.
  std::array<bool, 4> LayerSet{true, true, true, true};
  // 0: the smallest thickness of the selection (m); 1..4: the largest
  // required reinforcement of layers 1..4 for the shown case (m2/m);
  // 13..16: the Dutch minimum covers (m), 13 and 14 bottom, 15 and 16 top.
  std::array<float, 17> ReqValues{};
  // The crack parameters (and the Dutch steel) and their merge states:
  // 0 none, 1 same, 2 mixed (the first 21 states of the parameter mask).
  TReinforcementParamRec Params{};
  std::array<uint8_t, 21> Mask{};
  // Dutch layer header: 0 the x layer is outermost at that face, 1 the y
  // layer; the concrete covers c_t and c_b (m).
  uint8_t NENTopDir = 0, NENBottomDir = 0;
  float NENTopCover = 0, NENBottomCover = 0;
  // The preset lists of the diameter, spacing and cover inputs, and the
  // preset each selects first (-1: none).
  std::vector<TVasKiosztasPreset> Diameters, Spacings, Covers;
  int32_t SpacingIndex = -1, CoverIndex = -1;
  // The Dutch presets of c_t and c_b.
  std::vector<double> NENCovers;
  // The result component the active view shows (selects that layer first).
  int32_t ViewComponent = 0;
  TVasKiosztasClose CloseMode = vkcCancel;
};

// The dialog as its tool sees it. It is shown modally as often as the user
// picks up the layout of another element: the first show fills every
// control from the state; a later one keeps the page shown and takes only
// the layers, the crack parameters with their mask and the Dutch header
// that the pick-up put into the state. Closing writes the layers, LayerSet,
// the crack parameters read from the controls with their mask, the Dutch
// header and CloseMode back into the state.
class TVasKiosztasView {
 public:
  virtual ~TVasKiosztasView() = default;
  virtual TVasKiosztasClose Show(TVasKiosztasState& state) = 0;
};
