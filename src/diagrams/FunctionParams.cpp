/*
 * Keeps the choices behind the four diagram axes consistent and works out whether the two
 * functions are complete. A component choice is written to the shared FvParChoices, then to Axes,
 * and the function's two axes are compared. Each changing method ends in UpdateControls, which
 * derives button states, Valid and OkEnabled from Axes, Checked and Distinct. Code that writes
 * those fields directly has to call UpdateControls itself before reading the derived ones or
 * calling Request.
 */
#include "diagrams/FunctionParams.h"

#include <iterator>

TFvParChoices FvParChoices;

namespace {

// Results of one kind of place each: a node's displacements, a bar's
// forces, a surface's forces, a bar's stresses, nodal and line support
// forces, surface bed forces, spring forces, the gap force, surface
// stresses, and the two that need no place.
struct TFvParGroup {
  int32_t First, Last;
};
// The ranges ascend without overlapping, so the first hit is the only one. Ids in a gap, such as
// 15 or 70, get group -1, which FvParKeepsNode takes as a reason to keep the node.
constexpr TFvParGroup kFvParGroups[] = {{1, 8},   {9, 14},  {18, 36}, {37, 41},  {42, 49},   {50, 57},
                                        {58, 61}, {62, 67}, {68, 68}, {87, 113}, {250, 251}};

int32_t FvParGroupOf(int32_t id) {
  for (int32_t g = 0; g < int32_t(std::size(kFvParGroups)); ++g)
    if (id >= kFvParGroups[g].First && id <= kFvParGroups[g].Last) return g;
  return -1;
}

size_t FvParDepth(const std::string& text) {
  size_t d = 0;
  while (d < text.size() && text[d] == '_') ++d;
  return d;
}

}  // namespace

bool FvParOfferedOnX(int32_t id) {
  return (id >= 1 && id <= 68) || (id >= 87 && id <= 113) || FvParWithoutNode(id);
}

std::vector<TResultComponentItem> FvParComponentItems(const std::vector<TResultComponentItem>& model, bool xAxis,
                                                      const std::string& loadFactor, const std::string& increment) {
  std::vector<TResultComponentItem> out;
  std::vector<bool> keep(model.size(), false);
  for (size_t k = 0; k < model.size(); ++k)
    if (!xAxis || FvParOfferedOnX(model[k].Id)) keep[k] = true;
  // A group stays while anything below it does.
  for (size_t k = 0; k < model.size(); ++k) {
    const size_t depth = FvParDepth(model[k].Text);
    // Depth is the number of leading underscores, so a row followed by a deeper one is a group.
    // Its own id no longer counts: the first pass's mark is cleared and set again only by an
    // offered leaf.
    if (k + 1 >= model.size() || FvParDepth(model[k + 1].Text) <= depth) continue;
    keep[k] = false;
    // Walks the whole subtree, up to the next row at this depth or above. Nested groups are passed
    // over, so a group holding only emptied groups is dropped too.
    for (size_t j = k + 1; j < model.size() && FvParDepth(model[j].Text) > depth; ++j) {
      const bool leaf = j + 1 >= model.size() || FvParDepth(model[j + 1].Text) <= FvParDepth(model[j].Text);
      if (leaf && (!xAxis || FvParOfferedOnX(model[j].Id))) {
        keep[k] = true;
        break;
      }
    }
  }
  for (size_t k = 0; k < model.size(); ++k)
    if (keep[k]) out.push_back(model[k]);
  out.push_back({loadFactor, kCurveLoadFactor});
  out.push_back({increment, kCurveIncrementNumber});
  return out;
}

bool FvParKeepsNode(int32_t previous, int32_t next) {
  const int32_t g = FvParGroupOf(next);
  return g < 0 || g == FvParGroupOf(previous);
}

void TFvParState::SetComponent(int32_t axis, int32_t component) {
  TCurveAxisChoice& a = Axes[size_t(axis)];
  // Has to run before a.Component is overwritten, as it compares old with new: 3 to 8 keeps the
  // node, 8 to 9 clears it. Hit stays as it was, so Node alone tells whether a pick is valid.
  if (!FvParKeepsNode(a.Component, component)) a.Node = 0;
  a.Component = component;
  UpdateControls();
}

bool TFvParState::SameOnBothAxes(int32_t function) const {
  const size_t x = size_t(2 * function), y = x + 1;
  const TCurveAxisChoice &a = Axes[x], &b = Axes[y];
  // Reads the remembered components, not those in Axes, which is why ComponentChosen stores the
  // new one before calling this.
  if (FvParChoices.LastComponent[x] != FvParChoices.LastComponent[y]) return false;
  if (a.Node != b.Node || a.Node == 0) return false;
  // The element too: two surfaces at one node are told apart by the second
  // index.
  return a.Hit.Kind == b.Hit.Kind && a.Hit.Index == b.Hit.Index && a.Hit.Hole == b.Hit.Hole;
}

bool TFvParState::ComponentChosen(int32_t axis, int32_t component) {
  FvParChoices.LastComponent[size_t(axis)] = component;
  SetComponent(axis, component);
  const int32_t f = FunctionOf(axis);
  const bool same = SameOnBothAxes(f);
  Distinct[size_t(f)] = !same;
  // SetComponent has already updated the controls, but with the old Distinct; Valid and OkEnabled
  // need this second pass.
  UpdateControls();
  return same;
}

void TFvParState::CheckFromChoice(int32_t choice) {
  Checked[0] = choice == 1 || choice == 3;
  Checked[1] = choice == 2 || choice == 3;
  UpdateControls();
}

void TFvParState::UpdateControls() {
  for (size_t k = 0; k < 4; ++k) {
    TCurveAxisChoice& a = Axes[k];
    if (FvParWithoutNode(a.Component)) {
      a.Node = 0;
      NodeButtonEnabled[k] = false;
    } else {
      NodeButtonEnabled[k] = Checked[k / 2];
    }
    ShowsPick[k] = a.Node != 0;
    NodeButtonText[k] = a.Component >= 1 && a.Component <= 8 ? kFvParTextNodeButton : kFvParTextElementButton;
  }
  bool anyChecked = false, allValid = true;
  for (size_t f = 0; f < 2; ++f) {
    const TCurveAxisChoice &x = Axes[2 * f], &y = Axes[2 * f + 1];
    const bool xFree = FvParWithoutNode(x.Component), yFree = FvParWithoutNode(y.Component);
    const bool xNode = x.Node != 0, yNode = y.Node != 0;
    const bool complete = (xNode && yNode) || (xNode && yFree) || (xFree && yNode) || (xFree && yFree);
    Valid[f] = Distinct[f] && Checked[f] && complete;
    if (Checked[f]) {
      anyChecked = true;
      // An unchecked function may stay incomplete without blocking OK.
      allValid = allValid && Valid[f];
    }
  }
  OkEnabled = anyChecked && allValid;
  FvParChoices.FunctionChoice = Choice();
}

TCurveRequest TFvParState::Request() const {
  TCurveRequest r;
  r.Axes = Axes;
  r.Function1Valid = Valid[0];
  r.Function2Valid = Valid[1];
  r.Show1 = Checked[0];
  r.Show2 = Checked[1];
  return r;
}
