/*
 * Keeps the model's lines as parallel stores (nodes, flag words, attributes, rigid bodies and
 * masks, design parameters, joints) that share one line number, counted from 1. A line's kind
 * lives in its flag word, not in its attribute record, and own beam design parameters sit in a
 * pool that each line reaches through an index, 0 meaning none. Most setters write a store and
 * report change kinds to the owner; getters of derived values first have the owner process pending
 * changes, then read the cached result. Loading and saving use either plain stores or a whole form
 * split by kind, and both even out the store lengths so that one number stays valid in all of
 * them.
 */
#include "model/nodes_lines/DBVonalObj.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "solver/WorkerPool.h"

namespace {

// Indexed by kind. Kind 7 has no bit of its own, so SetKind leaves such a line with all the kind
// bits clear.
constexpr uint16_t kKindBit[10] = {0x0004, 0x0002, 0x0008, 0x0100, 0x0080,
                                   0x0020, 0x0010, 0x0000, 0x0200, 0x0400};
// PutAttr raises these on every call and adds the member and release changes only when those
// fields differ.
constexpr TDBChangeSet kAttrChanged = TDBChangeSet{ckSupports} | kModelChanged;
// Getters of cached counts and numbers pass this to ProcessChanges before they read.
constexpr TDBChangeSet kDerivedRequest{ckLineElements, ckLineFlags, ckSupports};

// The attribute blocks of the whole form, and the kind each one gives.
struct TKindBlock {
  uint16_t id;
  uint8_t kind;
};
constexpr TKindBlock kAttrBlocks[] = {{kLineBeamAttrBlock, lkBeam},
                                      {kLineTrussAttrBlock, lkTruss},
                                      {kLineRibAttrBlock, lkRib},
                                      {kLineSpringAttrBlock, lkSpring},
                                      {kLineGapAttrBlock, lkGap}};
// Only these kinds have column parameters in the whole form; a line of another kind comes back
// from it with the defaults.
constexpr TKindBlock kRCBlocks[] = {
    {kLineBeamRCBlock, lkBeam}, {kLineTrussRCBlock, lkTruss}, {kLineRibRCBlock, lkRib}};

#pragma pack(push, 1)
// A block holds the lines of one kind only, so each entry must carry its line number.
struct TAttrEntry {
  int32_t Line;
  TLineAttrRec Attr;
};
struct TRCEntry {
  int32_t Line;
  TLineRCParamRec Params;
};
// There is no line number here: the entry's position is the line. The list is therefore usable
// only when it has exactly one entry per line.
struct TDirectionEntry {
  uint8_t Direction;
  int32_t Member;
};
struct TJointEntry {
  int32_t Line;
  TLineJointRec Joints;
};
#pragma pack(pop)
// Entries go to and from the file as raw bytes, so a changed size would shift every entry after
// the first. Here 4 bytes of line number and 256 of attributes make 260.
static_assert(sizeof(TAttrEntry) == 260);
static_assert(sizeof(TRCEntry) == 60);
static_assert(sizeof(TDirectionEntry) == 5);
static_assert(sizeof(TJointEntry) == 12);

// Calls f with each whole entry of block id, read a run at a time.
template <class Entry, class F>
void ForEachEntry(TPackedFile& file, uint16_t id, F&& f) {
  if (!file.BeginRead(id)) return;
  const int64_t n = file.GetBlockRecordCount(id, int32_t(sizeof(Entry)));
  // A block of 2500 entries is read as 1024, 1024 and 452. With no entries the buffer is empty and
  // the loop below does not run.
  std::vector<Entry> run(static_cast<size_t>(std::min<int64_t>(n, 1024)));
  for (int64_t done = 0; done < n;) {
    const int64_t k = std::min<int64_t>(n - done, int64_t(run.size()));
    // A failed run ends the reading, but f has already been called for the runs before it.
    if (!file.ReadBytes(run.data(), int32_t(k * int64_t(sizeof(Entry))))) return;
    for (int64_t j = 0; j < k; ++j) f(run[size_t(j)]);
    done += k;
  }
}

template <class Entry>
void WriteEntries(TPackedFile& file, uint16_t id, const std::vector<Entry>& entries) {
  // An empty list is passed on too, with a length of 0.
  file.WriteBlock(id, entries.data(), int32_t(entries.size() * sizeof(Entry)));
}

}  // namespace

// --- Column parameters ---

void TDBVonalVBParObj::PutParams(int64_t i, const TLineRCParamRec& r) {
  Put(i, &r);
  // The store can be written before SetOwner has been called; then nothing is reported.
  if (owner_) owner_->Changed({ckModified});
}

// --- Life ---

