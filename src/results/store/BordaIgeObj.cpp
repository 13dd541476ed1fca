/*
 * Holds the forces of ribs at three nodes per result, and derives their envelope and governing
 * values. TBordaIgeObj::Load reads the force block, adds the share of the plate beside the rib
 * and, if the model smooths results, averages ribs that meet at a joint. TBurkBordaIgeObj::Prepare
 * and TMertBordaIgeObj::Build load that object first when needed and condense it into 2 x ribs
 * records, minima before maxima, with side stores for the sources and combinations. The explaining
 * methods need a Build that stored records, and they share descriptor_, which GetCombination
 * copies out.
 */
#include "results/store/BordaIgeObj.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/BordaSimitObj.h"
#include "results/store/EnvelopedResults.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/RibGoverning.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kPhaseJoints = 11010, kPhasePlateShare = 11011, kPhaseEnvelope = 11012, kPhaseGoverning = 11013;
// The request that loads the rib forces.
constexpr int kRequestRibForces = 36;
// Byte position of the plate width in a line attribute record; the getter and the setter below
// must agree on it.
constexpr int32_t kPlateWidthAt = 84;
constexpr int32_t kRecordBytes = int32_t(sizeof(TBordaIgeRec));

using TAxes = std::array<std::array<double, 3>, 3>;

