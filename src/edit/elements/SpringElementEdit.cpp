/*
 * Folds the selected lines into one set of dialog values and later writes such a set back into the
 * line table, with the checks that belong in between. The selection flag ties the steps together:
 * the survey, the zero check and the apply each walk the whole line table and act on flagged
 * lines. UnselectSurfaceEdges changes that flag, so it affects what the later walks see, while
 * ApplySpringValues is the step that writes attributes. In the values to apply, a negative
 * stiffness or limit means "not given", which is why those tests read >= 0 and let a real 0
 * through.
 */
#include "edit/elements/SpringElementEdit.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "edit/elements/ValueLists.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"

using texts::Fmt;
using texts::Qv;

namespace {

constexpr int32_t kTextOneZero = 1659, kTextAllZero = 1660, kTextSomeZero = 1662;
// Each constant is the first of six consecutive texts, one for each component. ApplySpringValues
// adds the component index, so component 4 of the local limits reads text 2239 + 4 = 2243.
constexpr int32_t kTextGlobalStiffness = 2221, kTextLocalStiffness = 2227, kTextGlobalLimit = 2233,
                  kTextLocalLimit = 2239;
// Stiffness, rotational stiffness, force and moment.
constexpr int32_t kStiffnessQuantity = 24, kRotStiffnessQuantity = 23, kForceQuantity = 30, kMomentQuantity = 31;
// The line kinds a z reference of a spring is checked for (bit k: kind k).
constexpr uint16_t kSpringKinds = 1u << lkSpring;

bool InRigidBody(const TDBVonalObj& lines, int64_t i) { return lines.GetFpAttrValue(i) >= 1; }

// Takes the line table non-const, so functions holding a const database, such as CheckZeroSprings,
// cannot call it and edges have to be handled apart from Written.
bool IsSurfaceOrDomainEdge(TDBVonalObj& lines, int64_t i) {
  return lines.GetSurfaceChain().GetChainCount(i) > 0 || lines.GetDomainChain().GetChainCount(i) > 0;
}

// Will the apply write the line (before the edge check)?
bool Written(const TDBVonalObj& lines, int64_t i, int32_t mode) {
  // Mode 0 accepts a line of any kind, because the apply will turn it into a spring; any other
  // mode passes over lines that are not springs already.
  return lines.HasFlag(i, kFlagsSelected) && !InRigidBody(lines, i) && (mode == 0 || lines.GetKind(i) == lkSpring);
}

// Components 0 to 2 are translational and 3 to 5 rotational, so the same index needs another unit
// on each side of 3.
int32_t Quantity(size_t k, bool limit) {
  if (limit) return k < 3 ? kForceQuantity : kMomentQuantity;
  return k < 3 ? kStiffnessQuantity : kRotStiffnessQuantity;
}

// "(a; b; c), (d; e; f)" with the unit after each third value.
std::string Triples(const float (&values)[kSpringComponents], bool limit) {
  std::string t[kSpringComponents];
  for (size_t k = 0; k < size_t(kSpringComponents); ++k) t[k] = Qv(Quantity(k, limit), Val(values[k]), k % 3 == 2);
  return Fmt("(%s; %s; %s), (%s; %s; %s)", t[0], t[1], t[2], t[3], t[4], t[5]);
}

void AddPart(std::string& summary, const std::string& part) {
  if (part.empty()) return;
  if (!summary.empty()) summary += "; ";
  summary += part;
}

TVector3 NodePoint(const TKorvDataBase& db, int32_t node) {
  TCoordRec p{};
  db.Nodes().GetCoord(node, p);
  return p;
}

// Checks the line number and start item before touching the line record; on false, base is left as
// it was.
bool BaseNode(const TKorvDataBase& db, int32_t line, int32_t startItem, TVector3& base) {
  if (line < 1 || line > db.Lines().Count() || (startItem != 0 && startItem != 1)) return false;
  const TLineNodeRec& r = db.Lines().Line(line);
  base = NodePoint(db, startItem == 0 ? r.N1 : r.N2);
  return true;
}

}  // namespace

// Stored modes 3 and 4 share dialog item 3, so the item alone cannot tell them apart:
// SpringDialogToDirMode answers 4 for it, and a stored 3 sent through both functions comes back as
// 4.
int32_t SpringDirModeToDialog(int32_t stored) {
  switch (stored) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 2;
    case 3:
    case 4: return 3;
    case 5: return 4;
    default: return -1;
  }
}

int32_t SpringDialogToDirMode(int32_t dialog) {
  switch (dialog) {
    case 1: return 0;
    case 0: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    default: return 1;
  }
}

// The 7 given for an unknown mode is also the survey's starting value, so it must stay outside 0
// to 5 and differ from 6, the mark for differing springs.
int32_t ValidSpringDirMode(int32_t stored) { return stored >= 0 && stored <= 5 ? stored : 7; }

