#include "design/steel/SzerkezetiLanc.h"

#include <limits>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

TSzerkezetiLanc::TSzerkezetiLanc(TKorvDataBase* database) : database_(database) { CreateSimple(8, 4); }

int64_t TSzerkezetiLanc::AddChain(const int32_t* lines, int64_t count) {
  int32_t head[2] = {0, 0};
  const int64_t i = Add(head);
  if (count > 0) AddSubItems(i, count, lines);
  return i;
}

std::vector<int32_t> TSzerkezetiLanc::ChainLines(int64_t i) const {
  std::vector<int32_t> lines(size_t(GetSubCount(i)));
  if (!lines.empty()) GetSubItems(i, lines.data());
  return lines;
}

double TSzerkezetiLanc::ChainLength(int64_t i) const {
  if (!database_) return 0;
  const TDBVonalObj& l = database_->Lines();
  double sum = 0;
  for (int32_t line : ChainLines(i))
    if (line >= 1 && line <= l.Count()) sum += l.GetLength(line);
  return sum;
}

double TSzerkezetiLanc::ShortestLength() const {
  if (!database_ || Count() == 0) return 0;
  double shortest = std::numeric_limits<double>::infinity();
  for (int64_t i = 1; i <= Count(); ++i) {
    const double length = ChainLength(i);
    if (length < shortest) shortest = length;
  }
  return shortest;
}
