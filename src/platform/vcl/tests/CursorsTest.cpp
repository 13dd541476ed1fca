// Picture cursors: a well-formed picture gives a cursor with its hot spot, a malformed one none, and a registered number reaches controls.
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Form.h"

#include <gtest/gtest.h>

TEST(PictureCursor, KeepsSizeAndHotSpot) {
  TCursorPicture p;
  p.Rows = {"  #  ", " .#. ", "#####", " .#. ", "  #  ", "     "};
  p.HotX = 2;
  p.HotY = 2;
  HCURSOR c = CreatePictureCursor(p);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(PictureCursorHotSpot(c), (TPoint{2, 2}));
  EXPECT_EQ(PictureCursorSize(c), (TPoint{5, 6}));
  DestroyPictureCursor(c);
}

TEST(PictureCursor, RefusesMalformedPictures) {
  struct Case {
    std::vector<std::string> rows;
    int hx, hy;
  };
  const Case cases[] = {
      {{}, 0, 0},                 // nothing
      {{"", ""}, 0, 0},           // empty rows
      {{"###", "##"}, 0, 0},      // ragged
      {{"###", "###"}, 3, 0},     // hot spot right of the picture
      {{"###", "###"}, 0, -1},    // hot spot above it
  };
  for (const Case& k : cases) {
    TCursorPicture p;
    p.Rows = k.rows;
    p.HotX = k.hx;
    p.HotY = k.hy;
    EXPECT_EQ(CreatePictureCursor(p), nullptr);
  }
}

TEST(PictureCursor, RegisteredNumberServesControlsAndScreen) {
  TCursorPicture p;
  p.Rows = {"##", "#."};
  HCURSOR c = CreatePictureCursor(p);
  ASSERT_NE(c, nullptr);
  Screen->SetCursors(7, c);
  TForm* f = NewForm<TForm>(nullptr);
  f->SetCursor(7);
  EXPECT_EQ(f->Cursor(), 7);
  Screen->SetCursor(7);
  EXPECT_EQ(Screen->Cursor(), 7);
  Screen->SetCursor(crDefault);
  f->Free();
  Screen->SetCursors(7, nullptr);
  DestroyPictureCursor(c);
}
