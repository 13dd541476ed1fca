/*
 * Produces texts for lists and hints from the model's tables, and fills the reference combos. The
 * three combo functions share one filling template and differ only in the acceptance test and in
 * which reference kinds keep their flag; each item's text comes from ReferenceItemText. A missing
 * model or an index outside its table gives an empty text in the reference, architectural object
 * and part functions. ArchObjectKindText and ResultCaseEntryText instead leave the result alone
 * for kinds they do not cover, so it must hold something sensible beforehand.
 */
#include "results/texts/ListItemTexts.h"

#include <cstring>

#include "foundation/geometry/LineGeom.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/TextProcs.h"
#include "model/arch/ArchModell.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/ResultSets.h"
#include "results/texts/CaseCaptions.h"
#include "results/texts/CaseNames.h"
#include "results/texts/EntityReads.h"
#include "results/texts/TextContext.h"

using namespace texts;

namespace {

constexpr int32_t kCoordQty = 2;

}  // namespace

void ReferenceItemText(int64_t reference, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(reference, db->References().Count())) return;
  TReferenceRec r;
  db->References().GetReference(reference, r);
  // The first point serves every kind not picked out below. Vectors and axes show their second
  // point, and planes a normal computed from their three points.
  TVector3 v = r.P1;
  if (r.Kind == rkVector || r.Kind == rkAxis) v = r.P2;
  else if (r.Kind == rkPlane) PlaneNormal3P(TVector3(r.P1), TVector3(r.P2), TVector3(r.P3), v);
  const std::string mark(kColumnEndMarkUtf8);
  const std::string name = "R" + std::to_string(reference);
  result = name + "|" + name + mark + " (" + mark + " " + Qv(kCoordQty, v.x) + ";" + mark + " " + Qv(kCoordQty, v.y) +
           ";" + mark + " " + Qv(kCoordQty, v.z) + ")" + mark + " ";
  // Only a point gets the unit, although the numbers of all kinds are formatted with the
  // coordinate quantity.
  if (r.Kind == rkPoint) result += "[" + UnitName(kCoordQty) + "]";
  result += "\t";
}

namespace {

// The automatic item, then the references the test accepts; kindFlags: the
// reference kinds that carry their kind as the item flag.
template <class TAccepts>
int32_t FillReferenceItems(std::vector<TReferenceItem>& items, uint8_t kindFlags, const TAccepts& accepts) {
  items.clear();
  // Added before the model is checked, so the list is never empty and the answer is at least 1.
  items.push_back({ProgramText(2163), 0, 0});
  TKorvDataBase* db = TextModel();
  if (!db) return 1;
  for (int64_t i = 1; i <= db->References().Count(); ++i) {
    if (!accepts(*db, int32_t(i))) continue;
    TReferenceRec r;
    db->References().GetReference(i, r);
    TReferenceItem item;
    ReferenceItemText(i, item.Text);
    item.Id = int32_t(i);
    // The bound keeps the shift within the eight flag bits. With mask 0x03 a reference of kind 1
    // gets flag 1 and one of kind 2 gets 0, so flag 0 does not tell kind 0 from an unflagged kind.
    item.Flag = r.Kind < 8 && ((kindFlags >> r.Kind) & 1) ? r.Kind : 0;
    items.push_back(item);
  }
  return int32_t(items.size());
}

}  // namespace

int32_t FillLineReferenceCombo(uint16_t lineKinds, int64_t selection, std::vector<TReferenceItem>& items) {
  return FillReferenceItems(items, 0x03, [&](TKorvDataBase& db, int32_t ref) {
    return db.Lines().CheckReference(lineKinds, selection, ref);
  });
}

int32_t FillSurfaceReferenceCombo(char axis, uint8_t kinds, std::vector<TReferenceItem>& items) {
  return FillReferenceItems(items, 0x0F, [&](TKorvDataBase& db, int32_t ref) {
    // Only a capital 'X' selects the x axis test; a small 'x' is treated as z.
    return axis == 'X' ? db.Surfaces().CheckXReference(0, ref, kinds) : db.Surfaces().CheckZReference(0, ref, kinds);
  });
}

int32_t FillDomainReferenceCombo(char axis, uint8_t kinds, std::vector<TReferenceItem>& items) {
  return FillReferenceItems(items, 0x0F, [&](TKorvDataBase& db, int32_t ref) {
    return axis == 'X' ? db.Domains().CheckXReference(0, ref, kinds) : db.Domains().CheckZReference(0, ref, kinds);
  });
}

void ArchObjectKindText(int32_t kind, std::string& result) {
  // Indexed by kind - 1. The text numbers do not rise with the kind: kind 4 has the lowest, 4143.
  static constexpr int32_t kTexts[5] = {4144, 4145, 4146, 4143, 4147};
  if (kind >= 1 && kind <= 5) result = ProgramText(kTexts[kind - 1]);
}

void ArchObjectText(int32_t object, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db || object < 1 || object > db->Arch().GetObjectCount()) return;
  const TArchModell& arch = db->Arch();
  std::string kind;
  ArchObjectKindText(arch.GetObjectType(object), kind);
  constexpr int32_t kArchThicknessQty = 4;
  const std::string smaller = texts::Qv(kArchThicknessQty, arch.GetObjectMinThickness(object), true);
  const std::string larger = texts::Qv(kArchThicknessQty, arch.GetObjectMaxThickness(object), true);
  // The formatted texts are compared, not the numbers, so two thicknesses that differ only beyond
  // the displayed decimals are shown as one.
  result = smaller != larger ? Format("[AC %d] %s (%s / %s)", object, kind, smaller, larger)
                             : Format("[AC %d] %s (%s)", object, kind, smaller);
}

