#include "mesher/AFMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

#include "mesher/MeshNumberText.h"
#include "mesher/MeshSearch.h"
#include "mesher/MesherErrors.h"
#include "platform/system/MemIniFile.h"

using namespace TopoMath;

TAFMesh::TAFMesh(std::string name, double minAngle, double minDist, double elementSize, TTopoErrorEvent onError,
                 TTopoProgressEvent onProgress, bool useElementSize)
    : rAFMName(std::move(name)),
      AFM_MINSZOG(minAngle),
      AFM_MINDIST(minDist),
      AFM_LATLAG(elementSize),
      AFM_MINSZOG_FOK(minAngle * 180 / kPi),
      AFM_SZOGFELEZO_MIN_SZOG(RoundEven((minAngle * 180 / kPi + 60) * 1000) / 1000),
      rOnProgress(std::move(onProgress)),
      rOnError(std::move(onError)),
      rUseElementSize(useElementSize) {
  rTopoData = NewStore("TopoData");
}

TAFMesh::~TAFMesh() { StopSearch(); }

std::unique_ptr<TTopoClass> TAFMesh::NewStore(const std::string& name) {
  // The stores report through the mesher, which stops the run on every error.
  auto onError = [this](int32_t code, const std::string& text, const std::vector<TTopoPoint>& points) {
    ++fErrorCount;
    if (rOnError) rOnError(code, text, points);
    SetStopped(true);
  };
  auto store = std::make_unique<TTopoClass>(name, rOnProgress, onError);
  store->rStopped = rStopped;
  return store;
}

void TAFMesh::SetStopped(bool value) {
  rStopped = value;
  for (TTopoClass* s : {rInitialTopo.get(), rTopoData.get(), rNewTopoData.get()})
    if (s) s->rStopped = value;
}

std::string TAFMesh::ErrorText(int32_t code) {
  switch (code) {
    case 1005: return "Too many iterations.";
    case 1006: return "Last trinangle causes intersection.";
    case 1007: return "Last triange is not inside the area.";
    case 1008: return "Trianles' area is bigger than polygon area.";
    case 1301: return "Single point(s) on polygon line.";
    case 1302:
    case 1303: return "Can not insert single point(s).";
    case 1401: return "Maximum length line is too long.";
    default: return "Internal error.";
  }
}

void TAFMesh::ReportError(int32_t code, const std::vector<TTopoPoint>& points) {
  ++fErrorCount;
  if (rOnError) rOnError(code, "TAFMesh variable: " + rAFMName + "; " + ErrorText(code), points);
  // The handler is expected to stop the run; a run without one stops too, so
  // that a failed step is never repeated forever.
  SetStopped(true);
}

void TAFMesh::Notify(int32_t code, double fraction) {
  if (rOnProgress) rOnProgress(code, fraction);
}

