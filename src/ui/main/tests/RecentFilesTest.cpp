// The File menu's recent files: as many items as the list holds, numbered
// with an accelerator, long paths shortened, the separator hidden with an
// empty list, and the first item found only past the menu's first two items.
#include "ui/main/RecentFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RecentFilesTest, ItemsFollowTheList) {
  const std::string longPath = "/home/engineer/projects/2026/bridges/over the river/deck-final.kvs";
  struct Case {
    std::vector<std::string> recent;
    bool separator;
    std::vector<std::string> captions;  // of the visible items, in order
  };
  const Case cases[] = {
      {{}, false, {}},
      {{"/a/Frame.kvs", "/b/Deck.kvs", "/c/Slab.kvs"}, true, {"&1: /a/Frame.kvs", "&2: /b/Deck.kvs", "&3: /c/Slab.kvs"}},
      {std::vector<std::string>(12, "/x.kvs"), true,
       {"&1: /x.kvs", "&2: /x.kvs", "&3: /x.kvs", "&4: /x.kvs", "&5: /x.kvs", "&6: /x.kvs", "&7: /x.kvs",
        "&8: /x.kvs", "&9: /x.kvs"}},
  };
  for (const Case& c : cases) {
    const TRecentFilesMenu m = RecentFilesMenu(c.recent);
    EXPECT_EQ(m.SeparatorVisible, c.separator) << c.recent.size();
    std::vector<std::string> shown;
    for (const TRecentFileItem& item : m.Items)
      if (item.Visible) shown.push_back(item.Caption);
    EXPECT_EQ(shown, c.captions) << c.recent.size();
  }
  const std::string caption = RecentFilesMenu({longPath}).Items[0].Caption;
  EXPECT_LE(caption.size(), size_t(kRecentCaptionLength)) << caption;
  EXPECT_EQ(caption.rfind("&1: ", 0), 0u) << caption;
  EXPECT_NE(caption.find("..."), std::string::npos) << caption;
  EXPECT_EQ(caption.substr(caption.size() - 14), "deck-final.kvs") << caption;
}

TEST(RecentFilesTest, FirstItemIsFoundPastTheFirstTwo) {
  struct Case {
    std::vector<std::string> names;
    int32_t index;
  };
  for (const Case& c : {Case{{"New", "Open", "Save", "N1", "F11", "F21"}, 4}, Case{{"F11", "New", "Open"}, 0},
                        Case{{"New", "Open", "F11"}, 2}, Case{{"New", "F11"}, 0}, Case{{}, 0}}) {
    EXPECT_EQ(FindRecentFilesItem(c.names), c.index) << c.names.size();
  }
}

}  // namespace
