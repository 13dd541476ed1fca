#include "exchange/import/KVSMerge.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/ShortString.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/LoadValues.h"
#include "model/core/ChangeBatch.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/ReferenceIndex.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/KvTyp01.h"
#include "model/stores/PerspObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysMemory.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kTextMergingModel = 2913;
// Nodes, lines, surfaces, domains, rigid bodies, supports, masses, loads.
constexpr uint16_t kKvsMergeKinds = 0x00FF;
constexpr uint8_t kSeismicCase = 2, kModalSeismicCase = 3;

// A name as the merge matches it: case ignored.
std::string KvsNameKey(const std::string& name) {
  std::string key(name);
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool KvsSameName(const std::string& a, const std::string& b) { return KvsNameKey(a) == KvsNameKey(b); }

// The open model's records by name, each name's in table order: a lookup
// gives the records the first-of-its-name rule tries, without a pass over
// the whole table for every record of the other model.
class TKvsNames {
 public:
  template <class TName>
  TKvsNames(int64_t count, TName&& nameOf) {
    byName_.reserve(size_t(count));
    for (int64_t j = 1; j <= count; ++j) Add(nameOf(j), j);
  }
  void Add(const std::string& name, int64_t j) { byName_[KvsNameKey(name)].push_back(int32_t(j)); }
  const std::vector<int32_t>& Of(const std::string& name) const {
    const auto at = byName_.find(KvsNameKey(name));
    return at == byName_.end() ? none_ : at->second;
  }

 private:
  std::unordered_map<std::string, std::vector<int32_t>> byName_;
  std::vector<int32_t> none_;
};

// Index i names one of the n records of its table.
bool KvsInTable(int64_t i, int64_t n) { return i >= 1 && i <= n; }

// An index shifted by the open model's count; zero and negative stay.
int32_t KvsShift(int32_t i, int64_t base) { return i > 0 ? int32_t(i + base) : i; }

// A 1-based map; 0 and indices outside it give 0 (none).
int32_t KvsMapped(const std::vector<int32_t>& map, int32_t i) {
  return i >= 1 && size_t(i) <= map.size() ? map[size_t(i) - 1] : 0;
}

// A positive index must lie in its table; 0 and negative mean none.
bool KvsRefOk(int32_t i, int64_t n) { return i <= 0 || i <= n; }

void KvsMovePoint(uint8_t* at, const TVector3& v) {
  double p[3];
  std::memcpy(p, at, sizeof p);
  p[0] += v.x;
  p[1] += v.y;
  p[2] += v.z;
  std::memcpy(at, p, sizeof p);
}

int32_t KvsGetInt(const uint8_t* at) {
  int32_t i;
  std::memcpy(&i, at, sizeof i);
  return i;
}
void KvsPutInt(uint8_t* at, int32_t i) { std::memcpy(at, &i, sizeof i); }

// The counts of the open model before anything is added.
struct TKvsBase {
  int64_t N0, L0, S0, T0, E0, R0;
};

// A rigid body of the other model, numbered after the open model's bodies;
// one it does not hold is none.
int32_t KvsBody(int32_t b, int64_t bodies, const TKvsBase& base) {
  return KvsInTable(b, bodies) ? int32_t(b + base.R0) : 0;
}

// Room for what the merge appends, taken once: grown record by record, each
// store would copy itself over and over. The room of the stores held in
// memory is mapped in on worker threads before the records are written
// (fresh memory takes a fault at each first touch, which one thread filling
// the room would take one after another).
// Each store with the records it is to hold.
using TKvsStores = std::vector<std::pair<TSwapFile*, int64_t>>;
void KvsReserve(const TKvsStores& stores) {
  struct TRoom {
    uint8_t* at;
    size_t bytes;
  };
  std::vector<TRoom> rooms;
  for (const auto& [s, records] : stores) {
    s->Reserve(records);
    if (!s->InMemory() || !s->PageMemory() || s->PageRecords() <= s->Count()) continue;
    const size_t record = size_t(s->RecordSize());
    rooms.push_back({s->PageMemory() + size_t(s->Count()) * record, size_t(s->PageRecords() - s->Count()) * record});
  }
  constexpr size_t kPieceBytes = size_t(1) << 20;
  std::vector<TRoom> pieces;
  for (const TRoom& r : rooms)
    for (size_t at = 0; at < r.bytes; at += kPieceBytes) pieces.push_back({r.at + at, std::min(kPieceBytes, r.bytes - at)});
  if (pieces.size() < 2) return;
  solver::ParallelFor(int64_t(pieces.size()),
                      [&](int64_t k) { sys::TouchPages(pieces[size_t(k)].at, pieces[size_t(k)].bytes); }, 8);
}

// The records of the other model's tables that the merge reserves room for.
struct TKvsCounts {
  int64_t Nodes, Lines, Surfaces, Loads;
};

// The counts as the other model's file holds them, from the sizes of its
// blocks, before its tables are read: each table as its stores read from the
// file leave it, the fewest records of the blocks it keeps in step.
TKvsCounts KvsCountsInFile(const TPackedFile& file, TKorvDataBase& db) {
  auto fewest = [&file](std::initializer_list<std::pair<uint16_t, int32_t>> blocks) {
    int64_t n = std::numeric_limits<int64_t>::max();
    for (const auto& [id, size] : blocks) n = std::min(n, file.GetBlockRecordCount(id, size));
    return n;
  };
  TDBCspObj& n = db.Nodes();
  TDBVonalObj& l = db.Lines();
  TDBFeluletObj& s = db.Surfaces();
  return {fewest({{kNodeCoordBlock, n.RecordSize()}, {kNodeFlagBlock, n.Flags().RecordSize()},
                  {kNodeAttrBlock, n.Attrs().RecordSize()}}),
          fewest({{kLineNodeBlock, l.RecordSize()}, {kLineFlagBlock, l.Flags().RecordSize()},
                  {kLineFlag2Block, l.Flags2().RecordSize()}, {kLineFpAttrBlock, l.FpAttrs().RecordSize()}}),
          fewest({{kSurfaceBlock, s.RecordSize()}, {kSurfaceFlagBlock, s.Flags().RecordSize()}}),
          // The flag words are fitted to the loads as they are read.
          fewest({{kLoadBlock, db.Loads().RecordSize()}})};
}

// The open model's stores the other model's tables are appended to, each
// with the records it comes to.
TKvsStores KvsTableStores(TKorvDataBase& db, const TKvsCounts& other) {
  TDBCspObj& n = db.Nodes();
  TDBVonalObj& l = db.Lines();
  TDBFeluletObj& s = db.Surfaces();
  const int64_t nodes = n.Count() + other.Nodes, lines = l.Count() + other.Lines,
                surfaces = s.Count() + other.Surfaces;
  TKvsStores stores;
  auto add = [&stores](std::initializer_list<TSwapFile*> group, int64_t records) {
    for (TSwapFile* store : group) stores.emplace_back(store, records);
  };
  add({&n, &n.Flags(), &n.Attrs()}, nodes);
  add({&l, &l.Flags(), &l.Flags2(), &l.Attrs(), &l.FpAttrs(), &l.RCParams(), &l.ArchRefs(), &l.BeamDesignIndex(),
       &l.Joints()},
      lines);
  add({&s, &s.Flags(), &s.Params()}, surfaces);
  // The reinforcement entries of every surface added are made at the end
  // of the append, in one run of each store.
  TDBVasKiosztObj& placed = s.Distribution();
  add({&placed.Chain(1).IndexStore(), &placed.Chain(2).IndexStore(), &placed.Chain(3).IndexStore(),
       &placed.Chain(4).IndexStore(), &placed.Summaries()},
      surfaces);
  TDBTeherObj& loads = db.Loads();
  add({&loads, &loads.Flags()}, loads.Count() + other.Loads);
  return stores;
}

void KvsReserveTables(TKorvDataBase& db, const TKvsCounts& other) { KvsReserve(KvsTableStores(db, other)); }

// The room for the other model's tables made on a thread of its own while
// the other file is read: the open model's stores need nothing of it but
// the counts its blocks give. The thread only reads the open model, which
// nothing changes until it is joined (what the program shows meanwhile may
// read it too); the merge takes the room once it goes ahead, and a refused
// merge leaves the open model as it was, the room given back.
class TKvsRoomAhead {
 public:
  TKvsRoomAhead(TKorvDataBase& db, const TKvsCounts& counts) : stores_(KvsTableStores(db, counts)) {
    rooms_.resize(stores_.size());
    // Room that cannot be made here is made as the merge reserves it.
    thread_ = std::thread([this] {
      try {
        solver::ParallelFor(int64_t(stores_.size()), [this](int64_t k) {
          rooms_[size_t(k)] = stores_[size_t(k)].first->PrepareRoom(stores_[size_t(k)].second);
        });
      } catch (...) {
      }
    });
  }
  TKvsRoomAhead(const TKvsRoomAhead&) = delete;
  TKvsRoomAhead& operator=(const TKvsRoomAhead&) = delete;
  ~TKvsRoomAhead() {
    Join();
    for (TSwapFile::TRoom& room : rooms_) TSwapFile::FreeRoom(room);
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // The merge goes ahead: each store takes its room. The records that go
  // into the rooms of small pages, tens of megabytes, are copied in pieces
  // on worker threads first (one thread copying them waits on memory the
  // others could fetch at once); nothing writes to the stores meanwhile.
  void Take() {
    Join();
    constexpr size_t kPieceBytes = size_t(1) << 20;
    std::vector<TSwapFile::TRoomCopy> pieces;
    for (size_t k = 0; k < stores_.size(); ++k) {
      const TSwapFile::TRoomCopy copy = stores_[k].first->RoomCopy(rooms_[k]);
      for (size_t at = 0; at < copy.bytes; at += kPieceBytes)
        pieces.push_back({copy.to + at, copy.from + at, std::min(kPieceBytes, copy.bytes - at)});
      rooms_[k].copied = copy.bytes > 0;
    }
    solver::ParallelFor(int64_t(pieces.size()), [&pieces](int64_t k) {
      const TSwapFile::TRoomCopy& piece = pieces[size_t(k)];
      std::memcpy(piece.to, piece.from, piece.bytes);
    }, 8);
    for (size_t k = 0; k < stores_.size(); ++k) stores_[k].first->TakeRoom(rooms_[k]);
  }

 private:
  TKvsStores stores_;
  std::vector<TSwapFile::TRoom> rooms_;
  std::thread thread_;
};

// --- Stage nodes and rigid bodies ---
void KvsMergeNodes(TKorvDataBase& db, TKorvDataBase& other, const TVector3& v, const TKvsBase& base) {
  TDBCspObj& from = other.Nodes();
  const int64_t bodies = other.RigidBodies().Count(), nodes = from.Count();
  // Each body counts its nodes as they are added.
  for (int64_t b = 1; b <= bodies; ++b) db.RigidBodies().Add(0);
  // Added as one change: noted node by node, the notices cost more than the nodes.
  std::vector<TCoordRec> points(static_cast<size_t>(nodes));
  std::vector<TNodeAttrRec> attrs(static_cast<size_t>(nodes));
  std::vector<uint8_t> corners(static_cast<size_t>(nodes));
  for (int64_t i = 1; i <= nodes; ++i) {
    TCoordRec p;
    from.GetCoord(i, p);
    points[size_t(i) - 1] = TCoordRec{p.x + v.x, p.y + v.y, p.z + v.z};
    TNodeAttrRec& a = attrs[size_t(i) - 1];
    from.GetAttr(i, a);
    a.RigidBody = KvsBody(a.RigidBody, bodies, base);
    corners[size_t(i) - 1] = from.HasFlag(i, kNodeSurfaceCorner);
  }
  db.Nodes().AddNodes(points, attrs, corners);
}

// --- Materials, sections, references ---
std::vector<int32_t> KvsMergeMaterials(TKorvDataBase& db, TKorvDataBase& other) {
  TDBAnyagObj& from = other.Materials();
  TDBAnyagObj& to = db.Materials();
  std::vector<int32_t> map(size_t(from.Count()), 0);
  const TKvsNames own(to.Count(), [&to](int64_t j) { return to.GetName(j); });
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TMaterialRec r;
    from.GetMaterial(i, r);
    const std::string name = r.Name.Get();
    int64_t used = 0;
    for (const int32_t j : own.Of(name)) {
      TMaterialRec m;
      to.GetMaterial(j, m);
      // Everything beside the name must agree for the material to be shared.
      const auto* a = reinterpret_cast<const uint8_t*>(&r);
      const auto* b = reinterpret_cast<const uint8_t*>(&m);
      constexpr size_t at = offsetof(TMaterialRec, Name), end = at + sizeof(r.Name);
      if (std::memcmp(a, b, at) == 0 && std::memcmp(a + end, b + end, sizeof r - end) == 0) {
        used = j;
        break;
      }
    }
    if (used == 0) {
      std::string unique;
      to.UniqueName(name, 0, unique);
      r.Name.Set(unique);
      used = to.AddMaterial(r);
    }
    map[size_t(i) - 1] = int32_t(used);
  }
  return map;
}

bool KvsSameSection(TDBSzelvenyObj& a, int32_t i, TDBSzelvenyObj& b, int32_t j) {
  TSzelvenyRec r, s;
  if (!a.GetSection(i, r) || !b.GetSection(j, s)) return false;
  if (!KvsSameName(r.Name.Get(), s.Name.Get())) return false;
  // The shape's place in its own list differs between the models.
  r.GeomIndex = s.GeomIndex = 0;
  constexpr size_t start = sizeof(r.Name);
  if (std::memcmp(reinterpret_cast<const uint8_t*>(&r) + start, reinterpret_cast<const uint8_t*>(&s) + start,
                  sizeof r - start) != 0)
    return false;
  return a.SegmentCount(i) == b.SegmentCount(j);
}

std::vector<int32_t> KvsMergeSections(TKorvDataBase& db, TKorvDataBase& other) {
  TDBSzelvenyObj& from = other.Sections();
  TDBSzelvenyObj& to = db.Sections();
  std::vector<int32_t> map(size_t(from.Count()), 0);
  // By the record's own name, the one the comparison below reads.
  auto nameOf = [](TDBSzelvenyObj& table, int64_t j) {
    TSzelvenyRec r;
    return table.GetSection(int32_t(j), r) ? std::string(r.Name.Get()) : std::string();
  };
  const TKvsNames own(to.Count(), [&](int64_t j) { return nameOf(to, j); });
  for (int32_t i = 1; i <= from.Count(); ++i) {
    int32_t used = 0;
    for (const int32_t j : own.Of(nameOf(from, i)))
      if (KvsSameSection(from, i, to, j)) {
        used = j;
        break;
      }
    if (used == 0) {
      to.AddFrom(from, i);
      used = to.Count();
      std::string unique;
      to.MakeUniqueName(from.GetName(i), used, unique);
      TSzelvenyRec r;
      to.GetSection(used, r);
      r.Name.Set(unique);
      to.PutSection(used, r);
    }
    map[size_t(i) - 1] = used;
  }
  return map;
}

std::vector<int32_t> KvsMergeReferences(TKorvDataBase& db, TKorvDataBase& other, const TVector3& v) {
  TDBReferenciaObj& from = other.References();
  TDBReferenciaObj& to = db.References();
  std::vector<int32_t> map(size_t(from.Count()), 0);
  // Each reference is looked up among the open model's and those merged before it.
  TReferenceIndex index(to, db.ModelTolerance());
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TReferenceRec r;
    from.GetReference(i, r);
    auto move = [&v](TVector3P& p) {
      p.x += v.x;
      p.y += v.y;
      p.z += v.z;
    };
    move(r.P1);
    if (r.Kind == rkPlane) {
      move(r.P2);
      move(r.P3);
    }
    int64_t used = index.Find(r);
    if (used <= 0) {
      used = to.AddReference(r);
      index.Added(used, r);
    }
    map[size_t(i) - 1] = int32_t(used);
  }
  return map;
}

