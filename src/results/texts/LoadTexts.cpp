/*
 * Turns the load records of the shown load case into texts for one node, line, surface, domain or
 * support, or for one load. The list functions take the model and case from ViewOf, get the
 * entity's load numbers from TLoadTextIndex, and read each record again with ReadLoad. The
 * record's Kind decides which byte offsets are read and how they are worded; AddPart then joins
 * the parts with "|" and counts them, and the count decides whether the heading stands on the same
 * line or on its own. The entry points that fill a string clear it first, so an early return
 * leaves it empty.
 */
#include "results/texts/LoadTexts.h"

#include <cmath>
#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/LoadTextIndex.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"

using namespace texts;

namespace {

// Quantity numbers for Qv and GetQuantityObject. A record holds bare floats without a unit, so the
// number passed must match what the bytes mean for that load kind.
constexpr int32_t kPositionQty = 5, kMassQty = 11, kTemperatureQty = 12, kForceQty = 18, kMomentQty = 19,
                  kLineForceQty = 20, kLineMomentQty = 21, kAreaForceQty = 22, kDisplacementQty = 28,
                  kRotationQty = 29;

// Fields of a load record by their byte position in the stored record.
float F(const TTeherRec& r, size_t at) {
  // Offsets such as 9 and 13 are not aligned for a float, so the bytes are copied out; reading
  // through a cast pointer would be undefined behaviour.
  float v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + at, sizeof v);
  return v;
}
int32_t I(const TTeherRec& r, size_t at) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + at, sizeof v);
  return v;
}
uint8_t B(const TTeherRec& r, size_t at) { return reinterpret_cast<const uint8_t*>(&r)[at]; }
std::string Letter(const TTeherRec& r, size_t at) {
  // Only printable ASCII passes; a zero or other control byte gives an empty string, which keeps
  // stray bytes out of the text.
  const char c = char(B(r, at));
  return c >= 0x20 && c < 0x7F ? std::string(1, c) : std::string();
}

struct TLoadView {
  TKorvDataBase& db;
  int32_t loadCase;
  const TLoadTextIndex& index;
};

// On false, db is null and loadCase is not set, so callers must test the result before they use
// either.
bool ViewOf(TKorvDataBase*& db, int32_t& loadCase) {
  TTextContext* c = TextContext();
  db = c ? c->Model() : nullptr;
  if (!db) return false;
  loadCase = c->ViewState().CaseId;
  return true;
}

// The record is zeroed before the range check. A caller that ignores the result therefore sees
// Kind 0 and Case 0 for a number outside the table, not leftover memory.
bool ReadLoad(TKorvDataBase& db, int64_t i, TTeherRec& r) {
  std::memset(&r, 0, sizeof r);
  return InTable(i, db.Loads().Count()) && db.Loads().GetLoad(i, r);
}

// The separator depends on the count, not on whether result is empty, so an empty part still takes
// its place: "A", "" and "B" give "A||B".
void AddPart(std::string& result, int32_t& n, const std::string& part) {
  if (n > 0) result += "|";
  result += part;
  ++n;
}

// Three forces at bytes 9, 13 and 17, then three moments at 21, 25 and 29. Point loads of nodes,
// bars and planes share this layout.
std::string Forces(const TTeherRec& r, const char* separator) {
  const std::string s = separator;
  return "(" + Qv(kForceQty, F(r, 9)) + s + Qv(kForceQty, F(r, 13)) + s + Qv(kForceQty, F(r, 17)) + ") (" +
         Qv(kMomentQty, F(r, 21)) + s + Qv(kMomentQty, F(r, 25)) + s + Qv(kMomentQty, F(r, 29)) + ")";
}

// With a nonzero reference only the first force and the first moment are written, after "R" and
// the reference number; otherwise all six values are.
std::string PointLoad(const TTeherRec& r, int32_t reference) {
  if (reference != 0)
    return ProgramText(4086) + ": " + Fmt("R%d (%s) (%s)", reference, Qv(kForceQty, F(r, 9)), Qv(kMomentQty, F(r, 21)));
  return ProgramText(4086) + ": " + Forces(r, "; ");
}

