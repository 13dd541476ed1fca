// The import tasks: each does its whole import in its start handler and
// ends itself, so the task below resumes at once. An import the user goes
// through with is one undo step named after its file; a cancelled options
// dialog records nothing and changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "ui/tasks/tskKorv.h"

// Undo name of an STL import; the file name follows in parentheses.
constexpr int32_t kTextSTLImportUndo = 12991;
constexpr uint16_t kImportUndoMask = 0x189E;

class TSTLImportTaszk : public TKorvTaszk {
 public:
  explicit TSTLImportTaszk(const std::string& fileName);

  std::string FileName;

  void Start() override;
};
