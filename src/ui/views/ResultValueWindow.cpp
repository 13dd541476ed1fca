#include "ui/views/ResultValueWindow.h"

TResultValueWindowMaker MakeResultValueWindow = nullptr;
TSteelResultReader ReadSteelResultProc = nullptr;

bool ReadSteelResult(int32_t line, int32_t caseId, uint8_t record[229]) {
  return ReadSteelResultProc && ReadSteelResultProc(line, caseId, record);
}
