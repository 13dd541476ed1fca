// The support tables: the nodal supports, the line supports with the elastic
// beds of beams and ribs, and the elastic beds of surface elements. Rows are
// grouped by kind, each group after a heading row, and kept in a row cache of
// the table's own. The stiffness, behaviour and second value of every
// component are edited in place; a support or bed always keeps one non-zero
// stiffness. Deleting rows deletes the supports or clears the beds; the
// elements stay.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tables/model/BarTables.h"
#include "tables/model/KorvFilterGrid.h"

class TKorvDataBase;
class TTmrCombo;

// The number text of a surface element by its kind ("Membrane 3"); empty
// for a surface of no element kind and numbers outside the table.
std::string SupportSurfaceNumberText(const TKorvDataBase& db, int32_t surface);

// One row of a support table. A heading row has Number -1 and carries the
// kind of its group.
struct TSupportRow {
  int32_t Number = -1;  // support, bed or surface-support number
  int32_t Index = 0;    // the support, line or surface it shows
  int32_t Owner = 0;    // nodal: the node; line table: the line
  // Nodal: the support kind (0-3); line table: 5, 6, or 7 for a bed row;
  // surface table: the element kind.
  uint8_t Kind = 0;
  uint8_t LineKind = 0;
  // Nodal: the first and second object (-1 none); line table: two surface
  // elements, then two domains.
  int32_t Objects[4] = {-1, -1, -1, -1};
  double Value[6] = {};
  double Limit[6] = {};
  uint8_t Behaviour[6] = {};
  bool Heading() const { return Number < 0; }
};

// What the three tables share: the row cache, the columns of the components
// (stiffness, behaviour, second value) and their rules.
class TTamaszGrid : public TKorvFilterGrid {
 public:
  TTamaszGrid(TComponent* AOwner, TKorvDataBase* database, int32_t components);
  ~TTamaszGrid() override;

  std::vector<TSupportRow> SupportRows;
  // The behaviour items (document texts 525-527) and one choice list per
  // behaviour column, made only when the grid has a parent.
  TChoiceItems BehaviourList;
  std::vector<TTmrCombo*> BehaviourCombos;

  void FreeRows() override;
  void FillCombo(int32_t logicalColumn) override;
  void RowsDeleted() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  // A pasted or imported row ends, a paste begins: the checking pass's
  // copies of the rows are let go.
  TGridFrissites RowEnd() override;
  bool PasteRows(int32_t atRow, int32_t count, bool checkOnly) override;
  int32_t RowToEntity(int32_t row) override;

  // The cached row of a grid row; null outside the rows.
  const TSupportRow* CachedRow(int32_t row) const;
  // Whether component c (0-5) of the row exists in this table.
  virtual bool ComponentExists(const TSupportRow& r, int32_t c) const = 0;

 protected:
  // Logical columns of the first stiffness, behaviour and second value.
  int32_t ValueColumn0 = 4, BehaviourColumn0 = 10, LimitColumn0 = 16;
  // The kind column, which names the group in a heading row (-1 none).
  int32_t KindColumn = 2;
  // Quantities of the stiffnesses and second values, translation then rotation.
  int32_t ValueQuantity[2] = {}, LimitQuantity[2] = {};
  // Messages of a refused last non-zero stiffness: typed, pasted.
  int32_t TypedZeroMessage = 0, PastedZeroMessage = 0;
  // A typed refusal is shown during the checking passes too.
  bool BoxInCheckingPass = true;

  // The row read again from the model.
  virtual void ReadRow(TSupportRow& r) = 0;
  // The row stored into the model; true when a record changed.
  virtual bool StoreRow(const TSupportRow& r) = 0;
  // The text of the row's kind in a heading row and the other cells of a data row.
  virtual std::string KindText(const TSupportRow& r) const = 0;
  virtual void ReadOwnCell(const TSupportRow& r, int32_t logicalColumn, std::string& text) = 0;

  int32_t Components() const { return components_; }
  // Publishes the rows: the data row count, heading rows included.
  void SetRows(std::vector<TSupportRow>&& rows);
  // Replaces the row-set text in start modes 1 and 2 by the support texts.
  void SetSupportRowSetText(int64_t count);
  // The start every support table's columns share: its layout, rows that
  // can be deleted, two key columns, no label column, room for its leading
  // columns and the component columns.
  void BeginSupportColumns(uint16_t layout, int32_t leadingColumns);
  // After the table's leading columns: the component columns, the widths,
  // the stored layout and the behaviour lists.
  void EndSupportColumns();
  // The component columns: stiffness captions and hints, from the columns given.
  void DefineComponentColumns();
  void MakeBehaviourCombos();
  // The tables whose rows show supports and beds are to be rebuilt.
  static void MarkSupportTables();
  // After rows were deleted: the model told, the views redrawn.
  void RowsGone();

 private:
  // Which part (0 stiffness, 1 behaviour, 2 second value) and component a
  // column edits; false for other columns.
  bool ComponentOf(int32_t logicalColumn, int32_t& part, int32_t& c) const;
  TGridFrissites ParseAndWrite(int32_t row, int32_t logicalColumn, const std::string& text);
  TGridFrissites WriteComponent(int32_t row, int32_t part, int32_t c, double value, bool typed);
  // The values a write starts from: the checking pass's own copy of the row
  // when it wrote the row before, else the row as the model holds it.
  TSupportRow WriteBase(int32_t row);

  int32_t components_;
  // Rows as the checking passes of a paste or common value left them; the
  // model and the shown rows are not touched before the writing pass.
  std::map<int32_t, TSupportRow> checked_;
};

// The nodal supports (global, relative to a beam or rib, to surface elements,
// by a reference) of the nodal-support starting set.
class TCspTam : public TTamaszGrid {
 public:
  static constexpr uint16_t kLayoutNo = 27;
  TCspTam(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  bool ComponentExists(const TSupportRow& r, int32_t c) const override;

 protected:
  void ReadRow(TSupportRow& r) override;
  bool StoreRow(const TSupportRow& r) override;
  std::string KindText(const TSupportRow& r) const override;
  void ReadOwnCell(const TSupportRow& r, int32_t logicalColumn, std::string& text) override;
};

// The line supports on the lines of the line-support starting set, then the
// elastic beds of its beams and ribs.
class TVonTam : public TTamaszGrid {
 public:
  static constexpr uint16_t kLayoutNo = 28;
  TVonTam(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  bool ComponentExists(const TSupportRow& r, int32_t c) const override;

 protected:
  void ReadRow(TSupportRow& r) override;
  bool StoreRow(const TSupportRow& r) override;
  std::string KindText(const TSupportRow& r) const override;
  void ReadOwnCell(const TSupportRow& r, int32_t logicalColumn, std::string& text) override;
};

// The surface elements on an elastic bed among those the element filter passes.
class TFelTam : public TTamaszGrid {
 public:
  static constexpr uint16_t kLayoutNo = 29;
  TFelTam(TComponent* AOwner, TKorvDataBase* database);

  void SetupColumns() override;
  void RefreshRows() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  bool ComponentExists(const TSupportRow& r, int32_t c) const override;

 protected:
  void ReadRow(TSupportRow& r) override;
  bool StoreRow(const TSupportRow& r) override;
  std::string KindText(const TSupportRow& r) const override;
  void ReadOwnCell(const TSupportRow& r, int32_t logicalColumn, std::string& text) override;
};
