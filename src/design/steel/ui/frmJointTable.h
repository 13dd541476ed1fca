// The joint result table: a read-only table window over the last joint
// calculation, one row per joint and case with the moments, stiffnesses and
// the check; a row's details open its case's calculator text. The columns'
// layout is kept in the model under the table's id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/steel/JointResultTable.h"
#include "tables/model/frmTabla.h"

class TKorvDataBase;
class TfrmJointOUT;

class TfrmJointTable : public TfrmTabla {
 public:
  TfrmJointTable(TComponent* AOwner, TKorvDataBase& db, joint::TJointTableInput input, TfrmJointOUT* viewer);
  ~TfrmJointTable() override;

  TKorvDataBase& Db;
  std::unique_ptr<joint::TJointResultTable> Table;
  // The detail viewer of the joint window (not owned).
  TfrmJointOUT* Viewer;

  void InitWindow() override;
  void DoneWindow() override;
  void SetActions() override;
  void ReadCell(int32_t row, int32_t column, std::string& text) override;
  // The details of the grid's current row.
  bool CellDialogEvent(std::string& text) override;

  void BuildTable();
  void StoreLayout();
  // The detail text of a 1-based data row in the viewer, shown modally;
  // false for a case the run did not calculate.
  bool ShowRowDetails(int32_t row);
  void acPrintStep(TObject* Sender);
};
