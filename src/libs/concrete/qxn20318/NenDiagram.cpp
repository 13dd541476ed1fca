/*
 * Turns a list of strain and stress points into a heap-allocated diagram of straight pieces, and
 * releases it again. Each piece stores the coefficients of stress = c0 + c1 · strain, so a reader
 * need not go back to the points. Names and labels are copied in, so the caller's point list may
 * be temporary. The caller owns the diagram and hands it to FreeSeDiagram.
 */
#include "libs/concrete/qxn20318/NenDiagram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace concrete {

namespace {

constexpr double kSlopeTolerance = 2.220446e-16;

}  // namespace

void CopyNenText(char* target, int32_t size, const char* text) {
  if (!target || size < 1) return;
  const size_t length = text ? std::strlen(text) : 0;
  const size_t copied = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  // Skipping an empty copy keeps a null text away from memcpy; the target then becomes an empty
  // string.
  if (copied) std::memcpy(target, text, copied);
  target[copied] = '\0';
}

SeDiagram* BuildSeDiagram(const char* name, const DiagramPointSpec* points, int count) {
  auto* diagram = static_cast<SeDiagram*>(std::calloc(1, sizeof(SeDiagram)));
  if (!diagram) return nullptr;
  diagram->points = static_cast<SeDiagramPunt*>(std::calloc(static_cast<size_t>(count), sizeof(SeDiagramPunt)));
  if (!diagram->points) {
    // Releases the half-built diagram, so a failure leaves nothing for the caller to free.
    std::free(diagram);
    return nullptr;
  }
  CopyNenText(diagram->name, sizeof diagram->name, name);
  diagram->one = 1;
  diagram->count = count;
  for (int i = 0; i < count; ++i) {
    SeDiagramPunt& p = diagram->points[i];
    CopyNenText(p.label, 25, points[i].label);
    p.code = points[i].code;
    p.level = points[i].level;
    p.strain = points[i].strain;
    p.c2 = 0.0;
    double slope = 0.0;
    if (i + 1 < count) {
      p.nextStrain = points[i + 1].strain;
      // Two points at one strain make a step, not an infinite slope.
      const double run = points[i + 1].strain - points[i].strain;
      if (run != 0.0) slope = (points[i + 1].stress - points[i].stress) / run;
    } else {
      p.nextStrain = points[i].strain;
    }
    p.c1 = slope;
    // From (-0.00175, -21) to (0, 0) the slope is 12000 and c0 is -21 + 21 = 0. On a level piece
    // c0 is simply the stress.
    p.c0 = points[i].stress - slope * points[i].strain;
    p.pieceType = std::fabs(slope) >= kSlopeTolerance ? kPieceSloped : kPieceConstant;
  }
  return diagram;
}

void FreeSeDiagram(SeDiagram* diagram) {
  if (!diagram) return;
  std::free(diagram->points);
  std::free(diagram);
}

}  // namespace concrete
