#include "display/MinMaxGroups.h"

#include <algorithm>

#include "loads/data/DBSzabvanyObj.h"

namespace {

bool In(int32_t c, int32_t first, int32_t last) { return c >= first && c <= last; }

// Label texts of the groups.
enum : int32_t {
  kTextDisplacements = 3203, kTextBarForces = 3207, kTextInfluence = 362, kTextSurfaceForces = 3218,
  kTextBarStresses = 3214, kTextNodalSupports = 3192, kTextLineSupports = 3193, kTextSurfaceSupports = 3194,
  kTextSprings = 534, kTextSurfaceStresses = 3219, kTextShapes = 3998, kTextCracks = 2906, kTextNodeForces = 1461,
  kTextAppliedReinforcement = 2904, kTextSpringModulus = 4242,
};

// A run of components, those listed going into column 2.
void AddRun(std::vector<TMinMaxButton>& b, int32_t first, int32_t last, std::initializer_list<int32_t> second = {}) {
  for (int32_t c = first; c <= last; ++c)
    b.push_back({c, std::find(second.begin(), second.end(), c) != second.end() ? 2 : 1});
}

// The components without envelope or governing values.
bool WithoutEnvelope(int32_t c) {
  return c == 7 || c == 8 || c == 48 || c == 49 || c == 56 || c == 57 || c == 61 || In(c, 122, 129) || c == 169 ||
         c == 170;
}

int32_t FirstOfLayer(int32_t shown) { return In(shown, 96, 104) ? 96 : In(shown, 105, 113) ? 105 : 87; }

}  // namespace

int32_t MinMaxGroupOf(int32_t c, const TSteelCheckCounts& steel) {
  if (In(c, 1, 8)) return 1;
  if (In(c, 9, 14)) return 2;
  if (In(c, 15, 17)) return 3;
  if (In(c, 18, 36)) return 4;
  if (In(c, 37, 41)) return 5;
  if (In(c, 42, 49)) return 6;
  if (In(c, 50, 57)) return 7;
  if (In(c, 58, 61)) return 8;
  if (In(c, 62, 67)) return 9;
  if (c == 68) return 10;
  if (In(c, 69, 76)) return 13;
  if (In(c, 81, 86)) return 14;
  if (In(c, 87, 113)) return 11;
  if (In(c, 114, 119)) return 15;
  if (In(c, 122, 129)) return 16;
  if (In(c, 130, 154)) {
    if (c < 130 + steel.First) return 17;
    if (c < 130 + steel.First + steel.Second) return 18;
    return 21;
  }
  if (c == 155) return 19;
  if (In(c, 156, 161)) return 20;
  if (In(c, 163, 168)) return 22;
  if (In(c, 169, 170)) return 23;
  if (In(c, 171, 178)) return 12;
  if (In(c, 179, 190)) return 24;
  return 0;
}

TSteelCheckInfo SteelCheckInfoOf(const TDBSzabvanyObj& code) {
  TSteelCheckInfo s;
  s.Counts = {code.Group1Count(), code.Group2Count(), code.Group3Count()};
  for (int32_t id = 130; id <= 154; ++id) s.Shown[size_t(id - 130)] = code.IsSteelComponent(id);
  code.Group1Title(s.Titles[0]);
  code.Group2Title(s.Titles[1]);
  code.Group3Title(s.Titles[2]);
  return s;
}

