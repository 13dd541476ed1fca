// The model's list of errors that checks, repairs and generators collect and
// that the desktop shows afterwards, in the order in which they were found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TKorvDataBase;

struct TErrorRec {
  int32_t Id = 0;           // the texts are found by it when the list is shown
  int32_t Value = 0;        // a count or index the text refers to
  int32_t SecondValue = 0;
  std::string Text;         // a name or message the text refers to
  std::vector<double> Reals;
  std::vector<int32_t> Integers;  // element indices the message points to
};
using TErrorRecA = std::vector<TErrorRec>;

// The second value of a record that only names elements kept as they are
// (bars, surface elements and domains still without a material, section or
// thickness; architectural blocks kept as they were read): nothing was
// repaired, so the model has not changed.
constexpr int32_t kErrorNamesOnly = 1;

// Column sections of the file whose blocks failed their check: kept as they
// were read, unchanged (the record's text names the fault; its second value
// is kErrorNamesOnly).
constexpr int32_t kErrorBadColumnSections = 47000;

// Whether a list holds a record of a repair, not only names.
bool HasRepairs(const TErrorRecA& list);

class TDBErrorList {
 public:
  explicit TDBErrorList(TKorvDataBase* database) : database_(database) {}

  void Add(int32_t id, int32_t value, const std::vector<int32_t>& integers,
           const std::vector<double>& reals, const std::string& text, int32_t secondValue);
  void AddReal(int32_t id, int32_t secondValue, double real);
  void AddText(int32_t id, const std::string& text);
  void Clear() { records_.clear(); }
  int32_t Count() const { return int32_t(records_.size()); }
  // A copy of record i (from 1); an empty record outside 1..Count.
  void GetError(int32_t i, TErrorRec& record) const;
  void GetAll(TErrorRecA& records) const { records = records_; }
  void SetAll(const TErrorRecA& records) { records_ = records; }
  // Some record's text equals text exactly.
  bool ContainsText(const std::string& text) const;
  TKorvDataBase* Database() const { return database_; }

 private:
  TKorvDataBase* database_;
  TErrorRecA records_;
};
