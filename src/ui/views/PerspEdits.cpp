#include "ui/views/PerspEdits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "ui/views/ViewData.h"

int32_t NormalisedAngle(int32_t degrees) {
  if (degrees < -359) degrees %= 360;
  if (degrees < 0) degrees += 360;
  if (degrees >= 360) degrees %= 360;
  return degrees;
}

int32_t ShownAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  return NormalisedAngle(int32_t(std::fmod(std::nearbyint(degrees), 360.0)));
}

double SliderDistance(int32_t position, double dmin, double dmax) {
  const double p = std::clamp(position, 0, kDistanceSteps);
  return dmin + (dmax - dmin) * p * p / (kDistanceSteps * kDistanceSteps);
}

int32_t SliderPosition(double distance, double dmin, double dmax) {
  if (!(dmax > dmin)) return 0;
  const double d = std::clamp(distance, dmin, dmax);
  return int32_t(std::nearbyint(std::sqrt((d - dmin) / (dmax - dmin) * (kDistanceSteps * kDistanceSteps))));
}

bool ParseAngleText(const std::string& text, int32_t& degrees, std::string& error) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  int32_t v = 0;
  bool ok = first != std::string::npos;
  if (ok) {
    const char* b = text.data() + first;
    const char* e = text.data() + last + 1;
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, e, v);
    ok = r.ec == std::errc() && r.ptr == e && v >= -1 && v <= 360;
  }
  if (!ok) {
    error = "\"" + text + "\" is not an angle: type a whole number of degrees from -1 to 360.";
    return false;
  }
  degrees = v;
  return true;
}

void TPerspectiveEdits::ShownAngles(int32_t out[3]) const {
  const TProjector& p = *view_.Projector();
  out[0] = ShownAngle(p.Alfa);
  out[1] = ShownAngle(p.Beta);
  out[2] = ShownAngle(p.Gamma);
}

bool TPerspectiveEdits::DistanceShown() const { return view_.ProjectionMode() == proPersp; }

bool TPerspectiveEdits::ApplyAngleText(int32_t which, const std::string& text, int32_t& shown, std::string& error) {
  int32_t v = 0;
  if (which < 0 || which > 2 || !ParseAngleText(text, v, error)) return false;
  shown = NormalisedAngle(v);
  ApplyAngle(which, shown);
  return true;
}

void TPerspectiveEdits::ApplyAngle(int32_t which, int32_t degrees) {
  const TProjector& p = *view_.Projector();
  double a[3] = {p.Alfa, p.Beta, p.Gamma};
  if (which < 0 || which > 2) return;
  a[which] = NormalisedAngle(degrees);
  view_.SetViewAngles(a[0], a[1], a[2]);
}

void TPerspectiveEdits::ApplySliderPosition(int32_t position, double dmin, double dmax) {
  if (view_.ProjectionMode() != proPersp) return;
  view_.SetGLDistance(SliderDistance(position, dmin, dmax));
}

void TPerspectiveEdits::SetProjection(TProjection mode) { view_.SetProjectionMode(mode); }

bool TPerspectiveEdits::HasProjection(TProjection mode) const { return view_.ProjectionMode() == mode; }

namespace {

constexpr double kDirectionTolerance = 0.0001;

struct TDirectionAngles {
  TPerspDirection Direction;
  double H, V, P;
};
constexpr TDirectionAngles kDirections[] = {
    {TPerspDirection::Front, 0, 0, 0},
    {TPerspDirection::Top, 90, 0, 0},
    {TPerspDirection::Side, 0, 0, 270},
};

bool Near(double a, double b) { return std::abs(a - b) <= kDirectionTolerance; }

}  // namespace

void TPerspectiveEdits::SetDirection(TPerspDirection d) {
  for (const TDirectionAngles& k : kDirections) {
    if (k.Direction != d) continue;
    view_.SetViewAngles(k.H, k.V, k.P);
    view_.ZoomAll();
    return;
  }
}

TPerspDirection TPerspectiveEdits::Direction() const {
  const TProjector& p = *view_.Projector();
  for (const TDirectionAngles& k : kDirections) {
    const bool gamma = Near(p.Gamma, k.P) || (k.P == 270 && Near(p.Gamma, -90));
    if (Near(p.Alfa, k.H) && Near(p.Beta, k.V) && gamma) return k.Direction;
  }
  return TPerspDirection::None;
}

int64_t TPerspectiveEdits::Matching() const {
  const TProjector& p = *view_.Projector();
  int32_t shown[3];
  ShownAngles(shown);
  const uint8_t mode = uint8_t(view_.ProjectionMode());
  for (int64_t i = 1; i <= store_.Count(); ++i) {
    TPerspRec r;
    store_.GetPerspective(i, r);
    if (ShownAngle(r.Alpha) != shown[0] || ShownAngle(r.Beta) != shown[1] || ShownAngle(r.Gamma) != shown[2]) continue;
    if (r.Projection != mode) continue;
    if (r.Projection == proPersp) {
      const double stored = r.Distance, own = p.Distance;
      const double tolerance = 0.1 * std::abs(stored != 0 ? stored : own);
      if (stored != own && !(std::abs(stored - own) <= tolerance)) continue;
    }
    return i;
  }
  return 0;
}

bool TPerspectiveEdits::Store(const std::string& name, const std::function<bool()>& confirmReplace) {
  if (name.empty()) return false;
  const TProjector& p = *view_.Projector();
  TPerspRec r;
  std::memset(&r, 0, sizeof r);
  r.Name.Set(name.substr(0, 12));
  r.Alpha = float(p.Alfa);
  r.Beta = float(p.Beta);
  r.Gamma = float(p.Gamma);
  r.Distance = float(p.Distance);
  r.Projection = uint8_t(view_.ProjectionMode());
  if (const int64_t i = store_.IndexOfName(r.Name.Get())) {
    if (!confirmReplace || !confirmReplace()) return false;
    store_.Put(i, &r);
    return true;
  }
  store_.Append(&r);
  return true;
}

bool TPerspectiveEdits::Recall(const std::string& name) {
  const int64_t i = store_.IndexOfName(name);
  if (i == 0) return false;
  TPerspRec r;
  store_.GetPerspective(i, r);
  if (r.Projection > proOrtho || !std::isfinite(r.Alpha) || !std::isfinite(r.Beta) || !std::isfinite(r.Gamma))
    return false;
  view_.SetProjectionMode(TProjection(r.Projection));
  view_.SetViewAngles(r.Alpha, r.Beta, r.Gamma);
  if (std::isfinite(r.Distance) && r.Distance > 0) view_.SetGLDistance(r.Distance);
  view_.ZoomAll();
  return true;
}

bool TPerspectiveEdits::Delete(const std::string& name, const std::function<bool()>& confirm) {
  const int64_t i = store_.IndexOfName(name);
  if (i == 0 || !confirm || !confirm()) return false;
  store_.Delete(i);
  return true;
}

void TPerspectiveEdits::SortedNames(std::vector<std::string>& names) {
  store_.SortByName();
  names.clear();
  for (int64_t i = 1; i <= store_.Count(); ++i) names.push_back(store_.GetName(i));
}
