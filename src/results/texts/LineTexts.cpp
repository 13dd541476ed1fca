/*
 * Builds the descriptions by reading an element's attribute record and joining program texts with
 * values formatted by Qv. LineDescription branches on the line kind and uses the local helpers for
 * the values shared by trusses, beams and ribs, for springs and for gaps; the variants with
 * degrees of freedom add their part to its result. End releases are built in layers, from code to
 * one end to both ends. Most functions replace the result, but InterfaceDescription appends to it
 * and EndReleasesText can leave it untouched, so callers must start those two with a suitable
 * string.
 */
#include "results/texts/LineTexts.h"

#include <cstring>

#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"

using namespace texts;

namespace {

constexpr int32_t kTextDof = 4050, kTextFree = 4052, kTextFixed = 4053, kTextElastic = 4054;

// An elastic value above 0 takes precedence over the constraint bit. With bits 5 and only
// elastic[1] positive, the slots read fixed, elastic, fixed, free, free, free.
std::string DofText(uint8_t bits, const float (&elastic)[6]) {
  std::string slots;
  for (int i = 0; i < 6; ++i)
    slots += ProgramText(elastic[i] > 0 ? kTextElastic : ((bits >> i) & 1) ? kTextFixed : kTextFree);
  return ProgramText(kTextDof) + " (" + slots + " )";
}

// The common tail of truss, beam and rib texts, in the order length, material, section, weight and
// reference.
std::string TrussValues(TKorvDataBase& db, int64_t line, const TLineAttrRec& a) {
  std::string ref;
  GetReferenceText(a.ZReference, ref);
  return Fmt("%s; %s; %s; %s; %s", Qv(5, db.Lines().GetLength(line), true), MaterialName(db, a.Material),
             SectionName(db, a.Section), Qv(11, db.Lines().GetWeight(line), true), ref);
}

// v must point to three readable floats. They are copied bytewise, so the values are not read
// through a float access at the field's own address.
std::string Three(int32_t q, const float* v) {
  float x[3];
  std::memcpy(x, v, sizeof x);
  return Qv(q, x[0]) + "; " + Qv(q, x[1]) + "; " + Qv(q, x[2]);
}

void SpringText(int64_t line, const TSpringPart& s, std::string& result) {
  std::string type;
  GetLineTypeText(line, type);
  result = Fmt("[%s] ", type);
  const int32_t first = s.Ref1, second = s.Ref2;
  std::string other;
  // The system kind decides what the two reference numbers mean: kind 2 prints the first as it is,
  // 3 takes it as a line, 4 as a surface, and 5 needs both. Kinds 0 and 1 use neither.
  switch (s.SystemKind) {
    case 0: result += ProgramText(4058); break;
    case 1: result += ProgramText(4059); break;
    case 2: result += Fmt(ProgramText(4060), first); break;
    case 3: GetLineTypeText(first, other), result += Fmt(ProgramText(4061), other); break;
    case 4: GetSurfaceTypeText(first, other), result += Fmt(ProgramText(4062), other); break;
    case 5: result += Fmt(ProgramText(4063), first, second); break;
    default: break;
  }
  result += "|(" + Three(24, s.Stiffness) + "), (" + Three(23, s.Stiffness + 3) + ")";
  float limits[6];
  std::memcpy(limits, s.Limits, sizeof limits);
  double sum = 0;
  for (float l : limits) sum += l;
  // One positive limit is enough to show both triples, zeros included: limits 0, 0, 5, 0, 0, 0 sum
  // to 5 and all six are printed. When all are zero the segment is left out.
  if (sum > 0) result += "|" + ProgramText(2216) + ": (" + Three(30, s.Limits) + "), (" + Three(31, s.Limits + 3) + ")";
}

void GapText(int64_t line, const TGapPart& g, std::string& result) {
  std::string type;
  GetLineTypeText(line, type);
  result = Fmt("[%s] ", type);
  // Stays 0 for a value of ActsIn other than 0 and 1; the opening is then printed with an empty
  // caption.
  int32_t caption = 0;
  if (g.ActsIn == 0) result += ProgramText(2169), caption = 4081;
  else if (g.ActsIn == 1) result += ProgramText(2170), caption = 4080;
  // An opening taken from the geometry is shown as a fixed text, and the stored number is not
  // used.
  const std::string opening = g.OpeningFromGeometry ? ProgramText(4065) : Qv(5, g.Opening);
  result += "|" + Fmt("(%s: %s; %s: %s; %s: %s)", ProgramText(4083), Qv(24, g.ActiveStiffness), ProgramText(4084),
                      Qv(24, g.InactiveStiffness), caption ? ProgramText(caption) : std::string(), opening);
  if (g.Adaptive)
    result += "|" + Fmt(ProgramText(4082) + " [%s, %s]", Qv(63, g.AdaptationRatio), Qv(45, g.MinPenetration),
                        Qv(45, g.MaxPenetration));
}

}  // namespace

