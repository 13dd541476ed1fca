// Multiply-add contraction is allowed here only, as in the profile kernels.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=fast")
#endif

#include "solver/FrontKernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <immintrin.h>
#include <string_view>
#include <vector>

#include "solver/KernelVector.h"
#include "solver/ProfileKernel.h"
#include "solver/WorkerPool.h"

namespace solver {

namespace {

// Columns eliminated before the trailing part takes their update.
constexpr int32_t kPanel = 48;
// Columns of L taken into one pass over the terms they reduce: the rows of
// a register tile stay in the first-level cache while they are swept.
constexpr int32_t kStoreDepth = 256;

// y[i] -= a x[i], i < n.
template <class V, int W>
KORVAN_INLINE void SubtractScaled(double* y, const double* x, double a, int64_t n) {
  int64_t i = 0;
  for (; i + W <= n; i += W) {
    V xv, yv;
    std::memcpy(&xv, x + i, sizeof(V));
    std::memcpy(&yv, y + i, sizeof(V));
    yv -= xv * a;
    std::memcpy(y + i, &yv, sizeof(V));
  }
  for (; i < n; ++i) y[i] -= x[i] * a;
}

// x[i] /= d, i < n.
template <class V, int W>
KORVAN_INLINE void Divide(double* x, double d, int64_t n) {
  int64_t i = 0;
  for (; i + W <= n; i += W) {
    V v;
    std::memcpy(&v, x + i, sizeof(V));
    v /= d;
    std::memcpy(x + i, &v, sizeof(V));
  }
  for (; i < n; ++i) x[i] /= d;
}

// x[i] /= d, i < n, each quotient rounded as the division rounds it, by
// the reciprocal where the unit has multiply-adds (its division unit takes
// many times as long a term, and a backward pass divides each row of the
// set by its pivot before the rows' sums can begin); a 512-bit unit takes
// the terms past its whole registers in one register, the other lanes
// masked off.
inline __attribute__((target("avx512f"))) void DividePart(double* x, double d, double inv, int64_t count) {
  const __mmask8 part = __mmask8((1u << count) - 1);
  V8 v = reinterpret_cast<V8>(_mm512_maskz_loadu_pd(part, x));
  DivideExactly(v, d, inv);
  _mm512_mask_storeu_pd(x, part, reinterpret_cast<__m512d>(v));
}
template <class V, int W>
KORVAN_INLINE void DivideRow(double* x, double d, int64_t n) {
  const double inv = 1.0 / d;
  int64_t i = 0;
  for (; i + W <= n; i += W) {
    V v;
    std::memcpy(&v, x + i, sizeof(V));
    DivideExactly(v, d, inv);
    std::memcpy(x + i, &v, sizeof(V));
  }
  if constexpr (W == 8) {
    if (i < n) DividePart(x + i, d, inv, n - i);
  } else {
    for (; i < n; ++i) x[i] /= d;
  }
}

// The columns k0 .. k1 - 1 (rows k0 .. rows - 1, leading dimension m),
// given that every column before k0 has updated them: each column reduces
// the later ones of the panel, then is divided by its pivot.
template <class V, int W>
KORVAN_INLINE void NarrowPanel(double* F, int64_t m, int64_t rows, int32_t k0, int32_t k1, double* pivots) {
  for (int32_t k = k0; k < k1; ++k) {
    double* fk = F + k * m;
    const double d = fk[k];
    pivots[k] = d;
    const double dd = PivotDivisor(d);
    for (int32_t j = k + 1; j < k1; ++j) SubtractScaled<V, W>(F + j * m + j, fk + j, fk[j] / dd, rows - j);
    Divide<V, W>(fk + k + 1, dd, rows - k - 1);
  }
}

// The rows of L a tile reads: as the front holds them (column k at
// L + k ldl), or packed in runs of W rows, each run's kc columns one after
// another (the run of rows i .. i + W - 1 at Packed + i kc); and W's
// columns, as given or packed in groups of C (the group from column j at
// PackedW + j kc, its kc rows of C terms one after another). So a tile
// streams through contiguous memory.
// Where an update goes: row i of column j at Column(j)[i], in columns of
// ld terms or, packed, in a lower triangle of ld rows by columns (a
// waiting update, written in its place without a copy).
struct TTarget {
  double* U;
  int64_t ld;
  bool packed = false;
  KORVAN_INLINE double* Column(int64_t j) const { return U + j * ld - (packed ? j * (j + 1) / 2 : 0); }
};

struct TOperands {
  const double* L;
  int64_t ldl;
  const double* Packed = nullptr;
  const double* PackedW = nullptr;
  int32_t WFirst = 0;       // W's columns from this one on given (column j at Wt + j - WFirst)
  int32_t PackedFirst = 0;  // the packed runs of rows from this row on (and PackedW's groups from WFirst)
};

// Doubles of a cache line. The packed operands start on a line, so that no
// vector a tile reads from them spans two lines (a load that does takes
// two of the load unit's turns, and the tiles' loop waits on them).
constexpr size_t kLineDoubles = 64 / sizeof(double);

// The first double of v on a cache line, v grown to hold n doubles from it.
double* LineAligned(std::vector<double>& v, size_t n) {
  v.resize(std::max(v.size(), n + kLineDoubles - 1));
  const size_t at = reinterpret_cast<uintptr_t>(v.data()) / sizeof(double) % kLineDoubles;
  return v.data() + (kLineDoubles - at) % kLineDoubles;
}

// The lanes in part of a 512-bit vector x at f, the others zeros, and
// back: nothing outside those lanes is read or written.
inline __attribute__((target("avx512f"))) void LoadLanes(void* x, const double* f, __mmask8 part) {
  _mm512_storeu_pd(x, _mm512_maskz_loadu_pd(part, f));
}
inline __attribute__((target("avx512f"))) void StoreLanes(double* f, const void* x, __mmask8 part) {
  _mm512_mask_storeu_pd(f, part, _mm512_loadu_pd(x));
}

// Rows of a tile's target from which it is larger than the second-level
// cache (a lower triangle of 512 rows: 1 MB), so that a tile fetches its
// terms ahead.
constexpr int64_t kFetchedRows = 512;

// U(i, j) -= sum over k < kc of L(i, k) W(j, k) for rows i0 .. i0 + R W - 1
// and C columns from j0, in registers; rows above a column's own and from
// rowEnd on are left alone (packed, the rows past the last run's own are
// zeros). With Part (a 512-bit unit's single vector), L's rows from rowEnd
// on are not read either: each lane reckons its term as a single double
// does, one multiply-add each in the same order.
template <class V, int W, int R, int C, bool Store, bool Part = false>
KORVAN_INLINE void Tile(const TTarget& U, const TOperands& L, const double* Wt, int64_t ldw, int32_t kc,
                        int32_t i0, int32_t j0, int32_t rowEnd = INT32_MAX) {
  static_assert(!Part || (W == 8 && R == 1));
  V acc[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] = V{};
  // The same terms in the same order either way.
  const bool packed = L.Packed != nullptr;
  const double* l = packed ? L.Packed + int64_t(i0 - L.PackedFirst) * kc : L.L + i0;
  const int64_t step = packed ? W : L.ldl, run = packed ? int64_t(W) * kc : W;
  const bool packedW = L.PackedW != nullptr;
  const double* w = packedW ? L.PackedW + int64_t(j0 - L.WFirst) * kc : Wt + (j0 - L.WFirst);
  const int64_t wstep = packedW ? C : ldw;
  // The terms the tile ends on are fetched while its sums run: the columns
  // of a large front or update are far beyond the caches, and a tile that
  // reads (or, stored, owns) its terms only after the sums waits for the
  // memory. A small target stays in the cache, and the fetches would only
  // lengthen its short tiles.
  if (U.ld >= kFetchedRows) {
    KORVAN_UNROLL for (int c = 0; c < C; ++c) {
      const double* u = U.Column(j0 + c) + i0;
      KORVAN_UNROLL for (int q = 0; q < R * W; q += 8) __builtin_prefetch(u + q, 1);
      __builtin_prefetch(u + R * W - 1, 1);
    }
  }
#pragma GCC unroll 4
  for (int32_t k = 0; k < kc; ++k, l += step, w += wstep) {
    V lv[R];
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      if constexpr (Part)
        LoadLanes(&lv[r], l + r * run, __mmask8((1u << (rowEnd - i0)) - 1));
      else
        std::memcpy(&lv[r], l + r * run, sizeof(V));
    }
    KORVAN_UNROLL for (int c = 0; c < C; ++c) {
      const double x = w[c];
      KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r][c] += lv[r] * x;
    }
  }
  KORVAN_UNROLL for (int c = 0; c < C; ++c) {
    double* u = U.Column(j0 + c) + i0;
    if (i0 >= j0 + C && i0 + R * W <= rowEnd) {
      KORVAN_UNROLL for (int r = 0; r < R; ++r) {
        V uv;
        if constexpr (Store) {
          uv = -acc[r][c];
        } else {
          std::memcpy(&uv, u + r * W, sizeof(V));
          uv -= acc[r][c];
        }
        std::memcpy(u + r * W, &uv, sizeof(V));
      }
    } else {
      // Across the diagonal or past the last row: whole vectors of rows
      // that are all kept, the terms of the vector each end cuts one by
      // one.
      const int32_t qFirst = std::max(0, j0 + c - i0), qEnd = std::min(R * W, rowEnd - i0);
      KORVAN_UNROLL for (int r = 0; r < R; ++r) {
        const int32_t a = r * W;
        if (a >= qFirst && a + W <= qEnd) {
          V uv;
          if constexpr (Store) {
            uv = -acc[r][c];
          } else {
            std::memcpy(&uv, u + a, sizeof(V));
            uv -= acc[r][c];
          }
          std::memcpy(u + a, &uv, sizeof(V));
        } else if constexpr (W == 8) {
          // A 512-bit unit writes the kept lanes of the cut vector in one
          // masked store, each lane the term it would write on its own.
          const int32_t lo = std::max(a, qFirst), hi = std::min(a + W, qEnd);
          if (lo < hi) {
            const __mmask8 part = __mmask8(((1u << (hi - a)) - 1) & ~((1u << (lo - a)) - 1));
            V uv;
            if constexpr (Store) {
              uv = -acc[r][c];
            } else {
              LoadLanes(&uv, u + a, part);
              uv -= acc[r][c];
            }
            StoreLanes(u + a, &uv, part);
          }
        } else {
          // Its terms through memory of their own, so that the sums stay
          // in registers, not on the stack, for the whole vectors.
          double sums[W];
          std::memcpy(sums, &acc[r][c], sizeof(V));
          for (int32_t q = std::max(a, qFirst); q < std::min(a + W, qEnd); ++q) {
            if constexpr (Store)
              u[q] = -sums[q - a];
            else
              u[q] -= sums[q - a];
          }
        }
      }
    }
  }
}

// The same for any rows and columns, term by term.
template <bool Store>
KORVAN_INLINE void Terms(const TTarget& U, const double* L, int64_t ldl, const double* Wt, int64_t ldw,
                         int32_t kc, int32_t i0, int32_t i1, int32_t j0, int32_t j1, int32_t wFirst) {
  for (int32_t j = j0; j < j1; ++j)
    for (int32_t i = std::max(i0, j); i < i1; ++i) {
      double* u = U.Column(j) + i;
      double s = 0;
      for (int32_t k = 0; k < kc; ++k) s += L[i + k * ldl] * Wt[j - wFirst + k * ldw];
      if constexpr (Store)
        *u = -s;
      else
        *u -= s;
    }
}

// The rows i0 .. i1 - 1 (i0 >= j0) of C columns from j0: whole tiles of R
// vectors, then of two and of one vector, and the last rows in a tile of
// its own (packed) or term by term. With L packed, i0 is a multiple of W;
// with W packed, j0 one of C.
template <class V, int W, int C, bool Store, int R = 2>
KORVAN_INLINE void Columns(const TTarget& U, int32_t i0, int32_t i1, const TOperands& L, const double* Wt,
                           int64_t ldw, int32_t kc, int32_t j0) {
  if constexpr (R > 2)
    for (; i0 + R * W <= i1; i0 += R * W) Tile<V, W, R, C, Store>(U, L, Wt, ldw, kc, i0, j0);
  for (; i0 + 2 * W <= i1; i0 += 2 * W) Tile<V, W, 2, C, Store>(U, L, Wt, ldw, kc, i0, j0);
  if (i0 + W <= i1) {
    Tile<V, W, 1, C, Store>(U, L, Wt, ldw, kc, i0, j0);
    i0 += W;
  }
  if (i0 < i1 && L.Packed != nullptr)
    Tile<V, W, 1, C, Store>(U, L, Wt, ldw, kc, i0, j0, i1);
  else if constexpr (W == 8 && sizeof(V) == 8 * sizeof(double)) {
    // The last rows of a 512-bit unit in one vector, the lanes past them
    // masked off: term by term, each would wait on its own sum's chain.
    if (i0 < i1) Tile<V, W, 1, C, Store, true>(U, L, Wt, ldw, kc, i0, j0, i1);
  } else
    Terms<Store>(U, L.L, L.ldl, Wt, ldw, kc, i0, i1, j0, j0 + C, L.WFirst);
}

// Rows of L swept by every group of columns before the next rows: L's rows
// of one block stay in the second-level cache while the columns pass.
constexpr int32_t kRowBlock = 480;

// U(i, j) -= sum over k < kc of L(i, k) W(j, k), i >= j, i < m2, for the
// columns jFirst .. jLast - 1 (jFirst a multiple of kSchurGroup): groups of
// C columns from column 0 in tiles of R vectors of rows, single columns
// after the last whole group; with Store, U(i, j) = -(the sum). Every
// term's sum runs over k in increasing order, whichever columns and rows a
// call takes.
template <class V, int W, int C, int R, bool Store>
KORVAN_INLINE void SchurColumnsT(const TTarget& U, int32_t m2, const TOperands& L, const double* Wt, int64_t ldw,
                                 int32_t kc, int32_t jFirst, int32_t jLast) {
  const TOperands plain{L.L, L.ldl};
  const int32_t whole = std::min(m2, jLast);  // whole groups end before it
  for (int32_t ib = jFirst; ib < m2; ib += kRowBlock) {
    const int32_t ie = std::min(m2, ib + kRowBlock);
    int32_t j0 = jFirst;
    for (; j0 + C <= whole && j0 < ie; j0 += C)
      Columns<V, W, C, Store, R>(U, std::max(ib, j0), ie, L, Wt, ldw, kc, j0);
    // Single columns start their rows anywhere: not on the packed runs.
    if (j0 + C > whole)
      for (; j0 < std::min(jLast, ie); ++j0)
        Columns<V, W, 1, Store>(U, std::max(ib, j0), ie, plain, Wt, ldw, kc, j0);
  }
}

