// A small model for the design-code tests: materials, steels, bars with
// sections, groups, a critical combination list and a recorded combinator.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "loads/data/CodeModel.h"
#include "loads/data/MertKombListObj.h"

// Stands in for the real model with plain public vectors and switches: a test fills them directly,
// and the design code reads them back through the TCodeModel overrides. Record indices are
// 1-based, so record 1 is element 0, and an index outside the table is refused. Calls that would
// change a real model or report to it leave a trace in counters and in the error list, which the
// test inspects afterwards. The exchange file and the deletion of generated combinations are
// inert.
struct TFakeCodeModel : TCodeModel {
  std::vector<TMaterialRec> materials;
  std::vector<TRebarSteelRec> steels;
  std::vector<TCodeBar> bars;
  std::vector<TSectionBytes> sections;
  std::vector<TSurfaceParamBytes> surfaceParams;  // of the surface elements; byte 0 = 0: none
  int32_t groups = 0;
  // Fallback answer of AnyCaseInGroup, used when no entry of caseGroups is non-zero.
  bool caseInGroup = false;
  // Load groups as records and the group byte of each load case; they stand
  // beside the plain counts above for the codes that read the tables.
  std::vector<TLoadGroupRec> groupRecs;
  std::vector<int32_t> caseGroups;
  int32_t plainCases = 0;
  TDBMertKombListObj list;
  // Set to false to let CriticalCombinations answer null, as for a model without a list.
  bool hasList = true;
  std::string fileName = "/tmp/korvan-fake-model.kvs";
  int32_t modified = 0;
  std::vector<std::pair<int32_t, std::string>> errors;
  int32_t combinatorCalls = 0;
  int32_t combinatorAnswer = 10003;
  bool combinatorWritesFile = false;

  int32_t MaterialCount() const override { return int32_t(materials.size()); }
  // The record is cleared before the range check, so a refused index leaves zeros and not the
  // caller's old contents.
  bool GetMaterial(int32_t i, TMaterialRec& r) const override {
    r = TMaterialRec{};
    if (i < 1 || i > MaterialCount()) return false;
    r = materials[size_t(i - 1)];
    return true;
  }
  // The new count is also the 1-based index of the record just added.
  int32_t AppendMaterial(const TMaterialRec& r) override {
    materials.push_back(r);
    return MaterialCount();
  }
  int32_t RebarSteelCount() const override { return int32_t(steels.size()); }
  bool GetRebarSteel(int32_t i, TRebarSteelRec& r) const override {
    r = TRebarSteelRec{};
    if (i < 1 || i > RebarSteelCount()) return false;
    r = steels[size_t(i - 1)];
    return true;
  }
  int32_t AppendRebarSteel(const TRebarSteelRec& r) override {
    steels.push_back(r);
    return RebarSteelCount();
  }
  // A bar of Kind above 2 is still copied out although the answer is false.
  bool GetBar(int32_t line, TCodeBar& bar) const override {
    bar = TCodeBar{};
    if (line < 1 || line > int32_t(bars.size())) return false;
    bar = bars[size_t(line - 1)];
    return bar.Kind <= 2;
  }
  // Unlike GetMaterial, a refused index leaves r as the caller had it.
  bool GetSection(int32_t i, TSectionBytes& r) const override {
    if (i < 1 || i > int32_t(sections.size())) return false;
    r = sections[size_t(i - 1)];
    return true;
  }
  int64_t NodeCount() const override { return 3; }
  int64_t LineCount() const override { return int64_t(bars.size()); }
  int64_t SurfaceCount() const override { return 1; }
  // One record is enough to override the plain count: groups = 5 with two records answers 2.
  int32_t LoadGroupCount() const override { return groupRecs.empty() ? groups : int32_t(groupRecs.size()); }
  bool AnyCaseInGroup() const override {
    for (int32_t g : caseGroups)
      if (g != 0) return true;
    return caseInGroup;
  }
  bool GetLoadGroup(int32_t i, TLoadGroupRec& r) const override {
    r = TLoadGroupRec{};
    if (i < 1 || i > int32_t(groupRecs.size())) return false;
    r = groupRecs[size_t(i - 1)];
    return true;
  }
  // An index outside the table is ignored; the table never grows here.
  void SetLoadGroup(int32_t i, const TLoadGroupRec& r) override {
    if (i >= 1 && i <= int32_t(groupRecs.size())) groupRecs[size_t(i - 1)] = r;
  }
  int32_t LoadCaseCount() const override { return int32_t(caseGroups.size()); }
  // An unknown case answers 0, the same as a case that is in no group.
  int32_t LoadCaseGroup(int32_t c) const override {
    return c >= 1 && c <= int32_t(caseGroups.size()) ? caseGroups[size_t(c - 1)] : 0;
  }
  int32_t PlainLoadCaseCount() const override { return plainCases; }
  // False has two causes: an index out of range, with r untouched, or a record whose byte 0 is 0,
  // which has been copied to r.
  bool GetSurfaceParams(int32_t i, TSurfaceParamBytes& r) const override {
    if (i < 1 || i > int32_t(surfaceParams.size())) return false;
    r = surfaceParams[size_t(i - 1)];
    return r.b[0] != 0;
  }
  TDBMertKombListObj* CriticalCombinations() override { return hasList ? &list : nullptr; }
  std::string ModelFileName() const override { return fileName; }
  bool ExchangeHasData() const override { return false; }
  void WriteExchangeFile(const std::string&) override {}
  int32_t ReadExchangeFile(const std::string&) override { return 0; }
  void DeleteGeneratedCombinations() override {}
  // The call is counted before anything else, and the file is written only on request, so a test
  // can pair any answer with a present or an absent result file.
  int32_t CallCombinator(int32_t, int32_t, const std::string& file) override {
    ++combinatorCalls;
    if (combinatorWritesFile) std::ofstream(file) << " 2\n";
    return combinatorAnswer;
  }
  void Modified() override { ++modified; }
  void ReportError(int32_t code, int32_t, const std::string& text) override { errors.emplace_back(code, text); }
};
