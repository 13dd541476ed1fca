// Every kind of message: its box, its result, and whether it aborts the
// document; with the program's windows, without them, and through the
// shared library loaded by name. The test program lives on after each.
#include "ZelFixture.h"

#include "libs/rtfdoc/ZelRtf.h"
#include "platform/system/DynamicLibrary.h"

#include <cerrno>

namespace {

class ZelMessages : public ZelFixture {};

TEST_F(ZelMessages, EveryKindWithThePrograms_windows) {
  // Copied at once, since strerror may reuse its buffer. Taking the text from the system keeps the
  // test independent of its language.
  const std::string systemText = std::strerror(ENOENT);
  // The first character is the kind, the second is skipped, and the text follows. A capital letter
  // beeps once, a blank aborts without a box, an unknown kind shows plain information. For "d" and
  // "e" the text is a file name and becomes the caption, with the system's error as the message.
  // The kind "s" aborts only on Yes: answer 1 gives -1, answer 0 gives 0.
  const struct {
    const char* text;
    int32_t answer;  // of the box: 1 Yes/OK, 0 No
    int32_t result;
    bool boxShown;
    std::string boxText, caption;
    int32_t icon, buttons;
    bool aborted;
    int beeps;
  } cases[] = {
      {"a Weiter?", 1, 1, true, "Weiter?", "Korvan - P.kvs", ZelIconQuestion, ZelButtonsYesNo, false, 0},
      {"a Weiter?", 0, 0, true, "Weiter?", "Korvan - P.kvs", ZelIconQuestion, ZelButtonsYesNo, false, 0},
      {"A Weiter?", 1, 1, true, "Weiter?", "Korvan - P.kvs", ZelIconQuestion, ZelButtonsYesNo, false, 1},
      {"d Datei.rtf", 1, 0, true, systemText, "Datei.rtf", ZelIconError, ZelButtonsOk, false, 0},
      {"e Datei.rtf", 1, -1, true, systemText, "Datei.rtf", ZelIconError, ZelButtonsOk, true, 0},
      {"f Fehler", 1, -1, true, "Fehler", "Korvan - P.kvs", ZelIconError, ZelButtonsOk, true, 0},
      {"M Speicher", 1, -1, true, "Speicher", "Korvan - P.kvs", ZelIconError, ZelButtonsOk, true, 1},
      {"s Abbrechen?", 1, -1, true, "Abbrechen?", "Korvan - P.kvs", ZelIconError, ZelButtonsYesNo, true, 0},
      {"s Abbrechen?", 0, 0, true, "Abbrechen?", "Korvan - P.kvs", ZelIconError, ZelButtonsYesNo, false, 0},
      {"W Hinweis", 1, 0, true, "Hinweis", "Korvan - P.kvs", ZelIconQuestion, ZelButtonsOk, false, 1},
      {"x Ende", 1, -1, true, "Ende", "Korvan - P.kvs", ZelIconError, ZelButtonsOk, true, 0},
      {"  still", 1, -1, false, "", "", 0, 0, true, 0},
      {"q Anderes", 1, 0, true, "Anderes", "Korvan - P.kvs", ZelIconInformation, ZelButtonsOk, false, 0},
      {"a\xc3\xa4Umlaut", 1, 1, true, "Umlaut", "Korvan - P.kvs", ZelIconQuestion, ZelButtonsYesNo, false, 0},
      {"", 1, 0, false, "", "", 0, 0, false, 0},
  };
  // Installed before the parameters are set, because "Korvan" in the captions comes from the
  // fake's version data.
  TZelFakeForms forms;
  zelrtf::InitParams({"/k/korvan", WriteFile("B/P.kvs", "")}, "/k/korvan");
  for (const auto& c : cases) {
    forms.boxes.clear();
    forms.beeps = 0;
    forms.boxAnswer = c.answer;
    // The aborted mark stays set after a fatal kind, so without this reset it would spill over
    // into the next case.
    zelrtf::SetDocumentAborted(false);
    // Set directly before the call: the checks of the case before may have changed errno, and "d"
    // and "e" take their text from it.
    errno = ENOENT;
    EXPECT_EQ(zl_mesg(c.text), c.result) << c.text;
    EXPECT_EQ(zelrtf::DocumentAborted(), c.aborted) << c.text;
    EXPECT_EQ(forms.beeps, c.beeps) << c.text;
    ASSERT_EQ(forms.boxes.size(), c.boxShown ? 1u : 0u) << c.text;
    // Without a box there is no first entry to look at.
    if (!c.boxShown) continue;
    EXPECT_EQ(forms.boxes[0].text, c.boxText) << c.text;
    EXPECT_EQ(forms.boxes[0].caption, c.caption) << c.text;
    EXPECT_EQ(forms.boxes[0].icon, c.icon) << c.text;
    EXPECT_EQ(forms.boxes[0].buttons, c.buttons) << c.text;
  }
  EXPECT_EQ(zl_mesg(nullptr), 0);
}

TEST_F(ZelMessages, WithoutWindowsEveryBoxCountsAsClosedAndGoesToTheErrorStream) {
  // No fake is installed here. A question then counts as answered No, so "a" and "s" give 0 and do
  // not abort, while the fatal kinds still return -1.
  const struct {
    const char* text;
    int32_t result;
    bool aborted;
  } cases[] = {{"a Weiter?", 0, false}, {"s Abbrechen?", 0, false}, {"w Hinweis", 0, false},
               {"d Datei", 0, false},   {"e Datei", -1, true},       {"f Fehler", -1, true},
               {"m Speicher", -1, true}, {"x Ende", -1, true},       {"  still", -1, true}};
  for (const auto& c : cases) {
    zelrtf::SetDocumentAborted(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zl_mesg(c.text), c.result) << c.text;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(zelrtf::DocumentAborted(), c.aborted) << c.text;
    // For "d" and "e" the part after the kind is a file name, not the message, so it is not looked
    // for. The others must appear on the error stream, even the kind that shows no box.
    if (c.text[0] != 'd' && c.text[0] != 'e') {
      EXPECT_NE(said.find(c.text + 2), std::string::npos) << c.text;
    }
  }
}

// The library as the program loads it, by name: the kinds that used to end
// the program, and a cancelled progress, each answer and leave it running.
TEST_F(ZelMessages, TheLoadedLibraryNeverEndsItsCaller) {
  sys::DynamicLibrary lib;
  ASSERT_TRUE(lib.Load(KORVAN_BIN_DIR, "zelrtfx.dll"));
  using TInit = int32_t (*)();
  using TMesg = int32_t (*)(const char*);
  using TLauf = int32_t (*)(intptr_t, intptr_t, const char*);
  // Entries are found by name alone, so nothing checks these types against the library; they must
  // be kept equal to its declarations by hand.
  const auto init = reinterpret_cast<TInit>(lib.Entry("zl_init"));
  const auto mesg = reinterpret_cast<TMesg>(lib.Entry("zl_mesg"));
  const auto lauf = reinterpret_cast<TLauf>(lib.Entry("zl_lauf"));
  // Fatal on purpose: going on would call through a null pointer.
  ASSERT_TRUE(init && mesg && lauf);
  init();
  // Keeps the expected messages out of the test's output; the matching call near the end must
  // stay, as a capture cannot be started twice.
  testing::internal::CaptureStderr();
  for (const char* text : {"E Datei", "f Fehler", "m Speicher", "s Sicher?", "x Ende", "  still"})
    EXPECT_LE(mesg(text), 0) << text;
  // The progress calls share state, so their order is part of the test. The waiting cancel
  // survives the "t " call, turns the next "1 Zeile" into 0, and is gone when the same call is
  // repeated.
  EXPECT_EQ(lauf(0, 0, "a "), 1);
  EXPECT_EQ(lauf(0, 0, "t "), 1);
  EXPECT_EQ(lauf(0, 0, "1 Zeile"), 0);  // the cancel, taken
  EXPECT_EQ(lauf(0, 0, "1 Zeile"), 1);
  EXPECT_EQ(lauf(0, 0, "t "), 1);
  EXPECT_EQ(lauf(1, 3, "p "), 0);
  EXPECT_EQ(lauf(0, 0, "e "), 1);
  testing::internal::GetCapturedStderr();
  // Comes last, as init, mesg and lauf point into the library and are dead after it.
  lib.Unload();
}

}  // namespace