void TDBVonalObj::Create(TKorvDataBase* owner) {
  owner_ = owner;
  TVonalObj::Create(&owner->Nodes());
  bedNumbers_.Create();
  flags_.Create();
  flags2_.Create();
  joints_.Create();
  attrs_.Create();
  fpAttrs_.Create();
  archRefs_.Create();
  rcParams_.Create();
  // The parameter store reports its own changes, so it needs the owner besides the table.
  rcParams_.SetOwner(owner);
  beamDesignIdx_.Create();
  beamDesign_.Create();
  deleteMap_.Create();
  for (TChainFile* c : {&interfaceChain_, &surfaceChain_, &supportChain_, &supportChain2_}) c->CreateDefault();
  domainChain_.Create(12, 12);
}

void TDBVonalObj::Clear() {
  TSwapFile::Clear();
  for (TSwapFile* s : std::initializer_list<TSwapFile*>{&bedNumbers_, &flags_, &flags2_, &joints_, &attrs_,
                                                        &fpAttrs_, &archRefs_, &rcParams_,
                                                        &beamDesignIdx_, &beamDesign_})
    s->Clear();
  bedCount_ = bedBase_ = 0;
  bedLines_.clear();
  kindCounts_.fill(0);
  edgeAndRibCount_ = freeRibCount_ = edgeRibCount_ = 0;
  hasEndReleases_ = false;
  for (TChainFile* c : {&interfaceChain_, &surfaceChain_, &domainChain_, &supportChain_, &supportChain2_})
    c->Clear();
  // The counts zeroed above already fit an empty table; what is reported here are the lookups by
  // node, member and joint.
  owner_->Changed({ckLinesAtNodes, ckMemberLines, ckJointLookup});
}

// The table is cut to the shortest of the five stores a line cannot do without: with 100 node
// records and 98 flag words, 98 lines remain. Design stores never shorten the table; one that does
// not fit is refilled with zeros or defaults.
void TDBVonalObj::SyncSizes(bool designStores) {
  const int64_t n = std::min({Count(), flags_.Count(), fpAttrs_.Count(), flags2_.Count(), attrs_.Count()});
  // Arch references and column parameters that are too long lose only their surplus here and keep
  // the rest. If they are too short, the checks below find the count different and start them
  // afresh.
  for (TSwapFile* s : std::initializer_list<TSwapFile*>{this, &flags_, &fpAttrs_, &flags2_, &attrs_,
                                                        &archRefs_, &rcParams_})
    if (s->Count() > n) s->TruncateAt(n + 1);
  if (!designStores) return;
  if (archRefs_.Count() != n) {
    archRefs_.Clear();
    if (n > 0) archRefs_.ZeroRange(1, n);
  }
  if (rcParams_.Count() != n) {
    TLineRCParamRec r;
    InitRCParams(r);
    rcParams_.Clear();
    if (n > 0) rcParams_.FillRange(1, n, &r);
    // The fresh defaults know nothing of the lines' materials, so these are brought in again from
    // the attributes.
    SyncBeamMaterials(0);
  }
  // With a full index, only entries pointing outside the pool are reset to 0. With an index of
  // another length no line can be matched to its record, so index and pool are both dropped.
  if (beamDesignIdx_.Count() == n) {
    for (int64_t i = 1; i <= n; ++i)
      if (const int32_t k = beamDesignIdx_.GetValue(i); k < 0 || k > beamDesign_.Count()) beamDesignIdx_.SetValue(i, 0);
  } else {
    beamDesignIdx_.Clear();
    if (n > 0) beamDesignIdx_.ZeroRange(1, n);
    beamDesign_.Clear();
  }
  // Joints are not among the stores trimmed above, so any difference in length, even a surplus,
  // discards them all.
  if (joints_.Count() != n) {
    joints_.Clear();
    if (n > 0) joints_.ZeroRange(1, n);
  }
}

void TDBVonalObj::LoadFromPacked(TPackedFile& file, bool whole, bool designStores) {
  // Nodes and flags must come first: LoadWhole takes the number of lines from the node table and
  // writes kind bits into the flag words.
  TSwapFile::LoadFromPacked(file, kLineNodeBlock);
  flags_.LoadFromPacked(file, kLineFlagBlock);
  flags2_.LoadFromPacked(file, kLineFlag2Block);
  fpAttrs_.LoadFromPacked(file, kLineFpAttrBlock);
  if (designStores) {
    archRefs_.LoadFromPacked(file, kLineArchBlock);
    beamDesign_.LoadFromPacked(file, kLineBeamDesignBlock);
    beamDesignIdx_.LoadFromPacked(file, kLineBeamDesignIndexBlock);
  } else {
    // Stores that are not read are emptied, or they would keep the data of the previous model.
    for (TSwapFile* s : std::initializer_list<TSwapFile*>{&archRefs_, &beamDesign_, &beamDesignIdx_, &rcParams_,
                                                          &joints_})
      s->Clear();
  }
  if (whole) {
    LoadWhole(file, designStores);
  } else {
    attrs_.LoadFromPacked(file, kLineAttrBlock);
    if (designStores) {
      rcParams_.LoadFromPacked(file, kLineRCBlock);
      joints_.LoadFromPacked(file, kLineJointBlock);
    }
  }
  // The lengths are evened before the changes are reported, because work triggered by the report
  // may use one line number in several stores.
  SyncSizes(designStores);
  Reloaded();
}

