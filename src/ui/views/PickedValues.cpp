// The result values at a picked object: the query of the shown case, the
// titles and the object's description, the view moved to the object, the
// object marked while the value window is open.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevStd.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/FelFeszObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/RudFeszObj.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ResultValuePick.h"
#include "ui/views/ResultValueWindow.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

// Program texts of the value window's caption and titles and of the
// description of the picked object.
enum : int32_t {
  kTextMinimum = 710, kTextMaximum = 711, kTextMinimumSearch = 712, kTextMaximumSearch = 713,
  kTextNode = 2217, kTextSteelMember = 3687, kTextSupport = 1729, kTextTruss = 1135, kTextBeam = 1136,
  kTextRib = 1137, kTextSpring = 1676, kTextGap = 1677, kTextSurface = 1631,
};
// The quantity of lengths along a bar.
constexpr int32_t kPlaceQuantity = 2;
// The document text of the bar stresses 37 to 39.
constexpr int32_t kDocTextBarStress = 50;

// The marking look while the value window is open.
constexpr int32_t kPickMarkSize = 4, kPickMarkWidth = 2;
constexpr size_t kSelectedColour = 3, kPickColour = 4;

bool In(int32_t c, int32_t first, int32_t last) { return c >= first && c <= last; }

template <class R>
void FloatsOf(const R& record, std::vector<float>& out, size_t skip = 0) {
  const size_t n = (sizeof(R) - skip) / sizeof(float);
  out.resize(n);
  std::memcpy(out.data(), reinterpret_cast<const uint8_t*>(&record) + skip, n * sizeof(float));
}

template <class R>
void BytesOf(const R& record, std::vector<uint8_t>& out) {
  out.resize(sizeof(R));
  std::memcpy(out.data(), &record, sizeof(R));
}

std::string Numbered(int32_t text, int64_t number) {
  return FormatTextArgs(ProgramText(text), {std::to_string(number)});
}

// The window's rows of the bar stresses: the component's index for one
// value set and for two.
int32_t StressRow(int32_t id, int32_t sets) {
  switch (id) {
    case 37: return sets == 1 ? 1 : 0;
    case 38: return sets == 1 ? 2 : 0;
    case 39: return 0;
    case 40: return 3;
    case 41: return 4;
    default: return 0;
  }
}

// Steel check pairs: the record's position, then per id 130 to 154 a pair
// of values (one per column).
float SteelPairValue(const uint8_t* record, int32_t id, int32_t column) {
  float v = 0;
  std::memcpy(&v, record + 4 + 8 * (id - 130) + 4 * column, sizeof v);
  return v;
}

}  // namespace

std::string TViewPanel::PickedObjectText(const TAzonositasRec& hit, int32_t component, TVector3& point) const {
  point = TVector3{};
  if (!DataBase) return {};
  TKorvDataBase& db = *DataBase;
  const uint8_t kind = hit.Kind;
  const int32_t index = hit.Index;
  const bool supports = In(component, 42, 61);
  switch (kind) {
    case qoNode:
      point = NodeScreen(index);
      return Numbered(kTextNode, index);
    case qoLine:
      point = LineMidScreen(index);
      return Numbered(kTextNode, db.Nodes().Count() + int64_t(index));
    case qoBarPoint:
    case qoBarPoint3: {
      if (index < 1 || index > db.Lines().Count()) return {};
      point = LineMidScreen(index);
      const TLineAttrRec a = db.Lines().Attr(index);
      if (In(component, 130, 155)) return Numbered(kTextSteelMember, a.SteelParams > 0 ? a.SteelParams : a.Member);
      const uint8_t lineKind = db.Lines().GetKind(index);
      if (supports && (lineKind == lkBeam || lineKind == lkRib)) return Numbered(kTextSupport, a.ElementNumber);
      const int32_t texts[] = {kTextTruss, kTextBeam, kTextRib, kTextSpring, kTextGap};
      return lineKind <= lkGap ? Numbered(texts[lineKind], a.ElementNumber) : std::string();
    }
    case qoSurface: {
      if (index < 1 || index > db.Surfaces().Count()) return {};
      std::array<TVector3, 9> p{};
      int32_t n = 0;
      GetSurfacePoints(false, index, p.data(), n, 9);
      if (n > 0) point = p[size_t(n - 1)];
      const TSurfaceRec s = db.Surfaces().Surface(index);
      if (supports) {
        TSwapLong& numbers = db.Surfaces().FoundationNumbers();
        const int64_t number = index <= numbers.Count() ? numbers.GetValue(index) : s.ElementNumber;
        return Numbered(kTextSupport, number);
      }
      return Numbered(kTextSurface, s.ElementNumber);
    }
    case qoNodalSupport:
    case qoLineSupport: {
      if (index < 1 || index > db.Supports().Count()) return {};
      const TSupportRec s = db.Supports().Support(index);
      if (kind == qoNodalSupport) point = NodeScreen(s.Node);
      else if (s.Ref >= 1 && s.Ref <= db.Lines().Count()) point = LineMidScreen(s.Ref);
      return Numbered(kTextSupport, index);
    }
    default: return {};
  }
}

