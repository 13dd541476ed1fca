/*
 * Keeps named subsets of model elements: parts, whose members carry a kind and an index, and
 * section lines, whose members are bare line numbers. Each index record opens with the first
 * member and the count of its run in a member store shared by all subsets. The base class works on
 * raw bytes and asks the derived classes for sizes, field offsets and member access. A separate
 * store holds one visibility byte per subset, row after row for the stored views, so adding,
 * deleting and sorting must change it in step with the records. A member whose element is gone
 * gets index 0 and stays until Compact removes it.
 */
#include "model/stores/DBReszletObj.h"

#include <algorithm>
#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/Strings.h"
#include "platform/system/SysLocale.h"

// --- Shared ---

void TNamedSubsets::Create(TKorvDataBase* database) {
  database_ = database;
  // Both record sizes come from the derived class, which must set them before calling this.
  CreateSimple(indexSize_, memberSize_);
}

void TNamedSubsets::LoadFromPacked(TPackedFile& file) { TLongIndexFile::LoadFromPacked(file, IndexBlock(), MemberBlock()); }

void TNamedSubsets::SaveToPacked(TPackedFile& file) { TLongIndexFile::SaveToPacked(file, IndexBlock(), MemberBlock()); }

// The stored length byte is clipped to the field's capacity, so a damaged length cannot read past
// the name. An index outside 1..Count gives an empty string.
std::string TNamedSubsets::GetName(int64_t i) const {
  if (i < 1 || i > Count()) return std::string();
  std::vector<uint8_t> rec(static_cast<size_t>(indexSize_));
  GetItem(i, rec.data());
  const uint8_t* name = rec.data() + NameOffset();
  return std::string(reinterpret_cast<const char*>(name + 1), std::min<size_t>(name[0], NameCapacity()));
}

// Both sides are upper-cased, so case is ignored, and the lowest index wins when names repeat.
int64_t TNamedSubsets::IndexOfName(const std::string& name) const {
  const std::string key = sys::UpperCase(name);
  for (int64_t i = 1; i <= Count(); ++i)
    if (sys::UpperCase(GetName(i)) == key) return i;
  return 0;
}

void TNamedSubsets::SetName(int64_t i, const std::string& name) {
  if (i < 1 || i > Count()) return;
  std::vector<uint8_t> rec(static_cast<size_t>(indexSize_));
  GetItem(i, rec.data());
  uint8_t* field = rec.data() + NameOffset();
  const size_t n = std::min(name.size(), NameCapacity());
  // The length byte and the whole field are cleared first, otherwise the tail of a longer old name
  // would stay in the record.
  std::memset(field, 0, NameCapacity() + 1);
  field[0] = uint8_t(n);
  std::memcpy(field + 1, name.data(), n);
  PutItem(i, rec.data());
  database_->Changed({ckModified});
}

// Sets the flag in the subset's own record only; the rows of the stored views keep their bytes.
void TNamedSubsets::SetShown(int64_t i, bool shown) {
  if (i < 1 || i > Count()) return;
  std::vector<uint8_t> rec(static_cast<size_t>(indexSize_));
  GetItem(i, rec.data());
  rec[ShownOffset()] = shown ? 1 : 0;
  PutItem(i, rec.data());
  database_->Changed({ckModified});
}

bool TNamedSubsets::Shown(int64_t i) const {
  if (i < 1 || i > Count()) return false;
  std::vector<uint8_t> rec(static_cast<size_t>(indexSize_));
  GetItem(i, rec.data());
  return rec[ShownOffset()] != 0;
}

// Adds a subset without members and returns its index. An entry of the same name is deleted first,
// which moves later entries down, so indices held from before the call may no longer fit. The
// caller's record is changed: its first eight bytes are cleared.
int64_t TNamedSubsets::AddEntry(void* rec) {
  std::string name(reinterpret_cast<const char*>(rec) + NameOffset() + 1,
                   std::min<size_t>(reinterpret_cast<const uint8_t*>(rec)[NameOffset()], NameCapacity()));
  if (const int64_t old = IndexOfName(name)) DeleteEntry(old);
  // The caller's first member and count mean nothing here; the new run starts empty, just past the
  // last member.
  std::memset(rec, 0, 8);
  const int64_t p = Add(rec);
  SetEntry(p, SubItemTotal() + 1, 0);
  // A new subset is hidden in every stored view.
  TSwapFile& shown = database_->ViewStore(VisibilityStore());
  const int64_t views = database_->ViewStore(TKorvDataBase::vsViewStates).Count();
  const uint8_t no = 0;
  // Each row grows by one byte at its end, and the rows before it have already grown. With p = 3
  // and two views the rows were 2 long, so the bytes go in at 3 and then at 6.
  for (int64_t k = 0; k < views; ++k) shown.Insert(std::min(p + k * p, shown.Count() + 1), &no);
  Added(p);
  database_->Changed({ckModified});
  return p;
}