void TDBVonalObj::LoadWhole(TPackedFile& file, bool designStores) {
  const int64_t n = Count();
  // The direction and member of every line, when the file lists them all.
  // Entries past a run that cannot be read are not applied: those lines keep
  // what their kind block gave them.
  std::vector<TDirectionEntry> directions;
  if (n > 0 && file.GetBlockRecordCount(kLineDirectionBlock, int32_t(sizeof(TDirectionEntry))) == n) {
    directions.reserve(size_t(n));
    ForEachEntry<TDirectionEntry>(file, kLineDirectionBlock,
                                  [&](const TDirectionEntry& e) { directions.push_back(e); });
  }
  auto directed = [&directions](int64_t line, TLineAttrRec& a) {
    if (line > int64_t(directions.size())) return;
    a.Direction = directions[size_t(line - 1)].Direction;
    a.Member = directions[size_t(line - 1)].Member;
  };
  // Every record is written once, in line order: a line no kind block names
  // is zero but for its direction and member, which the file's direction
  // list gives every line over what its kind block holds. The run's records
  // are cleared once; only those two fields differ from run to run. Written
  // whole before any is read, the store's room need not be cleared first.
  attrs_.Clear();
  rcParams_.Clear();
  attrs_.ReserveToWrite(n);
  {
    constexpr int64_t kRun = 1024;
    std::vector<TLineAttrRec> run(size_t(std::min<int64_t>(n, kRun)));
    if (!run.empty()) std::memset(static_cast<void*>(run.data()), 0, run.size() * sizeof(TLineAttrRec));
    for (int64_t first = 1; first <= n; first += kRun) {
      const int64_t k = std::min(kRun, n - first + 1);
      for (int64_t j = 0; j < k; ++j) {
        TLineAttrRec& a = run[size_t(j)];
        a.Direction = 0;
        a.Member = 0;
        directed(first + j, a);
      }
      attrs_.PutRange(first, k, run.data());
    }
  }
  for (const TKindBlock& b : kAttrBlocks) {
    if (file.GetBlockSize(b.id) == 0) continue;
    ForEachEntry<TAttrEntry>(file, b.id, [&](const TAttrEntry& e) {
      if (e.Line < 1 || e.Line > n) return;
      TLineAttrRec a = e.Attr;
      // Put replaces the whole record, including the direction and member written in the first
      // pass, so they are applied to the copy again.
      directed(e.Line, a);
      attrs_.Put(e.Line, &a);
      // The block decides the kind and overrides the bits read with the flag words. A line listed
      // in two blocks ends with the kind of the later one.
      SetKind(e.Line, b.kind);
    });
  }
  if (!designStores) return;
  // The defaults reach every record: no zeros before them.
  TLineRCParamRec def;
  InitRCParams(def);
  // The order matters: defaults first, then materials, then the stored records, which overwrite
  // both.
  if (n > 0) rcParams_.FillRange(1, n, &def);
  SyncBeamMaterials(0);
  for (const TKindBlock& b : kRCBlocks)
    ForEachEntry<TRCEntry>(file, b.id, [&](const TRCEntry& e) {
      if (e.Line >= 1 && e.Line <= n) rcParams_.Put(e.Line, &e.Params);
    });
  joints_.Clear();
  // The file lists only lines with a joint, so all the others must be zeroed here.
  if (n > 0) joints_.ZeroRange(1, n);
  ForEachEntry<TJointEntry>(file, kLineJointBlock, [&](const TJointEntry& e) {
    if (e.Line >= 1 && e.Line <= n) joints_.Put(e.Line, &e.Joints);
  });
}

void TDBVonalObj::SaveToPacked(TPackedFile& file, bool whole) {
  // The writing below reads several stores by the same line number, so their lengths must agree
  // first.
  SyncSizes();
  TSwapFile::SaveToPacked(file, kLineNodeBlock);
  flags_.SaveToPacked(file, kLineFlagBlock);
  flags2_.SaveToPacked(file, kLineFlag2Block);
  fpAttrs_.SaveToPacked(file, kLineFpAttrBlock);
  archRefs_.SaveToPacked(file, kLineArchBlock);
  beamDesign_.SaveToPacked(file, kLineBeamDesignBlock);
  beamDesignIdx_.SaveToPacked(file, kLineBeamDesignIndexBlock);
  if (whole) {
    SaveWhole(file);
  } else {
    attrs_.SaveToPacked(file, kLineAttrBlock);
    rcParams_.SaveToPacked(file, kLineRCBlock);
    joints_.SaveToPacked(file, kLineJointBlock);
  }
}