// Runs of the update's columns begin at multiples of this.
constexpr int32_t kSchurGroup = 8;

// Columns of a panel factored one by one before the panel's later columns
// take their update in registers.
constexpr int32_t kNarrow = 8;

// The panel k0 .. k1 - 1 (rows k0 .. rows - 1) in runs of kNarrow columns:
// each run factored column by column, then the later columns of the panel
// reduced by it at once (w: scratch of kNarrow (k1 - k0) doubles).
template <class V, int W, int C, int R>
KORVAN_INLINE void FactorPanel(double* F, int64_t m, int64_t rows, int32_t k0, int32_t k1, double* pivots,
                               double* w) {
  for (int32_t s0 = k0; s0 < k1; s0 += kNarrow) {
    const int32_t s1 = std::min(k1, s0 + kNarrow);
    NarrowPanel<V, W>(F, m, rows, s0, s1, pivots);
    if (s1 >= k1) break;
    const int32_t columns = k1 - s1, kc = s1 - s0;
    for (int32_t k = 0; k < kc; ++k) {
      const double dd = PivotDivisor(pivots[s0 + k]);
      const double* l = F + (s0 + k) * m + s1;
      for (int32_t j = 0; j < columns; ++j) w[k * columns + j] = l[j] * dd;
    }
    SchurColumnsT<V, W, C, R, false>(TTarget{F + s1 + s1 * m, m}, int32_t(rows - s1), TOperands{F + s1 + s0 * m, m}, w, columns,
                                     kc, 0, columns);
  }
}

// Where the rows below a panel go besides the front, laid out for the
// update's tiles that read them: the rows of a block of `rows` rows in runs
// of `width` rows (a vector), each run's kc columns one after another, the
// last run filled up with zeros; and each column times its pivot's divisor
// in whole groups of `group` rows (a tile's columns), each group's columns
// one after another. Row 0 is the block's first. Both widths are powers of
// two, so that a row's run and group are found by a mask, not a division.
struct TPackedRows {
  double* packed;
  double* packedW;
  int32_t rows, kc, width, group;
};

// A tile of R vectors of rows (or one row, V a double) below a panel of np
// columns from k0 whose own rows are factored, columns j .. j + CC - 1:
// each term is its assembled value less its row's factors to the left times
// the panel's scaled factors (wt, row j's k-th at wt[j np + k]), subtracted
// in increasing k, then divided by its pivot (times its reciprocal). The
// rows stay in registers and the first-level cache while their columns
// pass, instead of a sweep through the rows per column. With to, the
// tile's rows (row `row` of its block first) are also written packed, each
// term as it stands and times its divisor, while they are in registers;
// with FromPacked (vectors of the packed runs' width) the factors of the
// columns before j are then read back from there: the same terms, on
// whole cache lines one after another, where the front's columns lie a
// column apart and across lines. With Part (a 512-bit unit's single
// vector), only the rows of the lanes in part are the front's: the others
// are neither read from it nor written to it, and each lane reckons its
// row as a single double does, one multiply-add each in the same order.
template <class V, int W, int R, int CC, bool FromPacked = false, bool Part = false>
KORVAN_INLINE void PanelRowGroup(double* base, int64_t m, int32_t np, int32_t j, const double* wt,
                                 const double* dd, const TPackedRows* to, int64_t row, __mmask8 part = 0xff) {
  static_assert(!Part || (W == 8 && R == 1));
  V acc[R][CC];
  KORVAN_UNROLL for (int c = 0; c < CC; ++c) KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    if constexpr (Part)
      LoadLanes(&acc[r][c], base + (j + c) * m + r * W, part);
    else
      std::memcpy(&acc[r][c], base + (j + c) * m + r * W, sizeof(V));
  }
  // The packed places the next group writes (after the last group, the
  // next tile's first) are asked for while this group's sums run: they are
  // written once, far beyond the caches, and stores that wait for their
  // lines fill the store queue and hold up the sums after them.
  // Where the rows are packed, held apart from the stores into the front,
  // which the compiler would otherwise take to change it.
  const TPackedRows t = to != nullptr ? *to : TPackedRows{};
  if constexpr (R * W >= 8) {
    if (to != nullptr) {
      const bool last = j + CC >= np;
      const int64_t next = last ? row + R * W : row;
      const int32_t k0 = last ? 0 : j + CC, k1 = std::min(np, k0 + CC);
      KORVAN_UNROLL for (int r = 0; r < R; ++r) {
        const int64_t v = next + r * W, run = v & ~int64_t(t.width - 1), group = v & ~int64_t(t.group - 1);
        const double* p = t.packed + run * t.kc + (v - run);
        const double* q = t.packedW + group * t.kc + (v - group);
        KORVAN_UNROLL for (int c = 0; c < CC; ++c) {
          if (k0 + c < k1) {
            __builtin_prefetch(p + (k0 + c) * t.width, 1);
            __builtin_prefetch(q + (k0 + c) * t.group, 1);
          }
        }
        __builtin_prefetch(p + (k1 - 1) * t.width + W - 1, 1);
        __builtin_prefetch(q + (k1 - 1) * t.group + W - 1, 1);
      }
    }
  }
  const double* w = wt + int64_t(j) * np;
  // Row r W of the tile at l + r rowStep, its next column kStep on.
  const double* l = FromPacked ? t.packed + row * t.kc : base;
  const int64_t rowStep = FromPacked ? int64_t(W) * t.kc : W, kStep = FromPacked ? W : m;
#pragma GCC unroll 4
  for (int32_t k = 0; k < j; ++k, l += kStep) {
    V lv[R];
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      if constexpr (Part && !FromPacked)
        LoadLanes(&lv[r], l + r * rowStep, part);
      else
        std::memcpy(&lv[r], l + r * rowStep, sizeof(V));
    }
    KORVAN_UNROLL for (int c = 0; c < CC; ++c) {
      const double x = w[c * np + k];
      KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r][c] -= lv[r] * x;
    }
  }
  KORVAN_UNROLL for (int c = 0; c < CC; ++c) {
    KORVAN_UNROLL for (int q = 0; q < c; ++q) {
      const double x = w[c * np + j + q];
      KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r][c] -= acc[r][q] * x;
    }
    // Times the divisor's reciprocal (within 1.5 units in the last place of
    // the quotient): a quotient corrected to the division's bits takes
    // three dependent steps, which hold up the columns after it. A divisor
    // whose reciprocal would lose bits below the normal numbers divides.
    const double d = dd[j + c];
    if (std::fabs(d) <= 0x1p500 && std::fabs(d) >= 0x1p-500) {
      const double inv = 1.0 / d;
      KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r][c] *= inv;
    } else {
      KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r][c] /= d;
    }
  }
  KORVAN_UNROLL for (int c = 0; c < CC; ++c) KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    if constexpr (Part)
      StoreLanes(base + (j + c) * m + r * W, &acc[r][c], part);
    else
      std::memcpy(base + (j + c) * m + r * W, &acc[r][c], sizeof(V));
  }
  if (to == nullptr) return;
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    const int64_t v = row + r * W, run = v & ~int64_t(t.width - 1), group = v & ~int64_t(t.group - 1);
    double* const p = t.packed + run * t.kc + int64_t(j) * t.width + (v - run);
    KORVAN_UNROLL for (int c = 0; c < CC; ++c) std::memcpy(p + c * t.width, &acc[r][c], sizeof(V));
    if (group + t.group <= t.rows) {
      double* const q = t.packedW + group * t.kc + int64_t(j) * t.group + (v - group);
      KORVAN_UNROLL for (int c = 0; c < CC; ++c) {
        const V x = acc[r][c] * dd[j + c];
        std::memcpy(q + c * t.group, &x, sizeof(V));
      }
    }
  }
}

// The panel's columns in groups of CC: a term's subtractions run over the
// columns before it in their order whichever group takes it, so the groups'
// width leaves every term as it is.
template <class V, int W, int R, int CC = 4, bool FromPacked = false, bool Part = false>
KORVAN_INLINE void PanelRowColumns(double* base, int64_t m, int32_t np, const double* wt, const double* dd,
                                   const TPackedRows* to, int64_t row, __mmask8 part) {
  int32_t j = 0;
  for (; j + CC <= np; j += CC) PanelRowGroup<V, W, R, CC, FromPacked, Part>(base, m, np, j, wt, dd, to, row, part);
  if constexpr (CC > 4)
    for (; j + 4 <= np; j += 4) PanelRowGroup<V, W, R, 4, FromPacked, Part>(base, m, np, j, wt, dd, to, row, part);
  for (; j < np; ++j) PanelRowGroup<V, W, R, 1, FromPacked, Part>(base, m, np, j, wt, dd, to, row, part);
}

// The same, the tile's factors read back from its packed runs where they
// are packed in vectors of the tile's own width.
template <class V, int W, int R, int CC = 4, bool Part = false>
KORVAN_INLINE void PanelRowTile(double* base, int64_t m, int32_t np, const double* wt, const double* dd,
                                const TPackedRows* to, int64_t row, __mmask8 part = 0xff) {
  if constexpr (W > 1) {
    if (to != nullptr && to->width == W) {
      PanelRowColumns<V, W, R, CC, true, Part>(base, m, np, wt, dd, to, row, part);
      return;
    }
  }
  PanelRowColumns<V, W, R, CC, false, Part>(base, m, np, wt, dd, to, row, part);
}

// The rows r0 .. r1 - 1, below the panel's own, of the panel k0 .. k0 + np - 1
// once its own rows are factored, in tiles of rows; each row's terms are
// reckoned alike whichever tile takes it. With to (a block of rows from
// r0), packed as well (the panel's columns as the columns 0 .. np - 1 of
// to's), the last run's rows past the block's zeros. A 512-bit unit takes
// the rows past its whole vectors in one vector, the other lanes masked
// off.
template <class V, int W, int R, int CC = 4>
KORVAN_INLINE void PanelRows(double* F, int64_t m, int32_t k0, int32_t np, int64_t r0, int64_t r1, const double* wt,
                             const double* dd, const TPackedRows* to) {
  double* const base = F + int64_t(k0) * m;
  int64_t i = r0;
  for (; i + R * W <= r1; i += R * W) PanelRowTile<V, W, R, CC>(base + i, m, np, wt, dd, to, i - r0);
  for (; i + W <= r1; i += W) PanelRowTile<V, W, 1>(base + i, m, np, wt, dd, to, i - r0);
  if constexpr (W == 8) {
    if (i < r1) PanelRowTile<V, W, 1, 4, true>(base + i, m, np, wt, dd, to, i - r0, __mmask8((1u << (r1 - i)) - 1));
  } else {
    for (; i < r1; ++i) PanelRowTile<double, 1, 1>(base + i, m, np, wt, dd, to, i - r0);
  }
  if (to == nullptr || to->rows % to->width == 0) return;
  const int64_t run = to->rows / to->width * to->width;
  for (int32_t k = 0; k < np; ++k)
    for (int64_t v = to->rows; v < run + to->width; ++v) to->packed[run * to->kc + k * to->width + (v - run)] = 0.0;
}

using PanelFn = void (*)(double*, int64_t, int64_t, int32_t, int32_t, double*, double*);
using PanelRowsFn = void (*)(double*, int64_t, int32_t, int32_t, int64_t, int64_t, const double*, const double*,
                             const TPackedRows*);
using SchurFn = void (*)(const TTarget&, int32_t, const TOperands&, const double*, int64_t, int32_t, int32_t,
                         int32_t);

__attribute__((target("avx512f"))) void Panel512(double* F, int64_t m, int64_t rows, int32_t k0, int32_t k1,
                                                 double* p, double* w) {
  FactorPanel<V8, 8, 8, 3>(F, m, rows, k0, k1, p, w);
}
__attribute__((target("avx512f"))) void PanelRows512(double* F, int64_t m, int32_t k0, int32_t np,
                                                     int64_t r0, int64_t r1, const double* wt, const double* dd,
                                                     const TPackedRows* to) {
  // 24 accumulators of the 32 vector registers.
  PanelRows<V8, 8, 3, 8>(F, m, k0, np, r0, r1, wt, dd, to);
}
__attribute__((target("avx512f"))) void Schur512(const TTarget& U, int32_t m2, const TOperands& L,
                                                 const double* Wt, int64_t ldw, int32_t kc, int32_t j0, int32_t j1) {
  // 24 accumulators of the 32 vector registers.
  SchurColumnsT<V8, 8, 8, 3, false>(U, m2, L, Wt, ldw, kc, j0, j1);
}
__attribute__((target("avx512f"))) void Store512(const TTarget& U, int32_t m2, const TOperands& L,
                                                 const double* Wt, int64_t ldw, int32_t kc, int32_t j0, int32_t j1) {
  SchurColumnsT<V8, 8, 8, 3, true>(U, m2, L, Wt, ldw, kc, j0, j1);
}
__attribute__((target("avx2,fma"))) void Panel256(double* F, int64_t m, int64_t rows, int32_t k0, int32_t k1,
                                                  double* p, double* w) {
  FactorPanel<V4, 4, 4, 2>(F, m, rows, k0, k1, p, w);
}
__attribute__((target("avx2,fma"))) void PanelRows256(double* F, int64_t m, int32_t k0, int32_t np,
                                                      int64_t r0, int64_t r1, const double* wt, const double* dd,
                                                      const TPackedRows* to) {
  PanelRows<V4, 4, 3>(F, m, k0, np, r0, r1, wt, dd, to);
}
__attribute__((target("avx2,fma"))) void Schur256(const TTarget& U, int32_t m2, const TOperands& L,
                                                  const double* Wt, int64_t ldw, int32_t kc, int32_t j0, int32_t j1) {
  // 12 accumulators of the 16 vector registers.
  SchurColumnsT<V4, 4, 4, 3, false>(U, m2, L, Wt, ldw, kc, j0, j1);
}
__attribute__((target("avx2,fma"))) void Store256(const TTarget& U, int32_t m2, const TOperands& L,
                                                  const double* Wt, int64_t ldw, int32_t kc, int32_t j0, int32_t j1) {
  SchurColumnsT<V4, 4, 4, 3, true>(U, m2, L, Wt, ldw, kc, j0, j1);
}
void Panel128(double* F, int64_t m, int64_t rows, int32_t k0, int32_t k1, double* p, double* w) {
  FactorPanel<V2, 2, 4, 2>(F, m, rows, k0, k1, p, w);
}
void PanelRows128(double* F, int64_t m, int32_t k0, int32_t np, int64_t r0, int64_t r1,
                  const double* wt, const double* dd, const TPackedRows* to) {
  PanelRows<V2, 2, 2>(F, m, k0, np, r0, r1, wt, dd, to);
}
void Schur128(const TTarget& U, int32_t m2, const TOperands& L, const double* Wt, int64_t ldw,
              int32_t kc, int32_t j0, int32_t j1) {
  SchurColumnsT<V2, 2, 4, 2, false>(U, m2, L, Wt, ldw, kc, j0, j1);
}
void Store128(const TTarget& U, int32_t m2, const TOperands& L, const double* Wt, int64_t ldw,
              int32_t kc, int32_t j0, int32_t j1) {
  SchurColumnsT<V2, 2, 4, 2, true>(U, m2, L, Wt, ldw, kc, j0, j1);
}

