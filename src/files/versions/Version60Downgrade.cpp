/*
 * Rewrites the 6.0 tables of a model into their 5.0 ids and sizes, cutting out the fields 5.0
 * lacks. Surface elements and line supports share one TReferences, which collects explicit
 * reference records and is saved once after both are done. The geometry supports are then
 * renumbered, and the loads follow that numbering. Each loss is noted in dropped, and blocks
 * without a 5.0 form are deleted at the end, after the checks that need their sizes.
 */
#include "files/versions/Version60Downgrade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "files/VersionSteps.h"
#include "files/versions/Version70Stage1.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/stores/PackedFile.h"

using vsteps::Get;
using vsteps::Put;

namespace {

enum : uint16_t {
  M1 = 1, M23 = 23, M307 = 307, M311 = 311, M312 = 312, M313 = 313, M316 = 316, M324 = 324, M326 = 326,
  M328 = 328, M351 = 351, M393 = 393, M394 = 394, M395 = 395, M400 = 400, M416 = 416, M440 = 440, M458 = 458,
  M459 = 459, M460 = 460, M463 = 463, M464 = 464, M465 = 465, M467 = 467, M468 = 468, M477 = 477, M478 = 478,
  M480 = 480, M485 = 485, M486 = 486, M497 = 497, M498 = 498, M499 = 499, M500 = 500, M501 = 501, M516 = 516,
};

constexpr int32_t kReference = 73, kCase = 459, kLoad = 117, kView60 = 26973, kView55 = 17514;

// Both first and last are copied, so 41 to 69 is 29 bytes.
void Take(uint8_t* n, int32_t at, const uint8_t* o, int32_t first, int32_t last) {
  std::memcpy(n + at, o + first, size_t(last - first + 1));
}

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector stays zero.
TVector3 Unit(const TVector3& a) {
  const double l = std::sqrt(Dot(a, a));
  return l > 0 ? TVector3{a.x / l, a.y / l, a.z / l} : TVector3{};
}
// The mean of the corners; count is the divisor and must not be 0.
TVector3 Centre(const TVector3* corners, int32_t count) {
  TVector3 c;
  for (int32_t k = 0; k < count; ++k) c = {c.x + corners[k].x, c.y + corners[k].y, c.z + corners[k].z};
  return {c.x / count, c.y / count, c.z / count};
}
// Crosses the first edge with the direction from corner 0 to the centre. A unit square in the xy
// plane, starting (0,0,0), (1,0,0), gives (1,0,0) x (0.5,0.5,0) and so (0,0,1). With two corners
// both directions are parallel and no usable normal comes out.
TVector3 Normal(const TVector3* corners, int32_t count) {
  return Unit(Cross(Sub(corners[1], corners[0]), Sub(Centre(corners, count), corners[0])));
}
int32_t LargestComponent(const TVector3& v) {
  int32_t k = 0;
  // The strict comparison lets the lower index win a tie, so (1,1,0) gives 0.
  for (int32_t i = 1; i < 3; ++i)
    if (std::fabs(v[i]) > std::fabs(v[k])) k = i;
  return k;
}

// The reference records of 5.0: found again by direction, else appended.
class TReferences {
 public:
  explicit TReferences(const TPackedFile& m) : table_(m, M23, kReference) {}
  // Answers the record number to store in an element or support. Only the direction d, expected to
  // have unit length, is compared: 0.9999 allows about 0.8 degrees, and the opposite direction
  // does not match. The point p is used for a new record only, so a found one may lie elsewhere. A
  // zero d matches nothing and appends a record each time.
  int32_t Find(const TVector3& p, const TVector3& d) {
    for (int64_t i = 1; i <= table_.Count(); ++i) {
      const uint8_t* r = table_.At(i, "reference point");
      const TVector3 e{Get<double>(r, 25), Get<double>(r, 33), Get<double>(r, 41)};
      if (r[0] == 1 && Dot(e, d) >= 0.9999) return int32_t(i);
    }
    uint8_t r[kReference] = {};
    r[0] = 1;
    for (int32_t k = 0; k < 3; ++k) {
      Put<double>(r, 1 + 8 * k, p[k]);
      Put<double>(r, 25 + 8 * k, d[k]);
    }
    changed_ = true;
    return int32_t(table_.Append(r));
  }
  // Must run after the last Find, otherwise elements and supports would hold numbers of records
  // missing from M23.
  void Save(TPackedFile& m) const {
    if (changed_) table_.Save(m, M23);
  }

