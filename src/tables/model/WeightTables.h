// The weight tables: the volume and mass of the elements that pass the
// element filter, added up by material (lines, surface elements and
// domains), by surface kind and material (surface elements and domains) and
// by cross-section and material (lines), each with a total row. A meshed
// domain counts through its surface elements, an unmeshed one through its
// own area, thickness and material. The rows are rebuilt with every rebuild
// of the filtered base, sized from the model's counts at that moment; an
// element whose material, section or kind has no row adds to none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tables/model/KorvFilterGrid.h"
#include "tables/model/WeightSums.h"

struct TMaterialWeightRow {
  int32_t Material;  // 0 in the total row
  double Density;
  double Volume;
  double Mass;
};

// A row of the tables by surface kind or by cross-section.
struct TGroupWeightRow {
  int32_t Key;       // surface kind 1 to 4, or cross-section number
  int32_t Material;  // 0 in the total row
  int32_t RowNo;
  double Value1;  // density of the material, or length
  double Value2;  // area, or volume
  double Value3;  // volume, or mass per length of the group's first line
  double Mass;
};

// What the three tables share: the read-only grid in navy, the property
// filter told of the table's kinds, plain text of the sum sign on copy and
// export, and the total row's cells drawn bold on silver.
class TWeightGrid : public TKorvFilterGrid {
 public:
  TWeightGrid(TComponent* AOwner, TKorvDataBase* database, uint16_t selectionKinds, TObjKindSet kinds);
  // Keeps the column layout, as closing the table does.
  ~TWeightGrid() override;
  void FreeRows() override;
  // Threads of the sums (0: the machine's compute threads).
  int32_t SumThreads = 0;

 protected:
  // The filtered base, then the columns that follow.
  void SetupBase(uint16_t layoutNo, int32_t keyColumns, int32_t columns);
  // A column of a quantity: caption the sum sign and the unit.
  void SetQuantityColumn(int32_t index, int32_t caption, int32_t longName, int32_t quantity, int32_t width,
                         int32_t decimals);
  void SetTextColumn(int32_t index, int32_t caption, int32_t longName, int32_t width);
  static std::string FormatQuantity(int32_t quantity, double value);
  static void MarkTotal(std::string& text);
  // Surface and domain selections saved, domains and their elements brought
  // into step, the rows built; the saved selections put back, whatever the
  // build did.
  void WithSyncedSelection(const std::function<void()>& build);
  std::string MaterialName(int32_t m) const;
};

class TSulyAGrid : public TWeightGrid {
 public:
  TSulyAGrid(TComponent* AOwner, TKorvDataBase* database);
  void SetupColumns() override;
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

  std::vector<TMaterialWeightRow> WeightRows;
  int32_t MaterialCount = 0;

 private:
  void BuildRows();
};

class TSulyFGrid : public TWeightGrid {
 public:
  TSulyFGrid(TComponent* AOwner, TKorvDataBase* database);
  void SetupColumns() override;
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

  std::vector<TGroupWeightRow> WeightRows;
  int32_t KindGroupCount = 0;
  int32_t MaterialCount = 0;

 private:
  void BuildRows();
};

class TSulySzGrid : public TWeightGrid {
 public:
  TSulySzGrid(TComponent* AOwner, TKorvDataBase* database);
  void SetupColumns() override;
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

  std::vector<TGroupWeightRow> WeightRows;
  int32_t SectionCount = 0;
  int32_t MaterialCount = 0;
};

// The records of the group tables left after those before the total row
// whose mass is exactly 0 are dropped, numbered 1, 2, ... in order.
void DropEmptyWeightRows(std::vector<TGroupWeightRow>& rows);
// The plain text of a caption: "\S" as "sum", then the letter escapes.
std::string WeightCaptionPlainText(const std::string& text);