bool TAFMesh::Run(const std::string& inputFile, const std::string& outputFile, int32_t smoothKind,
                  int32_t smoothSteps, double tolerance, bool splitBoundaryBridges, const std::string& dumpFile,
                  const std::string& restoreFile) {
  SetSmoothing(smoothKind, smoothSteps);
  LoadInput(inputFile);
  InitFront(true, false);
  SetTolerance(tolerance);
  if (!rStopped) {
    if (!restoreFile.empty()) {
      ReadState(restoreFile, true);
      if (rOnProgress) Notify(1, MeshedFraction(*rNewTopoData));
    }
    MeshFront();
  }
  if (!rStopped && !dumpFile.empty()) WriteState(dumpFile, false, true);
  if (!rStopped) Compact();
  if (!rStopped) Smooth(smoothKind, *rNewTopoData, false, smoothSteps);
  TopoProcessMessages();
  int32_t budget = 1, cycles = 100;
  bool changed = true;
  // After the first compaction and smoothing of the whole mesh a round that
  // changes a few points smooths only around them and leaves the store
  // uncompacted (SmoothAround); what needs the store compacted settles it
  // first.
  bool local = false, anyLocal = false;
  TReinsertion reinserted;
  // Handed from a scan for low-valence points that smoothed only around its
  // merges, or from a re-insertion smoothed only around its points, to the
  // next scan, which then looks only at what they changed.
  std::unique_ptr<TLowValenceScan> carry;
  if (!rStopped) {
    while (changed && !rStopped) {
      if (cycles < 1) break;
      changed = false;
      carry.reset();
      while (RemoveLowValencePoints(*rNewTopoData, AFM_LATLAG, &local, &carry) && !rStopped) {
        if (!local) CompactAndSmooth();
        anyLocal = anyLocal || local;
        TopoProcessMessages();
        changed = true;
      }
      while (ReinsertCrowdedPoints(*rNewTopoData, &reinserted) && !rStopped) {
        changed = true;
        if (RemeshAfterReinsertion(reinserted, &carry)) anyLocal = true;
        if (rStopped) continue;
        while (RemoveLowValencePoints(*rNewTopoData, AFM_LATLAG, &local, &carry) && !rStopped) {
          if (!local) CompactAndSmooth();
          anyLocal = anyLocal || local;
          TopoProcessMessages();
        }
      }
      --cycles;
      budget = 1;
      if (rStopped) continue;
      if (splitBoundaryBridges) {
        SettleStore();
        if (!rStopped) SplitBoundaryBridges();
        if (!rStopped) CompactAndSmooth();
        changed = true;
      }
      budget = rNewTopoData->TriangleCount();
      bool repaired = false, found = false;
      while (!rStopped && (found = RepairInvertedTriangles(*rNewTopoData)) && budget > 0) {
        CompactAndSmooth();
        TopoProcessMessages();
        --budget;
        changed = true;
        repaired = true;
      }
      if (budget < 1) ReportError(1500, {});
      // The last scan of each kind found nothing in the store as it stands
      // now: another round would scan it again, find nothing again and only
      // count itself (a few percent of a run at 10^6 triangles).
      if (changed && !repaired && !found && !splitBoundaryBridges && !rStopped) {
        if (cycles >= 1) --cycles;
        changed = false;
      }
    }
  }
  // With no triangle to mend, the mending would only scan the mesh; the
  // output, numbered afresh from the triangles, is the same whether the
  // store was compacted or not.
  if (budget > 0 && cycles > 0 && !rStopped && HasTriangleToMend(*rNewTopoData)) {
    // The mending runs on the store as the rounds left it, compacted or
    // not: it reads a point's triangles as the compaction would list them,
    // finds the triangle across a side by the one line in use between its
    // ends, and adds lines of its own for the triangles it makes; the
    // output is numbered afresh from the triangles.
    // Rounds smoothed only around their changes leave the rest of the mesh
    // as the first smoothing left it, where each round smoothed it all
    // again before: where the mending leaves a triangle below the minimum
    // angle, the mesh as it was before the mending is smoothed whole once
    // more, searched for inverted triangles and mended then. The reference
    // store, unread until it is assigned again, keeps it meanwhile.
    if (anyLocal && !rStopped) rTopoData->Assign(rNewTopoData.get(), false);
    if (!rStopped) MendThinTriangles();
    if (anyLocal && !rStopped && HasTriangleBelowMinimum(*rNewTopoData)) {
      rNewTopoData->Assign(rTopoData.get(), false);
      CompactAndSmooth();
      budget = rNewTopoData->TriangleCount();
      while (!rStopped && RepairInvertedTriangles(*rNewTopoData) && budget > 0) {
        CompactAndSmooth();
        TopoProcessMessages();
        --budget;
      }
      if (budget < 1) ReportError(1500, {});
      if (!rStopped) MendThinTriangles();
    }
  }
  if (budget > 0 && cycles > 0 && !rStopped) {
    rTopoData->Assign(rNewTopoData.get(), false);
    WriteOutput(outputFile);
    return true;
  }
  return false;
}

