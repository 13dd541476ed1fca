#include "design/rccolumn/EUCinoutdrw.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnExchangeError.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnInputBuilder.h"
#include "design/rccolumn/VBEuro.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBErrorList.h"
#include "platform/system/SysFiles.h"

namespace {

constexpr int32_t kForceQuantity = 30;
constexpr int32_t kMomentQuantity = 31;
// Distance within which a force point on the contour counts as inside.
constexpr double kContourTolerance = 1e-5;

// Unit 1 of a quantity (N, N·mm) to its internal unit; the fixed factor when
// the program's unit objects are not made (tools, tests).
double FromUnit1(int32_t quantity, double fallback) {
  const TMertekObj* q = GetQuantityObject(quantity);
  return q ? q->ToInternal(1, 1.0) : fallback;
}

const TColumnPanelEntry& DefaultPanel() {
  static const TColumnPanelEntry entry;
  return entry;
}

// Nearest integer, halves to even.
int32_t RoundEven(double x) { return int32_t(std::nearbyint(x)); }

}  // namespace

TEUCinoutdrw::TEUCinoutdrw(TColumnProgress progress) : progress_(std::move(progress)) {
  folder_ = sys::CreatePrivateTempFolder("korvan-column-");
  if (!folder_.empty()) {
    inputPath_ = folder_ + "euc_in.tmp";
    outputPath_ = folder_ + "euc_out.tmp";
    dumpPath_ = folder_ + "euc_tmp.tmp";
  }
  viewports_.assign(3, TViewportRec{});
  viewportCount_ = 2;
  Reset();
}

TEUCinoutdrw::~TEUCinoutdrw() {
  calculator_.reset();
  if (!folder_.empty()) sys::RemoveFolderTree(folder_);
}

void TEUCinoutdrw::RemoveFiles() {
  for (const std::string* path : {&inputPath_, &outputPath_, &dumpPath_})
    if (!path->empty()) sys::RemoveFile(*path);
}

void TEUCinoutdrw::ClearSurface() {
  surface_.clear();
  levelCount_ = 0;
  directionCount_ = 0;
  levelSorted_ = true;
  levelN_.clear();
  bandBoxes_.clear();
  curveNMy_.clear();
  curveNMz_.clear();
  nMin_ = nMax_ = myMin_ = myMax_ = mzMin_ = mzMax_ = 0;
  eyMin_ = eyMax_ = ezMin_ = ezMax_ = 0;
  for (TNMLabelPoint& p : labels_) p = TNMLabelPoint{};
  outputRead_ = false;
}

void TEUCinoutdrw::Reset() {
  calculator_ = std::make_unique<TMyVBEuro>(inputPath_, dumpPath_, outputPath_);
  if (progress_) calculator_->OnProgress = progress_;
  inputWritten_ = false;
  error_.clear();
  model_ = nullptr;
  sections_ = nullptr;
  columnSections_ = nullptr;
  sectionIndex_ = -1;
  codeId_ = 0;
  ClearSurface();
  for (TColumnPanelEntry& p : panels_) p = TColumnPanelEntry{};
}

void TEUCinoutdrw::Prepare(TKorvDataBase* model, TSzelvenyList* sections, TVBOKmtList* columnSections,
                           uint8_t codeId, int32_t sectionIndex) {
  Reset();
  model_ = model;
  sections_ = sections;
  columnSections_ = columnSections;
  codeId_ = codeId;
  sectionIndex_ = sectionIndex;
}

bool TEUCinoutdrw::WriteInput() {
  error_.clear();
  // Nothing of an earlier check may be read for this one.
  RemoveFiles();
  if (!model_) {
    error_ = ProgramText(kTextColumnNoSection);
    return false;
  }
  if (!sections_ || !columnSections_) {
    model_->Errors().Clear();
    model_->Errors().Add(kColumnErrMessage, 0, {}, {}, ProgramText(kTextColumnNoSection), 0);
    return false;
  }
  TColumnCalcInput in;
  if (!BuildColumnInput(*model_, *sections_, *columnSections_, sectionIndex_, codeId_, in)) return false;
  if (folder_.empty()) {
    error_ = ProgramText(kTextColumnExchangeFolder);
    model_->Errors().Add(kColumnErrMessage, 0, {}, {}, error_, 0);
    return false;
  }
  try {
    WriteColumnExchangeFile(inputPath_, ColumnInputText(in));
  } catch (const EColumnExchangeError& e) {
    error_ = e.what();
    model_->Errors().Add(kColumnErrMessage, 0, {}, {}, error_, 0);
    sys::RemoveFile(inputPath_);
    return false;
  }
  return true;
}