// Row i of the result is axis i, the layout the dot products in RibAdjacency count on.
TAxes AxesOf(const TLocalSystem& m) {
  TAxes a{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[size_t(i)][size_t(j)] = m[size_t(i)][j];
  return a;
}

// The model lines of the ribs by element number (the ribs' own order).
std::vector<int64_t> RibLines(TKorvDataBase& db, int32_t ribs) {
  // Index 0 is unused so that rib numbers index directly; an entry left at 0 means no line was
  // found for that rib.
  std::vector<int64_t> lines(size_t(std::max(ribs, 0)) + 1, 0);
  TDBVonalObj& table = db.Lines();
  int32_t rib = 0;
  for (int64_t i = 1; i <= table.Count() && rib < ribs; ++i)
    if (table.GetKind(i) == lkRib) lines[size_t(++rib)] = i;
  return lines;
}

float ReadPlateWidth(TKorvDataBase& db, int64_t line) {
  // Zeroed first, so if GetAttr fills nothing the width is 0 and AddPlateShare excludes the rib.
  TLineAttrRec a{};
  db.Lines().GetAttr(line, a);
  return RibPlateWidth(&a);
}

// One surface element beside a rib: which of its nine points follow the
// rib from start to end, and the turn from its axes into the rib's.
struct TPlateSide {
  // Number of the surface, from 1.
  int32_t Surface = 0;
  int32_t Points[3] = {};  // 0-based points of the force record
  // T[i][j] is the dot product of rib axis i and surface axis j.
  TAxes T{};
};

// Finds the surfaces whose edges lie on each rib and decides whether they can act as its plate. It
// maps lines back to ribs, collects surface and edge pairs per rib, then tests each rib. A rib
// that fails a test stays excluded and gets an empty list.
std::vector<std::vector<TPlateSide>> RibAdjacency(TKorvDataBase& db, const std::vector<int64_t>& ribLines,
                                                   std::vector<uint8_t>& excluded) {
  const int32_t ribs = int32_t(ribLines.size()) - 1;
  // 0 marks a line that is no rib.
  std::vector<int32_t> ribOfLine(size_t(db.LineCount()) + 1, 0);
  for (int32_t r = 1; r <= ribs; ++r)
    if (ribLines[size_t(r)] > 0) ribOfLine[size_t(ribLines[size_t(r)])] = r;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> chains(size_t(ribs) + 1);
  TDBFeluletObj& surfaces = db.Surfaces();
  const int64_t S = db.SurfaceCount();
  for (int64_t s = 1; s <= S; ++s) {
    const TSurfaceRec& rec = surfaces.Surface(s);
    const int corners = TDBFeluletObj::CornersOf(rec);
    for (int k = 1; k <= corners; ++k) {
      // The edge's line number is checked against the table before use, as it comes straight from
      // the surface record.
      const int32_t line = Val(rec.Edges[k - 1]);
      if (line >= 1 && line < int32_t(ribOfLine.size()) && ribOfLine[size_t(line)] > 0)
        chains[size_t(ribOfLine[size_t(line)])].push_back({int32_t(s), k});
    }
  }
  // Every rib starts excluded; the flag is cleared only after all tests have passed.
  excluded.assign(size_t(ribs) + 1, 1);
  std::vector<std::vector<TPlateSide>> out(size_t(ribs) + 1);
  for (int32_t r = 1; r <= ribs; ++r) {
    const auto& chain = chains[size_t(r)];
    // A rib needs one or two surface edges: one for a plate on one side, two for a plate that
    // continues across it.
    if (chain.empty() || chain.size() >= 3) continue;
    if (chain.size() == 2) {
      const TSurfaceRec& a = surfaces.Surface(chain[0].first);
      const TSurfaceRec& b = surfaces.Surface(chain[1].first);
      // Two sides count as one plate only with equal thickness.
      if (Val(a.Thickness) != Val(b.Thickness)) continue;
      // The two surfaces must also lie in one plane: three corners of the first span it, and c,
      // the mean of the second's corners, is measured against it.
      TVector3 p[3], c{};
      for (int k = 0; k < 3; ++k) surfaces.GetCornerPoint(chain[0].first, k + 1, p[k]);
      const int nb = TDBFeluletObj::CornersOf(b);
      for (int k = 1; k <= nb; ++k) {
        TVector3 q;
        surfaces.GetCornerPoint(chain[1].first, k, q);
        c.x += q.x / nb, c.y += q.y / nb, c.z += q.z / nb;
      }
      const double u[3] = {p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
      const double v[3] = {p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
      const double w[3] = {p[2].x - p[1].x, p[2].y - p[1].y, p[2].z - p[1].z};
      // Cross product of two triangle sides: the plane's normal, not yet of unit length, hence the
      // division by nl below.
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      const auto len = [](const double (&d)[3]) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); };
      const double longest = std::max({len(u), len(v), len(w)});
      // Corners on one line span no plane. Written as a negation so that a NaN is refused as well.
      if (!(nl > 0)) continue;
      const double dist = std::fabs((c.x - p[0].x) * n[0] + (c.y - p[0].y) * n[1] + (c.z - p[0].z) * n[2]) / nl;
      // The tolerance grows with the element: with a longest side of 5, the mean corner may lie up
      // to 0.05 off the plane.
      if (!(dist <= 0.01 * longest)) continue;
    }
    excluded[size_t(r)] = 0;
    const int64_t line = ribLines[size_t(r)];
    TLineInfoRec info{};
    db.Lines().GetLineInfo(line, info);
    TLocalFrame ribAxes{};
    db.Lines().GetLocalSystem(line, ribAxes);
    const TAxes R = AxesOf(ribAxes);
    for (const auto& [s, k] : chain) {
      const TSurfaceRec& rec = surfaces.Surface(s);
      const int corners = TDBFeluletObj::CornersOf(rec);
      TPlateSide side;
      side.Surface = s;
      // Corners have even numbers and the points between them odd ones, so edge k starts at 2k - 2
      // with its middle at 2k - 1. The remainder closes the ring: edge 4 of a quadrilateral is
      // points 6, 7, 0, and edge 3 of a triangle is 4, 5, 0.
      side.Points[0] = 2 * k - 2;
      side.Points[1] = 2 * k - 1;
      side.Points[2] = 2 * (k % corners);
      // The edge may run against the rib. If it starts at the rib's end node, the outer points
      // change places and the middle one stays; otherwise the share would be added to the wrong
      // ends.
      if (Val(rec.Corners[k - 1]) == info.EndNode) std::swap(side.Points[0], side.Points[2]);
      TLocalSystem surfaceAxes{};
      surfaces.GetLocalSystem(s, surfaceAxes);
      const TAxes Sx = AxesOf(surfaceAxes);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          double t = 0;
          for (int m = 0; m < 3; ++m) t += R[size_t(i)][size_t(m)] * Sx[size_t(j)][size_t(m)];
          side.T[size_t(i)][size_t(j)] = t;
        }
      out[size_t(r)].push_back(side);
    }
  }
  return out;
}

