// What the design codes read and add in their model: materials, rebar
// steels, bars with their sections and adjacent surfaces, load groups and
// cases, the critical combination list, change notices and errors. The model
// database answers through TModelCodeAccess; tests give a model of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loads/data/CodeRecords.h"
#include "loads/data/MertKombListObj.h"

class TDBMertKombListObj;

// A combination that governs a displacement component of a node, with the
// leading-case byte the governing store keeps for it.
struct TGoverningCombination {
  std::vector<TAutoKombItem> Terms;
  int32_t Leading = 0;
};

// A truss, beam or rib as the bar design defaults need it.
struct TCodeBar {
  uint8_t Kind = 0xFF;  // line kind (0 truss, 1 beam, 2 rib, ...)
  int32_t Material = 0;
  int32_t Section = 0;
  float Eccentricity = 0;  // rib offset (attribute byte 76)
  // The adjacent surfaces that have an element kind, and the smallest of
  // their thicknesses.
  int32_t SurfaceCount = 0;
  double MinThickness = 0;
};

class TCodeModel {
 public:
  virtual ~TCodeModel() = default;

  virtual int32_t MaterialCount() const = 0;
  // False (record zero) outside 1..count.
  virtual bool GetMaterial(int32_t i, TMaterialRec& record) const = 0;
  // Appends; answers the new count (0 when the table cannot take it).
  virtual int32_t AppendMaterial(const TMaterialRec& record) = 0;
  virtual int32_t RebarSteelCount() const = 0;
  virtual bool GetRebarSteel(int32_t i, TRebarSteelRec& record) const = 0;
  virtual int32_t AppendRebarSteel(const TRebarSteelRec& record) = 0;

  // Line i when it is a truss, beam or rib; false otherwise.
  virtual bool GetBar(int32_t line, TCodeBar& bar) const = 0;
  // Section i of the model's section list; false when there is none.
  virtual bool GetSection(int32_t i, TSectionBytes& record) const = 0;

  virtual int64_t NodeCount() const = 0;
  virtual int64_t LineCount() const = 0;
  virtual int64_t SurfaceCount() const = 0;

  virtual int32_t LoadGroupCount() const = 0;
  // Whether some load case names a group (its group byte is not 0).
  virtual bool AnyCaseInGroup() const = 0;
  // Load cases whose case type is 0, in case order.
  virtual int32_t PlainLoadCaseCount() const = 0;
  // Load group i (1-based) as stored; false (record zero) outside the table.
  // Writing a group back stores the record with the table's own notices.
  virtual bool GetLoadGroup(int32_t, TLoadGroupRec& group) const {
    group = TLoadGroupRec{};
    return false;
  }
  virtual void SetLoadGroup(int32_t, const TLoadGroupRec&) {}
  // The load cases in table order and the group byte of case c (0: none).
  virtual int32_t LoadCaseCount() const { return 0; }
  virtual int32_t LoadCaseGroup(int32_t) const { return 0; }
  // Whether the model holds linear static displacement results.
  virtual bool HasStaticDisplacements() const { return false; }
  // The reinforcement parameter record of surface element i (1-based);
  // false when the element has none.
  virtual bool GetSurfaceParams(int32_t, TSurfaceParamBytes&) const { return false; }
  // The combinations governing the nodes' displacements: maxima, then
  // minima; nodes in order; the three translations in order; only where the
  // governing value is not zero.
  virtual void GoverningDisplacementCombinations(std::vector<TGoverningCombination>& list) { list.clear(); }
  // The critical combination list; none when the model has no list.
  virtual TDBMertKombListObj* CriticalCombinations() = 0;
  // The model file's name (for the combination exchange file).
  virtual std::string ModelFileName() const = 0;

  // The combination exchange with the outside combinator: whether exchange
  // data exist, writing and reading the exchange file (0 or the reader's
  // error), dropping the generated combinations, and the call of the
  // combinator (0, 10003 library missing, 10004 entry missing, 3000 failed).
  virtual bool ExchangeHasData() const = 0;
  virtual void WriteExchangeFile(const std::string& fileName) = 0;
  virtual int32_t ReadExchangeFile(const std::string& fileName) = 0;
  virtual void DeleteGeneratedCombinations() = 0;
  virtual int32_t CallCombinator(int32_t caseCount, int32_t codeId, const std::string& fileName) = 0;

  // Change kind 19 (modified since saved).
  virtual void Modified() = 0;
  // An error through the database's error hook.
  virtual void ReportError(int32_t code, int32_t value, const std::string& text) = 0;
};
