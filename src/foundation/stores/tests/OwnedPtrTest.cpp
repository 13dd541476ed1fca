// The sole owner of an object: what it holds is deleted exactly once (on
// reset, on a move over it, at its end), a move leaves the source empty, a
// self-move keeps the object, and a std::unique_ptr passes in and out without
// a copy or a second delete.
#include "foundation/stores/OwnedPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Logs its own deletion, and what its log's owner held when it went.
struct OwnedProbe {
  OwnedProbe(std::vector<std::string>& log, std::string name, const TOwnedPtr<OwnedProbe>* seen = nullptr)
      : log_(log), name_(std::move(name)), seen_(seen) {}
  ~OwnedProbe() { log_.push_back(name_ + (seen_ && seen_->get() != this ? " (replaced)" : "")); }
  std::vector<std::string>& log_;
  std::string name_;
  const TOwnedPtr<OwnedProbe>* seen_;
};

TEST(OwnedPtr, DeletesWhatItHoldsOnceOnResetMoveAndEnd) {
  std::vector<std::string> log;
  {
    TOwnedPtr<OwnedProbe> a(new OwnedProbe(log, "a"));
    TOwnedPtr<OwnedProbe> b(new OwnedProbe(log, "b"));
    a = std::move(b);  // a's first object goes, b's moves over
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_FALSE(b);
    EXPECT_TRUE(b == nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name_, "b");

    TOwnedPtr<OwnedProbe> c(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ((*c).name_, "b");
    c.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    c.reset();  // empty: nothing more
    c = nullptr;
    EXPECT_EQ(log.size(), 2u);

    c.reset(new OwnedProbe(log, "c"));
  }  // c ends here, the emptied a and b delete nothing
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(OwnedPtr, ResetPlacesTheNewObjectBeforeTheOldOneGoes) {
  std::vector<std::string> log;
  TOwnedPtr<OwnedProbe> p;
  p.reset(new OwnedProbe(log, "old", &p));
  p.reset(new OwnedProbe(log, "new", &p));
  EXPECT_EQ(log, std::vector<std::string>{"old (replaced)"});
}

TEST(OwnedPtr, SelfMoveKeepsTheObject) {
  std::vector<std::string> log;
  TOwnedPtr<OwnedProbe> p(new OwnedProbe(log, "kept"));
  TOwnedPtr<OwnedProbe>& same = p;
  p = std::move(same);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name_, "kept");
  EXPECT_TRUE(log.empty());
}

TEST(OwnedPtr, TakesFromAndHandsBackAUniquePtr) {
  std::vector<std::string> log;
  TOwnedPtr<OwnedProbe> p(std::make_unique<OwnedProbe>(log, "first"));
  OwnedProbe* first = p.get();
  p = std::make_unique<OwnedProbe>(log, "second");  // the first goes
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_NE(p.get(), first);

  std::unique_ptr<OwnedProbe> out = p.take();
  EXPECT_FALSE(p);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->name_, "second");
  EXPECT_EQ(log.size(), 1u);  // handing it out deleted nothing

  OwnedProbe* raw = TOwnedPtr<OwnedProbe>(std::move(out)).release();
  EXPECT_EQ(log.size(), 1u);  // released, not deleted
  delete raw;
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