// With 4 ribs, result 2, rib 3 is record 1 x 4 + 3 = 7. A null store, which is the state after
// Clear, counts as having no records; the output is zeros whenever the return is false.
bool ReadRecord(const TSwapFile* store, int32_t ribs, int32_t result, int32_t rib, TBordaIgeRec& r) {
  r = TBordaIgeRec{};
  if (!store || ribs < 1 || result < 1 || rib < 1 || rib > ribs) return false;
  const int64_t at = int64_t(result - 1) * ribs + rib;
  if (at > store->Count() || !store->Get(at, &r)) {
    r = TBordaIgeRec{};
    return false;
  }
  return true;
}

}  // namespace

float RibPlateWidth(const void* lineAttr256) {
  float w = 0;
  std::memcpy(&w, static_cast<const uint8_t*>(lineAttr256) + kPlateWidthAt, sizeof w);
  return w;
}

// The record must be at least kPlateWidthAt + 4 bytes long; the bytes around the width are left
// alone.
void SetRibPlateWidth(void* lineAttr256, float width) {
  std::memcpy(static_cast<uint8_t*>(lineAttr256) + kPlateWidthAt, &width, sizeof width);
}

// --- Per result ---

TBordaIgeObj::TBordaIgeObj(TKorvDataBase& db, TPackedFile* file, uint16_t forceBlock, uint16_t jointBlock,
                           int32_t ribCount, TStatikaIEredmObj* set)
    : db_(db), file_(file), forceBlock_(forceBlock), jointBlock_(jointBlock), ribCount_(std::max(ribCount, 0)),
      set_(set) {}

TBordaIgeObj::~TBordaIgeObj() = default;

// The store itself is dropped, not just emptied, so one has to be made by Load or MakeInMemory
// before any Put.
void TBordaIgeObj::Clear() {
  store_.reset();
  excluded_.clear();
}

void TBordaIgeObj::MakeInMemory() {
  store_ = std::make_unique<TSwapFile>();
  store_->Create(kRecordBytes);
}

int32_t TBordaIgeObj::ResultCount() const {
  return ribCount_ > 0 && store_ ? int32_t(store_->Count() / ribCount_) : 0;
}

bool TBordaIgeObj::GetForce(int32_t result, int32_t rib, TBordaIgeRec& r) const {
  return ReadRecord(store_.get(), ribCount_, result, rib, r);
}

// Factor i belongs to result i + 1: factors 1.35, 0, 1.5 add 1.35 times result 1 and 1.5 times
// result 3. Results without a record are passed over. Sums run in double and are narrowed once at
// the end; with nothing to add the record becomes zeros.
void TBordaIgeObj::Combine(const TEredmBlokkV& d, int32_t rib, TBordaIgeRec& r) const {
  double sum[kRibValues] = {};
  TBordaIgeRec one;
  for (size_t i = 0; i < d.Factors.size(); ++i) {
    const double f = d.Factors[i];
    if (f == 0 || !GetForce(int32_t(i) + 1, rib, one)) continue;
    for (int k = 0; k < kRibValues; ++k) sum[k] += f * one.v[k / kRibComponents][k % kRibComponents];
  }
  for (int k = 0; k < kRibValues; ++k) r.v[k / kRibComponents][k % kRibComponents] = float(sum[k]);
}

// False also for a rib number out of range and before Load has worked out the plates.
bool TBordaIgeObj::Excluded(int32_t rib) const {
  return rib >= 1 && size_t(rib) < excluded_.size() && excluded_[size_t(rib)] != 0;
}

