/*
 * Reads the bar elements among the selected lines into values an editing dialog can show, and
 * writes the dialog's values back to them. SurveyBarSelection folds the selection into common
 * values and BarValueLists collects values already used in the model. On the way back,
 * BarEffectiveFlags decides which fields count, BarRecordOf turns them into a line record, and
 * ApplyBarValues merges that record into each selected line and builds a summary text.
 * FinishBarChanges then announces the edit and rebuilds what depends on it; ApplyBarValues does
 * not call it. Negative numbers and blanks in release codes stand for "no value given" throughout.
 */
#include "edit/elements/BarElementEdit.h"

#include <cstring>
#include <limits>
#include <utility>

#include "edit/elements/ValueLists.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/texts/LineTexts.h"
#include "results/texts/TextContext.h"

using texts::Fmt;
using texts::Qv;

namespace {

constexpr int32_t kLengthQuantity = 1;
constexpr int32_t kForceQuantity = 30;
// Positions in a six-entry release block of the two entries that can carry a stiffness and a limit
// moment here. IsReleaseCode accepts 'F' from kQy onwards only.
constexpr int kQy = 4, kQz = 5;

// Compares connection kinds only. Stiffnesses and limits may differ between bars that still share
// one release code, because FoldReleaseSet merges those numbers separately.
bool SameReleaseKinds(const TReleaseBlock& a, const TReleaseBlock& b) {
  for (int k = 0; k < 6; ++k)
    if (a[k].Connection != b[k].Connection) return false;
  return true;
}

// Adds one bar's two ends to a set. Agreement of -2 marks a set that has seen no bar yet, so the
// first bar's blocks become the reference that every later bar is compared with.
void FoldReleaseSet(TReleaseSet& set, const TReleaseBlock& start, const TReleaseBlock& end) {
  if (set.Agreement == -2) {
    std::memcpy(set.Start, start, sizeof(TReleaseBlock));
    std::memcpy(set.End, end, sizeof(TReleaseBlock));
    set.Agreement = 1;
  } else {
    MergeBoolState(set.Agreement, SameReleaseKinds(start, set.Start) && SameReleaseKinds(end, set.End));
  }
  // Values holds four numbers per end: stiffness at kQy and kQz, then limit at kQy and kQz. The
  // limit at kQz of the second end is therefore 1 * 4 + 3 = 7. BarRecordOf and ApplyBarValues read
  // their dialog values in the same layout, so the three must change together.
  const TReleaseBlock* blocks[2] = {&start, &end};
  for (int e = 0; e < 2; ++e) {
    const TReleaseBlock& b = *blocks[e];
    MergeDoubleValue(set.Values[size_t(e * 4 + 0)], b[kQy].Stiffness, -1, -2);
    MergeDoubleValue(set.Values[size_t(e * 4 + 1)], b[kQz].Stiffness, -1, -2);
    MergeDoubleValue(set.Values[size_t(e * 4 + 2)], b[kQy].LimitMoment, -1, -2);
    MergeDoubleValue(set.Values[size_t(e * 4 + 3)], b[kQz].LimitMoment, -1, -2);
  }
}

// Kinds always; stiffness and limit only where the source gives one.
void CopyReleaseBlock(TReleaseBlock& target, const TReleaseBlock& source) {
  // A negative stiffness or limit in the source means "keep the target's own", and ApplyBarValues
  // puts -1 there for fields left empty. Zero is a real value and is copied.
  for (int k = 0; k < 6; ++k) {
    target[k].Connection = source[k].Connection;
    if (source[k].Stiffness >= 0) target[k].Stiffness = source[k].Stiffness;
    if (source[k].LimitMoment >= 0) target[k].LimitMoment = source[k].LimitMoment;
  }
}

bool HasBlank(const std::string& code) { return code.find(' ') != std::string::npos; }

// The record the dialog's values stand for (what the apply copies from).
struct TBarRecord {
  TLineAttrRec Attr;
  // Set when the end's code holds at least one blank. ApplyBarValues then leaves that whole end of
  // each bar alone, its stiffnesses and limits included, not just the blank position.
  bool StartBlank = false, EndBlank = false;
};

// Builds the record from initialised attributes, so whatever the dialog does not supply stays at
// InitAttr's value. The result is only meaningful together with BarEffectiveFlags, which says
// which of its fields may be written.
TBarRecord BarRecordOf(const TBarValues& v) {
  TBarRecord r;
  TDBVonalObj::InitAttr(r.Attr);
  TLineAttrRec& a = r.Attr;
  a.Material = v.Material;
  a.Section = v.Section;
  // The dialog counts from 0 and the record from 1: LocalX 0 gives Direction 1, LocalX 1 gives 2.
  // A negative LocalX gives 0, which ApplyBarValues resolves for each line through
  // DefaultStartEnd.
  a.Direction = uint8_t(v.LocalX >= 0 ? v.LocalX + 1 : 0);
  a.ZReference = v.ZReference;
  const bool kindPart = v.Mode == 0 || v.More;
  if (!kindPart) return r;
  if (v.Kind == lkBeam && v.ReleasesShown && IsReleaseCode(v.StartCode) && IsReleaseCode(v.EndCode)) {
    r.StartBlank = HasBlank(v.StartCode);
    r.EndBlank = HasBlank(v.EndCode);
    ParseReleaseCode(v.StartCode, a.Beam.Ends[0]);
    ParseReleaseCode(v.EndCode, a.Beam.Ends[1]);
    // Numbers that do not fit the connection kind are dropped. With stiffness 500 and limit 20
    // entered, kind 2 stores both, kind 1 stores 0 and 0, and kind 0 stores 0 and 20.
    for (int e = 0; e < 2; ++e)
      for (int q = 0; q < 2; ++q) {
        TEndReleaseRec& entry = a.Beam.Ends[e][kQy + q];
        const uint8_t kind = entry.Connection;
        const double stiffness = v.ReleaseValues[size_t(e * 4 + q)];
        const double limit = v.ReleaseValues[size_t(e * 4 + 2 + q)];
        entry.Stiffness = kind == 2 ? stiffness : 0;
        entry.LimitMoment = kind != 1 ? limit : 0;
      }
  } else if (v.Kind == lkRib && v.EccentricityShown && v.EccentricityGiven) {
    a.Rib.EccentricityZ = v.Eccentricity;
  } else if (v.Kind == lkTruss && v.NonlinearShown) {
    // Behaviour is 0 for a linear truss, 1 for Direction 1 and 2 for any other direction. The
    // limit force is taken only with its box ticked and a value that is not negative; otherwise it
    // is 0.
    if (v.Nonlinear == 1) {
      a.Truss.Behaviour = uint8_t(v.Direction == 1 ? 1 : 2);
      a.Truss.LimitForce = v.LimitBox == 1 && v.ForceLimit >= 0 ? v.ForceLimit : 0;
    } else {
      a.Truss.Behaviour = 0;
      a.Truss.LimitForce = 0;
    }
  }
  return r;
}

void AddPart(std::string& summary, const std::string& part) {
  if (part.empty()) return;
  if (!summary.empty()) summary += "; ";
  summary += part;
}

}  // namespace