void TAFMesh::MendThinTriangles() {
  // Each swap raises the smallest angle of a pair and each merge takes two
  // triangles away, so the rounds end; the bound only caps the work.
  for (int round = 0; round < 8; ++round) {
    const bool swapped = SwapThinTriangles(*rNewTopoData);
    const bool merged = MergeThinThreeStars(*rNewTopoData);
    if (!MoveThinCorners(*rNewTopoData) && !swapped && !merged) break;
  }
}

void TAFMesh::LoadInput(const std::string& inputFile) {
  rTopoData->ReadInput(inputFile);
  rFirstNewPointIdx = rTopoData->rPoints.Count();
  fFirstNewLineIdx = rTopoData->rLines.Count();
}

void TAFMesh::InitFront(bool first, bool skipReform) {
  if (rStopped) return;
  rNewTopoData = NewStore("NewTopoData");
  rNewTopoData->Assign(rTopoData.get(), false);
  if (first) {
    rInitialTopo = NewStore("InitialTopo");
    rInitialTopo->Assign(rTopoData.get(), false);
    rPolygonsArea = 0;
    std::vector<std::pair<TTopoPoint, TTopoPoint>> segments;
    const TTopoClass& t = *rInitialTopo;
    for (int32_t l = 0; l < t.rLines.Count(); ++l) segments.push_back({t.LineP1(l), t.LineP2(l)});
    fSizeField.Build(segments, rUseElementSize && rGradeToShortEdges ? AFM_LATLAG : 0);
  }
  BuildFrontList();
  if (rFrontPolys.empty()) {
    rFrontPolyIdx = rFrontPrevLineIdx = rFrontLineIdx = -1;
    return;
  }
  rFrontPolyIdx = 0;
  rFrontPrevLineIdx = rFrontLineIdx = -1;
  InsertSinglePoints(*rNewTopoData, -1, -1, AFM_LATLAG);
  rTopoData->Assign(rNewTopoData.get(), false);
  BuildFrontList();
  FirstFrontLine();
  if (!skipReform) rNewTopoData->ReformFront(rFrontPolys, first);
  rTopoData->Assign(rNewTopoData.get(), false);
  BuildFrontList();
  if (first) {
    rPolygonsArea = rNewTopoData->TotalArea();
    // A hole around the whole outline leaves no area inside: its front would
    // advance outward for ever.
    if (!(rPolygonsArea > 0) && !rFrontPolys.empty()) {
      ReportError(1008, {});
      return;
    }
  }
  if (!rFrontPolys.empty())
    FirstFrontLine();
  else
    rFrontPolyIdx = rFrontPrevLineIdx = rFrontLineIdx = -1;
}

void TAFMesh::BuildFrontList() {
  rFrontPolys.clear();
  const TTopoClass& t = *rTopoData;
  const int32_t inputs = std::min(t.rFirstNewPolyIdx, t.rPolygons.Count());
  for (int32_t k = 0; k < inputs; ++k) {
    const int32_t n = t.rPolygons[k].rLineIdList.Count();
    if (n == 2 || n == 3) rFrontPolys.push_back(k);
  }
  rFrontPolys.insert(rFrontPolys.end(), t.LargePolygons().begin(), t.LargePolygons().end());
  std::sort(rFrontPolys.begin(), rFrontPolys.end());
}

void TAFMesh::FirstFrontLine() {
  if (rStopped) return;
  rFrontPrevLineIdx = -1;
  rFrontLineIdx = -1;
  NextFrontLine();
}

void TAFMesh::NextFrontLine() {
  if (rStopped) return;
  if (rFrontPolyIdx < 0 || rFrontPolyIdx >= static_cast<int32_t>(rFrontPolys.size())) {
    rFrontLineIdx = -1;
    return;
  }
  const auto& lines = rTopoData->rPolygons[rFrontPolys[static_cast<size_t>(rFrontPolyIdx)]].rLineIdList;
  const int32_t n = lines.Count();
  rFrontPrevLineIdx = rFrontLineIdx;
  ++rFrontLineIdx;
  while (rFrontLineIdx < n && rNewTopoData->rLines[lines[rFrontLineIdx]].rDoNotUse) ++rFrontLineIdx;
  if (rFrontLineIdx >= n) rFrontLineIdx = -1;
}