// Rebar steels, which the reinforcement of surfaces and domains names: the
// first of the same name (case ignored) and data is shared, another comes
// under a name of its own.
std::vector<int32_t> KvsMergeRebarSteels(TKorvDataBase& db, TKorvDataBase& other) {
  TDBBetonacelObj& from = other.RebarSteels();
  TDBBetonacelObj& to = db.RebarSteels();
  std::vector<int32_t> map(size_t(from.Count()), 0);
  const TKvsNames own(to.Count(), [&to](int64_t j) {
    TRebarSteelRec s;
    to.GetRebarSteel(j, s);
    return std::string(s.Name.Get());
  });
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TRebarSteelRec r;
    from.GetRebarSteel(i, r);
    int64_t used = 0;
    for (const int32_t j : own.Of(r.Name.Get())) {
      TRebarSteelRec m;
      to.GetRebarSteel(j, m);
      const auto* a = reinterpret_cast<const uint8_t*>(&r);
      const auto* b = reinterpret_cast<const uint8_t*>(&m);
      constexpr size_t at = offsetof(TRebarSteelRec, Name), end = at + sizeof(r.Name);
      if (std::memcmp(a, b, at) == 0 && std::memcmp(a + end, b + end, sizeof r - end) == 0) {
        used = j;
        break;
      }
    }
    if (used == 0) {
      std::string unique;
      to.MakeUniqueName(
          r.Name.Get(), 0,
          [&to](int64_t k, std::string& name) {
            TRebarSteelRec s;
            to.GetRebarSteel(k, s);
            name = s.Name.Get();
          },
          15, true, unique);
      r.Name.Set(unique);
      used = to.AddRebarSteel(r);
    }
    map[size_t(i) - 1] = int32_t(used);
  }
  return map;
}

