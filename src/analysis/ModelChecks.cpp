// The checks that decide whether the model can be analysed the chosen way.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/LoadCounting.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/Exception.h"
#include "sections/SzelvenyRec.h"

namespace {

// Stops a run before it starts when the model cannot be analysed as chosen. CheckModel goes
// through numbered steps on the database and the window's counts, hands placed reinforcement to
// CheckPlacedReinforcement and asks PlaneModelRestrained about the restraints near the end. A
// refusal leaves by exception: with a text through Raise, or silently through Abort once the user
// has a list, a message or a question answered No. The steps share the database's error list and
// the selection flags, which point the user to the offending elements. Later steps rely on the
// index checks of the first.
constexpr int kParamMasses = 35, kParamOwnMasses = 38, kParamGeometric = 61;
// Applies to type 0 alone: 99 load cases pass, 100 are refused.
constexpr int32_t kMaxLinearCases = 99;
constexpr int32_t kErrorBadTrusses = 100, kErrorBadSurfaces = 103;
constexpr int32_t kErrorSectionArea = 501, kErrorSectionInertia = 502, kErrorSectionSize = 503;
constexpr int32_t kErrorConcreteCode = 1200, kErrorRebarCode = 1201, kErrorConcreteKind = 1202;
constexpr int32_t kConcrete = 2;
constexpr uint8_t kCaseSeismic = 2, kCaseModalSeismic = 3;
constexpr int32_t kTextError = 12620, kTextOrthotropic = 12621, kTextOrthotropicMaterial = 12622,
                  kTextOrthotropicHelp = 12623, kTextKindNotReinforced = 12624, kTextKindNotReinforcedHelp = 12625;
constexpr const char* kTwoBreaks = "\n\r\n\r";

// The parameter is a byte offset into the record, not a field number; a nonzero byte counts as
// set.
bool ParamByte(const TSzamParamRec& p, int byte) { return reinterpret_cast<const uint8_t*>(&p)[byte] != 0; }

[[noreturn]] void Raise(const std::string& message) { throw EKorvError(message); }
// The empty message is deliberate: at each call the error list is filled, an error has been shown
// or the user has just answered No.
[[noreturn]] void Abort() { throw EAbort(std::string()); }

// A question with a title; No ends the run without a word.
bool Ask(int32_t title, const std::string& text) { return AskYesNo(ProgramText(title) + "|" + text, 0); }

// Copies four bytes out instead of casting the pointer, since the offsets used here (27 and 31)
// are not multiples of four.
int32_t CaseInt(const TTeherEsetRec& r, int offset) {
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, 4);
  return v;
}

// Beds lie in byte-aligned records: their values are read by value.
bool AnyNonZero(float x, float y, float z) { return x != 0 || y != 0 || z != 0; }

}  // namespace