void TDBVonalObj::SaveWhole(TPackedFile& file) {
  const int64_t n = Count();
  // Each block takes the lines of one kind: the kinds are read once.
  std::vector<uint8_t> kinds(static_cast<size_t>(n));
  for (int64_t i = 1; i <= n; ++i) kinds[size_t(i - 1)] = GetKind(i);
  for (const TKindBlock& b : kAttrBlocks) {
    std::vector<TAttrEntry> entries;
    for (int64_t i = 1; i <= n; ++i)
      if (kinds[size_t(i - 1)] == b.kind) entries.push_back({int32_t(i), Attr(i)});
    WriteEntries(file, b.id, entries);
  }
  for (const TKindBlock& b : kRCBlocks) {
    std::vector<TRCEntry> entries;
    for (int64_t i = 1; i <= n; ++i) {
      const TLineRCParamRec& r = rcParams_.Records()[i - 1];
      // Only lines with a column section are written. For the others loading restores the
      // defaults, whatever their remaining parameters were.
      if (kinds[size_t(i - 1)] == b.kind && r.ColumnSection > 0) entries.push_back({int32_t(i), r});
    }
    WriteEntries(file, b.id, entries);
  }
  // Every line gets an entry, even one with zeros, because LoadWhole accepts the list only when
  // its count equals the number of lines.
  std::vector<TDirectionEntry> directions(static_cast<size_t>(n));
  for (int64_t i = 1; i <= n; ++i) directions[size_t(i - 1)] = {Attr(i).Direction, Attr(i).Member};
  WriteEntries(file, kLineDirectionBlock, directions);
  std::vector<TJointEntry> joints;
  for (int64_t i = 1; i <= n; ++i) {
    const TLineJointRec& j = joints_.Records()[i - 1];
    if (j.First != 0 || j.Second != 0) joints.push_back({int32_t(i), j});
  }
  WriteEntries(file, kLineJointBlock, joints);
}

void TDBVonalObj::Reloaded() {
  owner_->Changed({ckLineElements, ckLineFlags, ckSupports, ckLinesAtNodes, ckMemberLines, ckJointLookup});
}

// --- Kinds ---

uint16_t TDBVonalObj::KindFlag(uint8_t kind) { return kind < 10 ? kKindBit[kind] : 0; }

// A line has one kind at a time, so all kind bits are cleared before the new one is set. No change
// is reported from here, unlike in PutAttr.
void TDBVonalObj::SetKind(int64_t i, uint8_t kind) {
  flags_.ClearFlags(i, kLineKindBits);
  if (const uint16_t bit = KindFlag(kind)) flags_.SetFlags(i, bit);
}

// --- Attributes ---

void TDBVonalObj::InitAttr(TLineAttrRec& r) {
  std::memset(&r, 0, sizeof r);
  // Direction 1 makes N1 the start node, as GetLineInfo reads it.
  r.Direction = 1;
}

void TDBVonalObj::InitFpAttr(TLineFpAttrRec& r) {
  std::memset(&r, 0, sizeof r);
  r.DofMask = DefaultDofMask;
}

void TDBVonalObj::InitRCParams(TLineRCParamRec& r) {
  std::memset(&r, 0, sizeof r);
  r.Param12 = 0.2f;
  r.Param32 = 1.0f;
  r.Param36 = 1.0f;
  r.Param40 = 1;
}

void TDBVonalObj::PutAttr(int64_t i, const TLineAttrRec& r) {
  // The member index reads the member numbers; the line-element pass, which
  // also finds whether any beam has an end release, reads the releases.
  const bool known = i >= 1 && i <= attrs_.Count();
  // Both comparisons need the old record, so they must be made before Put overwrites it.
  const bool member = known && Attr(i).Member != r.Member;
  const bool releases = known && std::memcmp(Attr(i).Beam.Ends, r.Beam.Ends, sizeof r.Beam.Ends) != 0;
  attrs_.Put(i, &r);
  TDBChangeSet changes = kAttrChanged;
  if (member) changes = changes | TDBChangeSet{ckMemberLines};
  if (releases) changes = changes | TDBChangeSet{ckLineElements};
  owner_->Changed(changes);
}

