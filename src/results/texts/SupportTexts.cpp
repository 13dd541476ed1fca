/*
 * Builds the descriptions of supports and answers which of their components have stiffness. A text
 * starts from a support record read by index and is put together component by component, each with
 * its stiffness, behaviour and resistance. The two component queries share one index range: up to
 * the support count the index names a support, above it a line whose bed or spring stiffnesses
 * take the place of the record. Functions that need the model fetch it from the text context on
 * each call and give an empty text, false or 0 when there is none.
 */
#include "results/texts/SupportTexts.h"

#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/TextContext.h"
#include "results/texts/TypeTexts.h"

using namespace texts;

namespace {

// The record is zeroed before the range check, so a caller that ignores the answer, as the
// component queries do, sees zero stiffnesses for an index outside the table.
bool ReadSupport(TKorvDataBase& db, int64_t i, TSupportRec& r) {
  std::memset(&r, 0, sizeof r);
  if (!InTable(i, db.Supports().Count())) return false;
  db.Supports().GetSupport(i, r);
  return true;
}

std::string Component(const TSupportRec& r, int k, int32_t qs, int32_t qr) {
  return StiffnessComponentText(r.Stiffness[k], r.Behaviour[k], r.Limit[k], qs, qr);
}

std::string SupportValuesText(const TSupportRec& r) {
  int32_t qs, qrs, qf, qm;
  // Kinds 0 to 2 give resistances as force and moment (30, 31), kinds 5 and 6 per unit length (32,
  // 33). Kind 3 gets an empty text here because SupportValuesShort writes its two components.
  if (r.Kind <= 2) qs = 24, qrs = 23, qf = 30, qm = 31;
  else if (r.Kind == 5 || r.Kind == 6) qs = 25, qrs = 27, qf = 32, qm = 33;
  else return std::string();
  return "(" + Component(r, 0, qs, qf) + "; " + Component(r, 1, qs, qf) + "; " + Component(r, 2, qs, qf) + ") (" +
         Component(r, 3, qrs, qm) + "; " + Component(r, 4, qrs, qm) + "; " + Component(r, 5, qrs, qm) + ")";
}

std::string SupportValuesShort(const TSupportRec& r) { return Component(r, 0, 24, 30) + "; " + Component(r, 3, 23, 31); }

// Stiffnesses 1-6 of a line that supports: its bed (beams, ribs) or its
// spring constants.
void LineStiffness(TKorvDataBase& db, int64_t line, float (&k)[6]) {
  // Zeroing first makes lines of other kinds count as unsupported and leaves components 4 to 6 at
  // zero for beams and ribs, which fill only the first three.
  std::memset(k, 0, sizeof k);
  TLineAttrRec a;
  ReadLineAttr(db, line, a);
  const uint8_t kind = LineKind(db, line);
  if (kind == lkBeam || kind == lkRib) std::memcpy(k, a.Raw, 3 * sizeof(float));
  else if (kind == lkSpring) std::memcpy(k, a.Spring.Stiffness, sizeof k);
}

bool Summary(uint8_t (&f)[8]) {
  f[6] = f[0] || f[1] || f[2];
  f[7] = f[3] || f[4] || f[5];
  // Only rotation decides the answer: a support with translational stiffness alone sets f[6] but
  // returns false.
  return f[7] != 0;
}

}  // namespace

std::string StiffnessComponentText(double stiffness, uint8_t behaviour, double resistance, int32_t stiffnessQty,
                                   int32_t resistanceQty) {
  std::string s = Qv(stiffnessQty, stiffness);
  if (behaviour == 1) s += " " + ProgramText(4109);
  else if (behaviour == 2) s += " " + ProgramText(4110);
  if (resistance > 1e-8) s += " / " + Qv(resistanceQty, resistance);
  return s;
}

void SupportNumberText(int64_t support, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  TSupportRec r;
  if (!db || !ReadSupport(*db, support, r)) return;
  const int32_t n = db->Supports().ClassNumber(support);
  if (r.Kind <= 3) result = Fmt(ProgramText(4076), n);
  else if (r.Kind == 5 || r.Kind == 6) result = Fmt(ProgramText(4077), n);
}

