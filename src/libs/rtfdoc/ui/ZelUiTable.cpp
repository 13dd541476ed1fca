/*
 * Fills the one table through which the document library reaches the program's boxes, dialogs and
 * progress windows.
 */
#include "libs/rtfdoc/ui/ZelUiTable.h"

// Filled by position, so the order must follow the fields of ZelUiForms. Default visibility keeps
// the name exported.
extern "C" __attribute__((visibility("default"))) const ZelUiForms korvan_zel_ui_forms = {
    sizeof(ZelUiForms),    zelui::Box,           zelui::Beep,           zelui::ProgressOpen,
    zelui::ProgressShow,   zelui::ProgressTick,  zelui::ProgressCancelled, zelui::ProgressClose,
    zelui::SetBarPosition, zelui::SetControlText, zelui::FileDialog,    zelui::ProjectData,
    zelui::VersionValue,
};