struct TKvsMaps {
  std::vector<int32_t> Materials, Sections, References, Groups, Cases, RebarSteels;
};

// --- Reinforcement of surfaces and domains ---
// Each merged element's parameter record, its concrete and rebar steel
// through their maps, and its placed bars. A record naming a material or
// steel the file lacks is skipped and counted; the element stays, without
// reinforcement.
void KvsMergeReinforcement(TDBVasParObj& fromParams, TDBVasKiosztObj& fromPlaced, TDBVasParObj& toParams,
                           TDBVasKiosztObj& toPlaced, const std::vector<int32_t>& elementMap, const TKvsMaps& maps,
                           TKVSMergeReport& report) {
  TVasKiosztAdatA items;
  // Most elements have neither: a parameter record is copied only when it
  // is defined, and the placed bars are asked about only when some layer
  // holds any (a chain of the file read counts only records it holds).
  const TReinforcementParamRec* params = fromParams.Records();
  bool anyPlaced = false;
  for (int layer = 1; layer <= TDBVasKiosztObj::kLayers; ++layer)
    anyPlaced = anyPlaced || fromPlaced.Chain(layer).DataStore().Count() > 0;
  for (size_t k = 0; k < elementMap.size(); ++k) {
    const int64_t i = int64_t(k) + 1, e = elementMap[k];
    if (e == 0) continue;
    TReinforcementParamRec p{};
    if (i <= fromParams.Count()) {
      if (!params) fromParams.GetParams(i, p);
      else if (params[i - 1].Defined != 0) p = params[i - 1];
    }
    if (p.Defined != 0) {
      if (!KvsRefOk(p.Concrete, int64_t(maps.Materials.size())) ||
          !KvsRefOk(p.RebarSteel, int64_t(maps.RebarSteels.size()))) {
        ++report.SkippedRecords;
        continue;
      }
      if (p.Concrete > 0) p.Concrete = KvsMapped(maps.Materials, p.Concrete);
      if (p.RebarSteel > 0) p.RebarSteel = KvsMapped(maps.RebarSteels, p.RebarSteel);
      toParams.PutParams(e, p);
    }
    // The entries are as the file gave them, not fitted to the elements: an
    // element past a layer's entries has no bars in it, one past the
    // summaries an empty summary.
    if (!anyPlaced || !fromPlaced.HasReinforcement(i)) continue;
    for (int layer = 1; layer <= TDBVasKiosztObj::kLayers; ++layer) {
      fromPlaced.GetItemsNew(i, layer, items);  // this layer's bars alone
      if (!items.empty()) toPlaced.SetItems(e, layer, items.data(), int64_t(items.size()));
    }
    TRebarSummaryRec r;
    std::memset(&r, 0, sizeof r);
    if (i <= fromPlaced.SummaryCount()) fromPlaced.GetSummary(i, r);
    toPlaced.PutSummary(e, r);
  }
}

// --- Lines and structural members ---
// The objects a rib or a spring of the other model names that have their
// places here only after its lines and surfaces: its line names none of
// them until KvsFixLineRefs sets them through the maps.
struct TKvsLineRefs {
  int64_t Line;  // in the other model
  uint8_t Kind;
  uint8_t SystemKind;
  int32_t Refs[4];  // a rib's surfaces, then its domains; a spring's line or surface
};

// Line i of the other model mended in place as the open model takes it (its
// records are copied as they stand after), its ends, shifted, given in
// moved for the caller to write; false, the line left as it was, when it
// names something outside the other model's tables.
bool KvsMendLine(TKorvDataBase& other, int64_t i, const TKvsBase& base, const TKvsMaps& maps,
                 std::vector<TKvsLineRefs>& later, TLineNodeRec& moved) {
  TDBVonalObj& from = other.Lines();
  const int64_t nodes = other.Nodes().Count(), surfaces = other.Surfaces().Count(), lines = from.Count();
  const TLineNodeRec ends = from.Line(i);
  const uint8_t kind = from.GetKind(i);
  TLineAttrRec& a = from.Attrs().Records()[i - 1];
  TLineFpAttrRec& fp = from.FpAttrs().Records()[i - 1];
  bool ok = KvsInTable(ends.N1, nodes) && KvsInTable(ends.N2, nodes);
  if (kind <= 2)
    ok = ok && KvsRefOk(a.Material, int64_t(maps.Materials.size())) &&
         KvsRefOk(a.Section, int64_t(maps.Sections.size())) &&
         KvsRefOk(a.ZReference, int64_t(maps.References.size()));
  if (kind == 2) ok = ok && KvsRefOk(a.Rib.Surface[0], surfaces) && KvsRefOk(a.Rib.Surface[1], surfaces);
  if (kind == 3) {
    const TSpringPart& s = a.Spring;
    ok = ok && KvsRefOk(a.ZReference, int64_t(maps.References.size())) &&
         KvsRefOk(s.XReference, int64_t(maps.References.size()));
    if (s.SystemKind == 3) ok = ok && KvsRefOk(s.Ref1, lines);
    if (s.SystemKind == 4) ok = ok && KvsRefOk(s.Ref1, surfaces);
    if (s.SystemKind == 5) ok = ok && KvsRefOk(s.Ref1, nodes) && KvsRefOk(s.Ref2, nodes);
  }
  if (!ok) return false;
  if (kind <= 2) {
    if (a.Material > 0) a.Material = KvsMapped(maps.Materials, a.Material);
    if (a.Section > 0) a.Section = KvsMapped(maps.Sections, a.Section);
    if (a.ZReference > 0) a.ZReference = KvsMapped(maps.References, a.ZReference);
  }
  if (kind == 2) {
    // Indexed: the record is packed, its fields take no reference.
    later.push_back({i, kind, 0, {a.Rib.Surface[0], a.Rib.Surface[1], a.Rib.Domain[0], a.Rib.Domain[1]}});
    for (int k = 0; k < 2; ++k) a.Rib.Surface[k] = a.Rib.Domain[k] = 0;
  }
  if (kind == 3) {
    TSpringPart& s = a.Spring;
    if (a.ZReference > 0) a.ZReference = KvsMapped(maps.References, a.ZReference);
    if (s.XReference > 0) s.XReference = KvsMapped(maps.References, s.XReference);
    if (s.SystemKind == 3 || s.SystemKind == 4) {
      later.push_back({i, kind, s.SystemKind, {s.Ref1, 0, 0, 0}});
      s.Ref1 = 0;
    }
    if (s.SystemKind == 5) {
      s.Ref1 = KvsShift(s.Ref1, base.N0);
      s.Ref2 = KvsShift(s.Ref2, base.N0);
    }
  }
  a.Member = 0;  // set again when the members are added
  fp.RigidBody = KvsBody(fp.RigidBody, other.RigidBodies().Count(), base);
  moved = TLineNodeRec{int32_t(ends.N1 + base.N0), int32_t(ends.N2 + base.N0)};
  return true;
}

// Pieces of records that the merge mends on worker threads, each piece's
// records by one thread in table order: what a record becomes depends on
// it alone, and the pieces' findings are taken in table order after.
constexpr int64_t kKvsPieceRecords = 4096;
constexpr int32_t kKvsPieceThreads = 8;

// body(piece, first, last) for the pieces of records 1 .. count, on worker
// threads where there are two pieces or more and onWorkers, else here.
template <class Body>
void KvsInPieces(int64_t count, bool onWorkers, Body&& body) {
  const int64_t pieces = (count + kKvsPieceRecords - 1) / kKvsPieceRecords;
  auto piece = [&](int64_t p) { body(p, p * kKvsPieceRecords + 1, std::min(count, (p + 1) * kKvsPieceRecords)); };
  if (onWorkers && pieces >= 2)
    solver::ParallelFor(pieces, piece, kKvsPieceThreads);
  else
    for (int64_t p = 0; p < pieces; ++p) piece(p);
}

