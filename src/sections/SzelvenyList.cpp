#include "sections/SzelvenyList.h"

#include "foundation/geometry/Triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/system/SysLocale.h"
#include "sections/SzelvListUndo.h"

namespace {

constexpr uint16_t kUndoSegmentFlagsBlock = 7;
constexpr uint16_t kUndoStressFlagsBlock = 8;

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

template <class R>
bool ReadRec(const TSwapFile& store, int64_t i, R& rec) {
  if (i < 1 || i > store.Count()) {
    std::memset(&rec, 0, sizeof rec);
    return false;
  }
  return store.Get(i, &rec);
}

}  // namespace

TSzelvenyList::TSzelvenyList() : undo_(std::make_unique<TSzelvListUndo>()) {}

TSzelvenyList::~TSzelvenyList() { ClearGraphs(); }

// --- Making ---

void TSzelvenyList::MakeUndo() {
  spFlags_.Create();
  for (int k = 0; k < kMaxStressPoints; ++k) spFlags_.AddZero();
  undo_->OnSave = [this](TDataBaseUndo*, TUndoStepRec& step) {
    if (step.Snapshot) SaveSnapshot(*step.Snapshot);
  };
  undo_->OnRestore = [this](TDataBaseUndo*, TUndoStepRec& step) {
    if (step.Snapshot) LoadSnapshot(*step.Snapshot);
  };
  undo_->Create(UndoLevelsSetting());
  graphBuilt_.Create();
}

void TSzelvenyList::Create() {
  sections_.Create(sizeof(TSzelvenyRec));
  directory_.Create(sizeof(TSzelvGeomRec));
  parts_.CreateSwapped(sizeof(TSzelvReszRec), 50, 2, 0);
  segments_.CreateSwapped(sizeof(TSzelvSzakaszRec), 1000, 5, 0);
  contours_.CreateSwapped(sizeof(TSzelvKonturRec), 100, 2, 0);
  items_.CreateSwapped(sizeof(TSzelvKonturElemRec), 250, 2, 0);
  segFlags_.Create();
  MakeUndo();
}

void TSzelvenyList::CreatePlain() {
  sections_.Create(sizeof(TSzelvenyRec));
  directory_.Create(sizeof(TSzelvGeomRec));
  parts_.Create(sizeof(TSzelvReszRec));
  segments_.Create(sizeof(TSzelvSzakaszRec));
  contours_.Create(sizeof(TSzelvKonturRec));
  items_.Create(sizeof(TSzelvKonturElemRec));
  segFlags_.Create();
  MakeUndo();
}

void TSzelvenyList::CreateOnBlocks(TPackedFile& file, uint16_t items, uint16_t contours,
                                   uint16_t segments, uint16_t parts, uint16_t directory,
                                   uint16_t sections) {
  items_.CreateOnBlock(file, items, sizeof(TSzelvKonturElemRec), 250, 2, 0);
  contours_.CreateOnBlock(file, contours, sizeof(TSzelvKonturRec), 100, 2, 0);
  segments_.CreateOnBlock(file, segments, sizeof(TSzelvSzakaszRec), 1000, 5, 0);
  parts_.CreateOnBlock(file, parts, sizeof(TSzelvReszRec), 50, 2, 0);
  directory_.CreateOnBlock(file, directory, sizeof(TSzelvGeomRec), 50, 2, 0);
  sections_.CreateOnBlock(file, sections, sizeof(TSzelvenyRec), 50, 2, 0);
  segFlags_.Create();
  for (int64_t k = 0; k < segments_.Count(); ++k) segFlags_.AddZero();
  MakeUndo();
}

// --- Section access ---

bool TSzelvenyList::GetSection(int32_t i, TSzelvenyRec& rec) const {
  return ReadRec(sections_, i, rec);
}

void TSzelvenyList::PutSection(int32_t i, const TSzelvenyRec& rec) {
  if (i < 1 || i > Count() + 1) return;
  sections_.Put(i, &rec);
}

void TSzelvenyList::GetName(int32_t i, std::string& name) const {
  TSzelvenyRec rec;
  name = GetSection(i, rec) ? rec.Name.Get() : std::string();
}

std::string TSzelvenyList::GetName(int32_t i) const {
  std::string s;
  GetName(i, s);
  return s;
}