// Always starts from a new store, because the plate share is added in place and a second pass over
// the same records would count it twice. When the block is absent or does not fit, the store stays
// but is empty.
void TBordaIgeObj::Load() {
  Clear();
  store_ = std::make_unique<TSwapFile>();
  if (ribCount_ > 0)
    store_->CreateSwapped(kRecordBytes, ribCount_, 20, 10.0f);
  else
    store_->Create(kRecordBytes);
  if (!file_ || ribCount_ < 1 || forceBlock_ == 0) return;
  const int64_t bytes = file_->GetBlockSize(forceBlock_);
  // Only whole results of the model's ribs are read; anything else is a
  // block that does not belong to this model.
  if (bytes <= 0 || bytes % kRecordBytes != 0 || (bytes / kRecordBytes) % ribCount_ != 0) return;
  // With 4 ribs, a block of 12 records is 3 results, while one of 13 records has been refused
  // above.
  const int64_t results = bytes / kRecordBytes / ribCount_;
  std::vector<TBordaIgeRec> page(static_cast<size_t>(ribCount_));
  const int64_t pageBytes = int64_t(ribCount_) * kRecordBytes;
  for (int64_t r = 0; r < results; ++r) {
    // Positions in a block count from 1, hence the 1 added to the byte offset. One failed page
    // discards all pages read so far, so no partial set of results remains.
    if (!file_->ReadBlockPart(forceBlock_, 1 + r * pageBytes, pageBytes, page.data())) {
      store_->Clear();
      return;
    }
    store_->PutRange(int64_t(r) * ribCount_ + 1, ribCount_, page.data());
  }
  AddPlateShare();
}

// Adds to each rib the plate forces within its plate width, turned into the rib's axes, so that
// the record stands for rib and plate together. Excluded ribs keep their element forces.
void TBordaIgeObj::AddPlateShare() {
  const int32_t ribs = ribCount_;
  if (ribs < 1 || !store_ || !set_) return;
  // Edges, corners and local axes are read next, so pending changes to lines and surfaces must be
  // worked in first.
  db_.ProcessChanges({ckLineElements, ckSurfaceElements});
  TFeluletIgeObj* surfaces = set_->SurfaceForces.get();
  if (surfaces && !surfaces->Opened() && file_) surfaces->Open(*file_);
  const int32_t results = int32_t(store_->Count() / ribs);
  const std::vector<int64_t> lines = RibLines(db_, ribs);
  // This also fills excluded_, which the width check below then adds to.
  const std::vector<std::vector<TPlateSide>> sides = RibAdjacency(db_, lines, excluded_);
  std::vector<float> width(size_t(ribs) + 1, 0.0f);
  for (int32_t k = 1; k <= ribs; ++k) {
    if (lines[size_t(k)] > 0) width[size_t(k)] = ReadPlateWidth(db_, lines[size_t(k)]);
    // A width that is no positive number (a damaged line record) carries
    // no plate: the rib keeps its element forces.
    const float w = width[size_t(k)];
    if (!(w > 0) || !std::isfinite(w)) excluded_[size_t(k)] = 1;
  }
  {
    TProgressRange progress(db_, kPhasePlateShare, results);
    TFelIgeRec plate;
    TBordaIgeRec rec;
    for (int32_t r = 1; r <= results; ++r) {
      for (int32_t k = 1; k <= ribs; ++k) {
        const auto& beside = sides[size_t(k)];
        if (excluded_[size_t(k)] || beside.empty() || !surfaces) continue;
        const int64_t at = int64_t(r - 1) * ribs + k;
        store_->Get(at, &rec);
        // The width is split evenly: 1.2 with surfaces on both sides gives 0.6 each, and a single
        // surface carries the full 1.2.
        const double share = double(width[size_t(k)]) / double(beside.size());
        for (const TPlateSide& side : beside) {
          surfaces->GetForces(r, side.Surface, plate);
          for (int node = 0; node < kRibNodes; ++node) {
            float f[kSurfaceForceValues];
            std::memcpy(f, &plate.p[side.Points[node]], sizeof f);
            // Surface values 3 to 7 as a symmetric matrix in the surface's axes: 3 and 4 on the
            // diagonal, 5 between the two in-plane axes, 6 and 7 linking them to the third. The
            // last diagonal entry has no value and is 0.
            const double M[3][3] = {{f[3], f[5], f[6]}, {f[5], f[4], f[7]}, {f[6], f[7], 0}};
            const auto& T = side.T;
            // r11 is the matrix taken twice along the rib axis, r13 once along it and once along
            // the rib's third axis. When rib and surface axes coincide, T is the identity and they
            // are simply f[3] and f[6].
            double r11 = 0, r13 = 0;
            for (int i = 0; i < 3; ++i)
              for (int j = 0; j < 3; ++j) {
                r11 += T[0][size_t(i)] * M[i][j] * T[0][size_t(j)];
                r13 += T[0][size_t(i)] * M[i][j] * T[2][size_t(j)];
              }
            rec.v[node][2] = float(rec.v[node][2] + r13 * share);
            rec.v[node][4] = float(rec.v[node][4] + r11 * share);
          }
        }
        // Written once per rib, after all sides have been added to the same record.
        store_->Put(at, &rec);
      }
      db_.ProgressStep();
    }
  }
  // Averaging comes last so that it works on forces that already include the plate.
  if (db_.ModelSettings.SmoothingMode != 0) AverageJoints();
}