TMinMaxGroupInfo MinMaxGroupInfo(int32_t group, int32_t shown, const TSteelCheckInfo& steel) {
  TMinMaxGroupInfo g;
  g.Group = group;
  std::vector<TMinMaxButton>& b = g.Buttons;
  const TSteelCheckCounts& n = steel.Counts;
  auto steelHalves = [&](int32_t first, int32_t count) {
    for (int32_t i = 1; i <= count; ++i) b.push_back({first + i - 1, i <= count / 2 ? 1 : 2});
  };
  switch (group) {
    case 1: g = {1, kTextDisplacements, {}, 8, 14}; AddRun(g.Buttons, 1, 8, {4, 5, 6, 8}); break;
    case 2: g = {2, kTextBarForces, {}, 6, 15}; AddRun(g.Buttons, 9, 14, {12, 13, 14}); break;
    case 3: g = {3, kTextInfluence, {}, 1, 18}; AddRun(g.Buttons, 15, 17); break;
    case 4: g = {4, kTextSurfaceForces, {}, 19, 16}; AddRun(g.Buttons, 18, 36, {27, 28, 29, 30, 31, 32, 33, 34, 35, 36}); break;
    case 5:
      g = {5, kTextBarStresses, {}, 4, 17};
      g.Buttons = {{shown == 38 ? 38 : 37, 1}, {40, 1}, {41, 1}};
      break;
    case 6: g = {6, kTextNodalSupports, {}, 8, 19}; AddRun(g.Buttons, 42, 49, {45, 46, 47, 49}); break;
    case 7: g = {7, kTextLineSupports, {}, 8, 20}; AddRun(g.Buttons, 50, 57); break;
    case 8: g = {8, kTextSurfaceSupports, {}, 3, 21}; AddRun(g.Buttons, 58, 60); break;
    case 9: g = {9, kTextSprings, {}, 6, 22}; AddRun(g.Buttons, 62, 67, {65, 66, 67}); break;
    case 10: g = {10, 0, {{68, 1}}, 1, 23}; break;
    case 11: {
      const int32_t f = FirstOfLayer(shown);
      g = {11, kTextSurfaceStresses, {}, 9, 24};
      AddRun(g.Buttons, f, f + 8, {f + 5, f + 6, f + 7, f + 8});
      break;
    }
    case 12: g = {12, kTextShapes, {}, 8, 27}; AddRun(g.Buttons, 171, 178, {174, 175, 176, 178}); break;
    case 13: g = {13, kTextShapes, {}, 8, 29}; AddRun(g.Buttons, 69, 76, {72, 73, 74, 76}); break;
    case 14: g = {14, 0, {}, 4, 31}; AddRun(g.Buttons, 81, 84); break;
    case 15: g = {15, kTextCracks, {}, 1, 32}; AddRun(g.Buttons, 114, 119, {117, 118, 119}); break;
    case 16: g = {16, kTextNodeForces, {}, 8, 25}; AddRun(g.Buttons, 122, 129); break;
    case 17:
      g = {17, -1, {}, n.Total(), 36};
      steelHalves(130, n.First);
      break;
    case 18:
      g = {18, -2, {}, n.Total(), 36};
      steelHalves(130 + n.First, n.Second);
      break;
    case 19: g = {19, 0, {{155, 1}}, 1, 36}; break;
    case 20: g = {20, 0, {}, 4, 31}; AddRun(g.Buttons, 156, 159); break;
    case 21:
      g = {21, -3, {}, n.Total(), 36};
      for (int32_t id = 130 + n.First + n.Second; id <= std::min(154, 129 + n.Total()); ++id)
        if (steel.Shown[size_t(id - 130)]) b.push_back({id, 1});
      break;
    case 22: g = {22, kTextAppliedReinforcement, {}, 4, -1}; AddRun(g.Buttons, 163, 166); break;
    case 23: g = {23, kTextSpringModulus, {}, 2, -1}; AddRun(g.Buttons, 169, 170); break;
    case 24:
      g = {24, 0, {}, 1, 35, true};
      AddRun(g.Buttons, 179, 182);
      AddRun(g.Buttons, 185, 188, {185, 186, 187, 188});
      break;
    default: break;
  }
  return g;
}

