#include "loads/data/RcplateBinding.h"

#include <algorithm>
#include <cstring>

#include "foundation/stores/PackedField.h"

namespace {

// Base units to the library's: m -> mm, kN/m2 -> N/mm2, kNm/m -> Nmm/m,
// kN/m -> N/m, m2/m -> mm2/m.
constexpr double kMm = 1000.0;
constexpr double kNPerMm2 = 1.0 / 1000.0;
constexpr double kNmmPerM = 1.0e6;
constexpr double kNPerM = 1000.0;
constexpr double kMm2PerM = 1.0e6;
constexpr double kSlack = 1.0001;  // the library's own tolerance on distances

// Sub-record A's face and design layer, and B's, per direction code.
struct TDirection {
  int32_t faceA, layerA, faceB, layerB;
};
TDirection DirectionOf(int32_t code) {
  switch (code) {
    case 2: return {0, 1, 1, 3};
    case 3: return {1, 2, 0, 0};
    case 4: return {1, 3, 0, 1};
    default: return {0, 0, 1, 2};
  }
}

double LayerDistance(const TRcplateLayer& l) { return l.Depth - l.Diameter / 2; }

void FillFace(const TRcplatePoint& p, int32_t face, int32_t layer, TRcplateFace& sub) {
  const TRcplateLayer& first = p.Layers[2 * face];
  const TRcplateLayer& second = p.Layers[2 * face + 1];
  const double outer = first.Depth >= second.Depth ? LayerDistance(second) : LayerDistance(first);
  sub.Outer = outer * kMm * kSlack;
  sub.Design = LayerDistance(p.Layers[layer]) * kMm * kSlack;
  const TRcplateFacePoint& f = p.Faces[face];
  sub.Environment = int16_t(f.Environment + 1);
  sub.Surface = int16_t(f.Surface + 1);
  sub.Reduce = f.Reduce != 0 ? 1 : 0;
  sub.Crack = f.Crack != 0 ? 1 : 0;
  sub.Diameter = p.Layers[layer].Diameter * kMm;
}

double EntryDistance(const TVasItemRec& e) { return (double(Val(e.Distance)) - double(Val(e.Diameter)) / 2) * kMm; }

// The face's bar entries from its first list; the distances from both.
int32_t FillBars(const TBarDistribution& first, const TBarDistribution& second, TRcplateFace& sub) {
  if (first.size() > size_t(kRcplateMaxBars)) return reTooManyBars;
  sub.BarCount = int32_t(first.size());
  double low = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    const TVasItemRec& e = first[i];
    sub.Bars[i].Own = e.SurfaceType == 0 ? 1 : 0;
    sub.Bars[i].Diameter = double(Val(e.Diameter)) * kMm;
    sub.Bars[i].Spacing = double(Val(e.Spacing)) * kMm;
    sub.Bars[i].Depth = EntryDistance(e);
    low = i == 0 ? EntryDistance(e) : std::min(low, EntryDistance(e));
  }
  sub.Design = low * kSlack;
  double outer = low;
  for (const TVasItemRec& e : second) outer = std::min(outer, EntryDistance(e));
  sub.Outer = outer * kSlack;
  return 0;
}

}  // namespace

int32_t RcplateStatusError(int32_t status) {
  switch (status) {
    case 101: return 2001;
    case 1006: return 2002;
    case 1008: case 1009: case 1010: case 1011: case 1012: case 1013: return 2003 + (status - 1008);
    case 2001: return 2009;
    case 2002: return 2010;
    default: return 0;
  }
}

TRcplateBinding::~TRcplateBinding() { Release(); }

int32_t TRcplateBinding::Prepare(const std::string& folder, std::string& message) {
  message.clear();
  Release();
  if (!library_.Loaded() && !library_.Load(folder, kLibrary)) {
    message = kLibrary;
    return reLibraryMissing;
  }
  // Bound anew every time, so that an entry found missing is never called.
  design_ = reinterpret_cast<TRDPlateNEN>(library_.Entry(kDesignEntry));
  init_ = reinterpret_cast<TInitRDPlateNEN>(library_.Entry(kInitEntry));
  free_ = reinterpret_cast<TFreeRDPlateNEN>(library_.Entry(kFreeEntry));
  const char* missing = !design_ ? kDesignEntry : !init_ ? kInitEntry : !free_ ? kFreeEntry : nullptr;
  if (missing) {
    design_ = nullptr;
    init_ = nullptr;
    free_ = nullptr;
    message = kLibrary;
    message.append("|").append(missing);
    return reEntryMissing;
  }
  std::memset(handle_, 0, sizeof handle_);
  if (init_(handle_) == 0) {
    message = kLibrary;
    return reInitRefused;
  }
  initialised_ = true;
  return 0;
}

void TRcplateBinding::Release() {
  if (initialised_ && free_) free_(handle_);
  initialised_ = false;
}

