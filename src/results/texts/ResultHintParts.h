// What the result hint builders of nodes, bars, supports and design
// results share inside this folder: the hit kinds, the model and view state
// a builder reads, and the interpolation and node expansion they all use.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "results/texts/HitHelpers.h"
#include "results/texts/ResultHints.h"
#include "results/texts/TextContext.h"

class TKorvDataBase;

namespace hints {


// Hit kinds of the result hints.
constexpr uint8_t kHitNode = 0, kHitMidNode = 1, kHitLine = 2, kHitBarPoint = 3, kHitSurface = 4,
                  kHitNodalSupport = 7, kHitLineSupport = 8;
// The line kind whose mid-node carries displacements beside the rib.
constexpr uint8_t kLineKind5 = 5;

// What every builder reads: the model and the active view's state.
struct THintEnv {
  TKorvDataBase* db = nullptr;
  TTextViewState view;
  uint8_t set = 1;
};

inline bool GetEnv(THintEnv& env) {
  TTextContext* c = TextContext();
  env.db = c ? c->Model() : nullptr;
  if (!env.db) return false;
  env.view = c->ViewState();
  env.set = HintResultSet(env.view);
  return true;
}

inline bool LineShown(int64_t line) {
  TTextContext* c = TextContext();
  return !c || c->IsLineShown(line);
}

// Interpolation within a section or half: (1 - t) a + t b.
inline float Lerp(float a, float b, double t) { return float((1 - t) * double(a) + t * double(b)); }

inline float FloatAt(const float* values, size_t i) {
  float v;
  std::memcpy(&v, values + i, sizeof v);
  return v;
}

// Builds the text of each hit (taken as a point on its line) and joins the
// non-empty ones.
template <class F>
void ExpandNode(const std::vector<TAzonositasRec>& hits, F&& build, std::string& text) {
  std::vector<std::string> texts;
  texts.reserve(hits.size());
  for (TAzonositasRec h : hits) {
    h.Kind = kHitBarPoint;
    std::string one;
    build(h, one);
    texts.push_back(std::move(one));
  }
  text = JoinHintTexts(texts);
}

inline void ExpandNodeLines(const TAzonositasRec& hit, void (*build)(const TAzonositasRec&, std::string&),
                     std::string& text) {
  std::vector<TAzonositasRec> hits;
  CollectLineHitsAtNode(hit, hits);
  ExpandNode(hits, build, text);
}


}  // namespace hints
