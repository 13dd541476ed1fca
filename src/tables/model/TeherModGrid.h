// The base of the per-kind load tables: one table lists the loads of some
// load kinds in one load case, its rows built through the load starting-set
// dialog. Value cells read and write the load records; rows can be deleted
// (with their loads, in one pass) but not added, since loads are placed by
// the load tools.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "loads/data/LoadRecords.h"
#include "tables/model/KorvGrid.h"

class TTeherModGrid : public TKorvGrid {
 public:
  TTeherModGrid(TComponent* AOwner, TKorvDataBase* database);
  // Keeps the column layout, as closing the table does.
  ~TTeherModGrid() override;

  // The load kinds (byte 8 of the load record) the table lists.
  TLoadKinds LoadKinds = 0;
  // Load numbers collected for the next deletion.
  std::vector<int32_t> DeleteList;
  // The load case shown, from 1; 0 until the factory sets it.
  int32_t LoadCase = 0;

  // The base columns (rows built there), then deletable rows without new ones.
  void SetupColumns() override;
  // The closing step: the column layout is kept.
  void FreeRows() override;
  void RefreshRows() override { FillLoadRows(); }
  void RowsDeleted() override;
  // Deletes the loads of DeleteList, which the table class filled first.
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  // Handled for the value columns (from 2) of a data row outside the
  // empty-table mode; the table classes build the text.
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;

  // The rows: the loads of LoadCase whose kind is in LoadKinds, by the
  // starting set chosen for the table's layout.
  virtual void FillLoadRows();

  // DeleteList := the loads of the rows top + count - 1 down to top.
  void CollectDeleteLoads(int32_t top, int32_t count);
  // Whether a nodal load keeps a non-zero component when component c (1 Fx
  // .. 6 Mz) takes value; a load given to a reference has only Fx and Mx.
  static bool NodalLoadNonZero(const TTeherRec& record, int32_t component, float value);

 protected:
  // The load of the row and its record: false for a row outside the list
  // or a load that no longer exists. In the check pass of a paste, the
  // record as the cells checked before left it.
  bool RowLoad(int32_t row, int32_t& load, TTeherRec& record);
  // A changed record goes to the load table, and only from a single-cell
  // edit or the writing pass over existing rows; a paste as new rows stores
  // nothing, and the check pass keeps the record for the cells after it, so
  // that a block that would leave a load without a value is refused before
  // anything is written.
  void StoreLoad(int32_t load, const TTeherRec& record, bool changed);
  // Refuses a write. A refusal in a check pass ends the paste; one in the
  // writing pass puts back the loads the pass had stored already, so that a
  // paste goes in whole or not at all.
  TGridFrissites RefuseWrite();
  // Whether the present write is a single-cell edit or the writing pass
  // over existing rows: the writes that store and report a refusal.
  bool StoresEdits() const { return BulkState == 0 || BulkState == 4; }

 private:
  // Starts the records of a new check or writing pass.
  void FollowPass();
  // The loads as the check pass so far would leave them.
  std::unordered_map<int32_t, TTeherRec> passLoads_;
  // The loads the writing pass changed, as they were before it.
  std::unordered_map<int32_t, TTeherRec> storedBefore_;
  uint8_t lastPassState_ = 0;
};
