// The quick buttons of the main window's status bar as a model: from the
// model's contents and the active view's switches, which buttons are
// enabled, down, toggles (with their group) or palette openers. The main
// window's idle update applies the result; the buttons keep no state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The three buttons that adapt to what the model holds.
enum class TAdaptiveButton : uint8_t { Symbols, LocalSystems, Numbering };

// The view switches a button may stand for, in the order the model is asked.
const std::vector<int32_t>& AdaptiveCandidates(TAdaptiveButton b);
// How many of the candidates the model has objects for, and the switch of
// the last one found (0 when none).
struct TAdaptiveCount {
  int32_t Kinds = 0;
  int32_t Switch = 0;
};
TAdaptiveCount CountAdaptive(TAdaptiveButton b, const std::function<bool(int32_t viewSwitch)>& present);

// Load kinds that the loads button shows.
bool IsShownLoadKind(int32_t kind);

// View switches the buttons read and write.
enum : int32_t {
  kSwParts = 3,
  kSwBackgroundIdent = 6,
  kSwArchIdent = 8,
  kSwLoads = 14,
  kSwMesh = 21,
  kSwSectionResults = 26,
  kSwBackgroundShown = 38,
  kSwArchShown = 61,
  kSwOwnLayersShown = 73,
  kSwOwnLayersIdent = 74,
};
// The view's display kind of results along sections.
constexpr int32_t kSectionDisplayKind = 4;

struct TQuickButtonInput {
  std::array<TAdaptiveCount, 3> Adaptive;  // by TAdaptiveButton
  std::function<bool(int32_t)> Switch;     // the active view's switch n
  bool AutoIntersect = false, MouseGrid = false;
  bool HasSurfaceElements = false;
  bool CaseHasShownLoads = false;  // the view's load case holds a load of a shown kind
  bool OwnLayerShown = false, FileLayerShown = false, ArchHasObjects = false;
  bool HasParts = false, HasSectionLinesOrPlanes = false;
  int32_t DisplayKind = 0;
};

struct TQuickButtonState {
  bool Enabled = true;
  bool Down = false;
  int32_t GroupIndex = 0;  // 0: no toggle
  bool AutoRoll = false;   // pressing and holding opens the palette
  int32_t Switch = 0;      // the switch an adaptive toggle stands for
};

struct TQuickButtons {
  std::array<TQuickButtonState, 3> Adaptive;  // sbSzimb, sbLokRendszer, sbSzamozas
  TQuickButtonState AutoIntersect, MouseGrid, Mesh, Loads, LayersShown, LayersIdentified, Parts, SelectParts,
      Sections;
};

TQuickButtons ComputeQuickButtons(const TQuickButtonInput& in);