// U(i, j) -= (with Store, = -) sum over k < kc of L(i, k) W(j, k) for the
// rows r0 .. r1 - 1 and columns j0 .. j1 - 1 of one tile, i >= j (on the
// diagonal r0 = j0): groups of C columns in tiles of R vectors of rows,
// their operands packed (L's runs of rows from r0, W's groups from j0),
// then single columns from the tile's L and Wt (column j at Wt + j -
// plain.WFirst). Each term's sum runs over k in increasing order.
template <class V, int W, int C, int R, bool Store>
KORVAN_INLINE void TileBlockT(const TTarget& U, const TOperands& packed, const TOperands& plain, const double* Wt,
                              int64_t ldw, int32_t kc, int32_t r0, int32_t r1, int32_t j0, int32_t j1) {
  int32_t j = j0;
  for (; j + C <= j1; j += C) Columns<V, W, C, Store, R>(U, std::max(r0, j), r1, packed, Wt, ldw, kc, j);
  for (; j < j1; ++j) Columns<V, W, 1, Store>(U, std::max(r0, j), r1, plain, Wt, ldw, kc, j);
}

using TileBlockFn = void (*)(const TTarget&, const TOperands&, const TOperands&, const double*, int64_t, int32_t,
                             int32_t, int32_t, int32_t, int32_t);

__attribute__((target("avx512f"))) void TileUpdate512(const TTarget& U, const TOperands& Packed, const TOperands& Plain, const double* Wt,
                                                      int64_t ldw, int32_t kc, int32_t r0, int32_t r1, int32_t j0,
                                                      int32_t j1) {
  TileBlockT<V8, 8, 8, 3, false>(U, Packed, Plain, Wt, ldw, kc, r0, r1, j0, j1);
}
__attribute__((target("avx512f"))) void TileStore512(const TTarget& U, const TOperands& Packed, const TOperands& Plain, const double* Wt,
                                                     int64_t ldw, int32_t kc, int32_t r0, int32_t r1, int32_t j0,
                                                     int32_t j1) {
  TileBlockT<V8, 8, 8, 3, true>(U, Packed, Plain, Wt, ldw, kc, r0, r1, j0, j1);
}
__attribute__((target("avx2,fma"))) void TileUpdate256(const TTarget& U, const TOperands& Packed, const TOperands& Plain, const double* Wt,
                                                       int64_t ldw, int32_t kc, int32_t r0, int32_t r1, int32_t j0,
                                                       int32_t j1) {
  TileBlockT<V4, 4, 4, 3, false>(U, Packed, Plain, Wt, ldw, kc, r0, r1, j0, j1);
}
__attribute__((target("avx2,fma"))) void TileStore256(const TTarget& U, const TOperands& Packed, const TOperands& Plain, const double* Wt,
                                                      int64_t ldw, int32_t kc, int32_t r0, int32_t r1, int32_t j0,
                                                      int32_t j1) {
  TileBlockT<V4, 4, 4, 3, true>(U, Packed, Plain, Wt, ldw, kc, r0, r1, j0, j1);
}
void TileUpdate128(const TTarget& U, const TOperands& Packed, const TOperands& Plain, const double* Wt, int64_t ldw, int32_t kc, int32_t r0,
                   int32_t r1, int32_t j0, int32_t j1) {
  TileBlockT<V2, 2, 4, 2, false>(U, Packed, Plain, Wt, ldw, kc, r0, r1, j0, j1);
}
void TileStore128(const TTarget& U, const TOperands& Packed, const TOperands& Plain, const double* Wt, int64_t ldw, int32_t kc, int32_t r0,
                  int32_t r1, int32_t j0, int32_t j1) {
  TileBlockT<V2, 2, 4, 2, true>(U, Packed, Plain, Wt, ldw, kc, r0, r1, j0, j1);
}

// One panel's operands of a tile, as TileBlockT takes them: its packed
// rows and groups of columns, its plain rows, the scaled columns after the
// last whole group, and its columns' count.
struct TPanelOperands {
  TOperands packed, plain;
  const double* Wt = nullptr;
  int32_t kc = 0;
};

// A tile of R vectors of rows and C columns (as Tile) taking the sums of
// count panels one after another, each as Tile reckons it; with Store the
// first panel's are stored. The target's terms stay in the first-level
// cache from one panel to the next.
template <class V, int W, int R, int C, bool Packed>
KORVAN_INLINE void PanelsTile(const TTarget& U, const TPanelOperands* ops, int32_t count, bool store, int64_t ldw,
                              int32_t i0, int32_t j0, int32_t rowEnd = INT32_MAX) {
  for (int32_t g = 0; g < count; ++g) {
    const TPanelOperands& o = ops[g];
    const TOperands& L = Packed ? o.packed : o.plain;
    if (g == 0 && store)
      Tile<V, W, R, C, true>(U, L, o.Wt, ldw, o.kc, i0, j0, rowEnd);
    else
      Tile<V, W, R, C, false>(U, L, o.Wt, ldw, o.kc, i0, j0, rowEnd);
  }
}

// The rows i0 .. i1 - 1 of C columns from j0 in the tiles Columns takes,
// each tile taking every panel's sums before the next.
template <class V, int W, int C, int R, bool Packed>
KORVAN_INLINE void PanelsColumns(const TTarget& U, int32_t i0, int32_t i1, const TPanelOperands* ops, int32_t count,
                                 bool store, int64_t ldw, int32_t j0) {
  if constexpr (R > 2)
    for (; i0 + R * W <= i1; i0 += R * W) PanelsTile<V, W, R, C, Packed>(U, ops, count, store, ldw, i0, j0);
  for (; i0 + 2 * W <= i1; i0 += 2 * W) PanelsTile<V, W, 2, C, Packed>(U, ops, count, store, ldw, i0, j0);
  if (i0 + W <= i1) {
    PanelsTile<V, W, 1, C, Packed>(U, ops, count, store, ldw, i0, j0);
    i0 += W;
  }
  if (i0 >= i1) return;
  if constexpr (Packed) {
    PanelsTile<V, W, 1, C, Packed>(U, ops, count, store, ldw, i0, j0, i1);
  } else {
    for (int32_t g = 0; g < count; ++g) {
      const TPanelOperands& o = ops[g];
      if (g == 0 && store)
        Terms<true>(U, o.plain.L, o.plain.ldl, o.Wt, ldw, o.kc, i0, i1, j0, j0 + C, o.plain.WFirst);
      else
        Terms<false>(U, o.plain.L, o.plain.ldl, o.Wt, ldw, o.kc, i0, i1, j0, j0 + C, o.plain.WFirst);
    }
  }
}

// TileBlockT for the panels ops[0 .. count - 1] one after another (with
// Store the first one's sums stored): each term takes the same sums in the
// same order as from TileBlockT panel by panel, but the target is swept
// once for all of them instead of once per panel.
template <class V, int W, int C, int R>
KORVAN_INLINE void PanelsBlockT(const TTarget& U, const TPanelOperands* ops, int32_t count, bool store, int64_t ldw,
                                int32_t r0, int32_t r1, int32_t j0, int32_t j1) {
  int32_t j = j0;
  for (; j + C <= j1; j += C) PanelsColumns<V, W, C, R, true>(U, std::max(r0, j), r1, ops, count, store, ldw, j);
  for (; j < j1; ++j) PanelsColumns<V, W, 1, 2, false>(U, std::max(r0, j), r1, ops, count, store, ldw, j);
}

using PanelsBlockFn = void (*)(const TTarget&, const TPanelOperands*, int32_t, bool, int64_t, int32_t, int32_t,
                               int32_t, int32_t);

__attribute__((target("avx512f"))) void PanelsBlock512(const TTarget& U, const TPanelOperands* ops, int32_t count,
                                                       bool store, int64_t ldw, int32_t r0, int32_t r1, int32_t j0,
                                                       int32_t j1) {
  PanelsBlockT<V8, 8, 8, 3>(U, ops, count, store, ldw, r0, r1, j0, j1);
}
__attribute__((target("avx2,fma"))) void PanelsBlock256(const TTarget& U, const TPanelOperands* ops, int32_t count,
                                                        bool store, int64_t ldw, int32_t r0, int32_t r1, int32_t j0,
                                                        int32_t j1) {
  PanelsBlockT<V4, 4, 4, 3>(U, ops, count, store, ldw, r0, r1, j0, j1);
}
void PanelsBlock128(const TTarget& U, const TPanelOperands* ops, int32_t count, bool store, int64_t ldw, int32_t r0,
                    int32_t r1, int32_t j0, int32_t j1) {
  PanelsBlockT<V2, 2, 4, 2>(U, ops, count, store, ldw, r0, r1, j0, j1);
}

// target[place[i] .. ] += u[i ..] for the rows first .. count - 1 of a
// column, run by run: the rows i .. runEnd[i] - 1 go to places that follow
// one another.
template <class V, int W>
KORVAN_INLINE void AddRunsT(double* target, const double* u, const int32_t* place, const int32_t* runEnd,
                            int64_t first, int64_t count) {
  for (int64_t i = first; i < count;) {
    const int64_t end = runEnd[i];
    double* t = target + place[i];
    const double* x = u + i;
    const int64_t n = end - i;
    int64_t q = 0;
    for (; q + W <= n; q += W) {
      V a, b;
      std::memcpy(&a, t + q, sizeof(V));
      std::memcpy(&b, x + q, sizeof(V));
      a += b;
      std::memcpy(t + q, &a, sizeof(V));
    }
    for (; q < n; ++q) t[q] += x[q];
    i = end;
  }
}

// The same with each run's last terms, fewer than a vector, in one masked
// vector instead of one by one: the runs of an update are often only a few
// nodes' equations long, and most end in such a part.
__attribute__((target("avx512f"))) void AddRuns512(double* t, const double* u, const int32_t* p, const int32_t* e,
                                                   int64_t first, int64_t count) {
  for (int64_t i = first; i < count;) {
    const int64_t end = e[i];
    double* to = t + p[i];
    const double* x = u + i;
    const int64_t n = end - i;
    int64_t q = 0;
    for (; q + 8 <= n; q += 8) _mm512_storeu_pd(to + q, _mm512_add_pd(_mm512_loadu_pd(to + q), _mm512_loadu_pd(x + q)));
    if (q < n) {
      const __mmask8 part = __mmask8((1u << (n - q)) - 1);
      const __m512d a = _mm512_maskz_loadu_pd(part, to + q), b = _mm512_maskz_loadu_pd(part, x + q);
      _mm512_mask_storeu_pd(to + q, part, _mm512_add_pd(a, b));
    }
    i = end;
  }
}
__attribute__((target("avx2,fma"))) void AddRuns256(double* t, const double* u, const int32_t* p, const int32_t* e,
                                                    int64_t first, int64_t count) {
  AddRunsT<V4, 4>(t, u, p, e, first, count);
}
void AddRuns128(double* t, const double* u, const int32_t* p, const int32_t* e, int64_t first, int64_t count) {
  AddRunsT<V2, 2>(t, u, p, e, first, count);
}

// y[i] += a x[i], i < n.
template <class V, int W>
KORVAN_INLINE void AddScaled(double* y, const double* x, double a, int64_t n) {
  int64_t i = 0;
  for (; i + W <= n; i += W) {
    V xv, yv;
    std::memcpy(&xv, x + i, sizeof(V));
    std::memcpy(&yv, y + i, sizeof(V));
    yv += xv * a;
    std::memcpy(y + i, &yv, sizeof(V));
  }
  for (; i < n; ++i) y[i] += x[i] * a;
}

// The type that takes the vectors a tile of whole registers leaves, and
// its doubles: after 512 bits single doubles, one vector at a time, as the
// terms past the last whole vector have always been reckoned there, so
// that each rounds as it did (the compiler would join several side by
// side into narrower registers, which have no multiply-add in that unit);
// narrower registers after 256 and 128 bits. Tiles start their narrower
// strips at one vector.
template <class V>
struct TNarrower;
template <>
struct TNarrower<V8> {
  using T = double;
  static constexpr int W = 1;
};
template <>
struct TNarrower<V4> {
  using T = V2;
  static constexpr int W = 2;
};
template <>
struct TNarrower<V2> {
  using T = double;
  static constexpr int W = 1;
};

// y(i, v ..) -= sum over k < i of L(i, k) y(k, v ..) for the R rows from i0
// of a supernode's diagonal block and C vectors of W values from v, in
// registers: the rows above the tile (final) in increasing k, each one's
// values loaded once for the tile's R rows, then the triangle inside the
// tile, each row stored as soon as it is final. Every term subtracts in
// increasing k as the rank-one form reckons it.
template <class V, int W, int R, int C>
KORVAN_INLINE void LowerTriangleTile(const double* block, int64_t m, double* yf, int64_t n, int32_t i0, int64_t v) {
  V acc[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c < C; ++c)
    std::memcpy(&acc[r][c], yf + (i0 + r) * n + v + c * W, sizeof(V));
  // A line of each column above, far from the last: the first strip of
  // vectors asks for those of the rows two tiles on, as the gather does.
  const bool ahead = R > 1 && v == 0;
  for (int32_t k = 0; k < i0; ++k) {
    const double* lk = block + int64_t(k) * m + i0;
    if (ahead) __builtin_prefetch(lk + 2 * R, 0, 3);
    const double* yk = yf + k * n + v;
    V yv[C];
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&yv[c], yk + c * W, sizeof(V));
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double a = lk[r];
      KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] -= yv[c] * a;
    }
  }
  KORVAN_UNROLL for (int q = 0; q < R; ++q) {
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(yf + (i0 + q) * n + v + c * W, &acc[q][c], sizeof(V));
    const double* lq = block + int64_t(i0 + q) * m + i0;
    KORVAN_UNROLL for (int r = q + 1; r < R; ++r) {
      const double a = lq[r];
      KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] -= acc[q][c] * a;
    }
  }
}

