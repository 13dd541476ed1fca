// The combination exchange with the outside combination library: the
// grouping data the library returned last time (kept with the model so that
// the next call starts from them), the exchange file written for it and read
// back into the critical combination lists, and the binding of the library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/OutsideLibrary.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kCombinationExchangeBlock = 611;

struct TZelCsopData_3A {
  double Values[7];
  bool operator==(const TZelCsopData_3A&) const = default;
};
static_assert(sizeof(TZelCsopData_3A) == 56);

// The exchange data as the library hands them over; the meaning of the
// header's third value, the per-group lists, the options and the per-group
// reals belongs to the library: they are kept and given back unchanged.
struct TZelKombData {
  int32_t CombinatorCode = 0;
  int32_t CaseCount = 0;
  int32_t GroupCount = 0;
  int32_t HeaderValue3 = 0;
  int32_t CombinationCount = 0;
  std::vector<int32_t> CaseGroups;  // per case: its group, 0 none
  std::vector<int32_t> GroupValuesA;
  std::vector<int32_t> GroupValuesB;
  std::vector<int32_t> GroupValuesC;
  int32_t Options[7] = {};
  std::vector<TZelCsopData_3A> GroupData;
  uint8_t HasData = 0;
  uint8_t HasGroupData = 0;
  bool operator==(const TZelKombData&) const = default;
};

// Design code id 2 or 8 -> 2, 3 -> 0, 7 -> 3, any other -> 1.
int32_t CombinatorCodeOf(int32_t designCodeId);

// The exchange file's lines 1 to 7, then the group reals when HasGroupData
// is 1, each line ended by CR LF (without the combination count).
std::string CmbFileHead(const TZelKombData& data);
// The lines of an exchange file (CR LF or LF ends); false when the name is
// not a plain file or cannot be read.
bool LoadCmbFileLines(const std::string& fileName, std::vector<std::string>& lines);
// Lines 1 to 7 from the cursor into data, then the group reals when
// groupReals is true; false at a missing line or one of another count.
bool ReadCmbFileHead(const std::vector<std::string>& lines, size_t& cursor, TZelKombData& data, bool groupReals);
// A real as the exchange file holds it ("." or the system's separator).
bool ParseCmbReal(std::string_view text, double& value);

class TDBZelKomb : public TZelKombData {
 public:
  enum : int32_t { kReadFailed = 3000 };

  void Create(TKorvDataBase* database);
  void Clear();

  // The model's design code changes: the library's settings for the old
  // code go, the group assignment stays.
  void SetDesignCode(int32_t oldId, int32_t newId);
  // Load case index (1-based) is deleted.
  void RemoveCase(int32_t index);

  // False when the file cannot be written.
  bool WriteCmbFile(const std::string& fileName) const;
  // 0, or 3000 when the file is missing or malformed. A malformed file
  // changes nothing: the data and the critical lists are replaced only
  // when the whole file has been read.
  int32_t ReadCmbFile(const std::string& fileName);

  void ReadFromModelFile(TPackedFile& file);
  void WriteToModelFile(TPackedFile& file) const;

 private:
  TKorvDataBase* db_ = nullptr;
  // The block as read and the data it gave: written back unchanged while
  // the data are those, so a model saved again keeps its bytes.
  bool hadBlock_ = false;
  std::vector<uint8_t> readBytes_;
  TZelKombData readData_;
};

// The binding of the combination library and its one entry.
class TZel_Combinator {
 public:
  enum : int32_t { kLibraryMissing = 10003, kEntryMissing = 10004 };
  static constexpr const char* kLibraryName = "Velmora.dll";
  static constexpr const char* kEntryName = "Velmora";

  TZel_Combinator();
  ~TZel_Combinator();
  TZel_Combinator(const TZel_Combinator&) = delete;
  TZel_Combinator& operator=(const TZel_Combinator&) = delete;

  // 0 when bound, else 10003 or 10004.
  int32_t Error() const { return error_; }
  // -1 without an entry; else the entry's result (non-zero is success).
  int32_t Call(int32_t caseCount, int32_t designCodeId, const std::string& fileName);

 private:
  std::unique_ptr<sys::CombinationLibrary> library_;
  int32_t error_ = 0;
};

// 10003 or 10004 when the library cannot be bound; 0 when its call
// succeeded, 3000 when it answered failure.
int32_t RunCombinator(int32_t caseCount, int32_t designCodeId, const std::string& fileName);