void TDBVonalObj::GetLineInfo(int64_t i, TLineInfoRec& info) const {
  GetAttr(i, info.Attr);
  info.Kind = GetKind(i);
  // Kinds numbered above lkGap are given direction 1, as is any stored value other than 1 or 2.
  // The subtraction below relies on this: 3 - 1 = 2 and 3 - 2 = 1, while a 0 would give end 3.
  if (info.Kind > lkGap || (info.Attr.Direction != 1 && info.Attr.Direction != 2))
    info.Attr.Direction = 1;
  info.StartEnd = info.Attr.Direction;
  info.OtherEnd = uint8_t(3 - info.StartEnd);
  TLineNodeRec r;
  GetLine(i, r);
  // With nodes N1 = 7 and N2 = 9, direction 2 gives start 9 and end 7.
  info.StartNode = info.StartEnd == 1 ? r.N1 : r.N2;
  info.EndNode = info.StartEnd == 1 ? r.N2 : r.N1;
}

// The element number is derived data, so pending changes are processed before it is read.
int32_t TDBVonalObj::GetResultIndex(int64_t i) {
  owner_->ProcessChanges(kDerivedRequest);
  return Attr(i).ElementNumber;
}

// Writes the field in place and raises only the member lookup and the modified state, not the
// wider set PutAttr raises. An unchanged number reports nothing, so a loop over all lines, as when
// members are deleted, leaves the index alone if no line changes. The write is not range checked:
// i must be an existing line.
void TDBVonalObj::PutMember(int64_t i, int32_t member) {
  if (Attr(i).Member == member) return;
  attrs_.Records()[i - 1].Member = member;
  owner_->Changed({ckMemberLines, ckModified});
}

void TDBVonalObj::PutFpAttr(int64_t i, const TLineFpAttrRec& r) {
  fpAttrs_.Put(i, &r);
  owner_->Changed(kModelChanged);
}

void TDBVonalObj::PutFpAttrValue(int64_t i, int32_t body) {
  // Writing the same value again must not count as a change of the model.
  if (GetFpAttrValue(i) == body) return;
  fpAttrs_.Records()[i - 1].RigidBody = body;
  owner_->Changed(kModelChanged);
}

void TDBVonalObj::PutFpAttrByte(int64_t i, uint8_t mask) {
  if (GetFpAttrByte(i) == mask) return;
  fpAttrs_.Records()[i - 1].DofMask = mask;
  owner_->Changed(kModelChanged);
}

// --- Design parameters and joints ---

void TDBVonalObj::ForScope(int64_t which, const std::function<void(int64_t)>& f) {
  // A positive number means that one line, 0 the selected lines and -1 every line. Numbers below
  // -1 or beyond the table do nothing.
  if (which < -1) return;
  if (which > 0) {
    if (which <= Count()) f(which);
    return;
  }
  for (int64_t i = 1; i <= Count(); ++i)
    if (which == -1 || flags_.HasFlag(i, kFlagsSelected)) f(i);
}

int32_t TDBVonalObj::GetRCColumnSection(int64_t i) const {
  // For a kind above lkRib the answer is 0 even if its record still holds a section.
  if (i < 1 || i > Count() || GetKind(i) > lkRib) return 0;
  return rcParams_.Records()[i - 1].ColumnSection;
}

// Writes without testing the kind or reporting a change; a number outside the store is ignored.
void TDBVonalObj::SetRCColumnSection(int64_t i, int32_t value) {
  if (i >= 1 && i <= rcParams_.Count()) rcParams_.Records()[i - 1].ColumnSection = value;
}

void TDBVonalObj::ClearRCColumnParams(int64_t which) {
  ForScope(which, [&](int64_t i) {
    if (i > rcParams_.Count()) return;  // a table read without its design stores
    // A reference into the store, so the assignment below changes the record itself. The other
    // parameters stay: a section of 0 is enough to mark the line as having none.
    int32_t& s = rcParams_.Records()[i - 1].ColumnSection;
    if (s <= 0) return;
    s = 0;
    owner_->Changed({ckModified});
  });
}

// The line's own record comes first, then the design code's defaults for kinds up to lkRib; other
// kinds get zeros.
void TDBVonalObj::GetBeamDesignParams(int64_t i, TBeamDesignRec& r) const {
  const int32_t k = beamDesignIdx_.GetValue(i);
  std::memset(&r, 0, sizeof r);
  if (k > 0) beamDesign_.Get(k, &r);
  else if (GetKind(i) <= lkRib) {
    TBarDesignBytes defaults;
    owner_->DesignCode().GetBarDesignDefaults(int32_t(i), defaults);
    // A plain byte copy: defaults.b must hold at least as many bytes as the record.
    std::memcpy(&r, defaults.b, sizeof r);
  }
}