// The tiles of R rows from i0 for the vectors from v on: strips of C and
// fewer registers, then narrower ones.
template <class V, int W, int R, int C, bool Rest>
KORVAN_INLINE void LowerTriangleStrips(const double* block, int64_t m, double* yf, int64_t n, int32_t i0, int64_t v) {
  for (; v + C * W <= n; v += C * W) LowerTriangleTile<V, W, R, C>(block, m, yf, n, i0, v);
  if constexpr (C > 1) {
    if (v < n) LowerTriangleStrips<V, W, R, C / 2, Rest>(block, m, yf, n, i0, v);
  } else if constexpr (W > 1 && Rest) {
    if (v < n) LowerTriangleStrips<typename TNarrower<V>::T, TNarrower<V>::W, R, 1, Rest>(block, m, yf, n, i0, v);
  }
}

// y(i) -= sum over k < i of L(i, k) y(k) for the nc rows of a supernode
// (its block: rows x columns by columns, leading dimension m), n > 1
// vectors: tiles of R rows, the rows they leave one at a time; without
// Rest only the vectors of whole registers.
template <class V, int W, int R, int C, bool Rest = true>
KORVAN_INLINE void LowerTriangleT(const double* block, int64_t m, int32_t nc, double* yf, int64_t n) {
  int32_t i = 0;
  for (; i + R <= nc; i += R) LowerTriangleStrips<V, W, R, C, Rest>(block, m, yf, n, i, 0);
  for (; i < nc; ++i) LowerTriangleStrips<V, W, 1, C, Rest>(block, m, yf, n, i, 0);
}

// y(k, v ..) -= sum over i > k of L(i, k) y(i, v ..) for the R rows from
// k0 of a supernode's diagonal block (its rows x columns by columns,
// leading dimension m, nc columns) and C vectors of W values from v, in
// registers: first the rows below the tile (final), i decreasing, each
// one's values loaded once for the tile's R rows, then the triangle inside
// the tile from its last row up, each row stored as soon as it is final.
// Every row's terms subtract in decreasing i, as the column form (each
// final row subtracted from the rows above it) reckons them, so that the
// rows of a tile run side by side instead of each waiting on the last.
template <class V, int W, int R, int C>
KORVAN_INLINE void UpperTriangleTile(const double* block, int64_t m, int32_t k0, int32_t nc, double* yf, int64_t n,
                                     int64_t v) {
  V acc[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c < C; ++c)
    std::memcpy(&acc[r][c], yf + (k0 + r) * n + v + c * W, sizeof(V));
  const double* lk = block + int64_t(k0) * m;
  for (int32_t i = nc - 1; i >= k0 + R; --i) {
    const double* yi = yf + i * n + v;
    V yv[C];
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&yv[c], yi + c * W, sizeof(V));
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double a = lk[int64_t(r) * m + i];
      KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] -= yv[c] * a;
    }
  }
  KORVAN_UNROLL for (int q = R - 1; q >= 0; --q) {
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(yf + (k0 + q) * n + v + c * W, &acc[q][c], sizeof(V));
    KORVAN_UNROLL for (int r = 0; r < q; ++r) {
      const double a = lk[int64_t(r) * m + k0 + q];
      KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] -= acc[q][c] * a;
    }
  }
}

// The tiles of R rows from k0 for the vectors from v on: strips of C and
// fewer registers, then narrower ones.
template <class V, int W, int R, int C, bool Rest>
KORVAN_INLINE void UpperTriangleStrips(const double* block, int64_t m, int32_t k0, int32_t nc, double* yf, int64_t n,
                                       int64_t v) {
  for (; v + C * W <= n; v += C * W) UpperTriangleTile<V, W, R, C>(block, m, k0, nc, yf, n, v);
  if constexpr (C > 1) {
    if (v < n) UpperTriangleStrips<V, W, R, C - 1, Rest>(block, m, k0, nc, yf, n, v);
  } else if constexpr (W > 1 && Rest) {
    if (v < n) UpperTriangleStrips<typename TNarrower<V>::T, TNarrower<V>::W, R, 1, Rest>(block, m, k0, nc, yf, n, v);
  }
}

// y(k) -= sum over i > k of L(i, k) y(i) for the nc rows of a supernode, n >
// 1 vectors: tiles of R rows from the last row up, the rows they leave at
// the top one at a time; without Rest only the vectors of whole registers.
template <class V, int W, int R, int C, bool Rest = true>
KORVAN_INLINE void UpperTriangleT(const double* block, int64_t m, int32_t nc, double* yf, int64_t n) {
  int32_t k0 = nc - R;
  for (; k0 >= 0; k0 -= R) UpperTriangleStrips<V, W, R, C, Rest>(block, m, k0, nc, yf, n, 0);
  for (int32_t k = k0 + R - 1; k >= 0; --k) UpperTriangleStrips<V, W, 1, C, Rest>(block, m, k, nc, yf, n, 0);
}

// Where the gather's sums go: the sum of row i below a supernode's columns
// is subtracted from the row of y it stands for, or, in a subtree's
// forward pass, from that row's place in the subtree's buffer.
struct TGatherTargets {
  double* y;
  const int32_t* rows;  // of the rows below the columns
  int32_t outside;      // rows from it on go to the buffer (negative: none)
  const int32_t* local;
  double* buffer;
  KORVAN_INLINE double* Row(int64_t i, int64_t n) const {
    const int32_t row = rows[i];
    return outside >= 0 && row >= outside ? buffer + int64_t(local[row]) * n : y + int64_t(row) * n;
  }
};

// target(i, v) -= sum over k < nc of L(nc + i, k) y(k, v) for R rows from i
// and the C vectors of W values from v, in registers; each term's sum runs
// from zero over k in increasing order, as the rank-one form below reckons
// it, and is then subtracted.
template <class V, int W, int R, int C>
KORVAN_INLINE void GatherTile(const double* l, int64_t m, int32_t nc, const double* yf, int64_t n,
                              const TGatherTargets& to, int64_t i, int64_t v) {
  V acc[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] = V{};
  // The tile walks across the columns, a line of each far from the last,
  // which the processor does not fetch ahead: the first strip of vectors
  // asks for the lines of the rows two tiles on.
  const bool ahead = R > 1 && v == 0;
  for (int32_t k = 0; k < nc; ++k) {
    const double* lk = l + int64_t(k) * m + i;
    if (ahead) __builtin_prefetch(lk + 2 * R, 0, 3);
    const double* yk = yf + k * n + v;
    V yv[C];
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&yv[c], yk + c * W, sizeof(V));
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double a = lk[r];
      KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] += yv[c] * a;
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    double* t = to.Row(i + r, n) + v;
    KORVAN_UNROLL for (int c = 0; c < C; ++c) {
      V tv;
      std::memcpy(&tv, t + c * W, sizeof(V));
      tv -= acc[r][c];
      std::memcpy(t + c * W, &tv, sizeof(V));
    }
  }
}

// The gather's tiles of R rows from i for the vectors from v on: strips
// of C registers and fewer, then narrower registers.
template <class V, int W, int R, int C, bool Rest>
KORVAN_INLINE void GatherStrips(const double* l, int64_t m, int32_t nc, const double* yf, int64_t n,
                                const TGatherTargets& to, int64_t i, int64_t v) {
  for (; v + C * W <= n; v += C * W) GatherTile<V, W, R, C>(l, m, nc, yf, n, to, i, v);
  if constexpr (C > 1) {
    if (v < n) GatherStrips<V, W, R, C - 1, Rest>(l, m, nc, yf, n, to, i, v);
  } else if constexpr (W > 1 && Rest) {
    if (v < n) GatherStrips<typename TNarrower<V>::T, TNarrower<V>::W, R, 1, Rest>(l, m, nc, yf, n, to, i, v);
  }
}

// target(i) -= sum over k < nc of L(nc + i, k) y(k) for the rows i0 .. i1 - 1
// below a supernode's columns (block: its rows x columns by columns):
// several vectors in register tiles of R rows and vectors (then of four
// rows, and a single row's tiles where fewer than four are left), up to C
// registers of vectors side by side, the vectors the tiles leave in
// narrower registers; fewer vectors than a register holds (and a single
// vector) a column at a time into work (rows i0 .. i1 - 1 of it, what they
// held not read), then subtracted. Each sum from zero, every term alike.
// Without Rest only the vectors of whole registers (n >= W).
template <class V, int W, int R, int C, bool Rest = true>
KORVAN_INLINE void GatherRowsT(const double* block, int64_t m, int32_t nc, const double* yf, int64_t n,
                               const TGatherTargets& to, double* work, int64_t i0, int64_t i1) {
  if (n >= W) {
    const double* l = block + nc;
    int64_t i = i0;
    for (; i + R <= i1; i += R) GatherStrips<V, W, R, C, Rest>(l, m, nc, yf, n, to, i, 0);
    if constexpr (R > 4)
      for (; i + 4 <= i1; i += 4) GatherStrips<V, W, 4, C, Rest>(l, m, nc, yf, n, to, i, 0);
    for (; i < i1; ++i) GatherStrips<V, W, 1, C, Rest>(l, m, nc, yf, n, to, i, 0);
    return;
  }
  std::fill(work + i0 * n, work + i1 * n, 0.0);
  for (int32_t k = 0; k < nc; ++k) {
    const double* l = block + int64_t(k) * m + nc;
    const double* yk = yf + k * n;
    if (n == 1) {
      AddScaled<V, W>(work + i0, l + i0, yk[0], i1 - i0);
      continue;
    }
    for (int64_t i = i0; i < i1; ++i) {
      double* wi = work + i * n;
      for (int64_t v = 0; v < n; ++v) wi[v] += yk[v] * l[i];
    }
  }
  for (int64_t i = i0; i < i1; ++i) SubtractScaled<V, W>(to.Row(i, n), work + i * n, 1.0, n);
}

// Terms of a column ahead of a reduction tile that it asks for.
constexpr int64_t kReduceAhead = 64;

// The terms of row i of a reduction tile's R columns (R <= 8), column
// k + r's at Term(r): addressed from two pointers and the column stride,
// whose multiples are reckoned afresh at each row where the tile has more
// than four columns. The compiler would otherwise keep a pointer for each
// column, stepped at each row, and with the sums of such a tile in the
// registers most of those pointers lived on the stack, loaded and stored
// back at every row: more work than the multiply-adds. Four pointers fit
// in the registers beside a tile's sums, and cost less than the multiples.
template <int R>
struct TTileColumns {
  const double* p;  // column k at row i
  const double* q;  // column k + 4 at row i
  int64_t s;
  KORVAN_INLINE TTileColumns(const double* column, int64_t i, int64_t stride) : s(stride) {
    // The stride is hidden from the compiler at each row, so that it keeps
    // no pointer of its own for any multiple of it.
    if constexpr (R > 4) asm volatile("" : "+r"(s));
    p = column + i;
    q = p + (R > 4 ? 4 * s : 0);
  }
  KORVAN_INLINE double Term(int r) const { return r < 4 ? p[r * s] : q[(r - 4) * s]; }
  KORVAN_INLINE const double* At(int r) const { return r < 4 ? p + r * s : q + (r - 4) * s; }
};

// y(k, v) -= sum over i < m2 of L(nc + i, k) y(below[i], v) for R columns
// from k and the C vectors of W values from v, in registers, the sum over
// i in increasing order as the rank-one form reckons it. The rows below are
// read where they are, not copied together first.
template <class V, int W, int R, int C>
KORVAN_INLINE void ReduceTile(const double* l, int64_t m, double* yf, int64_t n, const double* y,
                              const int32_t* below, int64_t m2, int32_t k, int64_t v) {
  V acc[R][C];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c < C; ++c)
    std::memcpy(&acc[r][c], yf + (k + r) * n + v + c * W, sizeof(V));
  // The first strip of vectors asks for the tile's columns kReduceAhead
  // terms on, a line of each at a time.
  const bool ahead = R > 1 && v == 0;
  const double* lk = l + int64_t(k) * m;
  for (int64_t i = 0; i < m2; ++i) {
    const TTileColumns<R> cols(lk, i, m);
    if (ahead && (i & 7) == 0)
      KORVAN_UNROLL for (int r = 0; r < R; ++r) __builtin_prefetch(cols.At(r) + kReduceAhead, 0, 3);
    const double* yi = y + int64_t(below[i]) * n + v;
    V wv[C];
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&wv[c], yi + c * W, sizeof(V));
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double a = cols.Term(r);
      KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] -= wv[c] * a;
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c < C; ++c)
    std::memcpy(yf + (k + r) * n + v + c * W, &acc[r][c], sizeof(V));
}

// The reduction's tiles of R columns from k for the vectors from v on:
// strips of C registers and fewer, then narrower registers.
template <class V, int W, int R, int C, bool Rest>
KORVAN_INLINE void ReduceStrips(const double* l, int64_t m, double* yf, int64_t n, const double* y,
                                const int32_t* below, int64_t m2, int32_t k, int64_t v) {
  for (; v + C * W <= n; v += C * W) ReduceTile<V, W, R, C>(l, m, yf, n, y, below, m2, k, v);
  if constexpr (C > 1) {
    if (v < n) ReduceStrips<V, W, R, C - 1, Rest>(l, m, yf, n, y, below, m2, k, v);
  } else if constexpr (W > 1 && Rest) {
    if (v < n) ReduceStrips<typename TNarrower<V>::T, TNarrower<V>::W, R, 1, Rest>(l, m, yf, n, y, below, m2, k, v);
  }
}

// y(k) -= sum over i < m2 of L(nc + i, k) y(below[i]) for the columns k0 ..
// k1 - 1: several vectors in register tiles of R columns and vectors (then
// of four columns, and a single column's tiles where fewer than four are
// left), up to C registers of vectors side by side, the vectors the tiles
// leave in narrower registers, each sum over i in increasing order, the
// rows below read in place; fewer vectors than a register holds a row at a
// time from work, the rows below copied there in their order. Every term
// alike. Without Rest only the vectors of whole registers (n >= W).
template <class V, int W, int R, int C, bool Rest = true>
KORVAN_INLINE void ReduceColumnsT(const double* block, int64_t m, int32_t nc, double* yf, int64_t n,
                                  const double* y, const int32_t* below, const double* work, int64_t m2, int32_t k0,
                                  int32_t k1) {
  if (n >= W) {
    const double* l = block + nc;
    int32_t k = k0;
    for (; k + R <= k1; k += R) ReduceStrips<V, W, R, C, Rest>(l, m, yf, n, y, below, m2, k, 0);
    if constexpr (R > 4)
      for (; k + 4 <= k1; k += 4) ReduceStrips<V, W, 4, C, Rest>(l, m, yf, n, y, below, m2, k, 0);
    for (; k < k1; ++k) ReduceStrips<V, W, 1, C, Rest>(l, m, yf, n, y, below, m2, k, 0);
    return;
  }
  for (int32_t k = k0; k < k1; ++k) {
    const double* l = block + int64_t(k) * m + nc;
    double* yk = yf + k * n;
    if (n == 1) {
      yk[0] -= DotRunT<V, W>(l, work, m2);
      continue;
    }
    for (int64_t i = 0; i < m2; ++i) {
      const double a = l[i];
      const double* wi = work + i * n;
      for (int64_t v = 0; v < n; ++v) yk[v] -= wi[v] * a;
    }
  }
}