bool TEUCinoutdrw::Run() {
  if (!inputWritten_) {
    inputWritten_ = WriteInput();
    if (!inputWritten_) return false;
  }
  ClearSurface();
  error_.clear();
  try {
    calculator_->Run();
  } catch (const std::exception& e) {
    error_ = FormatTextArgs(ProgramText(kTextColumnNotComputed), {e.what()});
  }
  if (error_.empty()) outputRead_ = ReadOutput();
  // The caller reports the model's error list: what stopped the check is there.
  if (!error_.empty() && model_) model_->Errors().Add(kColumnErrMessage, 0, {}, {}, error_, 0);
  return inputWritten_;
}

bool TEUCinoutdrw::ReadOutput() {
  ClearSurface();
  error_.clear();
  TColumnCalcOutput out;
  try {
    out = ReadColumnOutput(outputPath_);
  } catch (const EColumnExchangeError& e) {
    error_ = e.what();
    for (TColumnPanelEntry& p : panels_) p.Shown.clear();
    return false;
  }
  return TakeOutput(out);
}

bool TEUCinoutdrw::ReadOutputText(const std::string& text, const std::string& fileName) {
  ClearSurface();
  error_.clear();
  TColumnCalcOutput out;
  try {
    out = ParseColumnOutput(text, fileName);
  } catch (const EColumnExchangeError& e) {
    error_ = e.what();
    for (TColumnPanelEntry& p : panels_) p.Shown.clear();
    return false;
  }
  return TakeOutput(out);
}

bool TEUCinoutdrw::TakeOutput(const TColumnCalcOutput& out) {
  const double forceFactor = FromUnit1(kForceQuantity, 1e-3);
  const double momentFactor = FromUnit1(kMomentQuantity, 1e-6);
  const int32_t L = int32_t(out.Levels.size());
  surface_.assign(size_t(L), TSzeletRec{});
  levelCount_ = L;
  curveNMy_.assign(size_t(2 * L), TNMPair{});
  curveNMz_.assign(size_t(2 * L), TNMPair{});
  for (TColumnPanelEntry& p : panels_) p.Shown.assign(size_t(L), 0);
  if (L <= 0) return false;

  bool firstPoint = true, firstEccentricity = true;
  int32_t lastD = 0;
  for (int32_t i = 0; i < L; ++i) {
    if (progress_) progress_(double(i) / L);
    const TColumnLevel& level = out.Levels[size_t(i)];
    TSzeletRec& s = surface_[size_t(i)];
    const double N = level.N * forceFactor;
    s.N = N;
    int32_t state = 0;
    if (i == 0) {
      nMin_ = nMax_ = N;
      state = 2;
    } else if (N < nMin_) {
      nMin_ = N;
      state = -1;
    } else if (N > nMax_) {
      nMax_ = N;
      state = 1;
    }
    if (N == 0)
      for (TColumnPanelEntry& p : panels_) p.CurrentLevel = i + 1;

    const int32_t D = int32_t(level.Points.size());
    lastD = D;
    if (D > 0) directionCount_ = D;
    s.Points.resize(size_t(D));
    double meanMy = 0, meanMz = 0;
    for (int32_t k = 0; k < D; ++k) {
      const TColumnContourPoint& q = level.Points[size_t(k)];
      TNMPointRec& pt = s.Points[size_t(k)];
      pt.Angle = q.Angle;
      pt.My = q.Sy * momentFactor;
      pt.Mz = -(q.Sx * momentFactor);
      const double My = pt.My, Mz = pt.Mz;
      if (state != 0) {
        meanMy += My / D;
        meanMz += Mz / D;
      }
      const TNMLabelPoint here{N, My, Mz};
      if (firstPoint) {
        firstPoint = false;
        myMin_ = myMax_ = My;
        mzMin_ = mzMax_ = Mz;
        for (int32_t l = lpMzMin; l <= lpMyMax; ++l) labels_[l] = here;
      } else {
        if (My > myMax_) myMax_ = My, labels_[lpMyMax] = here;
        if (My < myMin_) myMin_ = My, labels_[lpMyMin] = here;
        if (Mz > mzMax_) mzMax_ = Mz, labels_[lpMzMax] = here;
        if (Mz < mzMin_) mzMin_ = Mz, labels_[lpMzMin] = here;
      }
      if (N != 0) {
        const double ey = -Mz / N, ez = My / N;
        if (firstEccentricity) {
          firstEccentricity = false;
          eyMin_ = eyMax_ = ey;
          ezMin_ = ezMax_ = ez;
        } else {
          eyMin_ = std::min(eyMin_, ey);
          eyMax_ = std::max(eyMax_, ey);
          ezMin_ = std::min(ezMin_, ez);
          ezMax_ = std::max(ezMax_, ez);
        }
      }
    }
    if (state == -1 || state == 2) labels_[lpCompressive] = {nMin_, meanMy, meanMz};
    if (state == 1 || state == 2) labels_[lpTensile] = {nMax_, meanMy, meanMz};

    // The curves: the directions 0 and 180 degrees for N-My, 90 and 270 for
    // N-Mz; a level without that point gives a zero moment.
    const double step = directionCount_ > 0 ? 360.0 / directionCount_ : 0;
    auto pointAt = [&](double angle) -> const TNMPointRec* {
      if (step <= 0) return nullptr;
      const int32_t k = RoundEven(angle / step);
      return k >= 0 && k < D ? &s.Points[size_t(k)] : nullptr;
    };
    const TNMPointRec* p0 = D > 0 ? &s.Points[0] : nullptr;
    const TNMPointRec* p90 = pointAt(90);
    const TNMPointRec* p180 = pointAt(180);
    const TNMPointRec* p270 = pointAt(270);
    const size_t back = size_t(2 * L - 1 - i);
    curveNMy_[size_t(i)] = {N, p0 ? p0->My : 0};
    curveNMy_[back] = {N, p180 ? p180->My : 0};
    curveNMz_[size_t(i)] = {N, p90 ? p90->Mz : 0};
    curveNMz_[back] = {N, p270 ? p270->Mz : 0};
  }

  // Containment searches the level band by halves when the levels rise, and
  // turns a point away at once when it lies off the band's box by more than
  // the contour tolerance (each contour between two levels is a blend of
  // their contours, point by point, so it stays within their box).
  levelSorted_ = true;
  levelN_.resize(size_t(L));
  for (int32_t i = 0; i < L; ++i) {
    levelN_[size_t(i)] = surface_[size_t(i)].N;
    if (i > 0 && !(levelN_[size_t(i - 1)] <= levelN_[size_t(i)])) levelSorted_ = false;
  }
  bandBoxes_.assign(size_t(std::max(L - 1, 0)), TBandBox{});
  for (int32_t i = 0; i + 1 < L; ++i) {
    TBandBox box{1e300, -1e300, 1e300, -1e300};
    for (const TSzeletRec* s : {&surface_[size_t(i)], &surface_[size_t(i + 1)]})
      for (const TNMPointRec& p : s->Points) {
        box.MyMin = std::min(box.MyMin, p.My);
        box.MyMax = std::max(box.MyMax, p.My);
        box.MzMin = std::min(box.MzMin, p.Mz);
        box.MzMax = std::max(box.MzMax, p.Mz);
      }
    bandBoxes_[size_t(i)] = box;
  }

  const int32_t stepShown = L / 10 > 0 ? L / 10 : 1;
  for (int32_t i = 0; i < L; ++i)
    if (i % stepShown == 0 && surface_[size_t(i)].N < 0)
      for (TColumnPanelEntry& p : panels_) p.Shown[size_t(i)] = 1;

  outputRead_ = lastD > 0;
  return outputRead_;
}

