// A lookup of the references of a table for many searches in a row (a
// merge of another model's references): it finds what the table's own
// search finds, the first stored reference of the same kind equal to the
// one asked, without comparing it with every reference. Points and
// vectors are found through a grid over their position or direction and
// planes through one over their normal's direction; axes are compared
// with those of their kind only, since collinearity within an angle gives
// no bound on where an equal axis lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "model/properties/DBReferenciaObj.h"

class TReferenceIndex {
 public:
  // The references of the table as they stand, compared with the model's
  // tolerance between points.
  TReferenceIndex(const TDBReferenciaObj& table, double tolerance);
  // As TDBReferenciaObj::FindReference on the table with everything Added.
  int64_t Find(const TReferenceRec& r) const;
  // Reference i, the next number of the table, was appended as r.
  void Added(int64_t i, const TReferenceRec& r);

 private:
  struct TCellKey {
    int64_t x, y, z;
    bool operator==(const TCellKey&) const = default;
  };
  struct TCellKeyHash {
    size_t operator()(const TCellKey& c) const;
  };
  struct TKindIndex {
    std::unordered_map<TCellKey, std::vector<int64_t>, TCellKeyHash> cells;
    // Those no cell can place (a coordinate that is not finite, a
    // direction of no length): every search compares them.
    std::vector<int64_t> anywhere;
    std::vector<int64_t> all;  // in order
  };

  // Where a reference of its kind lies in the kind's grid; false when the
  // grid cannot place it.
  bool PlaceOf(uint8_t kind, const TReferenceRec& r, TVector3& at) const;
  TCellKey CellOf(const TVector3& p, double width) const;
  double WidthOf(uint8_t kind) const;

  double tolerance_;
  std::vector<TReferenceRec> records_;  // by number - 1
  TKindIndex kinds_[4];
};