// The other model's lines mended where they lie and appended in runs of
// the lines taken, each record copied once.
void KvsMergeLines(TKorvDataBase& db, TKorvDataBase& other, const TKvsBase& base, const TKvsMaps& maps,
                   std::vector<int32_t>& lineMap, std::vector<TKvsLineRefs>& later, TKVSMergeReport& report) {
  TDBVonalObj& from = other.Lines();
  TDBVonalObj& to = db.Lines();
  const int64_t lines = from.Count();
  lineMap.assign(size_t(lines), 0);
  // Each line mended in pieces on worker threads where every store it reads
  // lies in memory (a read then moves no page); its ends are written back in
  // runs after, and what each piece found is taken in table order.
  enum : uint8_t { kSkipped, kTaken, kOneMark };
  std::vector<uint8_t> fate(static_cast<size_t>(lines));
  std::vector<TLineNodeRec> ends(static_cast<size_t>(lines));
  std::vector<std::vector<TKvsLineRefs>> laterOf(size_t((lines + kKvsPieceRecords - 1) / kKvsPieceRecords));
  const bool onWorkers = from.InMemory() && from.Flags().InMemory() && from.Flags2().InMemory();
  KvsInPieces(lines, onWorkers, [&](int64_t p, int64_t first, int64_t last) {
    for (int64_t i = first; i <= last; ++i) {
      // The marks as the file has them, before anything of the line changes.
      const bool edge = from.HasFlag2(i, kLine2SurfaceEdge), mesh = from.HasFlag2(i, kLine2MeshLine);
      if (!KvsMendLine(other, i, base, maps, laterOf[size_t(p)], ends[size_t(i) - 1])) {
        fate[size_t(i) - 1] = kSkipped;
        continue;
      }
      fate[size_t(i) - 1] = edge != mesh ? kOneMark : kTaken;
    }
  });
  for (const std::vector<TKvsLineRefs>& piece : laterOf) later.insert(later.end(), piece.begin(), piece.end());
  std::vector<int64_t> oneMark;
  std::vector<std::pair<int64_t, int64_t>> runs;
  int64_t next = to.Count() + 1;
  for (int64_t i = 1; i <= lines; ++i) {
    const uint8_t f = fate[size_t(i) - 1];
    if (f == kSkipped) {
      ++report.SkippedRecords;
      continue;
    }
    lineMap[size_t(i) - 1] = int32_t(next++);
    if (f == kOneMark) oneMark.push_back(i);
    if (!runs.empty() && runs.back().first + runs.back().second == i)
      ++runs.back().second;
    else
      runs.emplace_back(i, 1);
  }
  for (const auto& [first, count] : runs) from.PutRange(first, count, &ends[size_t(first) - 1]);
  // Added as one change: noted line by line, the notices cost more than the lines.
  to.AppendLinesFrom(from, runs);
  for (const int64_t k : oneMark) {
    const int64_t n = lineMap[size_t(k) - 1];
    to.SetFlag2(n, kLine2SurfaceEdge, from.HasFlag2(k, kLine2SurfaceEdge));
    to.SetFlag2(n, kLine2MeshLine, from.HasFlag2(k, kLine2MeshLine));
  }
}

// Each domain with its outline and holes on the merged lines; its element
// properties name the merged material and references.
void KvsMergeDomains(TKorvDataBase& db, TKorvDataBase& other, const TKvsMaps& maps,
                     const std::vector<int32_t>& lineMap, std::vector<int32_t>& domainMap, TKVSMergeReport& report) {
  TDBRegioObj& from = other.Domains();
  TDBRegioObj& to = db.Domains();
  domainMap.assign(size_t(from.Count()), 0);
  auto mapEdges = [&lineMap](TRegioPoliDataA& edges) {
    for (TRegioPoliData& e : edges) {
      e.Line = KvsMapped(lineMap, e.Line);
      if (e.Line == 0) return false;
    }
    return true;
  };
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TDomainRec r;
    from.GetDomain(i, r);
    TRegioPoliDataA outline;
    from.GetOutline(i, 0, outline);
    std::vector<TRegioPoliDataA> holes(size_t(from.HoleCount(i)));
    bool ok = !outline.empty() && mapEdges(outline);
    for (size_t h = 0; ok && h < holes.size(); ++h) {
      from.GetOutline(i, int64_t(h) + 1, holes[h]);
      ok = mapEdges(holes[h]);
    }
    TDomainProps& p = r.Props;
    ok = ok && KvsRefOk(p.Material, int64_t(maps.Materials.size())) &&
         KvsRefOk(p.ZReference, int64_t(maps.References.size())) &&
         KvsRefOk(p.XReference, int64_t(maps.References.size()));
    if (!ok) {
      ++report.SkippedRecords;
      continue;
    }
    if (p.Material > 0) p.Material = KvsMapped(maps.Materials, p.Material);
    if (p.ZReference > 0) p.ZReference = KvsMapped(maps.References, p.ZReference);
    if (p.XReference > 0) p.XReference = KvsMapped(maps.References, p.XReference);
    const int64_t d = to.AddDomain(outline, p, TVector3{r.Normal[0], r.Normal[1], r.Normal[2]});
    for (const TRegioPoliDataA& h : holes) to.AddHole(d, h);
    domainMap[size_t(i) - 1] = int32_t(d);
  }
}

void KvsMergeMembers(TKorvDataBase& db, TKorvDataBase& other, const std::vector<int32_t>& lineMap) {
  TDBSzerkVonalElemObj& from = other.Members();
  const int64_t members = from.Count();
  for (int32_t m = 1; m <= members; ++m) {
    std::vector<int32_t> lines;
    from.GetLines(m, lines);
    std::vector<int32_t> moved;
    for (const int32_t l : lines)
      if (const int32_t n = KvsMapped(lineMap, l); n > 0) moved.push_back(n);
    db.Members().Add(moved.data(), int32_t(moved.size()) - 1);
  }
}

// Ribs' surfaces and the lines or surfaces springs follow, through the maps.
void KvsFixLineRefs(TKorvDataBase& db, const std::vector<TKvsLineRefs>& later, const std::vector<int32_t>& lineMap,
                    const std::vector<int32_t>& surfaceMap, const std::vector<int32_t>& domainMap) {
  TDBVonalObj& to = db.Lines();
  for (const TKvsLineRefs& r : later) {
    const int32_t n = lineMap[size_t(r.Line) - 1];
    TLineAttrRec b;
    to.GetAttr(n, b);
    if (r.Kind == 2)
      for (int k = 0; k < 2; ++k) {
        b.Rib.Surface[k] = KvsMapped(surfaceMap, r.Refs[k]);
        b.Rib.Domain[k] = KvsMapped(domainMap, r.Refs[2 + k]);
      }
    else if (r.SystemKind == 3)
      b.Spring.Ref1 = KvsMapped(lineMap, r.Refs[0]);
    else
      b.Spring.Ref1 = KvsMapped(surfaceMap, r.Refs[0]);
    to.PutAttr(n, b);
  }
}