// The kind to offer when defining elements: a rib if the selection allows nothing else, otherwise
// the kind the selection already has, and a beam when ModKind gives none.
int32_t TBarSurvey::DefKind() const {
  if (RibOnly) return lkRib;
  const int32_t k = ModKind();
  return k >= 0 ? k : lkBeam;
}

// One pass over the selected lines. The "allowed" flags are joined with && and so stay false once
// a line has cleared them, while RibOnly stays true once a line has set it.
TBarSurvey SurveyBarSelection(TKorvDataBase& db, const TRibFilters& filters) {
  TBarSurvey s;
  TDBVonalObj& lines = db.Lines();
  TChainFile& edges = lines.GetSurfaceChain();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected)) continue;
    ++s.Selected;
    TLineInfoRec info;
    lines.GetLineInfo(i, info);
    const TLineAttrRec& a = info.Attr;
    // Such a line is counted but still takes part in the rest of the survey, whereas
    // ApplyBarValues skips it. Selected can therefore be larger than the number of lines an apply
    // reaches.
    if (lines.GetFpAttrValue(i) > 0) ++s.RigidCount;
    int32_t plates[2] = {0, 0}, domains[2] = {0, 0};
    const bool neighbours = lines.RibPlates(i, plates, filters.Domains, filters.Surfaces, domains) > 0;
    const uint8_t kind = info.Kind;
    if (kind <= lkRib) {
      const int32_t code = kind + 2;
      // 0 means no bar seen yet, 1 means mixed kinds, and anything else is the common kind plus 2.
      // The offset keeps real kinds clear of 0 and 1, so a mixed summary can never turn back into
      // a single kind.
      if (s.KindSummary == 0) s.KindSummary = code;
      else if (s.KindSummary != code) s.KindSummary = 1;
      const int32_t material = a.Material, section = a.Section, zRef = a.ZReference;
      MergeIntValue(s.Material, material, -1, -2);
      MergeIntValue(s.Section, section, -1, -2);
      MergeIntValue(s.StartEnd, a.Direction, -1, -2);
      MergeIntValue(s.ZReference, zRef, -1, -2);
      // The First... fields remember the first usable value met, so one remains at hand even when
      // the merged value reports a difference.
      if (s.FirstMaterial == 0 && material > 0) s.FirstMaterial = material;
      if (s.FirstSection == 0 && section > 0) s.FirstSection = section;
      if (s.FirstZReference < 0 && zRef >= 0) s.FirstZReference = zRef;
    }
    switch (kind) {
      case lkTruss: {
        const uint8_t behaviour = a.Truss.Behaviour;
        MergeBoolState(s.Nonlinear, behaviour != 0);
        MergeBoolState(s.TensionOnly, behaviour == 1);
        if (behaviour != 0) {
          const double limit = a.Truss.LimitForce;
          MergeDoubleValue(s.ForceLimit, limit, -1, -2);
          if (s.FirstForceLimit < 0) s.FirstForceLimit = limit;
        }
        s.EccAllowedDefine = s.EccAllowedDefine && neighbours;
        break;
      }
      case lkBeam: {
        // The default direction is worked out on a copy, so the survey leaves the line's own
        // record as it was.
        TLineAttrRec automatic = a;
        lines.DefaultStartEnd(i, automatic);
        const int d = automatic.Direction == 2 ? 2 : 1;
        const TReleaseBlock& b1 = a.Beam.Ends[0];
        const TReleaseBlock& b2 = a.Beam.Ends[1];
        // The same two blocks are folded in four orders: by the line's present start end, as
        // stored, reversed, and by the default direction. Each order can agree or differ by
        // itself. In the last one d = 1 picks Ends[0] and Ends[1], and d = 2 picks Ends[1] and
        // Ends[0].
        FoldReleaseSet(s.Sets[0], a.Beam.Ends[info.StartEnd - 1], a.Beam.Ends[info.OtherEnd - 1]);
        FoldReleaseSet(s.Sets[1], b1, b2);
        FoldReleaseSet(s.Sets[2], b2, b1);
        FoldReleaseSet(s.Sets[3], a.Beam.Ends[d - 1], a.Beam.Ends[2 - d]);
        // An automatic reference on a beam counts as a difference.
        if (s.ZReference == 0) s.ZReference = -1;
        if (s.FirstZReference == 0) s.FirstZReference = -1;
        s.EccAllowedDefine = s.EccAllowedDefine && neighbours;
        break;
      }
      case lkRib:
        if (edges.GetChainCount(i) > 0) s.RibOnly = true;
        s.EccAllowedModify = s.EccAllowedModify && neighbours;
        // One rib without neighbouring plates rules out defining an eccentricity for the whole
        // selection as well as modifying it.
        s.EccAllowedDefine = s.EccAllowedDefine && s.EccAllowedModify;
        MergeFloatState(s.EccentricityState, s.Eccentricity, -1, a.Rib.EccentricityZ, -2);
        if (s.EccentricityState == 0) s.FirstEccentricity = s.Eccentricity;
        break;
      case lkElementEdge:
      case lkPlainEdge:
        s.RibOnly = true;
        s.EccAllowedDefine = s.EccAllowedDefine && neighbours;
        s.HasNonElements = true;
        break;
      default:
        s.HasNonElements = true;
        if (neighbours) s.RibOnly = true;
        else s.EccAllowedDefine = false;
        break;
    }
  }
  return s;
}

