// The stress point window: a modal table of the stress points of one section
// (at most nine, the first the origin of the section's axes). It edits a
// copy of the section record and changes no model data itself; whoever
// opened it takes the copy back when it closes with OK after a change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sections/SzelvenyRec.h"
#include "tables/model/frmTabla.h"

class TTablaParam;
class TImageList;

inline constexpr uint16_t kStressPointLayoutNo = 5;

class TfrmFeszPTabla : public TfrmTabla {
 public:
  // layouts: the model's table-parameter store that keeps the column layout;
  // none keeps the columns as defined.
  TfrmFeszPTabla(TComponent* AOwner, const TSzelvenyRec& section, TTablaParam* layouts);

  // The edited copy.
  TSzelvenyRec Section{};
  // The point of the row being added.
  TStressPoint NewPoint{};
  // The table print of the program; unset, printing stays disabled.
  std::function<void(TTmrDrawGrid& grid, TImageList* images)> OnPrintGrid;

  void InitWindow() override;
  void DoneWindow() override;
  void SetActions() override;
  void DeleteGridRows(int32_t top, int32_t& count) override;
  void StartNewRow() override;
  void ReadCell(int32_t row, int32_t column, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t column) override;
  TGridFrissites EndRow() override;
  TGridFrissites WriteCell(int32_t row, int32_t column, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t column, double value) override;

  void ShowStep(TObject* Sender);
  void PrintStep(TObject* Sender);

 private:
  int32_t PointCount() const { return Section.StressPointCount; }
  // Stores an internal coordinate into the point of the row.
  TGridFrissites StoreCoordinate(int32_t row, int32_t column, double value);
  // The grid's rows follow the points (a deletion the origin survived).
  void SyncRows();

  TTablaParam* layouts_ = nullptr;
};

// Shows the window for a section, titled with its name: true, with the
// edited points in section, when it closed with OK after a change; section
// is untouched otherwise.
bool EditStressPoints(TComponent* owner, TSzelvenyRec& section, TTablaParam* layouts);