 private:
  vsteps::TRecordTable table_;
  bool changed_ = false;
};

TVector3 NodePoint(const vsteps::TRecordTable& nodes, int32_t node) {
  const uint8_t* p = nodes.At(node, "node");
  return {Get<double>(p, 0), Get<double>(p, 8), Get<double>(p, 16)};
}

void Materials(TPackedFile& m) {
  vsteps::RewriteTable(m, M460, 253, M316, 173, [](int64_t, const uint8_t* o, uint8_t* n) {
    // The name returns to a 12-character field; bytes 0 to 44 and 173 onward of the 6.0 record
    // have no place in the old one.
    vsteps::CopyShortString(o + 45, 15, n, 12);
    std::memcpy(n + 13, o + 61, 8);
    Take(n, 21, o, 69, 172);
  });
}

void SurfaceElements(TPackedFile& m, const vsteps::TRecordTable& nodes, TReferences& references) {
  vsteps::RewriteTable(m, M486, 85, M324, 66, [&](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 36);
    Take(n, 37, o, 41, 69);
    // Offsets are those of the 5.0 record, where old byte 45 has become 41. Elements with 0 there
    // need no references, and those with both numbers set keep them.
    if (n[41] == 0 || (Get<int32_t>(n, 42) != 0 && Get<int32_t>(n, 46) != 0)) return;
    // Keeps the corner count within the array of four and at the two that the direction functions
    // need.
    const int32_t count = std::clamp<int32_t>(n[0], 2, 4);
    TVector3 corners[4];
    for (int32_t k = 0; k < count; ++k) corners[k] = NodePoint(nodes, Get<int32_t>(n, 1 + 4 * k));
    const TVector3 c = Centre(corners, count);
    // The number at 46 is the local x reference, the one at 42 local z; only a missing one is
    // filled, with the element's centre as its point.
    if (Get<int32_t>(n, 46) == 0) Put<int32_t>(n, 46, references.Find(c, v60::DefaultLocalX(corners, count)));
    if (Get<int32_t>(n, 42) == 0) Put<int32_t>(n, 42, references.Find(c, v60::DefaultLocalZ(corners, count)));
  });
}

void Supports(TPackedFile& m) {
  const auto head = [](const uint8_t* o, uint8_t* n) { std::memcpy(n, o, 21); };
  vsteps::RewriteTable(m, M498, 260, M312, 237, [&](int64_t, const uint8_t* o, uint8_t* n) {
    head(o, n);
    n[21] = o[29];
    std::memcpy(n + 22, o + 30, 8);
  });
  vsteps::RewriteTable(m, M497, 260, M311, 237, [&](int64_t, const uint8_t* o, uint8_t* n) {
    head(o, n);
    Take(n, 21, o, 29, 40);
    // Leaves out 41 to 55, the 15 bytes the upgrade puts in as zeros.
    Take(n, 33, o, 56, 259);
  });
  vsteps::RewriteTable(m, M499, 260, M313, 237, [&](int64_t, const uint8_t* o, uint8_t* n) {
    head(o, n);
    Take(n, 21, o, 29, 40);
    std::memcpy(n + 33, o + 56, 4);
    std::memcpy(n + 37, o + 60, 4);
    // Bytes 64 to 71 have no 5.0 counterpart and are skipped.
    Take(n, 41, o, 72, 91);
  });
  vsteps::RewriteTable(m, M500, 260, M393, 237, [&](int64_t, const uint8_t* o, uint8_t* n) {
    head(o, n);
    Take(n, 21, o, 29, 90);
  });
  vsteps::RewriteTable(m, M501, 260, M394, 237, [&](int64_t, const uint8_t* o, uint8_t* n) {
    head(o, n);
    Take(n, 21, o, 29, 55);
  });
}

// Line supports left to the default reference get an explicit one.
void LineSupportReferences(TPackedFile& m, const vsteps::TRecordTable& nodes, TReferences& references) {
  // Needs M324 in its 66-byte form, so SurfaceElements has to run first; M311 and M313 come from
  // Supports in the same way.
  const vsteps::TRecordTable lines(m, M307, 8), elements(m, M324, 66);
  const auto fill = [&](uint16_t id, bool edges) {
    vsteps::FilterTable(m, id, 237, [&](int64_t, uint8_t* s) {
      if (Get<int32_t>(s, 16) != 0) return true;
      if (edges) {
        const int32_t element = Get<int32_t>(s, 33);
        // An edge on an element with byte 41 set keeps 0 as its reference.
        if (element != 0 && elements.At(element, "surface element")[41] != 0) return true;
      }
      const uint8_t* line = lines.At(Get<int32_t>(s, 0), "line");
      TVector3 p = NodePoint(nodes, Get<int32_t>(line, 0)), q = NodePoint(nodes, Get<int32_t>(line, 4));
      // Value 2 selects the line's second end, so the reference point and direction start from
      // there.
      if (s[20] == 2) std::swap(p, q);
      Put<int32_t>(s, 16, references.Find(p, Unit(Sub(DefaultRefPoint(p, q), p))));
      // Returning true keeps the record; this filter changes supports but removes none.
      return true;
    });
  };
  fill(M311, false);
  fill(M313, true);
}

