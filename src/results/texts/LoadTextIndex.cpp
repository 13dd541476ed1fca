/*
 * Answers which loads of one load case act on an entity, and which masses sit on a node, without
 * scanning the tables for each question. Build collects (entity, index) pairs per entity class and
 * sorts them into runs, which Loads and Masses return as spans. For keeps a single shared index
 * and rebuilds it when the model, its change state or the load case differs, so spans taken
 * earlier must not be used after a call that rebuilds.
 */
#include "results/texts/LoadTextIndex.h"

#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "results/texts/TextContext.h"

namespace texts {

TLoadEntityClass LoadEntityClass(uint8_t kind) {
  if (kind == 1) return lecNode;
  if (kind == 30) return lecSupport;
  if ((kind >= 3 && kind <= 13) || (kind >= 20 && kind <= 24)) return lecLine;
  if ((kind >= 15 && kind <= 19) || kind == 33 || kind == 34) return lecSurface;
  if ((kind >= 25 && kind <= 29) || kind == 31 || kind == 32) return lecDomain;
  // lecCount doubles as the answer for kinds without a class, such as 14, and as the size of the
  // class arrays, so it must never be used as an index.
  return lecCount;
}

std::span<const int64_t> TLoadTextIndex::TRuns::Of(int64_t entity) const {
  // A run needs its own start and the next one, so the last valid entity is first.size() - 2.
  // Entities beyond it have no items and give an empty span.
  if (entity < 1 || entity + 1 >= int64_t(first.size())) return {};
  const int64_t a = first[size_t(entity)], b = first[size_t(entity + 1)];
  return {items.data() + a, size_t(b - a)};
}

namespace {

// Counting sort of (entity, item) pairs into runs, keeping their order.
template <class TPairs>
void FillRuns(const TPairs& pairs, std::vector<int64_t>& first, std::vector<int64_t>& items) {
  int64_t top = 0;
  for (const auto& p : pairs) top = std::max(top, p.first);
  // Two extra places hold the unused entity 0 and the closing bound. Entities 2, 1, 2 give counts
  // {0, 0, 1, 2}, summed to {0, 0, 1, 3}: entity 1 owns item 0, entity 2 items 1 and 2.
  first.assign(size_t(top + 2), 0);
  for (const auto& p : pairs) ++first[size_t(p.first + 1)];
  for (size_t e = 1; e < first.size(); ++e) first[e] += first[e - 1];
  items.assign(pairs.size(), 0);
  // A working copy of the starts, advanced as items are placed, so that first keeps the run
  // bounds.
  std::vector<int64_t> next(first.begin(), first.end() - 1);
  for (const auto& p : pairs) items[size_t(next[size_t(p.first)]++)] = p.second;
}

}  // namespace

void TLoadTextIndex::Build(TKorvDataBase& db, int32_t loadCase) {
  std::vector<std::pair<int64_t, int64_t>> pairs[lecCount];
  const TDBTeherObj& loads = db.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != loadCase) continue;
    const TLoadEntityClass c = LoadEntityClass(r.Kind);
    const int64_t entity = r.Entity;
    // Entity numbers below 1 must stay out, because FillRuns uses them as vector positions.
    if (c != lecCount && entity >= 1) pairs[c].emplace_back(entity, i);
  }
  for (int c = 0; c < lecCount; ++c) FillRuns(pairs[c], runs_[c].first, runs_[c].items);
  std::vector<std::pair<int64_t, int64_t>> masses;
  TTomegRec m;
  for (int64_t i = 1; i <= db.Masses().Count(); ++i) {
    // Masses are taken for every load case; only the loads are filtered by it.
    const int64_t node = db.Masses().GetMass(i, m) ? m.Node : 0;
    if (node >= 1) masses.emplace_back(node, i);
  }
  FillRuns(masses, masses_.first, masses_.items);
}

const TLoadTextIndex& TLoadTextIndex::For(TKorvDataBase& db, int32_t loadCase) {
  static TLoadTextIndex index;
  // The table counts are compared besides the serial and generation, so an added or removed load
  // or mass forces a rebuild by itself.
  if (index.db_ != &db || index.generation_ != TextContextGeneration() || index.serial_ != db.ChangeSerial() || index.case_ != loadCase ||
      index.loadCount_ != db.Loads().Count() || index.massCount_ != db.Masses().Count()) {
    index.Build(db, loadCase);
    index.db_ = &db;
    index.serial_ = db.ChangeSerial();
    index.generation_ = TextContextGeneration();
    index.case_ = loadCase;
    index.loadCount_ = db.Loads().Count();
    index.massCount_ = db.Masses().Count();
  }
  return index;
}

std::span<const int64_t> TLoadTextIndex::Loads(TLoadEntityClass c, int64_t entity) const {
  return c < lecCount ? runs_[c].Of(entity) : std::span<const int64_t>();
}

std::span<const int64_t> TLoadTextIndex::Masses(int64_t node) const { return masses_.Of(node); }

}  // namespace texts