// The sign tells how the position is stored: zero or more is a length, below zero a ratio with its
// sign turned. So -0.25 is written as " = 0.250". A NaN fails both comparisons and gives no text.
std::string PositionText(float p) {
  if (p >= 0) return ProgramText(1336) + Fmt(" = %s", Qv(kPositionQty, p));
  if (p < 0) return ProgramText(1335) + Fmt(" = %.3f", 0.0 - double(p));
  return std::string();  // not a number
}

// The component names are two runs of texts, after 235 for "G" and after 251 for any other letter:
// k = 2 gives text 237 or 253.
std::string LoadComponentName(const std::string& letter, int32_t k) {
  return ProgramText((letter == "G" ? 235 : 251) + k);
}

// The same two runs chosen by the system byte, but here the default is the other one: only system
// 1 takes the run after 251. Component 4 has no text number and is a plain letter.
std::string LoadComponentNameByKind(uint8_t system, int32_t k) {
  if (k == 4) return system == 1 ? "m" : "M";
  return ProgramText((system == 1 ? 251 : 235) + k);
}

// One component with its values at the start and end of the load; equal values are written once,
// distinct ones as a range.
struct TPair {
  std::string name;
  double start, end;
  int32_t quantity;
  bool last;  // a distinct pair written without its closing "; "
};

// Pairs that are zero at both ends are left out, and so are pairs with a NaN, since the sum is
// tested with a negated "greater than". For example a 2 to 2, b 0 to 0 and c 1 to 3 give "(a: 2;
// c: [1; 3])", and all zeros give "()".
std::string ComponentList(const std::vector<TPair>& pairs) {
  std::string list;
  for (const TPair& p : pairs) {
    if (!(std::fabs(p.start) + std::fabs(p.end) > 0)) continue;
    if (p.start != p.end)
      list += Fmt(p.last ? "%s: [%s; %s]" : "%s: [%s; %s]; ", p.name, Qv(p.quantity, p.start), Qv(p.quantity, p.end));
    else
      list += Fmt("%s: %s; ", p.name, Qv(p.quantity, p.start));
  }
  while (!list.empty() && list.back() == ' ') list.pop_back();
  // The spaces must go first, or the closing semicolon would not be the last character and would
  // stay in the list.
  if (!list.empty() && list.back() == ';') list.pop_back();
  return "(" + list + ")";
}

// Mass times gravity, scaled down by 1000: a mass of 500 with an acceleration of 9.81 gives 4.905.
double Weight(TKorvDataBase& db, double mass) { return mass * db.Gravity.Acceleration / 1000; }

// The value at byte 9 goes in the parentheses in both forms. With two set, the values at 13 and 17
// are written as a pair; without it only the one at 13 is.
std::string Temperatures(const TTeherRec& r, bool two) {
  const std::string t9 = Qv(kTemperatureQty, F(r, 9), true), t13 = Qv(kTemperatureQty, F(r, 13), true),
                    t17 = Qv(kTemperatureQty, F(r, 17), true);
  return two ? Fmt("[%s / %s] (", t13, t17) + ProgramText(4093) + Fmt(" = %s)", t9) : Fmt("%s (", t13) + ProgramText(4093) + Fmt(" = %s)", t9);
}

