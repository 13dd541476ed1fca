// The export tasks that write the member lists: each does its whole export
// in its start handler and ends itself, so the task below resumes at once.
// Problems come back together in the error list afterwards; an export with
// nothing to write says so instead of leaving the user without a file and
// without a word.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/tasks/tskKorv.h"

class TKorvDataBase;
class TSwapLong;

// Texts of the member exports.
constexpr int32_t kTextXSteelExport = 2662, kTextBoCADExport = 2663, kTextAOFExport = 2664;
constexpr int32_t kTextNothingToExport = 12772;

class TXSteelExportTaszk : public TKorvTaszk {
 public:
  // mode 1: the ASCII member file; 2: the STEP file.
  TXSteelExportTaszk(const std::string& fileName, bool selectedOnly, bool joinMembers, uint8_t mode);

  std::string FileName;
  bool JoinMembers;
  bool SelectedOnly;
  uint8_t Mode;

  void Start() override;
  // The trusses, beams and ribs shown in the active view, in index order;
  // with SelectedOnly only the selected ones.
  std::unique_ptr<TSwapLong> MemberLineList();

 protected:
  // The file is written also for an empty list.
  virtual bool WritesEmptyList() const { return false; }
  // Writes the file; false when the task's mode writes nothing.
  virtual bool WriteFile(TKorvDataBase& db, const TSwapLong& lines);
  virtual int32_t CaptionText() const { return kTextXSteelExport; }
};

class TBoCADExportTaszk : public TXSteelExportTaszk {
 public:
  TBoCADExportTaszk(const std::string& fileName, bool selectedOnly, bool joinMembers, uint8_t mode)
      : TXSteelExportTaszk(fileName, selectedOnly, joinMembers, mode) {}

 protected:
  bool WriteFile(TKorvDataBase& db, const TSwapLong& lines) override;
  int32_t CaptionText() const override { return kTextBoCADExport; }
};

class TAOFExportTaszk : public TXSteelExportTaszk {
 public:
  TAOFExportTaszk(const std::string& fileName, bool selectedOnly, bool joinMembers, uint8_t mode)
      : TXSteelExportTaszk(fileName, selectedOnly, joinMembers, mode) {}

 protected:
  bool WritesEmptyList() const override { return true; }
  bool WriteFile(TKorvDataBase& db, const TSwapLong& lines) override;
  int32_t CaptionText() const override { return kTextAOFExport; }
};

// Text of the beam-model file type.
constexpr int32_t kTextBeamModelExport = 2629;

// The beam-model file (".pia"): trusses, beams and ribs with their
// materials, sections, nodes, continuous beams, loads and internal forces
// of the active view's static analysis.
class TSCDExportTaszk : public TKorvTaszk {
 public:
  TSCDExportTaszk(const std::string& fileName, bool selectedOnly);

  std::string FileName;
  bool SelectedOnly;

  void Start() override;
};
