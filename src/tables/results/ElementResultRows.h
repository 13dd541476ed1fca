// The row scheme of the line element result tables (bar displacements, beam
// and rib forces): the table's line rows become, per element, a heading row,
// one row per result point and a separator before the next element; the
// extreme section follows them. Every cache record of these tables begins
// with the same fields (serial, element, section) and carries a code, a side
// and a rank; this unit writes those records, keeps their serial numbers and
// the case names in step, picks an element's extreme row out of the
// element's collector, tells the row kinds and finds an element's first row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "results/store/SMinMaxObj.h"

class TKorvDataBase;
class TMertekObj;

// The element field of the special records, and the section of a heading.
inline constexpr int32_t kElementRowSeparator = -1;
inline constexpr int32_t kElementRowMinMaxHeading = 0;
inline constexpr int32_t kElementRowHeadingSection = -1;

// The common head of the records: serial (1-based, index + 1 of the name
// list entry), element (line index; -1 separator, 0 extreme heading) and
// section (-1 on an element's heading, else the result point from 1).
#pragma pack(push, 1)
struct TElementRowHead {
  int32_t Serial;
  int32_t Element;
  int32_t Section;
};
#pragma pack(pop)
static_assert(sizeof(TElementRowHead) == 12);

// The kind of a row (from 1) of a cache with recordCount records whose
// element field is element: empty outside the cache, separator, extreme
// heading, data before firstMinMaxRow, an extreme row from there on.
uint8_t ElementRowKind(int64_t row, int64_t recordCount, int32_t element, int32_t firstMinMaxRow);

// The element number of a line (first field of its attribute); 0 outside.
int32_t ElementNumberOfLine(const TKorvDataBase& db, int32_t line);
// The cross-section index of a line's attribute; 0 outside.
int32_t SectionIndexOfLine(const TKorvDataBase& db, int32_t line);
// The name of the line's cross-section; empty when it has none.
std::string SectionNameOfLine(const TKorvDataBase& db, int32_t line);
// The text of an element's heading row in the position column: the
// element's length in the beam length unit, set in the heading text.
std::string ElementLengthText(const TKorvDataBase& db, int32_t line);
// The beam length unit object (may be null before start-up).
const TMertekObj* ElementLengthUnit();

// The first record (from 1) whose element is the line `line`; -1 when none.
// The element field lies at elementOffset within each record (the head
// above puts it at 4).
int64_t FindElementRecord(const TSwapFile& cache, int32_t line, size_t elementOffset = 4);
// The same by element number: the line of that number among the lines of
// kind lineKind, then its first record; -1 when none.
int64_t FindElementRecordByNumber(const TKorvDataBase& db, const TSwapFile& cache, uint8_t lineKind, int32_t number,
                                  size_t elementOffset = 4);

// Writes the records of one fill in order. Rec must start with the fields
// of TElementRowHead (Serial, Element, Section) and have Code, Side and Rank.
// keepRows false (extreme rows only) numbers every record but stores none
// of the element rows. names (may be null: the case fill keeps none) gets
// one entry per numbered record, so entry serial - 1 is the record's name.
template <class Rec>
class TElementRowWriter {
 public:
  TElementRowWriter(TSwapFile& cache, std::vector<std::string>* names, bool keepRows)
      : cache_(cache), names_(names), keepRows_(keepRows) {}

  // The element's heading record: section -1, every value zero, empty name.
  void Heading(int32_t element) {
    Rec r{};
    r.Element = element;
    r.Section = kElementRowHeadingSection;
    Put(r, std::string());
  }
  // A point record: the caller sets element, section, position, values,
  // code, side and rank; the serial is given here.
  void Point(Rec& r, const std::string& name = std::string()) { Put(r, name); }
  // The separator record that stands between two elements.
  void Separator() {
    Rec r{};
    r.Element = kElementRowSeparator;
    Put(r, std::string());
  }
  // The heading record of the extreme section: serial 0, all zero; an empty
  // name too when names are kept. Always stored.
  void MinMaxHeading() {
    const Rec r{};
    if (names_) names_->emplace_back();
    cache_.Append(&r);
  }
  int32_t Serial() const { return serial_; }

 private:
  void Put(Rec& r, const std::string& name) {
    r.Serial = ++serial_;
    if (names_) names_->push_back(name);
    if (keepRows_) cache_.Append(&r);
  }

  TSwapFile& cache_;
  std::vector<std::string>* names_;
  const bool keepRows_;
  int32_t serial_ = 0;
};

// The row of an element's extreme of one value slot and side, out of the
// collector that saw only that element's points: the rank-1 kept record,
// code +slot when it is unambiguous (one point holds the extreme), else
// -slot; side; rank -1. False when the collector kept nothing (an element
// without result points, or none with a finite value): then the element has
// no row for that slot and side.
template <class Rec>
bool TakeElementExtreme(const TSMinMaxObj& element, int32_t slot, uint8_t side, Rec& out) {
  TSMinMaxHead head{};
  if (!element.GetEntry(slot, side, &out, head, 1)) return false;
  out.Code = head.Unambiguous != 0 ? slot : -slot;
  out.Side = side;
  out.Rank = -1;
  return true;
}