// Where two ribs meet at a joint, gives both the mean of their end forces, result by result.
// Without a joint block, or without nodes, the forces stay as they are.
void TBordaIgeObj::AverageJoints() {
  const int32_t ribs = ribCount_;
  if (ribs < 1 || !store_ || !set_ || !file_ || jointBlock_ == 0) return;
  const int32_t nodes = int32_t(db_.NodeCount());
  const int32_t results = int32_t(store_->Count() / ribs);
  if (nodes < 1) return;
  const std::vector<int64_t> lines = RibLines(db_, ribs);
  std::vector<int32_t> ribOfLine(size_t(db_.LineCount()) + 1, 0);
  std::vector<float> width(size_t(ribs) + 1, 0.0f);
  for (int32_t k = 1; k <= ribs; ++k)
    if (lines[size_t(k)] > 0) {
      ribOfLine[size_t(lines[size_t(k)])] = k;
      width[size_t(k)] = ReadPlateWidth(db_, lines[size_t(k)]);
    }
  // Turns a line number from a joint record into a rib number, 0 for anything that is no rib.
  auto ribOf = [&](int32_t line) {
    return line >= 1 && line < int32_t(ribOfLine.size()) ? ribOfLine[size_t(line)] : 0;
  };
  constexpr int32_t kJoint = int32_t(sizeof(TBordaSimitRec));
  std::vector<TBordaSimitRec> joints(static_cast<size_t>(nodes));
  const int32_t entries = set_->EntryCount();
  TProgressRange progress(db_, kPhaseJoints, entries);
  for (int32_t e = 1; e <= entries; ++e) {
    for (int32_t step = 1; step <= set_->GetResultCount(e); ++step) {
      const int32_t r = set_->GetResultNumber(e, step);
      // The set can name results that the force block does not hold.
      if (r < 1 || r > results) continue;
      // One joint record per node and result, addressed in bytes from 1. If a result's page cannot
      // be read, that result is left unaveraged.
      const int64_t offset = int64_t(r - 1) * nodes * kJoint + 1;
      if (!file_->ReadBlockPart(jointBlock_, offset, int64_t(nodes) * kJoint, joints.data())) continue;
      for (const TBordaSimitRec& j : joints) {
        if (j.Kind != 2) continue;
        const int32_t a = ribOf(Val(j.Rib1)), b = ribOf(Val(j.Rib2));
        const uint8_t endA = j.End1, endB = j.End2;
        // Two different ribs are needed, each joined at its first or third node; node 2 is the
        // middle of a rib. Ends 1 and 3 become indices 0 and 2 below.
        if (a == 0 || b == 0 || a == b || (endA != 1 && endA != 3) || (endB != 1 && endB != 3)) continue;
        // Ribs with different plate widths carry different shares and are not averaged. The
        // negated test also skips NaN widths.
        if (!(width[size_t(a)] == width[size_t(b)])) continue;
        TBordaIgeRec ra, rb;
        const int64_t atA = int64_t(r - 1) * ribs + a, atB = int64_t(r - 1) * ribs + b;
        store_->Get(atA, &ra);
        store_->Get(atB, &rb);
        const int na = endA - 1, nb = endB - 1;
        for (int c = 0; c < kRibComponents; ++c) {
          // Both ribs leaving (or both reaching) the node: their transverse
          // shear and moment about z point opposite ways.
          const bool opposed = (c == 2 || c == 5) && endA == endB;
          if (opposed) ra.v[na][c] = -ra.v[na][c];
          // With both ribs starting at the node and shears 10 and -6, the first is turned to -10,
          // the mean is -8, and the ribs get 8 and -8.
          const float mean = float(0.5 * (double(ra.v[na][c]) + double(rb.v[nb][c])));
          rb.v[nb][c] = mean;
          ra.v[na][c] = opposed ? -mean : mean;
          // The middle is set to the mean of both ends, so the forces run linearly along the rib.
          // When the other end is averaged at its own joint, this is done again with the new end
          // value.
          ra.v[1][c] = float(0.5 * (double(ra.v[0][c]) + double(ra.v[2][c])));
          rb.v[1][c] = float(0.5 * (double(rb.v[0][c]) + double(rb.v[2][c])));
        }
        // Stored at once, because a later joint of the same result may read either rib again.
        store_->Put(atA, &ra);
        store_->Put(atB, &rb);
      }
    }
    db_.ProgressStep();
  }
}

