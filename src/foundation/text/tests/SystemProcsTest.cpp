// The desktop opener gets only existing files and web addresses, each as one argument; platform facts.
#include "foundation/text/SystemProcs.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysOpener.h"

#include <gtest/gtest.h>

#include <fstream>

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
