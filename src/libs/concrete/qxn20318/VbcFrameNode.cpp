/*
 * Works through one frame node in stages that feed each other: first-order eccentricities, beam
 * stiffnesses, the share of that stiffness restraining each column, shape factors, amplified
 * second-order eccentricities and last the moments. Columns and beams are held as pairs so that
 * one loop body serves both members. Input is checked before the first output is written, and the
 * restraints and final moments are zeroed before the first stage that can fail, so an early return
 * never leaves old moments behind.
 */
#include "libs/concrete/qxn20318/VbcFrameNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxn20318/VbcColumns.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

// Members take part above this length and get a final moment above the
// second.
constexpr float kNodePresent = 0.001f;
constexpr float kNodeFinal = 0.01f;
constexpr float kNodeNoLimit = 1.0e30f;

struct NodeColumn {
  float l, h, b, m, n;
};
struct NodeBeam {
  float l, h, b, as, asc, m;
};

// A negative length counts as absent, while a NaN or infinite one is refused.
bool NodeMemberUsable(float l, float h, float b) {
  if (!std::isfinite(l)) return false;
  if (!(l > kNodePresent)) return true;  // absent: its sizes are not read
  return vbc::UsableSize(h) && h > 0.0f && vbc::UsableSize(b) && b > 0.0f;
}

inline float NodeInertia(float b, float h) { return b * h * h * h * 0.0833333f; }

}  // namespace