int32_t TRcplateBinding::FillInput(const TRcplatePoint& p, const double actions[4], int32_t direction,
                                   const TBarDistribution* lists) {
  std::memset(&input_, 0, sizeof input_);
  if (p.Steel.size() >= size_t(kRcplateSteelNameSize)) return reSteelNameTooLong;
  input_.Thickness = p.Thickness * kMm;
  input_.Width = 1000.0;
  input_.Strength = p.Strength * kNPerMm2;
  input_.Second = p.Second;
  std::memcpy(input_.Steel, p.Steel.data(), p.Steel.size());
  input_.DesignMoment = actions[0] * kNmmPerM;
  input_.DesignForce = actions[1] * kNPerM;
  input_.CrackMoment = actions[2] * kNmmPerM;
  input_.CrackForce = actions[3] * kNPerM;
  input_.Aggregate = p.Aggregate;
  const TDirection d = DirectionOf(direction);
  FillFace(p, d.faceA, d.layerA, input_.A);
  FillFace(p, d.faceB, d.layerB, input_.B);
  if (lists) {
    if (int32_t e = FillBars(lists[0], lists[1], input_.A)) return e;
    if (int32_t e = FillBars(lists[2], lists[3], input_.B)) return e;
  }
  return 0;
}

int32_t TRcplateBinding::Call(int32_t mode) {
  // The output is read whatever the library answered: it starts empty.
  std::memset(&output_, 0, sizeof output_);
  if (!Ready()) return -1;
  return design_(handle_, &input_, &output_, mode);
}

int32_t TRcplateBinding::DesignPoint(const TRcplatePoint& point, const double actions[4], int32_t direction,
                                     int32_t mode, TSurfaceDesignResult& result, int32_t& error) {
  result = TSurfaceDesignResult{};
  error = FillInput(point, actions, direction, nullptr);
  if (error != 0) return 2;
  Call(mode);
  result.Part1[0] = float(output_.BArea / kMm2PerM);
  result.Part1[1] = float(output_.BSecond / kMm);
  result.Part1[2] = float(output_.BFirst / kMm);
  result.Part2[0] = float(output_.AArea / kMm2PerM);
  result.Part2[1] = float(output_.ASecond / kMm);
  result.Part2[2] = float(output_.AFirst / kMm);
  error = RcplateStatusError(output_.Status);
  if (error != 0) return 2;
  const float b = result.Part1[0], a = result.Part2[0];
  if (b >= 0) return b > 0 && a > 0 ? 4 : 0;
  result.Part1[0] = -b;
  if (a >= 0) return 1;
  result.Part2[0] = -a;
  return 3;
}

int32_t TRcplateBinding::CrackWidths(const TRcplatePoint& point, bool face, int32_t& status, double widths[4],
                                     const TBarDistribution dists[4]) {
  status = 0;
  for (int32_t i = 0; i < 4; ++i) widths[i] = 0;
  // Sub-record A takes distributions 4 and 2, B 3 and 1; the flag decides
  // which of each pair is the first list.
  const TBarDistribution lists[4] = {face ? dists[1] : dists[3], face ? dists[3] : dists[1],
                                     face ? dists[0] : dists[2], face ? dists[2] : dists[0]};
  const double actions[4] = {point.Moments[0], point.Forces[0], point.Moments[1], point.Forces[1]};
  if (int32_t e = FillInput(point, actions, face ? 2 : 1, lists)) {
    status = e;
    return 2;
  }
  if (Call(1) != 0) return 0;
  status = output_.Status;
  if (const int32_t e = RcplateStatusError(status)) status = e;
  const double v24 = output_.CrackPos1 / kNmmPerM, v32 = output_.CrackPos2 / kNmmPerM;
  const double v64 = output_.CrackNeg1 / kNmmPerM, v72 = output_.CrackNeg2 / kNmmPerM;
  widths[0] = std::max(v32, v72);
  widths[1] = std::min(v32, v72);
  widths[2] = std::max(v24, v64);
  widths[3] = std::min(v24, v64);
  return status != 0 ? 2 : 1;
}

int32_t TRcplateBinding::MKappa(const TRcplatePoint& point, bool top, const TBarDistribution dists[4],
                                TMKappaLine lines[2]) {
  lines[0].clear();
  lines[1].clear();
  const TBarDistribution lists[4] = {top ? dists[1] : dists[3], top ? dists[3] : dists[1],
                                     top ? dists[0] : dists[2], top ? dists[2] : dists[0]};
  const double actions[4] = {point.Moments[0], point.Forces[0], point.Moments[1], point.Forces[1]};
  if (int32_t e = FillInput(point, actions, top ? 2 : 1, lists)) return e;
  if (Call(2) != 0) return reMKappaFailed;
  auto take = [](int32_t count, const TRcplateMKPoint* points, TMKappaLine& line) {
    // Never more points than the record holds, whatever the count says.
    count = std::clamp<int32_t>(count, 0, kRcplateMaxPoints);
    for (int32_t i = 0; i < count; ++i) {
      line.push_back(Val(points[i].Moment) / kNmmPerM);
      line.push_back(Val(points[i].Curvature) * kMm);
    }
  };
  take(output_.CountA, output_.PointsA, lines[0]);
  take(output_.CountB, output_.PointsB, lines[1]);
  return 0;
}
