// A private world for the library's tests: Zel.ini, the key store and the
// data files in a folder of the test's own, the current folder restored, no
// windows unless a test installs the fake ones, and nothing aborted.
#pragma once

#include "libs/rtfdoc/ZelMessages.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/ZelProgress.h"
#include "libs/rtfdoc/ZelUiForms.h"
#include "platform/system/SysFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <utility>
#include <string>
#include <vector>

// Windows that answer as the test says and remember what they were asked.
struct TZelFakeForms {
  // One call of the message box, with its arguments as they came.
  struct TBox {
    std::string text, caption;
    int32_t icon = 0, buttons = 0;
  };
  std::vector<TBox> boxes;
  int32_t boxAnswer = 1;  // 1 Yes/OK, 0 No
  int beeps = 0;
  std::vector<std::string> progressCalls;  // "open 1", "show 1 l1|l2|33", "close 1"
  // Set to 1 by a test to cancel; the first query takes it and resets it to 0, so one cancel is
  // reported once.
  int32_t cancelled = 0;
  std::vector<std::string> controlCalls;   // "bar 33", "text abc"
  std::string chosenFile;                  // the file dialog's answer; empty: cancelled
  std::vector<std::string> fileDialogs;    // "title|start folder|save"
  // The project-data dialog: what it did with the fields, and its answer.
  std::function<int32_t(ZelProjectDialog*)> projectData;

  // Cleared first, so that entries the constructor does not fill are null.
  ZelUiForms table{};
  // The table holds plain function pointers, which cannot carry a "this". They reach the test's
  // object through this static pointer, so only one TZelFakeForms may live at a time.
  static TZelFakeForms*& Current() {
    static TZelFakeForms* current = nullptr;
    return current;
  }

  TZelFakeForms() {
    Current() = this;
    table.size = sizeof(ZelUiForms);
    table.Box = [](const char* text, const char* caption, int32_t icon, int32_t buttons) {
      Current()->boxes.push_back({text, caption, icon, buttons});
      return Current()->boxAnswer;
    };
    table.Beep = [](int32_t, int32_t) { ++Current()->beeps; };
    table.ProgressOpen = [](int32_t w, const char*) { Current()->progressCalls.push_back("open " + std::to_string(w)); };
    // The third line is not recorded; the entry reads "show window first|second|percent".
    table.ProgressShow = [](int32_t w, const char* l1, const char* l2, const char*, int32_t p) {
      Current()->progressCalls.push_back("show " + std::to_string(w) + " " + l1 + "|" + l2 + "|" + std::to_string(p));
    };
    // Does nothing and records nothing, so ticks do not disturb the expected list of calls.
    table.ProgressTick = [](int32_t, const char*, const char*, const char*) {};
    table.ProgressCancelled = [](int32_t) { return std::exchange(Current()->cancelled, 0); };
    table.ProgressClose = [](int32_t w) { Current()->progressCalls.push_back("close " + std::to_string(w)); };
    table.SetBarPosition = [](void*, int32_t p) { Current()->controlCalls.push_back("bar " + std::to_string(p)); };
    table.SetControlText = [](void*, const char* t) { Current()->controlCalls.push_back(std::string("text ") + t); };
    table.FileDialog = [](void*, int32_t save, const char* title, const char*, const char*, const char* start,
                          char* fileName, int32_t size) -> int32_t {
      TZelFakeForms* f = Current();
      // Recorded before the answer is decided, so cancelled dialogs are in the list too.
      f->fileDialogs.push_back(std::string(title) + "|" + start + "|" + std::to_string(save));
      // A path needs its length plus one byte for the zero. One that does not fit counts as
      // cancelled and leaves the buffer untouched.
      if (f->chosenFile.empty() || int32_t(f->chosenFile.size()) >= size) return 0;
      std::memcpy(fileName, f->chosenFile.c_str(), f->chosenFile.size() + 1);
      return 1;
    };
    table.ProjectData = [](ZelProjectDialog* d) -> int32_t {
      // Without a function from the test the dialog counts as cancelled.
      return Current()->projectData ? Current()->projectData(d) : 0;
    };
    table.VersionValue = [](const char* name, char* buffer, int32_t size) -> int32_t {
      std::string value;
      if (std::strcmp(name, "ProductName") == 0) value = "Korvan";
      else if (std::strcmp(name, "ProductVersion") == 0) value = "6.105.2.0";
      else if (std::strcmp(name, "FileDescription") == 0) value = "Tragwerke";
      // Unknown names and values that do not fit answer 0; otherwise the length without the
      // closing zero is returned.
      if (value.empty() || int32_t(value.size()) >= size) return 0;
      std::memcpy(buffer, value.c_str(), value.size() + 1);
      return int32_t(value.size());
    };
    // Installed last, when the table is filled. The library gets the address of a member, so the
    // object must outlive each call it makes.
    zelrtf::SetUiForms(&table);
  }
  // The table is taken out first, because its functions dereference Current().
  ~TZelFakeForms() {
    zelrtf::SetUiForms(nullptr);
    Current() = nullptr;
  }
};

class ZelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = sys::CreatePrivateTempFolder("zeltest");
    ASSERT_FALSE(root_.empty());
    // The tests build paths by plain joining, as in root_ + "Haus.prj", and WriteFile relies on
    // finding a slash.
    if (root_.back() != '/') root_ += '/';
    // A variable that was not set differs from an empty one; hadConfig_ keeps them apart for
    // TearDown.
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = c;
    ::setenv("XDG_CONFIG_HOME", (root_ + "config").c_str(), 1);
    oldFolder_ = sys::CurrentFolder();
    // Ends a progress display that an earlier test left open. The library's state is global, so
    // parameters, windows and the aborted mark are reset here and again in TearDown.
    zelrtf::Progress(0, 0, "e");
    zelrtf::ResetParams();
    zelrtf::SetUiForms(nullptr);
    zelrtf::SetDocumentAborted(false);
  }
  void TearDown() override {
    zelrtf::Progress(0, 0, "e");
    zelrtf::SetUiForms(nullptr);
    zelrtf::ResetParams();
    zelrtf::SetDocumentAborted(false);
    // Leaves the test's folder before it is deleted below.
    sys::SetCurrentFolder(oldFolder_);
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(root_);
  }
  // Writes a file of the test's folder (made with its folders) and answers its path.
  std::string WriteFile(const std::string& relative, const std::string& content) {
    const std::string path = root_ + relative;
    // Errors are not reported here; a file that could not be made shows up when the test reads it.
    std::error_code ec;
    std::filesystem::create_directories(path.substr(0, path.rfind('/')), ec);
    // The temporary stream closes at the end of the statement, so the content is on its way to the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // A missing file reads as an empty string, the same as an empty file.
  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Info(const std::string& key) { return zelrtf::ParamText(key); }
  // Works on its own copy of the buffer and drops the text the call puts there; use Info for the
  // text and this for the number.
  int32_t InfoResult(const std::string& key, std::string buffer = "") {
    bool hasText = false;
    return zelrtf::ParamCall(key, buffer, hasText);
  }

  std::string root_;
  std::string oldFolder_;
  std::string oldConfig_;
  bool hadConfig_ = false;
};
