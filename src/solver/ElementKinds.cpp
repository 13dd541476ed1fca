/*
 * Ties each element keyword to a function that creates the matching class, so that elements can be
 * made through the registry by keyword alone. One template supplies all the creators, and one
 * helper decides per keyword whether to enter it or leave the present factory.
 */
#include "solver/ElementKinds.h"

#include <memory>

#include "solver/Beam.h"
#include "solver/Beam3.h"
#include "solver/Element.h"
#include "solver/Gap.h"
#include "solver/LoadElement.h"
#include "solver/Membrane.h"
#include "solver/Plate.h"
#include "solver/Spring.h"
#include "solver/SpringLine3.h"
#include "solver/Truss.h"
#include "solver/WinklerBeam.h"
#include "solver/WinklerSurface.h"

namespace solver {

namespace {

// Returns the base pointer so that every instantiation has the same signature and fits
// TElementFactory; the caller owns the new element.
template <class Kind>
std::unique_ptr<TElement> Make() {
  return std::make_unique<Kind>();
}

void Register(const char* keyword, TElementFactory factory, bool onlyMissing) {
  // Comparing as std::string matches characters, not pointers, and is case-sensitive. A keyword
  // found without a factory, or not found, falls through to registration.
  if (onlyMissing)
    for (int32_t k = 0; k < kElementKindCount; ++k)
      if (std::string(ElementKinds()[k].Keyword) == keyword && ElementKinds()[k].Factory) return;
  RegisterElementKind(keyword, factory);
}

}  // namespace

void RegisterBuiltInKinds(bool onlyMissing) {
  Register("TRUSS", &Make<TTruss>, onlyMissing);
  Register("BEAM", &Make<TBeam>, onlyMissing);
  Register("MEMBRANE_Q8", &Make<TMembraneQ8>, onlyMissing);
  Register("MEMBRANE_T6", &Make<TMembraneT6>, onlyMissing);
  Register("PLATE_Q9", &Make<TPlateQ9>, onlyMissing);
  Register("PLATE_T6", &Make<TPlateT6>, onlyMissing);
  // TBEAM makes TTBeam; TBeam is entered above as BEAM.
  Register("TBEAM", &Make<TTBeam>, onlyMissing);
  Register("WINKLER_BEAM_SUPPORT", &Make<TWinklerBeamSupport>, onlyMissing);
  Register("WINKLER_TBEAM_SUPPORT", &Make<TWinklerTBeamSupport>, onlyMissing);
  Register("WINKLER_Q8_SUPPORT", &Make<TWinklerQ8Support>, onlyMissing);
  Register("WINKLER_T6_SUPPORT", &Make<TWinklerT6Support>, onlyMissing);
  Register("LINE3LOAD", &Make<TLine3Load>, onlyMissing);
  Register("SPRING", &Make<TSpring>, onlyMissing);
  Register("GAP", &Make<TGap>, onlyMissing);
  Register("SPRING_L3", &Make<TSpringLine3>, onlyMissing);
}

}  // namespace solver
