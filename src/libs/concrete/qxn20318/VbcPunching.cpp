/*
 * Checks a slab for punching around a column, perimeter by perimeter. VBC_8_3_1_ASV drives the
 * series: for each perimeter VBC_8_3_2 gives the acting stress, VBC_8_3_3 the stress the concrete
 * takes and VBC_8_3_4_ASV the reinforcement for the excess. These three rebuild the same geometry
 * from shared helpers for the depth, the equivalent column, the head and the perimeter, so a
 * change in one helper moves all three. Mode 1 means a perimeter at the head and mode 2 one in the
 * slab. The table routines supply the moment coefficients, each with its own status number on
 * failure.
 */
#include "libs/concrete/qxn20318/VbcPunching.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/VbcDesignStatus.h"
#include "libs/concrete/qxn20318/VbcMaterials.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"

namespace {

// PunchKnownPosition tests these as a range, so they must stay consecutive.
constexpr int32_t kPunchInterior = 1, kPunchEdge = 2, kPunchCorner = 3;
constexpr int32_t kPunchRectangle = 1, kPunchCircle = 2;
// Eccentricity that stands for "no load to divide the moment by".
constexpr float kPunchNoEccentricity = 9999999.0f;

// One-dimensional eccentricity tables over six breakpoints.
constexpr float kPunchTable30X[vbc::kBreakpoints] = {1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f};
// K1 and K2 are read at the same breakpoint: K1 serves the first eccentricity and K2 the second.
constexpr float kPunchTable30K1[vbc::kBreakpoints] = {2.0f, 2.2f, 2.4f, 2.6f, 2.7f, 2.8f};
constexpr float kPunchTable30K2[vbc::kBreakpoints] = {2.0f, 1.8f, 1.6f, 1.4f, 1.3f, 1.2f};
// Shared by the two rows of table 33 and by table 34.
constexpr float kPunchTable33X[vbc::kBreakpoints] = {0.2f, 0.4f, 0.8f, 1.2f, 1.6f, 2.0f};
constexpr float kPunchTable33Row1[vbc::kBreakpoints] = {5.0f, 3.8f, 2.7f, 2.1f, 1.8f, 1.6f};
constexpr float kPunchTable33Row2[vbc::kBreakpoints] = {9.3f, 6.5f, 4.1f, 3.0f, 2.4f, 2.0f};
constexpr float kPunchTable34[vbc::kBreakpoints] = {1.9f, 1.6f, 1.2f, 1.0f, 0.9f, 0.8f};

// Headed tables for LOOKUP_INTPOL, column by column: the first column holds
// the y breakpoints under an unused corner, each further column its x
// breakpoint over its values.
constexpr int32_t kPunchTable31Columns = 4, kPunchTable32Columns = 5, kPunchTableRows = 6;
// At x = 0.8 and y = 0.4 this table gives 1.7, and its companion B gives 2.7.
constexpr float kPunchTable31A[(kPunchTableRows + 1) * (kPunchTable31Columns + 1)] = {
    0.0f, 0.2f, 0.4f, 0.8f, 1.2f, 1.6f, 2.0f,  //
    0.4f, 0.6f, 0.5f, 0.4f, 0.4f, 0.3f, 0.3f,  //
    0.8f, 1.9f, 1.7f, 1.3f, 1.1f, 1.0f, 0.9f,  //
    1.2f, 3.0f, 2.6f, 2.1f, 1.8f, 1.5f, 1.4f,  //
    1.6f, 3.8f, 3.3f, 2.6f, 2.2f, 1.8f, 1.6f,
};
constexpr float kPunchTable31B[(kPunchTableRows + 1) * (kPunchTable31Columns + 1)] = {
    0.0f, 0.2f, 0.4f, 0.8f, 1.2f, 1.6f, 2.0f,  //
    0.4f, 1.0f, 0.9f, 0.6f, 0.5f, 0.4f, 0.3f,  //
    0.8f, 3.2f, 2.7f, 2.0f, 1.6f, 1.3f, 1.2f,  //
    1.2f, 5.1f, 4.3f, 3.2f, 2.5f, 2.1f, 1.8f,  //
    1.6f, 6.1f, 5.3f, 4.0f, 3.2f, 2.6f, 2.3f,
};
constexpr float kPunchTable32[(kPunchTableRows + 1) * (kPunchTable32Columns + 1)] = {
    0.0f, 0.2f, 0.4f, 0.8f, 1.2f, 1.6f, 2.0f,  //
    0.2f, 0.5f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f,  //
    0.4f, 0.9f, 0.8f, 0.7f, 0.7f, 0.7f, 0.7f,  //
    0.6f, 1.2f, 1.2f, 1.0f, 1.0f, 0.9f, 0.9f,  //
    0.8f, 1.5f, 1.4f, 1.3f, 1.2f, 1.2f, 1.2f,  //
    1.0f, 1.8f, 1.7f, 1.5f, 1.4f, 1.4f, 1.4f,
};

bool PunchKnownPosition(int32_t p) { return p >= kPunchInterior && p <= kPunchCorner; }
bool PunchKnownShape(int32_t s) { return s == kPunchRectangle || s == kPunchCircle; }

// Column sides, slab depths and head dimensions the perimeter formulas take.
bool PunchUsableGeometry(int32_t shape, float a, float b, float dx, float dy, float H1, float H2) {
  // A circle uses a as its diameter and ignores the value of b, though b must still be a usable
  // number. H1 and H2 may be 0.
  return PunchKnownShape(shape) && vbc::UsableSize(a) && vbc::UsableSize(b) && vbc::UsableSize(dx) &&
         vbc::UsableSize(dy) && dx > 0.0f && dy > 0.0f && vbc::UsableSize(H1) && vbc::UsableSize(H2) && a > 0.0f &&
         (shape == kPunchCircle || b > 0.0f);
}

// The zero defaults remain if the shape is unknown, because VBC_8_3_2_A then writes nothing.
struct PunchColumn {
  float deq = 0.0f, c1 = 0.0f, c2 = 0.0f;
};

PunchColumn PunchEquivalent(int32_t shape, float a, float b) {
  PunchColumn c;
  VBC_8_3_2_A(&shape, &a, &b, &c.deq, &c.c1, &c.c2);
  return c;
}

// The perimeter's distance a from the column, its column width t and the
// depth dd of mode 1 (at the head) or mode 2 (in the slab).
struct PunchPerimeter {
  float a, t, dd;
};

// In mode 2 with n = 3, d = 200 and s2 = 400 the distance is 600 and the width 400, so the
// perimeter spans 1000.
PunchPerimeter PunchPerimeterOf(int32_t mode, int32_t n, float d, float s1, float s2, float dHead) {
  const float count = static_cast<float>(n);
  if (mode == 1) return {count * dHead, s1, dHead};
  return {count * d, s2, d};
}

float PunchLookup1(const float* x, const float* values, float at) { return vbc::LookupBreakpoints(x, values, at); }

bool PunchUsableTableArgs(float a, float b, float c) {
  return vbc::UsableValue(a) && vbc::UsableValue(b) && vbc::UsableValue(c);
}

}  // namespace

