// The steel section tables: per design member a head row and one row per
// design section, with the value of every check (check table) or with the
// code's further design values and, on the head row, their permitted values
// (design value table); then the rows of each chosen component's maximum.
// The tables read what the steel design stored; they compute no resistance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/model/KVEGrid.h"
#include "tables/results/SteelResultRows.h"

class TAcelSectionGrid : public TKVEGrid {
 public:
  ~TAcelSectionGrid() override;

  void SetupColumns() override;
  void RefreshRows() override;
  void FillCaseRows() override { FillSectionRows(false, false); }
  void FillEnvelopeRows(bool envelope) override { FillSectionRows(true, envelope); }
  void GetCaseCellText(int32_t row, int32_t col, std::string& text) override;
  void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text) override { GetCaseCellText(row, col, text); }
  void GetCriticalCellText(int32_t row, int32_t col, std::string& text) override { GetCaseCellText(row, col, text); }
  uint8_t GetRowKind(int32_t row) override;
  void GetRowTitle(int32_t row, std::string& text) override;
  void GoToRow(int32_t member) override;

  const TSteelTableCode& Code() const { return code_; }
  const TSwapAcelIge* Cache() const { return cache_.get(); }
  // Whether every check of every section of the member passes (false for a
  // member without design sections: it is not checked).
  bool MemberPasses(int32_t member) const { return MemberFlagOf(member); }

 protected:
  TAcelSectionGrid(TComponent* AOwner, TKorvDataBase* database, bool summary);
  // The components: the checks, or the design values after them.
  int32_t ComponentOffset() const { return summary_ ? code_.Checks : 0; }
  int32_t OwnComponents() const { return summary_ ? code_.Values : code_.Checks; }
  bool IsExtremeColumn(const TAcelIgeRec& r, int32_t col) const;
  // The name of component k in the labels of the extreme rows.
  std::string ComponentLabel(int32_t k) const;
  bool MemberFlagOf(int32_t member) const;

  TSteelTableCode code_;
  std::unique_ptr<TSwapAcelIge> cache_;
  std::vector<bool> flags_;  // by member number

 private:
  void FillSectionRows(bool extremes, bool envelope);
  void ClearRows();
  bool summary_;
};

class TAcelVizsgGrid : public TAcelSectionGrid {
 public:
  TAcelVizsgGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TAcelVizsgGrid() override;
  void RestoreColumnLayout() override;
  void StoreColumnLayout() override;
  // Stored slot i holds column map[i] (-1: no column).
  std::vector<int32_t> LayoutMap() const;
};

class TAcelEllenGrid : public TAcelSectionGrid {
 public:
  TAcelEllenGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TAcelEllenGrid() override;
};
