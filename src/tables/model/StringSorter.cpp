/*
 * Parses each text once into a key and stable-sorts row indices, so the comparison never parses
 * again and equal numbers keep their order. The list is then emptied and refilled in index order.
 */
#include "tables/model/StringSorter.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/text/FloatText.h"

bool TStringSorter::Less(int i, int j) const {
  double a = 0, b = 0;
  return TryStrToFloat(Strings[i], a) && TryStrToFloat(Strings[j], b) && a < b;
}

void TStringSorter::Sort() {
  const int n = Strings.Count();
  struct TKey {
    bool number;
    double value;
  };
  std::vector<TKey> keys(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) keys[size_t(i)].number = TryStrToFloat(Strings[i], keys[size_t(i)].value);
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](int i, int j) {
    const TKey &a = keys[size_t(i)], &b = keys[size_t(j)];
    if (a.number != b.number) return a.number;
    return a.number && a.value < b.value;
  });
  // Texts and objects are copied out first, since the indices in order refer to the list as it
  // stands before Clear.
  std::vector<std::string> texts;
  std::vector<TObject*> objects;
  for (int i : order) {
    texts.push_back(Strings[i]);
    objects.push_back(Strings.Objects(i));
  }
  Strings.Clear();
  for (size_t k = 0; k < texts.size(); ++k) Strings.AddObject(texts[k], objects[k]);
}