TSpringSurvey SurveySpringSelection(const TKorvDataBase& db) {
  TSpringSurvey s;
  const TDBVonalObj& lines = db.Lines();
  int32_t startEnd = -2;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected)) continue;
    ++s.Selected;
    // A rigid body line is in both counts, which makes Editable false when nothing else is
    // selected: 3 selected and 3 rigid gives 3 > 3.
    if (InRigidBody(lines, i)) {
      ++s.RigidCount;
      continue;
    }
    if (lines.GetKind(i) != lkSpring) {
      s.HasNonSprings = true;
      continue;
    }
    const TLineAttrRec& a = lines.Attr(i);
    for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
      MergeSingleValue(s.Stiffness[k], Val(a.Spring.Stiffness[k]), -1, -2);
      const float limit = Val(a.Spring.Limits[k]);
      MergeBoolState(s.LimitState[k], limit > 0);
      // The limit is folded only while the springs so far all have one. With limits 5 and then 0
      // the second is not folded and Limit still holds 5, so it has to be read together with
      // LimitState.
      if (s.LimitState[k] == 1) MergeSingleValue(s.Limit[k], limit, -1, -2);
    }
    MergeIntValue(startEnd, a.Direction, 0, -2);
    const int32_t mode = ValidSpringDirMode(a.Spring.SystemKind);
    // Once 6, the direction stays 6, since no mode from ValidSpringDirMode equals it. Modes 0, 0,
    // 2 give 0, 0, 6.
    s.Direction = s.Direction == 7 || s.Direction == mode ? mode : 6;
    // Switches on the folded direction, not on this spring's own mode, so references are merged
    // only while the springs agree. After a disagreement the fields keep what was merged before
    // it.
    switch (s.Direction) {
      case 0: MergeIntValue(s.RefZ, a.ZReference, -1, -2); break;
      case 2:
        MergeIntValue(s.RefZ, a.ZReference, -1, -2);
        MergeIntValue(s.RefX, a.Spring.XReference, -1, -2);
        break;
      case 3:
      case 4:
        MergeIntValue(s.ElementOrNodeX, a.Spring.Ref1, -1, -2);
        MergeIntValue(s.NodeZ, a.Spring.Ref2, -1, -2);
        break;
      case 5:
        MergeIntValue(s.ElementOrNodeX, a.Spring.Ref1, -1, -2);
        MergeIntValue(s.NodeZ, a.Spring.Ref2, -1, -2);
        MergeBoolState(s.Follow, a.Spring.FollowsGeometry != 0);
        break;
      default: break;
    }
  }
  // While folding, 0 marks differing codes and -2 no spring at all; both leave as 0.
  s.StartEnd = startEnd > 0 ? startEnd : 0;
  return s;
}

// Clearing the flag before the zero check and the apply keeps edges out of the first one's counts
// and leaves the second none to skip.
int32_t UnselectSurfaceEdges(TKorvDataBase& db) {
  TDBVonalObj& lines = db.Lines();
  int32_t n = 0;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected) || !IsSurfaceOrDomainEdge(lines, i)) continue;
    lines.SetFlag(i, kFlagsSelected, false);
    ++n;
  }
  return n;
}

TSpringValueLists SpringValueLists(const TKorvDataBase& db) {
  const TDBVonalObj& lines = db.Lines();
  std::vector<double> stiff{0}, rot{0}, force, moment;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (lines.GetKind(i) != lkSpring) continue;
    const TLineAttrRec& a = lines.Attr(i);
    for (size_t k = 0; k < 3; ++k) {
      stiff.push_back(Val(a.Spring.Stiffness[k]));
      rot.push_back(Val(a.Spring.Stiffness[k + 3]));
      force.push_back(Val(a.Spring.Limits[k]));
      moment.push_back(Val(a.Spring.Limits[k + 3]));
    }
  }
  // The smallest positive double as lower bound drops limits of 0, which mean no limit, yet loses
  // no positive float, as even the smallest of those is far larger.
  const double positive = std::numeric_limits<double>::denorm_min();
  TSpringValueLists out;
  out.Stiffnesses = DistinctSorted(std::move(stiff), 0.01, 0);
  out.RotStiffnesses = DistinctSorted(std::move(rot), 0.01, 0);
  out.LimitForces = DistinctSorted(std::move(force), 0.01, positive);
  out.LimitMoments = DistinctSorted(std::move(moment), 0.01, positive);
  return out;
}

// Meaningful only when Refused is true: with nothing selected, 0 equals 0 and the text for all
// springs would be chosen. With 5 selected and 2 of them without stiffness, the last text gets 5
// and 2.
std::string TZeroSpringCheck::Message() const {
  if (Zero == Selected) return ProgramText(Selected == 1 ? kTextOneZero : kTextAllZero);
  return Fmt(ProgramText(kTextSomeZero), Selected, Zero);
}