// The part of one bar load; empty for kinds without text.
std::string BarLoadPart(TKorvDataBase& db, int64_t line, const TTeherRec& r) {
  switch (r.Kind) {
    case 3: case 23: {
      // A nonzero integer at byte 38 gives an empty part, which LineLoadsText still counts.
      if (I(r, 38) != 0) return std::string();
      return PositionText(F(r, 33)) + " [" + Letter(r, 37) + "] " + ProgramText(4086) + ": " + Forces(r, ", ");
    }
    case 4: case 24: {
      // The start values lie at 9, 13 and 17 and the matching end values at 33, 37 and 41, so each
      // component is compared with the one 24 bytes on.
      const bool uniform = F(r, 9) == F(r, 33) && F(r, 13) == F(r, 37) && F(r, 17) == F(r, 41);
      const double a = F(r, 58), b = F(r, 62), length = db.Lines().GetLength(line);
      // The end position is a stored float and rarely equals the computed length exactly. The
      // tolerance is relative with a floor: 2e-5 for a length of 20, and 1e-6 for lengths below 1.
      const bool atLength = std::fabs(b - length) <= 1e-6 * std::max(1.0, std::fabs(length));
      std::string text;
      // The range is written when the load starts away from 0, ends short of the far end, or
      // varies. An end of -1 is the ratio 1, so it counts as the whole line just as the full
      // length does.
      if (a != 0 || (b != -1 && !atLength) || !uniform) {
        const bool bracket = B(r, 67) != 0;
        // The sign of the end position decides for both ends whether they are ratios. Subtracting
        // from 0.0 rather than negating keeps a start of 0 from being printed as "-0.000".
        if (b < 0) text = ProgramText(1335) + Fmt(bracket ? " = (%.3f; %.3f)" : " = <%.3f; %.3f>", 0.0 - a, 0.0 - b);
        else text = ProgramText(1336) + Fmt(bracket ? " = (%s; %s)" : " = <%s; %s>", Qv(kPositionQty, a), Qv(kPositionQty, b));
      } else {
        text = ProgramText(4085);
      }
      const std::string letter = Letter(r, 57);
      text += " [" + letter + ProgramText(B(r, 66) ? 4089 : 4088) + "] ";
      return text + ProgramText(4087) + ": " +
             ComponentList({{LoadComponentName(letter, 1), F(r, 9), F(r, 33), kLineForceQty, false},
                            {LoadComponentName(letter, 2), F(r, 13), F(r, 37), kLineForceQty, false},
                            {LoadComponentName(letter, 3), F(r, 17), F(r, 41), kLineForceQty, false}});
    }
    case 5: case 22: return ProgramText(4092) + Letter(r, 21) + ": " + Temperatures(r, true);
    case 10: return ProgramText(4092) + Letter(r, 21) + ": " + Temperatures(r, false);
    // The sign picks the wording, with zero falling under text 4096, and the value is still
    // written with its sign.
    case 6: case 11: return ProgramText(F(r, 9) > 0 ? 4095 : 4096) + ": " + Qv(kForceQty, F(r, 9));
    case 7: case 12: {
      const TMertekObj* m = GetQuantityObject(kPositionQty);
      // Negative zero compares equal to 0 and is replaced by plain zero.
      const double v = F(r, 9) == 0 ? 0.0 : double(F(r, 9));  // no "-0"
      return ProgramText(4094) + ": " + (m && std::isfinite(v) ? m->FormatDecimals(v, m->Decimals) : std::string());
    }
    // The weight comes from the line itself, not from the record, so the text follows the line's
    // present data.
    case 9: case 13: case 21: return ProgramText(2714) + ": " + Qv(kForceQty, Weight(db, db.Lines().GetWeight(line)));
    case 20: {
      std::string text;
      for (int32_t k = 1; k <= 6; ++k) {
        // Six values lie from byte 9 to byte 29 and share the one position at byte 33; those that
        // are zero or negative are left out.
        const float v = F(r, 9 + 4 * size_t(k - 1));
        if (v > 0)
          text += Fmt("%s %s: %s: %s = %.3f", ProgramText(3874 + k), ProgramText(4097), PositionText(F(r, 33)),
                      ExpandLetterEscapes(ProgramText(3867 + k), true), double(v));
      }
      return text;
    }
    default: return std::string();
  }
}

// Start and end value of component k on edge d of a surface edge load.
double EdgeMean(const TTeherRec& r, int d, int k) {
  // Each edge has two floats per component, and a component's four edges take 32 bytes. Edge 1,
  // component 1 is at 9 and 13; edge 4, component 3 is at 97 and 101, just before the per-edge
  // letters at 105. The result is the mean of the two.
  const size_t at = size_t(8 * d + 1 + 32 * (k - 1));
  return (double(F(r, at)) + double(F(r, at + 4))) / 2;
}

