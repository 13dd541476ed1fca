// The status bar's quick buttons follow the model and the active view: adaptive buttons become toggles bound to
// the one kind present or palette openers for several, model-dependent buttons disable without their objects, and
// the layer buttons go down only for layers actually shown.
#include <gtest/gtest.h>

#include <set>

#include "ui/main/QuickButtons.h"

namespace {

std::function<bool(int32_t)> Has(std::set<int32_t> s) {
  return [s](int32_t n) { return s.count(n) > 0; };
}

}  // namespace

TEST(QuickButtons, AdaptiveButtonsByTheKindsTheModelHolds) {
  struct {
    const char* what;
    std::set<int32_t> present;  // candidate switches with objects
    std::set<int32_t> on;       // the view's switches
    bool enabled, autoRoll;
    int32_t group, sw;
    bool down;
  } const cases[] = {
      {"nodes only, switch on", {12}, {12}, true, false, 2, 12, true},
      {"nodes only, switch off", {12}, {}, true, false, 2, 12, false},
      {"nodes and supports", {12, 13}, {12, 13}, true, true, 0, 0, false},
      {"an empty model", {}, {12}, false, false, 0, 0, false},
  };
  for (const auto& c : cases) {
    TQuickButtonInput in;
    in.Adaptive[0] = CountAdaptive(TAdaptiveButton::Symbols, Has(c.present));
    in.Switch = Has(c.on);
    const TQuickButtonState b = ComputeQuickButtons(in).Adaptive[0];
    EXPECT_EQ(b.Enabled, c.enabled) << c.what;
    EXPECT_EQ(b.AutoRoll, c.autoRoll) << c.what;
    EXPECT_EQ(b.GroupIndex, c.group) << c.what;
    EXPECT_EQ(b.Switch, c.sw) << c.what;
    EXPECT_EQ(b.Down, c.down) << c.what;
  }
  // The last kind found names the switch: nodes then line elements for numbering.
  const TAdaptiveCount n = CountAdaptive(TAdaptiveButton::Numbering, Has({1, 7}));
  EXPECT_EQ(n.Kinds, 2);
  EXPECT_EQ(n.Switch, 7);
  TQuickButtonInput in;
  in.Adaptive[2] = CountAdaptive(TAdaptiveButton::Numbering, Has({1}));
  EXPECT_EQ(ComputeQuickButtons(in).Adaptive[2].GroupIndex, 11);
  EXPECT_EQ(ComputeQuickButtons(in).Adaptive[2].Switch, 1);
}

TEST(QuickButtons, ModelButtonsAndLayers) {
  // An empty model: mesh, parts, select parts and sections are disabled; those whose state asks for the button
  // to be enabled are up whatever their switches say.
  TQuickButtonInput empty;
  empty.Switch = Has({kSwMesh, kSwParts, kSwSectionResults, kSwLoads});
  TQuickButtons q = ComputeQuickButtons(empty);
  for (const TQuickButtonState* b : {&q.Mesh, &q.Parts, &q.SelectParts, &q.Sections, &q.Loads, &q.LayersShown})
    EXPECT_FALSE(b->Enabled);
  for (const TQuickButtonState* b : {&q.Parts, &q.Sections, &q.Loads, &q.LayersShown}) EXPECT_FALSE(b->Down);
  EXPECT_TRUE(q.AutoIntersect.Enabled);

  for (int32_t kind : {2, 14}) EXPECT_FALSE(IsShownLoadKind(kind)) << kind;
  for (int32_t kind : {1, 3, 13, 15, 34}) EXPECT_TRUE(IsShownLoadKind(kind)) << kind;

  // Sections: down by the display kind alone.
  TQuickButtonInput in;
  in.HasSectionLinesOrPlanes = true;
  in.DisplayKind = kSectionDisplayKind;
  EXPECT_TRUE(ComputeQuickButtons(in).Sections.Down);

  // Layers: the shown button is down only for a kind of layer that is shown and switched on; the identified
  // button needs the shown one down and its own switch with the same kind.
  struct {
    const char* what;
    bool own, file, arch;
    std::set<int32_t> on;
    bool shownEnabled, shownDown, identEnabled, identDown;
  } const layers[] = {
      {"nothing to show", false, false, false, {38, 6}, false, false, false, false},
      {"a file layer shown, switch off", false, true, false, {73}, true, false, false, false},
      {"a file layer shown and on", false, true, false, {38}, true, true, true, false},
      {"a file layer shown, on and identified", false, true, false, {38, 6}, true, true, true, true},
      {"own layers on, identified by the file switch only", true, false, false, {73, 6, 38}, true, true, true, false},
      {"the architectural model on and identified", false, false, true, {61, 8}, true, true, true, true},
  };
  for (const auto& l : layers) {
    TQuickButtonInput li;
    li.OwnLayerShown = l.own;
    li.FileLayerShown = l.file;
    li.ArchHasObjects = l.arch;
    li.Switch = Has(l.on);
    const TQuickButtons r = ComputeQuickButtons(li);
    EXPECT_EQ(r.LayersShown.Enabled, l.shownEnabled) << l.what;
    EXPECT_EQ(r.LayersShown.Down, l.shownDown) << l.what;
    EXPECT_EQ(r.LayersIdentified.Enabled, l.identEnabled) << l.what;
    EXPECT_EQ(r.LayersIdentified.Down, l.identDown) << l.what;
  }
}
