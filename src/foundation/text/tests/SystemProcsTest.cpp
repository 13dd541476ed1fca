// Raw printing sends the whole file once per copy in 64 KiB chunks and fails cleanly on a missing printer or file; the desktop opener gets only existing files and web addresses, each as one argument; platform facts.
#include "foundation/text/SystemProcs.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysOpener.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
struct FakeSpooler : TRawSpooler {
  std::string known = "Office";
  std::vector<std::string> log;
  std::string sent;
  std::vector<size_t> writes;
  bool OpenPrinter(const std::string& name) override {
    log.push_back("open " + name);
    return name == known;
  }
  bool StartDoc(const TRawDocInfo& info) override {
    log.push_back("doc " + info.DocName);
    return true;
  }
  bool StartPage() override { return true; }
  bool Write(const void* data, size_t size) override {
    sent.append(static_cast<const char*>(data), size);
    writes.push_back(size);
    return true;
  }
  void EndPage() override {}
  void EndDoc() override { log.push_back("end"); }
  void ClosePrinter() override { log.push_back("close"); }
};

struct RawPrint : ::testing::Test {
  FakeSpooler spooler;
  TRawSpooler* old = nullptr;
  std::string file;
  void SetUp() override {
    old = SetRawSpooler(&spooler);
    file = sys::CreateUniqueTempFile(sys::TempFolder(), "rawp");
    std::ofstream f(file, std::ios::binary);
    for (int i = 0; i < 150000; ++i) f.put(char('a' + i % 26));
  }
  void TearDown() override {
    SetRawSpooler(old);
    sys::RemoveFile(file);
  }
};
}  // namespace

TEST_F(RawPrint, EachCopySendsTheWholeFileInChunks) {
  TRawDocInfo info;
  info.DocName = "plan";
  EXPECT_TRUE(PrintFileRaw(file, "Office", info, 2));
  EXPECT_EQ(spooler.sent.size(), 300000u);
  EXPECT_EQ(spooler.writes, (std::vector<size_t>{65536, 65536, 18928, 65536, 65536, 18928}));
  EXPECT_EQ(spooler.log.front(), "open Office");
  EXPECT_EQ(std::count(spooler.log.begin(), spooler.log.end(), "doc plan"), 2);
}

TEST_F(RawPrint, UnknownPrinterOrMissingFileFailWithoutSending) {
  EXPECT_FALSE(PrintFileRaw(file, "Nowhere", TRawDocInfo{}, 2));
  EXPECT_TRUE(spooler.sent.empty());
  EXPECT_EQ(std::count(spooler.log.begin(), spooler.log.end(), "open Nowhere"), 2);
  spooler.log.clear();
  EXPECT_FALSE(PrintFileRaw(file + ".missing", "Office", TRawDocInfo{}, 3));
  EXPECT_TRUE(spooler.log.empty());
}

TEST(SystemProcs, PlatformFacts) {
  EXPECT_EQ(GetPlatformKind(), 3);
  EXPECT_GT(TotalMemoryKiB(), 0);
  EXPECT_LE(FreeMemoryKiB(), TotalMemoryKiB());
  EXPECT_EQ(ShellOpen(sys::TempFolder() + "no-such-file.kvs"), 2);
}

TEST(SystemProcs, TheDesktopOpenerGetsOnlyExistingFilesAndWebAddresses) {
  std::vector<std::string> opened;
  sys::SetDesktopOpener([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  const struct {
    const char* address;
    bool opens;
  } cases[] = {
      {"https://korvan.example/", true},
      {"http://korvan.example/a?b=1&c=2", true},
      {"file:///etc/passwd", false},
      {"-help", false},
      {"https://korvan.example/ --version", false},
      {"korvan.example", false},
      {"", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_EQ(OpenWebAddress(c.address) > 32, c.opens) << c.address;
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.address} : std::vector<std::string>{}) << c.address;
  }
  // A file that exists goes as it is, a missing one not at all.
  const std::string file = sys::TempFolder() + "opener-test.htm";
  std::ofstream(file) << "<html></html>";
  opened.clear();
  EXPECT_GT(ShellOpen(file), 32);
  EXPECT_EQ(ShellOpen(file + ".missing"), 2);
  EXPECT_EQ(opened, std::vector<std::string>{file});
  // An opener that cannot start answers as the shell does.
  sys::SetDesktopOpener([](const std::string&) { return false; });
  EXPECT_EQ(ShellOpen(file), 31);
  EXPECT_EQ(OpenWebAddress("https://korvan.example/"), 31);
  sys::SetDesktopOpener(nullptr);
  std::remove(file.c_str());
}