void VBC_7_7_3_3(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* mode,
                 const float* p, const float* q, const float* l1, const float* h1, const float* b1, const float* m1,
                 const float* n1, const float* l2, const float* h2, const float* b2, const float* m2, const float* n2,
                 const float* l3, const float* h3, const float* b3, const float* as3, const float* asc3,
                 const float* m3, const float* l4, const float* h4, const float* b4, const float* as4,
                 const float* asc4, const float* m4, float* e01, float* e21, float* etot1, float* c1, float* m1Final,
                 float* e02, float* e22, float* etot2, float* c2, float* m2Final, float* t3, float* s3,
                 float* m3Final, float* t4, float* s4, float* m4Final, float* deltaM, int32_t* status) {
  const NodeColumn col[2] = {{*l1, *h1, *b1, *m1, *n1}, {*l2, *h2, *b2, *m2, *n2}};
  const NodeBeam beam[2] = {{*l3, *h3, *b3, *as3, *asc3, *m3}, {*l4, *h4, *b4, *as4, *asc4, *m4}};
  // Mode 1 divides by P and each present column divides by its N, so a zero in either is refused
  // here, before any division.
  bool usable = vbc::UsableGrade(*fck) && vbc::UsableSize(*fyk) && std::isfinite(*p) && std::isfinite(*q) &&
                (*mode != 1 || *p != 0.0f);
  for (const NodeColumn& c : col) {
    usable = usable && NodeMemberUsable(c.l, c.h, c.b) && std::isfinite(c.m) && std::isfinite(c.n) &&
             (!(c.l > kNodePresent) || c.n != 0.0f);
  }
  for (const NodeBeam& bm : beam) {
    usable = usable && NodeMemberUsable(bm.l, bm.h, bm.b) && std::isfinite(bm.m) &&
             (!(bm.l > kNodePresent) || (vbc::UsableSize(bm.as) && vbc::UsableSize(bm.asc)));
  }
  if (!usable) {
    *status = 9;
    return;
  }
  *c1 = *m1Final = *c2 = *m2Final = *s3 = *m3Final = *s4 = *m4Final = *deltaM = 0.0f;
  *status = 0;
  float* const e0Out[2] = {e01, e02};
  float* const e2Out[2] = {e21, e22};
  float* const etotOut[2] = {etot1, etot2};
  float* const cOut[2] = {c1, c2};
  float* const mOut[2] = {m1Final, m2Final};
  float* const tOut[2] = {t3, t4};
  float* const sOut[2] = {s3, s4};

  float inertia[2] = {0.0f, 0.0f}, e0[2] = {0.0f, 0.0f};
  for (int i = 0; i < 2; ++i) {
    const NodeColumn& c = col[i];
    inertia[i] = NodeInertia(c.b, c.h);
    if (c.l > kNodePresent) {
      e0[i] = std::fabs(c.m / c.n);
      // The status is dropped and the length is const, so the one thing this call can change is
      // e0[i]. The output is therefore stored after it.
      int32_t ignored = 0;
      VBC_7_3_4_1(&c.l, &e0[i], &ignored);
    }
    *e0Out[i] = e0[i];
  }
  float stiffness[2] = {0.0f, 0.0f};
  for (int i = 0; i < 2; ++i) {
    const NodeBeam& bm = beam[i];
    float t = 0.0f;
    if (bm.l > kNodePresent) {
      const float area = bm.b * bm.h, none = 0.0f;
      int32_t tableStatus = 0;
      VBC_7_2_3_TABEL_15(fck, fyk, kind, r, &area, &bm.as, &bm.asc, &none, &t, &tableStatus);
      if (tableStatus != 0) {
        *status = 1;
        return;
      }
      // With t = 2, b = h = 1 and l = 5 this is 3 * 2 * 0.0833333 / 5 = 0.1. An absent beam keeps
      // 0 and adds nothing to the sum below.
      stiffness[i] = 3.0f * t * NodeInertia(bm.b, bm.h) / bm.l;
    }
    *tOut[i] = t;
    *sOut[i] = stiffness[i];
  }
  const float beams = stiffness[0] + stiffness[1];
  float restraint[2] = {0.0f, 0.0f};
  for (int i = 0; i < 2; ++i) {
    if (!(col[i].l > kNodePresent)) continue;
    // The beams are shared by absolute moment: 30 and -10 with beams = 400 give 300 and 100. A
    // column with almost no moment would get a share near 0, so it takes kNodeNoLimit instead.
    const float own = std::fabs(col[i].m), sum = std::fabs(col[0].m) + std::fabs(col[1].m);
    restraint[i] = sum > 0.001f && own > 0.001f ? own / sum * beams : kNodeNoLimit;
    *cOut[i] = restraint[i];
  }
  float shape[2] = {0.0f, 0.0f};
  for (int i = 0; i < 2; ++i) {
    if (!(col[i].l > kNodePresent)) continue;
    const float y = 0.5f * col[i].h;
    int32_t shapeStatus = 0;
    VBC_7_6_3_3(&col[i].b, &col[i].h, &inertia[i], &y, &shape[i], &shapeStatus);
    if (shapeStatus != 0) {
      *status = 2;
      return;
    }
  }
  float eb = 0.0f;
  // This call sets status itself: a grade above 65 leaves 1 and the work goes on.
  VBC_6_1_3(fck, &eb, status);
  float amplification[2] = {0.0f, 0.0f}, e2[2] = {0.0f, 0.0f};
  bool buckles = false;
  for (int i = 0; i < 2; ++i) {
    if (!(col[i].l > kNodePresent)) continue;
    const float force = *mode == 1 ? *q * inertia[i] * eb / *p : col[i].n;
    VBC_7_7_3_2_TABEL_28(&col[i].h, &col[i].l, &force, &e0[i], &restraint[i], &shape[i], &amplification[i], &e2[i]);
    // Scales e2 by force / N, so that e2 times N gives the same moment as the unscaled e2 times
    // force.
    if (*mode == 1) e2[i] = e2[i] * *q / col[i].n * inertia[i] * eb / *p;
    // Only noted here, so that both columns' eccentricities are still written before the return.
    if (restraint[i] - std::fabs(force) * col[i].l == 0.0f) buckles = true;
  }
  for (int i = 0; i < 2; ++i) {
    *e2Out[i] = e2[i];
    *etotOut[i] = std::max((e2[i] + e0[i]) * amplification[i], e0[i]);
  }
  if (buckles) {
    *status = 3;
    return;
  }
  for (int i = 0; i < 2; ++i) {
    if (col[i].l > kNodeFinal) {
      // e0 began as an absolute value, so the sign comes back from the first-order moment: -20
      // with N = 100 and a total of 0.25 gives -25.
      const float m = *etotOut[i] * col[i].n;
      *mOut[i] = col[i].m < 0.0f ? -m : m;
    }
  }
  // First-order moments 20 and 0 against final 25 and 0 leave -5; stiffnesses 300 and 100 then
  // pass -3.75 and -1.25 to the beams.
  const float unbalanced = (col[0].m - *m1Final) + (col[1].m - *m2Final);
  *deltaM = unbalanced;
  if (beam[0].l > kNodeFinal) *m3Final = beam[0].m + stiffness[0] / beams * unbalanced;
  if (beam[1].l > kNodeFinal) *m4Final = beam[1].m + stiffness[1] / beams * unbalanced;
}