double TAFMesh::SearchCell(const TTopoClass& store) const {
  if (AFM_LATLAG > 0) return AFM_LATLAG;
  // Without an element size the mean segment length sets the grid.
  double sum = 0;
  const int32_t n = store.rLines.Count();
  for (int32_t l = 0; l < n; ++l) sum += Distance(store.LineP1(l), store.LineP2(l));
  return n > 0 ? sum / n : 1;
}

void TAFMesh::StartSearch() {
  StopSearch();
  // The steps ask about the places near the front: after a first front the
  // rest of the mesh is indexed only where a question reaches it.
  const TTopoClass& t = *rNewTopoData;
  std::vector<std::pair<TTopoPoint, TTopoPoint>> region;
  for (int32_t k : rFrontPolys) {
    const auto& lines = t.rPolygons[k].rLineIdList;
    if (lines.Count() == 0) continue;
    TTopoPoint mn = t.LineP1(lines[0]), mx = mn;
    for (int32_t i = 0; i < lines.Count(); ++i)
      for (const TTopoPoint p : {t.LineP1(lines[i]), t.LineP2(lines[i])}) {
        mn = {std::min(mn.X, p.X), std::min(mn.Y, p.Y)};
        mx = {std::max(mx.X, p.X), std::max(mx.Y, p.Y)};
      }
    region.push_back({mn, mx});
  }
  fSearch = std::make_unique<TMeshSearch>(*rNewTopoData, SearchCell(*rNewTopoData), region);
}

void TAFMesh::StopSearch() { fSearch.reset(); }

bool TAFMesh::MeshFront() {
  SetStopped(false);
  StartSearch();
  if (rOnProgress) fMeshedSum = rNewTopoData->MeshedArea();
  bool result;
  do {
    result = MeshPass();
    TopoProcessMessages();
  } while (result && !rStopped);
  StopSearch();
  return result;
}

bool TAFMesh::MeshPass() {
  SetStopped(false);
  if (fSearch) fSearch->StartPass(*rTopoData, rFrontPolys);
  while (AdvanceStep() && !rStopped) TopoProcessMessages();
  if (fSearch) fSearch->EndPass();
  return EndPass();
}

bool TAFMesh::EndPass() {
  if (rStopped) return false;
  // Triangles that the splitting and re-forming of the front finish.
  std::vector<std::pair<int32_t, double>> before;
  const int32_t polysBefore = rNewTopoData->rPolygons.Count();
  if (rOnProgress)
    for (int32_t k : rFrontPolys) before.push_back({k, TriangleAreaOf(*rNewTopoData, k)});
  struct TCount {
    TAFMesh& m;
    const std::vector<std::pair<int32_t, double>>& before;
    int32_t polysBefore;
    ~TCount() {
      if (!m.rOnProgress || !m.rNewTopoData) return;
      const TTopoClass& t = *m.rNewTopoData;
      // Left by an exception, the copy may still hold the reference store.
      if (t.rPolygons.Count() < m.rTopoData->rPolygons.Count()) return;
      for (const auto& [k, area] : before) m.fMeshedSum += TriangleAreaOf(t, k) - area;
      for (int32_t k = polysBefore; k < t.rPolygons.Count(); ++k) m.fMeshedSum += TriangleAreaOf(t, k);
    }
  } count{*this, before, polysBefore};
  // The pass's store and the reference store trade their records, in place
  // of a copy: the chunks that splitting and re-forming the front write to
  // are mostly those the pass wrote, which no other store shares, while a
  // copy shares them all and each chunk written would be copied first. The
  // copy takes the result afterwards, as before.
  rTopoData->SwapContents(*rNewTopoData);
  rTopoData->ClearNewFlags();
  rTopoData->SplitPolygons(rFrontPolys);
  BuildFrontList();
  rTopoData->ReformFront(rFrontPolys, false);
  rNewTopoData->Assign(rTopoData.get(), false);
  BuildFrontList();
  if (rFrontPolys.empty()) {
    rFrontPolyIdx = rFrontPrevLineIdx = rFrontLineIdx = -1;
    return false;
  }
  rFrontPolyIdx = 0;
  FirstFrontLine();
  return true;
}

