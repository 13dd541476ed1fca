/*
 * Surveys the selected surface elements or domains for a properties dialog, and writes the
 * dialog's values back to them. A survey folds the common values and notes whether the normals
 * allow kinds other than shell; the apply step then changes the selected records and returns
 * counts and a summary text. The Finish functions are separate, so the caller runs them after the
 * changes to announce and process them. For domains, the preparation step can first build domains
 * from selected holes or contour lines, and MakeOpenings goes the other way, from domains to
 * holes.
 */
#include "edit/elements/SurfaceElementEdit.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "edit/elements/ValueLists.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextContext.h"

using texts::Fmt;
using texts::Qv;

namespace {

constexpr int32_t kThicknessQuantity = 4;
constexpr float kMinThickness = 1e-6f;
// Kinds 1-4: membrane (plane stress), membrane (plane strain), plate, shell.
constexpr int32_t kKindTexts[4] = {494, 493, 495, 496};

void AddPart(std::string& summary, const std::string& part) {
  if (part.empty()) return;
  if (!summary.empty()) summary += "; ";
  summary += part;
}

// Shifts kinds 1-4 to codes 2-5 and gives 1 to kind 0 and anything above 4, which leaves 0 free to
// mean mixed in FoldKind.
int32_t KindCode(uint8_t kind) { return kind >= 1 && kind <= 4 ? kind + 1 : 1; }

// A summary of 6 means no kind seen yet. Kinds 3, 3 and 4 take it from 6 to 4, keep it at 4, then
// make it 0. It stays 0 from there, because KindCode never returns 0.
void FoldKind(int32_t& summary, uint8_t kind) {
  const int32_t code = KindCode(kind);
  if (summary == 6) summary = code;
  else if (summary != code) summary = 0;
}

// The common properties of surfaces and domains, folded the same way.
template <class Survey>
void FoldProperties(Survey& s, float thickness, int32_t material, int32_t xRef, int32_t zRef) {
  // The merged fields become -1 once two values differ. The Last fields below keep the latest
  // usable value even then, so they still hold a real value for a mixed selection.
  MergeIntValue(s.Material, material, -1, -2);
  MergeSingleValue(s.Thickness, thickness, -1, -2);
  MergeIntValue(s.XReference, xRef, -1, -2);
  MergeIntValue(s.ZReference, zRef, -1, -2);
  if (material > 0) s.LastMaterial = material;
  if (thickness >= kMinThickness) s.LastThickness = thickness;
  if (xRef >= 0) s.LastXReference = xRef;
  if (zRef >= 0) s.LastZReference = zRef;
}

// A part appears only if its flag is set and its value is above 0, so callers may pass -1 or 0 for
// values that were not given. The kind is also held to 1-4 because it indexes kKindTexts.
std::string PropertiesSummary(TKorvDataBase& db, uint8_t flags, int32_t material, int32_t kind, float thickness,
                              int32_t xRef, int32_t zRef) {
  std::string summary;
  if ((flags & sfMaterial) && material > 0) AddPart(summary, db.Materials().GetName(material));
  if ((flags & sfKind) && kind >= 1 && kind <= 4) AddPart(summary, ProgramText(kKindTexts[kind - 1]));
  if ((flags & sfThickness) && thickness > 0) AddPart(summary, Qv(kThicknessQuantity, thickness, true));
  if ((flags & sfXReference) && xRef > 0) AddPart(summary, Fmt(ProgramText(4104), xRef));
  if ((flags & sfZReference) && zRef > 0) AddPart(summary, Fmt(ProgramText(4103), zRef));
  return summary;
}

}  // namespace

// A result of 3 is the one that counts as not parallel. The surveys clear AllParallel on it, and
// that narrows the kinds on offer to shell.
bool IsParallelToGlobalPlane(const TVector3& normal) {
  return FirstNonZeroComponent(normal, kGlobalPlaneCosine) != 3;
}

// Bit k stands for kind k: 0x1E sets bits 1 to 4, 0x10 only bit 4, the shell.
uint8_t AllowedSurfaceKinds(bool allParallel) { return allParallel ? 0x1E : 0x10; }

// A kind picked from another element is replaced by shell when the selection is not all parallel,
// in line with AllowedSurfaceKinds.
uint8_t PickedSurfaceKind(bool allParallel, uint8_t pickedKind) { return allParallel ? pickedKind : 4; }