// The visibility bytes go first, because the row length is the count before the deletion. Deleted
// runs last, when the entry is already gone and i is its former index.
void TNamedSubsets::DeleteEntry(int64_t i) {
  const int64_t n = Count();
  if (n == 0 || i < 1 || i > n) return;
  TSwapFile& shown = database_->ViewStore(VisibilityStore());
  const int64_t rows = shown.Count() / n;
  for (int64_t k = 0; k < rows; ++k) {
    // Every earlier row has already lost a byte. With n = 3 and i = 2 the first row loses position
    // 2 and the second position 4, which was 5 before.
    const int64_t at = i + k * (n - 1);
    if (at <= shown.Count()) shown.Delete(at);
  }
  Delete(i);
  Deleted(i);
  database_->Changed({ckModified});
}

// Drops members with index 0, closes the gaps between runs and deletes subsets left empty unless
// StaysEmpty holds. Subset indices can therefore change during the call.
void TNamedSubsets::Compact() {
  DeleteSubItemsWhere(nullptr, [this](int64_t, int64_t, void*, void* record) { return MemberIndex(record) == 0; });
  // Runs back to back in the order they lay before.
  std::vector<int64_t> order(static_cast<size_t>(Count()));
  std::vector<int64_t> first(static_cast<size_t>(Count()) + 1), count(static_cast<size_t>(Count()) + 1);
  for (int64_t i = 1; i <= Count(); ++i) {
    GetEntry(i, first[size_t(i)], count[size_t(i)]);
    order[size_t(i - 1)] = i;
  }
  // Sorting by the old start keeps the new starts in the order in which the members lie in the
  // store. Runs of 2, 0 and 3 members then start at 1, nowhere new, and 3.
  std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) { return first[size_t(a)] < first[size_t(b)]; });
  int64_t next = 1;
  for (int64_t i : order) {
    if (count[size_t(i)] > 0) SetEntry(i, next, count[size_t(i)]);
    next += count[size_t(i)];
  }
  std::vector<uint8_t> rec(static_cast<size_t>(indexSize_));
  // The index advances only when nothing was deleted, since a deletion moves the next entry into
  // place i.
  for (int64_t i = 1; i <= Count();) {
    GetItem(i, rec.data());
    if (GetSubCount(i) == 0 && !StaysEmpty(rec.data())) DeleteEntry(i);
    else ++i;
  }
  database_->Changed({ckModified});
}

// Marks members that name no existing element with index 0 and files one error with their number.
// Nothing is removed here, so positions j stay valid through the loop; the caller has to run
// Compact afterwards.
int64_t TNamedSubsets::ValidateMembers(int64_t i) {
  if (i < 1 || i > Count()) return 0;
  int64_t first = 0, count = 0;
  GetEntry(i, first, count);
  std::vector<uint8_t> member(static_cast<size_t>(memberSize_));
  int64_t bad = 0;
  for (int64_t j = 1; j <= count; ++j) {
    GetSubItem(i, j, member.data());
    if (MemberValid(member.data())) continue;
    SetMemberIndex(member.data(), 0);
    PutSubItem(i, j, member.data());
    ++bad;
  }
  if (bad > 0) database_->Errors().Add(MembersErrorId(), int32_t(bad), {}, {}, GetName(i), 0);
  return bad;
}