// --- Surfaces and supports ---
// The other model's surfaces mended where they lie and appended in runs of
// the surfaces taken, each record copied once, as the lines are.
void KvsMergeSurfaces(TKorvDataBase& db, TKorvDataBase& other, const TKvsBase& base, const TKvsMaps& maps,
                      const std::vector<int32_t>& lineMap, const std::vector<int32_t>& domainMap,
                      std::vector<int32_t>& surfaceMap,
                      TKVSMergeReport& report) {
  TDBFeluletObj& from = other.Surfaces();
  TDBFeluletObj& to = db.Surfaces();
  const int64_t nodes = other.Nodes().Count(), surfaces = from.Count();
  surfaceMap.assign(size_t(surfaces), 0);
  if (surfaces <= 0) return;
  // The records in memory, one after another; taken once here, as their
  // element numbers may change through them.
  TSurfaceRec* const records = &from.SurfaceRef(1);
  // Surface i mended where it lies, or false, left as it was, when it names
  // something outside the other model's tables.
  auto mend = [&](int64_t i) {
    TSurfaceRec& r = records[i - 1];
    bool ok = r.CornerCount == 3 || r.CornerCount == 4;
    for (int c = 0; ok && c < r.CornerCount; ++c)
      ok = KvsInTable(r.Corners[c], nodes) && KvsMapped(lineMap, r.Edges[c]) > 0;
    if (ok && r.Kind != 0)
      ok = KvsRefOk(r.ZReference, int64_t(maps.References.size())) &&
           KvsRefOk(r.XReference, int64_t(maps.References.size())) &&
           KvsRefOk(r.Material, int64_t(maps.Materials.size()));
    if (!ok) return false;
    for (int c = 0; c < r.CornerCount; ++c) {
      r.Corners[c] = int32_t(r.Corners[c] + base.N0);
      r.Edges[c] = KvsMapped(lineMap, r.Edges[c]);
    }
    if (r.Kind != 0) {
      if (r.ZReference > 0) r.ZReference = KvsMapped(maps.References, r.ZReference);
      if (r.XReference > 0) r.XReference = KvsMapped(maps.References, r.XReference);
      if (r.Material > 0) r.Material = KvsMapped(maps.Materials, r.Material);
    }
    r.Domain = KvsMapped(domainMap, r.Domain);
    return true;
  };
  // Each surface mended in pieces on worker threads (the table lies in
  // memory: its records are mended where they are), taken in table order.
  std::vector<uint8_t> taken(static_cast<size_t>(surfaces));
  KvsInPieces(surfaces, from.InMemory(), [&](int64_t, int64_t first, int64_t last) {
    for (int64_t i = first; i <= last; ++i) taken[size_t(i) - 1] = mend(i) ? 1 : 0;
  });
  std::vector<std::pair<int64_t, int64_t>> runs;
  int64_t next = to.Count() + 1;
  for (int64_t i = 1; i <= surfaces; ++i) {
    if (!taken[size_t(i) - 1]) {
      ++report.SkippedRecords;
      continue;
    }
    surfaceMap[size_t(i) - 1] = int32_t(next++);
    if (!runs.empty() && runs.back().first + runs.back().second == i)
      ++runs.back().second;
    else
      runs.emplace_back(i, 1);
  }
  // Added as one change, as the lines are.
  to.AppendSurfacesFrom(from, runs);
}

void KvsMergeSupports(TKorvDataBase& db, TKorvDataBase& other, const TKvsBase& base, const TKvsMaps& maps,
                      const std::vector<int32_t>& lineMap, const std::vector<int32_t>& surfaceMap,
                      const std::vector<int32_t>& domainMap,
                      std::vector<int32_t>& supportMap, TKVSMergeReport& report) {
  TDBTamaszObj& from = other.Supports();
  const int64_t nodes = other.Nodes().Count();
  supportMap.assign(size_t(from.Count()), 0);
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TSupportRec r;
    from.GetSupport(i, r);
    bool ok = r.Kind <= skLineEdge;
    if (ok && r.Kind <= skFree) ok = KvsInTable(r.Node, nodes);
    if (ok && (r.Kind == skByLine || r.Kind == skEdgeNodal || r.Kind >= skLineGlobal))
      ok = KvsMapped(lineMap, r.Ref) > 0;
    if (ok && r.Kind == skByReference) ok = KvsInTable(r.Ref, int64_t(maps.References.size()));
    if (ok && (r.Kind == skEdgeNodal || r.Kind >= skLineGlobal))
      for (int k = 0; k < 2; ++k) ok = ok && (r.Surface[k] <= 0 || KvsMapped(surfaceMap, r.Surface[k]) > 0);
    if (!ok) {
      ++report.SkippedRecords;
      continue;
    }
    if (r.Kind <= skFree) r.Node = int32_t(r.Node + base.N0);
    if (r.Kind == skByLine || r.Kind == skEdgeNodal || r.Kind >= skLineGlobal) r.Ref = KvsMapped(lineMap, r.Ref);
    if (r.Kind == skByReference) r.Ref = KvsMapped(maps.References, r.Ref);
    if (r.Kind == skEdgeNodal || r.Kind >= skLineGlobal) {
      for (int k = 0; k < 2; ++k) {
        if (r.Surface[k] > 0) r.Surface[k] = KvsMapped(surfaceMap, r.Surface[k]);
        if (r.Domain[k] > 0) r.Domain[k] = KvsMapped(domainMap, r.Domain[k]);
      }
    }
    supportMap[size_t(i) - 1] = int32_t(db.Supports().AddSupport(r));
  }
}

// --- Interfaces ---
// Each interface on the merged nodes, lines or surfaces, its references and
// the object its axis rule names through their maps. One naming what the
// file lacks is skipped and counted.
void KvsMergeInterfaces(TKorvDataBase& db, TKorvDataBase& other, const TKvsBase& base, const TKvsMaps& maps,
                        const std::vector<int32_t>& lineMap, const std::vector<int32_t>& surfaceMap,
                        TKVSMergeReport& report) {
  TDBInterfaceObj& from = other.Interfaces();
  const int64_t nodes = other.Nodes().Count(), references = int64_t(maps.References.size());
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TInterfaceRec r;
    if (!from.GetInterface(i, r)) continue;
    bool ok = r.Kind <= ikSurfaces;
    // A required index: mapped, and it must name something.
    auto need = [&ok](int32_t mapped) {
      ok = ok && mapped > 0;
      return mapped;
    };
    auto node = [&](int32_t n) { return KvsInTable(n, nodes) ? int32_t(n + base.N0) : 0; };
    // An optional one: 0 and negative stay none.
    auto optional = [&need](int32_t i, auto map) { return i > 0 ? need(map(i)) : i; };
    auto line = [&lineMap](int32_t l) { return KvsMapped(lineMap, l); };
    auto surface = [&surfaceMap](int32_t s) { return KvsMapped(surfaceMap, s); };
    auto reference = [&](int32_t f) { return KvsRefOk(f, references) ? KvsMapped(maps.References, f) : 0; };
    if (r.Kind == ikNodes) {
      r.Side1 = need(node(r.Side1));
      r.Side2 = need(node(r.Side2));
      r.Lines[0] = optional(r.Lines[0], line);
    } else if (r.Kind == ikLines) {
      r.Side1 = need(line(r.Side1));
      r.Side2 = need(line(r.Side2));
      for (int k = 0; k < 2; ++k) r.Lines[k] = optional(r.Lines[k], line);
    } else if (r.Kind == ikSurfaces) {
      const int32_t first = r.Side1;
      const int corners = KvsInTable(first, other.Surfaces().Count()) ? other.Surfaces().Surface(first).CornerCount : 0;
      r.Side1 = need(surface(r.Side1));
      r.Side2 = need(surface(r.Side2));
      for (int k = 0; k < corners && k < 4; ++k) r.Lines[k] = optional(r.Lines[k], line);
    }
    r.XReference = optional(r.XReference, reference);
    r.ZReference = optional(r.ZReference, reference);
    // The rule's objects whatever the kind: left as they are they would name
    // objects of the open model.
    if (r.AxisRule == iarLine) r.AxisRef = optional(r.AxisRef, line);
    if (r.AxisRule == iarSurface) r.AxisRef = optional(r.AxisRef, surface);
    if (r.AxisRule == iarNodes) {
      r.AxisRef = optional(r.AxisRef, node);
      r.AxisRefZ = optional(r.AxisRefZ, node);
    }
    if (!ok) {
      ++report.SkippedRecords;
      continue;
    }
    db.Interfaces().AddInterface(r);
  }
}

// --- Load groups, cases and combinations ---
TKvsNames KvsGroupNames(TDBTeherCsoportObj& groups) {
  return TKvsNames(groups.Count(), [&groups](int64_t j) { return groups.GroupName(j); });
}

// The open model's group that group i of the other model shares: the first
// of the same name, both of kind 0 with the same factors; 0 when none.
int64_t KvsSharedGroup(TDBTeherCsoportObj& from, int64_t i, TDBTeherCsoportObj& to, const TKvsNames& names) {
  TTeherCsoportRec r;
  from.GetGroup(i, r);
  if (r.Kind != 0) return 0;
  for (const int32_t j : names.Of(from.GroupName(i))) {
    TTeherCsoportRec g;
    to.GetGroup(j, g);
    if (g.Kind == 0 && r.Factors[0] == g.Factors[0] && r.Factors[1] == g.Factors[1]) return j;
  }
  return 0;
}

std::vector<int32_t> KvsMergeGroups(TKorvDataBase& db, TKorvDataBase& other) {
  TDBTeherCsoportObj& from = other.LoadGroups();
  TDBTeherCsoportObj& to = db.LoadGroups();
  std::vector<int32_t> map(size_t(from.Count()), 0);
  const TKvsNames own = KvsGroupNames(to);
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TTeherCsoportRec r;
    from.GetGroup(i, r);
    int64_t used = KvsSharedGroup(from, i, to, own);
    if (used == 0) {
      std::string unique;
      to.MakeUniqueName(from.GroupName(i), unique);
      TDBTeherCsoportObj::SetGroupName(r, unique);
      used = to.AddGroup(r);
    }
    map[size_t(i) - 1] = int32_t(used);
  }
  return map;
}

