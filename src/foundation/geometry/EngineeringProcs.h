// Free engineering operations shared by several subsystems: reference points
// of bars, plane stress evaluation, principal values, centre values and
// smoothing of quadratic elements, surface node records, case-id tests and
// version numbers.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/geometry/VectorGeom.h"

#pragma pack(push, 1)
// σx, σy, τxy, τxz, τyz, equivalent σv, principal σ1, σ2, direction α (degrees).
struct TStressRec {
  float sx, sy, txy, txz, tyz, sv, s1, s2, alpha;
};
// nx, ny, nxy, mx, my, mxy, vx, vy.
struct TSurfaceForceRec {
  float nx, ny, nxy, mx, my, mxy, vx, vy;
};
// The further values the result store keeps per surface node.
struct TSurfaceNodeExtra {
  float v[11];
};
struct TSurfaceNodeRec {
  TSurfaceForceRec forces;
  TSurfaceNodeExtra extra;
};
#pragma pack(pop)
static_assert(sizeof(TStressRec) == 36);
static_assert(sizeof(TSurfaceForceRec) == 32);
static_assert(sizeof(TSurfaceNodeRec) == 76);

TVector3 DefaultRefPoint(const TVector3& a, const TVector3& b);
// i, j: axis indices 1..3.
TVector3 PlanePerpendicularPoint(const TVector3& a, const TVector3& b, int32_t i, int32_t j);
float Sign(float x);
// Principal values p1 >= p2 of [[a, c], [c, b]] and the angle of p1 in degrees.
void PrincipalInertia(float a, float b, float c, float& p1, float& p2, float& alpha);
// Bounds of what PrincipalInertia gives for (a, b, c), worked out without
// trigonometry: each value before its rounding to float lies within its
// [lo, hi], so the float lies within their roundings. Where an input is
// not finite every bound is not a number (nothing is bounded). The values
// p1 (slot 0) and p2 (slot 1):
void PrincipalValueBounds(float a, float b, float c, double (&lo)[2], double (&hi)[2]);
// The angle alpha:
void PrincipalAngleBounds(float a, float b, float c, double& lo, double& hi);
float VonMises(float sx, float sy, float txy, float tyz, float txz, float sz);
void CompleteStressRecord(TStressRec& s);
// out: 27 records (nine points of three layers); n <= 9, t > 0.
void PlateLayerStresses(const TSurfaceForceRec* forces, int32_t n, float t, TStressRec* out);
void RotateStresses2D(float sx, float sy, float txy, float angleDeg, float& sx2, float& sy2,
                      float& txy2);
float CentreValueQ8(const float v[8], int32_t kind);
float CentreValueT6(const float v[6], int32_t kind);
void SmoothQuadraticLine(float f1, float fm, float f2, float& g1, float& gm, float& g2);
void JoinSurfaceNode(const TSurfaceForceRec& f, const TSurfaceNodeExtra& e, TSurfaceNodeRec& n);
void SplitSurfaceNode(const TSurfaceNodeRec& n, TSurfaceForceRec& f, TSurfaceNodeExtra& e);
void JoinSurfaceNodes(const TSurfaceForceRec f[9], const TSurfaceNodeExtra e[9],
                      TSurfaceNodeRec n[9]);
void SplitSurfaceNodes(const TSurfaceNodeRec n[9], TSurfaceForceRec f[9], TSurfaceNodeExtra e[9]);

bool IsGenericSpecialCase(int32_t caseId);
bool IsCriticalCombination(int32_t caseId);
int32_t CriticalCombinationIndex(int32_t caseId);
int32_t SpecialCaseIndex(int32_t caseId);
// record: the mode's reals (frequency or critical factor first, error fourth,
// error limit fifth).
bool ModeResultOk(const double* record);

bool IsKvdFile(const std::string& fileName);
int32_t PackVersion(int32_t major, int32_t minor, int32_t release);
void UnpackVersion(int32_t v, int32_t& major, int32_t& minor, int32_t& release);
