// The windows of the document library live in the program that loads it:
// the library itself links no window code. The program exports one table of
// functions under the name ZEL_UI_FORMS_NAME, which zl_init looks up; a
// program without it (a test program, a tool) gets no windows, and the
// library answers as if each dialog had been cancelled.
// Plain C across the boundary: texts are zero-terminated UTF-8, windows and
// controls the caller's handles.
#pragma once

#include <cstdint>

#define ZEL_UI_FORMS_NAME "korvan_zel_ui_forms"

extern "C" {

// Icons of a message box.
enum : int32_t { ZelIconNone = 0, ZelIconError = 1, ZelIconQuestion = 2, ZelIconInformation = 3 };
// Buttons of a message box.
enum : int32_t { ZelButtonsOk = 0, ZelButtonsYesNo = 1 };

// Characters of one field of the project-data dialog, with its end.
constexpr int32_t ZelProjectFieldSize = 512;
constexpr int32_t ZelProjectFields = 16;  // the fields a to p

// What the project-data dialog shows and edits. The library fills it; the
// form edits values, labels and title in place and calls the actions, after
// which it shows the fields again (an action may change them).
struct ZelProjectDialog {
  char caption[ZelProjectFieldSize];
  char values[ZelProjectFields][ZelProjectFieldSize];
  char labels[ZelProjectFields][ZelProjectFieldSize];
  char title[ZelProjectFieldSize];      // the title text of the field @X
  char titleName[8];                    // how that field is named beside it ("@X")
  int32_t hideOpenTemplate;             // the button that opens the template is hidden
  void* owner;
  void* context;                        // the library's own
  void (*ImportValues)(ZelProjectDialog* dialog, void* dialogWindow);
  void (*ExportValues)(ZelProjectDialog* dialog, void* dialogWindow);
  void (*OpenTemplate)(ZelProjectDialog* dialog);
  void (*SelectTemplate)(ZelProjectDialog* dialog, void* dialogWindow);
};

struct ZelUiForms {
  uint32_t size;  // sizeof(ZelUiForms) as the program was built
  // A message box without owner: 1 for Yes or OK, 0 for No or when closed.
  int32_t (*Box)(const char* text, const char* caption, int32_t icon, int32_t buttons);
  void (*Beep)(int32_t hertz, int32_t milliseconds);
  // The progress window, named by a number the library chooses. Open shows
  // it; Show sets its two lines, its clock text and (percent 0 to 100, -1
  // unchanged) its bar and lets it handle what waits for it; Tick sets the
  // lines and the clock from another thread; Cancelled answers 1 once the
  // user closed it or pressed Escape; Close removes it. Any of them may be
  // called from any thread: the form takes the work to its own.
  void (*ProgressOpen)(int32_t window, const char* caption);
  void (*ProgressShow)(int32_t window, const char* line1, const char* line2, const char* clock, int32_t percent);
  void (*ProgressTick)(int32_t window, const char* line1, const char* line2, const char* clock);
  int32_t (*ProgressCancelled)(int32_t window);
  void (*ProgressClose)(int32_t window);
  // Controls of the caller's own, by handle.
  void (*SetBarPosition)(void* bar, int32_t position);
  void (*SetControlText)(void* control, const char* text);
  // A file dialog (save: a save dialog asking before overwriting). filter:
  // pairs of zero-terminated texts ended by an empty one. 1 when a file was
  // chosen (its path in fileName), 0 when cancelled.
  int32_t (*FileDialog)(void* owner, int32_t save, const char* title, const char* filter, const char* defaultExt,
                        const char* startFolder, char* fileName, int32_t size);
  // The project-data dialog: 1 saved and closed, 0 cancelled, -1 not shown.
  int32_t (*ProjectData)(ZelProjectDialog* dialog);
  // A value of the program's version data (ProductName, ProductVersion,
  // FileDescription, ...): its length, 0 when the program has none.
  int32_t (*VersionValue)(const char* name, char* buffer, int32_t size);
};

}  // extern "C"
