// The main window's captions and hints are built from the text table by each control's rule: two-part hints lose
// the caption's "&" and trailing "...", menu view items take only a text's short part, and every control is given
// its texts once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/main/MenuTexts.h"

TEST(MenuTexts, EachRuleBuildsItsCaptionAndHint) {
  auto text = [](int32_t id) { return id == 1378 ? std::string("&Zoom in...|Enlarges the view") : "&T" + std::to_string(id) + "..."; };
  struct {
    TTextRow row;
    bool setsCaption, setsHint;
    const char* caption;
    const char* hint;
  } const cases[] = {
      {{"mnFajl", TTextRule::CaptionOnly, 1345}, true, false, "&T1345...", ""},
      {{"acUj", TTextRule::CaptionAndHint, 872, 0, 284}, true, true, "&T872...", "T872|&T284..."},
      {{"acUndo", TTextRule::CaptionLongHint, 1357, 0, 289}, true, true, "&T1357...", "&T289..."},
      {{"acTablak", TTextRule::ToolHint, 3145, 3145, 382}, true, true, "&T3145...", "&T3145...|&T382..."},
      {{"acInterfaceP", TTextRule::ToolHint, 0, 1502, 1503}, false, true, "", "&T1502...|&T1503..."},
      {{"sbSzimb", TTextRule::LongHintOnly, 0, 0, 294}, false, true, "", "&T294..."},
      {{"mnNagyit", TTextRule::ShortPartCaption, 1378}, true, false, "Zoom in", ""},
      {{"acFoliak", TTextRule::CaptionPlainHint, 5426}, true, true, "&T5426...", "T5426"},
      {{"acPerspbe", TTextRule::CaptionIsHint, 1569}, true, true, "&T1569...", "&T1569..."},
  };
  for (const auto& c : cases) {
    const TControlTexts t = BuildControlTexts(c.row, text);
    EXPECT_EQ(t.SetsCaption, c.setsCaption) << c.row.Control;
    EXPECT_EQ(t.SetsHint, c.setsHint) << c.row.Control;
    EXPECT_EQ(t.Caption, c.caption) << c.row.Control;
    EXPECT_EQ(t.Hint, c.hint) << c.row.Control;
  }
  EXPECT_EQ(AutoIntersectCaption(text, "F2"), "&T1548... (F2)");

  std::set<std::string> controls;
  for (const TTextRow& r : MainWindowTextRows()) EXPECT_TRUE(controls.insert(r.Control).second) << r.Control;
}
