// The export tasks that write drawings: the active view as DXF, and the
// required reinforcement as a layered DXF drawing. Each does its export in
// its start handler and ends itself; a file that cannot be written is said
// in a message, and the file that was there stays.
#pragma once

#include <cstdint>
#include <string>

#include "ui/tasks/tskKorv.h"

class TDXFExportTaszk : public TKorvTaszk {
 public:
  TDXFExportTaszk(const std::string& fileName, bool selectedOnly, int32_t lengthUnit, bool release2000);

  std::string FileName;
  bool SelectedOnly;
  int32_t LengthUnit;
  bool Release2000;

  void Start() override;
};

class TVBIExportTaszk : public TKorvTaszk {
 public:
  TVBIExportTaszk(const std::string& fileName, bool selectedOnly, int32_t lengthUnit, uint8_t drawingMode);

  std::string FileName;
  bool SelectedOnly;
  int32_t LengthUnit;
  uint8_t DrawingMode;

  void Start() override;
};

// The message of a drawing that could not be written, with the system's words.
std::string DrawingNotWrittenText(const std::string& fileName, const std::string& reason);