double TEUCinoutdrw::LevelN(int32_t i) const {
  return i >= 0 && i < levelCount_ ? surface_[size_t(i)].N : 0;
}

const TNMLabelPoint& TEUCinoutdrw::LabelPoint(int32_t k) const {
  static const TNMLabelPoint none;
  return k >= 0 && k < kNMLabelCount ? labels_[k] : none;
}

void TEUCinoutdrw::GetLevelPoint(int32_t d, int32_t l, double& My, double& Mz, double& N) const {
  My = Mz = N = 0;
  if (d < 1 || d > directionCount_ || l < 1 || l > levelCount_) return;
  const TSzeletRec& s = surface_[size_t(l - 1)];
  N = s.N;
  if (size_t(d) > s.Points.size()) return;
  My = s.Points[size_t(d - 1)].My;
  Mz = s.Points[size_t(d - 1)].Mz;
}

void TEUCinoutdrw::GetEccentricityPoint(int32_t d, int32_t l, double& ey, double& ez, double& N) const {
  ey = ez = N = 0;
  if (d < 1 || d > directionCount_ || l < 1 || l > levelCount_) return;
  const TSzeletRec& s = surface_[size_t(l - 1)];
  N = s.N;
  if (N == 0 || size_t(d) > s.Points.size()) return;
  ey = -s.Points[size_t(d - 1)].Mz / N;
  ez = s.Points[size_t(d - 1)].My / N;
}

