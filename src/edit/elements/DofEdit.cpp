/*
 * Reads and changes which degrees of freedom are constrained on the selected nodes and lines,
 * together with their prescribed values. Bit k of a mask, character k of a code and element k of a
 * value array mean the same degree; a set bit or '1' means constrained. The survey folds the
 * selected records into one summary. The apply step works out each entity's mask before its
 * values, because a free degree must hold the value 0.
 */
#include "edit/elements/DofEdit.h"

#include <cstring>

#include "foundation/stores/FlagsObj.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/LineTexts.h"
#include "results/texts/TextContext.h"

namespace {

// Items are found by position: DofPresetStartsGroup and DofPresetMerges hold fixed indices into
// this table, so inserting or moving a row means changing them too. Codes repeat, such as "001111"
// at items 2 and 12, so a code does not identify its item.
const std::string kPresets[kDofPresetCount] = {
    "000000", "111111",                      // free, constrained
    "001111", "010111", "100111", "000111",  // plane trusses, space truss
    "001110", "010101", "100011",            // plane frames
    "110001", "101010", "011100",            // grillages
    "001111", "010111", "100111",            // membranes
    "110001", "101010", "011100",            // plates
    "001110", "010101", "100011",            // plane frames, merged
    "110001", "101010", "011100",            // plates, merged
};

// The entity's record as the tool edits it: code and prescribed values.
struct TDofRecord {
  uint8_t Mask = 0;
  std::array<float, kDofCount> Prescribed{};
};

TDofRecord NodeRecord(const TDBCspObj& nodes, int64_t i) {
  TNodeAttrRec a{};
  nodes.GetAttr(i, a);
  TDofRecord r;
  r.Mask = a.DofMask;
  // The length comes from the stored record, whose array must not exceed kDofCount floats.
  std::memcpy(r.Prescribed.data(), a.Prescribed, sizeof a.Prescribed);
  return r;
}

TDofRecord LineRecord(const TDBVonalObj& lines, int64_t i) {
  TLineFpAttrRec a{};
  lines.GetFpAttr(i, a);
  TDofRecord r;
  r.Mask = a.DofMask;
  std::memcpy(r.Prescribed.data(), a.Prescribed, sizeof a.Prescribed);
  return r;
}

void Fold(TDofSurvey& s, const TDofRecord& r) {
  MergeDofCode(s.Code, DofCodeText(r.Mask));
  for (size_t k = 0; k < size_t(kDofCount); ++k) MergeFloatState(s.State[k], s.Prescribed[k], -1, r.Prescribed[k], -2);
}

// The prescribed values after the dialog's (when they were edited), those
// of free degrees 0.
std::array<float, kDofCount> AppliedPrescribed(std::array<float, kDofCount> values, uint8_t mask,
                                               const TDofValues& v) {
  if (v.ValuesChanged)
    for (size_t k = 0; k < size_t(kDofCount); ++k)
      if (!v.ValueLeft[k]) values[k] = v.Prescribed[k];
  // Runs even when no value was edited, so a degree freed by the new mask loses its old value:
  // mask 0x05 keeps only values 0 and 2.
  for (size_t k = 0; k < size_t(kDofCount); ++k)
    if (!((mask >> k) & 1)) values[k] = 0;
  return values;
}

}  // namespace

std::string DofCodeText(uint8_t bits) {
  // Bit 0 is the leftmost character, so 0x05 gives "101000".
  std::string s(size_t(kDofCount), '0');
  for (int k = 0; k < kDofCount; ++k)
    if ((bits >> k) & 1) s[size_t(k)] = '1';
  return s;
}

uint8_t DofCodeBits(const std::string& code) {
  // Only '1' sets a bit; a mixed '2' reads like '0'.
  uint8_t bits = 0;
  for (size_t k = 0; k < code.size() && k < size_t(kDofCount); ++k)
    if (code[k] == '1') bits = uint8_t(bits | (1u << k));
  return bits;
}

void MergeDofCode(std::string& summary, const std::string& code) {
  if (summary == kNoDofCode) {
    summary = code;
    return;
  }
  // Folding "100000" into "110000" gives "120000"; a '2' then stays, as DofCodeText yields only
  // '0' and '1'.
  for (size_t k = 0; k < summary.size() && k < code.size(); ++k)
    if (summary[k] != code[k]) summary[k] = '2';
}

const std::string& DofPresetCode(int32_t item) {
  // The result is a reference, so the empty string needs static storage.
  static const std::string none;
  return item >= 0 && item < kDofPresetCount ? kPresets[item] : none;
}