// Walks the surfaces chained to the line and adds their kind 17 loads that are set on this very
// edge. It continues the caller's count n, so its parts follow those of the line's own loads.
void AddEdgeLoads(TKorvDataBase& db, const TLoadTextIndex& index, int64_t line, std::string& result, int32_t& n) {
  for (int32_t s : db.Lines().GetSurfaceChain().ChainValues(line)) {
    TSurfaceRec surface;
    if (!ReadSurface(db, s, surface)) continue;
    const int d = db.Surfaces().IndexOfEdge(s, int32_t(line));
    // The edge number goes straight into the byte offsets below, so a value outside 1 to 4 would
    // read another field.
    if (d < 1 || d > 4) continue;
    for (int64_t i : index.Loads(lecSurface, s)) {
      TTeherRec r;
      // One record covers all four edges; the byte at 109 + d - 1 tells whether edge d is loaded.
      if (!ReadLoad(db, i, r) || r.Kind != 17 || B(r, 109 + size_t(d - 1)) == 0) continue;
      std::string part;
      if (surface.Kind == 1 || surface.Kind == 2) {
        part = ProgramText(4091) + ": " + Fmt("(%s; %s)", Qv(kLineForceQty, EdgeMean(r, d, 1)), Qv(kLineForceQty, EdgeMean(r, d, 2)));
      } else if (surface.Kind == 3) {
        part = ProgramText(4091) + ": " + Qv(kLineForceQty, EdgeMean(r, d, 3));
      } else if (surface.Kind == 4) {
        const std::string letter = Letter(r, 105 + size_t(d - 1));
        const std::string letterText =
            letter == "L" ? " [L]" : " [" + letter + ProgramText(B(r, 113 + size_t(d - 1)) ? 4089 : 4088) + "] ";
        part = ProgramText(4091) + letterText + ": " +
               Fmt("(%s; %s; %s)", Qv(kLineForceQty, EdgeMean(r, d, 1)), Qv(kLineForceQty, EdgeMean(r, d, 2)),
                   Qv(kLineForceQty, EdgeMean(r, d, 3)));
      }
      AddPart(result, n, part);
    }
  }
}

// "Type:" and the parts, or "Type: part" for one.
void Header(const std::string& head, int32_t n, std::string& result) {
  // A count of 0 leaves result as it is.
  if (n == 1) result = head + ": " + result;
  else if (n > 1) result = head + ":|" + result;
}

// The average function is passed in so that surfaces and domains share the wording. It reads the
// load again by number, so load and r must be the same record.
std::string DistributedSurfaceLoad(uint8_t kind, const TTeherRec& r, float (*average)(int64_t, int32_t), int64_t load) {
  const std::string a1 = Qv(kAreaForceQty, average(load, 1)), a2 = Qv(kAreaForceQty, average(load, 2)),
                    a3 = Qv(kAreaForceQty, average(load, 3));
  if (kind == 1 || kind == 2) return ProgramText(4087) + ": " + Fmt("(%s; %s)", a1, a2);
  if (kind == 3) return ProgramText(4087) + ": " + a3;
  const std::string letter = Letter(r, 57);
  const std::string letterText = letter == "L" ? "[L]" : " [" + letter + ProgramText(B(r, 58) ? 4089 : 4090) + "] ";
  return letterText + ProgramText(4087) + ": " + Fmt("(%s; %s; %s)", a1, a2, a3);
}

// Surface kinds 3 and 4 show both temperatures, other kinds only the one at byte 17; domains pass
// alwaysTwo and show both for any kind.
std::string Thermal(uint8_t kind, const TTeherRec& r, bool alwaysTwo) {
  std::string text = ProgramText(4092) + Letter(r, 21) + ": ";
  if (alwaysTwo || kind == 3 || kind == 4) return text + Temperatures(r, true);
  return text + Fmt("[%s] (", Qv(kTemperatureQty, F(r, 17), true)) + ProgramText(4093) +
         Fmt(" = %s)", Qv(kTemperatureQty, F(r, 9), true));
}

void PointOnPlane(int64_t load, bool domain, std::string& result) {
  result.clear();
  TKorvDataBase* db;
  int32_t loadCase;
  if (!ViewOf(db, loadCase)) return;
  TTeherRec r;
  // The result is not needed: a number outside the table leaves Case 0, which the next test
  // rejects even if the view's case is 0 too. The heading is then written without a load.
  ReadLoad(*db, load, r);
  if (r.Case == loadCase && r.Case != 0) {
    // System 0 or 1 is named by a tag; a higher value means that the integer at byte 57 is a
    // reference.
    const uint8_t system = B(r, 61);
    if (system > 1) result = PointLoad(r, I(r, 57));
    else result = ProgramText(4086) + (system == 1 ? "[L]" : "[G]") + ": " + Forces(r, "; ");
  }
  std::string head;
  if (domain) GetDomainNumberedText(r.Entity, head);
  else GetSurfaceTypeText(r.Entity, head);
  result = head + ": " + result;
}

}  // namespace

