// The tables of the plane elements: one row per surface element (with its
// corner nodes) or per domain (with its area, holes and whether it is
// meshed) that the element filter passes. Both edit the same element
// properties in place: material, the reference of the local system, the
// second reference and the thickness. Deleting rows takes the element
// definition off the surfaces (the surfaces stay) or deletes the domains.
#pragma once

#include <cstdint>
#include <string>

#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/model/BarTables.h"

class TTmrCombo;

// Every reference of the model, "none" first: item i names reference i
// whatever its kind.
TChoiceItems AllReferenceItems(const TKorvDataBase* db);

// The kind text of a surface element with its number and the picture of
// its kind and shape; empty for a surface of no element kind.
std::string SurfaceKindCellText(const TSurfaceRec& r);
// The kind text of a domain with the picture of its kind.
std::string DomainKindCellText(uint8_t kind);

// What the surface element and domain tables share: the four property
// columns from FirstPropertyColumn on (material, local-system reference,
// second reference, thickness) and the choice list of every reference.
class TPlaneElemGrid : public TVonalElemGrid {
 public:
  TPlaneElemGrid(TComponent* AOwner, TKorvDataBase* database, int32_t firstPropertyColumn);

  // The choice list of every reference; made only when the grid has a parent.
  TTmrCombo* SystemReferenceCombo = nullptr;
  TChoiceItems SystemReferenceList;
  const int32_t FirstPropertyColumn;

  void SetupColumns() override;
  void FillCombo(int32_t logicalColumn) override;
  void RowsDeleted() override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  void RebuildLookupCombos() override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;

 protected:
  // The entity of a row; 0 when the row shows none.
  virtual int64_t RowItem(int32_t row) = 0;
  virtual TDomainProps ReadProps(int64_t item) = 0;
  // Writes changed properties back (never in a checking pass).
  virtual void StoreProps(int64_t item, const TDomainProps& props) = 0;
  virtual bool AcceptsSystemReference(int64_t item, int32_t reference) = 0;
  virtual bool AcceptsSecondReference(int64_t item, int32_t reference) = 0;
  // The property columns' cell texts; false for the other columns.
  bool ReadPropertyCell(const TDomainProps& props, int32_t logicalColumn, std::string& text) const;
  void DefinePropertyColumns(int32_t thicknessDecimals);
  void MakeSystemReferenceCombo();
  // Whether the write goes to the model: typed, or a paste's writing pass.
  bool Writes() const { return BulkState == 0 || BulkState == 4; }
};

class TFeluletGrid : public TPlaneElemGrid {
 public:
  static constexpr uint16_t kLayoutNo = 12;
  TFeluletGrid(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void GetRowTitle(int32_t row, std::string& text) override;

 protected:
  int64_t RowItem(int32_t row) override;
  TDomainProps ReadProps(int64_t item) override;
  void StoreProps(int64_t item, const TDomainProps& props) override;
  bool AcceptsSystemReference(int64_t item, int32_t reference) override;
  bool AcceptsSecondReference(int64_t item, int32_t reference) override;
};

class TTartomanyGrid : public TPlaneElemGrid {
 public:
  static constexpr uint16_t kLayoutNo = 80;
  TTartomanyGrid(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void GetRowTitle(int32_t row, std::string& text) override;

 protected:
  int64_t RowItem(int32_t row) override;
  TDomainProps ReadProps(int64_t item) override;
  void StoreProps(int64_t item, const TDomainProps& props) override;
  bool AcceptsSystemReference(int64_t item, int32_t reference) override;
  bool AcceptsSecondReference(int64_t item, int32_t reference) override;
};