TSurfaceSurvey SurveySurfaceSelection(TKorvDataBase& db) {
  TSurfaceSurvey s;
  TDBFeluletObj& surfaces = db.Surfaces();
  const TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    ++s.Selected;
    const TSurfaceRec& r = surfaces.Surface(i);
    TVector3 n;
    // An element whose normal cannot be obtained leaves AllParallel as it is.
    if (surfaces.GetNormal(i, n) && !IsParallelToGlobalPlane(n)) s.AllParallel = false;
    bool rigid = true;
    const int corners = TDBFeluletObj::CornersOf(r);
    for (int k = 0; k < corners; ++k) {
      const int32_t e = r.Edges[k];
      // One edge with an invalid line number or a zero attribute value is enough to make the
      // element not rigid. ApplySurfaceValues repeats this test, so both must change together or
      // RigidCount no longer matches the elements skipped there.
      if (e < 1 || e > lines.Count() || lines.GetFpAttrValue(e) == 0) rigid = false;
    }
    if (rigid) ++s.RigidCount;
    const uint8_t kind = r.Kind;
    FoldKind(s.KindSummary, kind);
    // Elements of kind 0 set a flag but stay out of the property merge, so their values cannot
    // turn a common thickness or material into a mixed one.
    if (kind == 0) s.HasKindZero = true;
    else if (kind <= 4) FoldProperties(s, r.Thickness, r.Material, r.XReference, r.ZReference);
  }
  return s;
}

std::vector<double> ThicknessList(const TKorvDataBase& db) {
  std::vector<double> values;
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i)
    if (surfaces.Surface(i).Kind != 0) values.push_back(Val(surfaces.Surface(i).Thickness));
  const TDBRegioObj& domains = db.Domains();
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    TDomainRec r;
    domains.GetDomain(d, r);
    if (r.Props.Kind != 0) values.push_back(Val(r.Props.Thickness));
  }
  // Singles: values that agree in single precision are one value.
  for (double& v : values) v = double(float(v));
  // The 1e-6 tolerance comes on top of the rounding to single, and kMinThickness is passed as the
  // lower bound of the list.
  return DistinctSorted(std::move(values), 1e-6, kMinThickness);
}

// Mode 0 turns on all five bits whatever the values are, so the apply step still tests each value
// for being negative. In other modes a bit needs a usable value: a thickness of 0 or a material of
// -1 leaves its bit off.
uint8_t SurfaceEffectiveFlags(const TSurfaceValues& v) {
  if (v.Mode == 0) return 0x1F;
  uint8_t f = 0;
  if (v.Kind >= 1 && v.Kind <= 4) f |= sfKind;
  if (v.Material >= 0) f |= sfMaterial;
  if (v.Thickness >= kMinThickness) f |= sfThickness;
  if (v.XReference >= 0) f |= sfXReference;
  if (v.ZReference >= 0) f |= sfZReference;
  return f;
}

