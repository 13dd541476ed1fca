/*
 * Reads, surveys and changes the elastic bed kept in the property blocks of surface elements and
 * domains. A block is copied out of its record, unpacked into a TAreaBed, changed and packed
 * again, so that elements and domains go through the same helpers. SurveyAreaBeds condenses the
 * selection into common values, a mode and a failure code; AreaZeroStiffness tests entered values,
 * and ApplyAreaBeds writes them. These three go by the selection flags in the database and keep no
 * state between calls.
 */
#include "edit/elements/SurfaceSupportEdit.h"

#include <cstring>

#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Where behaviours and limits sit in the reserved end of the property block.
constexpr size_t kBehaviourAt = 0, kLimitAt = 3;

// Copies the bytes instead of casting a pointer into the record, since a cast at a byte offset
// could break the alignment and aliasing rules.
TDomainProps PropsOfSurface(const TSurfaceRec& r) {
  TDomainProps p;
  std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + kSurfacePropsOffset, sizeof p);
  return p;
}

// Changes only the record it is given. ApplyAreaBeds works on a copy, so nothing reaches the store
// until SetSurface is called.
void PutPropsOfSurface(TSurfaceRec& r, const TDomainProps& p) {
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + kSurfacePropsOffset, &p, sizeof p);
}

TDomainProps PropsOfDomain(const TDBRegioObj& d, int64_t i) {
  TDomainRec r;
  d.GetDomain(i, r);
  return r.Props;
}

// A range test, which holds only while the four element kinds stay consecutive, with plane stress
// first and shell last.
bool IsElement(uint8_t kind) { return kind >= ekPlaneStress && kind <= ekShell; }

}  // namespace

// The three behaviour bytes fill Reserved 0 to 2 and the three float limits follow from byte 3 to
// 14. The limits are therefore not aligned for direct float access, and memcpy is needed.
TAreaBed AreaBedOf(const TDomainProps& props) {
  TAreaBed bed;
  std::memcpy(bed.Stiffness, props.Bed, sizeof bed.Stiffness);
  std::memcpy(bed.Behaviour, props.Reserved + kBehaviourAt, sizeof bed.Behaviour);
  std::memcpy(bed.Limit, props.Reserved + kLimitAt, sizeof bed.Limit);
  return bed;
}

// Overwrites all three components, so a caller that changes only one has to start from AreaBedOf,
// as WithBed does.
void PutAreaBed(TDomainProps& props, const TAreaBed& bed) {
  std::memcpy(props.Bed, bed.Stiffness, sizeof bed.Stiffness);
  std::memcpy(props.Reserved + kBehaviourAt, bed.Behaviour, sizeof bed.Behaviour);
  std::memcpy(props.Reserved + kLimitAt, bed.Limit, sizeof bed.Limit);
}

// Stiffness alone decides: 0, 0, 500 is a bed, while a stored behaviour or limit with zero
// stiffness is not.
bool CarriesBed(const TDomainProps& props) {
  if (!IsElement(props.Kind)) return false;
  const TAreaBed bed = AreaBedOf(props);
  return bed.Stiffness[0] + bed.Stiffness[1] + bed.Stiffness[2] > 0;
}

// The values are single bits so that the kinds of a selection can be joined with OR: a membrane
// and a shell give 1 | 4 = 5. Both plane kinds share bit 1 because they take the same components.
uint8_t AreaKindBit(uint8_t kind) {
  switch (kind) {
    case ekPlaneStress:
    case ekPlaneStrain: return 1;
    case ekPlate: return 2;
    case ekShell: return 4;
    default: return 0;
  }
}

bool IsRigidSurface(const TKorvDataBase& db, int64_t surface) {
  const TDBVonalObj& lines = db.Lines();
  const TSurfaceRec& r = db.Surfaces().Surface(surface);
  const int corners = TDBFeluletObj::CornersOf(r);
  // Without this test a surface with no corners would pass the loop untested and count as rigid.
  if (corners <= 0) return false;
  for (int k = 0; k < corners; ++k) {
    const int32_t l = r.Edges[k];
    if (l < 1 || l > lines.Count() || lines.GetFpAttrValue(l) == 0) return false;
  }
  return true;
}

void NormaliseAreaSelection(TKorvDataBase& db) { db.Domains().SyncSelection(); }

