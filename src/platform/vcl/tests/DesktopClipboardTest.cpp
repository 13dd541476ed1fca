// Copies leave the process and pastes come from other programs: on an X display, a second program reads the text this one copied (with CR LF) and a picture copied as a standard image, and this one reads the text the other copied (with LF alone) as CR LF.
#include "platform/system/SysClipboard.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Application.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
const char* kRole = "KORVAN_CLIPBOARD_ROLE";

std::string Self() {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, size_t(n)) : std::string();
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    if (access((p.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Starts a program with the environment of this one, changed as asked.
pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& set, const std::vector<std::string>& drop) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool keep = true;
    for (const std::string& d : drop) keep = keep && s.rfind(d + "=", 0) != 0;
    if (keep) env.push_back(s);
  }
  env.insert(env.end(), set.begin(), set.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Handles events until done() or the time is up.
bool Until(const std::function<bool()>& done, int seconds = 15) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool Role(const char* role) {
  const char* r = std::getenv(kRole);
  return r && std::string(r) == role;
}
}  // namespace

TEST(DesktopClipboard, CopiesLeaveTheProcessAndPastesComeFromOtherPrograms) {
  if (std::getenv(kRole)) GTEST_SKIP() << "running as a child";
  if (!OnPath("Xvfb") || !OnPath("xvfb-run") || !OnPath("xauth")) GTEST_SKIP() << "no X display can be made here";
  const std::string authFile = MakeXvfbAuthFile();
  ASSERT_FALSE(authFile.empty());
  std::vector<std::string> args = XvfbRunArgs("-screen 0 640x480x24", authFile);
  args.insert(args.end(), {Self(), "--gtest_filter=DesktopClipboardOwnerChild.*", "--gtest_brief=1"});
  pid_t pid = Spawn(args,
                    {"QT_QPA_PLATFORM=xcb", std::string(kRole) + "=owner"}, {"QT_QPA_PLATFORM", "DISPLAY"});
  ASSERT_GT(pid, 0);
  int status = 0;
  const pid_t waited = waitpid(pid, &status, 0);
  std::remove(authFile.c_str());
  ASSERT_EQ(waited, pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// This program on the X display: copies, lets the other program read, then
// reads what the other copied.
TEST(DesktopClipboardOwnerChild, CopiesAndReads) {
  if (!Role("owner")) GTEST_SKIP() << "only on the X display";
  EnsureApplication();
  ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
  ASSERT_TRUE(sys::SetClipboardText("from korvan\n2"));
  // Beside the text a picture, as a standard image and in a format of the
  // program's own.
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  ASSERT_TRUE(sys::SetClipboardData(sys::RegisterClipboardFormat("image/png"), std::vector<uint8_t>(png.begin(), png.end())));
  ASSERT_TRUE(sys::SetClipboardData(sys::RegisterClipboardFormat("image/emf"), {1, 2, 3}));
  pid_t other = Spawn({Self(), "--gtest_filter=DesktopClipboardOtherChild.*", "--gtest_brief=1"},
                      {std::string(kRole) + "=other"}, {kRole});
  ASSERT_GT(other, 0);
  std::string text;
  bool read = Until([&] { return sys::GetClipboardText(text) && text == "other\r\nprogram\r\n"; });
  EXPECT_TRUE(read) << "read \"" << text << "\"";
  // Taking the clipboard back tells the other program to end.
  sys::SetClipboardText("done");
  int status = -1;
  Until([&] { return waitpid(other, &status, WNOHANG) == other; });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other program did not read what this one copied";
}

// The other program: a plain toolkit program that reads and copies text.
TEST(DesktopClipboardOtherChild, ReadsAndCopies) {
  if (!Role("other")) GTEST_SKIP() << "only as the other program";
  EnsureApplication();
  QClipboard* cb = QGuiApplication::clipboard();
  EXPECT_TRUE(Until([&] { return cb->text() == QStringLiteral("from korvan\r\n2"); })) << cb->text().toStdString();
  EXPECT_TRUE(Until([&] { return cb->mimeData() && cb->mimeData()->hasImage(); }));
  const QImage picture = cb->image();
  EXPECT_EQ(picture.width(), 30);
  EXPECT_EQ(picture.height(), 20);
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::red));
  cb->setText("other\nprogram\n");
  // The owner copies once more when it has read this.
  EXPECT_TRUE(Until([&] { return cb->text() == QStringLiteral("done"); }));
}