// --- Envelope ---

TBurkBordaIgeObj::TBurkBordaIgeObj(TKorvDataBase& db, int32_t ribCount, TStatikaIEredmObj& set,
                                   TBordaIgeObj& perCase)
    : TBordaIgeObj(db, nullptr, 0, 0, ribCount, &set), owner_(set), perCase_(perCase) {
  source_.Create(int32_t(sizeof(TBordaIgeSourceRec)));
}

void TBurkBordaIgeObj::Clear() {
  TBordaIgeObj::Clear();
  source_.Clear();
}

bool TBurkBordaIgeObj::GetSource(int32_t extremeKind, int32_t rib, TBordaIgeSourceRec& s) const {
  return GetRibExtremeRecord(source_, ribCount_, extremeKind, rib, s);
}

// Brings the per-result forces up to date before building on them. MakeInMemory must follow Clear,
// which drops the store; an early return then leaves an empty store, not a null one.
void TBurkBordaIgeObj::Prepare() {
  db_.ProcessChanges({kRequestRibForces});
  if (!perCase_.Loaded()) perCase_.Load();
  Clear();
  MakeInMemory();
  const int32_t R = ribCount_;
  if (R < 1 || perCase_.RibCount() != R) return;
  const std::vector<int32_t> included = EnvelopedResults(owner_, perCase_.ResultCount());
  if (included.empty()) return;
  TProgressRange progress(db_, kPhaseEnvelope, double(included.size()));
  // First half minima, second half maxima: with 3 ribs, rib 1 sits at indices 0 and 3.
  std::vector<TBordaIgeRec> value(2 * size_t(R));
  std::vector<TBordaIgeSourceRec> source(2 * size_t(R));
  // The 16-bit source cannot hold a result number above 32767; such a result is recorded as 0.
  const int16_t first = included.front() <= INT16_MAX ? int16_t(included.front()) : int16_t(0);
  for (int32_t k = 0; k < R; ++k) {
    // Starting from the first included result, not zero, keeps a force that is negative throughout
    // from getting the maximum 0.
    perCase_.GetForce(included.front(), k + 1, value[size_t(k)]);
    value[size_t(R + k)] = value[size_t(k)];
    for (int32_t i = 0; i < kRibValues; ++i) source[size_t(k)].Result[i] = source[size_t(R + k)].Result[i] = first;
  }
  db_.ProgressStep();
  TBordaIgeRec in;
  for (size_t n = 1; n < included.size(); ++n) {
    const int32_t res = included[n];
    const int16_t tag = res <= INT16_MAX ? int16_t(res) : int16_t(0);
    for (int32_t k = 0; k < R; ++k) {
      perCase_.GetForce(res, k + 1, in);
      TBordaIgeRec& lo = value[size_t(k)];
      TBordaIgeRec& hi = value[size_t(R + k)];
      // Each value is compared on its own, so one record can mix results: 4, -2, 4 from results 1,
      // 2, 3 gives minimum -2 from 2 and maximum 4 from 1.
      for (int32_t i = 0; i < kRibValues; ++i) {
        const int node = i / kRibComponents, c = i % kRibComponents;
        const float v = in.v[node][c];
        // Strictly: on equal values the earlier result stays.
        if (v < lo.v[node][c]) {
          lo.v[node][c] = v;
          source[size_t(k)].Result[i] = tag;
        }
        if (v > hi.v[node][c]) {
          hi.v[node][c] = v;
          source[size_t(R + k)].Result[i] = tag;
        }
      }
    }
    db_.ProgressStep();
  }
  store_->PutRange(1, 2 * int64_t(R), value.data());
  source_.PutRange(1, 2 * int64_t(R), source.data());
}

