// The undo step store: the depth bounds the history, undo and redo stop at
// either end, a new step cuts off the redo steps, every dropped step reaches
// the owner's delete callback exactly once, and the owners' undo-from-the-top
// protocol returns the right states.
#include "foundation/stores/UndoManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An owner in the way the model and view undo use the store: each step is a
// one-letter state.
class LetterUndo : public TUndoManager {
 public:
  explicit LetterUndo(int32_t depth) {
    OnDeleteStep = [this](TUndoManager*, void* r) { dropped += *static_cast<char*>(r); };
    OnChange = [this](TUndoManager*) { ++changes; };
    Create(1, depth);
  }
  // The steps left are dropped by the base's destructor, after this object's
  // members are gone: as the model's undo does, the callbacks go first.
  ~LetterUndo() override {
    OnDeleteStep = nullptr;
    OnChange = nullptr;
  }
  void Add(char c) { AddStep(&c); }
  // Undo as the owners do it: from the top, the present state is recorded
  // first and two steps are undone.
  char UndoFrom(char present) {
    char c = '?';
    if (!CanUndo()) return c;
    if (IsAtTop()) {
      AddStepAboveDepth(&present);
      Undo(&c);
    }
    Undo(&c);
    return c;
  }
  char RedoStep() {
    char c = '?';
    Redo(&c);
    return c;
  }
  char Plain(bool undo) {
    char c = '?';
    undo ? Undo(&c) : Redo(&c);
    return c;
  }
  std::string Stored() {
    std::string s;
    for (int64_t i = 1; i <= Steps().Count(); ++i) {
      char c;
      Steps().Get(i, &c);
      s += c;
    }
    return s;
  }
  std::string dropped;
  int changes = 0;
};

TEST(UndoManager, DepthKeepsTheNewestSteps) {
  LetterUndo u(3);
  for (char c : std::string("ABCD")) u.Add(c);
  EXPECT_EQ(u.Stored(), "BCD");
  EXPECT_EQ(u.dropped, "A");
  EXPECT_EQ(u.StepCount(), 3);
  EXPECT_EQ(u.Position(), 3);
  EXPECT_TRUE(u.IsAtTop());
}

TEST(UndoManager, UndoAndRedoStopAtEitherEnd) {
  LetterUndo u(10);
  EXPECT_FALSE(u.CanUndo());
  EXPECT_EQ(u.Plain(true), '?');  // nothing to undo: the record is untouched
  for (char c : std::string("ABC")) u.Add(c);
  EXPECT_EQ(u.Plain(true), 'C');
  EXPECT_FALSE(u.CanRedo());  // one step beyond the position is not enough
  EXPECT_EQ(u.Plain(false), '?');
  EXPECT_EQ(u.Plain(true), 'B');
  EXPECT_EQ(u.Plain(true), 'A');
  EXPECT_FALSE(u.CanUndo());
  EXPECT_EQ(u.Plain(true), '?');
  EXPECT_EQ(u.Position(), 0);
}

TEST(UndoManager, OwnerProtocolFromTheTop) {
  LetterUndo u(3);
  for (char c : std::string("ABC")) u.Add(c);
  EXPECT_EQ(u.UndoFrom('S'), 'C');  // S recorded, then S and C undone
  EXPECT_EQ(u.dropped, "");         // the extra step did not push A out
  EXPECT_TRUE(u.CanRedo());
  EXPECT_EQ(u.RedoStep(), 'S');
  EXPECT_FALSE(u.CanRedo());
  EXPECT_EQ(u.UndoFrom('X'), 'C');  // not at the top: one undo
  EXPECT_EQ(u.UndoFrom('X'), 'B');
  EXPECT_EQ(u.UndoFrom('X'), 'A');
  EXPECT_EQ(u.UndoFrom('X'), '?');
  EXPECT_EQ(u.RedoStep(), 'B');
  EXPECT_EQ(u.RedoStep(), 'C');
  EXPECT_EQ(u.RedoStep(), 'S');
}

TEST(UndoManager, NewStepCutsOffTheRedoSteps) {
  LetterUndo u(5);
  for (char c : std::string("ABCD")) u.Add(c);
  u.Plain(true);
  u.Plain(true);
  u.Add('E');
  EXPECT_EQ(u.dropped, "CD");
  EXPECT_EQ(u.Stored(), "ABE");
  EXPECT_FALSE(u.CanRedo());
  EXPECT_TRUE(u.IsAtTop());
}

TEST(UndoManager, SetDepth) {
  LetterUndo u(5);
  for (char c : std::string("ABCD")) u.Add(c);
  u.SetDepth(2);
  EXPECT_EQ(u.dropped, "AB");
  EXPECT_EQ(u.Stored(), "CD");
  EXPECT_EQ(u.Position(), 2);
  u.SetDepth(0);
  EXPECT_EQ(u.dropped, "ABCD");
  EXPECT_EQ(u.StepCount(), 0);
  u.Add('E');  // a depth of 0 keeps nothing
  EXPECT_EQ(u.Stored(), "");
  EXPECT_FALSE(u.CanUndo());

  LetterUndo v(5);
  for (char c : std::string("ABC")) v.Add(c);
  v.SetDepth(-4);  // keeps none, and the position stays at 0
  EXPECT_EQ(v.Position(), 0);
  EXPECT_EQ(v.dropped, "ABC");
  EXPECT_FALSE(v.CanUndo());
}

TEST(UndoManager, LoweredDepthAfterUndoDropsTheRestOnTheNextStep) {
  LetterUndo u(5);
  for (char c : std::string("ABCD")) u.Add(c);
  u.Plain(true);  // position 3
  u.SetDepth(2);  // A dropped; the undone D stays in the store for now
  EXPECT_EQ(u.dropped, "A");
  EXPECT_EQ(u.Stored(), "BCD");
  u.Add('E');
  EXPECT_EQ(u.dropped, "ADB");
  EXPECT_EQ(u.Stored(), "CE");
}

TEST(UndoManager, DisabledOffersNothing) {
  LetterUndo u(5);
  for (char c : std::string("ABC")) u.Add(c);
  u.Plain(true);
  u.Plain(true);
  u.Enabled = false;
  EXPECT_FALSE(u.CanUndo());
  EXPECT_FALSE(u.CanRedo());
  EXPECT_EQ(u.Plain(true), '?');
  u.Enabled = true;
  EXPECT_TRUE(u.CanRedo());
}

TEST(UndoManager, ClearAndDestructionReleaseEveryStep) {
  std::string dropped;
  int changes = 0;
  {
    TUndoManager u;
    u.OnDeleteStep = [&](TUndoManager*, void* r) { dropped += *static_cast<char*>(r); };
    u.OnChange = [&](TUndoManager*) { ++changes; };
    u.Create(1, 4);
    EXPECT_EQ(changes, 1);  // Create clears
    for (char c : std::string("AB")) u.AddStep(&c);
    u.Clear();
    EXPECT_EQ(dropped, "AB");
    EXPECT_EQ(u.StepCount(), 0);
    for (char c : std::string("CD")) u.AddStep(&c);
  }
  EXPECT_EQ(dropped, "ABCD");
}

}  // namespace