TValueFill TViewPanel::ReadPickedValues(const TAzonositasRec& hit, bool local, int32_t stepType, int32_t component,
                                        int32_t result, TErtekRequest& r) {
  const TResultValueFamily family = ResultValueFamilyOf(component);
  if (!DataBase) return TValueFill::None;
  TKorvDataBase& db = *DataBase;
  const uint8_t set = AnalysisKind == 2 ? 2 : 1;
  const uint8_t envelope = EnvelopeKind;
  const bool both = (envelope == 3 || envelope == 6) && stepType == 0;
  const bool second = family.SecondSet && both;
  const int32_t first = both ? 1 : result;
  const int32_t c = component;
  r.Columns = 1;
  std::string name;
  TValueFill fill = family.Fill;
  auto twoSets = [&](auto query) {
    query(first, r.Values1, r.Bytes1, r.CaseName1);
    if (second) {
      query(2, r.Values2, r.Bytes2, r.CaseName2);
      r.Columns = 2;
    }
  };
  const int32_t surface = hit.Kind == qoSurface ? hit.Index : hit.Hole;
  const int32_t lineCount = int32_t(db.Lines().Count());
  const uint8_t lineKind = hit.Index >= 1 && hit.Index <= lineCount ? db.Lines().GetKind(hit.Index) : uint8_t(255);
  auto surfaceKind = [&]() -> int32_t {
    return surface >= 1 && surface <= db.Surfaces().Count() ? db.Surfaces().Surface(surface).Kind : 0;
  };
  // The rib's point of the hit (first end, middle, second end).
  const int32_t ribPoint = std::clamp(int32_t(hit.Hole), 1, kRibNodes) - 1;

  if (family.NeedsRebarParams && !(surface >= 1 && surface <= db.Surfaces().Count() &&
                                   db.Surfaces().HasDesignParams(surface)))
    return TValueFill::None;

  switch (fill) {
    case TValueFill::Displacement:
      r.DisplayedRow = c;
      twoSets([&](int32_t n, std::vector<float>& v, std::vector<uint8_t>&, std::string& cn) {
        TResultValues8 d{};
        float position = 0;
        db.GetDisplacement(hit, set, envelope, n, c, !local, d, position, cn);
        FloatsOf(d, v);
      });
      break;
    case TValueFill::BarForces:
      r.DisplayedRow = c - 8;
      r.Kind = lineKind;
      twoSets([&](int32_t n, std::vector<float>& v, std::vector<uint8_t>&, std::string& cn) {
        // Every bar gives the entries of a beam's record: the position
        // along the bar first, then the forces.
        if (lineKind == lkTruss) {
          float f = 0;
          db.GetTrussForce(hit, set, envelope, n, c, f, cn);
          v = {0.0f, f};
        } else if (lineKind == lkBeam) {
          TRudIgeRec f{};
          db.GetBeamForces(hit, set, envelope, n, c, f, cn);
          FloatsOf(f, v);
        } else if (lineKind == lkRib) {
          TBordaIgeRec f{};
          db.GetRibForces(hit, set, envelope, n, c, f, cn);
          v.assign(1, 0.0f);
          v.insert(v.end(), f.v[ribPoint], f.v[ribPoint] + kRibComponents);
        }
      });
      break;
    case TValueFill::Influence: {
      TResultValues8 d{};
      db.GetDisplacementStatic(hit, result, !local, d, r.CaseName1);
      FloatsOf(d, r.Values1);
      r.Kind = db.LoadCases().GetInfluenceComponent(CaseId);
      r.Number = c - 14;
      r.DisplayedRow = c - 14;
      break;
    }
    case TValueFill::SurfaceForces:
      r.DisplayedRow = c - 17;
      r.Kind = surfaceKind();
      twoSets([&](int32_t n, std::vector<float>& v, std::vector<uint8_t>&, std::string& cn) {
        TSurfaceNodeRec f{};
        db.GetSurfaceForces(hit, set, envelope, n, c, f, false, cn);
        FloatsOf(f, v);
      });
      break;
    case TValueFill::BarStresses: {
      // Component 39 is both extremes: 37 and 38 as two value sets.
      const bool pair = c == 39;
      const int32_t q1 = pair ? 37 : c, q2 = pair ? 38 : c;
      const bool two = pair || both;
      auto stress = [&](int32_t id, int32_t n, std::vector<float>& v, std::vector<uint8_t>& b, std::string& cn) {
        if (lineKind == lkTruss) {
          // One stress point: the largest and smallest stress are the same entry.
          float s = 0;
          db.GetTrussStress(hit, set, envelope, n, id, s, cn);
          v = {0.0f, s};
          b = {1, 1, 1};
        } else if (lineKind == lkBeam) {
          TRudFeszRec s{};
          db.GetBeamStresses(hit, set, envelope, n, id, s, cn);
          FloatsOf(s, v);
          v.resize(1 + kStressPointSlots + 2);
          b = {s.MinPoint, s.MaxPoint, s.PointCount};
        } else if (lineKind == lkRib) {
          TBordaFeszRec s{};
          db.GetRibStresses(hit, set, envelope, n, id, s, cn);
          // The same entries as a beam's record: a position first.
          v.assign(1, 0.0f);
          v.insert(v.end(), s.v[ribPoint], s.v[ribPoint] + kRibStressSlots);
          b = {s.MinPoint[ribPoint], s.MaxPoint[ribPoint], s.PointCount};
        }
      };
      const int32_t n1 = both ? 1 : result, n2 = both ? 2 : result;
      stress(q1, n1, r.Values1, r.Bytes1, r.CaseName1);
      if (two) {
        stress(q2, n2, r.Values2, r.Bytes2, r.CaseName2);
        r.Columns = 2;
      }
      r.DisplayedRow = StressRow(c, r.Columns);
      r.Kind = lineKind;
      break;
    }
    case TValueFill::NodalSupport:
    case TValueFill::LineSupport:
      r.DisplayedRow = fill == TValueFill::NodalSupport ? c - 41 : c - 49;
      twoSets([&](int32_t n, std::vector<float>& v, std::vector<uint8_t>&, std::string& cn) {
        TResultValues8 f{};
        if (fill == TValueFill::NodalSupport) db.GetNodalSupportForces(hit, set, envelope, n, c, f, cn);
        else db.GetLineSupportForces(hit, set, envelope, n, c, f, cn);
        FloatsOf(f, v);
      });
      break;
    case TValueFill::SurfaceSupport:
    case TValueFill::None:
      if (fill == TValueFill::None && !family.QueryOnly) break;
      r.DisplayedRow = c - 57;
      twoSets([&](int32_t n, std::vector<float>& v, std::vector<uint8_t>&, std::string& cn) {
        TSurfaceBedValues f{};
        db.GetSurfaceSupportForces(hit, set, envelope, n, c, f, cn);
        FloatsOf(f, v);
      });
      break;
    case TValueFill::Spring:
      r.DisplayedRow = c - 61;
      twoSets([&](int32_t n, std::vector<float>& v, std::vector<uint8_t>&, std::string& cn) {
        TElementValueRec<6> f{};
        db.GetSpringForces(hit, set, envelope, n, c, f, cn);
        FloatsOf(f, v);
      });
      break;
    case TValueFill::Gap:
      r.DisplayedRow = 1;
      twoSets([&](int32_t n, std::vector<float>& v, std::vector<uint8_t>&, std::string& cn) {
        float f = 0;
        db.GetGapForce(hit, set, envelope, n, c, f, cn);
        v = {f};
      });
      break;
    case TValueFill::BucklingShape: {
      TResultValues8 d{};
      db.GetBucklingShape(hit, result, d);
      FloatsOf(d, r.Values1);
      r.DisplayedRow = c - 68;
      break;
    }
    case TValueFill::ModeShape: {
      TResultValues8 d{};
      db.GetModeShape(hit, AnalysisKind, result, d);
      FloatsOf(d, r.Values1);
      r.DisplayedRow = c - 170;
      break;
    }
    case TValueFill::SurfaceStresses:
      r.Number = (c - 87) / 9 + 1;
      r.DisplayedRow = (c - 87) % 9 + 1;
      twoSets([&](int32_t n, std::vector<float>& v, std::vector<uint8_t>&, std::string& cn) {
        TFelFeszLayer s{};
        db.GetSurfaceStresses(hit, set, envelope, n, c, s, cn);
        FloatsOf(s, v);
      });
      break;
    case TValueFill::SurfaceForceRatios: {
      TSurfaceNodeRec f{};
      db.GetSurfaceForces(hit, set, envelope, result, c - 104, f, false, r.CaseName1);
      FloatsOf(f, r.Values1);
      r.Values1.resize(8);
      for (int32_t k = 0; k < 8; ++k) r.Values1[size_t(k)] = PercentOfRange(k + 1, r.Values1[size_t(k)]);
      r.DisplayedRow = c - 121;
      r.Kind = surfaceKind();
      break;
    }
    case TValueFill::BedModulus: {
      TFelNLRugModRec m{};
      db.GetSurfaceSpringModulus(hit, set, envelope, result, c, m, r.CaseName1);
      FloatsOf(m, r.Values1);
      r.DisplayedRow = c - 168;
      break;
    }
    case TValueFill::SurfaceReinforcement:
    case TValueFill::PlateDesignLengths: {
      TReinforcementPointRec p{};
      db.GetSurfaceReinforcement(hit, set, envelope, result, c, p, r.CaseName1);
      FloatsOf(p, r.Values1);
      BytesOf(p, r.Bytes1);
      r.DisplayedRow = fill == TValueFill::PlateDesignLengths ? c - 155 : c <= 84 ? c - 80 : c == 85 ? 1 : 2;
      r.Kind = surfaceKind();
      break;
    }
    case TValueFill::CrackWidth: {
      TCrackWidthPointRec p{};
      db.GetCrackWidth(hit, set, envelope, result, c, p, r.CaseName1);
      FloatsOf(p, r.Values1);
      BytesOf(p, r.Bytes1);
      r.Number = c;
      r.DisplayedRow = (c - 114) / 2 + 1;  // 114 and 115 row 1, 116 and 117 row 2, 118 and 119 row 3
      break;
    }
    case TValueFill::ReinforcementCheck:
    case TValueFill::ReinforcementCheckSecond: {
      TReinforcementCheckPointRec p{};
      db.GetReinforcementCheck(hit, set, envelope, result, c, p, r.CaseName1);
      FloatsOf(p, r.Values1);
      BytesOf(p, r.Bytes1);
      // Both extremes stand in the one record.
      if (envelope == 3 || envelope == 6) r.Columns = 2;
      r.EnvelopeKind = envelope;
      r.MinMaxKind = stepType;
      r.DisplayedRow = fill == TValueFill::ReinforcementCheck ? c - 178 : c - 184;
      break;
    }
    case TValueFill::AppliedReinforcement:
      // The reinforcement layouts of the surfaces are not kept yet: no values.
      r.DisplayedRow = c - 162;
      r.Kind = surfaceKind();
      break;
    case TValueFill::SteelFirst:
    case TValueFill::SteelSecond:
    case TValueFill::SteelThird:
    case TValueFill::SteelUtilisation: {
      if (lineKind > lkRib) return TValueFill::None;
      const TDBSzabvanyObj& code = db.DesignCode();
      r.Code = &code;
      r.DisplayedRow = c - 129;
      TSteelDesignSectionRec section{};
      int32_t lineValue = 0;
      db.GetSteelDesignResult(hit, set, envelope, result, c, section, lineValue, r.CaseName1);
      const uint8_t* record = section.Bytes;
      const int32_t column = DesignResults && DesignResults->ShowsSecondValue(c) ? 1 : 0;
      if (fill == TValueFill::SteelUtilisation) {
        // The bar's entry hands its governing ratio over as the single's bits.
        r.Values1 = {std::bit_cast<float>(lineValue)};
        break;
      }
      // The values of the component's group, in component order.
      bool (TDBSzabvanyObj::*member)(int32_t) const = &TDBSzabvanyObj::IsGroup1Component;
      if (code.IsGroup2Component(c)) member = &TDBSzabvanyObj::IsGroup2Component, fill = TValueFill::SteelSecond;
      else if (code.IsGroup3Component(c)) member = &TDBSzabvanyObj::IsGroup3Component, fill = TValueFill::SteelThird;
      r.Values1.clear();
      for (int32_t id = 130; id <= 154; ++id)
        if ((code.*member)(id)) r.Values1.push_back(SteelPairValue(record, id, column));
      break;
    }
  }
  return family.QueryOnly ? TValueFill::None : fill;
}

