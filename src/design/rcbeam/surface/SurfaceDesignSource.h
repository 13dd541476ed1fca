// What the required reinforcement store reads of the model and its results,
// and where its messages and progress go. The model's own source answers
// from the surface table, the materials and the static result sets; tests
// give a small one of their own.
#pragma once

#include <cstdint>
#include <string>

#include "design/rcbeam/surface/SurfacePointDesign.h"
#include "loads/data/DesignRecords.h"

class TDBSzabvanyObj;

class TSurfaceDesignSource {
 public:
  virtual ~TSurfaceDesignSource() = default;

  // The model's design code.
  virtual TDBSzabvanyObj& Code() = 0;
  // Surface elements of the model, and of element i (1..): its corners (3
  // or 4) and its kind (1, 2 membrane, 3 plate, 4 shell).
  virtual int32_t ElementCount() const = 0;
  virtual int32_t Corners(int32_t i) const = 0;
  virtual int32_t Kind(int32_t i) const = 0;
  // Whether some element has reinforcement parameters and a designed kind.
  virtual bool AnyReinforcementParams() const = 0;
  // Element i's concrete, steel and parameter record; false when it has no
  // parameters assigned.
  virtual bool DesignData(int32_t i, TSurfaceDesignData& data) const = 0;
  // 0 when the element's concrete is a concrete of the code and its rebar
  // steel belongs to the code; else 1200 (concrete of another code), 1202
  // (of the code but no concrete) or 1201 (steel of another code), with the
  // material's or steel's index; a concrete or steel index outside its
  // table answers 1200 or 1201 too.
  virtual int32_t MaterialCheck(int32_t i, int32_t& index) const = 0;

  // The static result set of the analysis kind (1 linear, 2 nonlinear): its
  // cases, whether case s is included in envelopes, and the forces of
  // element i's nine points for case s (false: none).
  virtual int32_t CaseCount(int32_t analysisKind) const = 0;
  virtual bool InEnvelope(int32_t analysisKind, int32_t s) const = 0;
  virtual bool Forces(int32_t analysisKind, int32_t s, int32_t i,
                      TSurfacePointForces (&forces)[kVasalasPoints]) const = 0;
  // Brings the results of the case kind up to date before a computation.
  virtual void PrepareResults(int32_t caseKind) = 0;

  // Whether the reinforcement inputs changed since the messages were last
  // shown: only then are messages reported.
  virtual bool MessagesPending() const = 0;
  virtual void ClearErrors() = 0;
  virtual void AddError(int32_t id, int32_t value, int32_t secondValue, const std::string& text) = 0;
  // The end of every computation: the collected messages shown under one
  // title when pending, the list cleared, the pending mark taken away, the
  // reinforcement scales reset and the views told.
  virtual void Finish() = 0;

  virtual void ProgressBegin(int32_t textId, double maximum) = 0;
  virtual void ProgressStep() = 0;
  virtual void ProgressEnd() = 0;
};