void TAFMesh::Compact(std::vector<int32_t>* pointMap) {
  // The copy is replaced by the compacted store below; its share of the old
  // records would keep them all alive beside the new ones.
  rNewTopoData->Clear();
  rTopoData->Compact(pointMap);
  rFirstNewPointIdx = rTopoData->rFirstNewPointIdx;
  fFirstNewLineIdx = rTopoData->rFirstNewLineIdx;
  // The copy takes the compacted records over instead of sharing them: the
  // smoothing that follows writes to nearly every point and polygon, and
  // each chunk written while shared would first be copied, the whole mesh
  // once more. Nothing reads the reference store until it is assigned
  // again (before a front is started, a round is compacted or the output
  // is written), so it is left empty.
  rNewTopoData->SwapContents(*rTopoData);
  fCompactPending = false;
  fUnusedNewPoints = 0;
}

void TAFMesh::CompactAndSmooth() {
  rTopoData->Assign(rNewTopoData.get(), false);
  Compact();
  if (!rStopped) Smooth(fSmoothKind, *rNewTopoData, false, fSmoothSteps);
}

void TAFMesh::SettleStore() {
  if (!fCompactPending || rStopped) return;
  rTopoData->Assign(rNewTopoData.get(), false);
  Compact();
}

double TAFMesh::MeshedFraction(TTopoClass& topology) {
  const double f = topology.MeshedArea() / rPolygonsArea;
  if (f > 1.02) {
    ReportError(1008, {});
    return 1;
  }
  return f;
}

double TAFMesh::TriangleAreaOf(const TTopoClass& t, int32_t polygon) {
  const auto& lines = t.rPolygons[polygon].rLineIdList;
  if (lines.Count() != 3) return 0;
  return TriangleArea(t.LineP1(lines[0]), t.LineP1(lines[1]), t.LineP1(lines[2]));
}

void TAFMesh::ProgressAfterTriangle() {
  // The meshed area is counted once when the front starts and then carried
  // along with every polygon that becomes or stops being a triangle.
  double f = fMeshedSum / rPolygonsArea;
  if (f > 1.02) {
    ReportError(1008, {});
    f = 1;
  }
  Notify(1, f);
}

namespace {

// The output text, written through a buffer of fixed size: the file of a
// large mesh takes a hundred megabytes, which a buffer for the whole text
// would take fresh from the system and clear for one write.
class TTextOut {
 public:
  static constexpr size_t kSize = size_t(1) << 20;
  // Past the room: the numbers are written eight characters at a time, and
  // the last ones of a number's eight may lie beyond it.
  static constexpr size_t kSlack = 16;
  explicit TTextOut(std::ofstream& out)
      : fOut(out), fText(static_cast<char*>(MeshArena::Allocate(kSize + kSlack))) {}
  ~TTextOut() { MeshArena::Free(fText, kSize + kSlack); }
  TTextOut(const TTextOut&) = delete;
  TTextOut& operator=(const TTextOut&) = delete;
  // Room for n more characters (n up to kSize).
  TTextOut& Room(size_t n) {
    if (kSize - fLength < n) Flush();
    return *this;
  }
  void Flush() {
    fOut.write(fText, static_cast<std::streamsize>(fLength));
    fLength = 0;
  }
  // Within the room asked for: at most 20 characters.
  [[gnu::always_inline]] TTextOut& Int(int64_t v) {
    fLength = static_cast<size_t>(MeshNumberText::Whole(fText + fLength, fText + kSize, v) - fText);
    return *this;
  }
  // Within the room asked for: 22 characters below 10^6.
  [[gnu::always_inline]] TTextOut& Fixed(double v) {
    if (char* end = MeshNumberText::Fixed(fText + fLength, fText + kSize, v)) [[likely]] {
      fLength = static_cast<size_t>(end - fText);
      return *this;
    }
    // Beyond the room asked for: a huge coordinate.
    char buf[400];
    auto w = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 13);
    Room(static_cast<size_t>(w.ptr - buf));
    std::copy(buf, w.ptr, fText + fLength);
    fLength += static_cast<size_t>(w.ptr - buf);
    return *this;
  }
  TTextOut& Char(char c) {
    fText[fLength++] = c;
    return *this;
  }
  TTextOut& Eol() { return Char('\r').Char('\n'); }
  // A line written at a cursor of its own, which stays in a register from
  // number to number: a character written through the buffer's pointer may
  // be, for the compiler, the length or the pointer itself, which it then
  // reads again after each one. Room for n more characters (n up to kSize)
  // and where they start; EndLine takes the line's end.
  char* Line(size_t n) {
    Room(n);
    return fText + fLength;
  }
  void EndLine(const char* end) { fLength = static_cast<size_t>(end - fText); }
  // The end of the room, for the numbers written at a line's cursor.
  char* Limit() const { return fText + kSize; }