// Returns true or throws, so a caller learns of a refusal from the exception and never from a
// false. The order matters: step 1 proves the material and section numbers that step 2 and the
// reinforcement check use as indices, and step 4 may clear the flag that step 5 tests. Besides
// checking, it changes state: NonlinearBehaviour, NonlinearWithReinforcement, FirstModalCase and
// ModeTotal, and the selections.
bool TSzamElokObj::CheckModel() {
  TKorvDataBase& db = window_.Database();
  const TSzamParamRec& params = window_.Params();
  const uint8_t type = params.Type;
  TDBErrorList& errors = db.Errors();
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();

  // 1. Elements whose properties name nothing, selected and counted.
  errors.Clear();
  {
    const int64_t materials = db.Materials().Count(), sections = db.Sections().Count(),
                  references = db.References().Count();
    // The element numbers by kind, so that the list names each bar.
    std::vector<int32_t> bad[3];
    // Old selections go first, so that afterwards the selected lines are exactly the bad ones.
    lines.SelectAll(false);
    for (int64_t i = 1; i <= lines.Count(); ++i) {
      const uint8_t kind = lines.GetKind(i);
      // Also keeps kind within the three lists of bad, which it indexes below.
      if (kind > lkRib) continue;
      TLineAttrRec a{};
      lines.GetAttr(i, a);
      // Material and section are required and counted from 1. A reference of 0 means none and
      // passes; a negative one or one past the count does not.
      if (a.Material < 1 || a.Material > materials || a.Section < 1 || a.Section > sections || a.ZReference < 0 ||
          a.ZReference > references) {
        lines.Flags().SetFlags(i, kFlagsSelected);
        bad[kind].push_back(a.ElementNumber);
      }
    }
    // The kind is added to the first code, so kinds 0, 1 and 2 report 100, 101 and 102, just below
    // the 103 of the surfaces. A new line kind here would collide with that code.
    for (int k = 0; k < 3; ++k)
      if (!bad[k].empty()) errors.Add(kErrorBadTrusses + k, int32_t(bad[k].size()), bad[k], {}, std::string(), 0);
    int32_t badSurfaces = 0;
    surfaces.Flags().SelectAll(false);
    for (int64_t i = 1; i <= surfaces.Count(); ++i) {
      const TSurfaceRec& s = surfaces.Surface(i);
      if (s.Kind == 0) continue;
      // Writing !(x > 0) also catches a thickness that is not a number, because every comparison
      // with NaN is false; isfinite then catches infinity.
      if (s.Kind > 4 || s.Material < 1 || s.Material > materials || !(s.Thickness > 0) ||
          !std::isfinite(s.Thickness) || s.ZReference < 0 || s.ZReference > references || s.XReference < 0 ||
          s.XReference > references) {
        surfaces.Flags().SetFlags(i, kFlagsSelected);
        ++badSurfaces;
      }
    }
    // Surfaces are reported by count alone, with no element numbers; the selection shows which
    // they are.
    if (badSurfaces > 0) errors.Add(kErrorBadSurfaces, badSurfaces, {}, {}, std::string(), 0);
    // Lines and surfaces are both gone through before stopping, so one run shows all the bad
    // elements together.
    if (errors.Count() > 0) Abort();
  }

  // 2. Sections in use must have an area, inertias and a size.
  {
    const TDBSzelvenyObj& sections = db.Sections();
    // One slot more than there are sections, because they are numbered from 1; slot 0 stays
    // unused.
    std::vector<bool> used(size_t(sections.Count()) + 1, false);
    for (int64_t i = 1; i <= lines.Count(); ++i) {
      if (lines.GetKind(i) > lkRib) continue;
      TLineAttrRec a{};
      lines.GetAttr(i, a);
      used[size_t(a.Section)] = true;  // in range after step 1
    }
    for (int32_t k = 1; k < int32_t(used.size()); ++k) {
      // A faulty section that no truss, beam or rib uses does not stop the run.
      if (!used[size_t(k)]) continue;
      TSzelvenyRec r{};
      sections.GetRecord(k, r);
      const std::string name = r.Name.Get();
      // The three tests are independent, so one section can be listed up to three times: with A,
      // Iy and Height all 0 it gives 501, 502 and 503. The negated comparisons also catch NaN.
      if (!(r.A > 0)) errors.AddText(kErrorSectionArea, name);
      if (!(r.It > 0) || !(r.Iy > 0) || !(r.Iz > 0)) errors.AddText(kErrorSectionInertia, name);
      if (!(r.Width > 0) || !(r.Height > 0)) errors.AddText(kErrorSectionSize, name);
    }
    if (errors.Count() > 0) Abort();
  }

  // 3. A linear run of nonlinear elements takes them as linear when asked.
  if (type == 0 && NonlinearBehaviour) {
    if (!Ask(4016, ProgramText(4017) + ProgramText(4018) + ProgramText(4019) + "\r\n\r\n" + ProgramText(4020)))
      Abort();
    NonlinearBehaviour = false;
  }
  // 4. Without surfaces nothing is reinforced: the run is nonlinear only by
  // what the model itself holds.
  if (window_.SurfaceCount() == 0 && window_.NonlinearWithReinforcement) {
    // Clearing the flag also skips step 5. NonlinearBehaviour is then taken afresh from the model;
    // the restricted result is not needed here.
    window_.NonlinearWithReinforcement = false;
    bool restricted = false;
    NonlinearBehaviour = db.NonlinearityInfo(restricted);
  }
  // 5.
  if (window_.NonlinearWithReinforcement) CheckPlacedReinforcement();

  // 6., 7. Something to analyse.
  if (window_.Calc.NodeCount() == 0) Raise(ProgramText(449));
  // Springs and gaps are counted from the line kinds and enter the total below, so a model of
  // springs alone is accepted as something to analyse.
  const int64_t springLines = [&] {
    std::array<int32_t, 10> kinds{};
    lines.GetKindCounts(kinds);
    return int64_t(kinds[lkSpring]) + kinds[lkGap];
  }();
  // The first term is widened so that the whole sum is done in 64 bits. Supports, rigid bodies or
  // interfaces alone are enough to pass.
  if (int64_t(window_.TrussCount()) + window_.BeamCount() + window_.RibCount() + window_.SurfaceCount() +
          db.RigidBodies().Count() + db.Supports().Count() + springLines + db.Interfaces().Count() ==
      0)
    Raise(ProgramText(451));

  // 8. Seismic cases of a linear run.
  window_.FirstModalCase = 0;
  // Both values are reset for every type, so a nonlinear run does not keep those of an earlier
  // linear one.
  window_.ModeTotal = 0;
  const TDBTeherEsetObj& cases = db.LoadCases();
  if (type == 0) {
    for (int64_t c = 1; c <= cases.Count(); ++c) {
      TTeherEsetRec r{};
      cases.GetLoadCase(c, r);
      // Each case of type 2 adds its number at offset 31 to ModeTotal, while the first case of
      // type 3 is remembered by its index. Cases of types 2, 2 and 3 holding 5 and 10 there give
      // ModeTotal 15 and FirstModalCase 3.
      if (r.Type == kCaseSeismic) {
        if (CaseInt(r, 27) <= 0) Raise(ProgramText(452));
        window_.ModeTotal += CaseInt(r, 31);
      } else if (r.Type == kCaseModalSeismic && window_.FirstModalCase == 0) {
        window_.FirstModalCase = int32_t(c);
      }
    }
    // Tested after the loop because the type 3 case may stand before or after the type 2 cases.
    if (window_.ModeTotal > 0 && window_.FirstModalCase == 0) Raise(ProgramText(452));
    // 9.
    if (cases.Count() > kMaxLinearCases) Raise(FormatTextArgs(ProgramText(454), {std::to_string(kMaxLinearCases)}));
  }

  // 10., 11. Properties for the elements.
  const int64_t elements = int64_t(window_.TrussCount()) + window_.BeamCount() + window_.RibCount();
  if (db.Materials().Count() == 0 && elements + window_.SurfaceCount() > 0) Raise(ProgramText(457));
  if (db.Sections().Count() == 0 && elements > 0) Raise(ProgramText(458));

  // 12. Domains that were never meshed.
  {
    TDBRegioObj& domains = db.Domains();
    for (int64_t d = 1; d <= domains.Count(); ++d) {
      // Passes domains that have surfaces, and those whose area is at most 0.00001, which are too
      // small to ask about.
      if (!domains.SurfacesOf(d).empty() || !(domains.GetArea(d) > 0.00001)) continue;
      // Yes leaves the loop, so a single answer covers all the remaining unmeshed domains too.
      if (Ask(4014, ProgramText(4015) + "\r\n" + ProgramText(124))) break;
      domains.Flags().SelectAll(false);
      // Starting at d is enough: the domains before it have already passed the same test.
      for (int64_t e = d; e <= domains.Count(); ++e)
        if (domains.SurfacesOf(e).empty() && domains.GetArea(e) > 0.00001) domains.Flags().SetFlags(e, kFlagsSelected);
      Abort();
    }
  }

  // 13. Edge supports off every surface element.
  {
    TDBTamaszObj& supports = db.Supports();
    bool any = false;
    for (int64_t i = 1; i <= supports.Count(); ++i) {
      TSupportRec s{};
      supports.GetSupport(i, s);
      // Supports of these three kinds need a surface in their first slot; 0 there means none.
      if ((s.Kind == 2 || s.Kind == 5 || s.Kind == 6) && s.Surface[0] == 0) {
        // The selection is cleared at the first hit only, so a model that passes this step keeps
        // the selection it had.
        if (!any) supports.Flags().SelectAll(false);
        any = true;
        supports.Flags().SetFlags(i, kFlagsSelected);
      }
    }
    if (any) Raise(ProgramText(4021) + kTwoBreaks + ProgramText(4022));
  }

  // 14. Line interfaces join ribs or surface edges only.
  {
    TDBInterfaceObj& interfaces = db.Interfaces();
    interfaces.Flags().SelectAll(false);
    bool any = false;
    // The range is tested before GetKind, so a side numbered 0 or past the last line counts as not
    // edge-like instead of being looked up.
    auto edgeLike = [&](int32_t l) {
      return l >= 1 && l <= lines.Count() && (lines.GetKind(l) == lkRib || lines.GetKind(l) == lkElementEdge);
    };
    for (int64_t i = 1; i <= interfaces.Count(); ++i) {
      TInterfaceRec r{};
      interfaces.GetInterface(i, r);
      // Both sides must qualify; interfaces of other kinds are not looked at.
      if (r.Kind == ikLines && !(edgeLike(r.Side1) && edgeLike(r.Side2))) {
        interfaces.Flags().SetFlags(i, kFlagsSelected);
        any = true;
      }
    }
    if (any) Raise(ProgramText(4023) + kTwoBreaks + ProgramText(4024));
  }

  // 15. Something to load the structure.
  const TDBCspObj& nodes = db.Nodes();
  // For these types a prescribed displacement at a node or on a line replaces a load. The two
  // searches end at the first one found.
  if ((type == 0 || type == 1 || type == 4) && db.Loads().Count() == 0) {
    bool prescribed = false;
    for (int64_t i = 1; i <= nodes.Count() && !prescribed; ++i) {
      TNodeAttrRec a{};
      nodes.GetAttr(i, a);
      prescribed = HasPrescribed(a.Prescribed);
    }
    for (int64_t i = 1; i <= lines.Count() && !prescribed; ++i) {
      TLineFpAttrRec fp{};
      lines.GetFpAttr(i, fp);
      prescribed = HasPrescribed(fp.Prescribed);
    }
    if (!prescribed) Raise(ProgramText(461));
  }

  // 16. Something to vibrate.
  if ((type == 2 || type == 3) && db.Masses().Count() == 0 && params.CaseId == 0 &&
      !ParamByte(params, kParamOwnMasses))
    Raise(ProgramText(462));

  // 17. What a geometrically nonlinear run cannot follow.
  if (type == 4 || (type == 1 && ParamByte(params, kParamGeometric))) {
    // One node belonging to a rigid body is enough to refuse the run.
    for (int64_t i = 1; i <= nodes.Count(); ++i)
      if (nodes.GetRigidBody(i) > 0) Raise(ProgramText(4010));
    for (int64_t i = 1; i <= lines.Count(); ++i) {
      if (lines.GetKind(i) != lkRib) continue;
      TLineAttrRec a{};
      lines.GetAttr(i, a);
      const int32_t s = a.Rib.Surface[0];
      // Refuses an eccentric rib on a shell element. The bounds of s are tested before the surface
      // is read, so a rib with no surface passes.
      if ((a.Rib.Reserved != 0 || a.Rib.EccentricityY != 0 || a.Rib.EccentricityZ != 0) && s >= 1 &&
          s <= surfaces.Count() && surfaces.Surface(s).Kind == ekShell)
        Raise(ProgramText(4011));
    }
  }

  // 18. Masses move with their node.
  if ((type == 2 || type == 3) && ParamByte(params, kParamMasses)) {
    const TDBTomegObj& masses = db.Masses();
    for (int64_t i = 1; i <= masses.Count(); ++i) {
      TTomegRec m{};
      masses.GetMass(i, m);
      // A mass with an invalid node number is passed over here; massNode in WriteNodalLoads
      // refuses it later.
      if (m.Node >= 1 && m.Node <= nodes.Count() && nodes.GetRigidBody(m.Node) > 0) Raise(ProgramText(4013));
    }
  }

  // 19. A structure that nothing holds.
  if (db.Supports().Count() == 0) {
    // Without supports, one nonzero bed value on a surface, beam or rib counts as holding the
    // structure. The loops stop at the first one.
    bool bedded = false;
    for (int64_t i = 1; i <= surfaces.Count() && !bedded; ++i)
      bedded = surfaces.Surface(i).Kind != 0 && AnyNonZero(surfaces.Surface(i).Foundation[0], surfaces.Surface(i).Foundation[1], surfaces.Surface(i).Foundation[2]);
    for (int64_t i = 1; i <= lines.Count() && !bedded; ++i) {
      const uint8_t kind = lines.GetKind(i);
      if (kind != lkBeam && kind != lkRib) continue;
      TLineAttrRec a{};
      lines.GetAttr(i, a);
      bedded = kind == lkBeam ? AnyNonZero(a.Beam.Bed[0], a.Beam.Bed[1], a.Beam.Bed[2])
                              : AnyNonZero(a.Rib.Bed[0], a.Rib.Bed[1], a.Rib.Bed[2]);
    }
    // Not a hard refusal: answering Yes lets the unsupported model go on.
    if (!bedded && !Ask(463, ProgramText(124))) Abort();
  }

  // 20. A plane model restrains what its plane cannot carry.
  if (db.RigidBodies().Count() == 0 && !PlaneModelRestrained() &&
      !Ask(126, ProgramText(464) + "\r\n" + ProgramText(124)))
    Abort();

  // 21.
  CompleteDegreesOfFreedom();
  return true;
}

