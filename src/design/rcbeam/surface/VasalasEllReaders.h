// The readers of the placed-reinforcement check: the result hints and the
// model's design result reader answer the check from a store and pass every
// other question to the one installed before them, so that each design
// subsystem adds only what it keeps.
#pragma once

#include <cstdint>
#include <string>

#include "design/rcbeam/surface/VasalasEllObj.h"
#include "model/core/DesignResultReader.h"
#include "model/core/ResultQueries.h"
#include "results/texts/DesignHintSource.h"

class TVasalasEllHintSource : public TDesignHintSource {
 public:
  // Neither is owned; both outlive this source.
  TVasalasEllHintSource(const TVasalasEllObj& store, TDesignHintSource& next) : store_(store), next_(next) {}

  bool CheckRecord(int64_t surface, TVasalasEllRec& record) const override;
  int32_t CheckError(int64_t surface, int32_t point, int32_t direction) const override;

  void UpdateSteel(uint8_t analysisKind, uint8_t caseKind, int32_t caseNo) override {
    next_.UpdateSteel(analysisKind, caseKind, caseNo);
  }
  bool SteelHasResult(int64_t line) const override { return next_.SteelHasResult(line); }
  std::string SteelDesignReport(int64_t line) const override { return next_.SteelDesignReport(line); }
  bool SteelDesignValues(int64_t line, int32_t section, uint8_t caseKind, int32_t caseNo, int32_t component,
                         TSteelHintValues& values, std::string& caseName) const override {
    return next_.SteelDesignValues(line, section, caseKind, caseNo, component, values, caseName);
  }
  void UpdateCracks(uint8_t analysisKind, uint8_t caseKind, int32_t caseNo) override {
    next_.UpdateCracks(analysisKind, caseKind, caseNo);
  }
  bool HasCrackWidth(int64_t surface, int32_t component) const override {
    return next_.HasCrackWidth(surface, component);
  }
  // The source every other question goes to.
  TDesignHintSource& Next() const { return next_; }

 private:
  const TVasalasEllObj& store_;
  TDesignHintSource& next_;
};

class TVasalasEllResultReader : public TDesignResultReader {
 public:
  // Neither is owned; both outlive this reader.
  TVasalasEllResultReader(const TVasalasEllObj& store, const TDesignResultReader& next)
      : store_(store), next_(next) {}

  // Point p (1..9) of surface element s: its eight pairs and its verdict.
  bool ReinforcementCheck(int64_t surface, int32_t point, float (&pairs)[16], uint8_t& status) const override;

  bool RequiredReinforcement(int64_t surface, int32_t point, int32_t group, float (&values)[4],
                             uint8_t& status) const override {
    return next_.RequiredReinforcement(surface, point, group, values, status);
  }
  bool CrackWidths(int64_t surface, int32_t point, int32_t half, float (&values)[4]) const override {
    return next_.CrackWidths(surface, point, half, values);
  }
  int32_t SteelSectionCount(int64_t line) const override { return next_.SteelSectionCount(line); }
  bool SteelSlot(int64_t line, int32_t section, int32_t slot, float (&values)[2]) const override {
    return next_.SteelSlot(line, section, slot, values);
  }
  bool SteelBarValue(int64_t line, float& value) const override { return next_.SteelBarValue(line, value); }

 private:
  const TVasalasEllObj& store_;
  const TDesignResultReader& next_;
};

// The model's question for a check point (ask.Kind drkReinforcementCheck):
// the store is first made valid for the asked result set, case kind and
// case, then the point's 68 bytes are copied; false, and nothing written,
// for another kind, another record size, a point outside 1..9 or an element
// without a record.
bool VasalasEllReadPoint(TVasalasEllObj& store, TDBSzabvanyObj& code, TVasalasEllSource& source,
                         const TDesignResultAsk& ask, void* record, int32_t bytes, bool reportErrors);