 private:
  std::ofstream& fOut;
  char* fText;
  size_t fLength = 0;
};

}  // namespace

void TAFMesh::WriteOutput(const std::string& fileName) {
  const TTopoClass& t = *rTopoData;
  // Each list is numbered 0, 1, 2, ... in the store's order: the mending of
  // thin triangles after the last compaction leaves unused lines and
  // emptied polygons between the used ones, and a reader may take an
  // item's index for its place in the list.
  TArenaVector<char> usedPoint, usedLine;
  const TArenaVector<int32_t> triangles = t.TrianglesInUse(usedPoint, usedLine);
  TArenaVector<int32_t> pointNo(usedPoint.size()), lineNo(usedLine.size());
  int32_t points = 0, lines = 0;
  for (size_t p = 0; p < usedPoint.size(); ++p) pointNo[p] = usedPoint[p] ? points++ : -1;
  for (size_t l = 0; l < usedLine.size(); ++l) lineNo[l] = usedLine[l] ? lines++ : -1;
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EMesherFileError("Cannot create file " + fileName);
  TTextOut s(out);
  // The numbers of the points and lines, each written a few times.
  const MeshNumberText::TWholeTexts numbers(std::max(points, lines));
  s.Room(24).Int(points).Eol();
  for (int32_t p = 0; p < t.rPoints.Count(); ++p) {
    const int32_t n = pointNo[static_cast<size_t>(p)];
    if (n < 0) continue;
    const TTopoPointRec& r = t.rPoints[p];
    // A number of at most 10 digits (and 8 characters written past them),
    // two reals of at most 22 characters below 10^6, two blanks, the line
    // end.
    char* at = s.Line(64);
    at = numbers.Write(at, s.Limit(), n);
    *at++ = ' ';
    char* x = MeshNumberText::Fixed13(at, r.X);
    char* y = nullptr;
    if (x) {
      *x++ = ' ';
      y = MeshNumberText::Fixed13(x, r.Y);
    }
    if (y) [[likely]] {
      y[0] = '\r';
      y[1] = '\n';
      s.EndLine(y + 2);
      continue;
    }
    // A huge coordinate: the line is written again the general way.
    s.Room(80).Int(n).Char(' ').Fixed(r.X).Room(40).Char(' ').Fixed(r.Y).Room(2).Eol();
  }
  s.Room(24).Int(lines).Eol();
  for (int32_t l = 0; l < t.rLines.Count(); ++l) {
    const int32_t n = lineNo[static_cast<size_t>(l)];
    if (n < 0) continue;
    const TTopoLineRec& r = t.rLines[l];
    // Three numbers of at most 10 digits (the last one's 8 past them in the
    // room's slack), two blanks, the line end.
    char* at = s.Line(40);
    at = numbers.Write(at, s.Limit(), n);
    *at++ = ' ';
    at = numbers.Write(at, s.Limit(), pointNo[static_cast<size_t>(r.rP1id)]);
    *at++ = ' ';
    at = numbers.Write(at, s.Limit(), pointNo[static_cast<size_t>(r.rP2id)]);
    at[0] = '\r';
    at[1] = '\n';
    s.EndLine(at + 2);
  }
  s.Room(24).Int(static_cast<int64_t>(triangles.size())).Eol();
  for (size_t i = 0; i < triangles.size(); ++i) {
    const TTopoPolygonRec& p = t.rPolygons[triangles[i]];
    if (p.rLineIdList.Count() != 3) [[unlikely]] {
      // Lines beyond the three corners: a number at a time.
      s.Room(16).Int(static_cast<int64_t>(i));
      for (int32_t j = 0; j < p.rPointIdList.Count(); ++j)
        s.Room(16).Char(' ').Int(pointNo[static_cast<size_t>(p.rPointIdList[j])]);
      for (int32_t j = 0; j < p.rLineIdList.Count(); ++j)
        s.Room(16).Char(' ').Int(lineNo[static_cast<size_t>(p.rLineIdList[j])]);
      s.Room(2).Eol();
      continue;
    }
    // Seven numbers of at most 20 characters, six blanks, the line end.
    char* at = s.Line(160);
    at = numbers.Write(at, s.Limit(), static_cast<int64_t>(i));
    for (int32_t j = 0; j < 3; ++j) {
      *at++ = ' ';
      at = numbers.Write(at, s.Limit(), pointNo[static_cast<size_t>(p.rPointIdList[j])]);
    }
    for (int32_t j = 0; j < 3; ++j) {
      *at++ = ' ';
      at = numbers.Write(at, s.Limit(), lineNo[static_cast<size_t>(p.rLineIdList[j])]);
    }
    at[0] = '\r';
    at[1] = '\n';
    s.EndLine(at + 2);
  }
  s.Flush();
  out.close();
  if (!out) throw EMesherFileError("Cannot write file " + fileName);
}

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOnly(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChangeExt(const std::string& path, const std::string& ext) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

// A dump name read back from a state file: a bare file name in the state
// file's folder, nothing that leads elsewhere.
std::string DumpPath(const std::string& folder, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    throw EMesherFileError("Invalid dump file name in mesher state: \"" + name + "\"");
  return folder + name;
}

}  // namespace

