// The cross-section tables: the model's sections (table 1) and the sections
// of one library file, in the same twenty-one columns. Whole sections, drawn
// geometry and all, go to the clipboard and come back from it (also from
// another running copy of the program); a block that is not sound is
// refused whole, the table unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/KorvGrid.h"

class TSzelvenyDBFile;
class TSzelvenyList;

class TSzelvenyGridBase : public TKorvGrid {
 public:
  using TKorvGrid::TKorvGrid;

  // The section list the rows show; none for an inert library table.
  virtual TSzelvenyList* List() = 0;
  int32_t Sections();

  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  void NewRow() override;
  TGridFrissites RowEnd() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void RowsCopied(int32_t firstRow, int32_t count) override;
  bool PasteRows(int32_t atRow, int32_t count, bool checkOnly) override;
  void FillCombo(int32_t logicalColumn) override;
  bool CellDialog(std::string& text) override;
  void LeaveEmptyMode() override;
  void AfterPaste() override;

  // ---- For the table browser --------------------------------------------------
  // Appends the current row's section with its geometry to target; without
  // drawn geometry an information box and false.
  bool CopyCurrentSection(TSzelvenyList& target);
  bool HasGeometry();
  // add: each section is appended, or, when its name is taken, replaces the
  // section of that name (ask: the user may add it under a new name
  // instead); else one section replaces the current row's.
  void TakeSections(TSzelvenyList& list, bool add, bool ask);

  // Item texts of the two code columns in list order, and the stored codes.
  static const std::vector<std::string>& SectionCodeItems();
  static const std::vector<std::string>& ProfileTypeItems();
  // The item of a stored code; -1 for none.
  static int32_t SectionCodeItem(uint8_t code);
  static int32_t ProfileTypeItem(uint8_t code);

  uint8_t DefaultFamily = 0;

 protected:
  void DefineColumns();
  // Writes an existing row's record into the list.
  virtual void StoreRecord(int32_t i, const TSzelvenyRec& old, const TSzelvenyRec& r) = 0;
  virtual void AppendRecord(const TSzelvenyRec& r) = 0;
  // Puts section e of source at d (d = Count + 1 appends), geometry and all.
  virtual void PutFrom(int32_t d, TSzelvenyList& source, int32_t e) = 0;
  virtual void RemoveSection(int32_t i) = 0;
  // A section written through the stress point window.
  virtual void StressPointsChanged() {}

  TSzelvenyRec buffer_{};

 private:
  bool RowRecord(int32_t row, TSzelvenyRec& r);
  TGridFrissites Store(int32_t row, const TSzelvenyRec& old, const TSzelvenyRec& r);
  TGridFrissites ApplyValue(int32_t row, int32_t col, double value);
  // A name unique among the sections other than skip, through a set of the
  // upper-case names kept while a paste runs.
  std::string UniqueName(const std::string& name, int32_t skip);
  void FillNameSet();

  std::unordered_set<std::string> names_;
  bool namesFilled_ = false;
  bool pasteRefused_ = false;
};

// The model's cross-sections: edits change the model at once.
class TSzelvenyGrid : public TSzelvenyGridBase {
 public:
  TSzelvenyGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TSzelvenyGrid() override;
  void SetupColumns() override;
  void LoadRows() override;
  TSzelvenyList* List() override;
  // Opens the section import dialog and takes the chosen sections.
  void PickFromLibrary() override;

  bool ViewsAffected = false;
  bool LinesAffected = false;

 protected:
  void StoreRecord(int32_t i, const TSzelvenyRec& old, const TSzelvenyRec& r) override;
  void AppendRecord(const TSzelvenyRec& r) override;
  void PutFrom(int32_t d, TSzelvenyList& source, int32_t e) override;
  void RemoveSection(int32_t i) override;
  void StressPointsChanged() override;

 private:
  bool Used(int32_t i) const;
  void CloseModelTable();
  std::unique_ptr<TSwapBool> used_;
};

// One section library file, edited on a private copy that replaces the
// library only when the user keeps the changes.
class TDBSzelvenyGrid : public TSzelvenyGridBase {
 public:
  TDBSzelvenyGrid(TComponent* AOwner, TKorvDataBase* database, std::string fileName, std::string title,
                  uint8_t family);
  ~TDBSzelvenyGrid() override;
  void SetupColumns() override;
  void LoadRows() override;
  TSzelvenyList* List() override;
  // Asked before the table is left: false keeps it open (cancelled, or the
  // library could not be written).
  bool CanClose();
  // Writes the sorted copy over the library; false, with an error box and
  // the table still modified, when it could not be written.
  bool SaveLibrary();

  // A new header (table name, profile type) for the library: written into
  // the library file at once, whole, and into the open copy, whose section
  // edits stay pending; false, with the reason, when the file cannot take it.
  bool TakeHeader(const TSzelvLibHeader& header, std::string& reason);
  // The header into a library file, rewritten whole; a missing file is left
  // missing (it is written with the sections).
  static bool WriteLibraryHeader(const std::string& fileName, const TSzelvLibHeader& header, std::string& reason);
  const std::string& FileName() const { return fileName_; }

  bool NewLibrary() const { return newLibrary_; }
  // Bytes past the last whole record that the file held when it was opened.
  bool OpenedDamaged() const { return damaged_; }
  const std::string& TempName() const { return temp_; }
  TSzelvenyDBFile* Library() { return library_.get(); }

 protected:
  void StoreRecord(int32_t i, const TSzelvenyRec& old, const TSzelvenyRec& r) override;
  void AppendRecord(const TSzelvenyRec& r) override;
  void PutFrom(int32_t d, TSzelvenyList& source, int32_t e) override;
  void RemoveSection(int32_t i) override;

 private:
  bool OpenCopy();
  void DropCopy();

  std::string fileName_, title_, temp_;
  std::unique_ptr<TSzelvenyDBFile> library_;
  bool newLibrary_ = false;
  bool damaged_ = false;
  bool opened_ = false;
};

// A salvaged image of a library file that is cut or holds a block of part
// records: every block whole, each store cut to its whole records. Empty
// when nothing can be taken. damaged: the image differs from the file.
std::vector<uint8_t> SalvageSectionLibrary(const std::vector<uint8_t>& bytes, bool& damaged);
