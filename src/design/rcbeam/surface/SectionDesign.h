// The closed-form design of a reinforced concrete strip of unit width under
// bending, a membrane force, or both (shells), one routine per national code
// and design kind. Each routine designs a rectangular section with the
// rectangular stress block and answers the tension reinforcement As1, the
// reinforcement of the opposite face As2 and a status.
//
// Units as the design codes pass them: M in kNm/m, N and Nxy in kN/m, Mxy in
// kNm/m, strengths in N/mm², thickness and reinforcement distances in m, the
// strip width b in m (always 1). Areas come back in mm² per metre.
//
// The routines never raise. A section that cannot be designed, and inputs
// that describe no section (a thickness, strength or effective depth not
// above zero, a value that is not finite), answer status 2; no routine
// answers a non-finite area.
#pragma once

#include <cstdint>

// The status of a designed section.
enum TSectionStatus : int32_t {
  ssDesigned = 0,          // tension reinforcement only
  ssCompressionSteel = 1,  // compression reinforcement needed
  ssNoSolution = 2,        // the section cannot be designed
  ssBothCompressed = 3,    // both faces carry compression steel
  ssBothInTension = 4,     // both faces in tension (small eccentricity)
};

// The inputs of one section design; a routine reads the fields its code uses.
struct TSectionInput {
  float M = 0;    // design moment, kNm/m (shells: the signed design moment)
  float N = 0;    // design membrane force of the direction, kN/m, positive in tension
  float Nxy = 0;  // membrane shear force, kN/m (Eurocode membrane and shell)
  float Mxy = 0;  // twisting moment, kNm/m (Eurocode shell)
  float fc = 0;   // concrete design strength, N/mm²
  float fy = 0;   // design strength of the rebar steel, N/mm²
  float a2 = 0;   // distance of the opposite reinforcement from its face, m (a')
  float a = 0;    // distance of the designed reinforcement from the tensioned face, m
  float b = 1;    // strip width, m
  float h = 0;    // thickness, m
  float ePlus = 0;   // additional eccentricity in tension, fraction of h
  float eMinus = 0;  // additional eccentricity in compression, fraction of h
  float mbc = 1;  // Romanian working-condition factor of the concrete
  float xi0 = 0;  // Romanian limit of the relative compression-zone depth
};

// The answer of one section design: areas in mm² per metre.
struct TSectionResult {
  float As1 = 0;
  float As2 = 0;
  int32_t Status = ssDesigned;
};

// Bending alone (plates): M, fy, fc, a', a, b, h (Romanian also mbc, xi0).
TSectionResult DesignBendingHU(const TSectionInput& in);
TSectionResult DesignBendingRO(const TSectionInput& in);
TSectionResult DesignBendingEC(const TSectionInput& in);
TSectionResult DesignBendingDIN(const TSectionInput& in);

// A membrane force alone: N, fy, fc, h (Eurocode also Nxy). A negative As1
// is compression carried by the concrete and is answered as it is.
TSectionResult DesignMembraneHU(const TSectionInput& in);
TSectionResult DesignMembraneRO(const TSectionInput& in);
TSectionResult DesignMembraneEC(const TSectionInput& in);
TSectionResult DesignMembraneDIN(const TSectionInput& in);

// Bending with a membrane force (shells): M, N, fy, fc, a', a, b, h, ePlus,
// eMinus (Romanian also mbc, xi0; Eurocode also Mxy, Nxy).
TSectionResult DesignShellHU(const TSectionInput& in);
TSectionResult DesignShellRO(const TSectionInput& in);
TSectionResult DesignShellEC(const TSectionInput& in);

// The limit relative compression-zone depth of a code's bending design.
double LimitXiHU(double fy);
double LimitXiEC(double fy);
double LimitXiDIN(double fy);
