// Lists of strings with an object per string: the string lists of the class
// library. Data code uses them as well as controls, so nothing of the window
// system is in here.
#pragma once

#include "platform/system/Object.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class EStringListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStrings : public TObject {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  int Count() const { return int(items_.size()); }
  const std::string& Strings(int i) const;
  const std::string& operator[](int i) const { return Strings(i); }
  virtual void SetString(int i, const std::string& s);
  TObject* Objects(int i) const;
  void SetObject(int i, TObject* o);

  virtual int Add(const std::string& s) { return AddObject(s, nullptr); }
  virtual int AddObject(const std::string& s, TObject* o);
  virtual void Insert(int i, const std::string& s) { InsertObject(i, s, nullptr); }
  virtual void InsertObject(int i, const std::string& s, TObject* o);
  virtual void Delete(int i);
  virtual void Clear();
  void Exchange(int a, int b);
  void Move(int from, int to);
  void AddStrings(const TStrings& other);
  virtual void Assign(const TStrings& other);
  // Exact (case-sensitive) search; -1 when absent.
  virtual int IndexOf(const std::string& s) const;
  int IndexOfObject(const TObject* o) const;
  int IndexOfName(const std::string& name) const;
  bool Equals(const TStrings& other) const;

  // "Name=Value" lines.
  std::string Names(int i) const;
  std::string Values(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& value);

  // Lines joined with line breaks (each line ends with "\n"); setting splits
  // at "\n", "\r\n" or "\r".
  std::string Text() const;
  void SetText(const std::string& text);
  // Comma-separated, quoting items that hold spaces, commas or quotes.
  std::string CommaText() const;
  void SetCommaText(const std::string& text);

  bool LoadFromFile(const std::string& fileName);
  bool SaveToFile(const std::string& fileName) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  struct Item {
    std::string s;
    TObject* o = nullptr;
  };
  virtual void Changing();
  virtual void Changed();
  void CheckIndex(int i) const;
  std::vector<Item> items_;
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

using TStringListSortCompare = std::function<int(class TStringList* list, int a, int b)>;

class TStringList : public TStrings {
 public:
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool v);
  TDuplicates Duplicates = TDuplicates::dupIgnore;

  int AddObject(const std::string& s, TObject* o) override;
  void InsertObject(int i, const std::string& s, TObject* o) override;
  void SetString(int i, const std::string& s) override;
  int IndexOf(const std::string& s) const override;
  // Binary search of a sorted list: true when found; index is where s is or
  // would be inserted.
  bool Find(const std::string& s, int& index) const;
  virtual void Sort();
  void CustomSort(const TStringListSortCompare& compare);
  int CompareStrings(const std::string& a, const std::string& b) const;

 private:
  bool sorted_ = false;
  bool caseSensitive_ = false;
};

// Case-insensitive comparison of ASCII letters, byte order otherwise.
int AnsiCompareText(const std::string& a, const std::string& b);
bool SameText(const std::string& a, const std::string& b);
