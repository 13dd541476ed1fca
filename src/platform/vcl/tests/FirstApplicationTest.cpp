// A text measured before the first window (a test program whose first test only paints)
// makes the application that windows need too; before, it made one that could make no
// window, and the next window stopped the program.
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {
std::string FirstApplicationSelf() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, size_t(n)) : std::string();
}
}  // namespace

TEST(FirstApplication, ATextMeasuredBeforeAnyWindowLeavesWindowsPossible) {
  std::vector<std::string> args = {FirstApplicationSelf(), "--gtest_filter=FirstApplicationChild.*",
                                    "--gtest_brief=1"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the program stopped at its first window";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// In a program of its own, so that nothing has made the application yet.
TEST(FirstApplicationChild, MeasuresATextThenOpensAWindow) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  TBitmap picture;
  picture.SetSize(40, 20);
  EXPECT_GT(picture.Canvas().TextWidth("Korvan"), 0);
  EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr) << "an application without windows";
  TForm form(nullptr);
  form.SetBounds(0, 0, 120, 80);
  form.Show();
  Application->ProcessMessages();
  EXPECT_TRUE(form.Visible());
}
