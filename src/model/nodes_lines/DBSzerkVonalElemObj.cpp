#include "model/nodes_lines/DBSzerkVonalElemObj.h"

#include <algorithm>
#include <vector>

#include "foundation/geometry/CspKoordObj.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "solver/WorkerPool.h"

void TDBSzerkVonalElemObj::Create(TKorvDataBase* owner) {
  owner_ = owner;
  chain_.CreateDefault();
  flags_.Create();
  valid_ = false;
}

void TDBSzerkVonalElemObj::Clear() {
  chain_.Clear();
  flags_.Clear();
  valid_ = true;
}

void TDBSzerkVonalElemObj::Invalidate() {
  chain_.Clear();
  valid_ = false;
}

TChainFile& TDBSzerkVonalElemObj::GetChain() {
  if (valid_) return chain_;
  const TDBVonalObj& lines = owner_->Lines();
  const int64_t count = lines.Count();
  // The lines of a member with their members, in line order, from one read
  // of each line's record: the records are large and a mesh has few bars, so
  // the read is what costs. A large table is read in pieces on worker
  // threads, each piece's lines kept in order and the pieces taken in order.
  constexpr int64_t kPieceLines = 16384;
  constexpr int32_t kThreads = 8;
  struct TMemberLine {
    int32_t line, member;
  };
  const int64_t pieces = (count + kPieceLines - 1) / kPieceLines;
  std::vector<std::vector<TMemberLine>> found(static_cast<size_t>(pieces));
  auto scan = [&](int64_t p) {
    const int64_t last = std::min(count, (p + 1) * kPieceLines);
    for (int64_t i = p * kPieceLines + 1; i <= last; ++i)
      if (const int32_t k = lines.GetMember(i); k > 0) found[size_t(p)].push_back({int32_t(i), k});
  };
  if (pieces >= 2) solver::ParallelFor(pieces, scan, kThreads);
  else if (pieces == 1) scan(0);
  int32_t n = 0;
  for (const std::vector<TMemberLine>& piece : found)
    for (const TMemberLine& m : piece) n = std::max(n, m.member);
  if (flags_.Count() > n) flags_.TruncateAt(n + 1);
  while (flags_.Count() < n) flags_.Add(0);
  chain_.Clear();
  if (n > 0) chain_.ZeroRange(1, n);
  for (const std::vector<TMemberLine>& piece : found)
    for (const TMemberLine& m : piece) {
      int32_t line = m.line;
      chain_.Append(m.member, &line);
    }
  valid_ = true;
  return chain_;
}

int64_t TDBSzerkVonalElemObj::Count() { return GetChain().Count(); }

void TDBSzerkVonalElemObj::GetLines(int32_t member, std::vector<int32_t>& lines) {
  lines.clear();
  TChainFile& chain = GetChain();
  if (member < 1 || member > chain.Count()) return;
  int32_t line = 0;
  chain.First(member);
  while (chain.NextPayload(&line) != 0) lines.push_back(line);
}

namespace {

// a comes before b, or they are equal.
bool Precedes(const TCoordRec& a, const TCoordRec& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z <= b.z;
}

}  // namespace

void TDBSzerkVonalElemObj::GetEndNodes(int32_t member, int32_t& p, int32_t& q) {
  p = q = 0;
  std::vector<int32_t> members;
  GetLines(member, members);
  const TDBVonalObj& lines = owner_->Lines();
  const TDBCspObj& nodes = owner_->Nodes();
  TCoordRec pp{}, qq{};
  auto take = [&](int32_t& node, TCoordRec& at, int32_t n) {
    node = n;
    nodes.GetCoord(n, at);
  };
  for (size_t k = 0; k < members.size(); ++k) {
    const TLineNodeRec& l = lines.Line(members[k]);
    TCoordRec s, e;
    nodes.GetCoord(l.N1, s);
    nodes.GetCoord(l.N2, e);
    if (k == 0) {
      if (Precedes(s, e)) {
        take(p, pp, l.N1);
        take(q, qq, l.N2);
      } else {
        take(p, pp, l.N2);
        take(q, qq, l.N1);
      }
      continue;
    }
    if (Precedes(s, pp)) take(p, pp, l.N1);
    if (Precedes(e, pp)) take(p, pp, l.N2);
    if (Precedes(qq, s)) take(q, qq, l.N1);
    if (Precedes(qq, e)) take(q, qq, l.N2);
  }
}

int32_t TDBSzerkVonalElemObj::Add(const int32_t* lines, int32_t last) {
  if (last < 0) return 0;
  GetChain();
  const int32_t m = int32_t(chain_.Count()) + 1;
  chain_.ZeroRange(m, 1);
  TDBVonalObj& table = owner_->Lines();
  for (int32_t k = 0; k <= last; ++k) {
    if (valid_) chain_.Append(m, &lines[k]);
    table.PutMember(lines[k], m);
  }
  flags_.SetValue(m, 0);
  owner_->Changed({ckModified});
  return m;
}

void TDBSzerkVonalElemObj::Delete(int32_t d) {
  const int64_t n = Count();
  std::vector<int32_t> map(size_t(n) + 1, 0);
  int32_t next = 0;
  for (int64_t k = 1; k <= n; ++k) {
    const bool deleted = d == 0 ? flags_.HasFlag(k, kFlagsSelected) : k == d;
    map[size_t(k)] = deleted ? 0 : ++next;
  }
  struct TRaise {
    TKorvDataBase& db;
    ~TRaise() { db.Changed({ckMemberLines, ckModified}); }
  } raise{*owner_};
  TDBVonalObj& lines = owner_->Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    const int32_t k = lines.GetMember(i);
    if (k > 0 && k <= n) lines.PutMember(i, map[size_t(k)]);
  }
  flags_.DeleteWhere(&map, [](int64_t k, void*, void* param) {
    const auto& m = *static_cast<std::vector<int32_t>*>(param);
    return size_t(k) < m.size() && m[size_t(k)] == 0;
  });
}

void TDBSzerkVonalElemObj::LoadFromPacked(TPackedFile& file) {
  flags_.LoadFromPacked(file, kMemberFlagBlock);
  // Members are numbered from 1 as they are made, so no number exceeds
  // both the lines and the stored flag words; a damaged line's number
  // beyond them would make the index that large: the line belongs to none.
  TDBVonalObj& lines = owner_->Lines();
  const int64_t limit = std::max(lines.Count(), flags_.Count());
  for (int64_t i = 1; i <= std::min(lines.Count(), lines.Attrs().Count()); ++i) {
    auto& attr = lines.Attrs().Records()[i - 1];
    const int32_t member = attr.Member;  // a packed field: read and written by value
    if (member < 0 || member > limit) attr.Member = 0;
  }
  owner_->Changed({ckMemberLines});
}

void TDBSzerkVonalElemObj::SaveToPacked(TPackedFile& file) { flags_.SaveToPacked(file, kMemberFlagBlock); }