TZeroSpringCheck CheckZeroSprings(const TKorvDataBase& db, const TSpringValues& v) {
  TZeroSpringCheck c;
  const TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected)) continue;
    ++c.Selected;
    // A line the apply writes becomes or stays a spring; the given values
    // stand where they are given, the spring's own elsewhere (a line that
    // is no spring yet has none).
    if (!Written(lines, i, v.Mode)) continue;
    const bool spring = lines.GetKind(i) == lkSpring;
    const TLineAttrRec& a = lines.Attr(i);
    double sum = 0;
    for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
      const float given = Val(v.Record.Spring.Stiffness[k]);
      // A given 0 counts as given and hides the spring's own stiffness. With 0 given for the first
      // component and -1 for the rest, a spring of 100, 0, 0, 0, 0, 0 sums to 0 and is refused.
      sum += given >= 0 ? given : spring ? Val(a.Spring.Stiffness[k]) : 0.0f;
    }
    if (sum == 0) ++c.Zero;
  }
  return c;
}

TSpringApplyResult ApplySpringValues(TKorvDataBase& db, const TSpringValues& v) {
  TSpringApplyResult out;
  const TLineAttrRec& rec = v.Record;
  std::array<bool, kSpringComponents> stiffChanged{}, limitChanged{};
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!Written(lines, i, v.Mode)) continue;
    // Tested before the kind changes, so a skipped edge keeps both its kind and its attributes.
    if (IsSurfaceOrDomainEdge(lines, i)) {
      ++out.Skipped;
      continue;
    }
    // A line becoming a spring starts without the bytes of its former kind.
    const bool wasSpring = lines.GetKind(i) == lkSpring;
    // wasSpring has to be read before this call, because afterwards the kind no longer tells; the
    // attribute copy is taken after it and stored in one go by SetAttr.
    const bool kindChanged = lines.ChangeKind(i, lkSpring);
    TLineAttrRec a = lines.Attr(i);
    if (!wasSpring) std::memset(a.Raw, 0, sizeof a.Raw);
    for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
      const float s = Val(rec.Spring.Stiffness[k]), l = Val(rec.Spring.Limits[k]);
      if (s >= 0) {
        // Remembers over all lines whether a component changed on at least one of them. It
        // compares with the line's old value, so it must run before the assignment.
        stiffChanged[k] = stiffChanged[k] || s != Val(a.Spring.Stiffness[k]);
        a.Spring.Stiffness[k] = s;
      }
      if (l >= 0) {
        limitChanged[k] = limitChanged[k] || l != Val(a.Spring.Limits[k]);
        a.Spring.Limits[k] = l;
      }
    }
    if (rec.Direction > 0) a.Direction = rec.Direction;
    if (!v.DirUnchanged) {
      const uint8_t mode = rec.Spring.SystemKind;
      a.Spring.SystemKind = mode;
      switch (mode) {
        case 0:
          if (rec.ZReference > 0) a.ZReference = rec.ZReference;
          break;
        case 2:
          if (rec.Spring.XReference > 0) a.Spring.XReference = rec.Spring.XReference;
          if (rec.ZReference > 0) a.ZReference = rec.ZReference;
          break;
        case 3:
        case 4:
          if (rec.Spring.Ref1 > 0) a.Spring.Ref1 = rec.Spring.Ref1;
          // These modes use a single reference, so the second is cleared and no node from an
          // earlier two-node mode stays behind.
          a.Spring.Ref2 = 0;
          break;
        case 5:
          if (rec.Spring.Ref1 > 0) a.Spring.Ref1 = rec.Spring.Ref1;
          if (rec.Spring.Ref2 > 0) a.Spring.Ref2 = rec.Spring.Ref2;
          if (!v.FollowUnchanged) a.Spring.FollowsGeometry = rec.Spring.FollowsGeometry;
          break;
        default: break;
      }
    }
    // The call stands on its own line because inside the || below it would be skipped as soon as
    // Changed was true, and later lines would not be written.
    const bool written = lines.SetAttr(i, a);
    out.Changed = out.Changed || kindChanged || written;
    ++out.Count;
  }
  std::string summary;
  if (v.Mode != 0) {
    // The global texts are used only when this apply itself sets mode 1; with the direction
    // unchanged the springs may differ, and the local texts serve.
    const bool global = rec.Spring.SystemKind == 1 && !v.DirUnchanged;
    for (int limit = 0; limit < 2; ++limit)
      for (size_t k = 0; k < size_t(kSpringComponents); ++k) {
        if (!(limit ? limitChanged[k] : stiffChanged[k])) continue;
        const int32_t first = limit ? (global ? kTextGlobalLimit : kTextLocalLimit)
                                    : (global ? kTextGlobalStiffness : kTextLocalStiffness);
        const float value = limit ? Val(rec.Spring.Limits[k]) : Val(rec.Spring.Stiffness[k]);
        AddPart(summary, ExpandLetterEscapes(ProgramText(first + int32_t(k)), false) + "=" +
                             Qv(Quantity(k, limit != 0), value, true));
      }
  } else {
    float stiffness[kSpringComponents], limits[kSpringComponents];
    std::memcpy(stiffness, rec.Spring.Stiffness, sizeof stiffness);
    std::memcpy(limits, rec.Spring.Limits, sizeof limits);
    summary = Triples(stiffness, false);
    double sum = 0;
    for (float l : limits) sum += l;
    if (sum > 0) AddPart(summary, "/ " + Triples(limits, true));
  }
  // Count is the number of lines written, not of lines that changed: three springs give "3x
  // (...)". In modify mode with no component changed, the summary is "()".
  out.Summary = out.Count > 1 && !summary.empty() ? Fmt("%dx (%s)", out.Count, summary) : "(" + summary + ")";
  return out;
}