// A set whose bars disagree gives six blanks. IsReleaseCode accepts them and BarRecordOf marks the
// end as blank, so an untouched code goes back without altering either bar's releases.
std::string ReleaseCodeOfSet(const TReleaseSet& set, bool endBlock) {
  if (set.Agreement != 1) return std::string(6, ' ');
  const TReleaseBlock& b = endBlock ? set.End : set.Start;
  std::string code(6, '0');
  for (int k = 0; k < 6; ++k) {
    const uint8_t c = b[k].Connection;
    code[size_t(k)] = c == 1 ? 'X' : c == 2 ? 'F' : '0';
  }
  return code;
}

// Needs exactly six characters from '0', 'X', 'F' and blank, with 'F' only in the last two places:
// "0000FX" passes, "F00000" does not.
bool IsReleaseCode(const std::string& code) {
  if (code.size() != 6) return false;
  for (size_t k = 0; k < 6; ++k) {
    const char c = code[k];
    if (c == 'F' && k < size_t(kQy)) return false;
    if (c != '0' && c != 'X' && c != 'F' && c != ' ') return false;
  }
  return true;
}

// Looks at every line of the model, selected or not. The eccentricities start from a seeded 0, so
// there is an entry to offer even when the model has no ribs.
TBarValueLists BarValueLists(const TKorvDataBase& db) {
  const TDBVonalObj& lines = db.Lines();
  std::vector<double> stiff, limits, ecc{0}, force;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const uint8_t kind = lines.GetKind(i);
    const TLineAttrRec& a = lines.Attr(i);
    if (kind == lkBeam) {
      for (int e = 0; e < 2; ++e)
        for (int q : {kQy, kQz}) {
          stiff.push_back(Val(a.Beam.Ends[e][q].Stiffness));
          limits.push_back(Val(a.Beam.Ends[e][q].LimitMoment));
        }
    } else if (kind == lkRib) {
      ecc.push_back(Val(a.Rib.EccentricityZ));
    } else if (kind == lkTruss && a.Truss.Behaviour != 0) {
      force.push_back(Val(a.Truss.LimitForce));
    }
  }
  TBarValueLists out;
  out.Stiffnesses = DistinctSorted(std::move(stiff), 0.01, 0);
  out.LimitMoments = DistinctInOrder(limits, 0.01, 0);
  out.Eccentricities = DistinctSorted(std::move(ecc), 1e-6, -std::numeric_limits<double>::infinity());
  out.ForceLimits = DistinctSorted(std::move(force), 0.01, 0);
  return out;
}