// --- Governing ---

TMertBordaIgeObj::TMertBordaIgeObj(TKorvDataBase& db, int32_t ribCount, TStatikaIEredmObj& set,
                                   TBordaIgeObj& perCase)
    : TBurkBordaIgeObj(db, ribCount, set, perCase) {
  combinations_.Create(int32_t(sizeof(TBordaIgeCombRec)));
  // Gives the descriptor a defined state before the first explanation.
  InitResultBlock(set.ResultCount(), descriptor_);
}

void TMertBordaIgeObj::Clear() {
  TBurkBordaIgeObj::Clear();
  combinations_.Clear();
  buildError_.clear();
  buildFailed_ = false;
}

bool TMertBordaIgeObj::GetCombinationRecord(int32_t extremeKind, int32_t rib, TBordaIgeCombRec& c) const {
  return GetRibExtremeRecord(combinations_, ribCount_, extremeKind, rib, c);
}

// False only for an invalid model; having no ribs or results counts as success with an empty
// store.
bool TMertBordaIgeObj::Build() {
  db_.ProcessChanges({kRequestRibForces});
  if (!perCase_.Loaded()) perCase_.Load();
  Clear();
  MakeInMemory();
  const int32_t R = ribCount_;
  if (R < 1 || perCase_.RibCount() != R || perCase_.ResultCount() < 1) return true;
  // Load groups cached by an earlier build are dropped, so the combinations follow the present
  // model.
  model_.Reset();
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) {
    // Refused before anything was stored.
    buildError_ = model.Error;
    buildFailed_ = true;
    return false;
  }
  TProgressRange progress(db_, kPhaseGoverning, R);
  // Minima and maxima of a rib lie R records apart and are written in the same round, so the whole
  // range is set up beforehand.
  store_->ZeroRange(1, 2 * int64_t(R));
  combinations_.ZeroRange(1, 2 * int64_t(R));
  std::vector<TGoverningValue> values;
  TBordaIgeRec rec;
  for (int32_t k = 1; k <= R; ++k) {
    BuildGoverningRecord(
        model, kRibValues,
        [&](int32_t c, float* v) {
          perCase_.GetForce(c, k, rec);
          std::memcpy(v, rec.v, sizeof rec.v);
        },
        values);
    TBordaIgeRec lo{}, hi{};
    TBordaIgeCombRec loComb{}, hiComb{};
    for (int32_t i = 0; i < kRibValues; ++i) {
      // Value i of a record is node i / kRibComponents, component i % kRibComponents, the order in
      // which the memcpy above lays out the forces.
      const TGoverningValue& g = values[size_t(i)];
      lo.v[i / kRibComponents][i % kRibComponents] = g.Min;
      hi.v[i / kRibComponents][i % kRibComponents] = g.Max;
      SetGoverningCombination(loComb, hiComb, i, g);
    }
    store_->Put(k, &lo);
    store_->Put(int64_t(R) + k, &hi);
    combinations_.Put(k, &loComb);
    combinations_.Put(int64_t(R) + k, &hiComb);
    db_.ProgressStep();
  }
  return true;
}