// The vectors past the last whole register of a 512-bit unit (fewer than
// eight; a set of two to seven whole) in one register, its other lanes
// masked off, instead of one double at a time: each lane reckons its terms
// as a single double does, one multiply-add each in the same order, so
// that every term keeps its bits. Entered from the unit's own functions
// only.
#define KORVAN_512 __attribute__((target("avx512f")))

KORVAN_512 KORVAN_INLINE V8 LoadPart(const double* p, __mmask8 part) { return _mm512_maskz_loadu_pd(part, p); }
KORVAN_512 KORVAN_INLINE void StorePart(double* p, __mmask8 part, V8 x) { _mm512_mask_storeu_pd(p, part, x); }
// The lanes of the vectors from v on.
inline __mmask8 PartMask(int64_t n, int64_t v) { return __mmask8((1u << (n - v)) - 1); }

// LowerTriangleTile of C whole registers from v and the part register
// after them, so that the triangle's terms are read once for all the
// vectors; each lane reckons as in the tiles it replaces.
template <int R, int C>
KORVAN_512 KORVAN_INLINE void LowerMixedTile(const double* block, int64_t m, double* yf, int64_t n, int32_t i0,
                                             int64_t v, __mmask8 part) {
  V8 acc[R][C + 1];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    const double* yr = yf + (i0 + r) * n + v;
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&acc[r][c], yr + c * 8, sizeof(V8));
    acc[r][C] = LoadPart(yr + C * 8, part);
  }
  const bool ahead = R > 1 && v == 0;
  for (int32_t k = 0; k < i0; ++k) {
    const double* lk = block + int64_t(k) * m + i0;
    if (ahead) __builtin_prefetch(lk + 2 * R, 0, 3);
    const double* yk = yf + k * n + v;
    V8 yv[C + 1];
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&yv[c], yk + c * 8, sizeof(V8));
    yv[C] = LoadPart(yk + C * 8, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double a = lk[r];
      KORVAN_UNROLL for (int c = 0; c <= C; ++c) acc[r][c] -= yv[c] * a;
    }
  }
  KORVAN_UNROLL for (int q = 0; q < R; ++q) {
    double* yq = yf + (i0 + q) * n + v;
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(yq + c * 8, &acc[q][c], sizeof(V8));
    StorePart(yq + C * 8, part, acc[q][C]);
    const double* lq = block + int64_t(i0 + q) * m + i0;
    KORVAN_UNROLL for (int r = q + 1; r < R; ++r) {
      const double a = lq[r];
      KORVAN_UNROLL for (int c = 0; c <= C; ++c) acc[r][c] -= acc[q][c] * a;
    }
  }
}

// The triangle's groups of R rows (then single rows), each in strips of
// four whole registers and then one tile of the C whole registers left and
// the part.
template <int R, int C>
KORVAN_512 KORVAN_INLINE void LowerMixedRows(const double* block, int64_t m, int32_t nc, double* yf, int64_t n,
                                             int64_t split, __mmask8 part) {
  int32_t i = 0;
  for (; i + R <= nc; i += R) {
    for (int64_t v = 0; v < split; v += 32) LowerTriangleTile<V8, 8, R, 4>(block, m, yf, n, i, v);
    LowerMixedTile<R, C>(block, m, yf, n, i, split, part);
  }
  for (; i < nc; ++i) {
    for (int64_t v = 0; v < split; v += 32) LowerTriangleTile<V8, 8, 1, 4>(block, m, yf, n, i, v);
    LowerMixedTile<1, C>(block, m, yf, n, i, split, part);
  }
}

// LowerTriangleT for a set whose last register is a part, tiles of R rows
// (nothing for whole registers only, which LowerTriangleT takes alone).
template <int R>
KORVAN_512 void LowerTrianglePart(const double* block, int64_t m, int32_t nc, double* yf, int64_t n) {
  if (n % 8 == 0) return;
  const int64_t registers = n / 8, split = 32 * (registers / 4);
  const __mmask8 part = PartMask(n, n & ~int64_t(7));
  switch (registers % 4) {
    case 0: LowerMixedRows<R, 0>(block, m, nc, yf, n, split, part); break;
    case 1: LowerMixedRows<R, 1>(block, m, nc, yf, n, split, part); break;
    case 2: LowerMixedRows<R, 2>(block, m, nc, yf, n, split, part); break;
    default: LowerMixedRows<R, 3>(block, m, nc, yf, n, split, part); break;
  }
}

// UpperTriangleTile of C whole registers from v and the part register
// after them, so that the triangle's terms are read once for all the
// vectors; each lane reckons as in the tiles it replaces.
template <int R, int C>
KORVAN_512 KORVAN_INLINE void UpperMixedTile(const double* block, int64_t m, int32_t k0, int32_t nc, double* yf,
                                             int64_t n, int64_t v, __mmask8 part) {
  V8 acc[R][C + 1];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    const double* yr = yf + (k0 + r) * n + v;
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&acc[r][c], yr + c * 8, sizeof(V8));
    acc[r][C] = LoadPart(yr + C * 8, part);
  }
  const double* lk = block + int64_t(k0) * m;
  for (int32_t i = nc - 1; i >= k0 + R; --i) {
    const double* yi = yf + i * n + v;
    V8 yv[C + 1];
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&yv[c], yi + c * 8, sizeof(V8));
    yv[C] = LoadPart(yi + C * 8, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double a = lk[int64_t(r) * m + i];
      KORVAN_UNROLL for (int c = 0; c <= C; ++c) acc[r][c] -= yv[c] * a;
    }
  }
  KORVAN_UNROLL for (int q = R - 1; q >= 0; --q) {
    double* yq = yf + (k0 + q) * n + v;
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(yq + c * 8, &acc[q][c], sizeof(V8));
    StorePart(yq + C * 8, part, acc[q][C]);
    KORVAN_UNROLL for (int r = 0; r < q; ++r) {
      const double a = lk[int64_t(r) * m + k0 + q];
      KORVAN_UNROLL for (int c = 0; c <= C; ++c) acc[r][c] -= acc[q][c] * a;
    }
  }
}

// The triangle's tiles of R rows from the last row up (then single rows),
// each in strips of four whole registers and then one tile of the C whole
// registers left and the part.
template <int R, int C>
KORVAN_512 KORVAN_INLINE void UpperMixedRows(const double* block, int64_t m, int32_t nc, double* yf, int64_t n,
                                             int64_t split, __mmask8 part) {
  int32_t k0 = nc - R;
  for (; k0 >= 0; k0 -= R) {
    for (int64_t v = 0; v < split; v += 32) UpperTriangleTile<V8, 8, R, 4>(block, m, k0, nc, yf, n, v);
    UpperMixedTile<R, C>(block, m, k0, nc, yf, n, split, part);
  }
  for (int32_t k = k0 + R - 1; k >= 0; --k) {
    for (int64_t v = 0; v < split; v += 32) UpperTriangleTile<V8, 8, 1, 4>(block, m, k, nc, yf, n, v);
    UpperMixedTile<1, C>(block, m, k, nc, yf, n, split, part);
  }
}

// UpperTriangleT for a set whose last register is a part, tiles of R rows
// (nothing for whole registers only, which UpperTriangleT takes alone).
template <int R>
KORVAN_512 void UpperTrianglePart(const double* block, int64_t m, int32_t nc, double* yf, int64_t n) {
  if (n % 8 == 0) return;
  const int64_t registers = n / 8, split = 32 * (registers / 4);
  const __mmask8 part = PartMask(n, n & ~int64_t(7));
  switch (registers % 4) {
    case 0: UpperMixedRows<R, 0>(block, m, nc, yf, n, split, part); break;
    case 1: UpperMixedRows<R, 1>(block, m, nc, yf, n, split, part); break;
    case 2: UpperMixedRows<R, 2>(block, m, nc, yf, n, split, part); break;
    default: UpperMixedRows<R, 3>(block, m, nc, yf, n, split, part); break;
  }
}

// GatherTile for the part register at v.
template <int R>
KORVAN_512 KORVAN_INLINE void GatherPartTile(const double* l, int64_t m, int32_t nc, const double* yf, int64_t n,
                                             const TGatherTargets& to, int64_t i, int64_t v, __mmask8 part) {
  V8 acc[R];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r] = V8{};
  const bool ahead = R > 1 && v == 0;
  for (int32_t k = 0; k < nc; ++k) {
    const double* lk = l + int64_t(k) * m + i;
    if (ahead) __builtin_prefetch(lk + 2 * R, 0, 3);
    const V8 yv = LoadPart(yf + k * n + v, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r] += yv * lk[r];
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    double* t = to.Row(i + r, n) + v;
    StorePart(t, part, LoadPart(t, part) - acc[r]);
  }
}

// ReduceTile for the part register at v.
template <int R>
KORVAN_512 KORVAN_INLINE void ReducePartTile(const double* l, int64_t m, double* yf, int64_t n, const double* y,
                                             const int32_t* below, int64_t m2, int32_t k, int64_t v, __mmask8 part) {
  V8 acc[R];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r] = LoadPart(yf + (k + r) * n + v, part);
  const bool ahead = R > 1 && v == 0;
  const double* lk = l + int64_t(k) * m;
  for (int64_t i = 0; i < m2; ++i) {
    const TTileColumns<R> cols(lk, i, m);
    if (ahead && (i & 7) == 0)
      KORVAN_UNROLL for (int r = 0; r < R; ++r) __builtin_prefetch(cols.At(r) + kReduceAhead, 0, 3);
    const V8 wv = LoadPart(y + int64_t(below[i]) * n + v, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) acc[r] -= wv * cols.Term(r);
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) StorePart(yf + (k + r) * n + v, part, acc[r]);
}

// GatherTile of C whole registers from v and the part register after
// them, so that the rows' factors are read once for all the vectors; each
// lane reckons as in the tiles it replaces.
template <int R, int C>
KORVAN_512 KORVAN_INLINE void GatherMixedTile(const double* l, int64_t m, int32_t nc, const double* yf, int64_t n,
                                              const TGatherTargets& to, int64_t i, int64_t v, __mmask8 part) {
  V8 acc[R][C + 1];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c <= C; ++c) acc[r][c] = V8{};
  const bool ahead = R > 1 && v == 0;
  for (int32_t k = 0; k < nc; ++k) {
    const double* lk = l + int64_t(k) * m + i;
    if (ahead) __builtin_prefetch(lk + 2 * R, 0, 3);
    const double* yk = yf + k * n + v;
    V8 yv[C + 1];
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&yv[c], yk + c * 8, sizeof(V8));
    yv[C] = LoadPart(yk + C * 8, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double a = lk[r];
      KORVAN_UNROLL for (int c = 0; c <= C; ++c) acc[r][c] += yv[c] * a;
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    double* t = to.Row(i + r, n) + v;
    KORVAN_UNROLL for (int c = 0; c < C; ++c) {
      V8 tv;
      std::memcpy(&tv, t + c * 8, sizeof(V8));
      tv -= acc[r][c];
      std::memcpy(t + c * 8, &tv, sizeof(V8));
    }
    StorePart(t + C * 8, part, LoadPart(t + C * 8, part) - acc[r][C]);
  }
}

// ReduceTile of C whole registers from v and the part register after them.
template <int R, int C>
KORVAN_512 KORVAN_INLINE void ReduceMixedTile(const double* l, int64_t m, double* yf, int64_t n, const double* y,
                                              const int32_t* below, int64_t m2, int32_t k, int64_t v, __mmask8 part) {
  V8 acc[R][C + 1];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    const double* yr = yf + (k + r) * n + v;
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&acc[r][c], yr + c * 8, sizeof(V8));
    acc[r][C] = LoadPart(yr + C * 8, part);
  }
  const bool ahead = R > 1 && v == 0;
  const double* lk = l + int64_t(k) * m;
  for (int64_t i = 0; i < m2; ++i) {
    const TTileColumns<R> cols(lk, i, m);
    if (ahead && (i & 7) == 0)
      KORVAN_UNROLL for (int r = 0; r < R; ++r) __builtin_prefetch(cols.At(r) + kReduceAhead, 0, 3);
    const double* yi = y + int64_t(below[i]) * n + v;
    V8 wv[C + 1];
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&wv[c], yi + c * 8, sizeof(V8));
    wv[C] = LoadPart(yi + C * 8, part);
    KORVAN_UNROLL for (int r = 0; r < R; ++r) {
      const double a = cols.Term(r);
      KORVAN_UNROLL for (int c = 0; c <= C; ++c) acc[r][c] -= wv[c] * a;
    }
  }
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    double* yr = yf + (k + r) * n + v;
    KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(yr + c * 8, &acc[r][c], sizeof(V8));
    StorePart(yr + C * 8, part, acc[r][C]);
  }
}

// A set whose last register is a part: strips of three whole registers up
// to split, then the whole registers left (none, one or two) with the part
// in one tile.
struct TMixedStrips {
  int64_t split;
  int32_t whole;
  __mmask8 part;
};
inline TMixedStrips MixedStrips(int64_t n) {
  const int64_t registers = n / 8;
  return {24 * (registers / 3), int32_t(registers % 3), PartMask(n, n & ~int64_t(7))};
}

// GatherTile of eight rows from i for C whole registers from v and the P
// vectors after them (fewer than a register holds): those P sums lie
// across the rows, one register of the eight rows per vector, filled from
// the factor's column as it lies, so that no lane is idle. Each term's sum
// runs from zero over k in increasing order, as in the other tiles.
template <int C, int P>
KORVAN_512 KORVAN_INLINE void GatherAcrossTile(const double* l, int64_t m, int32_t nc, const double* yf, int64_t n,
                                               const TGatherTargets& to, int64_t i, int64_t v) {
  constexpr int R = 8;
  V8 acc[R][C > 0 ? C : 1], across[P];
  KORVAN_UNROLL for (int r = 0; r < R; ++r) KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] = V8{};
  KORVAN_UNROLL for (int p = 0; p < P; ++p) across[p] = V8{};
  const int64_t w = v + C * 8;  // the first vector across the rows
  const bool ahead = v == 0;
  for (int32_t k = 0; k < nc; ++k) {
    const double* lk = l + int64_t(k) * m + i;
    if (ahead) __builtin_prefetch(lk + 2 * R, 0, 3);
    const double* yk = yf + k * n;
    V8 lv;
    std::memcpy(&lv, lk, sizeof(V8));
    KORVAN_UNROLL for (int p = 0; p < P; ++p) across[p] += lv * yk[w + p];
    if constexpr (C > 0) {
      V8 yv[C];
      KORVAN_UNROLL for (int c = 0; c < C; ++c) std::memcpy(&yv[c], yk + v + c * 8, sizeof(V8));
      KORVAN_UNROLL for (int r = 0; r < R; ++r) {
        const double a = lk[r];
        KORVAN_UNROLL for (int c = 0; c < C; ++c) acc[r][c] += yv[c] * a;
      }
    }
  }
  double sums[P][R];
  KORVAN_UNROLL for (int p = 0; p < P; ++p) std::memcpy(sums[p], &across[p], sizeof(V8));
  KORVAN_UNROLL for (int r = 0; r < R; ++r) {
    double* t = to.Row(i + r, n);
    if constexpr (C > 0)
      KORVAN_UNROLL for (int c = 0; c < C; ++c) {
        V8 tv;
        std::memcpy(&tv, t + v + c * 8, sizeof(V8));
        tv -= acc[r][c];
        std::memcpy(t + v + c * 8, &tv, sizeof(V8));
      }
    KORVAN_UNROLL for (int p = 0; p < P; ++p) t[w + p] -= sums[p][r];
  }
}

