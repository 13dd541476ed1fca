#include "design/steel/SzerkezetiLancKereso.h"

#include <algorithm>
#include <exception>
#include <fstream>

#include "foundation/stores/FileProcs.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"

namespace {

bool IsBarKind(uint8_t kind) { return kind == lkTruss || kind == lkBeam || kind == lkRib; }

TVector3 Unit(TVector3 v) { return VecNormalize(v) ? v : TVector3{}; }

}  // namespace

TChainLineData ChainLineData(const TKorvDataBase& db, int32_t line) {
  TChainLineData d;
  const TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count()) return d;
  d.Kind = lines.GetKind(line);
  const TLineAttrRec& a = lines.Attr(line);
  d.Material = a.Material;
  d.Section = a.Section;
  TLocalFrame m;
  lines.GetLocalSystem(line, m);
  d.X = Unit(m[0]);
  d.Z = Unit(m[2]);
  return d;
}

uint8_t ChainPairFaults(const TChainLineData& a, const TChainLineData& b, double xTolerance, double zTolerance) {
  uint8_t faults = 0;
  if (a.Kind != b.Kind) faults |= cpfKind;
  if (a.Material != b.Material) faults |= cpfMaterial;
  if (a.Section != b.Section) faults |= cpfSection;
  // Signed: a line running the other way does not follow.
  if (!(VecDot(a.X, b.X) >= xTolerance)) faults |= cpfLocalX;
  if (!(VecDot(a.Z, b.Z) >= zTolerance)) faults |= cpfLocalZ;
  return faults;
}

bool StructuralLinesFollow(const TKorvDataBase& db, int32_t a, int32_t b) {
  const int64_t n = db.Lines().Count();
  if (a == b || a < 1 || b < 1 || a > n || b > n) return false;
  return ChainPairFaults(ChainLineData(db, a), ChainLineData(db, b)) == 0;
}

// One FindChains: the picked lines (the selected bars, ascending) are known
// by their place in `picked`; the node-to-lines lists hold those places.
struct TSzerkezetiLancKereso::TWork {
  std::vector<int32_t> picked;
  std::vector<TChainLineData> data;
  std::vector<uint8_t> passes;  // per node: a chain may pass through it
  // Per node its run in `listed`: the picked lines that end in it, in line
  // order; a line leaves the runs of its nodes once its chain is written.
  std::vector<int32_t> first, count, listed;
  // Per picked line the chain it went into (0: none yet).
  std::vector<int32_t> chainOf;
  std::vector<int32_t> forward, backward, run;
  int32_t chain = 0;
};

TSzerkezetiLancKereso::TSzerkezetiLancKereso(TKorvDataBase& database) : db_(database) {}

TSzerkezetiLancKereso::~TSzerkezetiLancKereso() = default;

void TSzerkezetiLancKereso::SetMode(uint8_t mode) {
  if (mode == mode_) return;
  mode_ = mode;
  valid_ = false;
}

std::string TSzerkezetiLancKereso::LogFileName() { return GetTempDir() + "szerk.log"; }

namespace {

void LogFaults(std::ofstream* log, uint8_t faults) {
  if (!log || faults == 0) return;
  if (faults & cpfKind) *log << "- eltérő típus\n";
  if (faults & cpfMaterial) *log << "- eltérő anyag\n";
  if (faults & cpfSection) *log << "- eltérő szelvény\n";
  if (faults & cpfLocalX) *log << "- eltérő lokális x\n";
  if (faults & cpfLocalZ) *log << "- eltérő lokális z\n";
}

}  // namespace

bool TSzerkezetiLancKereso::CanFollow(int32_t a, int32_t b) {
  const int64_t n = db_.Lines().Count();
  if (a == b || a < 1 || b < 1 || a > n || b > n) return false;
  const uint8_t faults = ChainPairFaults(ChainLineData(db_, a), ChainLineData(db_, b), xTolerance_, zTolerance_);
  LogFaults(logFile_.get(), faults);
  return faults == 0;
}