// Walks the whole model, not just the selection, and takes all three components of each element
// kind, zeros included; SupportValueList makes the final lists from these raw values.
TAreaBedLists AreaBedValueLists(const TKorvDataBase& db) {
  std::vector<double> k, f;
  auto take = [&](const TDomainProps& p) {
    if (!IsElement(p.Kind)) return;
    const TAreaBed bed = AreaBedOf(p);
    for (int c = 0; c < 3; ++c) {
      k.push_back(Val(bed.Stiffness[c]));
      f.push_back(Val(bed.Limit[c]));
    }
  };
  const TDBFeluletObj& s = db.Surfaces();
  for (int64_t i = 1; i <= s.Count(); ++i) take(PropsOfSurface(s.Surface(i)));
  const TDBRegioObj& d = db.Domains();
  for (int64_t i = 1; i <= d.Count(); ++i) take(PropsOfDomain(d, i));
  TAreaBedLists lists;
  lists.Stiffness = SupportValueList(std::move(k), {0, 1e4}, 0, false);
  lists.Limit = SupportValueList(std::move(f), {}, 0, true);
  return lists;
}

TAreaBedSurvey SurveyAreaBeds(TKorvDataBase& db) {
  TAreaBedSurvey s;
  auto fold = [&](const TDomainProps& p) {
    const uint8_t bit = AreaKindBit(p.Kind);
    // Noted before the bed test, so an element without a bed still counts for the define mode but
    // adds nothing to the common values.
    s.KindsPresent |= bit;
    if (!CarriesBed(p)) return;
    const TAreaBed bed = AreaBedOf(p);
    for (size_t c = 0; c < 3; ++c) {
      FoldSupportValue(s.CommonStiffness[c], bed.Stiffness[c]);
      // Behaviour and limit are folded only for a direction that has stiffness; values left in an
      // unused direction stay out of the summary.
      if (bed.Stiffness[c] > 0) {
        FoldSupportCode(s.CommonBehaviour[c], BehaviourToDialog(bed.Behaviour[c]));
        FoldSupportValue(s.CommonLimit[c], bed.Limit[c]);
      }
    }
    // Only kinds with a bed are joined here. A supported membrane and a supported plate give 1 | 2
    // = 3 and end in Failure 1, while a membrane and a shell give 5 and pass.
    s.KindsSupported |= bit;
    ++s.SupportedCount;
  };
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    const TDomainProps p = PropsOfSurface(surfaces.Surface(i));
    if (!IsElement(p.Kind)) continue;
    if (s.SurfaceCount++ == 0) s.FirstSurface = int32_t(i);
    if (IsRigidSurface(db, i)) ++s.RigidSurfaceCount;
    fold(p);
  }
  const TDBRegioObj& domains = db.Domains();
  for (int64_t i = 1; i <= domains.Count(); ++i) {
    if (!domains.HasFlag(i, kFlagsSelected)) continue;
    const TDomainProps p = PropsOfDomain(domains, i);
    if (!IsElement(p.Kind)) continue;
    if (s.DomainCount++ == 0) s.FirstDomain = int32_t(i);
    fold(p);
  }
  for (double& limit : s.CommonLimit)
    if (limit == 0) limit = kSupportUnset;
  // A behaviour still at its starting value -2 had no direction with stiffness to fold, so the
  // dialog starts from choice 1.
  for (int32_t& b : s.CommonBehaviour)
    if (b == -2) b = 1;
  // The dialog's choices, and what ends the tool.
  if (s.KindsSupported == 3 || s.KindsSupported == 7) s.Failure = 1;
  else if (s.RigidSurfaceCount > 0 && s.RigidSurfaceCount == s.SurfaceCount) s.Failure = 2;
  s.RigidWarning = s.Failure == 0 && s.RigidSurfaceCount > 0;
  const uint8_t k = s.KindsPresent;
  // Define needs a single kind group: membranes with shells give 5 and switch it off, although
  // modify stays possible if one of them carries a bed.
  s.DefineEnabled = k == 1 || k == 2 || k == 4;
  // A plate takes away x and y, a membrane takes away z. Plates alone leave only z, and membranes
  // with shells leave x and y.
  s.Components = {!(k & 2), !(k & 2), !(k & 1)};
  const uint8_t sup = s.KindsSupported;
  // The test against 0 is needed because an empty set has no bit that would rule a component out.
  s.Present = {sup != 0 && !(sup & 2), sup != 0 && !(sup & 2), sup != 0 && !(sup & 1)};
  s.ModifyEnabled = s.SupportedCount > 0;
  s.Mode = s.ModifyEnabled ? 1 : s.DefineEnabled ? 0 : 2;
  if (s.Failure == 0 && s.Mode == 2) s.Failure = 3;
  return s;
}

