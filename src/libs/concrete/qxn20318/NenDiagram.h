// Builds and frees the stress-strain diagrams of the NEN 6720 materials.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/StressStrainDiagram.h"

namespace concrete {

struct DiagramPointSpec {
  const char* label;
  int32_t code;
  int32_t level;
  double strain;
  double stress;
};

// A diagram through the points (most compressive first): every piece a
// straight line to the next point, the last one constant. Null when out of
// memory.
SeDiagram* BuildSeDiagram(const char* name, const DiagramPointSpec* points, int count);
void FreeSeDiagram(SeDiagram* diagram);

// Copies at most size − 1 characters and terminates; nothing when size < 1.
void CopyNenText(char* target, int32_t size, const char* text);

}  // namespace concrete
