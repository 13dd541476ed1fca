// The reference table: the model's reference points, vectors, axes and
// planes (all, or the selected ones) with their defining points, edited in
// place, typed or pasted as new rows and deleted. Vectors and axes are kept
// as a base point and a direction but shown and edited as two points. A
// reference some element uses is a model change when edited or deleted;
// an unused one only needs a redraw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/properties/DBReferenciaObj.h"
#include "tables/model/KorvGrid.h"

class TRefGrid : public TKorvGrid {
 public:
  static constexpr uint16_t kLayoutNo = 8;

  TRefGrid(TComponent* AOwner, TKorvDataBase* database);
  // Runs the closing step.
  ~TRefGrid() override;

  // The new-row buffer: the reference being typed, pasted or imported.
  TReferenceRec NewRowRef{};
  // The new row as the duplicate search sees it (direction of unit length).
  TReferenceRec LookupRef{};
  // An unused reference was deleted or a reference was added.
  bool UnusedRefChanged = false;
  // Per reference: some model object uses it.
  std::unique_ptr<TSwapBool> UsedRefs;
  // The drawn data changed: the table browser makes every view redraw.
  bool ViewsAffected = false;

  void SetupColumns() override;
  void RefreshRows() override;
  void LoadRows() override;
  void RowsDeleted() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void NewRow() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites RowEnd() override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  // The closing step; the destructor also frees the starting-set dialog
  // and the used set (a rebuild of the table keeps them).
  void FreeRows() override { CloseTable(false); }
  int32_t RowToEntity(int32_t row) override;

  // A point always; a vector or axis with a direction; a plane whose three
  // points are not on one line.
  static bool IsValidReference(const TReferenceRec& r);
  // Every vector and axis of the model gets a direction of unit length.
  void NormalizeAllDirections();
  // The kind column's text.
  static void GetKindText(uint8_t kind, std::string& text);

 protected:
  // The reference starting-set dialog's choice (0 all, 2 the selected).
  virtual uint8_t ReferenceChoice();

 private:
  void CloseTable(bool last);
  // The row lies past the rows of the row store (the new row).
  bool PastStore(int32_t row) const;
  // The record a row shows; false for no row.
  bool RowRecord(int32_t row, TReferenceRec& r);
  // Component f of the second point as the table shows it.
  static double ShownPoint(const TReferenceRec& r, int32_t point, int32_t f, bool& valid);
  TGridFrissites Apply(int32_t row, int32_t logicalColumn, double value);
};