namespace {

// The bed with the dialog's values, fitted to the element kind.
TDomainProps WithBed(TDomainProps p, const TSupportInput& in) {
  // Starts from the stored bed, so a negative stiffness or limit and a behaviour of 0 or less
  // leave the old value in place.
  TAreaBed bed = AreaBedOf(p);
  for (int c = 0; c < 3; ++c) {
    if (in.Working.Stiffness[c] >= 0) bed.Stiffness[c] = float(in.Working.Stiffness[c]);
    if (in.Working.Limit[c] >= 0) bed.Limit[c] = float(in.Working.Limit[c]);
    if (in.Behaviour[size_t(c)] > 0) bed.Behaviour[c] = uint8_t(BehaviourFromDialog(in.Behaviour[size_t(c)]));
  }
  auto clear = [&bed](int c) {
    bed.Stiffness[c] = 0;
    bed.Behaviour[c] = 0;
    bed.Limit[c] = 0;
  };
  // Cleared after the input is merged, so a z value meant for shells cannot end up in a membrane
  // of the same selection.
  if (p.Kind == ekPlaneStress || p.Kind == ekPlaneStrain) clear(2);
  if (p.Kind == ekPlate) clear(0), clear(1);
  PutAreaBed(p, bed);
  return p;
}

}  // namespace

TAreaBedResult ApplyAreaBeds(TKorvDataBase& db, const TSupportInput& in) {
  TAreaBedResult result;
  const bool modify = in.Mode == 1;
  TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    TSurfaceRec r = surfaces.Surface(i);
    const TDomainProps p = PropsOfSurface(r);
    // Modify touches only elements that already carry a bed; define also gives one to those
    // without. Rigid elements are skipped in both modes.
    if (!IsElement(p.Kind) || IsRigidSurface(db, i) || (modify && !CarriesBed(p))) continue;
    PutPropsOfSurface(r, WithBed(p, in));
    // Changed depends on what SetSurface reports, while Count rises for each element handled, so
    // Count can be above 0 with Changed still false.
    if (surfaces.SetSurface(i, r)) result.Changed = true;
    ++result.Count;
  }
  TDBRegioObj& domains = db.Domains();
  for (int64_t i = 1; i <= domains.Count(); ++i) {
    if (!domains.HasFlag(i, kFlagsSelected)) continue;
    const TDomainProps p = PropsOfDomain(domains, i);
    if (!IsElement(p.Kind) || (modify && !CarriesBed(p))) continue;
    if (domains.SetProperties(i, WithBed(p, in))) result.Changed = true;
    ++result.Domains;
  }
  return result;
}

TZeroStiffness AreaZeroStiffness(const TKorvDataBase& db, const TSupportInput& in) {
  TZeroStiffness z;
  if (in.Mode == 0) {
    if (in.Working.Stiffness[0] + in.Working.Stiffness[1] + in.Working.Stiffness[2] == 0) z.Text = 1710;
    return z;
  }
  const TDBFeluletObj& surfaces = db.Surfaces();
  int32_t n = 0, zero = 0;
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    ++n;
    const TDomainProps p = PropsOfSurface(surfaces.Surface(i));
    if (!CarriesBed(p)) continue;
    const TAreaBed bed = AreaBedOf(p);
    double sum = 0;
    // Adds up what the element would end with, a negative input standing for the stored value.
    // With 100, 100, 0 stored, entering 0 for x alone leaves 100; entering 0 for x and y leaves 0
    // and is counted.
    for (int c = 0; c < 3; ++c) sum += in.Working.Stiffness[c] >= 0 ? in.Working.Stiffness[c] : bed.Stiffness[c];
    zero += sum == 0;
  }
  return ZeroStiffnessOf(n, zero, 1713);
}
