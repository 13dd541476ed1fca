// The rebar steel library of a design code as a table: the library file is
// read into a record store when the table is set up and written back,
// sorted by name, only when the user keeps the changes. Each design code has
// its own class, which says which value columns the code has; values are
// typed in the display units of their quantities, strain limits per mille.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/stores/SwapFile.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/RebarLibraryFile.h"

class TDBBetonacelGrid : public TKorvGrid {
 public:
  TDBBetonacelGrid(TComponent* AOwner, TKorvDataBase* database, int32_t codeId, uint16_t layoutNo);
  // A table closed with OK while its store is held saves the library.
  ~TDBBetonacelGrid() override;

  void SetupColumns() override;
  void FreeRows() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void NewRow() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites RowEnd() override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;

  // Leaving the table: a modified table asks, through the program's
  // yes/no/cancel question, whether to keep the changes. Yes saves; No reads
  // the library again, so that the table shown next holds the file's rows.
  // False (Cancel, or a save that failed) keeps the table open.
  bool CheckState() override;
  // Reads the library file again in place of the store in memory.
  void UpdateContents();

  // The value columns of the work copy.
  virtual bool SetRebarValue(int32_t col, bool fromText, double value);
  virtual void GetRebarValueText(int32_t col, std::string& text);
  virtual double GetRebarValue(int32_t col);

  int32_t CodeId() const { return codeId_; }
  const std::string& FileName() const { return fileName_; }
  int64_t Records() const { return store_ ? store_->Count() : 0; }
  // Bytes past the last whole record of the file as read.
  int64_t TailBytes() const { return tail_; }
  // The value columns of the class: 2 to 4, 5 or 6.
  int32_t LastValueColumn() const;

 private:
  // Reads the library file into a fresh store; tell: the boxes about a
  // damaged file are shown (not when it is read again after its changes
  // were dropped).
  void LoadLibrary(bool tell = true);
  // Sorts and writes the store; false, after the box that says why, when
  // it was not saved.
  bool SaveLibrary();
  bool RowRecord(int32_t row, TBetonacelRec& r) const;
  TGridFrissites StoreWork(int32_t row, bool changed);
  std::string UniqueName(const std::string& name, int32_t row) const;
  // The byte offset of a value column's field in the record, 0 for none:
  // the record is packed, so its doubles are read and written by copy.
  size_t ValueOffset(int32_t col) const;

  int32_t codeId_;
  std::string fileName_;
  std::unique_ptr<TSwapFile> store_;
  TBetonacelRec work_{};
  TBetonacelRec buffer_{};
  int64_t tail_ = 0;
  bool unreadable_ = false;
  std::string youngSuffix_, stressSuffix_;
};

class TDBBetonacel_MSZGrid : public TDBBetonacelGrid {
 public:
  TDBBetonacel_MSZGrid(TComponent* o, TKorvDataBase* d) : TDBBetonacelGrid(o, d, 0, 82) {}
};
class TDBBetonacel_STASGrid : public TDBBetonacelGrid {
 public:
  TDBBetonacel_STASGrid(TComponent* o, TKorvDataBase* d) : TDBBetonacelGrid(o, d, 1, 84) {}
};
class TDBBetonacel_ECGrid : public TDBBetonacelGrid {
 public:
  TDBBetonacel_ECGrid(TComponent* o, TKorvDataBase* d) : TDBBetonacelGrid(o, d, 2, 83) {}
};
class TDBBetonacel_DIN1045Grid : public TDBBetonacelGrid {
 public:
  TDBBetonacel_DIN1045Grid(TComponent* o, TKorvDataBase* d) : TDBBetonacelGrid(o, d, 3, 85) {}
};
class TDBBetonacel_NENGrid : public TDBBetonacelGrid {
 public:
  TDBBetonacel_NENGrid(TComponent* o, TKorvDataBase* d) : TDBBetonacelGrid(o, d, 4, 86) {}
};
class TDBBetonacel_DIN1045_1Grid : public TDBBetonacelGrid {
 public:
  TDBBetonacel_DIN1045_1Grid(TComponent* o, TKorvDataBase* d) : TDBBetonacelGrid(o, d, 6, 109) {}
};
class TDBBetonacel_SIA162Grid : public TDBBetonacelGrid {
 public:
  TDBBetonacel_SIA162Grid(TComponent* o, TKorvDataBase* d) : TDBBetonacelGrid(o, d, 7, 110) {}
};
class TDBBetonacel_EC_DGrid : public TDBBetonacelGrid {
 public:
  TDBBetonacel_EC_DGrid(TComponent* o, TKorvDataBase* d) : TDBBetonacelGrid(o, d, 8, 108) {}
};

// The rebar table of a table id (37-41, 49-51), with its kind and help
// context set; none for another id.
std::unique_ptr<TTmrDrawGrid> MakeRebarLibraryGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);
