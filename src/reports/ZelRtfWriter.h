// The binding to the RTF document library (libzelrtfx.so): loaded by name at
// run time from the program's folder only, its entries looked up by their
// exact names, its option list kept and handed over when a document opens.
// A library that cannot be loaded leaves the binding unavailable: every call
// then does nothing and answers 0, and LibraryError names what is missing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/DynamicLibrary.h"

class TZel_RTFWriter {
 public:
  // The name the library is loaded by; the platform layer finds it as
  // libzelrtfx.so.
  static constexpr const char* kLibraryName = "zelrtfx.dll";
  static constexpr int32_t kEntryCount = 25;
  // The entries, in the order they are looked up.
  enum TZelEntry : int32_t {
    zeInit, zeOpen, zeWrite, zeWritef, zeAbsc, zeBmpInc, zeRtfInc, zePlot, zePlotEx, zeClose,
    zeTDef, zeTFrm, zeTEnd, zeTRow, zeTI, zeTR, zeTD, zeTT, zeTP,
    zeMesg, zeLauf, zeVorlOpen, zeVorlSelect, zeVorlData, zeInfo,
  };
  static const char* const kEntryNames[kEntryCount];

  // Loads the library from the program's folder.
  TZel_RTFWriter();
  // Loads it from that folder (the tests' program folder).
  explicit TZel_RTFWriter(const std::string& folder);
  ~TZel_RTFWriter() = default;
  TZel_RTFWriter(const TZel_RTFWriter&) = delete;
  TZel_RTFWriter& operator=(const TZel_RTFWriter&) = delete;

  bool Available() const { return library_.Loaded(); }
  // Empty when loaded; otherwise a message naming the library file looked for.
  const std::string& LibraryError() const { return libraryError_; }
  // Where the library was looked for.
  const std::string& Folder() const { return folder_; }
  bool HasEntry(int32_t entry) const { return entry >= 0 && entry < kEntryCount && entries_[size_t(entry)]; }

  // Free options keyed by their first two characters ("@a=..."): see the .cpp.
  void SetOption(const std::string& text);
  const std::vector<std::string>& FreeOptions() const { return freeOptions_; }
  // Zero-terminated texts ended by an empty one.
  std::string GetOptionList() const;
  static std::string EscapeBackslashes(const std::string& fileName);

  // The library's calls; each answers 0 when the library or its entry is missing.
  int32_t OpenDocument(const std::string& fileName, int32_t first);
  int32_t WriteLevel(int32_t level, const std::string& text);
  int32_t IncludeBitmap(const std::string& fileName, int32_t flag);
  int32_t IncludePlot(const std::string& fileName, int32_t flag, double width, double height);
  int32_t CloseDocument();

  bool HeadOption = true;
  bool LogoOption = true;
  bool TocOption = false;
  std::string TitleOption, VersionOption, NameOption, DblOption, TemplateOption, ListerOption;

 private:
  void Bind();

  sys::DynamicLibrary library_;
  std::string folder_;
  std::string libraryError_;
  std::array<void*, kEntryCount> entries_{};
  std::vector<std::string> freeOptions_;
  int32_t document_ = 0;  // what rtf_open answered
  bool modeFlag_ = false;
  int32_t pageStart_ = 1;
  int32_t closeValue_ = 0;
};