bool TViewPanel::ShowResultValue(const TAzonositasRec* hits, int32_t high, bool local, int32_t windowOption,
                                 int32_t stepType, int32_t component, int32_t result) {
  if (!hits || high < 0 || !DataBase) return true;
  const TAzonositasRec hit = hits[0];
  const TResultValueFamily family = ResultValueFamilyOf(component);
  // Reinforcement and crack values need the surface's reinforcement
  // parameters; without them a min / max search simply goes on.
  if (family.NeedsRebarParams) {
    const int32_t surface = hit.Kind == qoSurface ? hit.Index : hit.Hole;
    if (surface < 1 || surface > DataBase->Surfaces().Count() || !DataBase->Surfaces().HasDesignParams(surface))
      return true;
  }
  // The family's values up to date in the view.
  if (family.Bit >= 0) DispatchChanges({family.Bit});

  TErtekRequest request;
  request.ShowAll = windowOption != 0;
  const TValueFill fill = ReadPickedValues(hit, local, stepType, component, result, request);

  // The component's name; the bar stresses 37 to 39 have one name.
  std::string name;
  if (In(component, 37, 39)) name = DocumentText(kDocTextBarStress);
  else GetResultLabel(component, false, In(component, 15, 17) ? request.Kind : 0, name);
  if (In(component, 179, 190) && name.size() > 10) name.clear();
  auto titled = [&name](int32_t text) { return name.empty() ? ProgramText(text) : ProgramText(text) + " " + name; };

  TVector3 point{};
  std::string description = PickedObjectText(hit, component, point);
  // A beam's values belong to one of its sections: where it lies along the
  // bar, and the window opens there.
  const bool barPoint = hit.Kind == qoBarPoint || hit.Kind == qoBarPoint3;
  if (barPoint && (fill == TValueFill::BarForces || fill == TValueFill::BarStresses) && !request.Values1.empty() &&
      hit.Index >= 1 && hit.Index <= DataBase->Lines().Count() && DataBase->Lines().GetKind(hit.Index) == lkBeam) {
    const double along = request.Values1[0];
    TVector3 a, b;
    DataBase->Lines().GetEndPoints(hit.Index, a, b);
    const double length = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
    if (length > 0 && along >= 0 && along <= length * (1 + 1e-6)) {
      const double t = along / length;
      ProjectPoint(TVector3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)}, point);
      if (const TMertekObj* unit = GetQuantityObject(kPlaceQuantity))
        description += ", x = " + unit->FormatValue(along, true);
    }
  }
  if (stepType == 1 || stepType == 2) {
    request.Caption = ProgramText(stepType == 1 ? kTextMinimumSearch : kTextMaximumSearch) + " " + name;
    request.Title1 = description;
  } else {
    request.Caption = description;
    switch (EnvelopeKind) {
      case 1:
      case 4: request.Title1 = titled(kTextMinimum); break;
      case 2:
      case 5: request.Title1 = titled(kTextMaximum); break;
      case 3:
      case 6:
        request.Title1 = titled(kTextMinimum);
        request.Title2 = titled(kTextMaximum);
        break;
      default: break;
    }
  }

  EnsurePointVisible(true, point.x, point.y);
  if (fill == TValueFill::None) {
    // Nothing to show: the object is still marked and unmarked.
    MarkPickedObjects(hits, high);
    UnmarkPickedObjects(hits, high);
    return true;
  }
  MarkPickedObjects(hits, high);
  TScopeExit unmark{[&] { UnmarkPickedObjects(hits, high); }};
  if (!MakeResultValueWindow) return true;
  std::unique_ptr<TResultValueWindow> window = MakeResultValueWindow();
  if (!window) return true;
  window->SetHit(hit);
  // The anchor: the point in panel pixels, then on the screen.
  if (TGDIPaintDevice* device = GetGDIDevice()) {
    int32_t px = 0, py = 0;
    device->WorldToDeviceXY(TPoint2D{point.x, point.y}, px, py);
    const TPoint screen = ClientToScreen(TPoint{px, py});
    request.AnchorX = screen.x;
    request.AnchorY = screen.y;
  }
  CallValueFill(*window, fill, request);
  const bool goOn = !window->GetStopped();
  window.reset();
  Application->ProcessMessages();
  return goOn;
}