int32_t InitialMinMaxButton(const TMinMaxGroupInfo& info, int32_t c) {
  auto position = [&](int32_t id) -> int32_t {
    for (size_t i = 0; i < info.Buttons.size(); ++i)
      if (info.Buttons[i].Component == id) return int32_t(i) + 1;
    return 0;
  };
  switch (info.Group) {
    case 5: return In(c, 37, 39) ? 1 : c == 40 ? 2 : c == 41 ? 3 : 0;
    case 14: return c == 85 ? 1 : c == 86 ? 2 : position(c);
    case 20: return c == 160 ? 1 : c == 161 ? 2 : position(c);
    case 22: return c == 167 ? 1 : c == 168 ? 2 : position(c);
    case 24:
      if (c == 183 || c == 184) return c - 182;
      if (c == 189 || c == 190) return c - 184;
      return position(c);
    default: return position(c);
  }
}

std::vector<bool> EnabledMinMaxButtons(const TMinMaxGroupInfo& info, uint8_t mode, const TMinMaxModelFacts& model) {
  std::vector<bool> on(info.Buttons.size(), true);
  const int32_t g = info.Group;
  const bool envelopeTest = In(g, 1, 8) || g == 16 || g == 17 || g == 18 || g == 21;
  for (size_t i = 0; i < on.size(); ++i) {
    const int32_t c = info.Buttons[i].Component;
    if (envelopeTest && In(mode, 1, 6) && WithoutEnvelope(c)) on[i] = false;
    if (g == 4) {
      const bool bending = In(c, 21, 26) || In(c, 30, 32) || c == 35 || c == 36;
      if (bending && !model.Plates) on[i] = false;
      if (!bending && !model.Membranes) on[i] = false;
    }
    if (g == 16) {
      if (In(c, 125, 129) && !model.Plates) on[i] = false;
      if (In(c, 122, 124) && !model.Membranes) on[i] = false;
    }
    if (g == 6 && !model.NodalSupport[size_t(c - 42)]) on[i] = false;
    if (g == 7 && !model.LineSupport[size_t(c - 50)]) on[i] = false;
    if (g == 9 && !model.Springs[size_t(c - 62)]) on[i] = false;
  }
  return on;
}

int32_t MinMaxSelection(const TMinMaxGroupInfo& info, int32_t button, bool asId, const TSteelCheckCounts& steel) {
  if (button < 1 || button > int32_t(info.Buttons.size())) return 0;
  const int32_t id = info.Buttons[size_t(button - 1)].Component;
  if (asId) return id;
  switch (info.Group) {
    case 5: return id == 37 ? 1 : id == 38 ? 2 : id == 40 ? 3 : 4;
    case 17:
    case 18:
    case 21: return id - 129 <= steel.Total() ? id - 129 : 0;
    default: return button;
  }
}

bool ValidMinMaxChoice(const TMinMaxGroupInfo& info, int32_t button, const TSteelCheckCounts& steel) {
  // These groups keep one component whatever was chosen: the choice only
  // tells the searcher what to read.
  const bool single = info.Group == 3 || info.Group == 15 || info.Group == 24;
  const int32_t slot = single ? 1 : MinMaxSelection(info, button, false, steel);
  return MinMaxSelection(info, button, true, steel) > 0 && slot >= 1 && slot <= info.StoreSize;
}

bool ShowsMaximumOnly(int32_t group, int32_t component) {
  return In(group, 14, 17) || component == 7 || component == 8 || component == 75 || component == 76 ||
         component == 177 || component == 178;
}

int32_t MinMaxQueryFlag(int32_t group) {
  return group == 1 || group == 3 || group == 12 || group == 13 || group == 17 || group == 18 || group == 21 ? 1 : 0;
}

bool MinMaxHitKeepsSurface(int32_t group) {
  return group == 4 || group == 8 || group == 11 || group == 14 || group == 15 || group == 20 || group == 24;
}

bool MinMaxMarksSurfaceOfPoint(int32_t group) {
  return group == 4 || group == 8 || group == 14 || group == 15 || group == 20 || group == 22 || group == 23 ||
         group == 24;
}
