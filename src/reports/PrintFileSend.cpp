#include "reports/PrintFileSend.h"

int32_t PrintFilePrinterCount() { return 0; }
std::string PrintFileSelectedEntry() { return std::string(); }
bool ReadPrintFilePrinterInfo(const std::string&, TPrintFilePrinterInfo&) { return false; }
std::string PrintFileDeviceName() { return std::string(); }
int32_t PrintFileDialogCopies() { return 1; }
bool SendPrintFile(const std::string&, const std::string&) { return false; }
bool SelectPrintFileQueue(const std::string&) { return false; }