void TAFMesh::WriteState(const std::string& fileName, bool withNew, bool binary) {
  std::remove(fileName.c_str());
  TMemIniFile ini(fileName);
  std::string front = std::to_string(rFrontPolys.size()) + ": ";
  for (size_t i = 0; i < rFrontPolys.size(); ++i) front += (i ? "," : "") + std::to_string(rFrontPolys[i]);
  ini.WriteString("Self", "rAFMName", rAFMName);
  ini.WriteString("Self", "rFrontPolys", front);
  ini.WriteFloat("Self", "AFM_MINSZOG", AFM_MINSZOG);
  ini.WriteFloat("Self", "AFM_MINDIST", AFM_MINDIST);
  ini.WriteFloat("Self", "AFM_LATLAG", AFM_LATLAG);
  ini.WriteFloat("Self", "AFM_MINSZOG_FOK", AFM_MINSZOG_FOK);
  ini.WriteFloat("Self", "AFM_SZOGFELEZO_MIN_SZOG", AFM_SZOGFELEZO_MIN_SZOG);
  ini.WriteFloat("Self", "rPolygonsArea", rPolygonsArea);
  ini.WriteInteger("Self", "rFirstNewPointIdx", rFirstNewPointIdx);
  ini.WriteInteger("Self", "fFirstNewLineIdx", fFirstNewLineIdx);
  ini.WriteInteger("Self", "rFrontPolyIdx", rFrontPolyIdx);
  ini.WriteInteger("Self", "rFrontPrevLineIdx", rFrontPrevLineIdx);
  ini.WriteInteger("Self", "rFrontLineIdx", rFrontLineIdx);
  const std::string n0 = NameOnly(ChangeExt(fileName, ".0.DUMP"));
  const std::string n1 = NameOnly(ChangeExt(fileName, ".1.DUMP"));
  const std::string n2 = withNew ? NameOnly(ChangeExt(fileName, ".2.DUMP")) : n1;
  ini.WriteString("FileNames", "rInitialTopo", n0);
  ini.WriteString("FileNames", "rTopoData", n1);
  ini.WriteString("FileNames", "rNewTopoData", n2);
  ini.UpdateFile();
  const std::string folder = FolderOf(fileName);
  for (const std::string& n : {n0, n1, n2}) std::remove((folder + n).c_str());
  auto dump = [&](TTopoClass* t, const std::string& name, int32_t stage) {
    if (!t) return;
    if (binary)
      t->WriteBinary(folder + name, stage);
    else
      t->WriteText(folder + name, stage);
  };
  dump(rInitialTopo.get(), n0, 0);
  dump(rTopoData.get(), n1, 1);
  if (withNew) dump(rNewTopoData.get(), n2, 2);
}

