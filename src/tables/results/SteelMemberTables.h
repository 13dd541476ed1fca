// The steel member tables: one row per design member with its largest
// utilisation, the check and the place that give it (utilisation table),
// or one row per member and check with that check's largest value (design
// extract); each with the member's design parameters, a blank row and the
// row of the largest utilisation or value of all members. The tables read
// what the steel design stored; they compute no resistance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tables/model/KVEGrid.h"
#include "tables/results/SteelResultRows.h"

class TDBSzabvanyObj;

// What the two member tables share: columns, design parameter cells, row
// kinds and the cache.
class TAcelMemberGrid : public TKVEGrid {
 public:
  void SetupColumns() override;
  void RefreshRows() override;
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t, std::string& text) override { text.clear(); }
  void GoToRow(int32_t member) override;

  const TSteelTableCode& Code() const { return code_; }
  const TSwapAcelKihasznaltsag* Cache() const { return cache_.get(); }
  // The column of the case text (the last one).
  int32_t CaseColumn() const;

 protected:
  TAcelMemberGrid(TComponent* AOwner, TKorvDataBase* database, const TDBSzabvanyObj* code, bool extract);
  // The selection of a fill: the table's own for a case, the maximum side
  // of the envelope or of the critical combinations otherwise.
  void Selection(bool extremes, bool envelope, uint8_t& caseKind, int32_t& caseNo) const;
  uint8_t ResultSet() const { return AnalysisKind == 2 ? 2 : 1; }
  void ShowRows();
  // Columns 2, 3 and 4 (kind, material, section) and the design parameter
  // columns of a member; false for another column.
  bool MemberCellText(int32_t member, int32_t col, std::string& text) const;
  static std::string Bar(double value, int32_t mark);

  TSteelTableCode code_;
  std::unique_ptr<TSwapAcelKihasznaltsag> cache_;

 private:
  bool extract_;
};

class TAcelKihasznaltsagGrid : public TAcelMemberGrid {
 public:
  TAcelKihasznaltsagGrid(TComponent* AOwner, TKorvDataBase* database, const TDBSzabvanyObj* code);
  ~TAcelKihasznaltsagGrid() override;
  void FillCaseRows() override { FillMemberRows(false, false); }
  void FillEnvelopeRows(bool envelope) override { FillMemberRows(true, envelope); }
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

 private:
  void FillMemberRows(bool extremes, bool envelope);
};

class TAcelKivonatGrid : public TAcelMemberGrid {
 public:
  TAcelKivonatGrid(TComponent* AOwner, TKorvDataBase* database, const TDBSzabvanyObj* code);
  ~TAcelKivonatGrid() override;
  void FillCaseRows() override { FillCheckRows(false, false); }
  void FillEnvelopeRows(bool envelope) override { FillCheckRows(true, envelope); }
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;

 private:
  void FillCheckRows(bool extremes, bool envelope);
  bool IsFirstRowOfMember(int32_t row, const TAcelKihasznaltsagRec& r) const;
};
