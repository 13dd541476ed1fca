// The load case table (read-only: each case with its group and the group's
// kind) and the load group table, whose factor columns depend on the
// model's design code: one column table per code drives one grid class.
// Rows are not cached: every cell reads the database record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/model/KorvGrid.h"

struct TTeherCsoportRec;

class TTeherEsetGrid : public TKorvGrid {
 public:
  using TKorvGrid::TKorvGrid;
  void SetupColumns() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
};

// One code-specific column of the group table: a factor slot (1..6) or,
// slot 0, the simultaneity flag; kinds is a bit set of the group kinds
// whose rows show it.
struct TGroupColumnDef {
  int32_t caption;   // document text
  int32_t longName;  // program text
  bool wholeName;    // the long name is not cut at its "("
  int32_t slot;
  uint8_t kinds;
  int32_t width;
};

class TCsopGrid : public TKorvGrid {
 public:
  using TKorvGrid::TKorvGrid;
  // Closes the table: layout kept, views told of new factors.
  ~TCsopGrid() override;
  void SetupColumns() override;
  void FreeRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;

  // Set by the browser when it closes with OK.
  bool ClosedWithOk = false;

 protected:
  virtual uint16_t CodeLayoutNo() const = 0;
  virtual const std::vector<TGroupColumnDef>& CodeColumns() const = 0;
  // Whether the kind column takes typed kind names.
  virtual bool KindEditable() const { return false; }

 private:
  const TGroupColumnDef* FactorColumn(int32_t logicalColumn) const;
  bool ReadGroup(int32_t row, TTeherCsoportRec& r) const;
  TGridFrissites StoreFactor(int32_t row, const TGroupColumnDef& def, double value);
  TGridFrissites Commit(int32_t row, const TTeherCsoportRec& r, bool changed);
};

class TCsopMSZGrid : public TCsopGrid {
 public:
  using TCsopGrid::TCsopGrid;
 protected:
  uint16_t CodeLayoutNo() const override { return 50; }
  const std::vector<TGroupColumnDef>& CodeColumns() const override;
};

class TCsopSTASGrid : public TCsopGrid {
 public:
  using TCsopGrid::TCsopGrid;
 protected:
  uint16_t CodeLayoutNo() const override { return 52; }
  const std::vector<TGroupColumnDef>& CodeColumns() const override;
  bool KindEditable() const override { return true; }
};

class TCsopECGrid : public TCsopGrid {
 public:
  using TCsopGrid::TCsopGrid;
 protected:
  uint16_t CodeLayoutNo() const override { return 51; }
  const std::vector<TGroupColumnDef>& CodeColumns() const override;
};

class TCsopNENGrid : public TCsopGrid {
 public:
  using TCsopGrid::TCsopGrid;
 protected:
  uint16_t CodeLayoutNo() const override { return 93; }
  const std::vector<TGroupColumnDef>& CodeColumns() const override;
};

// A factor as the program's dimensionless unit shows it (plain before
// start-up made the units).
std::string FormatFactorText(double x);

// The group table class for a model's design code id.
std::unique_ptr<TCsopGrid> MakeLoadGroupGrid(TComponent* owner, TKorvDataBase* database, uint8_t designCode);
