/*
 * Computes the state of the quick buttons from plain input, without touching a control.
 * CountAdaptive first reduces each candidate list to a count and a switch, which the caller passes
 * in for ComputeQuickButtons. There the count decides whether an adaptive button is disabled, a
 * toggle or a palette opener. The other buttons combine what the model holds with the view's
 * switches.
 */
#include "ui/main/QuickButtons.h"

const std::vector<int32_t>& AdaptiveCandidates(TAdaptiveButton b) {
  static const std::vector<int32_t> symbols = {12, 22, 67, 13, 24, 27, 5, 69, 34, 15};
  static const std::vector<int32_t> localSystems = {9, 18, 20, 70, 51, 57, 58};
  static const std::vector<int32_t> numbering = {1, 7, 2, 17, 59, 60, 16, 71, 35, 46, 42, 41, 23, 54, 43};
  switch (b) {
    case TAdaptiveButton::Symbols: return symbols;
    case TAdaptiveButton::LocalSystems: return localSystems;
    case TAdaptiveButton::Numbering: break;
  }
  return numbering;
}

TAdaptiveCount CountAdaptive(TAdaptiveButton b, const std::function<bool(int32_t)>& present) {
  TAdaptiveCount c;
  for (int32_t s : AdaptiveCandidates(b)) {
    if (!present(s)) continue;
    ++c.Kinds;
    // The last hit wins, which matters only for a count of 1: with 22 and 67 present, Kinds is 2
    // and the button opens its palette instead of using 67.
    c.Switch = s;
  }
  return c;
}

// Kinds 2 and 14 are left out, as is anything outside 1 to 34.
bool IsShownLoadKind(int32_t kind) { return kind == 1 || (kind >= 3 && kind <= 13) || (kind >= 15 && kind <= 34); }

TQuickButtons ComputeQuickButtons(const TQuickButtonInput& in) {
  // An unset switch function reads as every switch off.
  auto sw = [&](int32_t n) { return in.Switch && in.Switch(n); };
  TQuickButtons q;
  // In the order of TAdaptiveButton; none of these groups is used by the buttons below.
  static constexpr int32_t groups[3] = {2, 10, 11};
  for (size_t k = 0; k < 3; ++k) {
    const TAdaptiveCount& c = in.Adaptive[k];
    TQuickButtonState& b = q.Adaptive[k];
    b.Enabled = c.Kinds > 0;
    b.AutoRoll = c.Kinds > 1;
    b.GroupIndex = c.Kinds == 1 ? groups[k] : 0;
    b.Switch = c.Kinds == 1 ? c.Switch : 0;
    b.Down = c.Kinds == 1 && sw(c.Switch);
  }
  q.AutoIntersect = {true, in.AutoIntersect, 1};
  q.MouseGrid = {true, in.MouseGrid, 3};
  q.Mesh = {in.HasSurfaceElements, sw(kSwMesh), 12};
  q.Loads = {in.CaseHasShownLoads, in.CaseHasShownLoads && sw(kSwLoads), 6};

  const bool shownEnabled = in.OwnLayerShown || in.FileLayerShown || in.ArchHasObjects;
  // A switch counts only together with its own content, so one left on for an empty layer does not
  // press the button.
  const bool shownDown = shownEnabled && ((sw(kSwBackgroundShown) && in.FileLayerShown) ||
                                          (sw(kSwArchShown) && in.ArchHasObjects) ||
                                          (sw(kSwOwnLayersShown) && in.OwnLayerShown));
  q.LayersShown = {shownEnabled, shownDown, 8};
  // Identifying is offered only while some layer is really shown.
  const bool identEnabled = shownEnabled && shownDown;
  const bool identDown =
      identEnabled && ((sw(kSwBackgroundIdent) && sw(kSwBackgroundShown) && in.FileLayerShown) ||
                       (sw(kSwArchIdent) && sw(kSwArchShown) && in.ArchHasObjects) ||
                       (sw(kSwOwnLayersIdent) && sw(kSwOwnLayersShown) && in.OwnLayerShown));
  q.LayersIdentified = {identEnabled, identDown, 9};

  q.Parts = {in.HasParts, in.HasParts && sw(kSwParts), 13};
  // Never down and in no group, so it acts as a plain push button.
  q.SelectParts = {in.HasParts, false, 0};
  q.Sections = {in.HasSectionLinesOrPlanes,
                in.HasSectionLinesOrPlanes && (in.DisplayKind == kSectionDisplayKind || sw(kSwSectionResults)), 14};
  return q;
}