void TViewPanel::MarkPickedHit(const TAzonositasRec& hit) {
  TKorvDataBase& db = *DataBase;
  TModellViewDesktop* desktop = TModellViewDesktop::Current();
  const int32_t view = desktop && desktop->ActiveView() ? desktop->ActiveView()->GetIndex() : 0;
  const int32_t index = hit.Index;
  switch (hit.Kind) {
    case qoNode:
      if (index < 1 || index > db.Nodes().Count()) return;
      db.Nodes().Flags().SetFlagState(index, kFlagsSelected, true);
      if (desktop) desktop->HighlightNodes(&index, 0, true, false, view);
      break;
    case qoLine:
      if (index < 1 || index > db.Lines().Count()) return;
      db.Lines().Flags().SetFlagState(index, kFlagsSelected, true);
      if (desktop) desktop->HighlightMidsideNode(index, true, false, view);
      break;
    case qoBarPoint:
    case qoBarPoint3:
      if (index < 1 || index > db.Lines().Count()) return;
      db.Lines().Flags().SetFlagState(index, kFlagsSelected, true);
      if (desktop) desktop->HighlightLines(&index, 0, true, false, view);
      break;
    case qoSurface:
      if (index < 1 || index > db.Surfaces().Count()) return;
      db.Surfaces().Flags().SetFlagState(index, kFlagsSelected, true);
      if (desktop) desktop->HighlightSurface(index, true, false, view);
      break;
    case qoNodalSupport:
    case qoLineSupport:
      if (index < 1 || index > db.Supports().Count()) return;
      db.Supports().Flags().SetFlagState(index, kFlagsSelected, true);
      if (desktop) desktop->HighlightSupport(index, true, false, view);
      break;
    default: break;
  }
}

