#include "design/steel/JointCollection.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/CodeRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/RacsIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"
#include "sections/SzelvenyRec.h"

namespace joint {

namespace {

constexpr int32_t kTxtNoNodes = 5513, kTxtNoLines = 5514, kTxtSecondG2 = 5515, kTxtSecondO3 = 5516,
                  kTxtSecondO4 = 5517, kTxtNotISection = 5518, kTxtNotSteel = 5522, kTxtBadSet = 5576,
                  kTxtNotClassA = 5577, kTxtNoneSelected = 5578, kTxtTwoSelected = 5579,
                  kTxtColumnsDiffer = 5580, kTxtFabrication = 5581, kTxtOtherKind = 5582,
                  kTxtOtherSlope = 5583, kTxtOtherSection = 5584, kTxtOtherMaterial = 5588,
                  kTxtOtherFabrication = 5592, kTxtNotMomentCase = 5593, kTxtAxialForce = 5594;
// Result kinds the forces need processed first.
constexpr int kJointBarForces = 36, kJointBarForceEnvelope = 37, kJointBarForceGoverning = 38;
constexpr double kJointSlopeTolerance = 0.5;  // degrees
constexpr int32_t kJointRibNodes = 3;

double JcDot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TVector3 JcCross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector of v; zero when v has no length.
TVector3 JcUnit(const TVector3& v) {
  const double l = std::sqrt(JcDot(v, v));
  return l > 0 ? TVector3{v.x / l, v.y / l, v.z / l} : TVector3{0, 0, 0};
}
int32_t JcSign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// A line meeting the node as the classification sees it.
struct TJcLine {
  int32_t Line = 0;
  double Elevation = 0;  // degrees
  double Dz = 0;
  TVector3 LocalY{}, LocalZ{};
  uint8_t StartsAtNode = 0, RefEndAtNode = 0;
  int32_t FarNode = 0;
};

// Parallel: local y axes equal or opposite, each component within tol.
bool JcParallel(const TJcLine& a, const TJcLine& b, double tol) {
  auto within = [&](double s) {
    return std::fabs(a.LocalY.x - s * b.LocalY.x) <= tol && std::fabs(a.LocalY.y - s * b.LocalY.y) <= tol &&
           std::fabs(a.LocalY.z - s * b.LocalY.z) <= tol;
  };
  return within(1) || within(-1);
}

TSzelvenyRec JcSection(const TKorvDataBase& db, int32_t index) {
  TSzelvenyRec r{};
  if (index > 0) db.Sections().GetRecord(index, r);
  return r;
}
TMaterialRec JcMaterial(const TKorvDataBase& db, int32_t index) {
  TMaterialRec r{};
  if (index > 0) db.Materials().GetMaterial(index, r);
  return r;
}

// (result, factor) terms of a block, results from 1.
std::vector<std::pair<int32_t, float>> JcTerms(const TEredmBlokkV& d) {
  std::vector<std::pair<int32_t, float>> terms;
  for (size_t r = 0; r < d.Factors.size(); ++r)
    if (d.Factors[r] != 0) terms.emplace_back(int32_t(r + 1), d.Factors[r]);
  return terms;
}

}  // namespace

namespace {
void JcTakeColours(const TKorvDataBase& db, int32_t material, TJointMaterialColours::TPair& pair) {
  if (material <= 0 || material > db.Materials().Count()) return;
  const TMaterialRec m = JcMaterial(db, material);
  const int32_t line = m.OutlineColor, fill = m.FillColor;
  pair.Line = TColor(line);
  pair.Fill = TColor(fill);
}
}  // namespace

void SetMemberColours(const TKorvDataBase& db, int32_t g1, int32_t g2, int32_t o3, int32_t o4,
                      TJointMaterialColours& colours) {
  JcTakeColours(db, g1, colours.Beam1);
  JcTakeColours(db, g2, colours.Beam2);
  JcTakeColours(db, o3, colours.ColumnBelow);
  JcTakeColours(db, o4, colours.ColumnAbove);
}

void SetPlateColours(const TKorvDataBase& db, int32_t material, TJointMaterialColours& colours) {
  JcTakeColours(db, material, colours.EndPlate);
}

void WriteJointTypeToLines(TKorvDataBase& db, const std::vector<TKijelolesRec>& joints, int32_t jointType) {
  TDBVonalObj& lines = db.Lines();
  auto write = [&](const TKijelolesRec& j, int32_t slot) {
    const int32_t line = j.Line[size_t(slot)];
    if (line <= 0 || line > lines.Count()) return;
    TLineJointRec r{};
    lines.GetJoints(line, r);
    (j.StartsAtNode[size_t(slot)] ? r.First : r.Second) = jointType;
    lines.PutJoints(line, r);
  };
  for (const TKijelolesRec& j : joints) {
    write(j, kSlotG1);
    if (j.JointKind == 4) write(j, kSlotG2);
  }
}

bool SetG1Length(TJointParams& params, bool parse, int32_t row, std::string_view text, double metresPerUnit) {
  if (row < 0 || size_t(row) >= params.P.G1Lengths.size()) return false;
  double length = parse ? TJointParams::ParseSpacing(text, metresPerUnit) : 0.0;
  if (length < 0) length = 0.001;
  params.P.G1Lengths[size_t(row)] = length;
  return true;
}

double DefaultGammaM0(int32_t designCode) { return designCode == 0 ? 1.0 : 1.1; }
double DefaultGammaMb(int32_t designCode) { return designCode == 0 ? 1.44 : 1.25; }

void TJointCollector::Message(TErrorRecA& errors, int32_t textId, int32_t node) const {
  TErrorRec e;
  e.Id = kJointMessageId;
  const std::string format = ProgramText(textId);
  try {
    e.Text = Format(format, node);
  } catch (const std::exception&) {
    e.Text = format;  // a wording without its placeholder still says what failed
  }
  e.Value = node;
  errors.push_back(std::move(e));
}

bool TJointCollector::ClassifyNode(int32_t node, TErrorRecA& errors, TKijelolesRec& joint) {
  joint = TKijelolesRec{};
  joint.Node = node;
  TDBVonalObj& lines = db_.Lines();
  const std::vector<int32_t> chain = db_.Nodes().GetLineChain().ChainValues(node);
  if (chain.empty()) {
    Message(errors, kTxtNoLines, node);
    return false;
  }
  const double tol = db_.ModelTolerance();
  const TVector3 at = db_.Nodes().Coord(node);
  std::vector<TJcLine> classA, classB;
  TJcLine selected;
  int32_t selectedCount = 0;
  bool selectedIsA = false;
  for (const int32_t l : chain) {
    if (lines.GetKind(l) > lkRib) continue;
    TLineNodeRec ends{};
    lines.GetLine(l, ends);
    TLocalFrame frame{};
    lines.GetLocalSystem(l, frame);
    TJcLine c;
    c.Line = l;
    c.LocalY = frame[1];
    c.LocalZ = frame[2];
    // The bar axis' angle to the horizontal (0..90); the node end gives
    // its sense through dz.
    c.Elevation = std::asin(std::clamp(std::fabs(frame[0].z), 0.0, 1.0)) * 180.0 / std::numbers::pi;
    c.StartsAtNode = ends.N1 == node;
    c.FarNode = c.StartsAtNode ? ends.N2 : ends.N1;
    const uint8_t direction = lines.Attr(l).Direction;
    c.RefEndAtNode = (direction == 1 && c.StartsAtNode) || (direction == 2 && !c.StartsAtNode);
    c.Dz = db_.Nodes().Coord(c.FarNode).z - at.z;
    if (std::fabs(c.Dz) < tol) c.Dz = 0;
    const bool a = std::fabs(c.Elevation) <= 30.0;
    const bool b = std::fabs(std::fabs(c.Elevation) - 90.0) <= 10.0;
    if (lines.HasFlag(l, kFlagsSelected)) {
      ++selectedCount;
      selected = c;
      selectedIsA = a;
    } else if (a) {
      classA.push_back(c);
    } else if (b) {
      classB.push_back(c);
    }
  }
  if (selectedCount == 0) return Message(errors, kTxtNoneSelected, node), false;
  if (selectedCount > 1) return Message(errors, kTxtTwoSelected, node), false;
  if (!selectedIsA) return Message(errors, kTxtNotClassA, node), false;

  std::array<const TJcLine*, kSlots> slot{};
  slot[kSlotG1] = &selected;
  for (const TJcLine& k : classA) {
    if (std::fabs(selected.Elevation - k.Elevation) > kJointSlopeTolerance || JcSign(selected.Dz) != JcSign(k.Dz) ||
        !JcParallel(selected, k, tol))
      continue;
    if (slot[kSlotG2]) return Message(errors, kTxtSecondG2, node), false;
    slot[kSlotG2] = &k;
  }
  for (const TJcLine& k : classB) {
    if (!JcParallel(selected, k, tol)) continue;
    const int32_t s = k.Dz >= 0 ? kSlotO4 : kSlotO3;
    if (slot[size_t(s)]) return Message(errors, s == kSlotO4 ? kTxtSecondO4 : kTxtSecondO3, node), false;
    slot[size_t(s)] = &k;
  }
  uint32_t occupied = 0;
  for (int32_t s = 0; s < kSlots; ++s)
    if (slot[size_t(s)]) occupied |= 1u << s;
  const int32_t kind = JointKindOfSlots(occupied);
  if (kind < 0) {
    TErrorRec e;
    e.Id = kJointMessageId;
    const std::string format = ProgramText(kTxtBadSet);
    try {
      e.Text = Format(format, node, selected.Line);
    } catch (const std::exception&) {
      e.Text = format;
    }
    e.Value = node;
    e.SecondValue = selected.Line;
    errors.push_back(std::move(e));
    return false;
  }
  joint.JointKind = uint8_t(kind);
  joint.BeamSlope = JcSign(selected.Dz) * selected.Elevation;
  bool ok = true;
  for (int32_t s = 0; s < kSlots; ++s) {
    const TJcLine* c = slot[size_t(s)];
    if (!c) continue;
    const TLineAttrRec& attr = lines.Attr(c->Line);
    joint.Line[size_t(s)] = c->Line;
    joint.Section[size_t(s)] = attr.Section;
    joint.Material[size_t(s)] = attr.Material;
    joint.StartsAtNode[size_t(s)] = c->StartsAtNode;
    joint.RefEndAtNode[size_t(s)] = c->RefEndAtNode;
    const TSzelvenyRec section = JcSection(db_, attr.Section);
    if (section.Family != kFamilyI) Message(errors, kTxtNotISection + s, node), ok = false;
    const TMaterialRec material = JcMaterial(db_, attr.Material);
    const int32_t standard = material.Standard;
    if (material.Kind != mkSteel || (standard != 1 && standard != 2))
      Message(errors, kTxtNotSteel + s, node), ok = false;
  }
  // The missing counterparts take the sections of the members they mirror.
  auto& sec = joint.Section;
  if (kind == 0) sec[kSlotO4] = sec[kSlotO3], sec[kSlotG2] = sec[kSlotG1];
  else if (kind == 2) sec[kSlotO4] = sec[kSlotO3];
  else if (kind == 1) sec[kSlotG2] = sec[kSlotG1];
  TLineJointRec types{};
  lines.GetJoints(selected.Line, types);
  joint.AppliedJointType = selected.StartsAtNode ? types.First : types.Second;
  return ok;
}

bool TJointCollector::CollectJoints(TErrorRecA& errors, std::vector<TKijelolesRec>& joints) {
  errors.clear();
  joints.clear();
  ResultBlocks.clear();
  const int64_t nodeCount = db_.Nodes().Count();
  if (nodeCount == 0) {
    TErrorRec e;
    e.Id = kJointMessageId;
    e.Text = "Nincsenek csomópontok az adatbázisban!";
    errors.push_back(std::move(e));
    return false;
  }
  for (int64_t n = 1; n <= nodeCount; ++n) {
    if (!db_.Nodes().HasFlag(n, kFlagsSelected)) continue;
    TKijelolesRec joint;
    ClassifyNode(int32_t(n), errors, joint);
    joints.push_back(std::move(joint));
  }
  if (joints.empty()) {
    TErrorRec e;
    e.Id = kJointMessageId;
    e.Text = ProgramText(kTxtNoNodes);
    errors.push_back(std::move(e));
    return false;
  }
  if (!errors.empty()) return joints.clear(), false;

  // Every joint agrees with the first in layout, slope, sections, materials
  // and fabrication.
  const TKijelolesRec& first = joints.front();
  const uint8_t fabrication = JcSection(db_, first.Section[kSlotG1]).ClassCode;
  auto sameFabrication = [&](const TKijelolesRec& j) {
    for (const int32_t s : j.Section)
      if (s > 0 && JcSection(db_, s).ClassCode != fabrication) return false;
    return true;
  };
  if ((first.JointKind == 1 || first.JointKind == 3) && first.Section[kSlotO3] != first.Section[kSlotO4])
    Message(errors, kTxtColumnsDiffer, first.Node);
  else if (!sameFabrication(first))
    Message(errors, kTxtFabrication, first.Node);
  if (!errors.empty()) return joints.clear(), false;
  for (size_t i = 1; i < joints.size(); ++i) {
    const TKijelolesRec& j = joints[i];
    auto differ = [&]() -> int32_t {
      if (j.JointKind != first.JointKind) return kTxtOtherKind;
      if (std::fabs(j.BeamSlope - first.BeamSlope) > kJointSlopeTolerance) return kTxtOtherSlope;
      for (int32_t s = 0; s < kSlots; ++s)
        if (j.Section[size_t(s)] != first.Section[size_t(s)]) return kTxtOtherSection + s;
      for (int32_t s = 0; s < kSlots; ++s)
        if (j.Material[size_t(s)] != first.Material[size_t(s)]) return kTxtOtherMaterial + s;
      if (!sameFabrication(j)) return kTxtOtherFabrication;
      return 0;
    };
    if (const int32_t text = differ()) Message(errors, text, j.Node);
  }
  if (!errors.empty()) return joints.clear(), false;

  SetMemberColours(db_, first.Material[kSlotG1], first.Material[kSlotG2], first.Material[kSlotO3],
                   first.Material[kSlotO4], MemberColours);
  // Every joint reads the whole case list: in a governing view that is the
  // union of all the joints' members' blocks, gathered before any is read
  // (read joint by joint, the first joints would miss the later blocks).
  if (IsGoverningCaseKind(view_.CaseKind))
    if (TStatikaIEredmObj* set = ResultSet())
      for (const TKijelolesRec& j : joints) AddCaseBlocks(*set, j);
  for (TKijelolesRec& j : joints) ReadDesignForces(j);
  bool anyAdmissible = false;
  for (size_t i = 0; i < joints.size(); ++i)
    for (int32_t c = 0; c < joints[i].CaseCount; ++c) {
      const std::string& name = ResultBlocks[size_t(c)].Text;
      auto warn = [&](int32_t id) {
        TErrorRec e;
        e.Id = kJointMessageId;
        const std::string format = ProgramText(id);
        try {
          e.Text = Format(format, joints[i].Node, name);
        } catch (const std::exception&) {
          e.Text = format;
        }
        e.Value = joints[i].Node;
        e.SecondValue = c;
        errors.push_back(std::move(e));
      };
      if (!IsMomentCase(joints, int32_t(i), c)) warn(kTxtNotMomentCase);
      else if (!IsAxialForceSmall(joints, int32_t(i), c)) warn(kTxtAxialForce);
      else anyAdmissible = true;
    }
  return anyAdmissible;
}

TStatikaIEredmObj* TJointCollector::ResultSet() {
  // Pending result changes first: they may replace the result sets.
  TDBChangeSet request{ckLineElements, ckLineFlags, ckSupports, kJointBarForces};
  if (IsEnvelopeCaseKind(view_.CaseKind)) request.Include(kJointBarForceEnvelope);
  if (IsGoverningCaseKind(view_.CaseKind)) request.Include(kJointBarForceGoverning);
  db_.ProcessChanges(request);
  TResultSets* sets = db_.ResultSets();
  if (!sets) return nullptr;
  return view_.AnalysisKind == 1 ? sets->StatikaI.get() : sets->StatikaII.get();
}

void TJointCollector::AddCaseBlocks(TStatikaIEredmObj& set, const TKijelolesRec& joint) {
  TDBVonalObj& lines = db_.Lines();
  if (!IsGoverningCaseKind(view_.CaseKind)) {
    if (!ResultBlocks.empty()) return;
    TEredmBlokkList list;
    if (view_.CaseKind == 0) set.GetResultBlock(view_.CaseIndex, list);
    else set.GetEnvelopeBlocks(list);
    for (TEredmBlokkV& d : list)
      if (!JcTerms(d).empty()) ResultBlocks.push_back(std::move(d));
    return;
  }
  TEredmBlokkV d;
  auto add = [&] {
    if (!JcTerms(d).empty()) AddUniqueBlock(ResultBlocks, d);
  };
  for (const int32_t line : joint.Line) {
    if (line == 0) continue;
    const int32_t element = lines.Attr(line).ElementNumber;
    switch (lines.GetKind(line)) {
      case lkTruss:
        if (!set.GoverningTrussForces) break;
        for (int32_t extreme = 1; extreme <= 2; ++extreme) set.GoverningTrussForces->GetCombination(line, extreme, d), add();
        break;
      case lkBeam: {
        if (!set.GoverningBeamForces || !set.BeamForces) break;
        const int32_t sections = set.BeamForces->GetSectionCount(element);
        for (int32_t s = 1; s <= sections; ++s)
          for (int32_t component = 1; component <= 6; ++component)
            for (int32_t extreme = 1; extreme <= 2; ++extreme)
              set.GoverningBeamForces->GetCombination(line, component, s, extreme, d), add();
        break;
      }
      case lkRib:
        if (!set.GoverningRibForces) break;
        for (int32_t node = 1; node <= kJointRibNodes; ++node)
          for (int32_t extreme = 1; extreme <= 2; ++extreme)
            for (int32_t component = 1; component <= 6; ++component)
              set.GoverningRibForces->GetCombination(line, component, node, extreme, d), add();
        break;
      default: break;
    }
  }
}

bool TJointCollector::ReadDesignForces(TKijelolesRec& joint) {
  TStatikaIEredmObj* set = ResultSet();
  if (!set) {
    joint.CaseCount = 0;
    for (auto& f : joint.Forces) f.clear();
    return false;
  }
  TDBVonalObj& lines = db_.Lines();
  AddCaseBlocks(*set, joint);
  const int32_t cases = int32_t(ResultBlocks.size());
  joint.CaseCount = cases;
  std::vector<std::vector<std::pair<int32_t, float>>> terms;
  terms.reserve(size_t(cases));
  for (const TEredmBlokkV& b : ResultBlocks) terms.push_back(JcTerms(b));

  const TVector3 at = db_.Nodes().Coord(joint.Node);
  const int32_t o3 = joint.Line[kSlotO3];
  TVector3 o3Far{};
  if (o3 > 0) {
    TLineNodeRec e{};
    lines.GetLine(o3, e);
    o3Far = db_.Nodes().Coord(e.N1 == joint.Node ? e.N2 : e.N1);
  }
  for (int32_t s = 0; s < kSlots; ++s) {
    TKijelolesIgeRecA& forces = joint.Forces[size_t(s)];
    forces.assign(size_t(cases), TKijelolesIgeRec{});
    const int32_t line = joint.Line[size_t(s)];
    if (line == 0) continue;
    TLocalFrame frame{};
    lines.GetLocalSystem(line, frame);
    double sign = 0;
    if (s == kSlotG1 || s == kSlotG2) {
      sign = frame[2].z > 0 ? 1 : -1;
    } else {
      // The column's sense from the plane of the lower column and this one.
      TLineNodeRec e{};
      lines.GetLine(line, e);
      const TVector3 far = db_.Nodes().Coord(e.N1 == joint.Node ? e.N2 : e.N1);
      const TVector3 x = JcUnit({o3Far.x - at.x, o3Far.y - at.y, o3Far.z - at.z});
      const TVector3 z = JcUnit(JcCross(x, {far.x - at.x, far.y - at.y, far.z - at.z}));
      sign = JcDot(z, frame[2]) >= 0 ? -1 : 1;
    }
    if (joint.JointKind == 4) sign = -sign;
    const bool first = joint.RefEndAtNode[size_t(s)] != 0;
    const int32_t element = lines.Attr(line).ElementNumber;
    const uint8_t kind = lines.GetKind(line);
    const int32_t beamSection = kind == lkBeam && set->BeamForces
                                    ? (first ? 1 : set->BeamForces->GetSectionCount(element))
                                    : 0;
    for (int32_t c = 0; c < cases; ++c) {
      double n = 0, v = 0, m = 0;
      for (const auto& [r, f] : terms[size_t(c)]) {
        if (kind == lkTruss && set->TrussForces) {
          n += double(f) * set->TrussForces->GetForce(r, element);
        } else if (kind == lkBeam && set->BeamForces) {
          TRudIgeRec rec{};
          if (!set->BeamForces->GetForce(r, element, rec, beamSection)) continue;
          n += double(f) * rec.v[0], v += double(f) * rec.v[2], m += double(f) * rec.v[4];
        } else if (kind == lkRib && set->RibForces) {
          TBordaIgeRec rec{};
          if (!set->RibForces->GetForce(r, element, rec)) continue;
          const float* at3 = rec.v[first ? 0 : kJointRibNodes - 1];
          n += double(f) * at3[0], v += double(f) * at3[2], m += double(f) * at3[4];
        }
      }
      forces[size_t(c)] = TKijelolesIgeRec{-n, sign * v, sign * m};
    }
  }
  return cases > 0;
}

bool TJointCollector::IsMomentCase(const std::vector<TKijelolesRec>& joints, int32_t joint, int32_t caseIndex) {
  return joints[size_t(joint)].Forces[kSlotG1][size_t(caseIndex)].M >= 0;
}

bool TJointCollector::IsAxialForceSmall(const std::vector<TKijelolesRec>& joints, int32_t joint,
                                        int32_t caseIndex) const {
  const TKijelolesRec& j = joints[size_t(joint)];
  const double n = std::fabs(j.Forces[kSlotG1][size_t(caseIndex)].N);
  const TSzelvenyRec s = JcSection(db_, j.Section[kSlotG1]);
  const TMaterialRec m = JcMaterial(db_, j.Material[kSlotG1]);
  const double areaCm2 = s.A * 1e4;
  const double fyKnCm2 = MaterialValue(m, 173) / 1e4;  // kN/m2
  if (db_.GetDesignCode() == 0) return n <= 0.05 * areaCm2 * fyKnCm2;
  if (n <= 0.005 * areaCm2 * fyKnCm2 / 1.1) return true;
  // Beyond it the beam section must be compact enough.
  const double fy = MaterialValue(m, 173) / 1e3;  // N/mm2
  if (!(fy > 0) || !(s.WebThickness > 0) || !(s.FlangeThickness > 0)) return false;
  const double eps = std::sqrt(235.0 / fy);
  const double hw = s.H - 2 * s.FlangeThickness;
  double d, c, flangeLimit;
  if (s.ClassCode == 1) {
    d = hw - 2 * s.H / 25, c = s.B / 2, flangeLimit = 15;
  } else {
    d = hw - std::sqrt(2.0) * s.WebThickness;
    c = s.B / 2 - s.WebThickness / 2 - std::sqrt(2.0) * s.WebThickness / 2;
    flangeLimit = 14;
  }
  return d / s.WebThickness <= 42 * eps && c / s.FlangeThickness <= flangeLimit * eps;
}

void TJointCollector::LoadJoints(const std::vector<TKijelolesRec>& joints, TJointParams& params,
                                 TFormInputData& data) const {
  data = TFormInputData{};
  if (joints.empty()) return;
  const TKijelolesRec& first = joints.front();
  params.P.JointKind = first.JointKind;
  params.P.BeamSlope = first.BeamSlope;
  for (const TKijelolesRec& j : joints) data.G1Lengths.push_back(db_.Lines().GetLength(j.Line[kSlotG1]));
  const int32_t code = db_.GetDesignCode();
  data.GammaM0 = DefaultGammaM0(code);
  data.GammaMb = DefaultGammaMb(code);
  struct TJcParts {
    double out, web, flange, webH;
  };
  auto parts = [&](int32_t slot) {
    const int32_t index = first.Section[size_t(slot)];
    if (slot == kSlotO3 && first.Line[kSlotO3] == 0) return TJcParts{0, 0, 0, 0};
    const TSzelvenyRec s = JcSection(db_, index);
    return TJcParts{(s.B - s.WebThickness) / 2, s.WebThickness, s.FlangeThickness, s.H - 2 * s.FlangeThickness};
  };
  const TJcParts beam[3] = {{}, parts(kSlotG1), parts(kSlotG2)};
  const TJcParts col = parts(kSlotO3);
  auto& v = data.Values;
  size_t k = 0;
  for (int a = 0; a < 3; ++a)  // outstand left, web, outstand right
    for (int f = 1; f <= 2; ++f)
      for (int b = 1; b <= 2; ++b) v[k++] = a == 1 ? beam[b].web : beam[b].out;
  for (int a = 0; a < 3; ++a)
    for (int f = 1; f <= 2; ++f) v[k++] = a == 1 ? col.web : col.out;
  for (int a = 0; a < 3; ++a)  // flange 2, web height, flange 1
    for (int b = 1; b <= 2; ++b) v[k++] = a == 1 ? beam[b].webH : beam[b].flange;
  v[k++] = col.flange;
  v[k++] = col.webH;
  v[k++] = col.flange;
}

}  // namespace joint
