// The table of the document library's windows that the program exports (see
// libs/rtfdoc/ZelUiForms.h), and the functions it holds.
#pragma once

#include "libs/rtfdoc/ZelUiForms.h"

#include <cstdint>

extern "C" {
// C linkage keeps the name unmangled, so it can be looked up by name at run time.
extern const ZelUiForms korvan_zel_ui_forms;
}

namespace zelui {

// 1 for Yes or OK, 0 for any other answer.
int32_t Box(const char* text, const char* caption, int32_t icon, int32_t buttons);
void Beep(int32_t hertz, int32_t milliseconds);
void SetBarPosition(void* bar, int32_t position);
void SetControlText(void* control, const char* text);
int32_t FileDialog(void* owner, int32_t save, const char* title, const char* filter, const char* defaultExt,
                   const char* startFolder, char* fileName, int32_t size);
int32_t VersionValue(const char* name, char* buffer, int32_t size);

// The caller picks the number; it ties the later calls to this window until ProgressClose.
void ProgressOpen(int32_t window, const char* caption);
void ProgressShow(int32_t window, const char* line1, const char* line2, const char* clock, int32_t percent);
void ProgressTick(int32_t window, const char* line1, const char* line2, const char* clock);
// 1 once after a cancel, then 0 again.
int32_t ProgressCancelled(int32_t window);
void ProgressClose(int32_t window);

// 1 when saved, 0 when cancelled, -1 when there is no record or the call comes from another
// thread.
int32_t ProjectData(ZelProjectDialog* dialog);

}  // namespace zelui