template <int C>
KORVAN_512 KORVAN_INLINE void GatherAcrossRows(const double* l, int64_t m, int32_t nc, const double* yf, int64_t n,
                                               const TGatherTargets& to, int64_t i, int64_t v, int64_t rest) {
  switch (rest) {
    case 1: GatherAcrossTile<C, 1>(l, m, nc, yf, n, to, i, v); break;
    case 2: GatherAcrossTile<C, 2>(l, m, nc, yf, n, to, i, v); break;
    case 3: GatherAcrossTile<C, 3>(l, m, nc, yf, n, to, i, v); break;
    case 4: GatherAcrossTile<C, 4>(l, m, nc, yf, n, to, i, v); break;
    case 5: GatherAcrossTile<C, 5>(l, m, nc, yf, n, to, i, v); break;
    case 6: GatherAcrossTile<C, 6>(l, m, nc, yf, n, to, i, v); break;
    default: GatherAcrossTile<C, 7>(l, m, nc, yf, n, to, i, v); break;
  }
}

template <int R>
KORVAN_512 KORVAN_INLINE void GatherMixedRows(const double* l, int64_t m, int32_t nc, const double* yf, int64_t n,
                                              const TGatherTargets& to, int64_t i, const TMixedStrips& s) {
  for (int64_t v = 0; v < s.split; v += 24) GatherTile<V8, 8, R, 3>(l, m, nc, yf, n, to, i, v);
  if constexpr (R == 8) {
    const int64_t rest = n - s.split - 8 * s.whole;
    if (s.whole == 0)
      GatherAcrossRows<0>(l, m, nc, yf, n, to, i, s.split, rest);
    else if (s.whole == 1)
      GatherAcrossRows<1>(l, m, nc, yf, n, to, i, s.split, rest);
    else
      GatherAcrossRows<2>(l, m, nc, yf, n, to, i, s.split, rest);
    return;
  }
  if (s.whole == 0)
    GatherPartTile<R>(l, m, nc, yf, n, to, i, s.split, s.part);
  else if (s.whole == 1)
    GatherMixedTile<R, 1>(l, m, nc, yf, n, to, i, s.split, s.part);
  else
    GatherMixedTile<R, 2>(l, m, nc, yf, n, to, i, s.split, s.part);
}

template <int R>
KORVAN_512 KORVAN_INLINE void ReduceMixedColumns(const double* l, int64_t m, double* yf, int64_t n, const double* y,
                                                 const int32_t* below, int64_t m2, int32_t k, const TMixedStrips& s) {
  for (int64_t v = 0; v < s.split; v += 24) ReduceTile<V8, 8, R, 3>(l, m, yf, n, y, below, m2, k, v);
  if (s.whole == 0)
    ReducePartTile<R>(l, m, yf, n, y, below, m2, k, s.split, s.part);
  else if (s.whole == 1)
    ReduceMixedTile<R, 1>(l, m, yf, n, y, below, m2, k, s.split, s.part);
  else
    ReduceMixedTile<R, 2>(l, m, yf, n, y, below, m2, k, s.split, s.part);
}

#undef KORVAN_512

using GatherFn = void (*)(const double*, int64_t, int32_t, const double*, int64_t, const TGatherTargets&, double*,
                          int64_t, int64_t);
using ReduceFn = void (*)(const double*, int64_t, int32_t, double*, int64_t, const double*, const int32_t*,
                          const double*, int64_t, int32_t, int32_t);

__attribute__((target("avx512f"))) void Gather512(const double* b, int64_t m, int32_t nc, const double* y, int64_t n,
                                                  const TGatherTargets& to, double* w, int64_t i0, int64_t i1) {
  if (n == 1 || n % 8 == 0) {
    GatherRowsT<V8, 8, 8, 3, false>(b, m, nc, y, n, to, w, i0, i1);
    return;
  }
  const TMixedStrips strips = MixedStrips(n);
  const double* l = b + nc;
  int64_t i = i0;
  for (; i + 8 <= i1; i += 8) GatherMixedRows<8>(l, m, nc, y, n, to, i, strips);
  for (; i + 4 <= i1; i += 4) GatherMixedRows<4>(l, m, nc, y, n, to, i, strips);
  for (; i < i1; ++i) GatherMixedRows<1>(l, m, nc, y, n, to, i, strips);
}
__attribute__((target("avx2,fma"))) void Gather256(const double* b, int64_t m, int32_t nc, const double* y, int64_t n,
                                                   const TGatherTargets& to, double* w, int64_t i0, int64_t i1) {
  GatherRowsT<V4, 4, 4, 3>(b, m, nc, y, n, to, w, i0, i1);
}
void Gather128(const double* b, int64_t m, int32_t nc, const double* y, int64_t n, const TGatherTargets& to, double* w,
               int64_t i0, int64_t i1) {
  GatherRowsT<V2, 2, 4, 3>(b, m, nc, y, n, to, w, i0, i1);
}
__attribute__((target("avx512f"))) void Reduce512(const double* b, int64_t m, int32_t nc, double* yf, int64_t n,
                                                  const double* y, const int32_t* below, const double* w, int64_t m2,
                                                  int32_t k0, int32_t k1) {
  if (n == 1 || n % 8 == 0) {
    ReduceColumnsT<V8, 8, 8, 3, false>(b, m, nc, yf, n, y, below, w, m2, k0, k1);
    return;
  }
  const TMixedStrips strips = MixedStrips(n);
  const double* l = b + nc;
  int32_t k = k0;
  // Two whole registers and the part take three registers a column: tiles
  // of six columns keep all their sums in registers.
  if (strips.whole == 2)
    for (; k + 6 <= k1; k += 6) ReduceMixedColumns<6>(l, m, yf, n, y, below, m2, k, strips);
  else
    for (; k + 8 <= k1; k += 8) ReduceMixedColumns<8>(l, m, yf, n, y, below, m2, k, strips);
  for (; k + 4 <= k1; k += 4) ReduceMixedColumns<4>(l, m, yf, n, y, below, m2, k, strips);
  for (; k < k1; ++k) ReduceMixedColumns<1>(l, m, yf, n, y, below, m2, k, strips);
}
__attribute__((target("avx2,fma"))) void Reduce256(const double* b, int64_t m, int32_t nc, double* yf, int64_t n,
                                                   const double* y, const int32_t* below, const double* w, int64_t m2,
                                                   int32_t k0, int32_t k1) {
  ReduceColumnsT<V4, 4, 4, 3>(b, m, nc, yf, n, y, below, w, m2, k0, k1);
}
void Reduce128(const double* b, int64_t m, int32_t nc, double* yf, int64_t n, const double* y, const int32_t* below,
               const double* w, int64_t m2, int32_t k0, int32_t k1) {
  ReduceColumnsT<V2, 2, 4, 3>(b, m, nc, yf, n, y, below, w, m2, k0, k1);
}

// Rows of a gather taken by one thread at a time; a multiple of every
// vector width, so that each row is reckoned alike in any run.
constexpr int64_t kGatherRun = 256;
// Columns of a reduction taken by one thread at a time.
constexpr int32_t kReduceRun = 16;

// The gather of a large supernode in runs of rows, the reduction in runs of
// columns, on the worker threads; each term is reckoned as on one thread.
void GatherRows(GatherFn fn, const double* block, int64_t m, int32_t nc, const double* yf, int64_t n,
                const TGatherTargets& to, double* work) {
  const int64_t m2 = m - nc, runs = (m2 + kGatherRun - 1) / kGatherRun;
  const int32_t threads = ThreadsForWork(m2 * nc * n);
  auto run = [&](int64_t r) { fn(block, m, nc, yf, n, to, work, r * kGatherRun, std::min(m2, (r + 1) * kGatherRun)); };
  if (threads > 1)
    ParallelFor(runs, run, threads);
  else
    for (int64_t r = 0; r < runs; ++r) run(r);
}

void ReduceColumns(ReduceFn fn, const double* block, int64_t m, int32_t nc, double* yf, int64_t n, const double* y,
                   const int32_t* below, const double* work) {
  const int64_t m2 = m - nc;
  const int32_t threads = ThreadsForWork(m2 * nc * n);
  if (threads <= 1) {
    fn(block, m, nc, yf, n, y, below, work, m2, 0, nc);
    return;
  }
  ParallelFor((nc + kReduceRun - 1) / kReduceRun, [&](int64_t r) {
    fn(block, m, nc, yf, n, y, below, work, m2, int32_t(r) * kReduceRun, std::min(nc, int32_t(r + 1) * kReduceRun));
  }, threads);
}

// The vectors of a triangle past its whole registers, where the unit
// reckons them apart (nullptr: the triangle's own strips take them),
// with the whole registers in the same tiles.
using TrianglePartFn = void (*)(const double*, int64_t, int32_t, double*, int64_t);

// Rows below a supernode's columns gather their sums in registers (few
// vectors in work), so that its block is read column by column,
// contiguously, and subtract them from their rows.
template <class V, int W, int R, int C>
KORVAN_INLINE void ForwardPassT(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart,
                                double* y, int32_t nv, std::vector<double>& work, const TPassRange& range,
                                GatherFn gather, TrianglePartFn lowerPart = nullptr) {
  const int64_t n = nv;
  const int32_t last = range.Last < 0 ? s.SuperCount - 1 : range.Last;
  for (int32_t t = range.First; t <= last; ++t) {
    if (range.Skip && range.Skip[t]) continue;
    const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t), m = s.Height(t), m2 = m - nc;
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
    const double* block = factor + blockStart[t];
    double* yf = y + int64_t(f) * n;
    if (n == 1)
      for (int32_t k = 0; k < nc; ++k) {
        const double* l = block + int64_t(k) * m;
        SubtractScaled<V, W>(yf + k + 1, l + k + 1, yf[k], nc - k - 1);
      }
    else if (lowerPart) {
      // The part takes the whole registers in its own tiles.
      if (n % W == 0) LowerTriangleT<V, W, R, C, false>(block, m, nc, yf, n);
      lowerPart(block, m, nc, yf, n);
    } else {
      LowerTriangleT<V, W, R, C>(block, m, nc, yf, n);
    }
    if (m2 == 0) continue;
    // Kept from one supernode to the next; the gather writes every term
    // it reads.
    if (n < W && work.size() < size_t(m2 * n)) work.resize(size_t(m2 * n));
    const TGatherTargets to{y, rows + nc, range.Outside, range.Local, range.Buffer};
    GatherRows(gather, block, m, nc, yf, n, to, work.data());
  }
}

// The rows below a supernode's columns are read in place by the tiles of
// registers, from inPlaceFrom vectors on; fewer are copied together first.
template <class V, int W, int R, int C>
KORVAN_INLINE void BackwardPassT(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart,
                                 double* y, int32_t nv, std::vector<double>& work, const TPassRange& range,
                                 ReduceFn reduce, TrianglePartFn upperPart = nullptr, int64_t inPlaceFrom = W) {
  const int64_t n = nv;
  const int32_t last = range.Last < 0 ? s.SuperCount - 1 : range.Last;
  for (int32_t t = last; t >= range.First; --t) {
    if (range.Skip && range.Skip[t]) continue;
    const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t), m = s.Height(t), m2 = m - nc;
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
    const double* block = factor + blockStart[t];
    double* yf = y + int64_t(f) * n;
    if (range.Pivots)
      for (int32_t k = 0; k < nc; ++k) DivideRow<V, W>(yf + k * n, PivotDivisor(range.Pivots[f + k]), n);
    if (m2 > 0) {
      if (n < inPlaceFrom) {
        if (work.size() < size_t(m2 * n)) work.resize(size_t(m2 * n));
        for (int32_t i = 0; i < m2; ++i) std::copy_n(y + rows[nc + i] * n, n, work.data() + i * n);
      }
      ReduceColumns(reduce, block, m, nc, yf, n, y, rows + nc, work.data());
    }
    if (n == 1)
      for (int32_t k = nc - 1; k >= 0; --k) {
        const double* l = block + int64_t(k) * m;
        yf[k] -= DotRunT<V, W>(l + k + 1, yf + k + 1, nc - k - 1);
      }
    else if (upperPart) {
      // The part takes the whole registers in its own tiles.
      if (n % W == 0) UpperTriangleT<V, W, R, C, false>(block, m, nc, yf, n);
      upperPart(block, m, nc, yf, n);
    } else {
      UpperTriangleT<V, W, R, C>(block, m, nc, yf, n);
    }
  }
}

using PassFn = void (*)(const TSupernodalStructure&, const double*, const int64_t*, double*, int32_t,
                        std::vector<double>&, const TPassRange&);

__attribute__((target("avx512f"))) void Forward512(const TSupernodalStructure& s, const double* f, const int64_t* b,
                                                   double* y, int32_t n, std::vector<double>& w, const TPassRange& r) {
  ForwardPassT<V8, 8, 6, 4>(s, f, b, y, n, w, r, Gather512, LowerTrianglePart<6>);
}
__attribute__((target("avx512f"))) void Backward512(const TSupernodalStructure& s, const double* f, const int64_t* b,
                                                    double* y, int32_t n, std::vector<double>& w, const TPassRange& r) {
  BackwardPassT<V8, 8, 4, 4>(s, f, b, y, n, w, r, Reduce512, UpperTrianglePart<6>, 2);
}
__attribute__((target("avx2,fma"))) void Forward256(const TSupernodalStructure& s, const double* f, const int64_t* b,
                                                    double* y, int32_t n, std::vector<double>& w, const TPassRange& r) {
  ForwardPassT<V4, 4, 4, 2>(s, f, b, y, n, w, r, Gather256);
}
__attribute__((target("avx2,fma"))) void Backward256(const TSupernodalStructure& s, const double* f, const int64_t* b,
                                                     double* y, int32_t n, std::vector<double>& w, const TPassRange& r) {
  BackwardPassT<V4, 4, 3, 3>(s, f, b, y, n, w, r, Reduce256);
}
void Forward128(const TSupernodalStructure& s, const double* f, const int64_t* b, double* y, int32_t n,
                std::vector<double>& w, const TPassRange& r) {
  ForwardPassT<V2, 2, 4, 2>(s, f, b, y, n, w, r, Gather128);
}
void Backward128(const TSupernodalStructure& s, const double* f, const int64_t* b, double* y, int32_t n,
                 std::vector<double>& w, const TPassRange& r) {
  BackwardPassT<V2, 2, 3, 3>(s, f, b, y, n, w, r, Reduce128);
}

