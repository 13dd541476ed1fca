// A document writer with answers the test sets: parameters, options,
// settings, project values, the boxes' answers, a fixed clock; its files in
// a private folder of the test.
#pragma once

#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/RtfEnv.h"
#include "platform/system/SysFiles.h"

namespace rtfdoc_test {

// A file that cannot be opened reads as an empty string. Binary mode keeps "\r\n" as written.
inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteWhole(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Steps on by one character after a match, so overlapping matches count: "aa" is found twice in
// "aaa".
inline size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class RtfDocFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // File names are joined to this path directly, so it has to end in a separator.
    folder = sys::CreatePrivateTempFolder("rtfdoc_test");
    tplPath = folder + "tpl.rtf";
    docPath = folder + "report.rtf";
    params["ZL-Name/"] = "Korvan";
    params["ZL-Titel/"] = "Structural Analysis";
    params["ZL-Version/"] = "V 1.00";
    params["gets/Vorlage"] = tplPath;
  }
  void TearDown() override { sys::RemoveFolderTree(folder); }

  rtfdoc::TRtfEnv Env() {
    rtfdoc::TRtfEnv env;
    // The callbacks capture the fixture and look things up when called, so a test can change an
    // answer while the document is open. A missing key gives an empty string and is not added to
    // the map.
    env.Param = [this](const std::string& k) {
      auto it = params.find(k);
      return it == params.end() ? std::string() : it->second;
    };
    env.Option = [this](const std::string& k) { return options.count(k) > 0; };
    // Section and key are joined with a slash: "start" and "Show" look up settings["start/Show"].
    env.Setting = [this](const std::string& s, const std::string& k) {
      auto it = settings.find(s + "/" + k);
      return it == settings.end() ? std::string() : it->second;
    };
    env.ProjectValue = [this](const std::string& p, const std::string& k) {
      auto it = project.find(p + "/" + k);
      return it == project.end() ? std::string() : it->second;
    };
    // Texts are kept in the order told. The answer 0 stands for no and 1 for yes.
    env.Mesg = [this](const std::string& text) {
      messages.push_back(text);
      return answer;
    };
    env.Aborted = [this] { return aborted; };
    // tm counts months from 0 and years from 1900, so this is 05.03.07 08:09:07 in the header.
    env.Now = [] {
      std::tm t{};
      t.tm_year = 2007 - 1900;
      t.tm_mon = 2;
      t.tm_mday = 5;
      t.tm_hour = 8;
      t.tm_min = 9;
      t.tm_sec = 7;
      return t;
    };
    // Makes no PDF; it notes the path and reports what the test chose.
    env.ConvertPdf = [this](const std::string& p) {
      pdfCalls.push_back(p);
      return pdfWorks;
    };
    env.List = [this](const std::string& p, int mode) {
      listed.emplace_back(p, mode);
      // Looked up during the call, because the document may be deleted right after it is shown.
      listedFileExisted = sys::FileExists(p);
      return true;
    };
    return env;
  }

  // A template of the given body; the document opened with the directives.
  rtfdoc::TRtfDocument& OpenWith(const std::string& tpl, std::vector<std::string> directives = {"nologo"},
                                 int32_t append = 0) {
    // The template has to be on disk before Open reads it.
    WriteWhole(tplPath, tpl);
    // Replaces the document of an earlier call, so a reference returned by that call is no longer
    // valid.
    doc = std::make_unique<rtfdoc::TRtfDocument>(Env());
    handle = doc->Open(docPath, append, 1, 1, directives);
    return *doc;
  }
  // What the document holds once closed.
  std::string Closed(int32_t show = 0) {
    // The text reaches the file at the close, so reading comes after it.
    EXPECT_EQ(doc->Close(show), 1);
    return ReadWhole(docPath);
  }

  std::string folder, tplPath, docPath;
  std::map<std::string, std::string> params, settings, project;
  std::set<std::string> options;
  std::vector<std::string> messages;
  std::vector<std::string> pdfCalls;
  std::vector<std::pair<std::string, int>> listed;
  bool listedFileExisted = false;
  int answer = 0;
  bool aborted = false;
  bool pdfWorks = true;
  // Declared after the maps and lists its callbacks use, and therefore destroyed before them.
  std::unique_ptr<rtfdoc::TRtfDocument> doc;
  int32_t handle = 0;
};

}  // namespace rtfdoc_test