void TEUCinoutdrw::GetEccentricityAtAngle(int32_t l, double& ey, double& ez, double& N, double angle) const {
  ey = ez = N = 0;
  if (!outputRead_ || directionCount_ <= 0) return;
  const int32_t k = RoundEven(angle / (360.0 / directionCount_));
  if (k < 0 || k >= directionCount_ || l < 1 || l > levelCount_) return;
  GetEccentricityPoint(k + 1, l, ey, ez, N);
}

bool TEUCinoutdrw::IsInLevelBand(int32_t i, float N) const {
  if (i < 0 || i >= levelCount_) return false;
  auto level = [&](int32_t j) { return float(surface_[size_t(j)].N); };
  if (i == 0) return levelCount_ >= 2 && N <= level(1);
  if (i == levelCount_ - 1) return N >= level(i - 1);
  return level(i - 1) <= N && N <= level(i + 1);
}

int32_t TEUCinoutdrw::BandOf(double N) const {
  const int32_t last = levelCount_ - 2;  // bands 0 .. L - 2
  if (last < 0) return -1;
  const double* level = levelN_.data();
  if (!levelSorted_) {
    for (int32_t i = 0; i <= last; ++i)
      if (level[i] <= N && N <= level[i + 1]) return i;
    return -1;
  }
  // The first band whose upper level is not below N; with rising levels
  // every earlier band ends below N and every later one starts above it.
  int32_t lo = 0, hi = last + 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (level[mid + 1] < N) lo = mid + 1;
    else hi = mid;
  }
  if (lo > last || !(level[lo] <= N)) return -1;
  return lo;
}

bool TEUCinoutdrw::ContourAt(double N, TContour& c) const {
  c.N = N;
  c.Band = -1;
  c.My.clear();
  c.Mz.clear();
  if (N < nMin_ || N > nMax_) return false;
  const int32_t i = BandOf(N);
  if (i < 0) return false;
  const TSzeletRec& a = surface_[size_t(i)];
  const TSzeletRec& b = surface_[size_t(i + 1)];
  const size_t n = std::min(a.Points.size(), b.Points.size());
  if (n == 0) return false;
  const double span = b.N - a.N;
  const double t = span != 0 ? (N - a.N) / span : 0;
  // Each point blended between the two levels; closed by its first point.
  c.My.resize(n + 1);
  c.Mz.resize(n + 1);
  const TNMPointRec* pa = a.Points.data();
  const TNMPointRec* pb = b.Points.data();
  for (size_t k = 0; k < n; ++k) {
    c.My[k] = pa[k].My + (pb[k].My - pa[k].My) * t;
    c.Mz[k] = pa[k].Mz + (pb[k].Mz - pa[k].Mz) * t;
  }
  c.My[n] = c.My[0];
  c.Mz[n] = c.Mz[0];
  c.Band = i;
  return true;
}

bool TEUCinoutdrw::InsideContour(const TContour& c, double My, double Mz) const {
  if (c.Band < 0) return false;
  if (My < myMin_ || My > myMax_ || Mz < mzMin_ || Mz > mzMax_) return false;
  // Every contour between two levels lies within the box of both.
  const TBandBox& box = bandBoxes_[size_t(c.Band)];
  if (My < box.MyMin - kContourTolerance || My > box.MyMax + kContourTolerance ||
      Mz < box.MzMin - kContourTolerance || Mz > box.MzMax + kContourTolerance)
    return false;
  // Inside by the even-odd rule, or on an edge within the tolerance.
  const double* xs = c.My.data();
  const double* ys = c.Mz.data();
  const size_t n = c.My.size() - 1;
  const double tol2 = kContourTolerance * kContourTolerance;
  bool inside = false;
  for (size_t k = 0; k < n; ++k) {
    const double y0 = ys[k], y1 = ys[k + 1];
    // Only an edge whose height range holds Mz can hold the point or cross
    // its ray (a crossing makes the product 0 or less).
    if ((Mz - y0) * (Mz - y1) > 1e-12) continue;
    const double x0 = xs[k], x1 = xs[k + 1];
    // On the edge: within its box and near its line.
    if ((My - x0) * (My - x1) <= 1e-12) {
      const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
      const double cross = dx * (Mz - y0) - dy * (My - x0);
      const double d2 = len2 > 0 ? cross * cross / len2 : (My - x0) * (My - x0) + (Mz - y0) * (Mz - y0);
      if (d2 < tol2) return true;
    }
    if ((y1 <= Mz) != (y0 <= Mz)) {
      const double x = x1 + (x0 - x1) * (Mz - y1) / (y0 - y1);
      if (x > My) inside = !inside;
    }
  }
  return inside;
}