int32_t TSzelvenyList::IndexOfName(const std::string& text) const {
  const std::string key = sys::UpperCase(text);
  for (int32_t i = 1; i <= Count(); ++i)
    if (sys::UpperCase(GetName(i)) == key) return i;
  return 0;
}

void TSzelvenyList::MakeUniqueName(const std::string& name, int32_t ownIndex,
                                   std::string& result) const {
  const std::string stem = Trim(name);
  auto taken = [&](const std::string& s) {
    const std::string key = sys::UpperCase(s);
    for (int32_t i = 1; i <= Count(); ++i)
      if (i != ownIndex && sys::UpperCase(GetName(i)) == key) return true;
    return false;
  };
  if (!taken(stem)) {
    result = stem;
    return;
  }
  for (int32_t k = 1;; ++k) {
    const std::string suffix = "_" + std::to_string(k);
    std::string s = stem;
    if (s.size() + suffix.size() > size_t(kSectionNameLength))
      s = s.substr(0, kSectionNameLength - suffix.size());
    s += suffix;
    if (!taken(s)) {
      result = s;
      return;
    }
  }
}

bool TSzelvenyList::GetGeometryHeader(int32_t i, TSzelvGeomRec& rec) const {
  return ReadRec(directory_, i, rec);
}
bool TSzelvenyList::GetSegment(int32_t i, TSzelvSzakaszRec& rec) const {
  return ReadRec(segments_, i, rec);
}
bool TSzelvenyList::GetContour(int32_t i, TSzelvKonturRec& rec) const {
  return ReadRec(contours_, i, rec);
}
bool TSzelvenyList::GetContourItem(int32_t i, TSzelvKonturElemRec& rec) const {
  return ReadRec(items_, i, rec);
}
bool TSzelvenyList::GetPart(int32_t i, TSzelvReszRec& rec) const { return ReadRec(parts_, i, rec); }