bool KvsOpenHasSeismicCase(TKorvDataBase& db) {
  TDBTeherEsetObj& cases = db.LoadCases();
  for (int64_t i = 1; i <= cases.Count(); ++i) {
    TTeherEsetRec r;
    cases.GetLoadCase(i, r);
    if (r.Type == kSeismicCase) return true;
  }
  return false;
}

TKvsNames KvsCaseNames(TDBTeherEsetObj& cases) {
  return TKvsNames(cases.Count(), [&cases](int64_t j) { return cases.CaseName(j); });
}

// The open model's case that case i of the other model takes, or 0 when it
// needs a case of its own (appended): only the first of its name is looked at.
int64_t KvsSharedCase(TKorvDataBase& db, TKorvDataBase& other, int64_t i, int32_t group, const TKvsNames& names) {
  if (db.Combinations().Count() > 0 || other.Combinations().Count() > 0) return 0;
  TTeherEsetRec r;
  other.LoadCases().GetLoadCase(i, r);
  if (r.Type != 0) return 0;
  const std::vector<int32_t>& named = names.Of(other.LoadCases().CaseName(i));
  if (named.empty()) return 0;
  const int64_t j = named.front();
  TTeherEsetRec c;
  db.LoadCases().GetLoadCase(j, c);
  return c.Type == 0 && c.Group == group ? j : 0;
}

// The cases the merge appends, counted before anything is added.
int64_t KvsAppendedCases(TKorvDataBase& db, TKorvDataBase& other, const std::vector<int32_t>& groupsOrNone) {
  const bool seismic = KvsOpenHasSeismicCase(db);
  const TKvsNames names = KvsCaseNames(db.LoadCases());
  int64_t n = 0;
  TDBTeherEsetObj& from = other.LoadCases();
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TTeherEsetRec r;
    from.GetLoadCase(i, r);
    if (seismic && (r.Type == kSeismicCase || r.Type == kModalSeismicCase)) continue;
    // Before the groups are merged a group of the same name counts as the
    // same group only when the merge would share it; otherwise appending is
    // the upper bound that the refusal needs.
    const int32_t group = groupsOrNone.empty() ? -1 : KvsMapped(groupsOrNone, r.Group);
    if (group < 0 || KvsSharedCase(db, other, i, group, names) == 0) ++n;
  }
  return n;
}

std::vector<int32_t> KvsMergeCases(TKorvDataBase& db, TKorvDataBase& other, const std::vector<int32_t>& groups,
                                   TKVSMergeReport& report) {
  TDBTeherEsetObj& from = other.LoadCases();
  TDBTeherEsetObj& to = db.LoadCases();
  TDBTeherKombObj& combinations = db.Combinations();
  const bool seismic = KvsOpenHasSeismicCase(db);
  // Cases appended here join the names: a later case of the same name shares one.
  TKvsNames names = KvsCaseNames(to);
  std::vector<int32_t> map(size_t(from.Count()), 0);
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TTeherEsetRec r;
    from.GetLoadCase(i, r);
    if (seismic && (r.Type == kSeismicCase || r.Type == kModalSeismicCase)) {
      ++report.DroppedCases;
      continue;
    }
    const int32_t group = r.Group > 0 ? KvsMapped(groups, r.Group) : 0;
    int64_t used = KvsSharedCase(db, other, i, group, names);
    if (used == 0) {
      std::string unique;
      to.MakeUniqueName(from.CaseName(i), unique);
      TDBTeherEsetObj::SetCaseName(r, unique);
      r.Group = uint8_t(group);
      r.LoadCount = 0;  // the loads added below count themselves
      used = to.AddCase(r);
      if (used > 0) names.Add(to.CaseName(used), used);
      // The existing combinations take the new case with a zero factor.
      for (int64_t k = 1; used <= kMaxCombinationCases && k <= combinations.Count(); ++k) {
        TTeherKombRec c;
        combinations.GetCombination(k, c);
        if (c.Factors[used - 1] != 0) {
          c.Factors[used - 1] = 0;
          combinations.SetCombination(k, c);
        }
      }
    }
    map[size_t(i) - 1] = int32_t(used);
  }
  return map;
}

void KvsMergeCombinations(TKorvDataBase& db, TKorvDataBase& other, const std::vector<int32_t>& cases) {
  TDBTeherKombObj& from = other.Combinations();
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TTeherKombRec r;
    from.GetCombination(i, r);
    TTeherKombRec c{};
    bool any = false;
    for (size_t k = 0; k < cases.size() && k < size_t(kMaxCombinationCases); ++k)
      if (cases[k] > 0 && cases[k] <= kMaxCombinationCases && r.Factors[k] != 0) {
        c.Factors[cases[k] - 1] = r.Factors[k];
        any = true;
      }
    if (any) db.Combinations().AddCombination(c, from.GetType(i));
  }
}

// --- Loads and masses ---
// The polygons the line loads of surfaces and domains are laid along, each
// under its merged case and moved; a polygon of a dropped case goes with its
// pieces. The map is old polygon -> new (0: not brought over).
std::vector<int32_t> KvsMergePolygons(TKorvDataBase& db, TKorvDataBase& other, const TKvsMaps& maps,
                                      const TVector3& v, TKVSMergeReport& report) {
  TPoliListObj& from = other.Loads().Polygons();
  TPoliListObj& to = db.Loads().Polygons();
  std::vector<int32_t> map(size_t(from.Count()), 0);
  std::vector<TVector3> vertices;
  for (int64_t p = 1; p <= from.Count(); ++p) {
    TPoliListRec head{};
    from.GetItem(p, &head);
    TTeherRec templ;
    std::memcpy(&templ, head.Load, sizeof templ);
    if (!KvsInTable(templ.Case, int64_t(maps.Cases.size()))) {
      ++report.SkippedRecords;
      continue;
    }
    const int32_t c = maps.Cases[size_t(templ.Case) - 1];
    if (c == 0) continue;  // its pieces are counted with the dropped loads
    templ.Case = c;
    std::memcpy(head.Load, &templ, sizeof templ);
    vertices.resize(size_t(std::max<int64_t>(from.GetSubCount(p), 0)));
    if (!vertices.empty()) from.GetSubItems(p, vertices.data());
    for (TVector3& q : vertices) q = TVector3{q.x + v.x, q.y + v.y, q.z + v.z};
    head.First = head.Count = 0;
    const int64_t made = to.Add(&head);
    if (!vertices.empty()) to.AddSubItems(made, int64_t(vertices.size()), vertices.data());
    map[size_t(p) - 1] = int32_t(made);
  }
  return map;
}

// A piece's neighbour (kind byte at, entity index at+2..) through the domain
// or surface map; false when it names one the other model does not hold.
bool KvsMapNeighbour(uint8_t* raw, int kindAt, int entityAt, const std::vector<int32_t>& domainMap,
                     const std::vector<int32_t>& surfaceMap) {
  const uint8_t kind = raw[kindAt];
  if (kind != kDomainLinePiece && kind != kSurfaceLinePiece) return true;
  const int32_t e = KvsGetInt(raw + entityAt);
  if (e <= 0) return true;
  const int32_t n = KvsMapped(kind == kDomainLinePiece ? domainMap : surfaceMap, e);
  KvsPutInt(raw + entityAt, n);
  return n > 0;
}