bool DofPresetMerges(int32_t item) { return item >= 18 && item < kDofPresetCount; }

bool DofPresetStartsGroup(int32_t item) {
  switch (item) {
    case 2:
    case 6:
    case 9:
    case 12:
    case 15:
    case 18:
    case 21: return true;
    default: return false;
  }
}

TDofSurvey SurveyDofSelection(const TKorvDataBase& db) {
  // Nodes and lines share one summary, so a node that differs from a line shows as mixed too.
  TDofSurvey s;
  const TDBCspObj& nodes = db.Nodes();
  for (int64_t i = 1; i <= nodes.Count(); ++i) {
    if (!nodes.HasFlag(i, kFlagsSelected)) continue;
    ++s.Nodes;
    Fold(s, NodeRecord(nodes, i));
  }
  const TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag2(i, kFlagsSelected)) continue;
    ++s.Lines;
    Fold(s, LineRecord(lines, i));
  }
  return s;
}

// A '1' constrains, a '0' frees unless merging, and other characters leave the degree alone. With
// all degrees in ChangeMask, present 0x03 and code "001110" give 0x1C, or 0x1F when merging.
uint8_t AppliedDofMask(uint8_t present, const TDofValues& v) {
  uint8_t mask = present;
  for (int k = 0; k < kDofCount; ++k) {
    if (!((v.ChangeMask >> k) & 1) || size_t(k) >= v.Code.size()) continue;
    const uint8_t bit = uint8_t(1u << k);
    const char c = v.Code[size_t(k)];
    if (c == '1') mask = uint8_t(mask | bit);
    else if (c == '0' && !v.Merge) mask = uint8_t(mask & ~bit);
  }
  return mask;
}

TElementApplyResult ApplyDofValues(TKorvDataBase& db, const TDofValues& v) {
  TElementApplyResult out;
  TDBCspObj& nodes = db.Nodes();
  for (int64_t i = 1; i <= nodes.Count(); ++i) {
    if (!nodes.HasFlag(i, kFlagsSelected)) continue;
    const uint8_t mask = AppliedDofMask(nodes.GetDofMask(i), v);
    bool changed = nodes.SetDofMask(i, mask);
    TNodeAttrRec a{};
    // Read after SetDofMask, because this record carries the mask as well and SetAttr would
    // otherwise write the old one back.
    nodes.GetAttr(i, a);
    std::array<float, kDofCount> values{};
    std::memcpy(values.data(), a.Prescribed, sizeof a.Prescribed);
    values = AppliedPrescribed(values, mask, v);
    std::memcpy(a.Prescribed, values.data(), sizeof a.Prescribed);
    // SetAttr stands left of || so that it is called even when the mask has already changed.
    changed = nodes.SetAttr(i, a) || changed;
    out.Changed = out.Changed || changed;
    ++out.Count;
  }
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag2(i, kFlagsSelected)) continue;
    const uint8_t mask = AppliedDofMask(lines.GetFpAttrByte(i), v);
    bool changed = lines.SetDofMask(i, mask);
    TLineFpAttrRec a{};
    lines.GetFpAttr(i, a);
    std::array<float, kDofCount> values{};
    std::memcpy(values.data(), a.Prescribed, sizeof a.Prescribed);
    values = AppliedPrescribed(values, mask, v);
    std::memcpy(a.Prescribed, values.data(), sizeof a.Prescribed);
    changed = lines.SetFpAttr(i, a) || changed;
    out.Changed = out.Changed || changed;
    // Every selected entity counts, changed or not; only Changed tells whether the model differs.
    ++out.Count;
  }
  std::string text;
  DofFlagsText(DofCodeBits(v.Code), false, text);
  out.Summary = out.Count < 2 ? text : texts::Fmt("%dx %s", out.Count, text);
  return out;
}

// Kind 0 is a node, 1 a line; another kind or an index out of range returns false and leaves both
// outputs untouched.
bool PickedDofState(const TKorvDataBase& db, uint8_t kind, int32_t index, uint8_t changeMask, std::string& code,
                    std::array<float, kDofCount>& prescribed) {
  TDofRecord r;
  if (kind == 0 && index >= 1 && index <= db.Nodes().Count()) r = NodeRecord(db.Nodes(), index);
  else if (kind == 1 && index >= 1 && index <= db.Lines().Count()) r = LineRecord(db.Lines(), index);
  else return false;
  // Degrees outside changeMask read as '0' in the code, but the prescribed values are handed over
  // unmasked.
  code = DofCodeText(uint8_t(r.Mask & changeMask));
  prescribed = r.Prescribed;
  return true;
}