// Looks at the bits alone, so an elastic degree shows here as fixed or free. Bits 56 (binary
// 111000) give three free slots followed by three fixed ones.
void DofFlagsText(uint8_t bits, bool withCaption, std::string& result) {
  result = withCaption ? ProgramText(kTextDof) + " (" : "(";
  for (int i = 0; i < 6; ++i) result += ProgramText(((bits >> i) & 1) ? kTextFixed : kTextFree);
  result += " )";
}

void NodeDofText(int64_t node, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(node, db->Nodes().Count())) return;
  TNodeAttrRec a{};
  db->Nodes().GetAttr(node, a);
  float elastic[6];
  // DofText takes a reference to exactly six floats, so the prescribed values are copied into such
  // an array; those above 0 appear as elastic.
  std::memcpy(elastic, a.Prescribed, sizeof elastic);
  result = DofText(a.DofMask, elastic);
}

void LineDofText(int64_t line, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  TLineFpAttrRec fp;
  if (!db || !ReadLineFpAttr(*db, line, fp)) return;
  float elastic[6];
  std::memcpy(elastic, fp.Prescribed, sizeof elastic);
  result = DofText(fp.DofMask, elastic);
}

// Walks the whole support table on each call, so the cost grows with the number of supports in the
// model. Each description brings its own leading "|", which lets a caller append the result
// directly to a node's text.
void NodeSupportsText(int64_t node, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db) return;
  TDBTamaszObj& supports = db->Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec r;
    supports.GetSupport(i, r);
    // Only supports of kinds below 5 count as nodal here; the others are skipped even if their
    // Node field matches.
    if (r.Node != node || r.Kind >= 5) continue;
    std::string d;
    SupportDescription(i, d);
    result += "|" + d;
  }
}

void BarBedText(int64_t line, std::string& result) {
  result = "(";
  TKorvDataBase* db = TextModel();
  // 0xFF stands for no model and matches neither bar kind, so the text becomes "()", as it does
  // for any line that is not a beam or rib.
  const uint8_t kind = db ? LineKind(*db, line) : 0xFF;
  if (kind == lkBeam || kind == lkRib) {
    TLineAttrRec a;
    ReadLineAttr(*db, line, a);
    float bed[3], resistance[3];
    uint8_t behaviour[3];
    // The bed data lies packed in Raw: three floats in bytes 0 to 11, three behaviour bytes in 12
    // to 14, and three floats from byte 15. The last offset is no multiple of four, so the floats
    // have to be copied and not read through a pointer.
    std::memcpy(bed, a.Raw, sizeof bed);
    std::memcpy(behaviour, a.Raw + 12, sizeof behaviour);
    std::memcpy(resistance, a.Raw + 15, sizeof resistance);
    for (int k = 0; k < 3; ++k) {
      if (k) result += "; ";
      result += StiffnessComponentText(bed[k], behaviour[k], resistance[k], 25, 32);
    }
  }
  result += ")";
}