// Scans the support table from its first record, so the cost grows with the number of supports.
// Numbers start at 1, which leaves 0 free to mean none.
int64_t FirstNodalSupport(int64_t node) {
  TKorvDataBase* db = TextModel();
  if (!db || node < 1) return 0;
  TDBTamaszObj& supports = db->Supports();
  TSupportRec s;
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    supports.GetSupport(i, s);
    if (s.Node == node && s.Kind <= 4) return i;
  }
  return 0;
}

void SupportDisplacementLoadText(int64_t support, int64_t load, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(support, db->Supports().Count())) return;
  TTeherRec r;
  if (!ReadLoad(*db, load, r) || r.Kind != 30) return;
  TSupportRec s;
  db->Supports().GetSupport(support, s);
  // For support kind 3 the reference comes from the support, not from the load, and only the first
  // displacement and the first rotation are written.
  if (s.Kind == 3) {
    const int32_t ref = s.Ref;
    result = ProgramText(4086) + ": " + Fmt("R%d (%s) (%s)", ref, Qv(kDisplacementQty, F(r, 9)), Qv(kRotationQty, F(r, 21)));
    return;
  }
  result = ProgramText(4105);
  // Writes three floats from byte at, leaving out zeros; a group of three zeros adds nothing, not
  // even its parentheses.
  auto group = [&](size_t at, int32_t firstText, int32_t q) {
    std::string list;
    for (int k = 0; k < 3; ++k) {
      const float v = F(r, at + 4 * size_t(k));
      if (v != 0) list += Fmt("%s: %s ", ExpandLetterEscapes(ProgramText(firstText + k), true), Qv(q, v));
    }
    if (!list.empty()) result += Fmt(" (%s)", list);
  };
  group(9, 4457, kDisplacementQty);
  group(21, 4460, kRotationQty);
}

void SupportDisplacementLoadsText(int64_t support, std::string& result) {
  result.clear();
  TKorvDataBase* db;
  int32_t loadCase;
  if (!ViewOf(db, loadCase)) return;
  // Each call clears result first, so the loop ends with the text of the last load and does not
  // join them.
  for (int64_t i : TLoadTextIndex::For(*db, loadCase).Loads(lecSupport, support))
    SupportDisplacementLoadText(support, i, result);
}

void NodeLoadsText(int64_t node, std::string& result) {
  result.clear();
  TKorvDataBase* db;
  int32_t loadCase;
  if (!ViewOf(db, loadCase)) return;
  const TLoadTextIndex& index = TLoadTextIndex::For(*db, loadCase);
  const int64_t support = FirstNodalSupport(node);
  const std::span<const int64_t> own = index.Loads(lecNode, node);
  // A node without a support gets an empty run, and the merge below then takes only the node's own
  // loads. Both spans view storage of the index, so the index must not be rebuilt while the loop
  // runs.
  const std::span<const int64_t> moved = support ? index.Loads(lecSupport, support) : std::span<const int64_t>();
  int32_t n = 0;
  // Node loads and displacements of its support, merged in table order.
  size_t a = 0, b = 0;
  while (a < own.size() || b < moved.size()) {
    // Both runs are in table order, so taking the smaller head keeps that order: own loads 3 and 9
    // with support load 5 come out as 3, 5, 9.
    const bool takeOwn = b >= moved.size() || (a < own.size() && own[a] < moved[b]);
    const int64_t i = takeOwn ? own[a++] : moved[b++];
    TTeherRec r;
    ReadLoad(*db, i, r);
    std::string part;
    // A node load keeps its reference at byte 33, while PointOnPlane reads it at 57.
    if (takeOwn) part = PointLoad(r, I(r, 33));
    else SupportDisplacementLoadText(support, i, part);
    AddPart(result, n, part);
  }
  // Masses follow the loads whatever their numbers, and they count towards n, so one load and one
  // mass already give the multi-line form.
  for (int64_t i : index.Masses(node)) {
    TTomegRec m{};
    db->Masses().GetMass(i, m);
    AddPart(result, n,
            ProgramText(537) + Fmt(": (%s; %s; %s)", Qv(kMassQty, m.Mass[0]), Qv(kMassQty, m.Mass[1]), Qv(kMassQty, m.Mass[2])));
  }
  // Program text 2217 is itself the format string and takes the node number. With no part at all
  // the result stays empty.
  if (n == 1) result = Fmt(ProgramText(2217) + ": ", node) + result;
  else if (n > 1) result = Fmt(ProgramText(2217), node) + ":|" + result;
}

