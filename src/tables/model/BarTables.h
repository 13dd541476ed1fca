// The tables of the bar elements: one row per truss (or beam) that the
// element filter passes, with its nodes, length, start end, material,
// cross-section and reference, and for trusses the nonlinear behaviour with
// its force limit, for beams the end releases of both ends shown in the
// element's own direction. Deleting rows takes the element off its line;
// the line and its nodes stay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/nodes_lines/LineRecords.h"
#include "tables/model/GeoGrid.h"

class TTmrCombo;

// An item list as the choice lists hold it: full item texts, and for the
// reference list the reference number of each item (0: none).
struct TChoiceItems {
  std::vector<std::string> Items;
  std::vector<int32_t> Data;
  // The item a cell text names: the whole item or its part before "|",
  // compared without regard to case; -1 when none.
  int32_t IndexOf(const std::string& text) const;
};

// The table's release code of an end block: "1" for a non-rigid entry,
// "0" for a rigid one; the end releases dialog's code: "0", "X", "F".
std::string TableReleaseCode(const TEndReleaseRec (&block)[6]);
std::string DialogReleaseCode(const TEndReleaseRec (&block)[6]);
// The named release of a table code (0 to 6), 7 for any other code.
int32_t ReleasePreset(const std::string& tableCode);
// The element's start block (first) and end block, by its start end.
TEndReleaseRec (&StartBlock(TLineAttrRec& r))[6];
TEndReleaseRec (&EndBlock(TLineAttrRec& r))[6];

class TVonalElemGrid : public TGeoGrid {
 public:
  TVonalElemGrid(TComponent* AOwner, TKorvDataBase* database);

  // Choice lists, owned by the grid; made only when the grid has a parent.
  TTmrCombo* MaterialCombo = nullptr;
  TTmrCombo* SectionCombo = nullptr;
  TTmrCombo* StartEndCombo = nullptr;
  TTmrCombo* ReferenceCombo = nullptr;
  // The value lists, made in any case.
  TChoiceItems StartEndList;
  TChoiceItems PointReferenceList;

  void SetupColumns() override;
  void FillCombo(int32_t logicalColumn) override;
  void RowsDeleted() override;
  void DeleteRowData(int32_t firstRow, int32_t& count) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  bool GetStatusText(std::string& text, int32_t row, int32_t column) override;
  void LoadRows() override;
  // The material, section and reference lists made again from the model.
  virtual void RebuildLookupCombos();

 protected:
  // The line of a row; 0 when the row shows none.
  int64_t RowLine(int32_t row);
  // Rows of the line kind (bit k = kind k) with the row-set texts.
  void BuildElementRows(uint16_t kinds, const struct TRowSetTexts& texts);
  // After the element filter filled the row store: the starting set taken,
  // the filter state saved, the data rows counted and the row-set text
  // published (the property filter active when the filter named criteria
  // for a set that lists rows).
  void PublishElementRows(uint8_t startingSet, const std::string& note, const struct TRowSetTexts& texts);
  // The reference choice list, when the grid has a parent.
  void MakeReferenceCombo();
  // The shared columns 0 to 7 (lengthSeparator: " " or "|").
  void DefineSharedColumns(const std::string& lengthSeparator);
  void ReadSharedCell(int64_t line, const TLineAttrRec& r, int32_t logicalColumn, std::string& text);
  // Columns 4 to 7 written into r; gfCell for the other columns, with
  // handled false.
  TGridFrissites WriteSharedCell(int64_t line, TLineAttrRec& r, int32_t logicalColumn, const std::string& text,
                                 bool& changed, bool& handled);
  // Stores r when a write changed it.
  void Store(int64_t line, const TLineAttrRec& r);
  // A material (material true) or cross-section number typed in a cell, the
  // part before "|": refused, with a message while nothing is pasted, unless
  // it names one of the model's.
  TGridFrissites ParseListedNumber(const std::string& text, bool material, int32_t& value);
  // The items a written text is looked up in, the same as the column's
  // choice list holds (the reference column's with their numbers); there is
  // no list without a parent.
  const TChoiceItems& ListOf(int32_t logicalColumn);

  TChoiceItems materialItems_, sectionItems_, referenceItems_;
};

class TRacsGrid : public TVonalElemGrid {
 public:
  static constexpr uint16_t kLayoutNo = 9;
  TRacsGrid(TComponent* AOwner, TKorvDataBase* database);

  TTmrCombo* NonlinearCombo = nullptr;
  TChoiceItems NonlinearList;

  void SetupColumns() override;
  void RefreshRows() override;
  void FillCombo(int32_t logicalColumn) override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
};

class TRudGrid : public TVonalElemGrid {
 public:
  static constexpr uint16_t kLayoutNo = 10;
  TRudGrid(TComponent* AOwner, TKorvDataBase* database);

  TChoiceItems ReleaseList;

  void SetupColumns() override;
  void RefreshRows() override;
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  double ReadCellValue(int32_t row, int32_t logicalColumn) override;
  TGridFrissites WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) override;
  TGridFrissites WriteCellValue(int32_t row, int32_t logicalColumn, double value) override;
  bool CellDialog(std::string& text) override;
  // The name of a release preset (0 to 7); the code when there is none.
  std::string ReleaseName(int32_t preset, const std::string& code) const;

 protected:
  // The end releases dialog on the element's two codes, the stiffness and
  // the limit moments of rotations y and z (start y, z, then end y, z);
  // true when it closed with OK, with the blocks it built. Tests replace it.
  virtual bool EditReleases(std::string& startCode, std::string& endCode, double (&stiffness)[4],
                            double (&limits)[4], TEndReleaseRec (&startBlock)[6], TEndReleaseRec (&endBlock)[6]);
};