void VBC_8_3_2_D(const float* dx, const float* dy, float* d, int32_t* status) {
  if (!vbc::UsableSize(*dx) || !vbc::UsableSize(*dy) || *dx <= 0.0f || *dy <= 0.0f) {
    *status = vbc::kStatusBadInput;
    return;
  }
  const float ratio = *dx / *dy;
  // Depths within a factor of 1.5 of each other are averaged: 220 and 200 give 210. Otherwise the
  // smaller one is returned with status 3, which the stress, capacity and reinforcement routines
  // treat as a reason to stop.
  if (0.6666667f <= ratio && ratio <= 1.5f) {
    *d = (*dx + *dy) / 2.0f;
    *status = 0;
  } else {
    *d = std::min(*dx, *dy);
    *status = 3;
  }
}

// Converts between shapes of equal circumference. A 300 by 300 column becomes a circle of
// 0.6366197 * 600, about 382; a circle of 400 becomes a square with sides of about 314. An unknown
// shape leaves the outputs as they were.
void VBC_8_3_2_A(const int32_t* shape, const float* a, const float* b, float* deq, float* c1, float* c2) {
  if (!vbc::UsableSize(*a) || !vbc::UsableSize(*b)) return;
  if (*shape == kPunchRectangle) {
    *c1 = *a;
    *c2 = *b;
    *deq = 0.6366197f * (*c1 + *c2);
  } else if (*shape == kPunchCircle) {
    *deq = *a;
    *c1 = 0.7853982f * *deq;
    *c2 = *c1;
  }
}