// Mode 0 writes a nearly fixed set of fields, narrowed only for a nonlinear truss. Other modes
// flag only fields that hold a value, and never bfKind, so there the lines keep their kind.
uint16_t BarEffectiveFlags(const TBarValues& v) {
  if (v.Mode == 0) {
    if (v.Nonlinear != 1) return 0xFF;
    uint16_t f = 0x1FF;
    if (v.Direction == 0) f = 0x17F;
    if (v.ForceLimit < 0) f = uint16_t(f & ~bfForceLimit);
    return f;
  }
  uint16_t f = 0;
  if (v.Material >= 0) f |= bfMaterial;
  if (v.Section >= 0) f |= bfSection;
  if (v.LocalX >= 0) f |= bfLocalX;
  if (v.ZReference >= 0) f |= bfZReference;
  if (!v.More) return f;
  switch (v.Kind) {
    case lkBeam:
      if (v.ReleasesShown && IsReleaseCode(v.StartCode) && IsReleaseCode(v.EndCode)) f |= bfReleases;
      break;
    case lkRib:
      if (v.EccentricityShown && v.EccentricityGiven) f |= bfEccentricity;
      break;
    case lkTruss:
      if (!v.NonlinearShown) break;
      // A nonlinear truss whose direction is still undecided (0) is not written, while a linear
      // one needs no direction.
      if ((v.Nonlinear == 1 && v.Direction != 0) || v.Nonlinear == 0) f |= bfNonlinearity;
      if (v.LimitBox == 1 && v.ForceLimit > 0) f |= bfForceLimit;
      break;
    default: break;
  }
  return f;
}

