// What every result table does around its own records: the settings of its
// minimum / maximum collector, the progress of a fill, the failure of a
// fill, the cell texts of values (never a number that is not finite), the
// style marks of the extreme rows and their row labels, and the section of
// extreme rows appended after the table rows.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/stores/SwapFile.h"
#include "results/store/SMinMaxObj.h"
#include "tables/model/KVEGrid.h"

struct TCellRun;

// Row kind of a row of the extreme section (the base knows kinds 0-2 and 4).
inline constexpr uint8_t rkMinMax = 3;

// The families of a result table's case modes: one case, an envelope, the
// critical combinations.
enum : uint8_t { rfCase = 0, rfEnvelope = 1, rfCritical = 2 };
// The family of a case mode.
inline uint8_t ResultFamily(uint8_t caseMode) {
  return caseMode == kCaseModeSingle ? rfCase : caseMode <= kCaseModeLastEnvelope ? rfEnvelope : rfCritical;
}

// The eight value slots of the tables of nodes, bar points and supports in
// display order: the first vector's three components and its length (slots
// 1-3, 7), then the second vector's (slots 4-6, 8).
inline constexpr int32_t kResultSlotOrder[8] = {1, 2, 3, 7, 4, 5, 6, 8};
// A slot of the first vector: a translation or a force.
inline bool ResultSlotOfFirstVector(int32_t slot) { return slot <= 3 || slot == 7; }

// The collector of a fill: one component per table component, the cache's
// record size, 0.1 % relative tolerance, values below 1e-8 at zero, equal
// extremes kept, matched by entity (or not).
std::unique_ptr<TSMinMaxObj> MakeResultMinMax(int32_t componentCount, int32_t recordSize, bool matchEntity = true);

// The text of a value by its unit object (plain when there is none); a value
// that is not finite reads as the invalid-cell text.
std::string ResultValueText(const TMertekObj* unit, float value);

// ResultValueText of many values of one unit (or of none), the unit's
// conversion asked once: the same texts.
class TResultValueTexts {
 public:
  explicit TResultValueTexts(const TMertekObj* unit);
  std::string Text(float value) const;
  // The same text written at buffer (kFloatTextMax characters); its length.
  size_t Write(char* buffer, float value) const;
  // Write's texts of count floats, the first at first and each next stride
  // bytes on, added to run's texts from used on, which then stands at their
  // end (the texts may reach past it by room for more), and to its ends.
  void AddRun(const void* first, size_t stride, size_t count, TCellRun& run, size_t& used) const;

 private:
  std::optional<TValueTextWriter> writer_;
};

// The style mark of a cell: the mark character and the code.
std::string ResultCellMark(int32_t code);

// Two-line caption of a value column: the name, then the unit in brackets.
std::string ResultValueCaption(const std::string& name, const TMertekObj* unit);

// The label of a row of the extreme section: "(minimum of eX)" and the like,
// from the side and the short name of the component's slot.
std::string ResultMinMaxRowLabel(uint8_t side, int32_t code, int32_t firstShortNameText);

// The start of a result table's columns: its stored layout, the columns
// every table has, read only, the stored layout's slots, the row label
// (program text rowLabelText).
void BeginResultColumns(TKVEGrid& grid, uint16_t layoutId, int32_t layoutSlots, int32_t rowLabelText);

// The progress bar of a fill, advanced every 128 rows; finished when the
// scope ends, also when an exception passes.
class TResultFillProgress {
 public:
  explicit TResultFillProgress(int64_t rows);
  ~TResultFillProgress();
  TResultFillProgress(const TResultFillProgress&) = delete;
  TResultFillProgress& operator=(const TResultFillProgress&) = delete;
  void Row(int64_t row);

 private:
  int64_t shownStep_ = 0;
  bool started_ = false;
};

// Before the rows load: when the starting set chosen on the table's form
// (none while the form is not made) is not the one the rows were listed
// for, the rows are listed anew and the table drawn again. True when so.
template <class StartingSetForm>
bool RelistForChosenStartingSet(TKVEGrid& grid, StartingSetForm* form) {
  if (!form || form->GetChoice() == grid.SavedStartMode) return false;
  grid.RefreshRows();
  grid.Invalidate();
  return true;
}

// Runs a fill; when it throws, calls clear (the table keeps no rows and no
// part of the cache) and shows the reason as an error box.
template <class Fill, class Clear>
void RunResultFill(Fill&& fill, Clear&& clear);
void ShowResultFillError(const std::string& reason);

// The extreme section's rows of a cache whose records carry Code, Side and
// Rank: for each selected display position, minimum then maximum side, the
// rows the collector kept for the position's value slot, by rank; the code
// is +slot for an unambiguous entry of a row whose own code was not
// negative, else -slot.
template <class Rec>
void AppendMinMaxSection(const TSMinMaxObj& minMax, const TKVEGrid& grid, TSwapFile& cache) {
  // A field of equal values keeps many rows: the cache grows once for all
  // of them instead of page by page.
  int64_t rows = 0;
  for (int32_t p = 0; p < grid.ComponentCount; ++p)
    if (size_t(p) < grid.MinMaxFlags.size() && grid.MinMaxFlags[size_t(p)])
      rows += int64_t(minMax.Count(grid.ComponentSlots[size_t(p)], 0)) + minMax.Count(grid.ComponentSlots[size_t(p)], 1);
  cache.Reserve(cache.Count() + rows);
  for (int32_t p = 0; p < grid.ComponentCount; ++p) {
    if (size_t(p) >= grid.MinMaxFlags.size() || !grid.MinMaxFlags[size_t(p)]) continue;
    const int32_t slot = grid.ComponentSlots[size_t(p)];
    for (uint8_t side = 0; side <= 1; ++side) {
      const int32_t count = minMax.Count(slot, side);
      for (int32_t rank = 1; rank <= count; ++rank) {
        Rec r{};
        TSMinMaxHead head{};
        if (!minMax.GetEntry(slot, side, &r, head, rank)) break;
        r.Code = head.Unambiguous != 0 && r.Code >= 0 ? slot : -slot;
        r.Side = side;
        r.Rank = rank;
        cache.Append(&r);
      }
    }
  }
}

// The end of a fill's table rows: the extreme section starts at the next
// row; unless the table rows alone are listed (list mode 0), writeHeading
// appends the section's heading record and the section's rows follow it.
template <class Rec, class WriteHeading>
void CloseResultFillWith(TKVEGrid& grid, const TSMinMaxObj& minMax, TSwapFile& cache, WriteHeading&& writeHeading) {
  grid.FirstMinMaxRow = int32_t(cache.Count() + 1);
  if (grid.ListMode == 0) return;
  writeHeading();
  AppendMinMaxSection<Rec>(minMax, grid, cache);
}

// The same with a heading record of zeros but for its serial; names, when
// given, gets the heading's name, an empty entry.
template <class Rec>
void CloseResultFill(TKVEGrid& grid, const TSMinMaxObj& minMax, TSwapFile& cache, int32_t serial = 0,
                     std::vector<std::string>* names = nullptr) {
  CloseResultFillWith<Rec>(grid, minMax, cache, [&] {
    Rec heading{};
    heading.Serial = serial;
    if (names) names->emplace_back();
    cache.Append(&heading);
  });
}

template <class Fill, class Clear>
void RunResultFill(Fill&& fill, Clear&& clear) {
  try {
    fill();
  } catch (const std::exception& e) {
    clear();
    ShowResultFillError(e.what());
  } catch (...) {
    clear();
    ShowResultFillError(std::string());
  }
}
