// What the print file dialog asks of the printer object and the print
// system: the printers, the selected one's information and device name, and
// the raw send of one print file.
#pragma once

#include <cstdint>
#include <string>

#include "reports/PrintFileDialog.h"

// Printers in the printer object's list.
int32_t PrintFilePrinterCount();
// The list entry of the selected printer; empty without printers.
std::string PrintFileSelectedEntry();
// The information of the printer of that name; false when it cannot be asked.
bool ReadPrintFilePrinterInfo(const std::string& name, TPrintFilePrinterInfo& info);
// The selected printer's device name.
std::string PrintFileDeviceName();
// The copies the printer dialog keeps for the program run.
int32_t PrintFileDialogCopies();
// One copy of a print file, its bytes unchanged, to the printer of that
// device name. False for a file that is missing, empty or unreadable, for a
// printer that cannot be opened and for a job the queue does not take.
bool SendPrintFile(const std::string& file, const std::string& device);
// Selects the printer of that name in the printer object; false when there
// is none of that name.
bool SelectPrintFileQueue(const std::string& name);