void TAFMesh::ReadState(const std::string& fileName, bool binary) {
  TMemIniFile ini(fileName);
  rAFMName = ini.ReadString("Self", "rAFMName", "");
  TTopoIntegerList front;
  try {
    front.FromText(ini.ReadString("Self", "rFrontPolys", "0:"));
  } catch (const EConvertError& e) {
    throw EMesherFileError("Damaged mesher state " + fileName + ": " + e.Message());
  }
  rFrontPolys = front.Items();
  AFM_MINSZOG = ini.ReadFloat("Self", "AFM_MINSZOG", 0);
  AFM_MINDIST = ini.ReadFloat("Self", "AFM_MINDIST", 0);
  AFM_LATLAG = ini.ReadFloat("Self", "AFM_LATLAG", 0);
  AFM_MINSZOG_FOK = ini.ReadFloat("Self", "AFM_MINSZOG_FOK", 0);
  AFM_SZOGFELEZO_MIN_SZOG = ini.ReadFloat("Self", "AFM_SZOGFELEZO_MIN_SZOG", 0);
  rPolygonsArea = ini.ReadFloat("Self", "rPolygonsArea", 0);
  rFirstNewPointIdx = ini.ReadInteger("Self", "rFirstNewPointIdx", 0);
  fFirstNewLineIdx = ini.ReadInteger("Self", "fFirstNewLineIdx", 0);
  rFrontPolyIdx = ini.ReadInteger("Self", "rFrontPolyIdx", 0);
  rFrontPrevLineIdx = ini.ReadInteger("Self", "rFrontPrevLineIdx", 0);
  rFrontLineIdx = ini.ReadInteger("Self", "rFrontLineIdx", 0);
  const std::string folder = FolderOf(fileName);
  const std::string n0 = ini.ReadString("FileNames", "rInitialTopo", "");
  const std::string n1 = ini.ReadString("FileNames", "rTopoData", "");
  const std::string n2 = ini.ReadString("FileNames", "rNewTopoData", "");
  auto load = [&](TTopoClass& t, const std::string& name, int32_t stage) {
    if (binary)
      t.ReadBinary(DumpPath(folder, name), stage);
    else
      t.ReadText(DumpPath(folder, name), stage);
  };
  if (!rInitialTopo) rInitialTopo = NewStore("InitialTopo");
  load(*rInitialTopo, n0, 0);
  load(*rTopoData, n1, 1);
  if (!rNewTopoData) rNewTopoData = NewStore("NewTopoData");
  if (n2 != n1)
    load(*rNewTopoData, n2, 2);
  else
    rNewTopoData->Assign(rTopoData.get(), false);
  // A state that does not fit its stores would index outside them.
  for (int32_t k : rFrontPolys)
    if (k < 0 || k >= rTopoData->rPolygons.Count() || k >= rNewTopoData->rPolygons.Count())
      throw EMesherFileError("Damaged mesher state " + fileName);
  if (rFrontPolyIdx >= static_cast<int32_t>(rFrontPolys.size())) rFrontPolyIdx = -1;
}
