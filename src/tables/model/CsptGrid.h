// The node table: the nodes of the node starting set (all, those of the
// shown parts, or the selected ones) with their coordinates and six
// degree-of-freedom bits, edited in place; new nodes typed in the extra row,
// pasted (plain coordinates too) or imported from dBase; rows deleted with
// their nodes in one model call.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/geometry/CspKoordObj.h"
#include "tables/model/GeoGrid.h"

class TDBCspObj;
class TFilterView;
class TMertekObj;

class TCsptGrid : public TGeoGrid {
 public:
  static constexpr uint16_t kLayoutNo = 7;

  TCsptGrid(TComponent* AOwner, TKorvDataBase* database);

  // The new-row buffer: coordinates in the internal length unit and the
  // degree-of-freedom bits of the row being typed, pasted or imported.
  TCoordRec NewRowCoords{};
  uint8_t NewRowDof = 0;
  // Appended to every line of plain coordinates before they are pasted:
  // the six default degree-of-freedom texts, each after a tab.
  std::string PasteTail;
  std::string DofClearText, DofSetText;
  // The view whose parts and selection the rows follow; null: the active one.
  TFilterView* View = nullptr;

  void SetupColumns() override;
  bool PasteTextAppends(std::string& text) override;
  void DefaultCellText(int32_t row, int32_t logicalColumn, std::string& text) override;
  void RowsDeleted() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void NewRow() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  // The texts ReadCell gives, the run's node numbers read from the row store
  // in place and the nodes' records where they lie: no store's page is
  // made current, so the exports' workers may read runs side by side.
  bool ReadColumnRun(int32_t firstRow, int32_t count, int32_t logicalColumn, TCellRun& run) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites RowEnd() override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  void RefreshRows() override;
  void LoadRows() override;
  int32_t RowToEntity(int32_t row) override;

 protected:
  // The node starting-set dialog's present choice (0 when it was never made).
  virtual uint8_t NodeChoice();

 private:
  TFilterView& RowView();
  // The row lies past the rows of the row store (the new row).
  bool PastStore(int32_t row) const;
  // The text of a cell of node n, or of the new row's buffer when past:
  // nothing for a node the model no longer has.
  void NodeCellText(const TDBCspObj& nodes, bool past, int64_t n, int32_t logicalColumn, const TMertekObj* unit,
                    std::string& text) const;
  // Writes the working copy to node n after an interactive or writing-pass
  // edit; any other write keeps it as the new-row buffer.
  void Commit(int32_t node, bool pastStore, bool changed, const TCoordRec& c, bool dofChanged, uint8_t dof);
  // The item of the degree-of-freedom list that the text names; -1 none.
  int32_t DofItem(const std::string& text) const;
  // Coordinate unit: null before the program's units exist (internal unit).
  static const TMertekObj* CoordUnit();
};