void SupportDescription(int64_t support, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db) return;
  // Runs before the record and its class number are read, so pending support changes are in both.
  db->ProcessChanges({ckSupports});
  TSupportRec r;
  if (!ReadSupport(*db, support, r)) return;
  const int32_t n = db->Supports().ClassNumber(support);
  const TEdgePair edge{r.Surface[0], r.Surface[1], r.Domain[0], r.Domain[1]};
  const int32_t ref = r.Ref;
  std::string text;
  switch (r.Kind) {
    case 0: result = Fmt("[%s %d] %s", ProgramText(4100), n, SupportValuesText(r)); break;
    case 1:
      GetLineTypeText(ref, text);
      result = Fmt("[%s %d] %s %s; %s", ProgramText(4100), n, ProgramText(4051), text, SupportValuesText(r));
      break;
    case 2:
      EdgeTextSlashed(edge, text);
      result = Fmt("[%s %d] %s %s; %s", ProgramText(4100), n, ProgramText(4051), text, SupportValuesText(r));
      break;
    case 3: result = Fmt("[%s %d] R%d; %s", ProgramText(4100), n, ref, SupportValuesShort(r)); break;
    case 5:
    case 6:
      EdgeText(edge, text);
      result = Fmt("[%s %d] %s %s; %s", ProgramText(4101), n, ProgramText(r.Kind == 5 ? 4055 : 4056), text, SupportValuesText(r));
      break;
    default: break;
  }
}

bool SupportComponentFlags(int64_t index, uint8_t (&flags)[8]) {
  std::memset(flags, 0, sizeof flags);
  TKorvDataBase* db = TextModel();
  if (!db) return false;
  const int64_t count = db->Supports().Count();
  if (index > count) {
    float k[6];
    LineStiffness(*db, index - count, k);
    for (int i = 0; i < 6; ++i) flags[i] = k[i] > 0;
  } else {
    TSupportRec r;
    ReadSupport(*db, index, r);
    for (int i = 0; i < 6; ++i) flags[i] = double(r.Stiffness[i]) > 0;
  }
  return Summary(flags);
}

bool SupportMovableComponents(int64_t index, uint8_t (&flags)[8]) {
  TKorvDataBase* db = TextModel();
  if (!db) return false;
  const int64_t count = db->Supports().Count();
  if (index > count) {
    float k[6];
    LineStiffness(*db, index - count, k);
    for (int i = 0; i < 6; ++i) flags[i] = k[i] > 0;
  } else {
    TSupportRec r;
    ReadSupport(*db, index, r);
    // Kind 3 has stiffness only in components 0 and 3, so the other four flags are dropped
    // whatever the caller passed. For a support the flags are input as well as output: the caller
    // must fill flags[0..5] first, and a flag can only be cleared here, not set.
    if (r.Kind == 3) {
      flags[0] = flags[0] && double(r.Stiffness[0]) > 0;
      flags[3] = flags[3] && double(r.Stiffness[3]) > 0;
      flags[1] = flags[2] = flags[4] = flags[5] = 0;
    } else {
      for (int i = 0; i < 6; ++i) flags[i] = flags[i] && double(r.Stiffness[i]) > 0;
    }
  }
  return Summary(flags);
}

int32_t LineEndNode(int64_t line, int32_t end) {
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(line, db->Lines().Count()) || (end != 1 && end != 2)) return 0;
  TLineNodeRec nodes{};
  db->Lines().GetLine(line, nodes);
  TLineAttrRec a;
  ReadLineAttr(*db, line, a);
  const bool forward = a.Direction == 1;
  // Direction 1 means the line runs from N1 to N2, any other value the reverse. With N1 = 4, N2 =
  // 9 and a reversed line, end 1 gives 9 and end 2 gives 4.
  return (end == 1) == forward ? nodes.N1 : nodes.N2;
}

int32_t LineEndNodeOrOwn(int64_t line, int32_t end) {
  if (end == 1) return LineEndNode(line, 1);
  // End 3 here is end 2 of LineEndNode, because 2 is taken by the mid-node.
  if (end == 3) return LineEndNode(line, 2);
  TKorvDataBase* db = TextModel();
  if (end != 2 || !db || !InTable(line, db->Lines().Count())) return 0;
  TLineFpAttrRec fp;
  ReadLineFpAttr(*db, line, fp);
  // Mid-nodes are numbered after the nodes: with 100 nodes, edge number 7 gives 107.
  return int32_t(int64_t(fp.EdgeNumber) + db->NodeCount());
}