void LineDescription(int64_t line, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(line, db->Lines().Count())) return;
  TLineFpAttrRec fp;
  ReadLineFpAttr(*db, line, fp);
  const int32_t body = fp.RigidBody;
  // Membership of a rigid body replaces the whole description; type, material and section are not
  // shown for such a line.
  if (body >= 1) {
    result = Fmt(ProgramText(4106), body);
    return;
  }
  TLineAttrRec a;
  ReadLineAttr(*db, line, a);
  std::string type, text;
  GetLineTypeText(line, type);
  switch (LineKind(*db, line)) {
    case lkTruss: result = Fmt("[%s] ", type) + TrussValues(*db, line, a); break;
    case lkBeam: {
      result = Fmt("[%s] ", type) + TrussValues(*db, line, a);
      // Direction 1 prints Ends[0] first and Ends[1] second; any other value swaps them.
      const bool forward = a.Direction == 1;
      EndReleasesText(a.Beam.Ends[forward ? 0 : 1], a.Beam.Ends[forward ? 1 : 0], true, text);
      // EndReleasesText does not write when neither end is released. The text is still empty at
      // this point, so an empty string reliably means that no extra line is needed.
      if (!text.empty()) result += "\r\n" + text;
      if (LineHasBed(*db, line)) BarBedText(line, text), result += " " + text;
      break;
    }
    case lkRib: {
      // The bracket stays open while the adjoining surfaces and domains are added, and the
      // eccentricity branch closes it. A positive eccentricity gets an explicit "+", a negative
      // one carries its own sign, and zero is left out.
      result = Fmt("[%s ", type);
      const TEdgePair edge{a.Rib.Surface[0], a.Rib.Surface[1], a.Rib.Domain[0], a.Rib.Domain[1]};
      if (edge.Surface1 > 0) SurfacePairText(edge.Surface1, edge.Surface2, text), result += Fmt(" / %s", text);
      if (edge.Domain1 > 0) DomainPairText(edge.Domain1, edge.Domain2, text), result += Fmt(" / %s", text);
      const float e = a.Rib.EccentricityZ;
      if (e != 0) result += Fmt(" %s] ", (e > 0 ? "+" : "") + Qv(4, e, true));
      else result += "] ";
      result += TrussValues(*db, line, a);
      if (LineHasBed(*db, line)) BarBedText(line, text), result += " " + text;
      break;
    }
    case lkSpring: SpringText(line, a.Spring, result); break;
    case lkGap: GapText(line, a.Gap, result); break;
    default: break;
  }
}

// The semicolon is added only after a description, but the blank is always added: a line with
// neither text gives a single blank, not an empty string.
void LineDescriptionWithDof(int64_t line, std::string& result) {
  LineDescription(line, result);
  if (!result.empty()) result += ";";
  std::string dof;
  LineDofText(line, dof);
  result += " " + dof;
}

void LineDescriptionRibDof(int64_t line, std::string& result) {
  LineDescription(line, result);
  TKorvDataBase* db = TextModel();
  // Lines of other kinds keep the plain description without degrees of freedom.
  if (!db || LineKind(*db, line) != lkRib) return;
  std::string dof;
  LineDofText(line, dof);
  result += "; " + dof;
}

// Any nonzero connection counts as released, so kinds 1 and 2 give the same digit. Releases in the
// last two degrees give "000011", which has a name; "110000" has none and is returned as digits;
// no release at all gives an empty string.
void EndReleaseCode(const TEndReleaseBlock& block, std::string& result) {
  std::string code(6, '0');
  for (int i = 0; i < 6; ++i)
    if (block[i].Connection != 0) code[size_t(i)] = '1';
  static const struct {
    const char* code;
    int32_t text;
  } kNamed[] = {{"000001", 2183}, {"000010", 2184}, {"000011", 2185}, {"000111", 2186},
                {"010000", 2187}, {"001000", 2188}};
  result.clear();
  if (code == "000000") return;
  for (const auto& n : kNamed)
    if (code == n.code) {
      result = ProgramText(n.text);
      return;
    }
  result = code;
}

