// A reinforced rectangle of 1000 × 200 over bilinear diagrams for the tests
// of the section routines: concrete with f'b 15 plastic from 1.75‰ to its
// ultimate 3.5‰ and no tension beyond 0.1‰, steel with fs 435 and Es 200000
// yielding up to its rupture at 50‰; every diagram kind of both materials
// is the one diagram. Bars are added at x = 500 before the section is set up.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionQuantities.h"

namespace bilinear_section {

using namespace concrete;

inline SeDiagramPunt BilinearPoint(const char* label, int32_t code, double strain, double next, double c1,
                                             double c0) {
  SeDiagramPunt p{};
  std::strncpy(p.label, label, sizeof p.label - 1);
  p.code = code;
  p.strain = strain;
  p.nextStrain = next;
  p.c1 = c1;
  p.c0 = c0;
  return p;
}

inline constexpr double kBilinearFc = 15.0;  // f'b
inline constexpr double kBilinearEc = kBilinearFc / 0.00175;
inline constexpr double kBilinearEt = 0.0001;  // the concrete's tension strain
inline constexpr double kBilinearFy = 435.0;   // fs
inline constexpr double kBilinearEs = 200000.0;
inline constexpr double kBilinearEy = kBilinearFy / kBilinearEs;

// The table holds the given code; the section record is made ready for the
// outline and bars and deleted with the fixture.
struct BilinearSectionFixture : ::testing::Test {
  explicit BilinearSectionFixture(int32_t code = 0) {
    std::memset(&table, 0, sizeof table);
    table.code = code;
    std::memset(&concreteData, 0, sizeof concreteData);
    std::memset(&steelData, 0, sizeof steelData);
    concretePoints = {
        BilinearPoint("Eps'bu", kPointConcreteUltimate, -0.0035, -0.00175, 0, -kBilinearFc),
        BilinearPoint("Eps'bpl", kPointConcretePlastic, -0.00175, 0, kBilinearEc, 0),
        BilinearPoint("0", kPointOrigin, 0, kBilinearEt, kBilinearEc, 0),
        BilinearPoint("Eps_bt", kPointConcreteTension, kBilinearEt, kBilinearEt, 0, 0)};
    steelPoints = {
        BilinearPoint("Eps'su", kPointSteelCompressionRupture, -0.05, -kBilinearEy, 0, -kBilinearFy),
        BilinearPoint("Eps'sy", kPointSteelCompressionYield, -kBilinearEy, kBilinearEy, kBilinearEs, 0),
        BilinearPoint("Eps_sy", kPointSteelTensionYield, kBilinearEy, 0.05, 0, kBilinearFy),
        BilinearPoint("Eps_su", kPointSteelTensionRupture, 0.05, 0.05, 0, 0)};
    concreteDiagram = SeDiagram{{}, 1, 4, concretePoints.data()};
    steelDiagram = SeDiagram{{}, 1, 4, steelPoints.data()};
    for (int i = 0; i < kConcreteDiagramKinds; ++i) {
      concreteData.moduli[i] = kBilinearEc;
      concreteData.diagrams[i] = &concreteDiagram;
    }
    steelData.modulus = kBilinearEs;
    for (int i = 0; i < kSteelDiagramKinds; ++i) steelData.diagrams[i] = &steelDiagram;
    outline = {{0, 0, 0}, {0, 200, 0}, {1000, 200, 0}, {1000, 0, 0}};
    part.material = &concrete;
    part.count = 4;
    part.points = outline.data();
    QXBET_Init_Drsn(&table, &drsn);
  }
  ~BilinearSectionFixture() override { QXBET_Delete_Drsn_Ber(&table, &drsn); }

  // Count bars (both counts) of the given diameter at level y, with an
  // initial stress when given.
  void AddBar(double y, double diameter, double count, double stress = 0.0) {
    LangsStaaf bar{};
    bar.x = 500;
    bar.y = y;
    bar.diameter = diameter;
    bar.barType = 1;
    bar.steel = &steel;
    bar.count1 = bar.count2 = count;
    bar.initialStress = stress;
    bars.push_back(bar);
  }

  BetonDllTable table;
  std::vector<SeDiagramPunt> concretePoints, steelPoints;
  SeDiagram concreteDiagram{}, steelDiagram{};
  NenBetonGegevens concreteData;
  NenBetonStaalGegevens steelData;
  MateriaalRecord concrete{kMaterialNenConcrete, 0, &concreteData};
  MateriaalRecord steel{kMaterialNenSteel, 0, &steelData};
  std::vector<DrsnPunt> outline;
  DrsnOppervlak part{};
  std::vector<LangsStaaf> bars;
  DrsnRecord drsn;
};

}  // namespace bilinear_section
