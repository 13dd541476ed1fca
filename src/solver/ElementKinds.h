// The element kinds built into the solver, entered into the registry.
#pragma once

namespace solver {

// Sets the factory of every built-in kind; with onlyMissing, keywords that
// already have one keep it.
void RegisterBuiltInKinds(bool onlyMissing = false);

}  // namespace solver
