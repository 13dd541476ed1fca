#include "model/stores/DBErrorList.h"

void TDBErrorList::Add(int32_t id, int32_t value, const std::vector<int32_t>& integers,
                       const std::vector<double>& reals, const std::string& text,
                       int32_t secondValue) {
  TErrorRec r;
  r.Id = id;
  r.Value = value;
  r.SecondValue = secondValue;
  r.Text = text;
  r.Reals = reals;
  r.Integers = integers;
  records_.push_back(std::move(r));
}

void TDBErrorList::AddReal(int32_t id, int32_t secondValue, double real) {
  Add(id, 0, {}, {real}, std::string(), secondValue);
}

void TDBErrorList::AddText(int32_t id, const std::string& text) { Add(id, 0, {}, {}, text, 0); }

void TDBErrorList::GetError(int32_t i, TErrorRec& record) const {
  if (i < 1 || i > Count()) record = TErrorRec{};
  else record = records_[size_t(i - 1)];
}

bool TDBErrorList::ContainsText(const std::string& text) const {
  for (const TErrorRec& r : records_)
    if (r.Text == text) return true;
  return false;
}

bool HasRepairs(const TErrorRecA& list) {
  for (const TErrorRec& r : list)
    if (!(((r.Id >= 100 && r.Id <= 105) || r.Id == kErrorBadColumnSections) && r.SecondValue == kErrorNamesOnly))
      return true;
  return false;
}
