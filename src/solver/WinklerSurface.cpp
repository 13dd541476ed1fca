/*
 * Makes a distributed spring bed out of the membrane kinds by replacing their point matrices.
 * StrainMatrix yields the displacement itself, so the stored Strains are displacements, and
 * ElasticityMatrix looks up the bed moduli at them through FoundationModulus, which reads the
 * curve numbers that ReadElements stored.
 */
#include "solver/WinklerSurface.h"

#include <algorithm>

#include "solver/Curve.h"
#include "solver/Model.h"
#include "solver/WinklerBeam.h"

namespace solver {

template <class Base>
void TWinklerSurfaceSupport<Base>::Create(TModel& model) {
  Base::Create(model);
  this->Kinematics = 0;
  this->HasMass = this->HasGeometricStiffness = false;
  // Must agree with IntegrationOrder below: 3 * 3 points on the quadrilateral, 7 on the triangle.
  this->StatePoints = this->NodeCount == 8 ? 9 : 7;
}

template <class Base>
void TWinklerSurfaceSupport<Base>::ReadElements() {
  TModel& model = *this->Model;
  TIOFile& f = *model.IOFile;
  this->SurfaceData.assign(size_t(this->Count), TSurfaceData{});
  for (TElementRecord& r : this->Records) {
    f.ReadInteger();
    r[13] = f.ReadInteger();  // the supported surface element, kept for the record
    for (int32_t a = 1; a <= this->NodeCount; ++a) r[a] = this->ReadNodeNumber(false);
    r[11] = this->ReadNodeNumber(true);
    for (int32_t j = 0; j < 3; ++j) r[14 + j] = this->ReadReference(model.Curves->Count, "Curve number");
    // Zero means no curve, so FoundationModulus would give 0 for the three rotations.
    r[17] = r[18] = r[19] = 0;
    f.SkipLine();
  }
}

template <class Base>
void TWinklerSurfaceSupport<Base>::StrainMatrix(int32_t, int32_t node, const TShapeRecord& S,
                                                const TJacobianRecord&, double* B) {
  std::fill_n(B, 36, 0.0);
  for (int32_t k = 0; k < 3; ++k) B[7 * k] = S.N(node);
}

template <class Base>
void TWinklerSurfaceSupport<Base>::ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord&, int32_t point,
                                                    double* D) {
  std::fill_n(D, 36, 0.0);
  const bool nonlinear = this->MaterialNonlinear && this->Strains;
  for (int32_t j = 0; j < 3; ++j) {
    const double x = nonlinear ? this->Strains->GetValue(this->StateIndex(index, 1, point, j + 1)) : 0.0;
    // Until Strains exist, even mode 1 takes the slope at zero displacement instead of the secant.
    D[7 * j] = FoundationModulus(*this, index, j, x, mode == 1 && nonlinear ? 2 : 3);
  }
}

void TWinklerQ8Support::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  purpose &= 0x7f;
  const bool none = purpose == ipMass || purpose == ipGeometric;
  n1 = 1;
  n2 = n3 = none ? 0 : 3;
}

void TWinklerT6Support::IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3) {
  purpose &= 0x7f;
  n1 = n2 = 1;
  n3 = purpose == ipMass || purpose == ipGeometric ? 0 : 7;
}

// The template's member bodies stand in this file, so another Base needs its own line here to
// link.
template class TWinklerSurfaceSupport<TMembraneQ8>;
template class TWinklerSurfaceSupport<TMembraneT6>;

}  // namespace solver