void PartDescription(int64_t part, const std::string& separator, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(part, db->Parts().Count())) return;
  TReszletAdatA members;
  db->Parts().GetMembers(part, members);
  if (members.empty()) return;
  // trusses, beams, ribs; surfaces of kinds 1-2, 3, 4; domains of kinds 1-2, 3, 4
  int64_t counts[9] = {};
  // Gives the slot within a group of three, or -1 for kinds that are not counted. A surface of
  // kind 3 gives 1 and lands in counts[4]; a domain of kind 3 lands in counts[7].
  auto byKind = [](uint8_t kind) { return kind == 1 || kind == 2 ? 0 : kind == 3 ? 1 : kind == 4 ? 2 : -1; };
  for (const TReszletAdat& m : members) {
    const int32_t index = m.Index;
    if (m.Kind == pmLine) {
      const uint8_t kind = LineKind(*db, index);
      // The line kind itself is the slot, which relies on trusses, beams and ribs being numbered
      // 0, 1 and 2. Lines of higher kinds are not counted.
      if (kind <= lkRib) ++counts[kind];
    } else if (m.Kind == pmSurface) {
      TSurfaceRec s;
      // A member whose record cannot be read is passed over, so the counts cover only objects that
      // still resolve.
      if (ReadSurface(*db, index, s) && byKind(s.Kind) >= 0) ++counts[3 + byKind(s.Kind)];
    } else if (m.Kind == pmDomain) {
      TDomainRec d;
      if (ReadDomain(*db, index, d) && byKind(d.Props.Kind) >= 0) ++counts[6 + byKind(d.Props.Kind)];
    }
  }
  const bool hint = separator == "|";
  result = db->Parts().GetPartName(part);
  if (hint) result += '\x07';
  for (int k = 0; k < 9; ++k) {
    if (counts[k] == 0) continue;
    // Each slot has two neighbouring texts, the first for one object and the second for several.
    // Three objects in slot 4 use text 1020 + 8 + 1 = 1029.
    const std::string text = ProgramText(1020 + 2 * k + (counts[k] > 1 ? 1 : 0));
    if (hint) result += "|" + Fmt(BlanksToTabs(text, 1), counts[k]);
    else result += (result.empty() ? "" : separator) + Fmt(text, counts[k]);
  }
}

void PointText(const TVector3& point, int32_t lengthQuantity, std::string& result) {
  // Negative quantities take the plain three-decimal form too, not just 0.
  if (lengthQuantity > 0)
    result = Fmt("[%s; %s; %s;]", Qv(lengthQuantity, point.x), Qv(lengthQuantity, point.y), Qv(lengthQuantity, point.z));
  else
    result = Fmt("[%.3f; %.3f; %.3f;]", point.x, point.y, point.z);
}

void ResultCaseEntryText(const TResultCaseEntry& e, std::string& result) {
  TKorvDataBase* db = TextModel();
  TResultSets* sets = db ? db->ResultSets() : nullptr;
  // A mode's value is the double in the first eight bytes of its record; a shorter or empty record
  // gives 0.
  auto modeValue = [](TRezgesIEredmObj& set, int32_t number) {
    std::vector<uint8_t> r;
    set.GetMode(number, r);
    double v = 0;
    if (r.size() >= 8) std::memcpy(&v, r.data(), 8);
    return v;
  };
  switch (e.AnalysisKind) {
    case 1:
      // Case kinds 1 to 6 map to the consecutive texts 1434 to 1439. The nonlinear branch needs
      // its own table because its kinds 4 to 6 use 1440 to 1442.
      if (e.CaseKind == 0) GetLoadCaseLongName(e.CaseId, 0, result);
      else if (e.CaseKind <= 6) result = ProgramText(1433 + e.CaseKind);
      break;
    case 2:
      if (e.CaseKind == 0) {
        // Zeroed so that the factor read from bytes 8 to 15 is 0 when there is no nonlinear result
        // set; the case name is written either way.
        TStepRec inc{};
        if (sets && sets->StatikaII) sets->StatikaII->GetIncrement(sets->StatikaII->GetResultNumber(e.Entry, e.Step), inc);
        double factor = 0;
        std::memcpy(&factor, &inc[8], 8);
        GetLoadCaseLongNameWithFactor(e.CaseId, result, float(factor));
      } else if (e.CaseKind <= 6) {
        static constexpr int32_t kTexts[6] = {1434, 1435, 1436, 1440, 1441, 1442};
        result = ProgramText(kTexts[e.CaseKind - 1]);
      }
      break;
    case 3:
    case 4: {
      TRezgesIEredmObj* set = !sets ? nullptr : e.AnalysisKind == 3 ? sets->RezgesI.get() : sets->RezgesII.get();
      // The caption is made even without a result set, with the mode number from the entry and a
      // value of 0.
      VibrationModeCaption(e.Step, result, set ? modeValue(*set, set->GetResultNumber(e.Entry, e.Step)) : 0);
      break;
    }
    case 5: {
      TRezgesIEredmObj* set = sets ? sets->Stabilitas.get() : nullptr;
      BucklingModeCaption(e.Step, result, set ? modeValue(*set, set->GetResultNumber(e.Entry, e.Step)) : 0);
      break;
    }
    default: break;
  }
}