// A line with a record has it overwritten in place. Otherwise the next number is taken: with 4
// records in the pool the index becomes 5 and Put writes record 5. No change is reported here.
void TDBVonalObj::SetBeamDesignParams(int64_t i, const TBeamDesignRec& r) {
  int32_t k = beamDesignIdx_.GetValue(i);
  if (k <= 0) {
    k = int32_t(beamDesign_.Count() + 1);
    beamDesignIdx_.SetValue(i, k);
  }
  beamDesign_.Put(k, &r);
}

bool TDBVonalObj::HasBeamDesignParams(int64_t i) const {
  const int32_t k = beamDesignIdx_.GetValue(i);
  // The index must point into the pool, and the kind must be below lkSpring, so an index left on a
  // line that has changed kind does not count.
  return GetKind(i) < lkSpring && k >= 1 && k <= beamDesign_.Count();
}

int64_t TDBVonalObj::SelectedWithBeamDesignParams() const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (flags_.HasFlag(i, kFlagsSelected) && HasBeamDesignParams(i)) ++n;
  return n;
}

void TDBVonalObj::ClearBeamDesignParams(int64_t which) {
  ForScope(which, [&](int64_t i) {
    if (beamDesignIdx_.GetValue(i) <= 0) return;
    // Only the index is cleared. The record stays in the pool, since removing it would shift the
    // positions that other lines' indices refer to.
    beamDesignIdx_.SetValue(i, 0);
    owner_->Changed({ckModified});
  });
}

void TDBVonalObj::ClearDesignParams() {
  ClearBeamDesignParams(-1);
  ClearRCColumnParams(-1);
}

// With m = 0 every line is synchronised, otherwise only the lines made of material m. The
// attribute store bounds the loop as well, because the material is read from there.
void TDBVonalObj::SyncBeamMaterials(int32_t m) {
  const int64_t n = std::min(Count(), attrs_.Count());
  for (int64_t i = 1; i <= n; ++i)
    if (m == 0 || Attr(i).Material == m) SyncBeamMaterial(i);
}

void TDBVonalObj::PutJoints(int64_t i, const TLineJointRec& r) {
  joints_.Put(i, &r);
  owner_->Changed({ckModified});
}

// The map turns old joint numbers into new ones, and each end is mapped on its own: if 3 maps to 0
// and 5 to 4, a line with joints 3 and 5 ends with 0 and 4. Apply a map once only, as a second
// pass would take the new numbers for old ones.
void TDBVonalObj::RenumberJoints(const TSwapLong& map) {
  for (int64_t i = 1; i <= joints_.Count(); ++i) {
    TLineJointRec& j = joints_.Records()[i - 1];
    if (j.First > 0) {
      j.First = map.GetValue(j.First);
      owner_->Changed({ckModified});
    }
    if (j.Second > 0) {
      j.Second = map.GetValue(j.Second);
      owner_->Changed({ckModified});
    }
  }
}

// Follows the same mapping as the joints, but reports no change.
void TDBVonalObj::RenumberArchRefs(const TSwapLong& map) {
  for (int64_t i = 1; i <= archRefs_.Count(); ++i) {
    const int32_t k = archRefs_.GetValue(i);
    if (k > 0) archRefs_.SetValue(i, map.GetValue(k));
  }
}

// Collects what can be carried to another line by SetLineData. The beam design record travels by
// value beside its index; nodes, joints and arch references are not included.
void TDBVonalObj::GetLineData(int64_t i, TLineDataRec& r) const {
  std::memset(&r, 0, sizeof r);
  GetAttr(i, r.Attr);
  GetFpAttr(i, r.FpAttr);
  r.Kind = GetKind(i);
  rcParams_.GetParams(i, r.RCParams);
  r.BeamDesignIndex = beamDesignIdx_.GetValue(i);
  if (r.BeamDesignIndex > 0) beamDesign_.Get(r.BeamDesignIndex, &r.BeamDesign);
  r.SavedSelection = flags_.HasFlag(i, kFlagsSavedSelection);
  r.SavedSelection2 = flags2_.HasFlag(i, kFlagsSavedSelection);
}

void TDBVonalObj::SetLineData(int64_t i, const TLineDataRec& r) {
  PutAttr(i, r.Attr);
  PutFpAttr(i, r.FpAttr);
  SetKind(i, r.Kind);
  flags_.SetFlagState(i, kFlagsSavedSelection, r.SavedSelection != 0);
  flags2_.SetFlagState(i, kFlagsSavedSelection, r.SavedSelection2 != 0);
  rcParams_.PutParams(i, r.RCParams);
  if (r.BeamDesignIndex > 0) {
    // The source's index serves only as a sign that a record exists. The line gets its own copy at
    // the end of the pool: with 7 records there, its index becomes 8, so later edits do not reach
    // the source line.
    beamDesign_.Append(&r.BeamDesign);
    beamDesignIdx_.SetValue(i, int32_t(beamDesign_.Count()));
  } else {
    beamDesignIdx_.SetValue(i, 0);
  }
  owner_->Changed({ckModified});
}