// ---- local system checks ----

std::vector<int32_t> SpringCheckLines(const TKorvDataBase& db, int32_t mode) {
  std::vector<int32_t> out;
  const TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag(i, kFlagsSelected) && (mode == 0 || lines.GetKind(i) == lkSpring)) out.push_back(int32_t(i));
  return out;
}

// The result is not normalised, and is zero when the point lies on the base node, so callers test
// its length or use DirectionsNotParallel. A vector reference needs a valid line and start item
// too, as the base node is looked up first.
bool SpringReferenceDirection(const TKorvDataBase& db, int32_t line, int32_t startItem, int32_t reference,
                              TVector3& direction) {
  TVector3 base;
  if (!BaseNode(db, line, startItem, base)) return false;
  TReferenceRec r{};
  if (reference < 1 || !db.References().GetReference(reference, r)) return false;
  switch (r.Kind & 0x7F) {
    case rkPoint: VecFromTo(base, r.P1, direction); return true;
    case rkVector: direction = r.P2; return true;
    default: return false;
  }
}

bool DirectionsNotParallel(TVector3 a, TVector3 b) {
  if (!VecNormalize(a) || !VecNormalize(b)) return false;
  return std::fabs(VecDot(a, b)) <= 0.9999;
}

bool RefXQualifiesFor(const TKorvDataBase& db, const std::vector<int32_t>& lines, int32_t startItem,
                      int32_t reference, int32_t chosenZ, double tolerance) {
  TReferenceRec r{};
  if (reference < 1 || !db.References().GetReference(reference, r)) return false;
  const uint8_t kind = r.Kind & 0x7F;
  if (kind == rkVector) return true;
  if (kind != rkPoint) return false;
  for (int32_t l : lines) {
    TVector3 x, z;
    if (!SpringReferenceDirection(db, l, startItem, reference, x)) return false;
    // Written as a negated >= so that a length that is not a number is rejected as well.
    if (!(std::sqrt(VecDot(x, x)) >= tolerance)) return false;
    if (chosenZ > 0 && (!SpringReferenceDirection(db, l, startItem, chosenZ, z) || !DirectionsNotParallel(x, z)))
      return false;
  }
  return true;
}

bool RefZQualifiesFor(const TKorvDataBase& db, const std::vector<int32_t>& lines, int32_t startItem,
                      int32_t reference, bool xRow, int32_t chosenX, int32_t mode) {
  if (reference < 1 || reference > db.References().Count()) return false;
  // Without an x reference the line table decides by itself, and the lines passed in are not used.
  if (!xRow) return db.Lines().CheckReference(kSpringKinds, mode == 0 ? 0 : -1, reference);
  if (chosenX <= 0) return true;
  for (int32_t l : lines) {
    TVector3 x, z;
    if (!SpringReferenceDirection(db, l, startItem, chosenX, x) ||
        !SpringReferenceDirection(db, l, startItem, reference, z) || !DirectionsNotParallel(x, z))
      return false;
  }
  return true;
}

bool NodeQualifiesFor(const TKorvDataBase& db, const std::vector<int32_t>& lines, int32_t startItem, int32_t node,
                      int32_t otherNode) {
  if (node < 1 || node > db.Nodes().Count()) return false;
  for (int32_t l : lines) {
    TVector3 base, d, other;
    if (!BaseNode(db, l, startItem, base)) return false;
    VecFromTo(base, NodePoint(db, node), d);
    // Rejects the base node itself and any node at the same point, which give no direction. The
    // test is for exactly zero, without the tolerance RefXQualifiesFor applies.
    if (VecDot(d, d) == 0) return false;
    if (otherNode > 0) {
      VecFromTo(base, NodePoint(db, otherNode), other);
      if (!DirectionsNotParallel(d, other)) return false;
    }
  }
  return true;
}