// Runs in two passes: first the surface elements themselves, then the materials of their
// reinforcement parameters. Problems of the first pass are shown as messages and end the run
// before the second, which collects its findings in the error list. Expects CheckModel's first
// step to have run, because material numbers of surfaces are used here without a range check.
void TSzamElokObj::CheckPlacedReinforcement() {
  TKorvDataBase& db = window_.Database();
  TDBErrorList& errors = db.Errors();
  TDBFeluletObj& surfaces = db.Surfaces();
  const TDBSzabvanyObj& code = db.DesignCode();
  const TDBVasKiosztObj& placed = surfaces.Distribution();
  const TDBAnyagObj& materials = db.Materials();

  // Elements the analysis cannot reinforce, each kind of report once.
  bool orthotropic = false, unreinforced = false, refusedKind = false;
  surfaces.Flags().SelectAll(false);
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& s = surfaces.Surface(i);
    const uint8_t kind = s.Kind;
    if (kind == 0) continue;
    if (!code.UsesPlacedReinforcement(kind)) {
      // The flag is set before the early continue, so every refused element gets selected although
      // the message appears once.
      surfaces.Flags().SetFlags(i, kFlagsSelected);
      if (refusedKind) continue;
      refusedKind = true;
      // Text numbers indexed by surface kind; kinds 1 and 2 are not in ascending order (494, then
      // 493).
      static const int32_t kKindNames[5] = {0, 494, 493, 495, 496};
      ShowError(ProgramText(kTextError) + "|" + ProgramText(kKindNames[kind <= 4 ? kind : 0]) +
                ProgramText(kTextKindNotReinforced) + kTwoBreaks + ProgramText(kTextKindNotReinforcedHelp));
      continue;
    }
    // When the distribution holds no reinforcement at all, every element that gets this far fails
    // without being looked up.
    if (!placed.AnyReinforcement() || !placed.HasReinforcement(i)) {
      surfaces.Flags().SetFlags(i, kFlagsSelected);
      if (unreinforced) continue;
      unreinforced = true;
      ShowError(ProgramText(4025) + "|" + ProgramText(4026) + "\n\r" + ProgramText(4027));
      continue;
    }
    // Placed after the other two tests, so later elements are still checked for those once an
    // orthotropic material has been reported.
    if (orthotropic) continue;
    TMaterialRec m{};
    const int32_t material = s.Material;
    materials.GetMaterial(material, m);
    const double e1 = m.Ex, e2 = m.Ey < 1e-16 ? m.Ex : m.Ey;  // a zero second modulus is the first
    // The tolerance is relative to the larger modulus. For 30000 and 30000.2 the difference 0.2 is
    // under the limit of about 0.3 and counts as isotropic; 30000 and 30001 do not.
    if (std::fabs(e1 - e2) > 0.00001 * std::max(std::fabs(e1), std::fabs(e2))) {
      orthotropic = true;
      ShowError(ProgramText(kTextOrthotropic) + "|\"" + m.Name.Get() + "\"" + ProgramText(kTextOrthotropicMaterial) +
                kTwoBreaks + ProgramText(kTextOrthotropicHelp));
    }
  }
  if (orthotropic || unreinforced || refusedKind) Abort();

  // The concrete and the rebar steel of every reinforced element belong to
  // the design code; each is named once.
  errors.Clear();
  const int32_t standard = code.OwnMaterialCodeNumber();
  const TDBBetonacelObj& steels = db.RebarSteels();
  std::vector<int32_t> namedMaterials, namedSteels;
  // Answers true the first time an index comes and records it, so a material shared by many
  // elements is listed once.
  auto once = [](std::vector<int32_t>& named, int32_t index) {
    if (std::find(named.begin(), named.end(), index) != named.end()) return false;
    named.push_back(index);
    return true;
  };
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    TReinforcementParamRec r{};
    surfaces.Params().GetParams(i, r);
    // Elements with undefined parameters, no positive thickness or no placed reinforcement have
    // nothing to check.
    if (r.Defined == 0 || !(Val(r.Thickness) > 0) || !placed.HasReinforcement(i)) continue;
    const int32_t concrete = r.Concrete, steel = r.RebarSteel;
    // The steel is tested in the else branch, thus only for elements whose concrete is accepted.
    if (!materials.IsOfCodeAndKind(concrete, standard, kConcrete)) {
      if (once(namedMaterials, concrete)) {
        TMaterialRec m{};
        if (concrete >= 1 && concrete <= materials.Count()) materials.GetMaterial(concrete, m);
        // Separates the two reasons for refusal: a material of the right code that is not concrete
        // gives 1202, while one of another code, or a number outside the table, gives 1200. The
        // range test comes first, as the record stays zero when the number is invalid.
        const bool ofCode = concrete >= 1 && concrete <= materials.Count() && m.Standard == standard;
        // The second argument carries the material number here, where CheckModel passes a count of
        // elements.
        errors.Add(ofCode ? kErrorConcreteKind : kErrorConcreteCode, concrete, {}, {}, std::string(), 0);
      }
    } else if (!steels.IsOfCode(steel, standard) && once(namedSteels, steel)) {
      errors.Add(kErrorRebarCode, steel, {}, {}, std::string(), 0);
    }
  }
  if (errors.Count() > 0) Abort();
}

