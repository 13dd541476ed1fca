// The model side of the placed reinforcement tool: the element kinds the
// design code has crack parameters for, the preset lists of the item inputs,
// what the selected elements share (their layers, crack parameters and
// Dutch layer header), the largest required reinforcement of the selection
// for the shown case, the layout and crack parameters of a picked element,
// and the writing of the edited layers and parameters to the selected
// elements and domains.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "design/rcbeam/surface/VasKiosztasState.h"
#include "model/properties/DBVasParObj.h"

class TDBSzabvanyObj;
class TKorvDataBase;
struct TAzonositasRec;

// Bit k: the code has crack parameters for surface element kind k (the
// kinds the tool edits); the code computes crack widths for kind k (the
// kinds the modal selection offers).
uint8_t VasKiosztasCrackParamKinds(const TDBSzabvanyObj& code);
uint8_t VasKiosztasCrackWidthKinds(const TDBSzabvanyObj& code);

// Whether surface element e has reinforcement parameters.
bool VasKiosztasHasParams(TKorvDataBase& db, int64_t e);

// Two item lists are equal when they have the same items in the same order;
// items compare by diameter, spacing, position and cover (not the spare).
bool VasKiosztasSameItems(const TVasKiosztAdatA& a, const TVasKiosztAdatA& b);

// The distinct non-negative diameters, spacings and covers of every placed
// item of the model's surface elements (values within the model tolerance
// count as one), ascending, as the presets of the item inputs; with the
// Dutch code also the distinct top and bottom covers of the elements'
// parameters as the presets of c_t and c_b (emptied for the other codes).
void FillVasKiosztasPresets(TKorvDataBase& db, TVasKiosztasState& s);
void FillVasKiosztasNenCovers(TKorvDataBase& db, TVasKiosztasState& s);

struct TVasKiosztasMerge {
  float Thickness = -2;  // -2 none, -1 the elements differ, else the common thickness
  uint8_t Kinds = 0;     // bit k: a merged element of kind k
  int64_t Elements = 0;  // selected elements with parameters (the ones the tool writes)
};

// Selected surface elements of kinds without crack parameters, and those
// without reinforcement parameters, are deselected. Of the others the state
// takes: per layer the items they all have (LayerSet false and the layer
// empty where they differ), the smallest thickness (ReqValues[0]), the
// merged parameter record with its first 21 merge states, and with the
// Dutch code the layer header of the first element (from its placed
// reinforcement when it has any, else from its parameters).
TVasKiosztasMerge MergeVasKiosztasSelection(TKorvDataBase& db, uint8_t crackKinds, TVasKiosztasState& s);

// The case whose required reinforcement the dialog shows: the result set
// (1 static, 2 second order), the case kind (0 a single case, 1 to 6
// envelopes and governing combinations) and the case index.
struct TVasKiosztasCase {
  uint8_t ResultSet = 1;
  uint8_t CaseKind = 0;
  int32_t Case = 1;
};
// Reads the required reinforcement at the queried point (a node or line of
// a surface element) for a component (81 to 84); the four layer values.
using TVasKiosztasReqRead = std::function<void(const TAzonositasRec& query, int32_t component, float (&values)[4])>;
// The model's own reader of the case.
TVasKiosztasReqRead VasKiosztasModelReader(TKorvDataBase& db, const TVasKiosztasCase& c);

// ReqValues[1..4] := the largest required reinforcement of layers 1 to 4
// over the (node or line, element) pairs of the node and line chains whose
// element is selected, of kind 1 to 4 and has parameters; a single case is
// read once per pair, the other case kinds once per layer. The model's
// progress runs meanwhile and ends also when a read throws.
void ComputeVasKiosztasMaxRequired(TKorvDataBase& db, const TVasKiosztasCase& c, const TVasKiosztasReqRead& read,
                                   TVasKiosztasState& s);

// The code's diameters and spacings behind the model's (which are marked
// used), and the cover presets: the model's covers below h/2 (h =
// ReqValues[0]) marked used, then 0.02 m and every further 0.01 m below
// h/2; the spacing preset selected first is the code's default or the
// first, the cover preset 0.06 m when no model cover was kept, else the
// first.
void TransferVasKiosztasPresets(const TDBSzabvanyObj& code, TVasKiosztasState& s);

enum TVasKiosztasPick : uint8_t {
  vkpRefused = 0,     // not a surface element of kind 1 to 4 with parameters
  vkpParamsOnly = 1,  // no placed item: only its crack parameters and header taken
  vkpLayout = 2,      // its layers, crack parameters and header taken
};
// The layout of picked surface element e into the state.
TVasKiosztasPick PickVasKiosztasLayout(TKorvDataBase& db, int64_t e, TVasKiosztasState& s);

// A layer is written when it holds what applies to every element (they
// agreed, or the user cleared it) or the user put items into it.
std::array<bool, 4> VasKiosztasApplyLayers(const TVasKiosztasState& s);

struct TVasKiosztasApplied {
  int64_t Elements = 0;
  int64_t Domains = 0;
};
// Writes the state to every selected surface element of a crack parameter
// kind that has parameters, in index order, then to every domain that
// counts as selected and has parameters: the applied layers (an empty one
// removes the layer's items), the parameter fields in merge state 1, and
// with the Dutch code the layer header.
TVasKiosztasApplied ApplyVasKiosztas(TKorvDataBase& db, uint8_t crackKinds, const TVasKiosztasState& s);