void SmallTables(TPackedFile& m) {
  vsteps::RewriteTable(m, M463, 40, M395, 38, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 17);
    // Only the low 16 bits fit the old field, so numbers up to 65535 survive unchanged.
    Put<uint16_t>(n, 18, uint16_t(Get<int32_t>(o, 18)));
    std::memcpy(n + 20, o + 22, 2);
    Take(n, 22, o, 24, 39);
  });
  vsteps::RewriteTable(m, M464, 48, M400, 36, [](int64_t, const uint8_t* o, uint8_t* n) {
    Put<uint16_t>(n, 0, uint16_t(Get<int32_t>(o, 0)));
    // Only bit 0 of the 6.0 flags goes over: 3 gives 1, 2 gives 0.
    n[2] = Get<uint16_t>(o, 46) & 1;
    vsteps::CopyShortString(o + 4, 32, n + 3, 32);
  });
}

// Supports of kinds 5.0 cannot hold go; answers the new number of each
// old one (0: gone).
std::vector<int32_t> GeometrySupports(TPackedFile& m, uint8_t& dropped) {
  // One entry for each old support, in order: if the second of three goes, this becomes 1, 0, 2.
  std::vector<int32_t> numbers;
  const vsteps::TRecordTable old(m, M516, 127);
  vsteps::TRecordTable kept(65);
  for (int64_t i = 1; i <= old.Count(); ++i) {
    const uint8_t* o = old.At(i, "support");
    const uint8_t kind = o[106];
    const bool withElement = kind == 2 || kind == 5 || kind == 6;
    // These kinds need the number at 111; with 0 there the support is dropped.
    if (withElement && Get<int32_t>(o, 111) == 0) {
      numbers.push_back(0);
      dropped |= ddSupports;
      continue;
    }
    uint8_t n[65] = {};
    std::memcpy(n, o, 52);
    n[52] = kind;
    if (kind == 1 || kind == 3 || withElement) std::memcpy(n + 53, o + 107, 4);
    if (withElement) {
      std::memcpy(n + 57, o + 111, 4);
      std::memcpy(n + 61, o + 115, 4);
    }
    numbers.push_back(int32_t(kept.Append(n)));
  }
  if (vsteps::HasBlock(m, M516)) {
    // Deleted before saving, so that no old M326 remains when every support was dropped.
    m.DeleteBlock(M326);
    if (kept.Count() > 0) kept.Save(m, M326);
    m.DeleteBlock(M516);
  }
  return numbers;
}

void Loads(TPackedFile& m, const std::vector<int32_t>& supports, uint8_t& dropped) {
  if (m.GetBlockRecordCount(M440, kCase) < 1) return;
  vsteps::TRecordTable cases(m, M440, kCase);
  bool changed = false;
  vsteps::FilterTable(m, M328, kLoad, [&](int64_t, uint8_t* l) {
    const uint8_t kind = l[8];
    // Load kinds 25 to 29 always go, whatever they refer to.
    bool gone = kind >= 25 && kind <= 29;
    if (kind == 30) {
      const int32_t s = Get<int32_t>(l, 4);
      if (s >= 1 && s <= int32_t(supports.size())) {
        // Kind 30 names a geometry support by number. With the numbering 1, 0, 2 a load on support
        // 3 moves to 2, and a load on support 2 goes.
        Put<int32_t>(l, 4, supports[size_t(s - 1)]);
        gone = supports[size_t(s - 1)] == 0;
      }
    }
    if (!gone) return true;
    const int32_t lc = Get<int32_t>(l, 0);
    if (lc >= 1 && lc <= cases.Count()) {
      uint8_t* c = cases.At(lc, "load case");
      // The load case counts its loads, so each dropped load takes one off.
      Put<int32_t>(c, 16, Get<int32_t>(c, 16) - 1);
      changed = true;
    }
    dropped |= ddLoads;
    return false;
  });
  if (changed) cases.Save(m, M440);
}