// False means that the user should be asked. True covers both a matching restraint pattern and the
// models this check does not judge: no nodes, mixed element types, or nodes along one axis
// direction. It compares the restraints shared by all nodes with the pattern expected for the
// model type and its plane.
bool TSzamElokObj::PlaneModelRestrained() {
  TKorvDataBase& db = window_.Database();
  const TDBCspObj& nodes = db.Nodes();
  const TDBVonalObj& lines = db.Lines();
  const TDBFeluletObj& surfaces = db.Surfaces();
  if (nodes.Count() == 0) return true;

  // The model's kind.
  int modelType = -1;
  bool membranes = true, plates = true, shells = true, anySurface = false;
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const uint8_t k = surfaces.Surface(i).Kind;
    if (k == 0) continue;
    anySurface = true;
    membranes &= k == 1 || k == 2;
    plates &= k == 3;
    shells &= k == 4;
  }
  const bool trusses = window_.TrussCount() > 0, beams = window_.BeamCount() > 0;
  if (anySurface) {
    // Surfaces together with trusses or beams fit no single pattern, so they are not judged.
    if (trusses || beams) return true;
    // The numbers are row indices of kExpected. Surfaces of mixed kinds leave all three flags
    // false and give -1.
    modelType = membranes ? 4 : plates ? 3 : shells ? 5 : -1;
  } else {
    // Beams decide when trusses are present as well.
    modelType = beams ? 1 : trusses ? 0 : -1;
  }
  if (modelType < 0) return true;

  // The plane all nodes lie in.
  TVector3 first{};
  nodes.GetCoord(1, first);
  bool flat[3] = {true, true, true};
  for (int64_t i = 2; i <= nodes.Count(); ++i) {
    TVector3 p{};
    nodes.GetCoord(i, p);
    // A coordinate stays flat while all nodes agree with node 1 to within 0.00001.
    flat[0] &= std::fabs(p.x - first.x) <= 0.00001;
    flat[1] &= std::fabs(p.y - first.y) <= 0.00001;
    flat[2] &= std::fabs(p.z - first.z) <= 0.00001;
  }
  // Two constant coordinates put all nodes on a line parallel to an axis, where no plane can be
  // told. A single node ends here too, with all three flat.
  if (int(flat[0]) + int(flat[1]) + int(flat[2]) >= 2) return true;
  // The constant coordinate picks the column of kExpected: equal z gives 0, equal y gives 2, equal
  // x gives 1. A spatial model or a slanted plane gives 3.
  const int plane = flat[2] ? 0 : flat[1] ? 2 : flat[0] ? 1 : 3;  // XY, YZ, XZ, none

  // What every node restrains.
  uint8_t pattern = kDofAll;
  // Starting from all bits, the AND keeps a restraint only if no node lacks it; one free node
  // clears the bit.
  for (int64_t i = 1; i <= nodes.Count(); ++i) pattern &= nodes.GetDofMask(i);
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    // Ribs and element edges carry a restraint mask of their own, which must agree as well.
    if (kind == lkRib || kind == lkElementEdge) pattern &= lines.GetFpAttrByte(i);
  }

  // Patterns as x, y, z, rx, ry, rz from the first character.
  static const char* const kExpected[6][4] = {
      {"001111", "100111", "010111", "000111"},  // trusses
      {"001110", "100011", "010101", "000000"},  // beams
      {"110001", "011100", "101010", "000000"},  // beams, the other plane
      {"110001", "011100", "101010", "111111"},  // plates
      {"001111", "100111", "010111", "111111"},  // membranes
      {"000000", "000000", "000000", "000000"},  // shells
  };
  // The first character becomes bit 0, matching the mask of the nodes: "001111" sets bits 2 to 5
  // and gives 60.
  auto mask = [](const char* s) {
    uint8_t m = 0;
    for (int k = 0; k < 6; ++k)
      if (s[k] == '1') m |= uint8_t(1u << k);
    return m;
  };
  const int row = modelType == 0 ? 0 : modelType == 1 ? 1 : modelType;
  // The match is exact, so a further restraint common to all nodes also fails it.
  if (pattern == mask(kExpected[row][plane])) return true;
  // Beams have two accepted patterns per plane. In XY these are "001110" (28) for loading in the
  // plane and "110001" (35) for loading across it.
  return modelType == 1 && pattern == mask(kExpected[2][plane]);
}