// --- Selection ---

void TDBVonalObj::SelectAll2(bool on) {
  if (!on) {
    flags2_.SelectAll(false);
    return;
  }
  // Only ribs and element edges take part in this second selection. Both states are written, so a
  // line of any other kind loses a mark it had.
  for (int64_t i = 1; i <= Count(); ++i) {
    const uint8_t k = GetKind(i);
    flags2_.SetFlagState(i, kFlagsSelected, k == lkRib || k == lkElementEdge);
  }
}

void TDBVonalObj::SelectList(const TSwapLong& list, bool clearFirst) {
  if (clearFirst) SelectAll(false);
  flags_.SelectListed(list, Count());
}

void TDBVonalObj::SelectList2(const TSwapLong& list, bool clearFirst) {
  if (clearFirst) SelectAll2(false);
  flags2_.SelectListed(list, Count());
}

// last is the position of the final entry to use, so -1 just clears the selection. Entries outside
// the table are skipped.
void TDBVonalObj::SelectIndices(const std::vector<int32_t>& indices, int32_t last) {
  SelectAll(false);
  for (int32_t k = 0; k <= last && k < int32_t(indices.size()); ++k)
    if (indices[size_t(k)] >= 1 && indices[size_t(k)] <= Count()) flags_.SetFlags(indices[size_t(k)], kFlagsSelected);
}

std::unique_ptr<TSwapLong> TDBVonalObj::GetSelectedList() const {
  return flags_.SelectedList(Count());
}

std::unique_ptr<TSwapLong> TDBVonalObj::GetSelectedList2() const {
  return flags2_.SelectedList(Count());
}

// Adds to the selected supports without clearing those already selected. Ref is used as a line
// number only for the two line support kinds tested here.
void TDBVonalObj::SelectSupportsOfSelectedLines() {
  TDBTamaszObj& supports = owner_->Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& r = supports.Support(i);
    if ((r.Kind == skLineGlobal || r.Kind == skLineEdge) && r.Ref >= 1 && r.Ref <= Count() &&
        flags_.HasFlag(r.Ref, kFlagsSelected))
      supports.SetFlag(i, kFlagsSelected, true);
  }
}

void TDBVonalObj::CountByKind(std::array<int32_t, 10>& counts, bool selectedOnly) const {
  counts.fill(0);
  for (int64_t i = 1; i <= Count(); ++i)
    if (!selectedOnly || flags_.HasFlag(i, kFlagsSelected)) ++counts[GetKind(i)];
}

// Bit k of kinds stands for kind k: 0x05 takes kinds 0 and 2, since shifting it right by 2 leaves
// a 1 in the lowest bit, while shifting by 1 leaves a 0.
int64_t TDBVonalObj::CountSelectedOfKinds(uint16_t kinds) const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (flags_.HasFlag(i, kFlagsSelected) && (kinds >> GetKind(i)) & 1) ++n;
  return n;
}

std::vector<int32_t> TDBVonalObj::LinesOfKinds(uint16_t kinds, int64_t last) const {
  const int64_t n = std::min(last, Count());
  auto ofKinds = [kinds](uint16_t word) { return ((kinds >> KindOfFlags(word)) & 1) != 0; };
  std::vector<int32_t> found;
  constexpr int64_t kPieceLines = 32768;
  // Rounded up: 70000 lines give 3 pieces, the last from 65537 to 70000.
  const int64_t pieces = (n + kPieceLines - 1) / kPieceLines;
  uint16_t probe;
  // The plain loop serves small tables, a flag store shorter than the range, and words that cannot
  // be read in place. The probe's value is not used, only whether the call succeeds.
  if (pieces < 2 || flags_.Count() < n || !flags_.ReadRunInPlace(1, 1, &probe)) {
    for (int64_t i = 1; i <= n; ++i)
      if (ofKinds(flags_.GetValue(i))) found.push_back(int32_t(i));
    return found;
  }
  // The words lie in one run (as the probe just found), and nothing here
  // changes them.
  const uint8_t* words = flags_.GetRecordPtr(1);
  std::vector<std::vector<int32_t>> inPiece(static_cast<size_t>(pieces));
  // Each piece fills its own list, so the workers need no lock. Joining the lists in piece order
  // then gives the same ascending numbers as the plain loop.
  solver::ParallelFor(pieces, [&](int64_t p) {
    const int64_t end = std::min(n, (p + 1) * kPieceLines);
    for (int64_t i = p * kPieceLines + 1; i <= end; ++i) {
      uint16_t w;
      std::memcpy(&w, words + (i - 1) * int64_t(sizeof w), sizeof w);
      if (ofKinds(w)) inPiece[size_t(p)].push_back(int32_t(i));
    }
  });
  size_t total = 0;
  for (const std::vector<int32_t>& piece : inPiece) total += piece.size();
  found.reserve(total);
  for (const std::vector<int32_t>& piece : inPiece) found.insert(found.end(), piece.begin(), piece.end());
  return found;
}

