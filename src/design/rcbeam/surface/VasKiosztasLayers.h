// The rules of the placed reinforcement dialog that need no window: the
// default item, the layer tree's node ids and captions, the item text, the
// Dutch automatic positions of the bars, the minimum covers over the
// selection's parameter sets, and the crack parameters of each design code
// as the dialog shows them, reads them back and marks what it writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "loads/data/CodeRecords.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"

namespace vaskioszt {

// Layers 1 x bottom, 2 y bottom, 3 x top, 4 y top.
using TLayers = std::array<TVasKiosztAdatA, 4>;

// Node ids of the layer tree: the roots of the x layers (3, 1) and of the
// y layers (4, 2), the layer nodes, and item i
// (1-based) of layer L as L * 1000 + i.
constexpr int32_t kXRootId = -1, kYRootId = -4;
// Items a layer's node can name: L * 1000 + i must not reach the next
// layer's ids. Items beyond it stay in the layer but get no node.
constexpr int32_t kMaxItemNodes = 999;
int32_t LayerNodeId(int32_t layer);          // 3: -2, 1: -3, 4: -5, 2: -6
int32_t LayerOfNodeId(int32_t id);           // the layer of a layer or item node; 0 for roots and others
int32_t ItemOfNodeId(int32_t id);            // the item number of an item node; 0 otherwise
inline int32_t ItemNodeId(int32_t layer, int32_t item) { return layer * 1000 + item; }
bool IsRootId(int32_t id);
// The node first selected when the view shows result component c: the
// layer node for the required reinforcement of a layer (81..84), else 0
// (no node).
int32_t RememberedIdOfComponent(int32_t component);

// The item a new one starts from: 16 mm at 200 mm, position 0, cover 40 mm,
// or h/4 for a thin plate (0 < h <= 0.1 m).
TVasItemRec DefaultItem(double h);

// Area per unit width of an item (pi d^2 / (4 s), 0 for a spacing at or
// below the geometric tolerance) and the sum over a layer's items.
double ItemArea(const TVasItemRec& item);
double LayerArea(const TVasKiosztAdatA& items);

// The one-line text of an item: "d / s (c) [P]", the Dutch code without the
// position.
std::string ItemText(const TVasItemRec& item, bool dutch);

// Whether the layer is the outermost one of its face under the Dutch
// header (topDir / bottomDir: 0 the x layer, 1 the y layer).
bool IsPrimaryLayer(int32_t layer, uint8_t topDir, uint8_t bottomDir);

// The caption of a layer node (under the root of its direction): its face,
// " (P)" on the Dutch outermost
// layers, then "mixed" for a layer the elements differ in, " = " and the
// area when it holds bars, "empty" otherwise.
std::string LayerCaption(int32_t layer, bool dutch, uint8_t topDir, uint8_t bottomDir, bool layerSet,
                         const TVasKiosztAdatA& items);
// The name of layer L (x bottom, y bottom, x top, y top).
std::string LayerName(int32_t layer);

// The Dutch automatic position of a bar of diameter d in a layer: the
// distance of its centre from the face. topX: the x layer is outermost at
// the top; bottomX likewise; ct, cb the concrete covers.
struct TAutoCoverInput {
  bool topX = true, bottomX = true;
  double ct = 0, cb = 0;
};
double LargestDiameter(const TVasKiosztAdatA& items, double with);
double AutoCover(const TLayers& layers, int32_t layer, double d, const TAutoCoverInput& in);
// Every item of every layer takes its automatic position.
void AutoPositionsAll(TLayers& layers, const TAutoCoverInput& in);

// A record holding only the largest diameter of each layer (Dutch layout).
TReinforcementParamRec LargestDiametersRecord(const TLayers& layers);
// Per value the smallest positive minimum cover over the parameter sets
// (0 where no set gives one); coversOf fills the four minimum covers of a
// set (x bottom, y bottom, x top, y top).
using TCoversOf = std::function<void(const TReinforcementParamRec& set, float (&covers)[4])>;
std::array<float, 4> MinimumCoversOverParameterSets(const std::vector<TReinforcementParamRec>& sets,
                                                    const TCoversOf& coversOf);

// Where the selection goes when item `item` of a layer of n items (before
// the deletion) was deleted: the same position, the new last item, or 0
// (the layer node) when the layer is now empty.
int32_t ItemAfterDelete(int32_t item, int32_t countBefore);

// ---- Crack parameters ------------------------------------------------------

// What the crack parameter controls hold. An empty edit is a negative
// value (-1); the Eurocode beta2 choice: 0 short, 1 long, 2 typed.
struct TCrackControls {
  bool PsiAuto = false, Psi1 = false;            // Hungarian
  double Fi = -1, Nu = -1, TauA = -1;            // Romanian
  double Beta = -1, Beta2 = -1;                  // Eurocode
  int32_t Beta2Choice = 0;
};

// The codes with a crack parameter page: Hungarian, Romanian, Eurocode (and
// its variant), Dutch.
bool HasCrackPage(uint8_t codeId);
// The page of the crack parameter notebook: 0 Eurocode, 1 Romanian, 2
// Hungarian, 3 Dutch; -1 none.
int32_t CrackPageOfCode(uint8_t codeId);

// The controls as the record and the merge states show them; creep: the
// creep coefficient of the record's concrete (Romanian).
TCrackControls ShowCrackParams(uint8_t codeId, const TReinforcementParamRec& params,
                               const std::array<uint8_t, 21>& mask, double creep);
// The record's crack fields from the controls (the Dutch steel is the
// dialog's: it needs the model).
void ReadCrackParams(uint8_t codeId, const TCrackControls& c, TReinforcementParamRec& params);
// The states of the crack fields: 1 written, 2 left as the elements have it.
void ReadCrackMask(uint8_t codeId, const TCrackControls& c, std::array<uint8_t, 21>& mask);

// Offsets of the crack fields in the parameter record.
constexpr int32_t kPsiAuto = 37, kRomanFi = 49, kRomanNu = 53, kRomanTauA = 57, kBeta = 37, kBeta2 = 41;
constexpr double kDefaultNu = 0.8, kDefaultTauA = 2.4, kDefaultBeta = 1.7, kDefaultBeta2 = 1;

}  // namespace vaskioszt
