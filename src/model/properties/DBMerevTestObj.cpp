#include "model/properties/DBMerevTestObj.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextMakingRigid = 156;
constexpr int32_t kTextRigidSurface = 468;
constexpr int32_t kTextRigidDofTitle = 2778;
constexpr int32_t kTextRigidDof1 = 2779;
constexpr int32_t kTextRigidDof2 = 2780;
constexpr int32_t kTextRigidDof3 = 2781;

// Closes the progress bar in every case.
struct TProgressGuard {
  TKorvDataBase& db;
  ~TProgressGuard() { db.ProgressEnd(); }
};

}  // namespace

void TDBMerevTestObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapLong::Create();
}

void TDBMerevTestObj::LoadFromFile(TPackedFile& file) {
  LoadFromPacked(file, kRigidBodyBlock);
  TDBCspObj& nodes = database_->Nodes();
  // The node counts are recounted from the nodes, which are what the
  // analysis reads; a stored count that disagrees would keep a body alive
  // or drop it wrongly.
  std::vector<int32_t> members(size_t(Count()) + 1, 0);
  for (int64_t i = 1; i <= nodes.Count(); ++i) {
    const int32_t b = nodes.GetRigidBody(i);
    if (b < 0 || b > Count())
      nodes.SetRigidBody(i, 0);
    else
      ++members[size_t(b)];
  }
  for (int64_t b = 1; b <= Count(); ++b)
    if (GetValue(b) != members[size_t(b)]) SetValue(b, members[size_t(b)]);
  // A line's body index is as much outside data as a node's.
  TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count() && l <= lines.FpAttrs().Count(); ++l) {
    TLineFpAttrRec& fp = lines.FpAttrs().Records()[l - 1];
    if (fp.RigidBody > Count() || fp.RigidBody < 0) fp.RigidBody = 0;
  }
}

void TDBMerevTestObj::MembersChanged(int32_t body, int32_t delta) {
  if (body >= 1 && body <= Count()) SetValue(body, GetValue(body) + delta);
}

void TDBMerevTestObj::RebuildFromSelection() {
  TDBCspObj& nodes = database_->Nodes();
  TDBVonalObj& lines = database_->Lines();
  {
    // Without a body, a selected line, or a node or line that names a body,
    // the rebuild would find and change nothing (and ask nothing).
    bool any = Count() > 0 || lines.Flags().AnySelected();
    for (int64_t i = 1; i <= nodes.Count() && !any; ++i) any = nodes.GetRigidBody(i) != 0;
    if (!any && !lines.AnyLineNamesRigidBody()) return;
  }
  Clear();
  for (int64_t i = 1; i <= nodes.Count(); ++i) nodes.SetRigidBody(i, 0);
  for (int64_t l = 1; l <= lines.Count() && l <= lines.FpAttrs().Count(); ++l)
    lines.FpAttrs().Records()[l - 1].RigidBody = 0;
  AddSelectedLines();
}