void TNamedSubsets::Check() {
  // Damaged heads first, from the stored values: the compaction would take
  // such a run for an empty one and lose the report.
  std::vector<int64_t> broken;
  const int64_t members = SubItemTotal();
  std::vector<uint8_t> rec(static_cast<size_t>(indexSize_));
  for (int64_t i = 1; i <= Count(); ++i) {
    GetItem(i, rec.data());
    int32_t head[2];
    std::memcpy(head, rec.data(), sizeof head);
    // A run must lie within the shared store. With 10 members a head of first 9 and count 3 would
    // end at 11 and is broken. The sum is taken in 64 bits so that large stored values cannot
    // overflow.
    if (head[1] < 0 || (head[1] > 0 && (head[0] < 1 || int64_t(head[0]) + head[1] - 1 > members)))
      broken.push_back(i);
  }
  // Going from the highest index down keeps the remaining numbers in the list valid after each
  // deletion.
  for (auto it = broken.rbegin(); it != broken.rend(); ++it) {
    database_->Errors().Add(BrokenErrorId(), 0, {}, {}, GetName(*it), 0);
    GetItem(*it, rec.data());
    // The head is emptied before the deletion, so its bad range is not taken for members to
    // remove.
    std::memset(rec.data(), 0, 8);
    PutItem(*it, rec.data());
    DeleteEntry(*it);
  }
  // Members already at index 0 are dropped before validation, otherwise ValidateMembers would
  // count and report them as errors.
  Compact();
  bool invalid = false;
  for (int64_t i = 1; i <= Count(); ++i) invalid |= ValidateMembers(i) > 0;
  if (invalid) Compact();
}

// Returns the old index of each entry in its new order, which callers need to translate indices
// they hold. Names C, A, B give 2, 3, 1. The run heads move with their records, so the members
// themselves stay where they are.
std::vector<int64_t> TNamedSubsets::SortByName() {
  const int64_t n = Count();
  std::vector<int64_t> list(static_cast<size_t>(n));
  std::vector<std::string> names(static_cast<size_t>(n) + 1);
  for (int64_t i = 1; i <= n; ++i) {
    list[size_t(i - 1)] = i;
    names[size_t(i)] = GetName(i);
  }
  std::stable_sort(list.begin(), list.end(),
                   [&](int64_t a, int64_t b) { return AnsiCompareText(names[size_t(a)], names[size_t(b)]) < 0; });
  // All records are read before the first is written, since writing in place would overwrite
  // entries still to be moved.
  std::vector<std::vector<uint8_t>> recs(static_cast<size_t>(n), std::vector<uint8_t>(static_cast<size_t>(indexSize_)));
  for (int64_t i = 1; i <= n; ++i) GetItem(list[size_t(i - 1)], recs[size_t(i - 1)].data());
  for (int64_t i = 1; i <= n; ++i) PutItem(i, recs[size_t(i - 1)].data());
  TSwapFile& shown = database_->ViewStore(VisibilityStore());
  if (n > 0) {
    const int64_t rows = shown.Count() / n;
    std::vector<uint8_t> row(static_cast<size_t>(n)), sorted(static_cast<size_t>(n));
    for (int64_t k = 0; k < rows; ++k) {
      shown.GetRange(k * n + 1, n, row.data());
      // The same permutation is applied to each view's row, so a subset keeps its visibility in
      // every view.
      for (int64_t j = 0; j < n; ++j) sorted[size_t(j)] = row[size_t(list[size_t(j)] - 1)];
      for (int64_t j = 0; j < n; ++j) shown.Put(k * n + j + 1, &sorted[size_t(j)]);
    }
  }
  database_->Changed({ckModified});
  return list;
}

// --- Parts ---

void TDBReszletObj::Create(TKorvDataBase* database) {
  // The sizes are needed by the base Create, so they are set before it is called.
  indexSize_ = int32_t(sizeof(TPartRec));
  memberSize_ = int32_t(sizeof(TReszletAdat));
  TNamedSubsets::Create(database);
}

void TDBReszletObj::GetPart(int64_t p, TPartRec& r) const {
  if (!GetItem(p, &r)) r = TPartRec{};
}

void TDBReszletObj::PutPart(int64_t p, const TPartRec& r) {
  PutItem(p, &r);
  database_->Changed({ckModified});
}

void TDBReszletObj::GetMember(int64_t m, TReszletAdat& r) const {
  if (!DataStore().Get(m, &r)) r = TReszletAdat{};
}

void TDBReszletObj::PutMember(int64_t m, const TReszletAdat& r) {
  DataStore().Put(m, &r);
  database_->Changed({ckModified});
}

