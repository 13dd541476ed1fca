// The model database as its design code sees it: its tables, the combination
// exchange and the binding of the outside combination library, which on this
// platform answers that the library is missing; and the names its critical
// combination lists give their terms.
#pragma once

#include "loads/data/CodeModel.h"
#include "loads/data/ModelCaseNames.h"

class TKorvDataBase;

class TModelCodeAccess : public TCodeModel {
 public:
  explicit TModelCodeAccess(TKorvDataBase& db) : db_(db), caseNames_(db) {}
  const TCaseNames& CaseNames() const { return caseNames_; }

  int32_t MaterialCount() const override;
  bool GetMaterial(int32_t i, TMaterialRec& record) const override;
  int32_t AppendMaterial(const TMaterialRec& record) override;
  int32_t RebarSteelCount() const override;
  bool GetRebarSteel(int32_t i, TRebarSteelRec& record) const override;
  int32_t AppendRebarSteel(const TRebarSteelRec& record) override;
  bool GetBar(int32_t line, TCodeBar& bar) const override;
  bool GetSection(int32_t i, TSectionBytes& record) const override;
  int64_t NodeCount() const override;
  int64_t LineCount() const override;
  int64_t SurfaceCount() const override;
  int32_t LoadGroupCount() const override;
  bool AnyCaseInGroup() const override;
  int32_t PlainLoadCaseCount() const override;
  bool GetLoadGroup(int32_t i, TLoadGroupRec& group) const override;
  void SetLoadGroup(int32_t i, const TLoadGroupRec& group) override;
  int32_t LoadCaseCount() const override;
  int32_t LoadCaseGroup(int32_t c) const override;
  bool HasStaticDisplacements() const override;
  bool GetSurfaceParams(int32_t i, TSurfaceParamBytes& record) const override;
  void GoverningDisplacementCombinations(std::vector<TGoverningCombination>& list) override;
  TDBMertKombListObj* CriticalCombinations() override;
  std::string ModelFileName() const override;
  bool ExchangeHasData() const override;
  void WriteExchangeFile(const std::string& fileName) override;
  int32_t ReadExchangeFile(const std::string& fileName) override;
  void DeleteGeneratedCombinations() override;
  int32_t CallCombinator(int32_t caseCount, int32_t codeId, const std::string& fileName) override;
  void Modified() override;
  void ReportError(int32_t code, int32_t value, const std::string& text) override;

 private:
  TKorvDataBase& db_;
  TModelCaseNames caseNames_;
};