// Length of the straight legs that run from the arc to the slab edge, at most R. An edge column
// with a = 200 and b = 400 allows 471, so R = 300 governs. An interior perimeter is closed, so its
// bound is merely large and VBC_8_3_2_P does not use the result.
void VBC_8_3_2_A_R(const int32_t* position, const float* a, const float* b, const float* R, float* r) {
  if (!vbc::UsableValue(*a) || !vbc::UsableValue(*b) || std::isnan(*R)) return;
  float v = 0.0f;
  switch (*position) {
    case kPunchInterior: v = 1.0e10f; break;
    case kPunchEdge: v = 0.7853982f * (*a + *b); break;
    case kPunchCorner: v = 1.1780972f * (*a + *b); break;
    default: *r = 0.0f; return;  // no perimeter has legs there
  }
  *r = std::min(v, *R);
}

// a + b is the diameter of the perimeter circle: interior takes the whole circle, edge half and
// corner a quarter, the last two with both legs added. Edge with a + b = 600 and r = 300 gives
// 942.5 + 600 = 1542.5. An unknown position leaves u unchanged.
void VBC_8_3_2_P(const int32_t* position, const float* a, const float* b, const float* r, float* u) {
  if (!vbc::UsableValue(*a) || !vbc::UsableValue(*b) || !vbc::UsableValue(*r)) return;
  switch (*position) {
    case kPunchInterior: *u = 3.1415927f * (*a + *b); break;
    case kPunchEdge: *u = 1.5707964f * (*a + *b) + 2.0f * *r; break;
    case kPunchCorner: *u = 0.7853982f * (*a + *b) + 2.0f * *r; break;
    default: break;
  }
}

void VBC_8_3_2_DPER(const int32_t* n, const float* d, float* nd) {
  if (!vbc::UsableValue(*d)) return;
  *nd = static_cast<float>(*n) * *d;
}

void VBC_8_3_6(const int32_t* shape, const float* a, const float* b, const float* dx, const float* dy, const float* H1,
               const float* H2, const int32_t* headCode, float* s1, float* s2, float* dHead) {
  if (!vbc::UsableSize(*a) || !vbc::UsableSize(*b) || !vbc::UsableSize(*H1) || !vbc::UsableSize(*H2)) return;
  *s1 = 0.0f;
  *s2 = 0.0f;
  *dHead = 0.0f;
  float d = 0.0f;
  int32_t status = 0;
  VBC_8_3_2_D(dx, dy, &d, &status);
  // The outputs stay 0 when the two depths are refused or differ too much.
  if (status != 0) return;
  const float deq = PunchEquivalent(*shape, *a, *b).deq;
  const float h1 = *H1, h2 = *H2;
  // Without a head both perimeters start from the column. A head higher than it is wide counts as
  // part of the column, widening it by H1 on each side. A flatter head leaves s1 at the column and
  // deepens the slab: code 1 uses the full H2 + d, other codes take off the slope over half that
  // depth. H1 = 400, H2 = 200 and d = 200 give 400 - 200 * 200 / 400 = 300. Since H2 does not
  // exceed H1 there, testing H2 for 0 also keeps a zero H1 out of the division.
  if (*headCode == 0) {
    *s1 = *s2 = deq;
    *dHead = d;
  } else if (h2 > h1) {
    *s1 = *s2 = 2.0f * h1 + deq;
    *dHead = d;
  } else {
    *s1 = deq;
    *s2 = 2.0f * h1 + deq;
    // A head of no length has no slope to take off.
    *dHead = *headCode == 1 || h2 == 0.0f ? h2 + d : h2 + d - (0.5f * h2 + 0.5f * d) * h2 / h1;
  }
}