std::shared_ptr<TSzerkezetiLanc> TSzerkezetiLancKereso::FindChains() {
  if (valid_) return store_;
  if (log_) {
    logFile_ = std::make_unique<std::ofstream>(LogFileName(), std::ios::out | std::ios::trunc);
    if (!*logFile_) logFile_.reset();
  }
  try {
    store_ = Build();
  } catch (const std::exception&) {
    store_.reset();
  }
  logFile_.reset();
  valid_ = true;
  return store_;
}

std::shared_ptr<TSzerkezetiLanc> TSzerkezetiLancKereso::Build() {
  auto store = std::make_shared<TSzerkezetiLanc>(&db_);
  const TDBVonalObj& lines = db_.Lines();
  if (lines.SelectedCount() == 0) return store;
  TDBCspObj& nodes = db_.Nodes();
  const int32_t lineCount = int32_t(lines.Count());
  const int32_t nodeCount = int32_t(nodes.Count());
  const auto validNode = [nodeCount](int32_t n) { return n >= 1 && n <= nodeCount; };

  // The selection is read, never changed: what the caller selected is what
  // it finds afterwards, also when building fails.
  TWork w;
  for (int32_t l = 1; l <= lineCount; ++l)
    if (lines.HasFlag(l, kFlagsSelected) && IsBarKind(lines.GetKind(l))) w.picked.push_back(l);
  const size_t n = w.picked.size();
  for (int32_t l : w.picked) {
    const TLineNodeRec& r = lines.Line(l);
    if (validNode(r.N1)) nodes.SetFlag(r.N1, kFlagsSelected, true);
    if (validNode(r.N2)) nodes.SetFlag(r.N2, kFlagsSelected, true);
  }

  // Which nodes a chain passes through: by the lines of the whole model that
  // end in them, and in mode 1 by their nodal supports.
  std::vector<int32_t> ends(size_t(nodeCount) + 1, 0);
  for (int32_t l = 1; l <= lineCount; ++l) {
    const TLineNodeRec& r = lines.Line(l);
    if (validNode(r.N1)) ++ends[size_t(r.N1)];
    if (validNode(r.N2)) ++ends[size_t(r.N2)];
  }
  w.passes.assign(size_t(nodeCount) + 1, 0);
  if (mode_ == 1) {
    std::vector<uint8_t> supported(size_t(nodeCount) + 1, 0);
    const TDBTamaszObj& supports = db_.Supports();
    for (int64_t i = 1; i <= supports.Count(); ++i) {
      const TSupportRec& s = supports.Support(i);
      if (s.Kind < skLineGlobal && validNode(s.Node)) supported[size_t(s.Node)] = 1;
    }
    for (int32_t v = 1; v <= nodeCount; ++v) w.passes[size_t(v)] = ends[size_t(v)] == 2 && !supported[size_t(v)];
  } else {
    for (int32_t v = 1; v <= nodeCount; ++v) w.passes[size_t(v)] = ends[size_t(v)] >= 2;
  }

  // The node-to-lines lists, built once.
  w.first.assign(size_t(nodeCount) + 2, 0);
  w.count.assign(size_t(nodeCount) + 1, 0);
  for (int32_t l : w.picked) {
    const TLineNodeRec& r = lines.Line(l);
    if (validNode(r.N1)) ++w.count[size_t(r.N1)];
    if (validNode(r.N2)) ++w.count[size_t(r.N2)];
  }
  for (int32_t v = 1; v <= nodeCount; ++v) w.first[size_t(v) + 1] = w.first[size_t(v)] + w.count[size_t(v)];
  w.listed.assign(size_t(w.first[size_t(nodeCount) + 1]), 0);
  std::fill(w.count.begin(), w.count.end(), 0);
  for (size_t p = 0; p < n; ++p) {
    const TLineNodeRec& r = lines.Line(w.picked[p]);
    for (int32_t v : {r.N1, r.N2})
      if (validNode(v)) w.listed[size_t(w.first[size_t(v)] + w.count[size_t(v)]++)] = int32_t(p);
  }

  w.data.resize(n);
  for (size_t p = 0; p < n; ++p) w.data[p] = ChainLineData(db_, w.picked[p]);
  w.chainOf.assign(n, 0);

  std::ofstream* log = logFile_.get();
  const auto follows = [&](int32_t a, int32_t b) {
    const uint8_t faults = ChainPairFaults(w.data[size_t(a)], w.data[size_t(b)], xTolerance_, zTolerance_);
    LogFaults(log, faults);
    return faults == 0;
  };
  // The first line listed at node v that may follow line p; -1 when none.
  const auto follower = [&](int32_t p, int32_t v) {
    const int32_t* at = w.listed.data() + w.first[size_t(v)];
    for (int32_t k = 0; k < w.count[size_t(v)]; ++k)
      if (at[k] != p && follows(p, at[k])) return at[k];
    return int32_t(-1);
  };
  const auto passes = [&](int32_t v) { return validNode(v) && w.passes[size_t(v)] != 0; };
  // From node v along line p; a ring ends where it meets a line of its own
  // chain again.
  const auto walk = [&](std::vector<int32_t>& list, int32_t v, int32_t p) {
    for (;;) {
      list.push_back(p);
      w.chainOf[size_t(p)] = w.chain;
      const TLineNodeRec& r = lines.Line(w.picked[size_t(p)]);
      const int32_t m = r.N1 == v ? r.N2 : r.N1;
      if (log) *log << v << " -> " << m << "\n";
      if (!passes(m)) return;
      const int32_t k = follower(p, m);
      if (k < 0 || w.chainOf[size_t(k)] != 0) return;
      v = m;
      p = k;
    }
  };
  const auto unlist = [&](int32_t p, int32_t v) {
    if (!validNode(v)) return;
    int32_t* at = w.listed.data() + w.first[size_t(v)];
    int32_t& c = w.count[size_t(v)];
    int32_t* end = at + c;
    int32_t* it = std::find(at, end, p);
    if (it == end) return;
    std::copy(it + 1, end, it);
    --c;
  };
  const auto unlistLine = [&](int32_t p) {
    const TLineNodeRec& r = lines.Line(w.picked[size_t(p)]);
    unlist(p, r.N1);
    unlist(p, r.N2);
  };

  size_t cursor = n;
  for (;;) {
    while (cursor > 0 && w.chainOf[cursor - 1] != 0) --cursor;
    if (cursor == 0) break;
    const int32_t s = int32_t(cursor - 1);
    ++w.chain;
    w.forward.clear();
    w.backward.clear();
    w.chainOf[size_t(s)] = w.chain;
    const TLineNodeRec& r = lines.Line(w.picked[size_t(s)]);
    if (log) *log << r.N1 << "-től " << r.N2 << " felé előre\n";
    if (passes(r.N2)) {
      const int32_t k = follower(s, r.N2);
      if (k >= 0 && w.chainOf[size_t(k)] == 0) walk(w.forward, r.N2, k);
    }
    if (log) *log << r.N2 << "-től " << r.N1 << " felé vissza\n";
    if (passes(r.N1)) {
      const int32_t k = follower(s, r.N1);
      if (k >= 0 && w.chainOf[size_t(k)] == 0) walk(w.backward, r.N1, k);
    }
    w.run.clear();
    for (auto it = w.backward.rbegin(); it != w.backward.rend(); ++it) w.run.push_back(w.picked[size_t(*it)]);
    w.run.push_back(w.picked[size_t(s)]);
    for (int32_t p : w.forward) w.run.push_back(w.picked[size_t(p)]);
    store->AddChain(w.run.data(), int64_t(w.run.size()));
    // The written lines leave the lists of their nodes.
    for (int32_t p : w.backward) unlistLine(p);
    unlistLine(s);
    for (int32_t p : w.forward) unlistLine(p);
  }
  return store;
}

void InstallStructuralChainTest() {
  owners::ContinuesStructuralChainProc = [](TKorvDataBase& db, int32_t line, int32_t previous) {
    return StructuralLinesFollow(db, previous, line);
  };
}