void TViewPanel::MarkPickedObjects(const TAzonositasRec* hits, int32_t high) {
  if (!DataBase || !hits) return;
  // The picture without the marks comes back when the window closes.
  if (TBitmap* image = Bitmap()) {
    if (!pickImage_) pickImage_ = std::make_unique<TBitmap>();
    pickImage_->Assign(*image);
  }
  BeginSuspendDrawing();
  TScopeExit resume{[this] {
    if (TModellViewDesktop* d = TModellViewDesktop::Current()) d->ValidateAllViews({vcRepaint});
    EndSuspendDrawing();
  }};
  if (Drawing) Drawing->BeginPaint();
  TScopeExit endPaint{[this] {
    if (Drawing) Drawing->EndPaint();
  }};
  const int32_t size = SelMarkSize, width = SelMarkWidth;
  const TColor selected = DrawColors.colors[kSelectedColour];
  SelMarkSize = kPickMarkSize, SelMarkWidth = kPickMarkWidth;
  DrawColors.colors[kSelectedColour] = DrawColors.colors[kPickColour];
  TScopeExit settings{[&] {
    SelMarkSize = size, SelMarkWidth = width;
    DrawColors.colors[kSelectedColour] = selected;
  }};
  DataBase->SaveSelection();
  for (int32_t i = 0; i <= high; ++i) MarkPickedHit(hits[i]);
}

