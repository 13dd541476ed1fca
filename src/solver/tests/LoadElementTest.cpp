// Protects the load-only line element: its distributed loads reach the nodes
// as the equivalent nodal forces of the line, and it adds nothing else.
#include <gtest/gtest.h>

#include "solver/ElementKinds.h"
#include "solver/tests/InputWriter.h"

namespace solver::test {
namespace {

class LoadElementTest : public SolverTest {};

// A simply supported beam of two elements along X (bending about Z), with
// the reference point above it.
InputWriter SimpleBeam(double L) {
  InputWriter in;
  in.AddNode(0, 0, 0, {1, 1, 1, 1, 1, 0});
  in.AddNode(L / 2, 0, 0, {0, 0, 1, 1, 1, 0});
  in.AddNode(L, 0, 0, {0, 1, 1, 1, 1, 0});
  in.AddNode(0, 0, 1, {1, 1, 1, 1, 1, 1});
  in.Element("BEAM", 1, 2, 4);
  in.Element("BEAM", 2, 3, 4);
  return in;
}

TEST_F(LoadElementTest, LineLoadGivesTheBeamsReactionsAndItsOwnNodalShares) {
  const double L = 6, q = 5, E = 2.1e8, Iz = 3e-6;
  // The beam's own uniform load.
  InputWriter own = SimpleBeam(L);
  for (int e = 1; e <= 2; ++e)
    own.ElementLoad("BEAM", e, 1, 'V', std::to_string(e) + " 0 -5 0 0 0 0\n" + std::to_string(e + 1) + " 0 -5 0 0 0 0");
  auto a = RunInput(dir, own);
  ASSERT_EQ(ErrorMessage.Code, 0);

  // The same load through a line-load element over the three nodes; letters
  // other than V are read as nothing and add nothing.
  InputWriter line = SimpleBeam(L);
  line.RawElement("LINE3LOAD", "1 2 3 4");
  line.ElementLoad("LINE3LOAD", 1, 1, 'V', "1 0 -5 0 0 0 0\n2 0 -5 0 0 0 0\n3 0 -5 0 0 0 0");
  for (char letter : {'F', 'G', 'T', 'P', 'E'}) line.ElementLoad("LINE3LOAD", 1, 1, letter, "");
  auto b = RunInput(dir, line);
  ASSERT_EQ(ErrorMessage.Code, 0);

  // Reactions q L / 2 in both: under the line load the supports take q L / 6
  // straight from the line and the rest through the beam.
  EXPECT_NEAR(a->BeamEnd(1, 1, 2), q * L / 2, 1e-9);
  EXPECT_NEAR(a->BeamEnd(2, 2, 2), q * L / 2, 1e-9);
  EXPECT_NEAR(b->BeamEnd(1, 1, 2) + q * L / 6, q * L / 2, 1e-9);
  EXPECT_NEAR(b->BeamEnd(2, 2, 2) + q * L / 6, q * L / 2, 1e-9);
  ASSERT_EQ(b->resultants.size(), 6u);
  EXPECT_NEAR(b->resultants[1], -q * L, 1e-9);
  EXPECT_NEAR(b->constrained[1], -q * L / 3, 1e-9);
  // The line load puts 2 q L / 3 on the middle node (q L / 6 at the ends go
  // into the supports): the beam deflects as under that point load.
  EXPECT_NEAR(b->U(2, 2), -(2 * q * L / 3) * L * L * L / (48 * E * Iz), 1e-12);
  EXPECT_NEAR(a->U(2, 2), -5 * q * L * L * L * L / (384 * E * Iz), 1e-12);
}

}  // namespace
}  // namespace solver::test