TSurfaceApplyResult ApplySurfaceValues(TKorvDataBase& db, const TSurfaceValues& v) {
  TSurfaceApplyResult out;
  const uint8_t flags = SurfaceEffectiveFlags(v);
  TDBFeluletObj& surfaces = db.Surfaces();
  const TDBVonalObj& lines = db.Lines();
  TDBVasParObj& params = surfaces.Params();
  const bool toConcrete = v.Material > 0 && db.Materials().KindOf(v.Material) == mkConcrete;
  if (surfaces.SelectedCount() == 0) return out;
  // The domains first: a domain hands its properties down to its elements,
  // material and all, so written after them it would take back the
  // elements' new material.
  TDBRegioObj& domains = db.Domains();
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    // A domain is written only when all its elements are selected. With a partial selection the
    // domain record stays as it is and just the selected elements change.
    if (!domains.AllSurfacesSelected(d)) continue;
    TDomainRec r;
    domains.GetDomain(d, r);
    TDomainProps props = r.Props;
    if ((flags & sfKind) && v.Kind >= 0) props.Kind = uint8_t(v.Kind);
    if ((flags & sfXReference) && v.XReference >= 0) props.XReference = v.XReference;
    if ((flags & sfZReference) && v.ZReference >= 0) props.ZReference = v.ZReference;
    if ((flags & sfThickness) && v.Thickness >= 0) props.Thickness = v.Thickness;
    // The call stands before the || so that it runs for each domain. With the operands swapped,
    // the first change would stop the later domains from being written.
    out.Changed = domains.SetProperties(d, props) || out.Changed;
    ++out.Domains;
  }
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    // Works on a copy, read after the domain loop so that it includes what the domains handed
    // down. SetSurface writes it back below.
    TSurfaceRec r = surfaces.Surface(i);
    bool rigid = true;
    for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) {
      const int32_t e = r.Edges[k];
      if (e < 1 || e > lines.Count() || lines.GetFpAttrValue(e) == 0) rigid = false;
    }
    // Rigid elements are passed over in both modes. Elements of kind 0 receive values only in
    // define mode, since a modification has no defined properties to change there.
    if (rigid || (r.Kind == 0 && v.Mode != 0)) continue;
    TReinforcementParamRec p;
    params.GetParams(i, p);
    const TReinforcementParamRec paramsBefore = p;
    // In define mode a value the dialog left empty keeps the element's own.
    if ((flags & sfMaterial) && v.Material >= 0) {
      r.Material = v.Material;
      // Reinforcement parameters follow the element only where they are already defined. Their
      // concrete changes only if the new material is a concrete, so choosing another material
      // leaves the former concrete in place.
      if (p.Defined && toConcrete) p.Concrete = v.Material;
    }
    if ((flags & sfKind) && v.Kind >= 0) r.Kind = uint8_t(v.Kind);
    if ((flags & sfThickness) && v.Thickness >= 0) {
      r.Thickness = v.Thickness;
      if (p.Defined) p.Thickness = v.Thickness;
    }
    if ((flags & sfXReference) && v.XReference >= 0) r.XReference = v.XReference;
    if ((flags & sfZReference) && v.ZReference >= 0) r.ZReference = v.ZReference;
    bool changed = surfaces.SetSurface(i, r);
    // The parameters are stored only if their bytes differ from the copy taken before, and such a
    // difference counts as a change even if the element record itself stayed the same.
    if (std::memcmp(&p, &paramsBefore, sizeof p) != 0) {
      params.PutParams(i, p);
      changed = true;
    }
    out.Changed = out.Changed || changed;
    // Counts the elements handled, including those that already had the values; Changed tells
    // whether anything differed.
    ++out.Count;
  }
  const std::string summary = PropertiesSummary(db, flags, v.Material, v.Kind, v.Thickness, v.XReference, v.ZReference);
  std::string prefix;
  // Twelve elements without a whole domain give "12x", and with a summary "12x (...)". A single
  // element gets no prefix, so its summary stands alone in brackets.
  if (out.Count > 1)
    prefix = out.Domains == 0 ? std::to_string(out.Count) + "x" : Fmt(ProgramText(1706), out.Count, out.Domains);
  if (summary.empty()) out.Summary = prefix;
  else out.Summary = prefix.empty() ? "(" + summary + ")" : prefix + " (" + summary + ")";
  return out;
}

// The kinds are announced together with kModelChanged, then the same four are processed, and the
// geometry is updated last. ApplySurfaceValues does none of this itself.
void FinishSurfaceChanges(TKorvDataBase& db) {
  db.Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports} | kModelChanged);
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  db.UpdateGeometry();
}

// --- Domains ---

namespace {

void TestDomainNormal(TDBRegioObj& domains, int64_t d, TDomainSurvey& s) {
  TVector3 n;
  domains.GetNormal(d, n);
  if (!IsParallelToGlobalPlane(n)) s.AllParallel = false;
}

}  // namespace