void TDBReszletObj::GetMembers(int64_t p, TReszletAdatA& members) const {
  members.clear();
  if (p < 1 || p > Count()) return;
  members.resize(size_t(GetSubCount(p)));
  if (!members.empty()) GetSubItems(p, members.data());
}

// Finds the first part with Origin 1 for this storey and object type; 0 when there is none.
int64_t TDBReszletObj::FindAutoPart(int32_t storey, int32_t objectType) const {
  TPartRec r;
  for (int64_t p = 1; p <= Count(); ++p) {
    GetPart(p, r);
    if (r.Origin == 1 && r.Storey == storey && r.ObjectType == objectType) return p;
  }
  return 0;
}

int64_t TDBReszletObj::AddPart(TPartRec r) { return AddEntry(&r); }

int64_t TDBReszletObj::AddNamedPart(const std::string& name, const TReszletAdatA& members) {
  TPartRec r{};
  r.Name.Set(name.substr(0, 32));
  const int64_t p = AddPart(r);
  if (!members.empty()) AddSubItems(p, int64_t(members.size()), members.data());
  return p;
}

void TDBReszletObj::AddMemberRange(int64_t p, int32_t count, int32_t first, uint8_t kind) {
  if (count <= 0 || p < 1 || p > Count()) return;
  TReszletAdatA members(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) members[size_t(k)] = {kind, first + k};
  AddSubItems(p, count, members.data());
  database_->Changed({ckModified});
}

// Indices of zero or below are skipped. Repeated indices are kept, and so are those beyond the
// last element, which are caught only by ValidateMembers.
void TDBReszletObj::AddMembers(int64_t p, int32_t count, const int32_t* indices, uint8_t kind) {
  if (p < 1 || p > Count()) return;
  TReszletAdatA members;
  for (int32_t k = 0; k < count; ++k)
    if (indices[k] > 0) members.push_back({kind, indices[k]});
  if (!members.empty()) AddSubItems(p, int64_t(members.size()), members.data());
  database_->Changed({ckModified});
}

void TDBReszletObj::AddDomainWithLines(int64_t p, int32_t domain) {
  const TDBRegioObj& domains = database_->Domains();
  if (domain < 1 || domain > domains.Count()) return;
  std::vector<int32_t> lines;
  TRegioPoliDataA edges;
  // Contour 0 is taken along with contours 1..HoleCount, so a domain with two holes gives three
  // contours.
  for (int64_t c = 0; c <= domains.HoleCount(domain); ++c) {
    domains.GetOutline(domain, c, edges);
    for (const TRegioPoliData& e : edges) lines.push_back(int32_t(e.Line));  // a copy: the field is unaligned
  }
  AddMembers(p, int32_t(lines.size()), lines.data(), pmLine);
  AddMembers(p, 1, &domain, pmDomain);
}