// Multiply-adds of one task of the update.
constexpr int64_t kTaskWork = int64_t(1) << 18;

}  // namespace

namespace {

// W = L D for the rows of L (rows x kc, leading dimension ldl) and the
// pivots of its columns, each taken as it divides.
void ScaledRows(const double* L, int64_t ldl, int64_t rows, int32_t kc, const double* pivots, double* W) {
  for (int32_t k = 0; k < kc; ++k) {
    const double dd = PivotDivisor(pivots[k]);
    const double* l = L + k * ldl;
    double* wk = W + k * rows;
    for (int64_t j = 0; j < rows; ++j) wk[j] = l[j] * dd;
  }
}

// Whether UpdateColumns takes its operands packed.
bool PacksOperands(int32_t rows, int32_t columns) { return columns > kSchurGroup && rows > 0; }

// U(i, j) -= (or, stored, =  -) sum over k < kc of L(i, k) W(j, k) for
// i >= j, i < rows, j < columns, in runs of whole groups of columns of
// about equal work on the worker threads; the runs depend on the sizes
// alone, so every term is reckoned alike on any number of threads. With
// packed, the operands that PacksOperands asks for are in the scratch's
// packed forms already (and W is read only for the columns after the last
// whole group).
void UpdateColumns(SchurFn fn, int32_t width, int32_t group, const TTarget& U, int32_t rows, int32_t columns,
                   const double* L, int64_t ldl, const double* W, int64_t ldw, int32_t kc, TFrontScratch& scratch,
                   bool packed = false) {
  std::vector<int32_t>& cuts = scratch.cuts;
  cuts.assign(1, 0);
  int64_t work = 0, total = 0;
  for (int32_t j = 0; j < columns; ++j) {
    work += int64_t(rows - j) * kc;
    if (work >= kTaskWork && (j + 1) % kSchurGroup == 0 && j + 1 < columns) {
      cuts.push_back(j + 1);
      total += work;
      work = 0;
    }
  }
  total += work;
  cuts.push_back(columns);
  const int64_t runs = int64_t(cuts.size()) - 1;
  const int32_t threads = runs == 1 ? 1 : ThreadsForWork(total);
  // The runs of rows (the last one filled up with zeros) and the whole
  // groups of columns packed, when there are enough columns to sweep the
  // rows more than once.
  TOperands operands{L, ldl};
  const int64_t blocks = (rows + width - 1) / width, groups = columns / group;
  if (packed && PacksOperands(rows, columns)) {
    operands.Packed = LineAligned(scratch.packed, size_t(blocks * width) * size_t(kc));
    operands.PackedW = LineAligned(scratch.packedW, size_t(groups * group) * size_t(kc));
  } else if (PacksOperands(rows, columns)) {
    double* const packed = LineAligned(scratch.packed, size_t(blocks * width) * size_t(kc));
    double* const packedW = LineAligned(scratch.packedW, size_t(groups * group) * size_t(kc));
    // Item i < blocks: a run of rows; else a group of columns.
    auto pack = [&](int64_t i0, int64_t i1) {
      for (int64_t i = i0; i < i1; ++i) {
        const bool row = i < blocks;
        const int64_t n = row ? width : group, b = row ? i : i - blocks;
        double* p = (row ? packed : packedW) + b * n * kc;
        const double* from = row ? L + b * n : W + b * n;
        const int64_t stride = row ? ldl : ldw;
        if (row && (b + 1) * n > rows) {
          const int64_t own = rows - b * n;
          for (int32_t k = 0; k < kc; ++k, p += n) {
            std::copy_n(from + k * stride, own, p);
            std::fill(p + own, p + n, 0.0);
          }
          continue;
        }
        // Runs of a size known here: moved in registers, not by a call.
        for (int32_t k = 0; k < kc; ++k, p += n) {
          const double* f = from + k * stride;
          if (n == 8)
            std::memcpy(p, f, 8 * sizeof(double));
          else if (n == 4)
            std::memcpy(p, f, 4 * sizeof(double));
          else
            std::copy_n(f, n, p);
        }
      }
    };
    constexpr int64_t kPackRun = 64;
    const int64_t items = blocks + groups, packRuns = (items + kPackRun - 1) / kPackRun;
    if (threads > 1 && packRuns > 1)
      ParallelFor(packRuns, [&](int64_t r) { pack(r * kPackRun, std::min(items, (r + 1) * kPackRun)); }, threads);
    else
      pack(0, items);
    operands.Packed = packed;
    operands.PackedW = packedW;
  }
  if (runs == 1) {
    fn(U, rows, operands, W, ldw, kc, 0, columns);
    return;
  }
  ParallelFor(runs, [&](int64_t t) { fn(U, rows, operands, W, ldw, kc, cuts[size_t(t)], cuts[size_t(t) + 1]); },
              threads);
}


}  // namespace

namespace {

// Columns a .. b - 1 of a block (their rows from a on), every column before
// a having updated them: the first half factored, the second reduced by it
// in passes of up to kStoreDepth columns, then factored; so the largest
// reductions take many columns at once. The halves depend on a and b alone.
struct TPanelKernels {
  PanelFn panel;
  PanelRowsFn rows;
  SchurFn schur;
  int32_t width;  // doubles of a vector
  int32_t group;  // columns of a tile
};

// Rows below a panel taken by one thread at a time; a multiple of every
// vector width and tile's columns, so that each run's packed rows begin a
// run and a group of the packed forms.
constexpr int64_t kPanelRowRun = 256;

// With pack (a single panel only), the rows below the panel are also
// packed as to's rows 0 .. m - b - 1, the panel's columns as its columns
// a .. b - 1.
void FactorColumns(const TPanelKernels& k, double* F, int64_t m, int32_t a, int32_t b, double* pivots,
                   TFrontScratch& scratch, const TPackedRows* pack = nullptr) {
  if (b - a <= kPanel) {
    scratch.w.resize(std::max<size_t>(scratch.w.size(), size_t(kPanel) * kPanel));
    // A tall panel: its own rows first, then the rows below it in runs,
    // on the worker threads when there are several.
    k.panel(F, m, b, a, b, pivots, scratch.w.data());
    const int64_t below = m - b;
    if (below <= 0) return;
    const int32_t np = b - a;
    double wt[kPanel * kPanel], dd[kPanel];
    for (int32_t j = 0; j < np; ++j) {
      dd[j] = PivotDivisor(pivots[a + j]);
      for (int32_t q = 0; q < j; ++q) wt[j * np + q] = F[a + j + int64_t(a + q) * m] * PivotDivisor(pivots[a + q]);
    }
    const int64_t runs = (below + kPanelRowRun - 1) / kPanelRowRun;
    const int32_t threads = runs > 1 ? ThreadsForWork(below * int64_t(np) * np / 2) : 1;
    auto run = [&](int64_t r) {
      const int64_t r0 = b + r * kPanelRowRun, r1 = std::min(m, r0 + kPanelRowRun);
      if (pack == nullptr) {
        k.rows(F, m, a, np, r0, r1, wt, dd, nullptr);
        return;
      }
      // The run's rows as a block of their own, so that each run fills
      // only what it writes.
      const int64_t first = (r0 - b) * pack->kc;
      const TPackedRows to{pack->packed + first + int64_t(a) * pack->width,
                           pack->packedW + first + int64_t(a) * pack->group, int32_t(r1 - r0), pack->kc, pack->width,
                           pack->group};
      k.rows(F, m, a, np, r0, r1, wt, dd, &to);
    };
    if (threads > 1)
      ParallelFor(runs, run, threads);
    else
      for (int64_t r = 0; r < runs; ++r) run(r);
    return;
  }
  const int32_t h = a + ((b - a) / 2 + kSchurGroup - 1) / kSchurGroup * kSchurGroup;
  FactorColumns(k, F, m, a, h, pivots, scratch);
  const int32_t rows = int32_t(m - h), columns = b - h;
  for (int32_t k0 = a; k0 < h; k0 += kStoreDepth) {
    const int32_t kc = std::min(h - k0, kStoreDepth);
    scratch.w.resize(std::max(scratch.w.size(), size_t(columns) * size_t(kc)));
    ScaledRows(F + h + k0 * m, m, columns, kc, pivots + k0, scratch.w.data());
    UpdateColumns(k.schur, k.width, k.group, TTarget{F + h + h * m, m}, rows, columns, F + h + k0 * m, m, scratch.w.data(),
                  columns, kc, scratch);
  }
  FactorColumns(k, F, m, h, b, pivots, scratch);
}

}  // namespace

namespace {

// Columns of a panel, and rows and columns of a tile, of a front factored
// in tiles: five register tiles of rows. Wider panels sweep the update
// fewer times, but the work of the rows below a panel grows with its width
// (at 120 the factor of a grid's fronts is about 5 % faster than at 96).
constexpr int32_t kTile = 120;
// Multiply-adds of a front from which it is factored in tiles.
constexpr int64_t kTiledWork = int64_t(1) << 22;
// Columns a front must have to be factored in tiles.
constexpr int32_t kTiledColumns = 32;
// Panels of a front factored in tiles whose rows are kept packed at once:
// a panel's packed rows are overwritten by a later panel's once every tile
// has read them, so that the packed memory grows with the front's rows,
// not its terms (two forms of four panels of kTile columns take about the
// scaled factors of a pass of kStoreDepth columns and their packed form).
constexpr int32_t kPackedPanels = 4;
// Panels whose updates a tile takes at once, so that its terms are fetched
// from memory and written back once for all of them (a tile of the front's
// own columns takes only the panels before its own);
// when later panels pack over earlier ones, up to half the panels packed
// at once, so that a panel packed over the first ones of a run waits only
// for tiles that the run before it released.
constexpr int32_t kFusedPanels = 2;

struct TTileKernels {
  PanelFn panel;
  PanelRowsFn rows;
  TileBlockFn update, store;
  PanelsBlockFn panels;
  int32_t width;  // doubles of a vector
  int32_t group;  // columns of a tile
};

// A front as a grid of tiles: the blocks 0 .. panels - 1 of kTile of its nc
// columns, then blocks of kTile of the m - nc rows of its update, each
// block as many rows as columns. The pieces of its work: a panel's own rows
// factored (Diagonal), its rows of a later block (Rows), and the factors of
// a run of panels applied to a tile right of them (Update); each piece is
// numbered (j blocks + k) blocks + i for the tile of block row i and block
// column j it writes and the panel k it works for (a run's first), so that
// the lower numbers are the pieces that lead to the next panel. A panel's
// rows of each block are kept packed as the tiles read them, once as they
// are finished: as runs of vectors of rows and, times the pivots, in
// groups of a tile's columns. The packed rows of panel p go to slot p mod ring of ring slots,
// so that panel p + ring's rows (each also waiting for the last tile that
// reads panel p) are packed over them.
class TTiledFront {
 public:
  TTiledFront(const TTileKernels& k, int64_t m, int32_t nc, int32_t ring) : k_(k), m_(m), nc_(nc) {
    panels_ = (nc + kTile - 1) / kTile;
    blocks_ = panels_ + int32_t((m - nc + kTile - 1) / kTile);
    ring_ = std::clamp(ring, 1, std::max(panels_, 1));
    fused_ = ring_ < panels_ ? std::max(1, std::min(kFusedPanels, ring_ / 2)) : kFusedPanels;
    const int64_t b = blocks_;
    // The packed rows of block i of panel p at (slot of p) + (rows before
    // i less those to the end of p) times p's columns.
    rowsBefore_.assign(size_t(b) + 1, 0);
    for (int32_t i = 0; i < blocks_; ++i) {
      const int64_t rows = End(i) - Start(i);
      rowsBefore_[size_t(i) + 1] = rowsBefore_[size_t(i)] + (rows + k.width - 1) / k.width * k.width;
    }
    // The first panel has the most rows below it, and no panel is wider.
    slot_ = b > 0 ? (rowsBefore_[size_t(b)] - rowsBefore_[1]) * (End(0) - Start(0)) : 0;
  }
  // Doubles of the scratch: the panels' scaled factors, then each of the
  // two packed forms.
  int64_t ScaleSize() const { return int64_t(panels_) * (kTile * kTile + kTile); }
  int64_t PackedSize() const { return int64_t(ring_) * slot_; }
  bool Repacks() const { return ring_ < panels_; }

  // Sets the pieces' waits; returns how many pieces there are.
  int64_t Begin(double* F, double* pivots, double* U, double* scale, double* packed, double* packedW) {
    F_ = F, pivots_ = pivots, U_ = U, scale_ = scale, packed_ = packed, packedW_ = packedW;
    const int64_t b = blocks_;
    waits_ = std::vector<std::atomic<int32_t>>(size_t(b * b * b));
    unread_ = std::vector<std::atomic<int64_t>>(size_t(panels_));
    int64_t pieces = 0;
    auto init = [&](int64_t key, int32_t waits) {
      waits_[size_t(key)].store(waits, std::memory_order_relaxed);
      ++pieces;
    };
    for (int32_t p = 0; p < panels_; ++p) {
      init(Key(p, p, p), p > 0);
      // Rows of a later block also wait for their slot.
      for (int32_t i = p + 1; i < blocks_; ++i) init(Key(p, p, i), 1 + (p > 0) + (p >= ring_));
      int64_t updates = 0;
      for (int32_t j = p + 1; j < blocks_; ++j)
        for (int32_t i = j; i < blocks_; ++i, ++updates) {
          // A tile waits for the rows of each panel of its run and for the
          // run before.
          if (p == RunStart(p)) init(Key(j, p, i), (i == j ? 1 : 2) * (RunEnd(p, j) - p) + (p > 0));
        }
      unread_[size_t(p)].store(updates, std::memory_order_relaxed);
    }
    return pieces;
  }
  int64_t First() const { return Key(0, 0, 0); }

