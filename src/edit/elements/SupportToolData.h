// What the nodal, line and surface support tools share on the model side:
// the areas that border a line, the dialog's values as the apply steps read
// them, the merging of those values into a stored support, the refusal of a
// change that would leave supports without any stiffness, and value lists.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/SupportValues.h"
#include "foundation/geometry/AzonositasRec.h"
#include "model/properties/DBTamaszObj.h"

class TKorvDataBase;

// The surface elements (of an element kind) and domains whose visibility the
// filters mark (null: all shown) that have the line as an edge, on an
// outline or a hole: their number,
// the first two of each kind in the outputs (0 when none).
int32_t BorderingAreas(TKorvDataBase& db, int64_t line, const TRibFilters& filters, int32_t (&surfaces)[2],
                       int32_t (&domains)[2]);
// A line a shown surface element or domain borders.
bool IsEdgeLine(TKorvDataBase& db, int64_t line, const TRibFilters& filters);

// The dialog as the apply steps read it. Stiffness and Limit of -1 keep
// each support's own value (modify mode, box unticked); Behaviour holds the
// dialog's codes (1..3), 0 keeps the stored behaviour.
struct TSupportInput {
  int32_t Mode = 0;  // 0 define, 1 modify
  TSupportRec Working{};
  std::array<int32_t, 6> Behaviour{};
};

// The dialog's values for the apply step of a support of the kind. A
// stiffness of 0 takes no limit and acts both ways.
TSupportInput InputFromDialog(const TSupportDialogValues& v, uint8_t kind);

// The zero-stiffness check: Text 0 passes; otherwise the message's text
// (1710 every field 0 in define mode, 1711 the one support, 1712 all of them,
// 1713 or 1714 formatted with Selected and Zero).
struct TZeroStiffness {
  int32_t Text = 0;
  int32_t Selected = 0, Zero = 0;
  bool Refused() const { return Text != 0; }
};
// Modify mode over counted records: n records, z end with all zero.
TZeroStiffness ZeroStiffnessOf(int32_t n, int32_t z, int32_t partlyText);

// The stored record with the dialog's values of components 0..count-1:
// values of 0 or more and behaviours above 0 replace the stored ones.
void MergeSupportValues(TSupportRec& stored, const TSupportInput& in, int32_t first, int32_t count);
// A new record from the working one: negative values 0, behaviours mapped.
TSupportRec NewSupportRecord(const TSupportInput& in);

// The distinct values of a value list: the seeds first kept, then the model's
// values (of at least minimum, above 0 when positive) by sorting; a value
// within tolerance of a kept one is left out.
std::vector<double> SupportValueList(std::vector<double> values, const std::vector<double>& seeds,
                                     double tolerance, bool positive);
// The first entry within tolerance of value, -1 when none.
int32_t IndexInValueList(const std::vector<double>& list, double value, double tolerance);

struct TSupportValueLists {
  std::vector<double> Stiffness, Rotation, Force, Moment;
};

// The list's entry for value within a relative tolerance, -1 for none (and
// for the markers).
int32_t ItemOfValue(const std::vector<double>& list, double value);

// "a; b; c" of the values by the quantity object of the kind (the last
// with its unit name; plain numbers before start-up).
std::string ValueGroupText(const std::vector<double>& values, int32_t quantityKind);

// The object kinds of a modal selection. (Kept out of the tools' units: GCC
// mistakes the two kind-set widths for each other when both are built in one.)
TObjKindSet ObjectKinds(std::initializer_list<int> kinds);