void EndReleaseText(const TEndReleaseBlock& block, std::string& result) {
  EndReleaseCode(block, result);
  auto add = [&result](int32_t text, int32_t q, double value) {
    // Written as a negation so that a value that is not a number is dropped along with zero and
    // negative ones.
    if (!(value > 0)) return;
    const std::string value_text = Qv(q, value);
    // The separator depends on what is already there: after a code the first value starts with ";
    // ", while without one it starts with just a blank.
    result += (result.empty() ? "" : ";") + std::string(" ") + ExpandLetterEscapes(ProgramText(text), true) + "=" + value_text;
  };
  add(2196, 23, block[4].Stiffness);
  add(2199, 31, block[4].LimitMoment);
  add(2197, 23, block[5].Stiffness);
  add(2200, 31, block[5].LimitMoment);
}

void EndReleasesText(const TEndReleaseBlock& start, const TEndReleaseBlock& end, bool withCaptions,
                     std::string& result) {
  std::string s, e;
  EndReleaseText(start, s);
  if (!s.empty() && withCaptions) s = Fmt(ProgramText(4107), s);
  EndReleaseText(end, e);
  if (!e.empty() && withCaptions) e = Fmt(ProgramText(4108), e);
  // Returns without touching the result, so the caller's earlier content survives when both ends
  // are empty.
  if (s.empty() && e.empty()) return;
  // Without captions both places are kept even if one is empty, as only the position around the
  // slash tells the ends apart. With captions the text names its end, so a single released end can
  // stand alone.
  if ((!s.empty() && !e.empty()) || !withCaptions) result = Fmt(withCaptions ? "{%s, %s}" : "{%s / %s}", s, e);
  else result = Fmt("{%s}", s.empty() ? e : s);
}

void ParseReleaseCode(const std::string& code, TEndReleaseBlock& block) {
  for (size_t i = 0; i < 6; ++i) {
    // A short code reads as '\0' past its end, which matches no letter. "0X" sets the first two
    // connections to 0 and 1 and keeps the other four, but the stiffness and limit of all six are
    // still cleared.
    const char c = i < code.size() ? code[i] : '\0';
    if (c == '0') block[i].Connection = 0;
    else if (c == 'X') block[i].Connection = 1;
    else if (c == 'F') block[i].Connection = 2;
    block[i].Stiffness = 0;
    block[i].LimitMoment = 0;
  }
}

// Adds to the result without clearing it; an index outside the table leaves it as it was.
void InterfaceDescription(int64_t interfaceIndex, std::string& result) {
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(interfaceIndex, db->Interfaces().Count())) return;
  TInterfaceRec r;
  db->Interfaces().GetInterface(interfaceIndex, r);
  const int32_t side1 = r.Side1, side2 = r.Side2, first = r.AxisRef, second = r.AxisRefZ, ref = r.ZReference;
  result += Fmt(ProgramText(4064), interfaceIndex) + " ";
  if (r.Kind == 0) result += Fmt("(%s) %d -> %d", ProgramText(1807), side1, side2);
  else if (r.Kind == 1) result += Fmt("(%s)", ProgramText(1808));
  else if (r.Kind == 2) result += Fmt("(%s) %d -> %d", ProgramText(1809), side1, side2);
  result += "  " + Fmt(ProgramText(4071), Qv(64, r.Position)) + "|";
  std::string text;
  // Rule 0 prints the z reference, while rules 2 to 5 work from the axis references. Rule 3
  // resolves its reference as a line only for interfaces of kind 0 and uses a fixed text for the
  // other kinds.
  switch (r.AxisRule) {
    case 0: GetReferenceText(ref, text), result += ProgramText(4065) + "; " + text + "; "; break;
    case 1: result += ProgramText(4066); break;
    case 2: result += Fmt(ProgramText(4067), first); break;
    case 3:
      if (r.Kind != 0) result += ProgramText(4072);
      else GetLineTypeText(first, text), result += Fmt(ProgramText(4068), text);
      break;
    case 4: GetSurfaceTypeText(first, text), result += Fmt(ProgramText(4069), text); break;
    case 5: result += Fmt(ProgramText(4070), first, second); break;
    default: break;
  }
  result += " (" + Three(24, r.Stiffness) + "), (" + Three(23, r.RotStiffness) + ")";
}
