// The material tables: the model's materials and a design code's material
// library shown in the same eighteen columns, edited cell by cell or
// through the material dialog, and copied between tables (and running
// programs) as whole records under the material clipboard format.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/properties/MaterialRecords.h"
#include "tables/model/KorvGrid.h"

// One design parameter column of a kind and code number.
struct TMaterialParameter {
  int32_t offset;       // of its double in the record
  int32_t name;         // document text
  const char* quantity;  // "LIMITSTRESS" has a unit; the others none
};
// The parameter column 12 to 17 shows for a kind and code number; nullptr
// where the cell is "<invalid>".
const TMaterialParameter* MaterialParameterOf(int32_t kind, int32_t codeNumber, int32_t column);
// The stored value of a parameter.
double MaterialParameterValue(const TMaterialRec& r, const TMaterialParameter& p);

// The library table id of a code number and back; -1 for none.
int32_t MaterialLibraryTableOfCode(int32_t codeNumber);
int32_t MaterialCodeOfLibraryTable(int32_t tableId);

// Names made unique against a table's names: each name is looked up once,
// suffixes resume where the last one of the same stem stopped, so making n
// equal names unique costs n lookups, not n scans of the table.
class TMaterialNameSet {
 public:
  // firstSuffix: 1 for "_1", "_2"... (model), 2 for "_2", "_3"... (library).
  explicit TMaterialNameSet(int32_t firstSuffix) : first_(firstSuffix) {}
  void Add(const std::string& name);
  void Remove(const std::string& name);
  // The trimmed name, with the first free suffix when it is taken, cut so
  // that name and suffix fit 15 characters; the result is taken.
  std::string Take(const std::string& name);
  bool Has(const std::string& name) const;

 private:
  std::unordered_multiset<std::string> taken_;
  std::unordered_map<std::string, int32_t> next_;
  int32_t first_;
};

class TMaterialGrid : public TKorvGrid {
 public:
  using TKorvGrid::TKorvGrid;

  void SetupColumns() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool CellDialog(std::string& text) override;
  void NewRow() override;
  TGridFrissites RowEnd() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void RowsCopied(int32_t firstRow, int32_t count) override;
  bool PasteRows(int32_t atRow, int32_t count, bool checkOnly) override;
  void LeaveEmptyMode() override;
  void AfterPaste() override;

  // The record of a row (the new-row buffer past the last record).
  TMaterialRec RowRecord(int32_t row) const;
  int64_t RecordCount() const { return Count(); }
  // The code number a fresh record carries.
  virtual int32_t FreshCode() const = 0;

 protected:
  virtual int64_t Count() const = 0;
  virtual void Get(int64_t i, TMaterialRec& r) const = 0;
  // Replaces record i (from an edit, a dialog or a paste over it).
  virtual void Replace(int64_t i, const TMaterialRec& r, bool exChanged) = 0;
  virtual void Append(const TMaterialRec& r) = 0;
  virtual void Delete(int64_t i) = 0;
  // The table's own suffix rule.
  virtual int32_t FirstSuffix() const = 0;
  // How column 5 to 9 texts are read; false after the error box.
  virtual bool ParseNumber(const std::string& text, double& value) = 0;
  // A name unique against every row but skip (0 none).
  std::string UniqueName(const std::string& name, int64_t skip) const;
  TMaterialRec FreshRecord() const;
  TMaterialRec newRow_{};
  bool pasteRefused_ = false;

 private:
  TGridFrissites Store(int32_t row, const TMaterialRec& r, bool changed, bool exChanged);
  TGridFrissites CheckValue(int32_t row, int32_t logicalColumn, double value);
  bool RunDialog(TMaterialRec& r);
};

// The model's material table (table 45).
class TAnyagGrid : public TMaterialGrid {
 public:
  using TMaterialGrid::TMaterialGrid;
  ~TAnyagGrid() override;
  void SetupColumns() override;
  void LoadRows() override;
  int32_t FreshCode() const override;
  // Materials picked from a design code's library: added (asking about a
  // name the model has) or put over the current row.
  void PickFromLibrary() override;
  // Adds or replaces as the library dialog handed them over.
  void TakeLibraryRecords(const std::vector<TMaterialRec>& records, bool add);

  bool ViewsAffected = false;
  bool LineElementsAffected = false;

 protected:
  int64_t Count() const override;
  void Get(int64_t i, TMaterialRec& r) const override;
  void Replace(int64_t i, const TMaterialRec& r, bool exChanged) override;
  void Append(const TMaterialRec& r) override;
  void Delete(int64_t i) override;
  int32_t FirstSuffix() const override { return 1; }
  bool ParseNumber(const std::string& text, double& value) override;

 private:
  void BuildUsedFlags();
  void AddOne(const TMaterialRec& r);
  std::vector<bool> usedByElements_, usedByReinforcement_;
};

// A design code's material library (tables 31-36 and 46-48): its records
// held in memory and written back, sorted, when the user keeps the changes.
class TDBAnyagGrid : public TMaterialGrid {
 public:
  TDBAnyagGrid(TComponent* owner, TKorvDataBase* database, int32_t codeNumber);
  ~TDBAnyagGrid() override;
  void SetupColumns() override;
  void LoadRows() override;
  int32_t FreshCode() const override { return code_; }
  // Asks whether to keep a modified library: Cancel keeps the table open
  // (false), Yes saves, No drops the changes.
  bool CheckState() override;

  // Sorts and writes the library through a sibling renamed over it; a
  // library read short is written only when the user agrees. False, with
  // the table still modified, when it was not written.
  bool Save();
  const std::string& FileName() const { return fileName_; }
  // Bytes past the last whole record when the file was read.
  int64_t LostTail() const { return lostTail_; }

 protected:
  int64_t Count() const override { return int64_t(records_.size()); }
  void Get(int64_t i, TMaterialRec& r) const override { r = records_[size_t(i - 1)]; }
  void Replace(int64_t i, const TMaterialRec& r, bool) override { records_[size_t(i - 1)] = r; }
  void Append(const TMaterialRec& r) override { records_.push_back(r); }
  void Delete(int64_t i) override { records_.erase(records_.begin() + std::ptrdiff_t(i - 1)); }
  int32_t FirstSuffix() const override { return 2; }
  bool ParseNumber(const std::string& text, double& value) override;

 private:
  void Load();
  int32_t code_;
  std::string fileName_;
  std::vector<TMaterialRec> records_;
  int64_t lostTail_ = 0;
  bool loaded_ = false;
};

// Sorts library records by their kind's name, then by name, both ignoring
// letter case.
void SortMaterialLibrary(std::vector<TMaterialRec>& records);