void LineLoadsText(int64_t line, int64_t load, std::string& result) {
  result.clear();
  TKorvDataBase* db;
  int32_t loadCase;
  if (!ViewOf(db, loadCase) || !InTable(line, db->Lines().Count())) return;
  const TLoadTextIndex& index = TLoadTextIndex::For(*db, loadCase);
  TLineAttrRec attr;
  ReadLineAttr(*db, line, attr);
  // On a line with direction 2 each record is reversed before it is worded, so that positions and
  // start and end values are described from the other end.
  const bool mirrored = attr.Direction == 2;
  int32_t n = 0;
  auto add = [&](int64_t i) {
    TTeherRec r, m;
    if (!ReadLoad(*db, i, r)) return;
    if (mirrored) db->Lines().ReverseLoadRecord(r, m);
    else m = r;
    AddPart(result, n, BarLoadPart(*db, line, m));
  };
  // A given load is not compared with the line or the shown case; the caller must pass one that
  // acts on this line.
  if (load > 0) {
    add(load);
  } else {
    for (int64_t i : index.Loads(lecLine, line)) add(i);
  }
  const uint8_t kind = LineKind(*db, line);
  // For a single load, the edge loads of the neighbouring surfaces come in only when that load
  // gave no text.
  if ((result.empty() || load <= 0) && (kind == lkRib || kind == lkElementEdge)) AddEdgeLoads(*db, index, line, result, n);
  if (n == 0) return;
  std::string type;
  GetLineTypeText(line, type);
  const std::string head = type + Fmt(" (%s):", Qv(kPositionQty, db->Lines().GetLength(line), true));
  result = (n == 1 ? head + " " : head + "|") + result;
}

void SurfaceLoadsText(int64_t surface, std::string& result) {
  result.clear();
  TKorvDataBase* db;
  int32_t loadCase;
  TSurfaceRec s;
  if (!ViewOf(db, loadCase) || !ReadSurface(*db, surface, s)) return;
  // n counts parts, including empty ones, while found records whether any part had a text. Kinds
  // 19 and 34 raise only n, so a surface with nothing else gets no text, yet beside one real part
  // they bring the multi-line form.
  int32_t n = 0;
  bool found = false;
  for (int64_t i : TLoadTextIndex::For(*db, loadCase).Loads(lecSurface, surface)) {
    TTeherRec r;
    ReadLoad(*db, i, r);
    switch (r.Kind) {
      case 15: {
        const int32_t domain = s.Domain;
        std::string part = ProgramText(2714) + ": " + Qv(kForceQty, Weight(*db, db->Surfaces().GetWeight(surface)), true);
        // The domain's total weight is added only when the surface refers to an existing domain.
        if (InTable(domain, db->Domains().Count()))
          part += " / " + ProgramText(2715) + ": " + Qv(kForceQty, Weight(*db, db->Domains().GetWeight(domain)), true);
        AddPart(result, n, part), found = true;
        break;
      }
      case 16: AddPart(result, n, DistributedSurfaceLoad(s.Kind, r, SurfaceLoadAverage, i)), found = true; break;
      case 18: AddPart(result, n, Thermal(s.Kind, r, false)), found = true; break;
      case 19: case 34: AddPart(result, n, std::string()); break;
      default: break;
    }
  }
  if (!found) {
    // Empty parts may already have left separators: two of them make "|".
    result.clear();
    return;
  }
  std::string type;
  GetSurfaceTypeText(surface, type);
  Header(type, n, result);
}

