// The trace writes only while the debug window exists and tracing is on, saves after each line when asked, and the font check answers false without a window layer.
#include "foundation/text/Debug.h"

#include <gtest/gtest.h>

namespace {
struct Sink : TDebugSink {
  std::vector<std::string> lines;
  std::vector<std::string> saves;
  void AddDebugLine(const std::string& t) override { lines.push_back(t); }
  void SaveDebugLines(const std::string& f) override { saves.push_back(f); }
  void ShowDebug(bool) override {}
};
}  // namespace

TEST(Debug, TraceNeedsTheWindowAndTracing) {
  SetDebugWindow(nullptr);
  SetDebugTracing(true);
  DebugWrite("lost");
  EXPECT_FALSE(IsDebugActive());
  Sink sink;
  SetDebugWindow(&sink);  // a new window starts with tracing off
  DebugWrite("off");
  EXPECT_TRUE(sink.lines.empty());
  SetDebugTracing(true);
  EXPECT_TRUE(IsDebugActive());
  DebugWrite("one");
  SetDebugAutoSave(true);
  DebugWrite("two");
  SetDebugAutoSave(false);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"one", "two"}));
  ASSERT_EQ(sink.saves.size(), 1u);
  EXPECT_EQ(sink.saves[0], DebugAutoSaveFile());
  EXPECT_EQ(DebugHook(), 0);
  SetDebugWindow(nullptr);
}

TEST(Debug, FontCheckWithoutWindowLayerAnswersFalse) {
  auto keep = FontCharsetProc;
  FontCharsetProc = nullptr;
  EXPECT_FALSE(FontSupportsCharset("Arial", 238));
  FontCharsetProc = keep;
}