void TViewPanel::UnmarkPickedObjects(const TAzonositasRec* hits, int32_t high) {
  if (!DataBase || !hits) return;
  TKorvDataBase& db = *DataBase;
  for (int32_t i = 0; i <= high; ++i) {
    const int32_t index = hits[i].Index;
    TFlagsObj* flags = nullptr;
    int64_t count = 0;
    switch (hits[i].Kind) {
      case qoNode: flags = &db.Nodes().Flags(), count = db.Nodes().Count(); break;
      case qoLine:
      case qoBarPoint:
      case qoBarPoint3: flags = &db.Lines().Flags(), count = db.Lines().Count(); break;
      case qoSurface: flags = &db.Surfaces().Flags(), count = db.Surfaces().Count(); break;
      case qoNodalSupport:
      case qoLineSupport: flags = &db.Supports().Flags(), count = db.Supports().Count(); break;
      default: break;
    }
    if (flags && index >= 1 && index <= count) flags->SetFlagState(index, kFlagsSelected, false);
  }
  if (pickImage_) {
    if (TBitmap* image = Bitmap()) {
      image->Assign(*pickImage_);
      if (TCanvas* canvas = Canvas()) canvas->Draw(0, 0, *image);
    }
    pickImage_.reset();
  }
  db.RestoreSelection();
}