bool TEUCinoutdrw::IsInside(double N, double My, double Mz) const {
  if (N < nMin_ || N > nMax_ || My < myMin_ || My > myMax_ || Mz < mzMin_ || Mz > mzMax_) return false;
  thread_local TContour c;
  return ContourAt(N, c) && InsideContour(c, My, Mz);
}

bool TEUCinoutdrw::CheckForceRow(TColumnCheckPart& part) const {
  if (!model_) return false;
  const TDBSzabvanyObj& code = model_->DesignCode();
  const int32_t n = std::min(code.LastColumnPoint(), 8);
  const TColumnForceRec forces = ToForceRec(part);
  // The points of a row mostly share their N: the contour of an N is blended
  // once and every point of that N is tested against it.
  thread_local TContour c;
  bool haveContour = false;
  bool results[3] = {true, true, true};
  for (int32_t v = 1; v <= 3; ++v) {
    float list[27];
    code.ColumnCheckForces(forces, v, list);
    for (int32_t k = 0; k <= n; ++k) {
      const double N = list[3 * k], My = list[3 * k + 1], Mz = list[3 * k + 2];
      bool in = !(N < nMin_ || N > nMax_ || My < myMin_ || My > myMax_ || Mz < mzMin_ || Mz > mzMax_);
      if (in) {
        if (!haveContour || c.N != N) {
          ContourAt(N, c);
          haveContour = true;
        }
        in = InsideContour(c, My, Mz);
      }
      if (!in) {
        results[v - 1] = false;
        break;
      }
    }
  }
  part.Result1 = results[0] ? 1 : 0;
  part.Result2 = results[1] ? 1 : 0;
  part.Result3 = results[2] ? 1 : 0;
  return true;
}

// --- Panel entries ---

int32_t TEUCinoutdrw::AddPanel() {
  TColumnPanelEntry entry;
  entry.Shown.assign(size_t(std::max(levelCount_, 0)), 0);
  panels_.push_back(std::move(entry));
  return int32_t(panels_.size()) - 1;
}

void TEUCinoutdrw::CopyPanel(int32_t from, int32_t to) {
  if (from < 0 || to < 0 || from >= PanelCount() || to >= PanelCount() || from == to) return;
  panels_[size_t(to)] = panels_[size_t(from)];
}

const TColumnPanelEntry& TEUCinoutdrw::Panel(int32_t p) const {
  return p >= 0 && p < PanelCount() ? panels_[size_t(p)] : DefaultPanel();
}

TColumnPanelEntry* TEUCinoutdrw::PanelAt(int32_t p) {
  return p >= 0 && p < PanelCount() ? &panels_[size_t(p)] : nullptr;
}

bool TEUCinoutdrw::GetLevelShown(int32_t p, int32_t level) const {
  const std::vector<uint8_t>& shown = Panel(p).Shown;
  return level >= 0 && size_t(level) < shown.size() && shown[size_t(level)] != 0;
}

void TEUCinoutdrw::SetLevelShown(int32_t p, int32_t level, bool on) {
  TColumnPanelEntry* e = PanelAt(p);
  if (e && level >= 0 && size_t(level) < e->Shown.size()) e->Shown[size_t(level)] = on ? 1 : 0;
}

void TEUCinoutdrw::SetShowLevelLabels(int32_t p, bool on) {
  if (TColumnPanelEntry* e = PanelAt(p)) e->LevelLabels = on;
}
void TEUCinoutdrw::SetShowForceSymbols(int32_t p, bool on) {
  if (TColumnPanelEntry* e = PanelAt(p)) e->ForceSymbols = on;
}
void TEUCinoutdrw::SetShowBars(int32_t p, bool on) {
  if (TColumnPanelEntry* e = PanelAt(p)) e->Bars = on;
}
void TEUCinoutdrw::SetShowBarLabels(int32_t p, bool on) {
  if (TColumnPanelEntry* e = PanelAt(p)) e->BarLabels = on;
}
void TEUCinoutdrw::SetShowCornerPoints(int32_t p, bool on) {
  if (TColumnPanelEntry* e = PanelAt(p)) e->CornerPoints = on;
}
void TEUCinoutdrw::SetShowForceNLabels(int32_t p, bool on) {
  if (TColumnPanelEntry* e = PanelAt(p)) e->ForceNLabels = on;
}
void TEUCinoutdrw::SetListTop(int32_t p, int32_t value) {
  if (TColumnPanelEntry* e = PanelAt(p)) e->ListTop = value;
}
void TEUCinoutdrw::SetCurrentLevel(int32_t p, int32_t value) {
  if (TColumnPanelEntry* e = PanelAt(p)) e->CurrentLevel = value;
}
