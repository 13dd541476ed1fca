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

std::vector<int32_t> FillReducingOrder(const TSymmetricMatrix& a, const std::vector<int32_t>& group) {
  const int32_t neq = a.N;
  // Vertices: the nodes in the order of their first equation.
  std::vector<int32_t> vertexOf(size_t(std::max(0, neq)));
  int32_t nv = 0;
  if (group.empty()) {
    std::iota(vertexOf.begin(), vertexOf.end(), 0);
    nv = neq;
  } else {
    std::unordered_map<int32_t, int32_t> index;
    for (int32_t e = 0; e < neq; ++e) {
      auto [it, added] = index.emplace(group[size_t(e)], nv);
      if (added) ++nv;
      vertexOf[size_t(e)] = it->second;
    }
  }
  std::vector<int32_t> eqStart(size_t(nv) + 1, 0), eqs(size_t(std::max(0, neq)));
  for (int32_t e = 0; e < neq; ++e) ++eqStart[size_t(vertexOf[size_t(e)]) + 1];
  for (int32_t v = 0; v < nv; ++v) eqStart[size_t(v) + 1] += eqStart[size_t(v)];
  {
    std::vector<int32_t> next(eqStart.begin(), eqStart.end() - 1);
    for (int32_t e = 0; e < neq; ++e) eqs[size_t(next[size_t(vertexOf[size_t(e)])]++)] = e;
  }
  // The node graph, each edge once in each direction: a node's equations
  // share most of their couplings, so each neighbour is taken once per
  // node by a mark.
  std::vector<std::vector<int32_t>> nb(static_cast<size_t>(nv));
  {
    std::vector<int32_t> seen(size_t(nv), -1);
    for (int32_t v = 0; v < nv; ++v)
      for (int32_t k = eqStart[size_t(v)]; k < eqStart[size_t(v) + 1]; ++k) {
        const int32_t j = eqs[size_t(k)];
        for (int64_t p = a.Start[size_t(j)]; p < a.Start[size_t(j) + 1]; ++p) {
          const int32_t u = vertexOf[size_t(a.Row[size_t(p)])];
          if (u == v || seen[size_t(u)] == v) continue;
          seen[size_t(u)] = v;
          nb[size_t(u)].push_back(v);
          nb[size_t(v)].push_back(u);
        }
      }
  }
  for (auto& l : nb) {
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
  }
  // Components one after another, each from its lowest vertex.
  std::vector<int32_t> order;
  order.reserve(size_t(std::max(0, neq)));
  std::vector<int32_t> local(size_t(nv), -1), members;
  for (int32_t root = 0; root < nv; ++root) {
    if (local[size_t(root)] >= 0) continue;
    members.assign(1, root);
    local[size_t(root)] = 0;
    for (size_t h = 0; h < members.size(); ++h)
      for (int32_t w : nb[size_t(members[h])])
        if (local[size_t(w)] < 0) {
          local[size_t(w)] = int32_t(members.size());
          members.push_back(w);
        }
    TGraph g;
    g.N = int32_t(members.size());
    g.Start.assign(size_t(g.N) + 1, 0);
    std::vector<int32_t> weight(size_t(g.N));
    for (int32_t i = 0; i < g.N; ++i) {
      const int32_t v = members[size_t(i)];
      for (int32_t w : nb[size_t(v)]) g.Adjacent.push_back(local[size_t(w)]);
      g.Start[size_t(i) + 1] = int32_t(g.Adjacent.size());
      weight[size_t(i)] = eqStart[size_t(v) + 1] - eqStart[size_t(v)];
    }
    std::vector<int32_t> part;
    if (g.N >= kDissectionMinimum) part = DissectionOrder(g, weight);
    if (part.empty()) part = MinimumDegreeOrder(g);
    for (int32_t i : part) {
      const int32_t v = members[size_t(i)];
      for (int32_t k = eqStart[size_t(v)]; k < eqStart[size_t(v) + 1]; ++k) order.push_back(eqs[size_t(k)]);
    }
  }
  return order;
}

}  // namespace solver