// A part without members counts as selected. A domain member also counts when any line of its
// contours is selected, even if the domain itself is not. Members out of range are passed over.
bool TDBReszletObj::PartHasSelection(int64_t p) const {
  if (p < 1 || p > Count()) return false;
  TReszletAdatA members;
  GetMembers(p, members);
  if (members.empty()) return true;
  TKorvDataBase& db = *database_;
  const TDBRegioObj& domains = db.Domains();
  TRegioPoliDataA edges;
  for (const TReszletAdat& m : members) {
    const int32_t i = m.Index;
    switch (m.Kind) {
      case pmNode:
        if (i >= 1 && i <= db.Nodes().Count() && db.Nodes().HasFlag(i, kFlagsSelected)) return true;
        break;
      case pmLine:
        if (i >= 1 && i <= db.Lines().Count() && db.Lines().HasFlag(i, kFlagsSelected)) return true;
        break;
      case pmSurface:
        if (i >= 1 && i <= db.Surfaces().Count() && db.Surfaces().HasFlag(i, kFlagsSelected)) return true;
        break;
      case pmDomain:
        if (i < 1 || i > domains.Count()) break;
        if (domains.HasFlag(i, kFlagsSelected)) return true;
        for (int64_t c = 0; c <= domains.HoleCount(i); ++c) {
          domains.GetOutline(i, c, edges);
          for (const TRegioPoliData& e : edges)
            if (e.Line >= 1 && e.Line <= db.Lines().Count() && db.Lines().HasFlag(e.Line, kFlagsSelected))
              return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

// Shows the parts that PartHasSelection accepts and hides the others. When none qualifies, the
// visibility stays as it was and 0 is returned.
int64_t TDBReszletObj::ShowSelectedParts() {
  std::vector<bool> has(static_cast<size_t>(Count()) + 1);
  int64_t n = 0;
  for (int64_t p = 1; p <= Count(); ++p) n += (has[size_t(p)] = PartHasSelection(p));
  if (n > 0)
    for (int64_t p = 1; p <= Count(); ++p) SetShown(p, has[size_t(p)]);
  return n;
}

void TDBReszletObj::SelectPartMembers(int64_t p, int32_t mode) {
  TReszletAdatA members;
  GetMembers(p, members);
  TKorvDataBase& db = *database_;
  for (const TReszletAdat& m : members) {
    TFlagsObj* flags = nullptr;
    int64_t count = 0;
    switch (m.Kind) {
      case pmNode: flags = &db.Nodes().Flags(), count = db.Nodes().Count(); break;
      case pmLine: flags = &db.Lines().Flags(), count = db.Lines().Count(); break;
      case pmSurface: flags = &db.Surfaces().Flags(), count = db.Surfaces().Count(); break;
      case pmDomain: flags = &db.Domains().Flags(), count = db.Domains().Count(); break;
      default: break;
    }
    if (!flags || m.Index < 1 || m.Index > count) continue;
    // Mode 1 deselects, mode 2 inverts the present state and any other mode selects.
    const bool on = mode == 1 ? false : mode == 2 ? !flags->HasFlag(m.Index, kFlagsSelected) : true;
    flags->SetFlagState(m.Index, kFlagsSelected, on);
  }
}

// Rows and columns are numbered from 1, so row 0 is empty and column 0 stays false. An unknown
// kind gives rows with column 0 alone.
void TDBReszletObj::MembershipMatrix(uint8_t kind, std::vector<std::vector<bool>>& rows) const {
  TKorvDataBase& db = *database_;
  int64_t records = 0;
  switch (kind) {
    case pmNode: records = db.Nodes().Count(); break;
    case pmLine: records = db.Lines().Count(); break;
    case pmSurface: records = db.Surfaces().Count(); break;
    case pmDomain: records = db.Domains().Count(); break;
    default: break;
  }
  rows.assign(size_t(Count()) + 1, std::vector<bool>());
  TReszletAdatA members;
  for (int64_t p = 1; p <= Count(); ++p) {
    rows[size_t(p)].assign(size_t(records) + 1, false);
    GetMembers(p, members);
    for (const TReszletAdat& m : members)
      if (m.Kind == kind && m.Index >= 1 && m.Index <= records) rows[size_t(p)][size_t(m.Index)] = true;
  }
}

// The map gives the new index for each old one, 0 for a deleted element. With 1, 0, 2 in the map,
// member 3 becomes 2 and member 2 is dropped. The pass runs over the shared store, so it covers
// all parts at once; Compact may then delete parts and shift their indices.
void TDBReszletObj::Renumber(uint8_t kind, const TSwapLong& map) {
  bool any = false;
  TSwapFile& data = DataStore();
  TReszletAdat m;
  for (int64_t j = 1; j <= data.Count(); ++j) {
    data.Get(j, &m);
    if (m.Kind != kind) continue;
    m.Index = m.Index >= 1 && m.Index <= map.Count() ? map.GetValue(m.Index) : 0;
    any |= m.Index == 0;
    data.Put(j, &m);
  }
  if (any) Compact();
}

int32_t TDBReszletObj::MemberIndex(const void* member) const { return static_cast<const TReszletAdat*>(member)->Index; }

void TDBReszletObj::SetMemberIndex(void* member, int32_t index) const { static_cast<TReszletAdat*>(member)->Index = index; }

bool TDBReszletObj::MemberValid(const void* member) const {
  const TReszletAdat& m = *static_cast<const TReszletAdat*>(member);
  TKorvDataBase& db = *database_;
  int64_t n = 0;
  switch (m.Kind) {
    case pmNode: n = db.Nodes().Count(); break;
    case pmLine: n = db.Lines().Count(); break;
    case pmSurface: n = db.Surfaces().Count(); break;
    case pmDomain: n = db.Domains().Count(); break;
    // Members of other kinds have no count to be checked against, so they are accepted as they
    // are.
    default: return true;
  }
  return m.Index >= 1 && m.Index <= n;
}

// Parts with a nonzero Origin survive Compact without members; those with Origin 0 are deleted
// once empty.
bool TDBReszletObj::StaysEmpty(const void* rec) const { return static_cast<const TPartRec*>(rec)->Origin != 0; }

void TDBReszletObj::Added(int64_t p) {
  if (database_->OnPartAdded) database_->OnPartAdded(int32_t(p));
}

void TDBReszletObj::Deleted(int64_t p) {
  // The record is already gone here: p may now be the index of the part that followed it.
  if (database_->OnPartDeleted) database_->OnPartDeleted(int32_t(p));
  owners::ReportPartDeleted(*database_, int32_t(p));
}

// --- Section lines ---

void TDBMetszetObj::Create(TKorvDataBase* database) {
  indexSize_ = int32_t(sizeof(TSectionLineRec));
  // A member is just a 32-bit line number, without a kind.
  memberSize_ = 4;
  TNamedSubsets::Create(database);
}

void TDBMetszetObj::GetSection(int64_t i, TSectionLineRec& r) const {
  if (!GetItem(i, &r)) r = TSectionLineRec{};
}

void TDBMetszetObj::PutSection(int64_t i, const TSectionLineRec& r) {
  PutItem(i, &r);
  database_->Changed({ckModified});
}

// m counts through the shared store of all section lines, not within one of them.
int32_t TDBMetszetObj::GetEntry(int64_t m) const {
  int32_t line = 0;
  DataStore().Get(m, &line);
  return line;
}

void TDBMetszetObj::PutMemberLine(int64_t m, int32_t line) {
  DataStore().Put(m, &line);
  database_->Changed({ckModified});
}

void TDBMetszetObj::GetLines(int64_t i, std::vector<int32_t>& lines) const {
  lines.clear();
  if (i < 1 || i > Count()) return;
  lines.resize(size_t(GetSubCount(i)));
  if (!lines.empty()) GetSubItems(i, lines.data());
}

int64_t TDBMetszetObj::AddSection(TSectionLineRec r) { return AddEntry(&r); }

void TDBMetszetObj::AddLineRange(int64_t i, int32_t count, int32_t first) {
  if (count <= 0 || i < 1 || i > Count()) return;
  std::vector<int32_t> lines(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) lines[size_t(k)] = first + k;
  AddSubItems(i, count, lines.data());
  database_->Changed({ckModified});
}

void TDBMetszetObj::AddLines(int64_t i, int32_t count, const int32_t* lines) {
  if (i < 1 || i > Count()) return;
  std::vector<int32_t> kept;
  for (int32_t k = 0; k < count; ++k)
    if (lines[k] > 0) kept.push_back(lines[k]);
  if (!kept.empty()) AddSubItems(i, int64_t(kept.size()), kept.data());
  database_->Changed({ckModified});
}

// Works like the renumbering of parts, but without a kind to match: a line that is outside the map
// or mapped to 0 leaves its section.
void TDBMetszetObj::Renumber(const TSwapLong& map) {
  bool any = false;
  TSwapFile& data = DataStore();
  for (int64_t j = 1; j <= data.Count(); ++j) {
    int32_t line = 0;
    data.Get(j, &line);
    line = line >= 1 && line <= map.Count() ? map.GetValue(line) : 0;
    any |= line == 0;
    data.Put(j, &line);
  }
  if (any) Compact();
}

int32_t TDBMetszetObj::MemberIndex(const void* member) const {
  int32_t v;
  // Members arrive as raw bytes from buffers that need not be aligned for an integer, hence the
  // copy.
  std::memcpy(&v, member, 4);
  return v;
}

void TDBMetszetObj::SetMemberIndex(void* member, int32_t index) const { std::memcpy(member, &index, 4); }

bool TDBMetszetObj::MemberValid(const void* member) const {
  const int32_t line = MemberIndex(member);
  return line >= 1 && line <= database_->Lines().Count();
}

void TDBMetszetObj::Added(int64_t i) {
  if (database_->OnSectionLineAdded) database_->OnSectionLineAdded(int32_t(i));
}

void TDBMetszetObj::Deleted(int64_t i) {
  if (database_->OnSectionLineDeleted) database_->OnSectionLineDeleted(int32_t(i));
}
