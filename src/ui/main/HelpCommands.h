// Help of the main window: every help request of the program ends in
// CheckHelpFile, which hands a help file of the old help system to the help
// system and opens any other (the HTML help beside the program) in the
// desktop's browser, with an error box when that fails; a context request
// opens the HTML help at the context's anchor "hcN", where the section of
// that window begins. The context help of F1 comes from the first visible
// floating palette, else from the active page.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct THelpAnswer {
  bool Result = false;
  bool CallHelpSystem = false;
};

// shellOpen gets the file and the anchor to open it at (empty: its start)
// and answers as the shell does (above 32: opened); errorBox gets the box's
// "title|message" text.
THelpAnswer CheckHelpFile(const std::string& helpFile, const std::string& anchor,
                          const std::function<int32_t(const std::string&, const std::string&)>& shellOpen,
                          const std::function<void(const std::string&)>& errorBox);
// With the program's shell and error box.
THelpAnswer CheckHelpFile(const std::string& helpFile, const std::string& anchor = {});

// The anchor of the help file at which a help request opens it: "hcN" for a
// request of help context N (the context command, or the context pop-up
// command with a context other than the window's own), else none.
std::string HelpAnchor(int32_t command, intptr_t data);

// Help commands of the help system that the window's own help event takes
// over: the context command, and the context pop-up command asking for the
// window's context.
constexpr int32_t kHelpContextCommand = 1;
constexpr int32_t kHelpContextPopupCommand = 8;
bool WindowHelpHandles(int32_t command, intptr_t data);

// The floating palettes asked for a help context, in order: selection, mesh,
// line, reference, zoom and view palette; each visible or not, with its own
// context.
struct TPaletteHelp {
  bool Visible = false;
  int32_t Context = 0;
};
// The context F1 shows: the first visible palette's, else the page's.
int32_t ContextHelpNumber(const std::array<TPaletteHelp, 6>& palettes, int32_t pageIndex);
