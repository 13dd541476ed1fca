// The model side of the reinforcement parameter tools: which surface element
// kinds the design code designs, what the selected elements have in common
// (the values the parameter dialog starts from), the record the dialog is
// filled with, and the writing of a parameter record to the selected surface
// elements and domains with the detail text of the undo step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/properties/DBVasParObj.h"

class TDBSzabvanyObj;
class TKorvDataBase;

// The float fields from byte 13 on that the tools merge (13, 17, ..., 45).
constexpr int32_t kVasParFirstFloat = 13;
constexpr int32_t kVasParFloatCount = 9;
// Merge states: a value (0), the elements differ (-1), no element gave one (-2).
constexpr int8_t kVasParSame = 0, kVasParMixed = -1, kVasParNone = -2;

// Bit k set: the code designs surface element kind k (of 1 plane stress
// membranes, 3 plates and 4 shells).
uint8_t VasParDesignedKinds(const TDBSzabvanyObj& code);
bool VasParKindIn(uint8_t kinds, int32_t kind);

// The model's surface elements of the kinds; the selected surface elements
// and domains of the kinds.
int64_t VasParElementsOfKinds(const TKorvDataBase& db, uint8_t kinds);
int64_t VasParSelectedOfKinds(const TKorvDataBase& db, uint8_t kinds);

// What the selected surface elements have in common.
struct TVasParMerged {
  float Thickness = kVasParNone;  // -1: they differ
  float MinThickness = 0;         // the smallest positive thickness met
  int32_t Concrete = kVasParNone;
  int32_t Steel = kVasParNone;
  std::array<int8_t, kVasParFloatCount> States{};
  TReinforcementParamRec Record{};  // the values of the fields in state 0
  uint8_t Kinds = 0;                // bit k: an element of kind k is selected

  TVasParMerged() { States.fill(kVasParNone); }
  int8_t StateAt(int32_t offset) const { return States[size_t((offset - kVasParFirstFloat) / 4)]; }
};

// Deselects the selected surface elements of kinds the code does not design
// and merges the others: per element its parameter thickness when it has
// parameters, else its own; concrete (or its own material) and steel only
// when they belong to the code; the float fields of the elements with
// parameters.
TVasParMerged MergeSelectedVasPar(TKorvDataBase& db, uint8_t designedKinds);

// The cover the dialog proposes for thickness d: 0.02 m above 0.04 m, else d/4.
float VasParDefaultCover(float thickness);

// The record the dialog starts from: the merged values, a float field in a
// negative state carries the state (-1 mixed, -2 none), the covers that are
// not positive take the default cover, and under the Romanian code (1) the
// two factors m_bc and m_bt are 1 when no element gave them.
TReinforcementParamRec VasParDialogRecord(const TVasParMerged& merged, int32_t codeId);

// Offsets of the fields the dialog switches off.
constexpr int32_t kVasParEccPos = 13, kVasParEccNeg = 17;
constexpr int32_t kVasParCoverXTop = 21, kVasParCoverXBottom = 25, kVasParCoverYTop = 29, kVasParCoverYBottom = 33;
constexpr int32_t kVasParRomanianMbc = 37, kVasParRomanianMbt = 41;

// A picked element's record as the dialog takes it: the eccentricities are 0
// when the dialog's eccentricities are off, the covers 0 when its covers are.
TReinforcementParamRec VasParPickedRecord(const TReinforcementParamRec& picked, bool eccentricitiesOn,
                                          bool coversOn);

struct TVasParApplied {
  int32_t Elements = 0;  // surface elements of a designed kind given the record
  int32_t Domains = 0;   // domains given it
  std::string Description;  // what is appended to the undo step's name
};

// Writes r (marked assigned) to every selected surface element of a designed
// kind, in index order. A thickness of 0 keeps each element's own thickness
// (its parameter thickness when it had parameters) and writes no domain;
// otherwise the domains that count as selected and are of a designed kind
// take r as well. An element or domain of a kind the code does not design
// keeps its parameters. Rebar steels nothing names any more are removed.
TVasParApplied ApplyVasPar(TKorvDataBase& db, TReinforcementParamRec r, uint8_t designedKinds);

// The preset lists of the dialog, from every surface element of the model
// (selected or not), distinct and ascending: the elements' own thicknesses,
// and the values of the float field at offset among the elements with
// parameters.
std::vector<float> VasParDistinctThicknesses(TKorvDataBase& db);
std::vector<float> VasParDistinctValues(TKorvDataBase& db, int32_t offset);

// The undo step's detail: the code's description of the changed fields,
// behind "<n>x" (no domain) or "; " and text 1706 of both counts (domains),
// in parentheses when more than one element was written.
std::string VasParStepText(int32_t elements, int32_t domains, const std::string& description);
