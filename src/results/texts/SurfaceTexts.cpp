/*
 * Builds one-line texts for surfaces, domains, openings, references and hits from the model that
 * TextModel returns. Surfaces and domains take the same path: their property record passes through
 * BedText and References, and the pieces are joined with values formatted by Qv. The surface,
 * domain and opening descriptions clear their result first, so a failed check leaves it empty.
 * ReferenceDescription and HitLabel do not clear, so a caller passes in whatever should stand when
 * nothing fits.
 */
#include "results/texts/SurfaceTexts.h"

#include <cmath>
#include <cstring>

#include "foundation/geometry/AzonositasRec.h"
#include "model/properties/DBReferenciaObj.h"
#include "results/texts/EntityReads.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"

using namespace texts;

namespace {

constexpr int32_t kCoordQty = 2, kThicknessQty = 4, kAreaQty = 9, kMassQty = 11;

// "(x; y)" or the like of the bed components an element kind carries; the
// answer tells whether their stiffnesses sum above 0.
bool BedText(const TDomainProps& p, std::string& text) {
  float bed[3], resistance[3];
  uint8_t behaviour[3];
  // Reserved holds three behaviour bytes followed directly by three resistance floats, so the
  // floats start at offset 3 and are copied with memcpy instead of being read through a float
  // pointer.
  std::memcpy(bed, p.Bed, sizeof bed);
  std::memcpy(behaviour, p.Reserved, sizeof behaviour);
  std::memcpy(resistance, p.Reserved + 3, sizeof resistance);
  int first = 0, last = 2;
  // Kinds 1 and 2 use components 0 and 1, kind 3 uses component 2 alone, and kind 4 keeps all
  // three.
  if (p.Kind == 1 || p.Kind == 2) last = 1;
  else if (p.Kind == 3) first = 2;
  text = "(";
  double sum = 0;
  for (int k = first; k <= last; ++k) {
    if (k > first) text += "; ";
    text += StiffnessComponentText(bed[k], behaviour[k], resistance[k], 26, 34);
    sum += bed[k];
  }
  text += ")";
  // The text is filled in either case; callers append it only when this is true, so an element
  // with zero stiffnesses shows no bed part.
  return sum > 0;
}

TDomainProps PropsOf(const TSurfaceRec& r) {
  TDomainProps p;
  // Copying the embedded block gives a surface the same property type as a domain, which lets both
  // share BedText and References.
  std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + kSurfacePropsOffset, sizeof p);
  return p;
}

std::string References(const TDomainProps& p) {
  std::string first, second;
  GetReferenceText2(p.XReference, second);
  GetReferenceText(p.ZReference, first);
  // The x reference comes first in the text, although it is held in second.
  return second + "; " + first;
}

std::string Point(const TVector3& v) {
  return Fmt("(%s; %s; %s)", Qv(kCoordQty, v.x), Qv(kCoordQty, v.y), Qv(kCoordQty, v.z));
}

}  // namespace

void SurfaceDescription(int64_t surface, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  TSurfaceRec r;
  if (!db || !ReadSurface(*db, surface, r) || r.Kind < 1 || r.Kind > 4) return;
  const TDomainProps p = PropsOf(r);
  const int32_t domain = r.Domain;
  // A surface without a valid domain, or one that differs from its domain, is weighed by itself;
  // otherwise the domain's weight is shown. The table test runs first, so the comparison is made
  // only for a surface that has a domain.
  const bool own = !InTable(domain, db->Domains().Count()) || db->Surfaces().DiffersFromDomain(surface) != 0;
  const double mass = own ? db->Surfaces().GetWeight(surface) : db->Domains().GetWeight(domain);
  std::string type;
  GetSurfaceTypeText(surface, type);
  result = Fmt("[%s] ", type) + Fmt("%s; %s; %s; %s", MaterialName(*db, p.Material), Qv(kThicknessQty, p.Thickness, true),
                                    Qv(kMassQty, mass, true), References(p));
  std::string bed;
  if (BedText(p, bed)) result += " " + ProgramText(4057) + " " + bed;
}

void DomainDescription(int64_t domain, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  TDomainRec r;
  if (!db || !ReadDomain(*db, domain, r) || r.Props.Kind < 1 || r.Props.Kind > 4) return;
  const TDomainProps p = r.Props;
  std::string name;
  GetDomainNumberedText(domain, name);
  result = Fmt("[%s] ", name) + Fmt("%s; %s; %s; %s; %s", MaterialName(*db, p.Material),
                                    Qv(kThicknessQty, p.Thickness, true), Qv(kAreaQty, db->Domains().GetArea(domain), true),
                                    Qv(kMassQty, db->Domains().GetWeight(domain), true), References(p));
  std::string bed;
  if (BedText(p, bed)) result += " " + ProgramText(4057) + " " + bed;
}

void OpeningText(int64_t domain, int64_t hole, std::string& result) {
  std::string name;
  GetDomainNumberedText(domain, name);
  // The hole number is not checked here; OpeningDescription does that before it calls.
  result = Fmt("[%s] " + ProgramText(1627), name, hole);
}

void OpeningDescription(int64_t domain, int64_t hole, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(domain, db->Domains().Count()) || hole < 1 || hole > db->Domains().HoleCount(domain)) return;
  OpeningText(domain, hole, result);
  // The area comes with a sign, which is dropped for display.
  result += Fmt(", %s", Qv(kAreaQty, std::fabs(db->Domains().GetSignedArea(domain, hole)), true));
}

void ReferenceDescription(int64_t reference, std::string& result) {
  TKorvDataBase* db = TextModel();
  if (!db || !InTable(reference, db->References().Count())) return;
  TReferenceRec r;
  db->References().GetReference(reference, r);
  const TVector3 p1 = r.P1, p2 = r.P2, p3 = r.P3;
  const std::string head = Fmt("R%d ", reference);
  switch (r.Kind) {
    case rkPoint: result = head + Point(p1); break;
    case rkVector: result = head + Point(p2); break;
    case rkAxis: result = head + Point(p1) + "|" + Point(p2); break;
    case rkPlane: result = head + Point(p1) + "|" + Point(p2) + "|" + Point(p3); break;
    default: break;
  }
}

void HitLabel(const TAzonositasRec& hit, std::string& result) {
  const int32_t index = hit.Index;
  TKorvDataBase* db = TextModel();
  switch (hit.Kind) {
    case 0: result = Fmt(ProgramText(2217) + ", ", index); break;
    case 1: {
      if (!db) return;
      TLineFpAttrRec fp;
      ReadLineFpAttr(*db, index, fp);
      // Mid-nodes are numbered after the model's nodes: with 10 nodes, edge number 3 gives node
      // 13.
      result = Fmt(ProgramText(2217) + ", ", int64_t(fp.EdgeNumber) + db->NodeCount());
      break;
    }
    case 4: {
      std::string type;
      GetSurfaceTypeText(index, type);
      result = Fmt(type + ", ", index);
      break;
    }
    default: break;
  }
}