void KvsMergeLoads(TKorvDataBase& db, TKorvDataBase& other, const TKvsBase& base, const TKvsMaps& maps,
                   const std::vector<int32_t>& lineMap, const std::vector<int32_t>& surfaceMap,
                   const std::vector<int32_t>& domainMap,
                   const std::vector<int32_t>& supportMap, const std::vector<int32_t>& polygonMap, const TVector3& v,
                   TKVSMergeReport& report) {
  TDBTeherObj& from = other.Loads();
  const int64_t nodes = other.Nodes().Count();
  enum : uint8_t { kTaken, kSkipped, kDropped };
  // Load r of the other model mended in place as the open model takes it,
  // or why it is not taken: it reads the maps alone.
  auto mend = [&](TTeherRec& r) -> uint8_t {
    if (!KvsInTable(r.Case, int64_t(maps.Cases.size()))) return kSkipped;
    const int32_t c = maps.Cases[size_t(r.Case) - 1];
    if (c == 0) return kDropped;
    auto* raw = reinterpret_cast<uint8_t*>(&r);
    bool ok = true;
    switch (LoadEntityOf(r.Kind)) {
      case TLoadEntity::Node:
        ok = KvsInTable(r.Entity, nodes);
        r.Entity = int32_t(r.Entity + base.N0);
        break;
      case TLoadEntity::Line:
        r.Entity = KvsMapped(lineMap, r.Entity);
        ok = r.Entity > 0;
        break;
      case TLoadEntity::Surface:
        r.Entity = KvsMapped(surfaceMap, r.Entity);
        ok = r.Entity > 0;
        break;
      case TLoadEntity::Support:
        r.Entity = KvsMapped(supportMap, r.Entity);
        ok = r.Entity > 0;
        break;
      case TLoadEntity::Domain:
        r.Entity = KvsMapped(domainMap, r.Entity);
        ok = r.Entity > 0;
        break;
      case TLoadEntity::None: break;
    }
    if (ok && r.Kind == 1) {
      const int32_t ref = KvsGetInt(raw + 33);
      ok = KvsRefOk(ref, int64_t(maps.References.size()));
      if (ok && ref > 0) KvsPutInt(raw + 33, KvsMapped(maps.References, ref));
    }
    if (ok && (r.Kind == 31 || r.Kind == 33)) {
      KvsMovePoint(raw + 33, v);
      if (raw[61] == 2) {
        const int32_t ref = KvsGetInt(raw + 57);
        ok = KvsRefOk(ref, int64_t(maps.References.size()));
        if (ok && ref > 0) KvsPutInt(raw + 57, KvsMapped(maps.References, ref));
      }
    }
    if (ok && HasKind(kPolygonKinds, r.Kind)) {
      KvsMovePoint(raw + line_piece::kStart, v);
      KvsMovePoint(raw + line_piece::kEnd, v);
      const int32_t p = KvsMapped(polygonMap, KvsGetInt(raw + line_piece::kPolygon));
      KvsPutInt(raw + line_piece::kPolygon, p);
      ok = p > 0 && KvsMapNeighbour(raw, line_piece::kPrevKind, line_piece::kPrevEntity, domainMap, surfaceMap) &&
           KvsMapNeighbour(raw, line_piece::kNextKind, line_piece::kNextEntity, domainMap, surfaceMap);
    }
    if (!ok) return kSkipped;
    r.Case = c;
    return kTaken;
  };
  // Each load read and mended into its own place, on worker threads in
  // pieces where the other model's loads lie whole in memory (where a read
  // moves no page): the fresh memory of the copies is mapped in there, not
  // page by page here. Taken below in table order, as one pass takes them.
  const int64_t count = from.Count();
  if (count <= 0) return;
  std::unique_ptr<TTeherRec[]> mended(new TTeherRec[size_t(count)]);
  std::vector<uint8_t> fate(static_cast<size_t>(count));
  constexpr int64_t kPieceLoads = 4096;
  constexpr int32_t kThreads = 8;
  TTeherRec probe;
  const bool onWorkers = count >= 2 * kPieceLoads && from.ReadRunInPlace(1, 1, &probe);
  auto run = [&](int64_t first, int64_t last) {
    for (int64_t i = first; i <= last; ++i) {
      TTeherRec& r = mended[size_t(i) - 1];
      if (onWorkers) from.ReadRunInPlace(i, 1, &r);
      else from.GetLoad(i, r);
      fate[size_t(i) - 1] = mend(r);
    }
  };
  if (onWorkers)
    solver::ParallelFor(
        (count + kPieceLoads - 1) / kPieceLoads,
        [&](int64_t p) { run(p * kPieceLoads + 1, std::min(count, (p + 1) * kPieceLoads)); }, kThreads);
  else
    run(1, count);
  std::vector<int32_t> taken;
  taken.reserve(size_t(count));
  for (int64_t i = 1; i <= count; ++i) {
    const uint8_t f = fate[size_t(i) - 1];
    if (f == kTaken) taken.push_back(int32_t(i));
    else if (f == kSkipped) ++report.SkippedRecords;
    else ++report.DroppedLoads;
  }
  // One pass appends them, every case counting its own, with one notice.
  TDBTeherObj& to = db.Loads();
  const int64_t loads = to.Count() + int64_t(taken.size());
  KvsReserve({{&to, loads}, {&to.Flags(), loads}});
  to.AddLoadsMade(int64_t(taken.size()),
                  [&](int64_t k, TTeherRec& load) { load = mended[size_t(taken[size_t(k)]) - 1]; });
}

void KvsMergeMasses(TKorvDataBase& db, TKorvDataBase& other, const TKvsBase& base, TKVSMergeReport& report) {
  TDBTomegObj& from = other.Masses();
  const int64_t nodes = other.Nodes().Count();
  for (int64_t i = 1; i <= from.Count(); ++i) {
    TTomegRec r;
    from.GetMass(i, r);
    if (!KvsInTable(r.Node, nodes)) {
      ++report.SkippedRecords;
      continue;
    }
    r.Node = int32_t(r.Node + base.N0);
    db.Masses().AddMass(r);
  }
}

// --- Dimension lines ---
// Each record moved, on the layer the background merge gave its layer, its
// nodes, lines, surfaces or domains through their maps, and each chain of the
// other model a chain of its own here. A record naming what the file lacks
// is skipped and counted.
void KvsMergeDimensions(TKorvDataBase& db, TKorvDataBase& other, const TVector3& v, const TKvsBase& base,
                        const std::vector<int32_t>& lineMap, const std::vector<int32_t>& surfaceMap,
                        const std::vector<int32_t>& domainMap, TKVSMergeReport& report) {
  TDBDimensionObj& from = other.Dimensions();
  TDBDimensionObj& to = db.Dimensions();
  const TSwapLong& layers = db.Background().LayerMap();
  const int64_t nodes = other.Nodes().Count();
  auto node = [&](int32_t n) { return KvsInTable(n, nodes) ? int32_t(n + base.N0) : 0; };
  auto moved = [&v](const TVector3& p) { return TVector3{p.x + v.x, p.y + v.y, p.z + v.z}; };
  std::map<int32_t, int32_t> groups;
  int64_t nextGroup = to.NewGroup();
  TDimensionRec r;
  std::string text;
  for (int64_t i = 1; i <= from.Count(); ++i) {
    if (!from.GetDimension(i, r)) continue;
    from.GetText(i, text);
    bool ok = true;
    if (r.Kind == dkOrthogonal || r.Kind == dkAligned || r.Kind == dkAngle) {
      for (int j = 1; j <= (r.Kind == dkAngle ? 4 : 2); ++j) {
        const int32_t ref = DimRef(r, j);
        if (ref > 0) {
          SetDimRef(r, j, node(ref));
          ok = ok && DimRef(r, j) > 0;
        }
        SetDimPoint(r, j, moved(DimPoint(r, j)));
      }
    } else if (r.Kind >= dkPlanLevel && r.Kind <= dkResultLabel) {
      const int32_t ref = r.Ref1;
      if (ref > 0) {
        switch (DimAnchorKind(r)) {
          case daNode: r.Ref1 = node(ref); break;
          case daLine1: case daLine2: case daLine3: r.Ref1 = KvsMapped(lineMap, ref); break;
          case daSurface: r.Ref1 = KvsMapped(surfaceMap, ref); break;
          case daDomain: r.Ref1 = KvsMapped(domainMap, ref); break;
          default: break;
        }
        ok = r.Ref1 > 0;
      }
      SetDimPoint(r, 1, moved(DimPoint(r, 1)));
    }
    if (!ok) {
      ++report.SkippedRecords;
      continue;
    }
    if (r.Layer > 0) r.Layer = layers.GetValue(r.Layer);
    if (r.Group > 0) {
      const int32_t group = r.Group;  // a copy: the record is packed
      auto [at, added] = groups.try_emplace(group, 0);
      if (added && nextGroup <= std::numeric_limits<int32_t>::max()) at->second = int32_t(nextGroup++);
      r.Group = at->second;
    }
    r.Selected = 0;
    to.AddDimension(r, text);
  }
}