// Selected domains are only surveyed and the function returns early. Holes and lines are looked at
// only when no domain is selected, and Result then tells whether at least one domain came out of
// them.
TDomainSurvey PrepareDomainSelection(TKorvDataBase& db) {
  TDomainSurvey s;
  TDBRegioObj& domains = db.Domains();
  s.DomainsSelected = domains.SelectedCount() > 0;
  if (s.DomainsSelected) {
    s.Result = true;
    for (int64_t d = 1; d <= domains.Count(); ++d) {
      if (!domains.HasFlag(d, kFlagsSelected)) continue;
      ++s.Selected;
      TestDomainNormal(domains, d, s);
      TDomainRec r;
      domains.GetDomain(d, r);
      const uint8_t kind = r.Props.Kind;
      FoldKind(s.KindSummary, kind);
      if (kind >= 1 && kind <= 4)
        FoldProperties(s, r.Props.Thickness, r.Props.Material, r.Props.XReference, r.Props.ZReference);
    }
    return s;
  }
  // Selected holes become domains of their own; the hole index stays where
  // a conversion took the hole out.
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    int64_t h = 1;
    while (h <= domains.HoleCount(d)) {
      // A hole that is not selected or fails to convert moves the index on; without that step a
      // failed conversion would repeat forever.
      if (!domains.HoleHasFlag(d, h, kFlagsSelected) || !domains.HoleToDomain(d, h)) {
        ++h;
        continue;
      }
      // The new domain is the last in the table, so the count is its number. The outer loop reads
      // the count afresh and therefore reaches it too.
      const int64_t made = domains.Count();
      domains.SetFlag(made, kFlagsSelected, true);
      TestDomainNormal(domains, made, s);
      ++s.Built;
      s.Result = true;
    }
  }
  TDBVonalObj& lines = db.Lines();
  if (lines.SelectedCount() > 0) {
    const TDBFeluletObj& surfaces = db.Surfaces();
    TChainFile& edges = lines.GetSurfaceChain();
    for (int64_t l = 1; l <= lines.Count(); ++l) {
      if (!lines.HasFlag(l, kFlagsSelected)) continue;
      const uint8_t kind = lines.GetKind(l);
      // Truss and beam lines are deselected before the contour search, so a bar lying across the
      // selection does not take part in an outline.
      bool drop = kind == lkTruss || kind == lkBeam;
      // An edge of elements that already belong to a domain outlines nothing new.
      if (!drop && lines.HasFlag2(l, kLine2SurfaceEdge)) {
        for (const int32_t e : edges.ChainValues(l))
          if (e >= 1 && e <= surfaces.Count() && surfaces.Surface(e).Domain > 0) drop = true;
      }
      if (drop) lines.SetFlag(l, kFlagsSelected, false);
    }
    // Domains selected now: the ones the loops made or found. Those made
    // from holes stay selected beside them.
    std::vector<bool> fromHoles;
    domains.Flags().GetSelection(fromHoles);
    // Numbers above this count belong to domains made by the contour search and are added to
    // Built. Existing domains that the search merely selected show up only in Selected.
    const int64_t before = domains.Count();
    const bool built = domains.CreateFromContours();
    // The selection saved before the search is put back here. The vector counts from 0 and domains
    // from 1, hence d - 1, and the size test covers a vector shorter than the table.
    for (int64_t d = 1; d <= before && size_t(d - 1) < fromHoles.size(); ++d)
      if (fromHoles[size_t(d - 1)]) domains.SetFlag(d, kFlagsSelected, true);
    s.Result = s.Result || built;
    for (int64_t d = before + 1; d <= domains.Count(); ++d) {
      TestDomainNormal(domains, d, s);
      ++s.Built;
    }
  }
  for (int64_t d = 1; d <= domains.Count(); ++d)
    if (domains.HasFlag(d, kFlagsSelected)) ++s.Selected;
  return s;
}

TElementApplyResult ApplyDomainValues(TKorvDataBase& db, const TSurfaceValues& v) {
  TElementApplyResult out;
  TDBRegioObj& domains = db.Domains();
  // Define mode also accepts kind 0, while modify mode needs a kind of at least 1 before it
  // replaces the domain's own.
  const bool takeKind = v.Mode == 0 || v.Kind >= 1;
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    if (!domains.HasFlag(d, kFlagsSelected)) continue;
    TDomainRec r;
    domains.GetDomain(d, r);
    TDomainProps props = r.Props;
    if (takeKind && v.Kind >= 0) props.Kind = uint8_t(v.Kind);
    // Material and thickness must be above 0 to be taken, but a reference of 0 is accepted and
    // overwrites the stored one. Values not taken leave what was copied from the record.
    if (v.Material > 0) props.Material = v.Material;
    if (v.XReference >= 0) props.XReference = v.XReference;
    if (v.ZReference >= 0) props.ZReference = v.ZReference;
    if (v.Thickness > 0) props.Thickness = v.Thickness;
    out.Changed = domains.SetProperties(d, props) || out.Changed;
    ++out.Count;
  }
  // These flags can be set without looking at the values, because PropertiesSummary leaves out
  // those of 0 or below.
  uint8_t flags = sfMaterial | sfThickness | sfXReference | sfZReference;
  if (takeKind) flags |= sfKind;
  const std::string summary = PropertiesSummary(db, flags, v.Material, v.Kind, v.Thickness, v.XReference, v.ZReference);
  if (!summary.empty())
    out.Summary = out.Count > 1 ? std::to_string(out.Count) + "x (" + summary + ")" : "(" + summary + ")";
  return out;
}

// Counterpart of FinishSurfaceChanges for domains, with line flags as the one kind processed.
void FinishDomainChanges(TKorvDataBase& db) {
  db.Changed(TDBChangeSet{ckLineFlags} | kModelChanged);
  db.ProcessChanges({ckLineFlags});
  db.UpdateGeometry();
}

int32_t MakeOpenings(TKorvDataBase& db) {
  TDBRegioObj& domains = db.Domains();
  int32_t count = 0;
  int64_t i = 1;
  // Stepping on after a successful conversion would skip the domain that moved into the freed
  // number. One that is not selected or cannot become a hole is stepped over, so the loop ends.
  while (i <= domains.Count()) {
    // A domain taken out leaves the next one at i.
    if (domains.HasFlag(i, kFlagsSelected) && domains.DomainToHole(i)) ++count;
    else ++i;
  }
  // Contours are tried after the domains and add at most 1 to the result, however many holes they
  // gave.
  if (domains.CreateHolesFromContours()) ++count;
  return count;
}
