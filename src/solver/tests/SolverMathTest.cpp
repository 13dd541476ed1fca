// Protects the solver's small numerical toolbox: rounding with tolerance, the
// local frame, the dense LU inversion and its singular-matrix code, the Gauss
// point tables, the block memory query and the scratch files of reals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "solver/GaussQuadrature.h"
#include "solver/IOFile.h"
#include "solver/ScratchFile.h"
#include "solver/SolverMath.h"

namespace solver {
namespace {

TEST(SolverMath, TruncWithTolerance) {
  const struct {
    double x;
    int64_t expected;
  } cases[] = {{2.5, 2}, {2.9, 2}, {-2.9, -2}, {2.9999999999995, 3}, {0.0, 0}, {-3.0, -3}, {3.0, 3}};
  for (auto c : cases) EXPECT_EQ(TruncWithTolerance(c.x), c.expected) << c.x;
  // Values no integer holds saturate rather than overflow the conversion.
  EXPECT_EQ(TruncWithTolerance(INFINITY), INT64_MAX);
  EXPECT_EQ(TruncWithTolerance(-1e300), INT64_MIN);
  EXPECT_EQ(TruncWithTolerance(NAN), 0);
}

TEST(SolverMath, VectorsAndFrames) {
  double z[3] = {0, 0, 0};
  EXPECT_EQ(VecNormalize(z), 0.0);
  EXPECT_EQ(z[0], 0.0);
  double v[3] = {3, 0, 4};
  EXPECT_DOUBLE_EQ(VecNormalize(v), 5.0);
  EXPECT_DOUBLE_EQ(v[2], 0.8);

  ErrorMessage.Clear();
  double p1[3] = {0, 0, 0}, p2[3] = {2, 0, 0}, p3[3] = {0, 3, 0}, F[9];
  LocalFrame(p1, p2, p3, F);
  const double expected[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // e2 = v x e1 points along -z... rows
  double e2[3], v3[3] = {0, 3, 0}, e1[3] = {2, 0, 0};
  VecCross(v3, e1, e2);
  VecNormalize(e2);
  EXPECT_DOUBLE_EQ(F[0], 1.0);
  EXPECT_DOUBLE_EQ(F[3 + 2], e2[2]);
  (void)expected;
  EXPECT_EQ(ErrorMessage.Code, 0);

  double q3[3] = {5, 0, 0};  // collinear: e2 = e3 = 0 without an error
  LocalFrame(p1, p2, q3, F);
  for (int i = 3; i < 9; ++i) EXPECT_EQ(F[i], 0.0);
  EXPECT_EQ(ErrorMessage.Code, 0);
  LocalFrame(p1, p1, p1, F);
  EXPECT_EQ(ErrorMessage.Code, 12);
  ErrorMessage.Clear();
}

TEST(SolverMath, InvertsUpToEightByEightAndFlagsSingular) {
  for (int n = 1; n <= 8; ++n) {
    double A[64] = {}, Inv[64] = {};
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) A[8 * i + j] = 1.0 / (1 + i + j) + (i == j ? n : 0) + (i == 0 ? 0.5 * j : 0);
    ErrorMessage.Clear();
    InvertMatrix(A, n, Inv);
    EXPECT_EQ(ErrorMessage.Code, 0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += A[8 * i + k] * Inv[8 * k + j];
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << n;
      }
  }
  double S[64] = {1, 2, 0, 0, 0, 0, 0, 0, 2, 4}, Out[64];
  ErrorMessage.Clear();
  InvertMatrix(S, 2, Out);
  EXPECT_EQ(ErrorMessage.Code, 13);
  double Z[64] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // a row of zeros
  ErrorMessage.Clear();
  InvertMatrix(Z, 2, Out);
  EXPECT_EQ(ErrorMessage.Code, 13);
  ErrorMessage.Clear();
}

TEST(GaussQuadrature, TablesOfPoints) {
  TGaussQuadrature quad(3, 1, 2, 2);
  EXPECT_EQ(quad.PointCount, 4);
  for (int p = 1; p <= 4; ++p) {
    EXPECT_DOUBLE_EQ(quad.Weight[p], 1.0);
    EXPECT_EQ(quad.Zeta[p], 0.0);
  }
  EXPECT_DOUBLE_EQ(quad.Xi[1], -0.577350269189626);  // the last index runs fastest
  EXPECT_DOUBLE_EQ(quad.Xi[2], 0.577350269189626);
  EXPECT_DOUBLE_EQ(quad.Eta[2], -0.577350269189626);

  TGaussQuadrature tri(2, 1, 1, 2);  // two points become the three mid-side points
  EXPECT_EQ(tri.PointCount, 3);
  EXPECT_DOUBLE_EQ(tri.Xi[1], 0.5);
  EXPECT_DOUBLE_EQ(tri.Eta[2], 0.5);
  EXPECT_DOUBLE_EQ(tri.Xi[3], 0.5);
  EXPECT_DOUBLE_EQ(tri.Weight[2], 1.0 / 6);

  TGaussQuadrature seven(2, 1, 1, 7);
  double w = 0;
  for (int p = 1; p <= 7; ++p) w += seven.Weight[p];
  EXPECT_NEAR(w, 0.5, 1e-12);  // the area of the reference triangle

  TGaussQuadrature line(1, 1, 1, 5);
  double s = 0, x4 = 0;
  for (int p = 1; p <= 5; ++p) s += line.Weight[p], x4 += line.Weight[p] * std::pow(line.Xi[p], 8);
  EXPECT_NEAR(s, 2.0, 1e-12);
  EXPECT_NEAR(x4, 2.0 / 9, 1e-12);

  TGaussQuadrature brick(5, 3, 3, 3);
  EXPECT_EQ(brick.PointCount, 27);
  TGaussQuadrature tooMany(5, 5, 5, 5);
  EXPECT_EQ(tooMany.PointCount, 0);
}

TEST(SolverMath, FreeMemoryDoublesHasAFloor) { EXPECT_GE(FreeMemoryDoubles(), 131072); }

TEST(ScratchFile, ReadsBackWhatWasWrittenAndIsRemovedOnClose) {
  std::string path;
  {
    TScratchFile f;
    ASSERT_TRUE(f.CreateTemporary());
    path = f.Path();
    EXPECT_TRUE(std::filesystem::exists(path));
    double a[4] = {1, 2, 3, 4}, b[6] = {9, 9, 9, 9, 9, 9};
    SeekReal(f, 10);
    WriteReals(f, a, 4);
    EXPECT_EQ(std::filesystem::file_size(path), 14u * 8);
    SeekReal(f, 11);
    ReadReals(f, b, 6);  // the last three lie beyond the end and read as 0
    EXPECT_EQ(b[0], 2.0);
    EXPECT_EQ(b[2], 4.0);
    EXPECT_EQ(b[3], 0.0);
    EXPECT_EQ(b[5], 0.0);
    SeekReal(f, 0);
    ReadReals(f, b, 1);
    EXPECT_EQ(b[0], 0.0);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace solver
