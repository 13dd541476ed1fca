// The short- and long-term moment-curvature diagrams of the given bars for
// the crack-control normal force: the long-term cracking points brought to
// the short-term ones, falling branches trimmed, and the points handed out
// in the caller's sign convention.
#include <cmath>
#include <cstring>

#include "libs/concrete/rcplate/RdPlateCalls.h"
#include "libs/concrete/rcplate/RdPlateSteps.h"

namespace rcplate {

namespace {

constexpr int32_t kDiagramsShort = 1;
constexpr int32_t kDiagramsLong = 2;
constexpr int32_t kDiagramsDetail = 5;
constexpr int32_t kDiagramsCracking = 1000;  // point of the concrete's tensile strength

// A long-term cracking point above the short-term one of the same control
// fibre takes the short-term moment and its long-term curvature.
void DiagramsAlign(BetonDllTable* table, DrsnRecord* drsn) {
  auto kappaAt = BetonIntEntry<decltype(&Bepaal_Kappa)>(table, kIntKappa);
  const MnkDiagram& first = drsn->diagrams[kDiagramsShort];
  MnkDiagram& second = drsn->diagrams[kDiagramsLong];
  if (!first.points || !second.points) return;
  for (int32_t i = 1; i < second.count; ++i) {
    MnkPunt& pi = second.points[i];
    if (pi.code != kDiagramsCracking) continue;
    for (int32_t j = 1; j < first.count; ++j) {
      const MnkPunt& pj = first.points[j];
      if (pj.code != kDiagramsCracking || std::fabs(pj.y1 - pi.y1) >= 0.001 || !(pj.moment * pi.moment > 0)) continue;
      if (std::fabs(pj.moment) < std::fabs(pi.moment)) {
        pi.moment = pj.moment;
        double kappa = pi.kappa;
        if (kappaAt) kappaAt(drsn, kDiagramsLong, pi.moment, &kappa);
        pi.kappa = kappa;
        pi.corrected = 1;
      }
      break;
    }
  }
}

}  // namespace

void DiagramsWindow(const MnkDiagram& d, int32_t* first, int32_t* count) {
  int32_t skip = 0, cut = 0;
  for (int32_t i = 0; i + 1 < d.count; ++i) {
    if (!(d.points[i + 1].moment < d.points[i].moment)) continue;
    if (d.points[i + 1].moment < 0)
      skip = i + 1;
    else
      cut = i + 1;
  }
  *first = 0;
  *count = d.count;
  if (skip > 0) {
    *first = skip;
    *count -= skip;
    cut -= skip;
  }
  if (cut > 0) *count = cut;
}

int32_t MomentCurvatureDiagrams(PlatePoint& p) {
  RDPlateHandle& w = *p.work;
  const int32_t bars = GivenBars(p);
  if (bars == 0) return kDiagramsWithoutBars;
  SetBars(w.table, w.section, bars, w.bars);
  CallInt<&QXBET_Bepaal_MnkDiagram>(w.table, kIntMnkDiagram, w.section, p.in.N2, kDiagramsShort, 0, kDiagramsDetail, 0);
  CallInt<&QXBET_Bepaal_MnkDiagram>(w.table, kIntMnkDiagram, w.section, p.in.N2, kDiagramsLong, 0, kDiagramsDetail, 0);
  DiagramsAlign(w.table, w.section);
  int32_t first[2] = {}, count[2] = {};
  for (int k = 0; k < 2; ++k) {
    const MnkDiagram& d = w.section->diagrams[k == 0 ? kDiagramsShort : kDiagramsLong];
    if (d.points && d.count > 0) DiagramsWindow(d, &first[k], &count[k]);
    // The result holds 15 points a diagram: a longer one is refused whole
    // rather than cut where the caller cannot tell.
    if (count[k] > kRdPlateMaxPoints) return kDiagramTooLong;
  }
  for (int k = 0; k < 2; ++k) {
    const MnkDiagram& d = w.section->diagrams[k == 0 ? kDiagramsShort : kDiagramsLong];
    RDPlateDiagram out{};
    out.count = count[k];
    for (int32_t i = 0; i < count[k]; ++i) {
      const MnkPunt& point = d.points[first[k] + count[k] - 1 - i];
      out.points[i][0] = -point.moment;
      out.points[i][1] = -point.kappa;
    }
    std::memcpy(static_cast<void*>(&p.out->diagrams[k]), &out, sizeof out);
  }
  return kDone;
}

}  // namespace rcplate