void Settings(TPackedFile& m) {
  vsteps::RewriteTable(m, M465, 60, M416, 59, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 26);
    Take(n, 27, o, 28, 59);
    if (o[27] != 0) Put<float>(n, 27, -Get<float>(n, 27));
  });
  const int32_t size = m.GetBlockSize(M477);
  if (size > 0 && size % kView60 == 0)
    vsteps::RewriteTable(m, M477, kView60, M459, kView55, [](int64_t, const uint8_t* o, uint8_t* n) {
      Take(n, 0, o, 0, 322);
      // Only the first 129 of the 200 entries fit; the rest are lost. The sources start at 339
      // because the 6.0 fields at 323 to 338 are skipped.
      for (int32_t k = 0; k < 129; ++k) {
        std::memcpy(n + 323 + 4 * k, o + 339 + 4 * k, 4);
        std::memcpy(n + 839 + 124 * k, o + 1139 + 124 * k, 124);
        n[16835 + k] = o[25939 + k];
        std::memcpy(n + 16964 + 4 * k, o + 26139 + 4 * k, 4);
      }
      Take(n, 17480, o, 26939, 26954);
      // The old tail has 34 bytes: 16 are copied and the last 18, from 17496, are set to 1.
      std::fill(n + 17496, n + kView55, uint8_t(1));
    });
  vsteps::RewriteSingle(m, M478, 1176, M458, 821, [](int64_t, const uint8_t* o, uint8_t* n) {
    // Joins the three ranges the upgrade had spread out; 607 to 890 and 1020 to 1090 are left
    // behind.
    Take(n, 0, o, 0, 606);
    Take(n, 607, o, 891, 1019);
    Take(n, 736, o, 1091, 1175);
  });
  vsteps::RewriteTable(m, M485, 306, M351, 225, [](int64_t, const uint8_t* o, uint8_t* n) {
    Take(n, 0, o, 0, 67);
    n[68] = o[69];
    Take(n, 69, o, 70, 141);
    Take(n, 141, o, 142, 145);
    Take(n, 145, o, 146, 225);
  });
}

}  // namespace

namespace v60 {

TVector3 DefaultLocalX(const TVector3* corners, int32_t count) {
  const TVector3 n = Normal(corners, count);
  // The x axis is laid into the element's plane, or the y axis when the normal runs mainly along
  // x, as x would then almost vanish in the projection. Normal (0,0,1) gives (1,0,0), and normal
  // (1,0,0) gives (0,1,0).
  const TVector3 h = LargestComponent(n) == 0 ? TVector3{0, 1, 0} : TVector3{1, 0, 0};
  return Unit(Cross(Cross(n, h), n));
}

TVector3 DefaultLocalZ(const TVector3* corners, int32_t count) {
  TVector3 n = Normal(corners, count);
  bool turn;
  // Above 0.017, about one degree, the normal is turned to point upwards; below that the element
  // counts as vertical.
  if (std::fabs(n.z) > 0.017) {
    turn = n.z < 0;
  } else {
    const int32_t k = LargestComponent(n);
    // A vertical element beyond 0.001 on its main axis gets a normal towards the negative side,
    // any other towards the positive. A wall at x = 5 gives (-1,0,0), one at x = 0 or x = -5 gives
    // (1,0,0).
    turn = Centre(corners, count)[k] > 0.001 ? n[k] > 0 : n[k] < 0;
  }
  return turn ? TVector3{-n.x, -n.y, -n.z} : n;
}

}  // namespace v60

void Downgrade60To50(TPackedFile& m, TPackedFile& r, uint8_t& dropped) {
  dropped = 0;
  Materials(m);
  const vsteps::TRecordTable nodes(m, M1, 24);
  TReferences references(m);
  SurfaceElements(m, nodes, references);
  Supports(m);
  LineSupportReferences(m, nodes, references);
  references.Save(m);
  SmallTables(m);
  const std::vector<int32_t> supports = GeometrySupports(m, dropped);
  // A 0 in the numbering marks a dropped support; only this empties the result file, dropped loads
  // alone do not.
  const bool supportDropped = std::find(supports.begin(), supports.end(), 0) != supports.end();
  Loads(m, supports, dropped);
  Settings(m);
  v60::DesignTablesToRelease3(m);
  if (supportDropped) r.Clear();
  // Empty tables hold nothing to lose.
  if (m.GetBlockSize(M467) > 0 || m.GetBlockSize(M468) > 0) dropped |= ddViewAids;
  // Has to be asked before the deletion below removes the block.
  if (m.GetBlockSize(M480) > 0) dropped |= ddDomains;
  vsteps::DeleteBlocks(m, {461, 467, 468, 480, 481, 482, 483, 484, 539, 541, 543, 545, 540, 542, 544, 546, 496,
                           502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 517, 522, 519, 520, 521,
                           157});
}