std::string TDBVonalObj::SelectedRangesText(uint16_t kinds) const {
  std::string text;
  auto take = [&](int64_t i) { return flags_.HasFlag(i, kFlagsSelected) && (kinds >> GetKind(i)) & 1; };
  for (int64_t i = 1; i <= Count();) {
    if (!take(i)) {
      ++i;
      continue;
    }
    int64_t j = i;
    while (j + 1 <= Count() && take(j + 1)) ++j;
    text += i == j ? std::to_string(i) + ", " : std::to_string(i) + "-" + std::to_string(j) + ", ";
    i = j + 1;
  }
  if (text.size() >= 2) text.resize(text.size() - 2);
  return "[" + text + "]";
}

int64_t TDBVonalObj::SelectedRigidBodyCount() const {
  // Without rigid bodies the answer is 0, whatever numbers the lines still hold.
  if (owner_->RigidBodies().Count() == 0) return 0;
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (flags_.HasFlag(i, kFlagsSelected) && GetFpAttrValue(i) > 0) ++n;
  return n;
}

// Any number other than 0 counts here, even a negative one, whereas SelectedRigidBodyCount takes
// positive ones only. With no lines the range 1 to 0 is empty and the answer is false.
bool TDBVonalObj::AnyLineNamesRigidBody() const {
  const int64_t n = std::min(Count(), fpAttrs_.Count());
  const TLineFpAttrRec* fps = fpAttrs_.Records();
  auto names = [fps](int64_t first, int64_t last) {
    for (int64_t i = first; i <= last; ++i)
      if (fps[i - 1].RigidBody != 0) return true;
    return false;
  };
  constexpr int64_t kPieceLines = 32768;
  const int64_t pieces = (n + kPieceLines - 1) / kPieceLines;
  if (pieces < 2) return names(1, n);
  // The flag carries only a yes and guards no other data, so relaxed access is enough. Pieces that
  // start after a hit return at once; those already running finish their search.
  std::atomic<bool> found{false};
  solver::ParallelFor(pieces, [&](int64_t p) {
    if (found.load(std::memory_order_relaxed)) return;
    if (names(p * kPieceLines + 1, std::min(n, (p + 1) * kPieceLines))) found.store(true, std::memory_order_relaxed);
  });
  return found.load(std::memory_order_relaxed);
}

// Bed numbers are derived, so pending changes must be processed before the loop reads them.
int64_t TDBVonalObj::SelectedBedCount() {
  owner_->ProcessChanges(kDerivedRequest);
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (flags_.HasFlag(i, kFlagsSelected) && bedNumbers_.GetValue(i) > 0) ++n;
  return n;
}

// Looks at the stored section alone, not at the kind as GetRCColumnSection does. The records are
// read without a range check, so the parameter store must reach every selected line.
int64_t TDBVonalObj::SelectedRCColumnCount() const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (flags_.HasFlag(i, kFlagsSelected) && rcParams_.Records()[i - 1].ColumnSection > 0) ++n;
  return n;
}

// --- Derived values ---

void TDBVonalObj::GetKindCounts(std::array<int32_t, 10>& counts) {
  // Gives the cached counts of the whole table, where CountByKind counts afresh and can be limited
  // to the selection.
  owner_->ProcessChanges(kDerivedRequest);
  counts = kindCounts_;
}

// The line-element pass finds this value, and PutAttr asks for that pass when a beam's releases
// change.
bool TDBVonalObj::HasEndReleases() {
  owner_->ProcessChanges(kDerivedRequest);
  return hasEndReleases_;
}

int32_t TDBVonalObj::FreeRibCount() {
  owner_->ProcessChanges(kDerivedRequest);
  return freeRibCount_;
}

int32_t TDBVonalObj::EdgeRibCount() {
  owner_->ProcessChanges(kDerivedRequest);
  return edgeRibCount_;
}

int32_t TDBVonalObj::EdgeAndRibCount() {
  owner_->ProcessChanges(kDerivedRequest);
  return edgeAndRibCount_;
}

// The cached count is current only after the pending changes are processed, so this call can set
// off that work and is not a plain read.
int32_t TDBVonalObj::BedElementCount() {
  owner_->ProcessChanges(kDerivedRequest);
  return bedCount_;
}