void DomainLoadsText(int64_t domain, std::string& result) {
  result.clear();
  TKorvDataBase* db;
  int32_t loadCase;
  TDomainRec d;
  if (!ViewOf(db, loadCase) || !ReadDomain(*db, domain, d)) return;
  // Counted as in SurfaceLoadsText; here kinds 29 and 32 add the empty parts.
  int32_t n = 0;
  bool found = false;
  for (int64_t i : TLoadTextIndex::For(*db, loadCase).Loads(lecDomain, domain)) {
    TTeherRec r;
    ReadLoad(*db, i, r);
    switch (r.Kind) {
      case 25:
        AddPart(result, n, ProgramText(2715) + ": " + Qv(kForceQty, Weight(*db, db->Domains().GetWeight(domain)))), found = true;
        break;
      case 26: AddPart(result, n, DistributedSurfaceLoad(d.Props.Kind, r, DomainLoadAverage, i)), found = true; break;
      case 28: AddPart(result, n, Thermal(d.Props.Kind, r, true)), found = true; break;
      case 29: case 32: AddPart(result, n, std::string()); break;
      default: break;
    }
  }
  if (!found) {
    result.clear();
    return;
  }
  std::string head;
  GetDomainNumberedText(domain, head);
  Header(head, n, result);
}

void DomainPointLoadText(int64_t load, std::string& result) { PointOnPlane(load, true, result); }
void SurfacePointLoadText(int64_t load, std::string& result) { PointOnPlane(load, false, result); }

void DomainLineLoadText(int64_t load, std::string& result) {
  result.clear();
  TKorvDataBase* db;
  int32_t loadCase;
  TTeherRec r;
  if (!ViewOf(db, loadCase) || !ReadLoad(*db, load, r) || r.Case != loadCase) return;
  // The load record holds only the number of a polygon list entry; the values are in that entry's
  // head.
  const int32_t entry = I(r, 42);
  if (!InTable(entry, db->Loads().Polygons().Count())) return;
  TPoliListRec head;
  db->Loads().Polygons().GetItem(entry, &head);
  TTeherRec c;
  // The head carries its own load bytes, copied into a record so that F and B can read them by
  // offset. head.Load must be at least as long as the record.
  std::memcpy(&c, head.Load, sizeof c);
  const uint8_t system = B(c, 41);
  const char* systemText = system == 0 ? "G" : system == 1 ? "L" : system == 2 ? "GV" : "";
  result = std::string("[") + systemText + "] " +
           ComponentList({{LoadComponentNameByKind(system, 1), F(c, 9), F(c, 13), kLineForceQty, false},
                          {LoadComponentNameByKind(system, 2), F(c, 17), F(c, 21), kLineForceQty, false},
                          {LoadComponentNameByKind(system, 3), F(c, 25), F(c, 29), kLineForceQty, false},
                          {LoadComponentNameByKind(system, 4), F(c, 33), F(c, 37), kLineMomentQty, true}});
}

// The mean over the element's corners. Each component has room for four corners, 16 bytes, so
// component 2 starts at 25; a triangle with 3, 6 and 9 gives 6, as the fourth slot is not read. A
// corner count outside 1 to 4 is taken as 4. Failure returns 0, which cannot be told from a true
// zero mean.
float SurfaceLoadAverage(int64_t load, int32_t component) {
  TKorvDataBase* db = TextModel();
  TTeherRec r;
  TSurfaceRec s;
  if (!db || component < 1 || component > 3 || !ReadLoad(*db, load, r) || !ReadSurface(*db, r.Entity, s)) return 0;
  const int corners = s.CornerCount >= 1 && s.CornerCount <= 4 ? s.CornerCount : 4;
  double sum = 0;
  for (int c = 0; c < corners; ++c) sum += F(r, 9 + 16 * size_t(component - 1) + 4 * size_t(c));
  return float(sum / corners);
}

// Takes four values per component and needs no domain record: component 3 is the mean of the
// floats at 41, 45, 49 and 53.
float DomainLoadAverage(int64_t load, int32_t component) {
  TKorvDataBase* db = TextModel();
  TTeherRec r;
  if (!db || component < 1 || component > 3 || !ReadLoad(*db, load, r)) return 0;
  double sum = 0;
  for (int c = 0; c < 4; ++c) sum += F(r, 9 + 16 * size_t(component - 1) + 4 * size_t(c));
  return float(sum * 0.25);
}
