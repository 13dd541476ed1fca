// Element matrices of one kind formed on the solver's worker threads and
// added into a global matrix in memory in element order. Each term of the
// global matrix receives its values in the order one thread would add them,
// so the matrix is the same to the bit on any number of threads.
#pragma once

#include <cstdint>
#include <functional>

#include "solver/Element.h"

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

}  // namespace solver
