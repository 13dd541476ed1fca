#include "solver/FillOrdering.h"

#include <metis.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <unordered_map>
#include <utility>

namespace solver {

TSymmetricMatrix SymmetricFromProfile(const double* matrix, const int32_t* address, int32_t neq) {
  TSymmetricMatrix a;
  a.N = std::max(0, neq);
  a.Start.assign(size_t(a.N) + 1, 0);
  // Profile column j holds row j of the lower triangle: count per column
  // of the lower triangle first.
  for (int32_t j = 1; j <= a.N; ++j) {
    const double* col = matrix + (address[j] - 1);
    const int32_t h = address[j + 1] - address[j];
    ++a.Start[size_t(j)];  // the diagonal
    for (int32_t t = 1; t < h; ++t)
      if (col[t] != 0) ++a.Start[size_t(j - t)];
  }
  for (int32_t c = 0; c < a.N; ++c) a.Start[size_t(c) + 1] += a.Start[size_t(c)];
  a.Row.resize(size_t(a.Start[size_t(a.N)]));
  a.Value.resize(a.Row.size());
  std::vector<int64_t> next(a.Start.begin(), a.Start.end() - 1);
  // Rows j in increasing order reach each column in increasing order.
  for (int32_t j = 1; j <= a.N; ++j) {
    const double* col = matrix + (address[j] - 1);
    const int32_t h = address[j + 1] - address[j];
    for (int32_t t = h - 1; t >= 1; --t) {
      if (col[t] == 0) continue;
      const int64_t p = next[size_t(j - t - 1)]++;
      a.Row[size_t(p)] = j - 1;
      a.Value[size_t(p)] = col[t];
    }
    const int64_t p = next[size_t(j - 1)]++;
    a.Row[size_t(p)] = j - 1;
    a.Value[size_t(p)] = col[0];
  }
  return a;
}

std::vector<int32_t> MinimumDegreeOrder(const TGraph& g) {
  const int32_t n = g.N;
  std::vector<std::vector<int32_t>> adj(size_t(std::max(0, n)));
  for (int32_t v = 0; v < n; ++v) {
    adj[size_t(v)].assign(g.Adjacent.begin() + g.Start[size_t(v)], g.Adjacent.begin() + g.Start[size_t(v) + 1]);
    std::sort(adj[size_t(v)].begin(), adj[size_t(v)].end());
    adj[size_t(v)].erase(std::unique(adj[size_t(v)].begin(), adj[size_t(v)].end()), adj[size_t(v)].end());
  }
  std::set<std::pair<int32_t, int32_t>> queue;  // (degree, vertex)
  for (int32_t v = 0; v < n; ++v) queue.insert({int32_t(adj[size_t(v)].size()), v});
  std::vector<int32_t> order;
  order.reserve(size_t(std::max(0, n)));
  std::vector<int32_t> merged;
  while (!queue.empty()) {
    const int32_t v = queue.begin()->second;
    queue.erase(queue.begin());
    order.push_back(v);
    const std::vector<int32_t> nb = std::move(adj[size_t(v)]);
    // The neighbours of v become a clique of the remaining graph.
    for (int32_t u : nb) {
      std::vector<int32_t>& au = adj[size_t(u)];
      queue.erase({int32_t(au.size()), u});
      merged.clear();
      std::set_union(au.begin(), au.end(), nb.begin(), nb.end(), std::back_inserter(merged));
      merged.erase(std::remove_if(merged.begin(), merged.end(), [&](int32_t w) { return w == u || w == v; }),
                   merged.end());
      au.swap(merged);
      queue.insert({int32_t(au.size()), u});
    }
  }
  return order;
}

namespace {

// Nested dissection of a connected graph by METIS, vertices weighted by
// their freedoms; empty when METIS fails.
std::vector<int32_t> DissectionOrder(const TGraph& g, const std::vector<int32_t>& weight) {
  static_assert(sizeof(idx_t) == sizeof(int32_t), "METIS with 32-bit indices");
  idx_t n = g.N;
  std::vector<idx_t> xadj(g.Start.begin(), g.Start.end()), adjncy(g.Adjacent.begin(), g.Adjacent.end());
  std::vector<idx_t> vwgt(weight.begin(), weight.end());
  std::vector<idx_t> perm(static_cast<size_t>(n)), iperm(static_cast<size_t>(n));
  idx_t options[METIS_NOPTIONS];
  METIS_SetDefaultOptions(options);
  options[METIS_OPTION_NUMBERING] = 0;
  // A fixed seed: one graph, one order, on every run.
  options[METIS_OPTION_SEED] = 42;
  if (METIS_NodeND(&n, xadj.data(), adjncy.data(), vwgt.data(), options, perm.data(), iperm.data()) != METIS_OK)
    return {};
  return std::vector<int32_t>(perm.begin(), perm.end());
}

}  // namespace

namespace {

// The vertex of each equation: its node's, the nodes numbered in the order
// of their first equations. Returns the number of vertices. Node names
// within a range a few times the equations' take a table, others a map.
int32_t NodeVertices(const std::vector<int32_t>& group, int32_t neq, std::vector<int32_t>& vertexOf) {
  vertexOf.resize(size_t(std::max(0, neq)));
  if (group.empty()) {
    std::iota(vertexOf.begin(), vertexOf.end(), 0);
    return neq;
  }
  int32_t nv = 0;
  const auto [low, high] = std::minmax_element(group.begin(), group.begin() + neq);
  const int64_t range = neq > 0 ? int64_t(*high) - *low + 1 : 0;
  if (range <= 4 * int64_t(neq) + 64) {
    std::vector<int32_t> index(size_t(range), -1);
    for (int32_t e = 0; e < neq; ++e) {
      int32_t& v = index[size_t(int64_t(group[size_t(e)]) - *low)];
      if (v < 0) v = nv++;
      vertexOf[size_t(e)] = v;
    }
    return nv;
  }
  std::unordered_map<int32_t, int32_t> index;
  for (int32_t e = 0; e < neq; ++e) {
    auto [it, added] = index.emplace(group[size_t(e)], nv);
    if (added) ++nv;
    vertexOf[size_t(e)] = it->second;
  }
  return nv;
}

// Neighbourhoods of more vertices than this are not tested for a clique,
// nor those whose neighbours have more neighbours than the square of it
// together (a vertex beside a hub, such as a rigid body joined to many
// nodes, stays with the dissection rather than cost the hub's list).
constexpr int32_t kSimplicialDegree = 24;
constexpr int64_t kSimplicialWork = int64_t(kSimplicialDegree) * kSimplicialDegree;

// Whether the neighbours of v are all joined to one another (false where
// the test would cost more than kSimplicialWork); mark and stamp are
// scratch of the graph's size.
bool Simplicial(const TGraph& g, int32_t v, std::vector<int32_t>& mark, int32_t& stamp) {
  const int32_t* nb = g.Adjacent.data() + g.Start[size_t(v)];
  const int32_t degree = g.Start[size_t(v) + 1] - g.Start[size_t(v)];
  if (degree > kSimplicialDegree) return false;
  int64_t work = 0;
  for (int32_t i = 0; i + 1 < degree; ++i) work += g.Start[size_t(nb[i]) + 1] - g.Start[size_t(nb[i])];
  if (work > kSimplicialWork) return false;
  for (int32_t i = 0; i + 1 < degree; ++i) {
    const int32_t x = nb[i];
    ++stamp;
    for (int32_t p = g.Start[size_t(x)]; p < g.Start[size_t(x) + 1]; ++p) mark[size_t(g.Adjacent[size_t(p)])] = stamp;
    for (int32_t k = i + 1; k < degree; ++k)
      if (mark[size_t(nb[k])] != stamp) return false;
  }
  return true;
}

// Components of fewer vertices are dissected whole: there the dissection
// costs little, and small models keep the order they had.
constexpr int32_t kSimplicialMinimum = 4096;

// The order of a connected graph: first the vertices whose neighbours are
// all joined to one another (the middle node of a nine-node plate, the free
// end of a bar), which add no fill whenever they go first and leave the
// rest connected, then the nested dissection of the rest, which is the
// smaller for them; empty when METIS fails.
std::vector<int32_t> SimplicialFirstOrder(const TGraph& g, const std::vector<int32_t>& weight) {
  std::vector<int32_t> mark(size_t(g.N), -1), order, restOf(size_t(g.N), -1), rest;
  int32_t stamp = 0;
  for (int32_t v = 0; v < g.N; ++v) {
    if (Simplicial(g, v, mark, stamp)) {
      order.push_back(v);
    } else {
      restOf[size_t(v)] = int32_t(rest.size());
      rest.push_back(v);
    }
  }
  if (order.empty()) return DissectionOrder(g, weight);
  TGraph r;
  r.N = int32_t(rest.size());
  r.Start.assign(size_t(r.N) + 1, 0);
  std::vector<int32_t> restWeight(size_t(r.N));
  for (int32_t i = 0; i < r.N; ++i) {
    const int32_t v = rest[size_t(i)];
    for (int32_t p = g.Start[size_t(v)]; p < g.Start[size_t(v) + 1]; ++p)
      if (const int32_t w = restOf[size_t(g.Adjacent[size_t(p)])]; w >= 0) r.Adjacent.push_back(w);
    r.Start[size_t(i) + 1] = int32_t(r.Adjacent.size());
    restWeight[size_t(i)] = weight[size_t(v)];
  }
  std::vector<int32_t> part;
  if (r.N >= kDissectionMinimum) {
    part = DissectionOrder(r, restWeight);
    if (part.empty()) return {};
  } else {
    part = MinimumDegreeOrder(r);
  }
  for (const int32_t i : part) order.push_back(rest[size_t(i)]);
  return order;
}

}  // namespace

std::vector<int32_t> AlikeEquationGroups(const TSymmetricMatrix& a) {
  const int32_t neq = a.N;
  if (neq < 2) return {};
  // The couplings above each equation's diagonal (its row left of it),
  // increasing: columns taken in order reach each row in order.
  std::vector<int64_t> upStart(size_t(neq) + 1, 0);
  for (int32_t j = 0; j < neq; ++j)
    for (int64_t p = a.Start[size_t(j)]; p < a.Start[size_t(j) + 1]; ++p)
      if (a.Row[size_t(p)] != j) ++upStart[size_t(a.Row[size_t(p)]) + 1];
  for (int32_t e = 0; e < neq; ++e) upStart[size_t(e) + 1] += upStart[size_t(e)];
  std::vector<int32_t> up(static_cast<size_t>(upStart[size_t(neq)]));
  {
    std::vector<int64_t> next(upStart.begin(), upStart.end() - 1);
    for (int32_t j = 0; j < neq; ++j)
      for (int64_t p = a.Start[size_t(j)]; p < a.Start[size_t(j) + 1]; ++p)
        if (a.Row[size_t(p)] != j) up[size_t(next[size_t(a.Row[size_t(p)])]++)] = j;
  }
  // Equation e's couplings, itself included, increasing: those left of
  // it, then its column (whose diagonal comes first).
  const auto length = [&](int32_t e) {
    return upStart[size_t(e) + 1] - upStart[size_t(e)] + a.Start[size_t(e) + 1] - a.Start[size_t(e)];
  };
  const auto term = [&](int32_t e, int64_t i) {
    const int64_t left = upStart[size_t(e) + 1] - upStart[size_t(e)];
    return i < left ? up[size_t(upStart[size_t(e)] + i)] : a.Row[size_t(a.Start[size_t(e)] + i - left)];
  };
  std::vector<int32_t> group(static_cast<size_t>(neq));
  bool joined = false;
  group[0] = 0;
  for (int32_t e = 1; e < neq; ++e) {
    bool alike = length(e) == length(e - 1);
    for (int64_t i = 0, n = length(e); alike && i < n; ++i) alike = term(e, i) == term(e - 1, i);
    group[size_t(e)] = alike ? group[size_t(e) - 1] : e;
    joined = joined || alike;
  }
  if (!joined) return {};
  return group;
}

std::vector<int32_t> FillReducingOrder(const TSymmetricMatrix& a, const std::vector<int32_t>& given) {
  const int32_t neq = a.N;
  // Without nodes the graph would be that of the equations, which holds
  // each coupling of two nodes once for every pair of their freedoms: its
  // dissection costs about twice the nodes' (three freedoms a node).
  const std::vector<int32_t> found = given.empty() ? AlikeEquationGroups(a) : std::vector<int32_t>{};
  const std::vector<int32_t>& group = given.empty() ? found : given;
  // Vertices: the nodes in the order of their first equation.
  std::vector<int32_t> vertexOf;
  const int32_t nv = NodeVertices(group, neq, vertexOf);
  std::vector<int32_t> eqStart(size_t(nv) + 1, 0), eqs(size_t(std::max(0, neq)));
  for (int32_t e = 0; e < neq; ++e) ++eqStart[size_t(vertexOf[size_t(e)]) + 1];
  for (int32_t v = 0; v < nv; ++v) eqStart[size_t(v) + 1] += eqStart[size_t(v)];
  {
    std::vector<int32_t> next(eqStart.begin(), eqStart.end() - 1);
    for (int32_t e = 0; e < neq; ++e) eqs[size_t(next[size_t(vertexOf[size_t(e)])]++)] = e;
  }
  // The node graph, each edge once in each direction, neighbours in
  // increasing order: the couplings each node's equations reach, each
  // neighbour taken once per node by a mark (a node's equations share most
  // of their couplings), then both directions laid out by counting; an edge
  // found from both of its nodes is taken once.
  TGraph whole;
  whole.N = nv;
  {
    std::vector<int32_t> reachStart(size_t(nv) + 1, 0), reached, seen(size_t(nv), -1);
    for (int32_t v = 0; v < nv; ++v) {
      for (int32_t k = eqStart[size_t(v)]; k < eqStart[size_t(v) + 1]; ++k) {
        const int32_t j = eqs[size_t(k)];
        for (int64_t p = a.Start[size_t(j)]; p < a.Start[size_t(j) + 1]; ++p) {
          const int32_t u = vertexOf[size_t(a.Row[size_t(p)])];
          if (u == v || seen[size_t(u)] == v) continue;
          seen[size_t(u)] = v;
          reached.push_back(u);
        }
      }
      reachStart[size_t(v) + 1] = int32_t(reached.size());
    }
    whole.Start.assign(size_t(nv) + 1, 0);
    for (int32_t v = 0; v < nv; ++v) {
      whole.Start[size_t(v) + 1] += reachStart[size_t(v) + 1] - reachStart[size_t(v)];
      for (int32_t p = reachStart[size_t(v)]; p < reachStart[size_t(v) + 1]; ++p) ++whole.Start[size_t(reached[size_t(p)]) + 1];
    }
    for (int32_t v = 0; v < nv; ++v) whole.Start[size_t(v) + 1] += whole.Start[size_t(v)];
    whole.Adjacent.resize(size_t(whole.Start[size_t(nv)]));
    std::vector<int32_t> next(whole.Start.begin(), whole.Start.end() - 1);
    for (int32_t v = 0; v < nv; ++v)
      for (int32_t p = reachStart[size_t(v)]; p < reachStart[size_t(v) + 1]; ++p) {
        const int32_t u = reached[size_t(p)];
        whole.Adjacent[size_t(next[size_t(v)]++)] = u;
        whole.Adjacent[size_t(next[size_t(u)]++)] = v;
      }
    // Sorted, each list without the edges it holds twice; packed in place.
    int32_t kept = 0;
    for (int32_t v = 0; v < nv; ++v) {
      const auto b = whole.Adjacent.begin() + whole.Start[size_t(v)], e = whole.Adjacent.begin() + whole.Start[size_t(v) + 1];
      std::sort(b, e);
      const auto last = std::unique(b, e);
      whole.Start[size_t(v)] = kept;
      kept = int32_t(std::copy(b, last, whole.Adjacent.begin() + kept) - whole.Adjacent.begin());
    }
    whole.Start[size_t(nv)] = kept;
    whole.Adjacent.resize(size_t(kept));
  }
  const auto neighbours = [&](int32_t v) {
    return std::pair(whole.Adjacent.begin() + whole.Start[size_t(v)], whole.Adjacent.begin() + whole.Start[size_t(v) + 1]);
  };
  // Components one after another, each from its lowest vertex.
  std::vector<int32_t> order;
  order.reserve(size_t(std::max(0, neq)));
  std::vector<int32_t> local(size_t(nv), -1), members;
  for (int32_t root = 0; root < nv; ++root) {
    if (local[size_t(root)] >= 0) continue;
    members.assign(1, root);
    local[size_t(root)] = 0;
    for (size_t h = 0; h < members.size(); ++h) {
      const auto [b, e] = neighbours(members[h]);
      for (auto w = b; w != e; ++w)
        if (local[size_t(*w)] < 0) {
          local[size_t(*w)] = int32_t(members.size());
          members.push_back(*w);
        }
    }
    TGraph g;
    g.N = int32_t(members.size());
    g.Start.assign(size_t(g.N) + 1, 0);
    std::vector<int32_t> weight(size_t(g.N));
    for (int32_t i = 0; i < g.N; ++i) {
      const int32_t v = members[size_t(i)];
      const auto [b, e] = neighbours(v);
      for (auto w = b; w != e; ++w) g.Adjacent.push_back(local[size_t(*w)]);
      g.Start[size_t(i) + 1] = int32_t(g.Adjacent.size());
      weight[size_t(i)] = eqStart[size_t(v) + 1] - eqStart[size_t(v)];
    }
    std::vector<int32_t> part;
    if (g.N >= kSimplicialMinimum) part = SimplicialFirstOrder(g, weight);
    else if (g.N >= kDissectionMinimum) part = DissectionOrder(g, weight);
    if (part.empty()) part = MinimumDegreeOrder(g);
    for (int32_t i : part) {
      const int32_t v = members[size_t(i)];
      for (int32_t k = eqStart[size_t(v)]; k < eqStart[size_t(v) + 1]; ++k) order.push_back(eqs[size_t(k)]);
    }
  }
  return order;
}

}  // namespace solver