TElementApplyResult ApplyBarValues(TKorvDataBase& db, const TBarValues& v, const TRibFilters& filters) {
  TElementApplyResult out;
  const uint16_t flags = BarEffectiveFlags(v);
  const TBarRecord record = BarRecordOf(v);
  const TLineAttrRec& rec = record.Attr;
  const int32_t kind = v.Kind;
  const uint8_t newKind = kind >= lkTruss && kind <= lkRib ? uint8_t(kind) : uint8_t(lkPlain);
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& interfaces = db.Interfaces();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    // Lines with a positive Fp value are passed over even when selected, and they do not enter
    // Count.
    if (!lines.HasFlag(i, kFlagsSelected) || lines.GetFpAttrValue(i) > 0) continue;
    const uint8_t present = lines.GetKind(i);
    if (v.Mode != 0 && present > lkRib) continue;
    bool changed = false;
    // The line's interface element cannot stay on a bar.
    if (const int64_t tie = interfaces.FirstOfLine(i); tie > 0) {
      interfaces.DeleteInterfaces(tie);
      changed = true;
    }
    // All edits go to this copy and reach the store in the single SetAttr call below, so fields
    // without a flag keep the line's present values.
    TLineAttrRec a = lines.Attr(i);
    if (flags & bfMaterial) a.Material = rec.Material;
    if (flags & bfSection) a.Section = rec.Section;
    if (flags & bfLocalX) {
      a.Direction = rec.Direction;
      // The direction must be settled here, before the release step below, which uses it to decide
      // which stored end is the start.
      if (a.Direction != 1 && a.Direction != 2) lines.DefaultStartEnd(i, a);
    }
    if (flags & bfZReference) a.ZReference = rec.ZReference;
    // A line becoming a beam or rib starts without the truss's own bytes.
    if ((flags & bfKind) && present != lkBeam && present != lkRib && (newKind == lkBeam || newKind == lkRib))
      std::memset(a.Raw, 0, 12);
    switch (kind) {
      case lkTruss:
        if (flags & bfNonlinearity) {
          a.Truss.Behaviour = rec.Truss.Behaviour;
          // A linear truss keeps no force limit.
          if (a.Truss.Behaviour == 0) a.Truss.LimitForce = 0;
        }
        if ((flags & bfForceLimit) && v.LimitBox != -1) a.Truss.LimitForce = rec.Truss.LimitForce;
        break;
      case lkBeam:
        if (flags & bfReleases) {
          TReleaseBlock source[2];
          // Works on a copy because the -1 marks must not reach the shared record, which serves
          // every later line and the summary.
          std::memcpy(source, rec.Beam.Ends, sizeof(source));
          for (int e = 0; e < 2; ++e)
            for (int q = 0; q < 2; ++q) {
              // A value the dialog left empty keeps each beam's own.
              if (v.ReleaseValues[size_t(e * 4 + q)] < 0) source[e][kQy + q].Stiffness = -1;
              if (v.ReleaseValues[size_t(e * 4 + 2 + q)] < 0) source[e][kQy + q].LimitMoment = -1;
            }
          // The dialog speaks of start and end, the record of first and second end. With Direction
          // 2 the start code goes to the second block, so a blank end code leaves the first block
          // untouched.
          const bool forward = a.Direction == 1;
          TReleaseBlock& first = a.Beam.Ends[0];
          TReleaseBlock& second = a.Beam.Ends[1];
          if (forward) {
            if (!record.StartBlank) CopyReleaseBlock(first, source[0]);
            if (!record.EndBlank) CopyReleaseBlock(second, source[1]);
          } else {
            if (!record.EndBlank) CopyReleaseBlock(first, source[1]);
            if (!record.StartBlank) CopyReleaseBlock(second, source[0]);
          }
        }
        break;
      case lkRib:
        // A rib keeps its own eccentricity unless one was given: ribs of
        // different ones leave the field empty, which is no value to write.
        if ((flags & bfEccentricity) && (v.EccentricityGiven || present != lkRib))
          a.Rib.EccentricityZ = rec.Rib.EccentricityZ;
        // The neighbouring plates and domains are looked up again when the reference is automatic
        // (0) or the rib is eccentric; otherwise they are cleared. This follows the updates above
        // because it depends on the new reference and eccentricity.
        if (flags & (bfEccentricity | bfZReference)) {
          const float ecc = a.Rib.EccentricityZ;
          if (a.ZReference == 0 || ecc != 0) {
            int32_t plates[2] = {0, 0}, domains[2] = {0, 0};
            lines.RibPlates(i, plates, filters.Domains, filters.Surfaces, domains);
            std::memcpy(a.Rib.Surface, plates, sizeof(plates));
            std::memcpy(a.Rib.Domain, domains, sizeof(domains));
          } else {
            // The 16 bytes match the two 8-byte arrays copied in the other branch, so this relies
            // on Surface and Domain lying side by side.
            std::memset(a.Rib.Surface, 0, 16);
          }
        }
        break;
      default: break;
    }
    // Both results are stored before being combined: calling SetAttr inside the || chain would
    // skip it as soon as an earlier term was true.
    const bool kindChanged = (flags & bfKind) && lines.ChangeKind(i, newKind);
    const bool recordChanged = lines.SetAttr(i, a);
    out.Changed = out.Changed || changed || kindChanged || recordChanged;
    // Counts every line reached, changed or not; Changed tells whether anything differed.
    ++out.Count;
  }
  if (out.Count == 0) return out;
  std::string summary;
  if ((flags & bfKind) && kind >= lkTruss && kind <= lkRib) AddPart(summary, ProgramText(3965 + kind));
  if ((flags & bfSection) && rec.Section > 0) {
    std::string name;
    db.Sections().GetName(rec.Section, name);
    AddPart(summary, name);
  }
  if ((flags & bfMaterial) && rec.Material > 0) AddPart(summary, db.Materials().GetName(rec.Material));
  if ((flags & bfZReference) && rec.ZReference > 0) AddPart(summary, Fmt(ProgramText(4103), int32_t(rec.ZReference)));
  if (kind == lkBeam && (flags & bfReleases)) {
    std::string text;
    EndReleasesText(rec.Beam.Ends[0], rec.Beam.Ends[1], false, text);
    AddPart(summary, text);
  }
  if (kind == lkRib && (flags & bfEccentricity))
    AddPart(summary, ProgramText(2174) + ": " + Qv(kLengthQuantity, rec.Rib.EccentricityZ, true));
  if (kind == lkTruss && (flags & bfNonlinearity)) {
    const uint8_t behaviour = rec.Truss.Behaviour;
    // In Mode 0 a linear truss goes unmentioned, being nothing special; in other modes it is
    // named, since it may be the very change made.
    if (behaviour != 0 || v.Mode != 0) AddPart(summary, ProgramText(2168 + behaviour));
    const double limit = rec.Truss.LimitForce;
    if (v.LimitBox != -1 && (limit > 0 || v.Mode != 0))
      AddPart(summary, ProgramText(2172) + ": " + Qv(kForceQuantity, limit, true));
  }
  // Three lines with two parts give "3x (A; B)" and a single line gives "(A; B)". Without parts
  // only "3x" is left, or nothing for one line.
  const std::string prefix = out.Count > 1 ? std::to_string(out.Count) + "x" : std::string();
  if (summary.empty()) out.Summary = prefix;
  else out.Summary = prefix.empty() ? "(" + summary + ")" : prefix + " (" + summary + ")";
  return out;
}

// Announces the change first, then processes the four affected kinds, and only then rebuilds the
// line elements and validates line loads and steel members against them.
void FinishBarChanges(TKorvDataBase& db) {
  TDBChangeSet changes = TDBChangeSet{ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports} | kModelChanged;
  db.Changed(changes);
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  db.Lines().RebuildElements();
  db.Lines().ValidateLineLoads();
  db.SteelParams().ValidateMembers();
}
