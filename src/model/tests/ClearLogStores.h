// Design result stores for tests that only note which of the four stores
// the model's change notices emptied, and in how many calls; and the check
// that an edit empties what its notices one by one would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ChangeSet.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/KorvDataBase.h"

namespace fixture {

struct TClearLog {
  bool Emptied[4] = {};  // required, check, cracks, steel
  int Calls = 0;
};

class TClearLogStores : public TDesignStoreOwner {
 public:
  explicit TClearLogStores(TClearLog& log) : log_(log) {}
  void Clear(bool required, bool check, bool cracks, bool steel) override {
    const bool which[4] = {required, check, cracks, steel};
    for (int k = 0; k < 4; ++k) log_.Emptied[k] = log_.Emptied[k] || which[k];
    ++log_.Calls;
  }
  bool Read(const TDesignResultAsk&, void*, int32_t, int32_t&, std::string&) override { return false; }

 private:
  TClearLog& log_;
};

// Installs logging stores on db and records every notice it receives, until
// it goes.
struct TNoticeRecorder {
  TClearLog Log;
  std::vector<TDBChangeSet> Notices;
  explicit TNoticeRecorder(TKorvDataBase& db) : db_(db) {
    EXPECT_EQ(db.DesignStores(), nullptr) << "the recorder would replace the model's design stores";
    db.SetDesignStores(std::make_unique<TClearLogStores>(Log));
    db.OnChangeNotify = [this](TDBChangeSet& c) { Notices.push_back(c); };
  }
  ~TNoticeRecorder() {
    db_.OnChangeNotify = nullptr;
    db_.SetDesignStores(nullptr);
  }
  TNoticeRecorder(const TNoticeRecorder&) = delete;
  TNoticeRecorder& operator=(const TNoticeRecorder&) = delete;

 private:
  TKorvDataBase& db_;
};

// The recorded notices sent one by one to a fresh model empty the same
// stores the edit emptied, which did it in one call.
inline void ExpectEmptiedAsOneByOne(const TNoticeRecorder& edit) {
  TClearLog single;
  TKorvDataBase fresh;
  fresh.Create();
  fresh.SetDesignStores(std::make_unique<TClearLogStores>(single));
  for (const TDBChangeSet& n : edit.Notices) fresh.Changed(n);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(edit.Log.Emptied[k], single.Emptied[k]) << "store " << k;
  ASSERT_GT(single.Calls, 0) << "the edit made no result stale";
  EXPECT_EQ(edit.Log.Calls, 1);
}

}  // namespace fixture