void TDBMerevTestObj::AddSelectedLines() {
  TKorvDataBase& db = *database_;
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  const int64_t lineCount = std::min(lines.Count(), lines.FpAttrs().Count());
  db.ProgressBegin(kTextMakingRigid, double(lineCount));
  TProgressGuard progress{db};

  // A surface element whose every edge would be rigid cannot be analysed.
  const bool bodiesExist = Count() > 0;
  bool told = false;
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    const int n = TDBFeluletObj::CornersOf(r);
    bool all = n > 0;
    for (int k = 0; k < n && all; ++k) {
      const int32_t e = r.Edges[k];
      all = e >= 1 && e <= lineCount &&
            (lines.HasFlag(e, kFlagsSelected) || (bodiesExist && lines.GetFpAttrValue(e) > 0));
    }
    if (!all) continue;
    for (int k = 0; k < n; ++k) lines.SetFlag(r.Edges[k], kFlagsSelected, false);
    if (!told) ShowError(ProgramText(kTextRigidSurface));
    told = true;
  }

  // Bodies merge through a union-find over their numbers, so that a merge
  // costs nothing per node or line; one pass at the end writes the merged
  // numbers back.
  std::vector<int32_t> parent(size_t(Count()) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<int64_t> count(size_t(Count()) + 1, 0);
  for (int64_t b = 1; b <= Count(); ++b) count[size_t(b)] = GetValue(b);
  auto find = [&](int32_t b) {
    if (b <= 0 || b >= int32_t(parent.size())) return 0;
    while (parent[size_t(b)] != b) {
      parent[size_t(b)] = parent[size_t(parent[size_t(b)])];
      b = parent[size_t(b)];
    }
    return b;
  };
  const int64_t nodeCount = nodes.Count();
  bool changed = false;
  for (int64_t l = 1; l <= lineCount; ++l) {
    if (!lines.HasFlag(l, kFlagsSelected)) continue;
    TLineNodeRec ends;
    lines.GetLine(l, ends);
    const int32_t p = ends.N1, q = ends.N2;
    if (p < 1 || p > nodeCount || q < 1 || q > nodeCount) continue;
    const int32_t bp = find(nodes.GetRigidBody(p)), bq = find(nodes.GetRigidBody(q));
    int32_t body;
    if (bp == 0 && bq == 0) {
      body = int32_t(parent.size());
      parent.push_back(body);
      count.push_back(p == q ? 1 : 2);
      nodes.SetRigidBody(p, body);
      nodes.SetRigidBody(q, body);
    } else if (bp == 0 || bq == 0) {
      body = bp == 0 ? bq : bp;
      ++count[size_t(body)];
      nodes.SetRigidBody(bp == 0 ? p : q, body);
    } else {
      body = bp;
      if (bq != bp) {
        count[size_t(bp)] += count[size_t(bq)];
        count[size_t(bq)] = 0;
        parent[size_t(bq)] = bp;
      }
    }
    lines.FpAttrs().Records()[l - 1].RigidBody = body;
    changed = true;
  }
  if (changed) {
    for (int64_t i = 1; i <= nodeCount; ++i)
      if (const int32_t b = nodes.GetRigidBody(i); b > 0) nodes.SetRigidBody(i, find(b));
    for (int64_t l = 1; l <= lineCount; ++l) {
      TLineFpAttrRec& fp = lines.FpAttrs().Records()[l - 1];
      if (fp.RigidBody > 0) fp.RigidBody = find(fp.RigidBody);
    }
    Clear();
    for (size_t b = 1; b < count.size(); ++b) Add(int32_t(count[b]));
    db.Changed(TDBChangeSet{ckLineElements, ckLineFlags} | kModelChanged);
  }
  Compact();

  // Held degrees of freedom inside a body contradict it.
  bool held = false;
  for (int64_t i = 1; i <= nodeCount && !held; ++i) held = nodes.GetRigidBody(i) > 0 && nodes.GetDofMask(i) != 0;
  for (int64_t l = 1; l <= lineCount && !held; ++l) held = lines.GetFpAttrValue(l) > 0 && lines.GetFpAttrByte(l) != 0;
  if (!held) return;
  const std::string question = ProgramText(kTextRigidDofTitle) + "|" + ProgramText(kTextRigidDof1) + " " +
                               ProgramText(kTextRigidDof2) + "\n\r" + ProgramText(kTextRigidDof3);
  if (!AskYesNo(question, 0)) return;
  for (int64_t i = 1; i <= nodeCount; ++i)
    if (nodes.GetRigidBody(i) > 0 && nodes.GetDofMask(i) != 0) nodes.PutDofMask(i, 0);
  for (int64_t l = 1; l <= lineCount; ++l)
    if (lines.GetFpAttrValue(l) > 0) lines.PutFpAttrByte(l, 0);
}

void TDBMerevTestObj::Compact() {
  bool any = false;
  for (int64_t b = 1; b <= Count() && !any; ++b) any = GetValue(b) < 2;
  if (!any) return;
  std::vector<int32_t> map(size_t(Count()) + 1, 0);
  int32_t k = 0;
  for (int64_t b = 1; b <= Count(); ++b) map[size_t(b)] = GetValue(b) < 2 ? 0 : ++k;
  auto mapped = [&](int32_t b) { return b >= 1 && b < int32_t(map.size()) ? map[size_t(b)] : 0; };
  TDBCspObj& nodes = database_->Nodes();
  for (int64_t i = 1; i <= nodes.Count(); ++i)
    if (const int32_t b = nodes.GetRigidBody(i); b != 0) nodes.SetRigidBody(i, mapped(b));
  TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count() && l <= lines.FpAttrs().Count(); ++l) {
    TLineFpAttrRec& fp = lines.FpAttrs().Records()[l - 1];
    if (fp.RigidBody != 0) fp.RigidBody = mapped(fp.RigidBody);
  }
  DeleteWhere(nullptr, [&](int64_t b, void*, void*) { return map[size_t(b)] == 0; });
  database_->Changed(TDBChangeSet{ckLineElements, ckLineFlags} | kModelChanged);
}