void VBC_8_3_2_TABEL_30(const float* c1, const float* c2, const float* q, float* x, float* k1, float* k2,
                        int32_t* status) {
  // The q of the table routines is the distance of the perimeter from the column, not the load q.
  // The ratio is formed before the checks; a zero divisor gives an infinity or NaN that isfinite
  // then refuses. With q = 200, c1 = 600 and c2 = 200 it is 2.0, giving k1 = 2.8 and k2 = 1.2.
  const float xx = (*q + *c1) / (*q + *c2);
  if (!PunchUsableTableArgs(*c1, *c2, *q) || !std::isfinite(xx)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  *x = xx;
  const float first = PunchLookup1(kPunchTable30X, kPunchTable30K1, xx);
  const float second = PunchLookup1(kPunchTable30X, kPunchTable30K2, xx);
  // Written as a negated comparison so that a NaN fails it as well.
  if (!(first > 0.0f) || !(second > 0.0f)) {
    *k1 = *k2 = 0.0f;
    *status = 30;
    return;
  }
  *k1 = first;
  *k2 = second;
}

void VBC_8_3_2_TABEL_31(const float* c1, const float* c2, const float* p, const float* t, const float* q,
                        const float* e1, const float* e0, float* x, float* y, float* k, int32_t* status) {
  const float xx = (2.0f * *p + *c2 + *q) / (2.0f * (*c1 + *q)), yy = 2.0f * *p / (*t + *q);
  if (!PunchUsableTableArgs(*c1, *c2, *p) || !PunchUsableTableArgs(*t, *q, *e1) || std::isnan(*e0) ||
      !std::isfinite(xx) || !std::isfinite(yy)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *x = xx;
  *y = yy;
  const int32_t columns = kPunchTable31Columns, rows = kPunchTableRows;
  int32_t st = 0;
  // Variant B holds the larger coefficients in all but the last entry of the first column, and is
  // used when the perimeter's own eccentricity e0 exceeds e1.
  LOOKUP_INTPOL(*e0 > *e1 ? kPunchTable31B : kPunchTable31A, &columns, &rows, &xx, &yy, k, &st);
  *status = 0;
  if (st != 0) {
    *k = 0.0f;
    *status = 31;
  }
}

void VBC_8_3_2_TABEL_32(const float* c1, const float* c2, const float* p, const float* t, const float* q, float* x,
                        float* y, float* k, int32_t* status) {
  // Here the column side and distance stand on top, the other way round from table 31: c1 = c2 =
  // 300, q = 200 and p = 400 give 500 / 1300, about 0.385.
  const float xx = (*c1 + *q) / (2.0f * *p + *c2 + *q), yy = 2.0f * *p / (*t + *q);
  if (!PunchUsableTableArgs(*c1, *c2, *p) || !PunchUsableTableArgs(*t, *q, 0.0f) || !std::isfinite(xx) ||
      !std::isfinite(yy)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *x = xx;
  *y = yy;
  const int32_t columns = kPunchTable32Columns, rows = kPunchTableRows;
  int32_t st = 0;
  LOOKUP_INTPOL(kPunchTable32, &columns, &rows, &xx, &yy, k, &st);
  *status = 0;
  if (st != 0) {
    *k = 0.0f;
    *status = 32;
  }
}

void VBC_8_3_2_TABEL_33(const float* p, const float* t, const float* q, const float* e1, const float* e0, float* x,
                        float* k, int32_t* status) {
  const float xx = 2.0f * *p / (*q + *t);
  if (!PunchUsableTableArgs(*p, *t, *q) || std::isnan(*e1) || std::isnan(*e0) || !std::isfinite(xx)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *x = xx;
  // Table 33 has one row for each side of the comparison between e1 and e0; the second row has the
  // larger coefficients.
  const float kk = PunchLookup1(kPunchTable33X, *e1 < *e0 ? kPunchTable33Row2 : kPunchTable33Row1, xx);
  *status = 0;
  *k = kk;
  if (!(kk > 0.0f)) {
    *k = 0.0f;
    *status = 33;
  }
}

void VBC_8_3_2_TABEL_34(const float* p, const float* t, const float* q, float* x, float* k, int32_t* status) {
  const float xx = 2.0f * *p / (*q + *t);
  if (!PunchUsableTableArgs(*p, *t, *q) || !std::isfinite(xx)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *x = xx;
  const float kk = PunchLookup1(kPunchTable33X, kPunchTable34, xx);
  *status = 0;
  *k = kk;
  if (!(kk > 0.0f)) {
    *k = 0.0f;
    *status = 34;
  }
}

void VBC_8_3_2(const int32_t* position, const int32_t* shape, const float* a, const float* b, const float* dx,
               const float* dy, const float* H1, const float* H2, const int32_t* headCode, const float* R,
               const float* F, const float* M1, const float* M2, const float* q, const float* g, int32_t* mode,
               int32_t* n, float* tauD, float* s, int32_t* status) {
  if (!PunchKnownPosition(*position) || !PunchUsableGeometry(*shape, *a, *b, *dx, *dy, *H1, *H2) ||
      !vbc::UsableSize(*R) || !vbc::UsableValue(*F) || !vbc::UsableValue(*M1) || !vbc::UsableValue(*M2) ||
      !vbc::UsableValue(*q) || !vbc::UsableValue(*g) || (*mode != 1 && *mode != 2) || *n < 1) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *tauD = 0.0f;
  *s = 0.0f;
  *status = 0;
  // A corner column must be square within 0.01; others end with status 4 and zero stress.
  if (*shape == kPunchRectangle && *position == kPunchCorner && std::fabs(*a - *b) > 0.01f) {
    *status = 4;
    return;
  }
  float d = 0.0f;
  VBC_8_3_2_D(dx, dy, &d, status);
  if (*status != 0) return;
  const bool loaded = std::fabs(*F) > 0.001f;
  // Without a load to divide by, the eccentricity takes the large constant, whatever the moment
  // is.
  const float e1 = loaded ? *M1 / *F : kPunchNoEccentricity, e2 = loaded ? *M2 / *F : kPunchNoEccentricity;
  const PunchColumn col = PunchEquivalent(*shape, *a, *b);
  float s1 = 0.0f, s2 = 0.0f, dHead = 0.0f;
  VBC_8_3_6(shape, a, b, dx, dy, H1, H2, headCode, &s1, &s2, &dHead);
  const PunchPerimeter per = PunchPerimeterOf(*mode, *n, d, s1, s2, dHead);
  const float dist = per.a, t = per.t, span = dist + t;
  float r = 0.0f, u = 0.0f;
  VBC_8_3_2_A_R(position, &dist, &t, R, &r);
  VBC_8_3_2_P(position, &dist, &t, &r, &u);
  float e0 = 0.0f;
  // Distance of the perimeter's centroid from the arc's centre line, the legs pulling it back
  // towards the slab edge. For an edge column with span 600, r = 300 and u = 1542.5 it is (180000
  // - 90000) / 1542.5, about 58. An interior perimeter is symmetric and keeps 0.
  if (*position == kPunchEdge)
    e0 = (span * span * 0.5f - r * r) / u;
  else if (*position == kPunchCorner)
    e0 = 1.4142135f * 0.25f * (2.0f * span * r + span * span - 2.0f * r * r) / u;
  // Extra leg length for the tables: 0 for n = 1 and half of d for n = 3. In the slab beyond a
  // head, H1 is added.
  float w = (static_cast<float>(*n - 1) * 0.5f / 2.0f) * d;
  if (*headCode != 0 && *mode == 2) w += *H1;
  const float p = r + w;
  float k1 = 0.0f, k2 = 0.0f, x = 0.0f, y = 0.0f;
  if (*position == kPunchInterior) {
    VBC_8_3_2_TABEL_30(&col.c1, &col.c2, &dist, &x, &k1, &k2, status);
  } else if (*position == kPunchEdge) {
    VBC_8_3_2_TABEL_31(&col.c1, &col.c2, &p, &t, &dist, &e1, &e0, &x, &y, &k1, status);
    // The second lookup runs only after a good first one, so the status names the table that
    // failed first.
    if (*status == 0) VBC_8_3_2_TABEL_32(&col.c1, &col.c2, &p, &t, &dist, &x, &y, &k2, status);
  } else {
    VBC_8_3_2_TABEL_33(&p, &t, &dist, &e1, &e0, &x, &k1, status);
    if (*status == 0) VBC_8_3_2_TABEL_34(&p, &t, &dist, &x, &k2, status);
  }
  if (*status != 0) return;
  // Raises the mean stress for both moments; the first counts from the perimeter's centroid. An
  // interior column with e1 = 50, k1 = 2, e2 = 0 and span 1000 gets 1.1.
  const float beta = 1.0f + std::fabs(e1 - e0) * k1 / span + std::fabs(e2) * k2 / span;
  const float dd = *mode == 1 ? dHead : d;
  // Weight inside the perimeter circle with a factor of 1.2 (0.9424779 is 1.2 times a quarter of
  // pi). It is taken off F together with the load q on a circle wider by d, since neither crosses
  // the perimeter.
  float G = 0.0f;
  if (*mode == 1) {
    G = 0.9424779f * span * span * *g * dd;
  } else {
    G = 0.9424779f * span * span * *g * d;
    const float h1 = *H1;
    // The head's own weight, over the column's sides widened by the head.
    G += *shape == kPunchRectangle ? 1.2f * (*b + 2.0f * h1) * (*a + 2.0f * h1) * *g * *H2
                                   : 0.9424779f * (2.0f * h1 + col.deq) * (2.0f * h1 + col.deq) * *g * *H2;
  }
  *s = span;
  *tauD = (*F - (0.7853982f * *q * (span + d) * (span + d) + G)) * beta / (u * dd);
}

void VBC_8_3_3(const float* fck, const int32_t* kind, const int32_t* r, const int32_t* shape, const float* a,
               const float* b, const float* dx, const float* dy, const float* H1, const float* H2,
               const int32_t* headCode, const int32_t* mode, const int32_t* n, const float* omega1,
               const float* omega2, float* tau1, int32_t* status) {
  if (!vbc::UsableSize(*fck) || !PunchUsableGeometry(*shape, *a, *b, *dx, *dy, *H1, *H2) ||
      (*mode != 1 && *mode != 2) || *n < 1 || !vbc::UsableSize(*omega1) || !vbc::UsableSize(*omega2)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  float fb = 0.0f;
  VBC_6_1_2_A(fck, kind, r, &fb);
  const PunchColumn col = PunchEquivalent(*shape, *a, *b);
  float d = 0.0f;
  VBC_8_3_2_D(dx, dy, &d, status);
  if (*status != 0) return;
  float s1 = 0.0f, s2 = 0.0f, dHead = 0.0f;
  VBC_8_3_6(shape, a, b, dx, dy, H1, H2, headCode, &s1, &s2, &dHead);
  const float t = *mode == 1 ? s1 : s2, dd = *mode == 1 ? dHead : d;
  // Thin slabs gain: a depth of 200 gives 1.38, and from about 833 on the factor stays 1.
  const float kh = std::max(1.0f, 1.5f - 0.6f * dd / 1000.0f);
  const float kOmega = std::min(2.0f, std::sqrt(*omega1 * *omega2));
  // The first argument is a floor, so a low reinforcement ratio cannot bring the stress below 0.8
  // * fb before the reductions.
  float tau = std::max(0.8f * fb, 0.8f * fb * kh * std::pow(kOmega, 0.3333333f));
  // Reduces for long columns: c1 = 750 with c2 = 300 gives 0.75, and 0.5 is the least.
  const float f1 = 2.0f * col.c2 < col.c1 ? std::max(0.5f, 2.0f - col.c1 / (2.0f * col.c2)) : 1.0f;
  const float beyond = static_cast<float>(*n - 1) * dd;
  // Reduces for perimeters far out or wide columns. With dd = 200, t = 400 and n = 3 it is 4 /
  // (800 / 200 + 2), about 0.67. At the threshold of 2 * dd the formula gives exactly 1, so there
  // is no jump.
  const float f2 = 2.0f * dd < beyond + t ? std::max(0.5f, 4.0f / ((t + beyond) / dd + 2.0f)) : 1.0f;
  tau = tau * f2 * f1;
  // When both reductions apply their product could reach 0.25, or 0.2 * fb, so 0.4 * fb is held as
  // a lower bound.
  if (std::fabs(f1 - 1.0f) > 0.001f && std::fabs(f2 - 1.0f) > 0.001f) tau = std::max(tau, 0.4f * fb);
  *tau1 = tau;
}

void VBC_8_3_4_ASV(const float* fyk, const int32_t* kind, const int32_t* r, const float* H1, const float* H2,
                   const int32_t* headCode, const int32_t* position, const int32_t* shape, const float* a,
                   const float* b, const float* dx, const float* dy, const float* R, const int32_t* mode,
                   const int32_t* n, const float* alpha, const float* deltaTau, float* Asv, int32_t* status) {
  // The open range of alpha, in degrees, keeps the sine in the divisor above 0, and fyk above 0
  // does the same for fs.
  if (!vbc::UsableSize(*fyk) || *fyk <= 0.0f || !PunchKnownPosition(*position) ||
      !PunchUsableGeometry(*shape, *a, *b, *dx, *dy, *H1, *H2) || !vbc::UsableSize(*R) ||
      (*mode != 1 && *mode != 2) || *n < 1 || !std::isfinite(*alpha) || !(*alpha > 0.0f && *alpha < 180.0f) ||
      !vbc::UsableValue(*deltaTau)) {
    *status = vbc::kStatusBadInput;
    return;
  }
  *status = 0;
  float fs = 0.0f, gammaS = 1.0f;
  VBC_6_2_1(fyk, kind, r, &fs, &gammaS);
  float d = 0.0f;
  VBC_8_3_2_D(dx, dy, &d, status);
  if (*status != 0) return;
  const PunchColumn col = PunchEquivalent(*shape, *a, *b);
  float s1 = 0.0f, s2 = 0.0f, dHead = 0.0f;
  VBC_8_3_6(shape, a, b, dx, dy, H1, H2, headCode, &s1, &s2, &dHead);
  // With dd = 200, u = 2000, an excess of 0.5, alpha = 90 and fs = 435, the result is 1.5 * 200 *
  // 2000 * 0.5 / 435, about 690.
  const PunchPerimeter per = PunchPerimeterOf(*mode, *n, d, s1, s2, dHead);
  float rr = 0.0f, u = 0.0f;
  VBC_8_3_2_A_R(position, &per.a, &col.deq, R, &rr);
  VBC_8_3_2_P(position, &per.a, &per.t, &rr, &u);
  *Asv = 1.5f * per.dd * u * *deltaTau / (std::sin(*alpha * 3.1415927f / 180.0f) * fs);
}

void VBC_8_3_1_ASV(const float* fck, const float* fyk, const int32_t* kind, const int32_t* r, const int32_t* position,
                   const int32_t* shape, const float* a, const float* b, const float* dx, const float* dy,
                   const float* H1, const float* H2, const int32_t* headCode, const float* R, const float* alpha,
                   const float* omega1, const float* omega2, const float* F, const float* M1, const float* M2,
                   const float* q, const float* g, const int32_t* rows, int32_t* count, float* sOut, float* tau1Out,
                   float* tauMaxOut, float* tauDOut, float* excessOut, float* capacityOut, float* AsvOut,
                   int32_t* statusOut) {
  *count = 0;
  const int32_t capacityRows = *rows;
  // Nothing is written where the caller has no room.
  if (capacityRows < 1 || !sOut || !tau1Out || !tauMaxOut || !tauDOut || !excessOut || !capacityOut || !AsvOut ||
      !statusOut)
    return;
  // All rows are cleared first, so those beyond count read as 0.
  for (int32_t i = 0; i < capacityRows; ++i) {
    sOut[i] = tau1Out[i] = tauMaxOut[i] = tauDOut[i] = excessOut[i] = capacityOut[i] = AsvOut[i] = 0.0f;
    statusOut[i] = 0;
  }
  if (!vbc::UsableGrade(*fck) || !vbc::UsableSize(*fyk) || *fyk <= 0.0f || !PunchKnownPosition(*position) ||
      !PunchUsableGeometry(*shape, *a, *b, *dx, *dy, *H1, *H2) || !vbc::UsableSize(*R) ||
      !std::isfinite(*alpha) || !(*alpha > 0.0f && *alpha < 180.0f) || !vbc::UsableSize(*omega1) ||
      !vbc::UsableSize(*omega2) || !vbc::UsableValue(*F) || !vbc::UsableValue(*M1) || !vbc::UsableValue(*M2) ||
      !vbc::UsableValue(*q) || !vbc::UsableValue(*g)) {
    // One row says why the series was not made.
    statusOut[0] = vbc::kStatusBadInput;
    *count = 1;
    return;
  }
  float fb = 0.0f;
  VBC_6_1_1_A(fck, kind, r, &fb);
  // Upper bound on the stress whatever the reinforcement: grade 25 in design gives 0.15 * 15 =
  // 2.25, and 5 is reached from fb of about 33.
  const float tauMax = std::min(5.0f, 0.15f * fb);
  const PunchColumn col = PunchEquivalent(*shape, *a, *b);
  float d = 0.0f;
  int32_t st = 0;
  // The status is not looked at here because VBC_8_3_2 repeats the check and reports it in the
  // row.
  VBC_8_3_2_D(dx, dy, &d, &st);
  const bool head = *headCode != 0;
  int32_t mode = head ? 1 : 2;
  // The loop adds 2 before use, so perimeters lie at 1, 3, 5 and so on times the depth.
  int32_t n = -1;
  // Read only when there is a head; the negative value has no effect otherwise.
  const float limit = head ? 2.0f * *H1 + d + col.deq : -0.01f;
  // Columns with sides beyond 3 to 1 are not calculated: each row gets status 2 until the rows run
  // out.
  const bool slender = 3.0f * col.c2 < col.c1 || 3.0f * col.c1 < col.c2;
  for (;;) {
    float tau1 = 0.0f, tauD = 0.0f, excess = 0.0f, capacity = 0.0f, Asv = 0.0f, s = 0.0f;
    int32_t status = 0;
    n += 2;
    if (slender) {
      status = 2;
    } else {
      VBC_8_3_2(position, shape, a, b, dx, dy, H1, H2, headCode, R, F, M1, M2, q, g, &mode, &n, &tauD, &s, &status);
      if (status == 0) VBC_8_3_3(fck, kind, r, shape, a, b, dx, dy, H1, H2, headCode, &mode, &n, omega1, omega2,
                                 &tau1, &status);
      if (status == 0) {
        // Above the bound reinforcement is of no help, so the row ends with status 5 and no Asv.
        if (tauD > tauMax) {
          status = 5;
        } else {
          // Where the concrete suffices the excess is 0, so Asv is 0 too and the capacity is tau1.
          excess = std::max(0.0f, tauD - tau1);
          VBC_8_3_4_ASV(fyk, kind, r, H1, H2, headCode, position, shape, a, b, dx, dy, R, &mode, &n, alpha, &excess,
                        &Asv, &status);
          if (status == 0) capacity = std::min(tauMax, excess + tau1);
        }
      }
    }
    const int32_t row = *count;
    sOut[row] = s;
    tau1Out[row] = tau1;
    tauMaxOut[row] = tauMax;
    tauDOut[row] = tauD;
    excessOut[row] = excess;
    capacityOut[row] = capacity;
    AsvOut[row] = Asv;
    statusOut[row] = status;
    *count = row + 1;
    // A row that could not be computed does not end the series: only a
    // perimeter in the slab whose stress the concrete takes does.
    if (status == 0 && tauD <= tau1 && mode == 2) return;
    // Ends the series when the rows are full or n nears the integer limit. The last row keeps its
    // values, but its status is replaced by 1 to show that no final perimeter was found. This also
    // bounds the loop when each row fails.
    if (*count >= capacityRows || n > std::numeric_limits<int32_t>::max() - 4) {
      statusOut[row] = 1;
      return;
    }
    // Moves from the head to the slab once the last perimeter is wide enough. With H1 = 400, H2 =
    // 200, d = 200 and a column of 400 this needs s above 400, so a first perimeter of 700 already
    // moves on. The count then restarts at 1, or at 3 when the head is higher than wide. A failed
    // row has s = 0.
    if (head && mode == 1 && d + limit < 3.0f * (*H2 + d) + s) {
      mode = 2;
      n = *H2 > *H1 ? 1 : -1;
    }
  }
}