// Rebuilds the combination behind one governing value and the rib's forces in it. The outputs and
// the descriptor are reset before the checks, so a refused request does not leave the previous
// combination behind for GetCombination.
void TMertBordaIgeObj::ExplainRib(int32_t rib, int32_t component, int32_t node, int32_t extremeKind,
                                  std::string& text, TBordaIgeRec& record) {
  text.clear();
  record = TBordaIgeRec{};
  const int32_t results = owner_.ResultCount() > 0 ? owner_.ResultCount() : perCase_.ResultCount();
  InitResultBlock(results, descriptor_);
  descriptor_.ExtremeKind = extremeKind;
  descriptor_.Component = component;
  TBordaIgeCombRec comb;
  if (component < 1 || component > kRibComponents || node < 1 || node > kRibNodes ||
      !GetCombinationRecord(extremeKind, rib, comb))
    return;
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) return;
  // Node and component count from 1 here and from 0 in the record, hence the two subtractions.
  const int32_t chosen = (node - 1) * kRibComponents + component - 1;
  std::vector<float> values;
  TExplained e;
  TBordaIgeRec rec;
  ExplainRecord(
      model, comb.Leading[chosen], comb.Leading2[chosen], comb.Members[chosen], extremeKind, kRibValues, chosen,
      results,
      [&](int32_t c, float* v) {
        perCase_.GetForce(c, rib, rec);
        std::memcpy(v, rec.v, sizeof rec.v);
      },
      // The governing component keeps its sign at every node.
      [&](int32_t k) { return k % kRibComponents == component - 1; }, values, e);
  // The move replaces the whole descriptor, including the kind and component set above, so both
  // are set again.
  descriptor_ = std::move(e.Descriptor);
  descriptor_.ExtremeKind = extremeKind;
  descriptor_.Component = component;
  descriptor_.Text = e.Text;
  text = e.Text;
  for (int32_t i = 0; i < kRibValues; ++i) record.v[i / kRibComponents][i % kRibComponents] = values[size_t(i)];
}

void TMertBordaIgeObj::Explain(int64_t line, int32_t component, int32_t node, int32_t extremeKind,
                               std::string& text, TBordaIgeRec& record) {
  // Rib 0, for a line that is no rib, has no combination record, so the explanation comes out
  // empty.
  int32_t rib = 0;
  if (line >= 1 && line <= db_.LineCount() && db_.Lines().GetKind(line) == lkRib)
    rib = db_.Lines().GetResultIndex(line);
  ExplainRib(rib, component, node, extremeKind, text, record);
}

// Runs a full explanation for its effect on the descriptor and drops the text and forces. If
// nothing could be explained, the caller gets the freshly reset descriptor carrying just the kind
// and component.
void TMertBordaIgeObj::GetCombination(int64_t line, int32_t component, int32_t node, int32_t extremeKind,
                                      TEredmBlokkV& d) {
  std::string text;
  TBordaIgeRec record;
  Explain(line, component, node, extremeKind, text, record);
  CopyResultBlock(descriptor_, d);
}
