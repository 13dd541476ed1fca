// The tables of the links (interface elements): table 42 lists the links
// between two nodes, table 43 those between two lines, each by the starting
// set of the table. A row shows the two connected objects, the local system
// and its reference, the position factor, six stiffnesses and six limit
// values; the factor and the stiffnesses are edited, a link keeps one
// stiffness that is not zero, and no stiffness is negative. Deleting rows
// deletes the links; the lines that drew them stay.
#pragma once

#include <cstdint>
#include <string>

#include "model/nodes_lines/DBInterfaceObj.h"
#include "tables/model/GeoGrid.h"
#include "tables/model/StiffnessCells.h"

class TKapcsGrid : public TGeoGrid {
 public:
  static constexpr uint16_t kLayoutNo = 88;
  // kindMask: bit k lists the links of kind k (1 node links, 2 line links).
  TKapcsGrid(TComponent* AOwner, TKorvDataBase* database, uint8_t kindMask);

  uint8_t KindMask() const { return kindMask_; }

  void SetupColumns() override;
  void RefreshRows() override;
  void RowsDeleted() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  // The end of a pasted line: the links it changed keep a stiffness.
  TGridFrissites RowEnd() override;

 private:
  // The link of a row; 0 when the row shows none.
  int64_t RowLink(int32_t row);
  void StoreLink(int64_t link, const TInterfaceRec& r);

  uint8_t kindMask_;
  TStiffnessPass<TInterfaceRec> pass_;
};