  void Run(int64_t piece, std::vector<int64_t>& ready) {
    const int64_t b = blocks_;
    const int32_t i = int32_t(piece % b), p = int32_t(piece / b % b), j = int32_t(piece / b / b);
    if (j > p && (j >= panels_ || RunEnd(p, j) - p > 1))
      UpdateRun(p, j, i);
    else if (j > p)
      Update(p, j, i);
    else if (i == p)
      Diagonal(p);
    else
      Rows(p, i);
    // The pieces that waited for this one.
    if (j > p) {
      const int32_t end = RunEnd(p, j);  // the panels it read
      if (end < std::min(j, panels_))
        Release(Key(j, end, i), ready);
      else if (j < panels_)
        Release(Key(j, j, i), ready);
      // The last tile to read panel q frees its slot for panel q + ring.
      for (int32_t q = p; q < end; ++q) {
        const int32_t next = q + ring_;
        if (unread_[size_t(q)].fetch_sub(1, std::memory_order_acq_rel) == 1 && next < panels_)
          for (int32_t r = next + 1; r < blocks_; ++r) Release(Key(next, next, r), ready);
      }
    } else if (i == p) {
      for (int32_t r = p + 1; r < blocks_; ++r) Release(Key(p, p, r), ready);
    } else {
      // Rows i of the tiles right of it, and block i's columns; a tile
      // waits under its run's first panel.
      const int32_t run = RunStart(p);
      for (int32_t c = p + 1; c <= i; ++c) Release(Key(c, run, i), ready);
      for (int32_t r = i + 1; r < blocks_; ++r) Release(Key(i, run, r), ready);
    }
  }

 private:
  int64_t Key(int32_t j, int32_t p, int32_t i) const { return (int64_t(j) * blocks_ + p) * blocks_ + i; }
  // The run of panels a tile takes at once that p is in; a tile of the
  // front's own block column j takes those before panel j only.
  int32_t RunStart(int32_t p) const { return p / fused_ * fused_; }
  int32_t RunEnd(int32_t p, int32_t j = INT32_MAX) const {
    return std::min({panels_, j, RunStart(p) + fused_});
  }
  int32_t Start(int32_t b) const { return b < panels_ ? b * kTile : nc_ + (b - panels_) * kTile; }
  int32_t End(int32_t b) const {
    return b < panels_ ? std::min(nc_, (b + 1) * kTile) : int32_t(std::min<int64_t>(m_, Start(b) + kTile));
  }
  int64_t PackedAt(int32_t p, int32_t i) const {
    return p % ring_ * slot_ + (rowsBefore_[size_t(i)] - rowsBefore_[size_t(p) + 1]) * (End(p) - Start(p));
  }
  // A panel's factors scaled for its rows below (row j's q-th at
  // [j np + q], q < j), then its pivots' divisors.
  double* Scale(int32_t p) const { return scale_ + int64_t(p) * (kTile * kTile + kTile); }
  void Release(int64_t key, std::vector<int64_t>& ready) {
    if (waits_[size_t(key)].fetch_sub(1, std::memory_order_acq_rel) == 1) ready.push_back(key);
  }

  void Diagonal(int32_t p) {
    const int32_t a = Start(p), e = End(p), np = e - a;
    double w[kNarrow * kTile];
    k_.panel(F_, m_, e, a, e, pivots_, w);
    double* wt = Scale(p);
    double* dd = wt + kTile * kTile;
    for (int32_t j = 0; j < np; ++j) {
      dd[j] = PivotDivisor(pivots_[a + j]);
      for (int32_t q = 0; q < j; ++q) wt[j * np + q] = F_[a + j + int64_t(a + q) * m_] * PivotDivisor(pivots_[a + q]);
    }
  }

  // Panel p's rows of block i, then the same packed.
  void Rows(int32_t p, int32_t i) {
    const int32_t k0 = Start(p), kc = End(p) - k0, r0 = Start(i), rows = End(i) - r0;
    const double* wt = Scale(p);
    const double* dd = wt + kTile * kTile;
    const TPackedRows to{packed_ + PackedAt(p, i), packedW_ + PackedAt(p, i), rows, kc, k_.width, k_.group};
    k_.rows(F_, m_, k0, kc, r0, r0 + rows, wt, dd, &to);
  }

  // Panel p's factors applied to the tile of block row i and block column
  // j: to the front's own columns, or to the update (the first panel's
  // stores it).
  void Update(int32_t p, int32_t j, int32_t i) {
    const int32_t k0 = Start(p), kc = End(p) - k0, j0 = Start(j), width = End(j) - j0;
    const int32_t r0 = Start(i), rows = End(i) - r0, group = k_.group;
    const double* dd = Scale(p) + kTile * kTile;
    const double* const L = F_ + int64_t(k0) * m_;  // the panel's factors, row r at L + r
    // W = L D for the columns after the block's last whole group.
    const int32_t whole = width / group * group, tail = width - whole;
    double rest[8 * kTile];
    for (int32_t k = 0; k < kc; ++k)
      for (int32_t c = 0; c < tail; ++c) rest[k * tail + c] = L[int64_t(k) * m_ + j0 + whole + c] * dd[k];
    // In the target's rows and columns: the front's, or the update's from
    // its first row.
    const int32_t shift = j < panels_ ? 0 : nc_;
    TOperands tiles{L + shift, m_, packed_ + PackedAt(p, i), packedW_ + PackedAt(p, j), j0 - shift, r0 - shift};
    TOperands single{L + shift, m_};
    single.WFirst = j0 + whole - shift;
    const TTarget target = j < panels_ ? TTarget{F_, m_} : TTarget{U_, m_ - nc_, true};
    (j >= panels_ && p == 0 ? k_.store : k_.update)(target, tiles, single, rest, std::max(tail, 1), kc, r0 - shift,
                                                    r0 - shift + rows, j0 - shift, j0 - shift + width);
  }

  // The run of panels from p applied to the tile of block row i and block
  // column j, each term taking their sums in their order: to the front's
  // own columns, or to the update (the first run's first panel stores
  // them).
  void UpdateRun(int32_t p, int32_t j, int32_t i) {
    const int32_t j0 = Start(j), width = End(j) - j0, r0 = Start(i), rows = End(i) - r0, group = k_.group;
    const int32_t whole = width / group * group, tail = width - whole, count = RunEnd(p, j) - p;
    const int32_t shift = j < panels_ ? 0 : nc_;
    double rest[kFusedPanels][8 * kTile];
    TPanelOperands ops[kFusedPanels];
    for (int32_t g = 0; g < count; ++g) {
      const int32_t k0 = Start(p + g), kc = End(p + g) - k0;
      const double* dd = Scale(p + g) + kTile * kTile;
      const double* const L = F_ + int64_t(k0) * m_;
      for (int32_t k = 0; k < kc; ++k)
        for (int32_t c = 0; c < tail; ++c) rest[g][k * tail + c] = L[int64_t(k) * m_ + j0 + whole + c] * dd[k];
      ops[g].packed = TOperands{L + shift, m_, packed_ + PackedAt(p + g, i), packedW_ + PackedAt(p + g, j),
                                j0 - shift, r0 - shift};
      ops[g].plain = TOperands{L + shift, m_};
      ops[g].plain.WFirst = j0 + whole - shift;
      ops[g].Wt = rest[g];
      ops[g].kc = kc;
    }
    const TTarget target = j < panels_ ? TTarget{F_, m_} : TTarget{U_, m_ - nc_, true};
    k_.panels(target, ops, count, j >= panels_ && p == 0, std::max(tail, 1), r0 - shift, r0 - shift + rows,
              j0 - shift, j0 - shift + width);
  }

  const TTileKernels k_;
  const int64_t m_;
  const int32_t nc_;
  int32_t panels_ = 0, blocks_ = 0, ring_ = 1, fused_ = 1;
  int64_t slot_ = 0;  // doubles of each slot of one packed form
  std::vector<int64_t> rowsBefore_;
  double *F_ = nullptr, *pivots_ = nullptr, *U_ = nullptr, *scale_ = nullptr, *packed_ = nullptr,
         *packedW_ = nullptr;
  std::vector<std::atomic<int32_t>> waits_;  // per piece: the pieces it still waits for
  std::vector<std::atomic<int64_t>> unread_;  // per panel: the tiles that have yet to read its packed rows
};

TTileKernels TileKernels() {
  const std::string_view unit = KernelName();
  return unit == "avx512f" ? TTileKernels{Panel512, PanelRows512, TileUpdate512, TileStore512, PanelsBlock512, 8, 8}
         : unit == "avx2"  ? TTileKernels{Panel256, PanelRows256, TileUpdate256, TileStore256, PanelsBlock256, 4, 4}
                           : TTileKernels{Panel128, PanelRows128, TileUpdate128, TileStore128, PanelsBlock128, 2, 4};
}

}  // namespace

bool FrontInTiles(int64_t m, int32_t nc) {
  return nc >= kTiledColumns && m * m * nc >= kTiledWork;
}

bool TiledRepacks(int64_t m, int32_t nc) { return TTiledFront(TileKernels(), m, nc, kPackedPanels).Repacks(); }

int64_t TiledScratch(int64_t m, int32_t nc) {
  const TTiledFront front(TileKernels(), m, nc, kPackedPanels);
  return front.ScaleSize() + 2 * (front.PackedSize() + int64_t(kLineDoubles) - 1);
}

void FactorFrontInTiles(double* F, int64_t m, int32_t nc, double* pivots, double* U, TFrontScratch& scratch) {
  if (nc <= 0) {
    if (m > 0) StoreUpdate(U, int32_t(m), F, m, 0, pivots, scratch);
    return;
  }
  TTiledFront front(TileKernels(), m, nc, scratch.packedPanels > 0 ? scratch.packedPanels : kPackedPanels);
  scratch.w.resize(std::max(scratch.w.size(), size_t(front.ScaleSize())));
  double* const packed = LineAligned(scratch.packed, size_t(front.PackedSize()));
  double* const packedW = LineAligned(scratch.packedW, size_t(front.PackedSize()));
  const int64_t pieces = front.Begin(F, pivots, U, scratch.w.data(), packed, packedW);
  const int32_t threads = ThreadsForWork(m * m * nc / 2);
  ParallelGraph(pieces, {front.First()}, [&](int64_t piece, std::vector<int64_t>& ready) {
    front.Run(piece, ready);
  }, threads);
}

namespace {

// The vector unit the profile kernels use, so that one choice (and the
// tests' SelectKernel) holds for both solvers.
TPanelKernels PanelKernels() {
  const std::string_view unit = KernelName();
  return unit == "avx512f" ? TPanelKernels{Panel512, PanelRows512, Schur512, 8, 8}
         : unit == "avx2"  ? TPanelKernels{Panel256, PanelRows256, Schur256, 4, 4}
                           : TPanelKernels{Panel128, PanelRows128, Schur128, 2, 4};
}

}  // namespace

void FactorFront(double* F, int64_t m, int32_t nc, double* pivots, TFrontScratch& scratch) {
  if (nc > 0) FactorColumns(PanelKernels(), F, m, 0, nc, pivots, scratch);
}

void StoreUpdate(double* U, int32_t m2, const double* L, int64_t ldl, int32_t nc, const double* pivots,
                 TFrontScratch& scratch) {
  if (m2 <= 0) return;
  if (nc <= 0) std::fill(U, U + int64_t(m2) * (m2 + 1) / 2, 0.0);
  const std::string_view unit = KernelName();
  const SchurFn store = unit == "avx512f" ? Store512 : unit == "avx2" ? Store256 : Store128;
  const SchurFn schur = unit == "avx512f" ? Schur512 : unit == "avx2" ? Schur256 : Schur128;
  const int32_t width = unit == "avx512f" ? 8 : unit == "avx2" ? 4 : 2, group = unit == "avx512f" ? 8 : 4;
  for (int32_t k0 = 0; k0 < nc; k0 += kStoreDepth) {
    const int32_t kc = std::min(nc - k0, kStoreDepth);
    scratch.w.resize(std::max(scratch.w.size(), size_t(m2) * size_t(kc)));
    ScaledRows(L + k0 * ldl, ldl, m2, kc, pivots + k0, scratch.w.data());
    UpdateColumns(k0 == 0 ? store : schur, width, group, TTarget{U, m2, true}, m2, m2, L + k0 * ldl, ldl, scratch.w.data(), m2, kc,
                  scratch);
  }
}

void FactorFrontAndStore(double* F, int64_t m, int32_t nc, double* pivots, double* U, TFrontScratch& scratch) {
  const int32_t m2 = int32_t(m - nc);
  if (nc <= 0 || nc > kPanel || !PacksOperands(m2, m2)) {
    FactorFront(F, m, nc, pivots, scratch);
    StoreUpdate(U, m2, F + nc, m, nc, pivots, scratch);
    return;
  }
  // One panel, whose rows below are the update's: packed for the update's
  // tiles as they are reckoned, as StoreUpdate packs them after.
  const TPanelKernels k = PanelKernels();
  const std::string_view unit = KernelName();
  const SchurFn store = unit == "avx512f" ? Store512 : unit == "avx2" ? Store256 : Store128;
  const int64_t blocks = (m2 + k.width - 1) / k.width, groups = m2 / k.group;
  const TPackedRows rows{LineAligned(scratch.packed, size_t(blocks * k.width) * size_t(nc)),
                         LineAligned(scratch.packedW, size_t(groups * k.group) * size_t(nc)), m2, nc, k.width,
                         k.group};
  FactorColumns(k, F, m, 0, nc, pivots, scratch, &rows);
  // W = L D for the columns after the last whole group, which the tiles
  // read as they stand.
  scratch.w.resize(std::max(scratch.w.size(), size_t(m2) * size_t(nc)));
  double* const W = scratch.w.data();
  const double* const L = F + nc;
  for (int32_t q = 0; q < nc; ++q) {
    const double dd = PivotDivisor(pivots[q]);
    for (int64_t j = groups * k.group; j < m2; ++j) W[q * int64_t(m2) + j] = L[j + q * m] * dd;
  }
  UpdateColumns(store, k.width, k.group, TTarget{U, m2, true}, m2, m2, L, m, W, m2, nc, scratch, true);
}

AddRunsFn AddRunsKernel() {
  const std::string_view unit = KernelName();
  return unit == "avx512f" ? AddRuns512 : unit == "avx2" ? AddRuns256 : AddRuns128;
}

void ForwardPass(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart, double* y,
                 int32_t n, std::vector<double>& work, const TPassRange& range) {
  const std::string_view unit = KernelName();
  const PassFn pass = unit == "avx512f" ? Forward512 : unit == "avx2" ? Forward256 : Forward128;
  pass(s, factor, blockStart, y, n, work, range);
}

void BackwardPass(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart, double* y,
                  int32_t n, std::vector<double>& work, const TPassRange& range) {
  const std::string_view unit = KernelName();
  const PassFn pass = unit == "avx512f" ? Backward512 : unit == "avx2" ? Backward256 : Backward128;
  pass(s, factor, blockStart, y, n, work, range);
}

}  // namespace solver
