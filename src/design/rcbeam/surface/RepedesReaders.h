// The readers of the crack widths of surface elements: the result hints
// answer whether an element has crack widths from a crack store and pass
// every other question to the source installed before them; the model's
// design result questions for crack widths are answered from the store.
#pragma once

#include <cstdint>
#include <string>

#include "design/rcbeam/surface/RepedesObj.h"
#include "model/core/ResultQueries.h"
#include "results/texts/DesignHintSource.h"

class TRepedesHintSource : public TDesignHintSource {
 public:
  // Neither is owned; both outlive this source.
  TRepedesHintSource(TRepedesObj& store, TDesignHintSource& next) : store_(store), next_(next) {}

  void UpdateCracks(uint8_t analysisKind, uint8_t caseKind, int32_t caseNo) override {
    store_.Update(analysisKind, caseKind, caseNo);
  }

  bool HasCrackWidth(int64_t surface, int32_t component) const override {
    return store_.HasCrackWidth(surface, component);
  }

  void UpdateSteel(uint8_t analysisKind, uint8_t caseKind, int32_t caseNo) override {
    next_.UpdateSteel(analysisKind, caseKind, caseNo);
  }
  bool SteelHasResult(int64_t line) const override { return next_.SteelHasResult(line); }
  std::string SteelDesignReport(int64_t line) const override { return next_.SteelDesignReport(line); }
  bool SteelDesignValues(int64_t line, int32_t section, uint8_t caseKind, int32_t caseNo, int32_t component,
                         TSteelHintValues& values, std::string& caseName) const override {
    return next_.SteelDesignValues(line, section, caseKind, caseNo, component, values, caseName);
  }
  bool CheckRecord(int64_t surface, TVasalasEllRec& record) const override {
    return next_.CheckRecord(surface, record);
  }
  int32_t CheckError(int64_t surface, int32_t point, int32_t direction) const override {
    return next_.CheckError(surface, point, direction);
  }
  // The source every other question goes to.
  TDesignHintSource& Next() const { return next_; }

 private:
  TRepedesObj& store_;
  TDesignHintSource& next_;
};

// The crack widths of face (half) 1 (bottom) or 2 (top) of point 1..9 of a
// surface element as the scales read them: w1, w2 at the reinforcement,
// then ws1, ws2 at the surface; false, and zeros, outside the store.
bool RepedesCrackWidths(const TRepedesObj& store, int64_t surface, int32_t point, int32_t half, float (&values)[4]);

// The face of a crack width component: 1 (bottom) for 114, 116 and 118, 2
// (top) for the others.
int32_t RepedesComponentFace(int32_t component);

// The model's question for a crack width point (ask.Kind drkCrackWidth):
// the store is first made valid for the asked result set, case kind and
// case, then the point's two face records (206 bytes) are copied and the
// whole case number of the component's face given; false, and nothing
// written, for another kind, another record size, a point outside 1..9 or
// an element without a record.
bool RepedesReadPoint(TRepedesObj& store, const TDesignResultAsk& ask, void* record, int32_t bytes,
                      int32_t& caseNumber);