// --- Perspectives, section lines and planes, parts, background drawings ---
void KvsMergeAuxiliaries(TKorvDataBase& db, TKorvDataBase& other, const std::vector<int32_t>& lineMap,
                         const std::vector<int32_t>& surfaceMap, const std::vector<int32_t>& domainMap,
                         const TKvsBase& base, const TVector3& v, double tolerance, TKVSMergeReport& report) {
  TPerspObj& views = db.Perspectives();
  for (int64_t i = 1; i <= other.Perspectives().Count(); ++i) {
    TPerspRec r;
    other.Perspectives().GetPerspective(i, r);
    if (const int64_t j = views.IndexOfName(r.Name.Get())) {
      TPerspRec o;
      views.GetPerspective(j, o);
      if (r.Alpha == o.Alpha && r.Beta == o.Beta && r.Gamma == o.Gamma && r.Distance == o.Distance) continue;
      std::string unique;
      views.MakeUniqueName(r.Name.Get(), 0, unique);
      r.Name.Set(unique);
    }
    views.Append(&r);
  }
  TDBMetszetObj& sectionLines = db.SectionLines();
  for (int64_t i = 1; i <= other.SectionLines().Count(); ++i) {
    TSectionLineRec r;
    other.SectionLines().GetSection(i, r);
    int64_t to = sectionLines.IndexOfName(r.Name.Get());
    if (to == 0) to = sectionLines.AddSection(r);
    std::vector<int32_t> lines, moved;
    other.SectionLines().GetLines(i, lines);
    for (const int32_t l : lines)
      if (const int32_t n = KvsMapped(lineMap, l); n > 0) moved.push_back(n);
    if (!moved.empty()) sectionLines.AddLines(to, int32_t(moved.size()), moved.data());
  }
  TDBMetszoSikObj& planes = db.SectionPlanes();
  for (int64_t i = 1; i <= other.SectionPlanes().Count(); ++i) {
    TSectionPlaneRec r;
    other.SectionPlanes().GetPlane(i, r);
    if (planes.IndexOfName(TDBMetszoSikObj::PlaneName(r)) == 0) planes.AddPlane(r);
  }
  db.Changed({ckModified});
  TDBReszletObj& parts = db.Parts();
  for (int64_t i = 1; i <= other.Parts().Count(); ++i) {
    TPartRec r;
    other.Parts().GetPart(i, r);
    int64_t to = parts.IndexOfName(r.Name.Get());
    if (to == 0) to = parts.AddPart(r);
    TReszletAdatA members;
    other.Parts().GetMembers(i, members);
    std::vector<int32_t> byKind[5];
    for (TReszletAdat m : members) {
      switch (m.Kind) {
        case pmNode: m.Index = KvsInTable(m.Index, other.Nodes().Count()) ? int32_t(m.Index + base.N0) : 0; break;
        case pmLine: m.Index = KvsMapped(lineMap, m.Index); break;
        case pmSurface: m.Index = KvsMapped(surfaceMap, m.Index); break;
        case pmDomain: m.Index = KvsMapped(domainMap, m.Index); break;
        default: break;
      }
      if (m.Index > 0 && m.Kind >= pmNode && m.Kind <= pmDomain) byKind[m.Kind].push_back(int32_t(m.Index));  // a copy: the record is packed
    }
    for (uint8_t k = pmNode; k <= pmDomain; ++k)
      if (!byKind[k].empty()) parts.AddMembers(to, int32_t(byKind[k].size()), byKind[k].data(), k);
  }
  // Its layers come under names of their own where the names are taken; the
  // layer map it leaves places the dimension lines.
  db.Background().MergeFrom(other.Background(), v, tolerance);
  KvsMergeDimensions(db, other, v, base, lineMap, surfaceMap, domainMap, report);
}

}  // namespace

TKVSMergeResult MergeModelFile(TKorvDataBase& db, const std::string& fileName, const TVector3& shift,
                               double tolerance, TKVSMergeReport& report) {
  report = TKVSMergeReport{};
  TKvsCounts counts{};
  // Opened, a model file cut short would give the tables before the cut,
  // read only; merged, they would be half a model. A file without a whole
  // header is no model file, which opening says.
  {
    std::string kvs, kve;
    ModelPairNames(fileName, kvs, kve);
    TPackedFile file;
    file.CreateOpenRead(kvs, 4096, 2);
    int64_t header = 0;
    if (file.FindBlock(kHeaderBlock, header) > 0 && header == int64_t(sizeof(TModelFileHeader)))
      report.CutAt = ModelFileCutAt(file);
    if (report.CutAt > 0) return kmDamaged;
    counts = KvsCountsInFile(file, db);
  }
  // The open model's room is made while the other file is read.
  TKvsRoomAhead room(db, counts);
  auto owned = std::make_unique<TKorvDataBase>();
  TKorvDataBase& other = *owned;
  other.Create();
  const bool opened = other.OpenTablesToCopy(fileName);
  room.Join();
  if (!opened) return kmOpenFailed;
  // Refused before anything is added: the combination record holds a fixed
  // number of cases.
  if (db.LoadCases().Count() + KvsAppendedCases(db, other, {}) > kMaxCombinationCases) {
    // The bound above counts every case as appended; recount with the groups
    // the merge would share only when it is too many.
    std::vector<int32_t> groups;
    TDBTeherCsoportObj& from = other.LoadGroups();
    const TKvsNames own = KvsGroupNames(db.LoadGroups());
    for (int64_t i = 1; i <= from.Count(); ++i) {
      const int64_t used = KvsSharedGroup(from, i, db.LoadGroups(), own);
      groups.push_back(used > 0 ? int32_t(used) : -1);
    }
    if (db.LoadCases().Count() + KvsAppendedCases(db, other, groups) > kMaxCombinationCases) return kmTooManyCases;
  }
  // Every merged object reports its change; the results they make stale are
  // cleared once.
  TDBChangeBatch batch(db);
  const TKvsBase base{db.Nodes().Count(),    db.Lines().Count(),   db.Surfaces().Count(),
                      db.Supports().Count(), db.Members().Count(), db.RigidBodies().Count()};
  db.ProgressBegin(kTextMergingModel, 5);
  room.Take();
  // Where the file's blocks held fewer than its tables came to.
  KvsReserveTables(db, {other.Nodes().Count(), other.Lines().Count(), other.Surfaces().Count(),
                        other.Loads().Count()});
  KvsMergeNodes(db, other, shift, base);
  db.ProgressStep();
  TKvsMaps maps;
  maps.Materials = KvsMergeMaterials(db, other);
  maps.Sections = KvsMergeSections(db, other);
  maps.References = KvsMergeReferences(db, other, shift);
  maps.RebarSteels = KvsMergeRebarSteels(db, other);
  std::vector<int32_t> lineMap, domainMap, surfaceMap, supportMap;
  std::vector<TKvsLineRefs> lineRefs;
  KvsMergeLines(db, other, base, maps, lineMap, lineRefs, report);
  KvsMergeDomains(db, other, maps, lineMap, domainMap, report);
  KvsMergeMembers(db, other, lineMap);
  KvsMergeSurfaces(db, other, base, maps, lineMap, domainMap, surfaceMap, report);
  KvsFixLineRefs(db, lineRefs, lineMap, surfaceMap, domainMap);
  KvsMergeReinforcement(other.Surfaces().Params(), other.Surfaces().Distribution(), db.Surfaces().Params(),
                        db.Surfaces().Distribution(), surfaceMap, maps, report);
  KvsMergeReinforcement(other.Domains().Params(), other.Domains().Distribution(), db.Domains().Params(),
                        db.Domains().Distribution(), domainMap, maps, report);
  KvsMergeSupports(db, other, base, maps, lineMap, surfaceMap, domainMap, supportMap, report);
  KvsMergeInterfaces(db, other, base, maps, lineMap, surfaceMap, report);
  db.ProgressStep();
  maps.Groups = KvsMergeGroups(db, other);
  maps.Cases = KvsMergeCases(db, other, maps.Groups, report);
  KvsMergeCombinations(db, other, maps.Cases);
  const std::vector<int32_t> polygonMap = KvsMergePolygons(db, other, maps, shift, report);
  KvsMergeLoads(db, other, base, maps, lineMap, surfaceMap, domainMap, supportMap, polygonMap, shift, report);
  KvsMergeMasses(db, other, base, report);
  db.ProgressStep();
  KvsMergeAuxiliaries(db, other, lineMap, surfaceMap, domainMap, base, shift, tolerance, report);
  db.ProgressStep();
  db.ProgressEnd();
  // Everything of the other model is in the open one now. Let go before the
  // coincident geometry is joined, its memory serves the join's own tables
  // and work arrays, and the merge's peak is lower by what it held.
  owned.reset();
  db.MergeCoincident(kKvsMergeKinds, true, tolerance);
  db.Changed({ckModified});
  return kmOk;
}
