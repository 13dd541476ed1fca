// Element matrices of one kind formed on the solver's worker threads and
// added into a global matrix in memory in element order. Each term of the
// global matrix receives its values in the order one thread would add them,
// so the matrix is the same to the bit on any number of threads. The element
// loops after the solve run there too, their results written into the
// stores by the run's thread in element order.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "solver/Element.h"
#include "solver/IOFile.h"

namespace solver {

// Forms the matrix of element index into the cleared K on kind: the kind
// being assembled or a worker copy of it, prepared for index. Values the
// element adds to a second array (its nodes' mass totals) go into extra,
// which comes cleared, as 0-based positions in that array.
using TElementForm = std::function<void(TElement& kind, int32_t index, TElementMatrix& K, TElementTerms& extra)>;

// Adds the matrix of every element of kind into target as
// AssembleElementMatrix does, and its extra values into extraTarget, until
// the first element whose preparation or forming sets an error (that error
// then set on this thread, as if it had been formed here) or a stop
// request; with the step's progress when asked. With onWorkers, and where
// the kind has worker copies, the elements are formed in batches on up to
// SolverThreadCount() threads while this thread adds the batch before;
// otherwise one after another on this thread.
void AssembleElementMatrices(TElement& kind, bool diagonalOnly, double* target, double* extraTarget, bool onWorkers,
                             bool progress, const TElementForm& form);

// One element of an element loop worked on a worker thread: what the run's
// thread read for it from the stores (In, which the work may change in
// place), the work's own values (Out), and whether its work began.
struct TSweptElement {
  std::vector<double> In, Out;
  bool Began = false, Failed = false;
  TErrorMessage Error;
  std::exception_ptr Thrown;
};

struct TElementSweep {
  // On this thread, before the element is worked on: fills In (and sizes Out).
  std::function<void(int32_t index, TSweptElement& e)> Read;
  // On a worker, on kind or a worker copy of it, prepared for index unless
  // Unprepared: the body of the loop, on In and Out only.
  std::function<void(TElement& kind, int32_t index, TSweptElement& e)> Work;
  // On this thread in element order, for every element whose work began up
  // to the first that failed: writes what the work gave into the stores.
  std::function<void(int32_t index, const TSweptElement& e)> Write;
  bool Unprepared = false;
  // No stop request ends the loop, as none ends the one-thread loop it
  // stands for.
  bool Unstoppable = false;
};

// The element loop of an analysis step (EachElement, whose body is Read,
// Work and Write) on up to SolverThreadCount() threads, in batches: this
// thread reads the next batch and writes the batch before in element order
// while the workers work; it ends at the first element that fails (its error
// then set on this thread) or a stop request. False, having done nothing,
// where the kind has no worker copies or too few elements: the caller then
// runs its loop on this thread.
bool SweepElements(TElement& kind, bool progress, const TElementSweep& sweep);

}  // namespace solver
