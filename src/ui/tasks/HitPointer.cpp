/*
 * Names the mouse cursor from the kind of the first hit and from whether it is alone. A lone hit
 * gets a plain name and several mostly one ending in "_FED", while a hit that fails its constraint
 * test mostly gets "NORMAL_URES". THitFacts is asked only where the kind alone does not decide.
 * PickKinds stands apart and builds the set of kinds to look for.
 */
#include "ui/tasks/HitPointer.h"

#include "ui/tasks/Azonosit.h"

namespace {

bool IsIntersection(uint8_t k) { return kIntersectionAzonKinds.Has(k); }
// This group and the three below share no number with each other or with the switches in
// HitPointerName, so the order of those tests does not matter. Keep it so when adding a kind.
bool IsPointLike(uint8_t k) { return k == 0 || k == 9 || k == 16 || k == 31 || k == 34 || k == 37; }
bool IsMidpoint(uint8_t k) { return k == 1 || k == 2 || k == 10 || k == 17 || k == 32; }
bool IsPlainSegment(uint8_t k) { return k == 11 || k == 18 || k == 24 || k == 33; }
bool IsFoot(uint8_t k) { return k == 14 || k == 22 || k == 23 || k == 29 || k == 36; }

}  // namespace

std::string_view HitPointerName(const TModellAzonositoObj& hits, THitFacts& facts, bool meetsHit, bool meetsArc) {
  // The names are string literals, so the returned view stays valid for the whole run. An empty
  // one means the cursor is left as it is.
  const int64_t count = hits.Count();
  if (count == 0) return {};
  TAzonositasRec first;
  hits.GetHit(1, first);
  // Hits are numbered from 1, and the first decides; later ones matter only for kind 3 and for the
  // same-kind test.
  const uint8_t k = first.Kind;
  // A triangle by its corner count: the record's element kind is another matter.
  const bool triangle = k == 4 && facts.SurfaceCornerCount(first.Index) == 3;
  if (count == 1) {
    if (IsPointLike(k)) return "CSPT";
    if (IsMidpoint(k)) return "FELEZO";
    if (IsFoot(k)) return meetsHit ? "MEROLEGES" : "NORMAL_URES";
    if (IsPlainSegment(k)) return meetsHit ? "VONAL" : "NORMAL_URES";
    switch (k) {
      case 3:
        if (!meetsHit) return "NORMAL_URES";
        return facts.LineRigidBody(first.Index) >= 1 ? "MEREV" : "VONAL";
      case 8: return meetsHit ? "TAMASZELMENTI" : "NORMAL_URES";
      case 28: return meetsHit ? "VONALZO" : "NORMAL_URES";
      case 4: return triangle ? "FELULET3SZOG" : "FELULET4SZOG";
      case 5:
      case 6: return meetsHit ? "TARTOMANY" : "NORMAL_URES";
      case 7:
      case 38: return "TAMASZCSPT";
      case 12: return meetsArc ? "IV" : "NORMAL_URES";
      case 15: return "ERINTO";
      case 25:
        switch (facts.ReferenceKind(first.Index)) {
          case 0: return "REF_PONT";
          case 1: return "REF_VEKTOR";
          case 2: return "REF_TENGELY";
          case 3: return "REF_SIK";
          default: return {};
        }
      case 26: return "TEHER";
      case 27: return "ORIGO";
      case 39: return "KOTTA";
      case 40: return "TEXT";
      default: return {};  // crossings and the points on a surface keep the shape
    }
  }
  // Tested only when hits coincide; a lone crossing falls through to the empty name above.
  if (IsIntersection(k)) return "METSZES";
  if (IsPointLike(k)) return "CSPT_FED";
  if (IsMidpoint(k)) return "FELEZO_FED";
  if (IsFoot(k)) return meetsHit ? "MEROLEGES" : "NORMAL_URES";
  if (IsPlainSegment(k)) return meetsHit ? "VONAL_FED" : "NORMAL_URES";
  // Where this is used, mixed hits keep the plain name: a kind 8 hit over a node gives
  // "TAMASZELMENTI", two of kind 8 give "TAMASZELMENTI_FED".
  const bool oneKind = hits.AllHitsSameKind();
  switch (k) {
    case 3: {
      if (!meetsHit) return "NORMAL_URES";
      TAzonositasRec h;
      // The rigid name needs all hits to be lines of rigid bodies. Two such lines give
      // "MEREV_FED"; one of them with an ordinary line gives "VONAL_FED".
      for (int64_t i = 1; i <= count; ++i) {
        hits.GetHit(i, h);
        if (h.Kind != 3 || facts.LineRigidBody(h.Index) < 1) return "VONAL_FED";
      }
      return "MEREV_FED";
    }
    case 8:
      if (!meetsHit) return "NORMAL_URES";
      return oneKind ? "TAMASZELMENTI_FED" : "TAMASZELMENTI";
    case 28:
      if (!meetsHit) return "NORMAL_URES";
      return oneKind ? "VONALZO_FED" : "VONALZO";
    case 4: return triangle ? "FELULET3SZOG_FED" : "FELULET4SZOG_FED";
    case 5:
    case 6: return "TARTOMANY_FED";
    case 7:
    case 38: return oneKind ? "TAMASZCSPT_FED" : "TAMASZCSPT";
    case 12: return meetsArc ? "IV" : "NORMAL_URES";
    case 25:
      switch (facts.ReferenceKind(first.Index)) {
        case 0: return "REF_PONT_FED";
        case 1: return "REF_VEKTOR_FED";
        case 2: return "REF_TENGELY_FED";
        case 3: return "REF_SIK_FED";
        default: return {};
      }
    case 26: return "TEHER_FED";
    case 39: return "KOTTA_FED";
    // Kinds 15, 27 and 40 have a name when alone but none here, so they leave the cursor
    // unchanged.
    default: return {};
  }
}

TAzonKindSet PickKinds(const TAzonKindSet& kinds, bool architectureShown) {
  // The subtraction comes last, so it also removes architectural kinds the tool itself asked for.
  TAzonKindSet result = kinds | kBackgroundAzonKinds;
  if (!architectureShown) result = result - kArchAzonKinds;
  return result;
}
