#include "solver/SupernodalAnalysis.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "solver/WorkerPool.h"

namespace solver {

namespace {

// The off-diagonal terms of a in an order, by rows: row k holds the
// columns (below k) of its terms, Column[Start[k]] .., with their places in
// a, in the order a holds them; Diagonal[e] is the place of equation e's
// diagonal (UINT32_MAX for none). Both what the elimination tree walks
// and, renamed, the lower triangle by columns without a sort.
struct TRowPattern {
  std::vector<int64_t> Start;
  std::vector<int32_t> Column;
  std::vector<uint32_t> Source;
  std::vector<uint32_t> Diagonal;
};

// Pieces of the row pattern's passes: runs of a's columns of about equal
// terms, each counted and filled on a thread of its own. Row k takes the
// terms of the pieces in their order, and of each piece in a's order, so
// the pattern is the same whatever the number of pieces.
constexpr int32_t kMostPatternPieces = 8;

TRowPattern RowPattern(const TSymmetricMatrix& a, const std::vector<int32_t>& position) {
  const int32_t n = a.N;
  if (a.Row.size() > size_t(UINT32_MAX)) throw std::length_error("too many terms for the supernodal analysis");
  const int64_t terms = a.Start[size_t(n)];
  const int32_t pieces =
      int32_t(std::clamp<int64_t>(std::min<int64_t>(ThreadsForWork(terms), kMostPatternPieces), 1, std::max(n, 1)));
  // Piece c holds columns from[c] .. from[c + 1] - 1.
  std::vector<int32_t> from(size_t(pieces) + 1, n);
  from[0] = 0;
  for (int32_t c = 1; c < pieces; ++c)
    from[size_t(c)] = int32_t(std::lower_bound(a.Start.begin(), a.Start.begin() + n, terms * c / pieces) - a.Start.begin());
  TRowPattern r;
  r.Start.assign(size_t(n) + 1, 0);
  r.Diagonal.assign(size_t(n), UINT32_MAX);
  // Each piece's terms per row, then where its terms of the row begin.
  std::vector<uint32_t> at(size_t(pieces) * size_t(n), 0);
  ParallelFor(pieces, [&](int64_t c) {
    uint32_t* count = at.data() + size_t(c) * size_t(n);
    for (int32_t j = from[size_t(c)]; j < from[size_t(c) + 1]; ++j) {
      const int32_t y = position[size_t(j)];
      for (int64_t p = a.Start[size_t(j)]; p < a.Start[size_t(j) + 1]; ++p) {
        const int32_t x = position[size_t(a.Row[size_t(p)])];
        if (x == y)
          r.Diagonal[size_t(j)] = uint32_t(p);
        else
          ++count[std::max(x, y)];
      }
    }
  }, pieces);
  for (int32_t k = 0; k < n; ++k) {
    uint64_t next = uint64_t(r.Start[size_t(k)]);
    for (int32_t c = 0; c < pieces; ++c) {
      uint32_t& x = at[size_t(c) * size_t(n) + size_t(k)];
      const uint32_t count = x;
      x = uint32_t(next);
      next += count;
    }
    r.Start[size_t(k) + 1] = int64_t(next);
  }
  r.Column.resize(size_t(r.Start[size_t(n)]));
  r.Source.resize(r.Column.size());
  ParallelFor(pieces, [&](int64_t c) {
    uint32_t* next = at.data() + size_t(c) * size_t(n);
    for (int32_t j = from[size_t(c)]; j < from[size_t(c) + 1]; ++j) {
      const int32_t y = position[size_t(j)];
      for (int64_t p = a.Start[size_t(j)]; p < a.Start[size_t(j) + 1]; ++p) {
        const int32_t x = position[size_t(a.Row[size_t(p)])];
        if (x == y) continue;
        const uint32_t q = next[std::max(x, y)]++;
        r.Column[q] = std::min(x, y);
        r.Source[q] = uint32_t(p);
      }
    }
  }, pieces);
  return r;
}

// The lower triangle of s in its order, by columns with their rows
// increasing, from the row pattern of an order whose position post[k] is
// s's position k (and renamed the inverse): rows taken in increasing order
// fill each column in increasing order.
void LowerPattern(const TRowPattern& r, const std::vector<int32_t>& post, const std::vector<int32_t>& renamed,
                  TSupernodalStructure& s) {
  const int32_t n = s.N;
  // Runs of rows of about equal terms, each counted and filled on a thread
  // of its own; a column takes the runs' rows in their order, so its rows
  // stay increasing whatever the number of runs.
  const int64_t terms = r.Start[size_t(n)];
  const int32_t pieces =
      int32_t(std::clamp<int64_t>(std::min<int64_t>(ThreadsForWork(terms), kMostPatternPieces), 1, std::max(n, 1)));
  // Rows k of the new order that piece c takes: from[c] .. from[c + 1] - 1,
  // row post[k] of the row pattern.
  std::vector<int32_t> from(size_t(pieces) + 1, n);
  from[0] = 0;
  {
    int32_t c = 1;
    int64_t done = 0;
    for (int32_t k = 0; k < n && c < pieces; ++k) {
      while (c < pieces && done >= terms * c / pieces) from[size_t(c++)] = k;
      const int32_t row = post[size_t(k)];
      done += r.Start[size_t(row) + 1] - r.Start[size_t(row)];
    }
  }
  std::vector<uint32_t> at(size_t(pieces) * size_t(n), 0);
  ParallelFor(pieces, [&](int64_t c) {
    uint32_t* count = at.data() + size_t(c) * size_t(n);
    for (int32_t k = from[size_t(c)]; k < from[size_t(c) + 1]; ++k) {
      if (r.Diagonal[size_t(s.Order[size_t(k)])] != UINT32_MAX) ++count[k];
      const int32_t row = post[size_t(k)];
      for (int64_t p = r.Start[size_t(row)]; p < r.Start[size_t(row) + 1]; ++p)
        ++count[renamed[size_t(r.Column[size_t(p)])]];
    }
  }, pieces);
  s.MatrixStart.assign(size_t(n) + 1, 0);
  for (int32_t k = 0; k < n; ++k) {
    uint64_t next = uint64_t(s.MatrixStart[size_t(k)]);
    for (int32_t c = 0; c < pieces; ++c) {
      uint32_t& x = at[size_t(c) * size_t(n) + size_t(k)];
      const uint32_t count = x;
      x = uint32_t(next);
      next += count;
    }
    s.MatrixStart[size_t(k) + 1] = int64_t(next);
  }
  s.MatrixRow.resize(size_t(s.MatrixStart[size_t(n)]));
  s.MatrixSource.resize(s.MatrixRow.size());
  ParallelFor(pieces, [&](int64_t c) {
    uint32_t* next = at.data() + size_t(c) * size_t(n);
    for (int32_t k = from[size_t(c)]; k < from[size_t(c) + 1]; ++k) {
      // Column k's diagonal first: its other rows lie below, taken later.
      if (const uint32_t d = r.Diagonal[size_t(s.Order[size_t(k)])]; d != UINT32_MAX) {
        const uint32_t q = next[k]++;
        s.MatrixRow[q] = k;
        s.MatrixSource[q] = d;
      }
      const int32_t row = post[size_t(k)];
      for (int64_t p = r.Start[size_t(row)]; p < r.Start[size_t(row) + 1]; ++p) {
        const uint32_t q = next[renamed[size_t(r.Column[size_t(p)])]]++;
        s.MatrixRow[q] = k;
        s.MatrixSource[q] = r.Source[size_t(p)];
      }
    }
  }, pieces);
}

std::vector<int32_t> EliminationTree(const TRowPattern& r) {
  const int32_t n = int32_t(r.Start.size()) - 1;
  std::vector<int32_t> parent(size_t(n), -1), ancestor(size_t(n), -1);
  for (int32_t k = 0; k < n; ++k)
    for (int64_t p = r.Start[size_t(k)]; p < r.Start[size_t(k) + 1]; ++p) {
      for (int32_t i = r.Column[size_t(p)]; i != -1 && i < k;) {
        const int32_t next = ancestor[size_t(i)];
        ancestor[size_t(i)] = k;
        if (next == -1) parent[size_t(i)] = k;
        i = next;
      }
    }
  return parent;
}

// post[k] = the column that comes k-th in a depth-first postorder, children
// in increasing order.
std::vector<int32_t> Postorder(const std::vector<int32_t>& parent) {
  const int32_t n = int32_t(parent.size());
  std::vector<int32_t> head(size_t(n), -1), next(size_t(n), -1), post, stack;
  post.reserve(static_cast<size_t>(n));
  for (int32_t j = n - 1; j >= 0; --j) {
    if (parent[size_t(j)] == -1) continue;
    next[size_t(j)] = head[size_t(parent[size_t(j)])];
    head[size_t(parent[size_t(j)])] = j;
  }
  for (int32_t root = 0; root < n; ++root) {
    if (parent[size_t(root)] != -1) continue;
    stack.push_back(root);
    while (!stack.empty()) {
      const int32_t p = stack.back();
      const int32_t c = head[size_t(p)];
      if (c == -1) {
        stack.pop_back();
        post.push_back(p);
      } else {
        head[size_t(p)] = next[size_t(c)];
        stack.push_back(c);
      }
    }
  }
  return post;
}

// The least common ancestor step of the column counts: whether column j
// is a leaf of row i's subtree (jleaf 1 the first, 2 a later one), and for
// a later leaf the least common ancestor of it and the leaf before.
int32_t RowSubtreeLeaf(int32_t i, int32_t j, const std::vector<int32_t>& first, std::vector<int32_t>& maxFirst,
                       std::vector<int32_t>& prevLeaf, std::vector<int32_t>& ancestor, int32_t& jleaf) {
  jleaf = 0;
  if (i <= j || first[size_t(j)] <= maxFirst[size_t(i)]) return -1;
  maxFirst[size_t(i)] = first[size_t(j)];
  const int32_t jprev = prevLeaf[size_t(i)];
  prevLeaf[size_t(i)] = j;
  jleaf = jprev == -1 ? 1 : 2;
  if (jleaf == 1) return i;
  int32_t q = jprev;
  while (q != ancestor[size_t(q)]) q = ancestor[size_t(q)];
  for (int32_t k = jprev; k != q;) {
    const int32_t up = ancestor[size_t(k)];
    ancestor[size_t(k)] = q;
    k = up;
  }
  return q;
}

// Column counts of L, diagonal included, of the lower triangle of s in a
// postorder of its elimination tree: each row's subtree counted by its
// leaves, in time about that of the matrix's terms (Gilbert, Ng and Peyton).
std::vector<int32_t> ColumnCounts(const TSupernodalStructure& s) {
  const int32_t n = s.N;
  std::vector<int32_t> first(size_t(n), -1), maxFirst(size_t(n), -1), prevLeaf(size_t(n), -1), delta(size_t(n), 0);
  std::vector<int32_t> ancestor(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    delta[size_t(k)] = first[size_t(k)] == -1 ? 1 : 0;
    for (int32_t j = k; j != -1 && first[size_t(j)] == -1; j = s.Parent[size_t(j)]) first[size_t(j)] = k;
    ancestor[size_t(k)] = k;
  }
  for (int32_t j = 0; j < n; ++j) {
    const int32_t parent = s.Parent[size_t(j)];
    if (parent != -1) --delta[size_t(parent)];
    for (int64_t p = s.MatrixStart[size_t(j)]; p < s.MatrixStart[size_t(j) + 1]; ++p) {
      int32_t jleaf = 0;
      const int32_t q = RowSubtreeLeaf(s.MatrixRow[size_t(p)], j, first, maxFirst, prevLeaf, ancestor, jleaf);
      if (jleaf >= 1) ++delta[size_t(j)];
      if (jleaf == 2) --delta[size_t(q)];
    }
    if (parent != -1) ancestor[size_t(j)] = parent;
  }
  for (int32_t j = 0; j < n; ++j)
    if (s.Parent[size_t(j)] != -1) delta[size_t(s.Parent[size_t(j)])] += delta[size_t(j)];
  return delta;
}

int64_t Trapezoid(int64_t columns, int64_t firstCount) { return columns * firstCount - columns * (columns - 1) / 2; }

// Whether a merged supernode of that many columns and share of zeros is
// still worth its dense blocks.
bool WorthMerging(int64_t columns, int64_t zeros, int64_t total) {
  if (columns <= 4) return true;
  const double share = total > 0 ? double(zeros) / double(total) : 0.0;
  if (columns <= 16) return share < 0.8;
  if (columns <= 48) return share < 0.1;
  return share < 0.05;
}

// Multiply-adds, times two, of the partial factorisation of a front of m
// rows and its first nc columns (as FactorFlops counts them).
double FrontFlops(double nc, double m) {
  // Sum over r = m - nc .. m - 1 of r (r + 1) + r.
  auto squares = [](double x) { return x * (x + 1) * (2 * x + 1) / 6; };
  const double a = m - nc, b = m - 1;
  return squares(b) - squares(a - 1) + 2 * (a + b) * nc / 2;
}

// The cost of a supernode in the units of its arithmetic: its flops and,
// for each term of its front, the passes of memory that clear, assemble
// and hand on a front whatever its columns.
constexpr double kFrontTermCost = 16;
double SupernodeCost(double nc, double m) { return FrontFlops(nc, m) + kFrontTermCost * m * m; }

}  // namespace

TSupernodalStructure AnalyseSupernodes(const TSymmetricMatrix& a, const std::vector<int32_t>& order) {
  TSupernodalStructure s;
  const int32_t n = a.N;
  s.N = n;
  // The order made a postorder of its own elimination tree, so that every
  // subtree is a run of columns.
  s.Position.assign(size_t(n), 0);
  for (int32_t k = 0; k < n; ++k) s.Position[size_t(order[size_t(k)])] = k;
  TRowPattern rows = RowPattern(a, s.Position);
  const std::vector<int32_t> tree = EliminationTree(rows);
  const std::vector<int32_t> post = Postorder(tree);
  s.Order.resize(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) s.Order[size_t(k)] = order[size_t(post[size_t(k)])];
  for (int32_t k = 0; k < n; ++k) s.Position[size_t(s.Order[size_t(k)])] = k;
  // A postorder keeps every column below its parent, so the tree of the
  // new order is the same tree with its columns renamed.
  std::vector<int32_t> renamed(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) renamed[size_t(post[size_t(k)])] = k;
  s.Parent.resize(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const int32_t up = tree[size_t(post[size_t(k)])];
    s.Parent[size_t(k)] = up < 0 ? -1 : renamed[size_t(up)];
  }
  LowerPattern(rows, post, renamed, s);
  rows = TRowPattern();

  s.ColumnCount = ColumnCounts(s);
  std::vector<int32_t> mark(size_t(n), -1);
  for (int32_t c : s.ColumnCount) s.FactorNonzeros += c;

  // Fundamental supernodes: column j joins j - 1 when it is its parent and
  // only child and the structures agree.
  std::vector<int32_t> children(size_t(n), 0);
  for (int32_t j = 0; j < n; ++j)
    if (s.Parent[size_t(j)] >= 0) ++children[size_t(s.Parent[size_t(j)])];
  std::vector<int32_t> first;  // of the fundamental supernodes
  for (int32_t j = 0; j < n; ++j)
    if (j == 0 || s.Parent[size_t(j - 1)] != j || s.ColumnCount[size_t(j - 1)] != s.ColumnCount[size_t(j)] + 1 ||
        children[size_t(j)] != 1)
      first.push_back(j);
  const int32_t nf = int32_t(first.size());
  first.push_back(n);
  std::vector<int32_t> superOf(static_cast<size_t>(n));
  for (int32_t f = 0; f < nf; ++f)
    for (int32_t j = first[size_t(f)]; j < first[size_t(f) + 1]; ++j) superOf[size_t(j)] = f;

  // Relaxed amalgamation, from the roots down: a supernode takes the child
  // that ends right before it while the zeros stay few.
  std::vector<int32_t> cols(static_cast<size_t>(nf)), count(static_cast<size_t>(nf)), rep(static_cast<size_t>(nf));
  std::vector<int64_t> nonzeros(static_cast<size_t>(nf));
  std::vector<int32_t> start(first.begin(), first.end() - 1);
  for (int32_t f = 0; f < nf; ++f) {
    cols[size_t(f)] = first[size_t(f) + 1] - first[size_t(f)];
    count[size_t(f)] = s.ColumnCount[size_t(first[size_t(f)])];
    nonzeros[size_t(f)] = Trapezoid(cols[size_t(f)], count[size_t(f)]);
    rep[size_t(f)] = f;
  }
  auto find = [&](int32_t f) {
    while (rep[size_t(f)] != f) f = rep[size_t(f)] = rep[size_t(rep[size_t(f)])];
    return f;
  };
  auto superParent = [&](int32_t f) {
    const int32_t last = first[size_t(f) + 1] - 1;
    return s.Parent[size_t(last)] < 0 ? -1 : find(superOf[size_t(s.Parent[size_t(last)])]);
  };
  for (int32_t f = nf - 1; f >= 0; --f) {
    if (find(f) != f) continue;
    while (start[size_t(f)] > 0) {
      const int32_t c = find(superOf[size_t(start[size_t(f)] - 1)]);
      // The original supernode at the end of c decides c's parent.
      const int32_t tail = superOf[size_t(start[size_t(f)] - 1)];
      if (c == f || superParent(tail) != f) break;
      const int64_t mc = cols[size_t(c)] + cols[size_t(f)];
      const int64_t mcount = int64_t(cols[size_t(c)]) + count[size_t(f)];
      const int64_t total = Trapezoid(mc, mcount);
      const int64_t zeros = total - nonzeros[size_t(c)] - nonzeros[size_t(f)];
      // Merged where the zeros it brings in cost less than a front of its own.
      const bool cheaper = SupernodeCost(double(mc), double(mcount)) <=
                           SupernodeCost(cols[size_t(c)], count[size_t(c)]) +
                               SupernodeCost(cols[size_t(f)], count[size_t(f)]);
      if (!WorthMerging(mc, zeros, total) && !cheaper) break;
      rep[size_t(c)] = f;
      start[size_t(f)] = start[size_t(c)];
      cols[size_t(f)] = int32_t(mc);
      count[size_t(f)] = int32_t(mcount);
      nonzeros[size_t(f)] += nonzeros[size_t(c)];
    }
  }
  s.SuperFirst.clear();
  for (int32_t f = 0; f < nf; ++f)
    if (find(f) == f) s.SuperFirst.push_back(start[size_t(f)]);
  std::sort(s.SuperFirst.begin(), s.SuperFirst.end());
  s.SuperCount = int32_t(s.SuperFirst.size());
  s.SuperFirst.push_back(n);
  std::vector<int32_t> superOfColumn(static_cast<size_t>(n));
  for (int32_t t = 0; t < s.SuperCount; ++t)
    for (int32_t j = s.SuperFirst[size_t(t)]; j < s.SuperFirst[size_t(t) + 1]; ++j) superOfColumn[size_t(j)] = t;

  // Row structures, children before parents: the terms of A below the
  // supernode's columns and the rows below of its children.
  s.RowStart.assign(1, 0);
  s.Rows.clear();
  s.SuperParent.assign(size_t(s.SuperCount), -1);
  std::vector<std::vector<int32_t>> kids(size_t(s.SuperCount));
  std::fill(mark.begin(), mark.end(), -1);
  std::vector<int32_t> below;
  for (int32_t t = 0; t < s.SuperCount; ++t) {
    const int32_t f = s.SuperFirst[size_t(t)], l = s.SuperFirst[size_t(t) + 1] - 1;
    below.clear();
    auto add = [&](int32_t r) {
      if (r > l && mark[size_t(r)] != t) {
        mark[size_t(r)] = t;
        below.push_back(r);
      }
    };
    for (int32_t j = f; j <= l; ++j)
      for (int64_t p = s.MatrixStart[size_t(j)]; p < s.MatrixStart[size_t(j) + 1]; ++p) add(s.MatrixRow[size_t(p)]);
    for (int32_t c : kids[size_t(t)])
      for (int64_t p = s.RowStart[size_t(c)] + s.Columns(c); p < s.RowStart[size_t(c) + 1]; ++p) add(s.Rows[size_t(p)]);
    std::sort(below.begin(), below.end());
    for (int32_t j = f; j <= l; ++j) s.Rows.push_back(j);
    s.Rows.insert(s.Rows.end(), below.begin(), below.end());
    s.RowStart.push_back(int64_t(s.Rows.size()));
    if (!below.empty()) {
      s.SuperParent[size_t(t)] = superOfColumn[size_t(below.front())];
      kids[size_t(s.SuperParent[size_t(t)])].push_back(t);
    }
    const double m = s.Height(t), c = s.Columns(t);
    s.FactorStored += int64_t(m * c);
    s.FrontTerms += m * m;
    // Column k of the block: (m - k - 1) terms, each updating the terms
    // below and right of it.
    for (int32_t k = 0; k < int32_t(c); ++k) {
      const double r = m - k - 1;
      s.FactorFlops += r * (r + 1) + r;
    }
  }
  return s;
}

}  // namespace solver