int32_t TSzelvenyList::SegmentCount(int32_t section) const {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(section, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return 0;
  return g.SegmentCount;
}

int32_t TSzelvenyList::SelectedSegmentCount(int32_t section) const {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(section, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return 0;
  int32_t n = 0;
  for (int32_t k = 0; k < g.SegmentCount; ++k)
    if (segFlags_.HasFlag(g.FirstSegment + k, kFlagSelected)) ++n;
  return n;
}

bool TSzelvenyList::HasOnlyHoles(int32_t section) const {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(section, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return true;
  for (int32_t k = 0; k < g.ContourCount; ++k) {
    TSzelvKonturRec c;
    if (GetContour(g.FirstContour + k, c) && c.Kind == kContourOutline) return false;
  }
  return true;
}

// --- Adding, replacing, deleting ---

void TSzelvenyList::InsertFrom(int32_t p, TSzelvenyList& source, int32_t a) {
  if (p < 1 || p > Count() + 1) return;
  if (!source.CheckGeometry(a)) {
    ShowError(ProgramText(kTextBadSectionGeometry));
    return;
  }
  TSzelvenyRec rec;
  if (!source.GetSection(a, rec)) return;
  InvalidateGraph(p);
  if (p <= Count()) DeleteGeometry(p);
  TSzelvGeomRec g;
  if (source.GetGeometryHeader(rec.GeomIndex, g)) {
    TSzelvGeomRec ng = g;
    ng.FirstPart = int32_t(parts_.Count() + 1);
    for (int32_t k = 0; k < g.PartCount; ++k) {
      TSzelvReszRec r;
      source.GetPart(g.FirstPart + k, r);
      parts_.Append(&r);
    }
    ng.FirstSegment = int32_t(segments_.Count() + 1);
    for (int32_t k = 0; k < g.SegmentCount; ++k) {
      TSzelvSzakaszRec s;
      source.GetSegment(g.FirstSegment + k, s);
      segments_.Append(&s);
      segFlags_.Add(source.segFlags_.GetValue(g.FirstSegment + k));
    }
    ng.FirstContour = int32_t(contours_.Count() + 1);
    for (int32_t k = 0; k < g.ContourCount; ++k) {
      TSzelvKonturRec c;
      source.GetContour(g.FirstContour + k, c);
      const int32_t first = int32_t(items_.Count() + 1);
      for (int32_t m = 0; m < c.ItemCount; ++m) {
        TSzelvKonturElemRec it;
        source.GetContourItem(c.FirstItem + m, it);
        items_.Append(&it);
      }
      c.FirstItem = first;
      contours_.Append(&c);
    }
    rec.GeomIndex = int32_t(directory_.Append(&ng));
  } else {
    rec.GeomIndex = 0;
  }
  PutSection(p, rec);
  TSzelvGeomRec check;
  if (GetSection(p, rec) && GetGeometryHeader(rec.GeomIndex, check) && check.PartCount == 0)
    MakeSinglePart(p);
}

void TSzelvenyList::Delete(int32_t i) {
  if (i < 1 || i > Count()) return;
  DeleteGeometry(i);
  InvalidateGraph(i);
  sections_.Delete(i);
  if (i <= graphBuilt_.Count()) graphBuilt_.Delete(i);
  if (size_t(i) <= graphs_.size()) graphs_.erase(graphs_.begin() + (i - 1));
}

void TSzelvenyList::Clear() {
  ClearGraphs();
  sections_.Clear();
  directory_.Clear();
  parts_.Clear();
  segments_.Clear();
  contours_.Clear();
  items_.Clear();
  segFlags_.Clear();
}

void TSzelvenyList::DeleteGeometry(int32_t i) {
  TSzelvenyRec rec;
  if (!GetSection(i, rec) || rec.GeomIndex <= 0) return;
  const int32_t gi = rec.GeomIndex;
  InvalidateGraph(i);
  TSzelvGeomRec g;
  if (!GetGeometryHeader(gi, g)) {
    rec.GeomIndex = 0;
    PutSection(i, rec);
    return;
  }
  for (int64_t d = 1; d <= directory_.Count(); ++d) {
    if (d == gi) continue;
    TSzelvGeomRec o;
    directory_.Get(d, &o);
    if (o.PartCount > 0 && o.FirstPart > g.FirstPart) o.FirstPart -= g.PartCount;
    if (o.SegmentCount > 0 && o.FirstSegment > g.FirstSegment) o.FirstSegment -= g.SegmentCount;
    if (o.ContourCount > 0 && o.FirstContour > g.FirstContour) o.FirstContour -= g.ContourCount;
    directory_.Put(d, &o);
  }
  if (g.PartCount > 0) parts_.DeleteRange(g.FirstPart, g.PartCount);
  if (g.SegmentCount > 0) {
    segments_.DeleteRange(g.FirstSegment, g.SegmentCount);
    segFlags_.DeleteRange(g.FirstSegment, g.SegmentCount);
  }
  for (int32_t k = 0; k < g.ContourCount; ++k) {
    TSzelvKonturRec c;
    if (!GetContour(g.FirstContour + k, c)) continue;
    if (c.ItemCount == 0) continue;
    for (int64_t m = 1; m <= contours_.Count(); ++m) {
      TSzelvKonturRec o;
      contours_.Get(m, &o);
      if (o.FirstItem > c.FirstItem) {
        o.FirstItem -= c.ItemCount;
        contours_.Put(m, &o);
      }
    }
    items_.DeleteRange(c.FirstItem, c.ItemCount);
  }
  if (g.ContourCount > 0) contours_.DeleteRange(g.FirstContour, g.ContourCount);
  directory_.Delete(gi);
  for (int32_t j = 1; j <= Count(); ++j) {
    TSzelvenyRec r;
    GetSection(j, r);
    if (r.GeomIndex > gi) {
      --r.GeomIndex;
      PutSection(j, r);
    } else if (r.GeomIndex == gi) {
      r.GeomIndex = 0;
      PutSection(j, r);
    }
  }
}

bool TSzelvenyList::CheckGeometry(int32_t i) {
  TSzelvenyRec rec;
  if (!GetSection(i, rec) || rec.GeomIndex == 0) return true;
  TSzelvGeomRec g;
  if (!GetGeometryHeader(rec.GeomIndex, g)) {
    // A geometry index that names no directory record is dropped, not followed.
    rec.GeomIndex = 0;
    PutSection(i, rec);
    return false;
  }
  bool bad = false;
  auto pastEnd = [](int32_t first, uint16_t n, int64_t count) {
    return n > 0 && (first < 1 || int64_t(first) + n - 1 > count);
  };
  if (pastEnd(g.FirstPart, g.PartCount, parts_.Count())) g.PartCount = 0;
  if (pastEnd(g.FirstSegment, g.SegmentCount, segments_.Count())) {
    g.SegmentCount = 0;
    bad = true;
  }
  if (pastEnd(g.FirstContour, g.ContourCount, contours_.Count())) {
    g.ContourCount = 0;
    bad = true;
  }
  if (!bad) {
    for (int32_t k = 0; k < g.ContourCount && !bad; ++k) {
      TSzelvKonturRec c;
      GetContour(g.FirstContour + k, c);
      bool ok = !pastEnd(c.FirstItem, c.ItemCount, items_.Count());
      for (int32_t m = 0; ok && m < c.ItemCount; ++m) {
        TSzelvKonturElemRec it;
        GetContourItem(c.FirstItem + m, it);
        if (it.Segment < 1 || it.Segment > g.SegmentCount) ok = false;
      }
      if (!ok) {
        if (!contours_.ReadOnly()) {
          c.FirstItem = 0;
          c.ItemCount = 0;
          contours_.Put(g.FirstContour + k, &c);
        }
        bad = true;
      }
    }
  }
  if (directory_.ReadOnly()) return !bad;  // a library opened for browsing stays as it is
  directory_.Put(rec.GeomIndex, &g);
  if (bad) {
    DeleteGeometry(i);
    return false;
  }
  return true;
}

void TSzelvenyList::MakeSinglePart(int32_t i) {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(i, rec) || !GetGeometryHeader(rec.GeomIndex, g) || g.SegmentCount == 0) return;
  if (g.PartCount > 0) {
    parts_.DeleteRange(g.FirstPart, g.PartCount);
    for (int64_t d = 1; d <= directory_.Count(); ++d) {
      if (d == rec.GeomIndex) continue;
      TSzelvGeomRec o;
      directory_.Get(d, &o);
      if (o.PartCount > 0 && o.FirstPart > g.FirstPart) {
        o.FirstPart -= g.PartCount;
        directory_.Put(d, &o);
      }
    }
  }
  TSzelvReszRec part{};
  std::memcpy(&part.A, &rec.A, 48);
  std::memcpy(&part.Width, &rec.Width, 80);
  g.FirstPart = int32_t(parts_.Append(&part));
  g.PartCount = 1;
  directory_.Put(rec.GeomIndex, &g);
  for (int32_t k = 0; k < g.SegmentCount; ++k) {
    TSzelvSzakaszRec s;
    segments_.Get(g.FirstSegment + k, &s);
    s.Part = 1;
    segments_.Put(g.FirstSegment + k, &s);
  }
}

// --- Storage ---

void TSzelvenyList::LoadFromFile(TPackedFile& file, const TSzelvBlockIds& ids) {
  ClearGraphs();
  sections_.LoadFromPacked(file, ids.Sections);
  items_.LoadFromPacked(file, ids.Items);
  contours_.LoadFromPacked(file, ids.Contours);
  segments_.LoadFromPacked(file, ids.Segments);
  parts_.LoadFromPacked(file, ids.Parts);
  directory_.LoadFromPacked(file, ids.Directory);
  segFlags_.Clear();
  for (int64_t k = 0; k < segments_.Count(); ++k) segFlags_.AddZero();
  graphBuilt_.Clear();
}

void TSzelvenyList::SaveToFile(TPackedFile& file, const TSzelvBlockIds& ids) {
  sections_.SaveToPacked(file, ids.Sections);
  items_.SaveToPacked(file, ids.Items);
  contours_.SaveToPacked(file, ids.Contours);
  segments_.SaveToPacked(file, ids.Segments);
  parts_.SaveToPacked(file, ids.Parts);
  directory_.SaveToPacked(file, ids.Directory);
}

void TSzelvenyList::SaveSnapshot(TPackedFile& pf) {
  SaveToFile(pf, kUndoBlocks);
  segFlags_.SaveToPacked(pf, kUndoSegmentFlagsBlock);
  spFlags_.SaveToPacked(pf, kUndoStressFlagsBlock);
}

void TSzelvenyList::LoadSnapshot(TPackedFile& pf) {
  LoadFromFile(pf, kUndoBlocks);
  segFlags_.LoadFromPacked(pf, kUndoSegmentFlagsBlock);
  spFlags_.LoadFromPacked(pf, kUndoStressFlagsBlock);
  // The flags must stay parallel to the segments whatever the snapshot held.
  while (segFlags_.Count() < segments_.Count()) segFlags_.AddZero();
  if (segFlags_.Count() > segments_.Count()) segFlags_.TruncateAt(segments_.Count() + 1);
  while (spFlags_.Count() < kMaxStressPoints) spFlags_.AddZero();
  SelectAllSegments(false);
}

// --- Selection ---

bool TSzelvenyList::HasSegmentFlag(int32_t segment, uint16_t mask) const {
  return segFlags_.HasFlag(segment, mask);
}

void TSzelvenyList::SetSegmentFlag(int32_t segment, uint16_t mask, bool on) {
  if (segment < 1 || segment > segFlags_.Count()) return;
  segFlags_.SetFlagState(segment, mask, on);
}

void TSzelvenyList::SelectAllSegments(bool on) { segFlags_.SelectAll(on); }

void TSzelvenyList::SaveSegmentSelection() {
  segFlags_.SaveSelection();
  spFlags_.SaveSelection();
}

void TSzelvenyList::RestoreSegmentSelection() {
  segFlags_.RestoreSelection();
  spFlags_.RestoreSelection();
}

bool TSzelvenyList::IsStressPointSelected(int32_t slot) const {
  return slot >= 1 && slot <= kMaxStressPoints && spFlags_.HasFlag(slot, kFlagSelected);
}

void TSzelvenyList::SelectStressPoint(int32_t slot, bool on) {
  if (slot < 2) {
    spFlags_.ClearFlags(1, kFlagSelected);  // the centroid is never selected
    return;
  }
  if (slot > kMaxStressPoints) return;
  spFlags_.SetFlagState(slot, kFlagSelected, on);
}

void TSzelvenyList::SelectAllStressPoints(int32_t section, bool on) {
  spFlags_.ClearFlags(1, kFlagSelected);
  TSzelvenyRec rec;
  if (!GetSection(section, rec)) return;
  const int n = std::min<int>(rec.StressPointCount, kMaxStressPoints);
  for (int s = 2; s <= n; ++s) spFlags_.SetFlagState(s, kFlagSelected, on);
}

int32_t TSzelvenyList::SelectedStressPointCount(int32_t section) const {
  TSzelvenyRec rec;
  if (!GetSection(section, rec)) return 0;
  const int n = std::min<int>(rec.StressPointCount, kMaxStressPoints);
  int32_t c = 0;
  for (int s = 2; s <= n; ++s)
    if (IsStressPointSelected(s)) ++c;
  return c;
}

// --- Drawing outline cache ---

void TSzelvenyList::GraphContours(int32_t i, std::vector<TGraphContour>& contours) const {
  contours.clear();
  TSzelvenyRec rec;
  TSzelvGeomRec geo;
  if (GetSection(i, rec) && GetGeometryHeader(rec.GeomIndex, geo)) {
    for (int32_t k = 0; k < geo.ContourCount; ++k) {
      TSzelvKonturRec c;
      TGraphContour& gc = contours.emplace_back();
      if (!GetContour(geo.FirstContour + k, c)) continue;
      gc.Kind = c.Kind;
      if (c.Kind != kContourOutline && c.Kind != kContourHole) continue;
      std::vector<TStressPoint>& pts = gc.Points;
      for (int32_t m = 0; m < c.ItemCount; ++m) {
        TSzelvKonturElemRec it;
        TSzelvSzakaszRec s;
        if (!GetContourItem(c.FirstItem + m, it) || it.Segment < 1 || it.Segment > geo.SegmentCount ||
            !GetSegment(geo.FirstSegment + it.Segment - 1, s))
          continue;
        TStressPoint a{s.Y1, s.Z1}, b{s.Y2, s.Z2};
        if (it.Direction == 2) std::swap(a, b);
        // Consecutive segments share their end points: the joint is kept once.
        if (pts.empty() || pts.back().y != a.y || pts.back().z != a.z) pts.push_back(a);
        if (s.Arc) {
          // The arc runs counter-clockwise from its start to its end point;
          // walked backwards, its points are produced forwards and reversed.
          std::vector<TStressPoint> arc;
          const TStressPoint s1{s.Y1, s.Z1}, s2{s.Y2, s.Z2}, c0{s.CY, s.CZ};
          AppendArcPoints(s1, s2, c0, ArcDivisionAngle(), arc);
          if (it.Direction == 2) {
            arc.pop_back();
            std::reverse(arc.begin(), arc.end());
            arc.push_back(s1);
          }
          pts.insert(pts.end(), arc.begin(), arc.end());
        } else {
          pts.push_back(b);
        }
      }
      if (!pts.empty() && (pts.front().y != pts.back().y || pts.front().z != pts.back().z))
        pts.push_back(pts.front());
    }
  }
}

const TSzelvenyGraph& TSzelvenyList::GetGraph(int32_t i) {
  if (i >= 1 && i <= graphBuilt_.Count() && graphBuilt_.GetValue(i) && size_t(i) <= graphs_.size() &&
      graphs_[i - 1])
    return *graphs_[i - 1];
  auto g = std::make_unique<TSzelvenyGraph>();
  std::vector<TGraphContour> contours;
  GraphContours(i, contours);
  BuildDrawingRegion(contours, *g);
  if (i < 1) {
    static TSzelvenyGraph empty;
    return empty;
  }
  while (graphBuilt_.Count() < i) graphBuilt_.Add(false);
  if (graphs_.size() < size_t(i)) graphs_.resize(i);
  graphs_[i - 1] = std::move(g);
  graphBuilt_.SetValue(i, true);
  return *graphs_[i - 1];
}

void TSzelvenyList::InvalidateGraph(int32_t i) {
  if (i <= 0) return;
  if (size_t(i) <= graphs_.size()) graphs_[i - 1].reset();
  if (i <= graphBuilt_.Count()) graphBuilt_.SetValue(i, false);
}

void TSzelvenyList::ClearGraphs() {
  graphs_.clear();
  graphBuilt_.Clear();
}

void TSzelvenyList::GetBounds(int32_t i, double& ymin, double& zmin, double& ymax,
                              double& zmax) const {
  ymin = zmin = ymax = zmax = 0;
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(i, rec) || !GetGeometryHeader(rec.GeomIndex, g) || g.SegmentCount == 0) return;
  bool first = true;
  auto add = [&](double y, double z) {
    if (first) {
      ymin = ymax = y;
      zmin = zmax = z;
      first = false;
      return;
    }
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
    zmin = std::min(zmin, z);
    zmax = std::max(zmax, z);
  };
  for (int32_t k = 0; k < g.SegmentCount; ++k) {
    TSzelvSzakaszRec s;
    if (!GetSegment(g.FirstSegment + k, s)) continue;
    if (g.Kind == kGeomSolid) {
      add(s.Y1, s.Z1);
      if (s.Arc) {
        std::vector<TStressPoint> arc;
        AppendArcPoints({s.Y1, s.Z1}, {s.Y2, s.Z2}, {s.CY, s.CZ}, 1.0, arc);
        for (const auto& p : arc) add(p.y, p.z);
      } else {
        add(s.Y2, s.Z2);
      }
      continue;
    }
    if (s.T1 == 0 || s.T2 == 0) continue;
    // A wall: its faces lie half the thickness to each side of the mid-line.
    std::vector<TStressPoint> line{{s.Y1, s.Z1}};
    if (s.Arc) AppendArcPoints({s.Y1, s.Z1}, {s.Y2, s.Z2}, {s.CY, s.CZ}, 1.0, line);
    else line.push_back({s.Y2, s.Z2});
    const size_t n = line.size();
    for (size_t m = 0; m + 1 < n; ++m) {
      const double dy = double(line[m + 1].y) - line[m].y, dz = double(line[m + 1].z) - line[m].z;
      const double l = std::hypot(dy, dz);
      if (l == 0) continue;
      const double ny = -dz / l, nz = dy / l;
      const double t1 = s.T1 + (double(s.T2) - s.T1) * m / (n - 1);
      const double t2 = s.T1 + (double(s.T2) - s.T1) * (m + 1) / (n - 1);
      add(line[m].y + ny * t1 / 2, line[m].z + nz * t1 / 2);
      add(line[m].y - ny * t1 / 2, line[m].z - nz * t1 / 2);
      add(line[m + 1].y + ny * t2 / 2, line[m + 1].z + nz * t2 / 2);
      add(line[m + 1].y - ny * t2 / 2, line[m + 1].z - nz * t2 / 2);
    }
  }
}
