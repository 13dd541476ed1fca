// A file replaced whole is either its old content or its new one, byte for
// byte, whatever fails on the way (a full disk half way, a failed flush or
// rename); it keeps its mode, is written through a symbolic link, and leaves
// no sibling behind.
#include "platform/system/AtomicFile.h"
#include "platform/system/FileFaults.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An environment variable set for the life of the object.
class EnvGuard {
 public:
  EnvGuard(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (old) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvGuard() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

unsigned Mode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "AFT");
    dir_ = marker + ".d/";
    fs::create_directories(dir_);
    sys::RemoveFile(marker);
  }
  void TearDown() override {
    sys::ClearFileFaults();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool Save(const std::string& path, const std::string& text) {
    // Two writes, so that a fault can strike between them.
    sys::AtomicFile out;
    const size_t half = text.size() / 2;
    return out.Open(path) && out.Write(text.data(), int64_t(half)) &&
           out.Write(text.data() + half, int64_t(text.size() - half)) && out.Commit();
  }
  std::string dir_;
};

TEST_F(AtomicFileTest, ReplacesWholeKeepsTheModeAndWritesThroughLinks) {
  const std::string file = Path("model.kvs");
  EXPECT_TRUE(Save(file, "first"));
  EXPECT_EQ(Read(file), "first");
  for (unsigned mode : {0600u, 0640u, 0444u}) {
    ::chmod(file.c_str(), mode);
    EXPECT_TRUE(Save(file, "mode " + std::to_string(mode)));
    EXPECT_EQ(Mode(file), mode);
  }
  ::chmod(file.c_str(), 0600);
  // A link, relative and absolute, stays a link; the file it leads to changes.
  fs::create_symlink("model.kvs", Path("relative.lnk"));
  fs::create_symlink(file, Path("absolute.lnk"));
  EXPECT_TRUE(Save(Path("relative.lnk"), "through a link"));
  EXPECT_TRUE(Save(Path("absolute.lnk"), "through another"));
  EXPECT_TRUE(fs::is_symlink(Path("relative.lnk")));
  EXPECT_TRUE(fs::is_symlink(Path("absolute.lnk")));
  EXPECT_EQ(Read(file), "through another");
  EXPECT_EQ(Mode(file), 0600u);
  // A link to a file not made yet makes that file.
  fs::create_symlink("later.kvs", Path("dangling.lnk"));
  EXPECT_TRUE(Save(Path("dangling.lnk"), "made"));
  EXPECT_EQ(Read(Path("later.kvs")), "made");
  EXPECT_EQ(Names(), (std::vector<std::string>{"absolute.lnk", "dangling.lnk", "later.kvs", "model.kvs",
                                               "relative.lnk"}));
}

TEST_F(AtomicFileTest, NamesThatCannotTakeAFileFailBeforeWriting) {
  fs::create_directory(Path("folder.ini"));
  sys::AtomicFile out;
  EXPECT_FALSE(out.Open(Path("folder.ini")));
  EXPECT_TRUE(out.CreateFailed());
  EXPECT_FALSE(out.ErrorText().empty());
  EXPECT_FALSE(out.Write("x", 1));
  EXPECT_FALSE(out.Commit());
  EXPECT_TRUE(fs::is_directory(Path("folder.ini")));
  const sys::FileWriteResult r = sys::WriteFileWhole(Path("no/such/folder.ini"), "x", 1);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.createFailed);
  EXPECT_EQ(Names(), std::vector<std::string>{"folder.ini"});
}

// Every write of a save in turn fails (nothing written, or half and then no
// space), and the flush and the rename fail: the old file stays byte for
// byte and no sibling is left.
TEST_F(AtomicFileTest, AFailureAnywhereLeavesTheOldFileByteIdentical) {
  const std::string file = Path("library.sec");
  const std::string before(100000, 'o');
  const std::string after(150000, 'n');
  Write(file, before);
  struct Case {
    sys::FileFault fault;
    int64_t at;
  };
  std::vector<Case> cases;
  for (int64_t k = 1; k <= 2; ++k)
    for (auto f : {sys::FileFault::WriteFails, sys::FileFault::ShortWrite}) cases.push_back({f, k});
  cases.push_back({sys::FileFault::SyncFails, 1});
  cases.push_back({sys::FileFault::RenameFails, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fault) << " at " << c.at);
    sys::ClearFileFaults();
    sys::InjectFileFault(c.fault, c.at);
    EXPECT_FALSE(Save(file, after));
    EXPECT_EQ(Read(file), before);
    EXPECT_EQ(Names(), std::vector<std::string>{"library.sec"});
  }
  sys::ClearFileFaults();
  EXPECT_TRUE(Save(file, after));
  EXPECT_EQ(Read(file), after);
}

// A file flushed to the disk while it is written (in blocks, a flush asked
// for every few of them) is replaced whole; when the flushing thread's first
// flush fails (the first of all, before the commit's own) or the next one,
// the commit fails too and the old file stays, as when the commit's own
// flush fails: a failure that only the flushing thread heard is not lost.
TEST_F(AtomicFileTest, AFileFlushedWhileWrittenCommitsWholeOrNotAtAll) {
  const std::string file = Path("table.txt");
  const std::string before = "the last export";
  Write(file, before);
  constexpr size_t kBlock = size_t(64) << 10, kBlocks = 20;
  std::string text(kBlock * kBlocks, ' ');
  for (size_t i = 0; i < text.size(); i += 4093) text[i] = char('a' + i % 26);
  const auto save = [&] {
    sys::AtomicFile out;
    if (!out.Open(file)) return false;
    out.WriteBackAsWritten(int64_t(4 * kBlock));
    for (size_t k = 0; k < kBlocks; ++k)
      if (!out.Write(text.data() + k * kBlock, int64_t(kBlock))) return false;
    return out.Commit();
  };
  for (int64_t at : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "flush " << at << " fails");
    sys::ClearFileFaults();
    sys::InjectFileFault(sys::FileFault::SyncFails, at);
    EXPECT_FALSE(save());
    EXPECT_EQ(Read(file), before);
    EXPECT_EQ(Names(), std::vector<std::string>{"table.txt"});
  }
  sys::ClearFileFaults();
  EXPECT_TRUE(save());
  EXPECT_TRUE(Read(file) == text);
  EXPECT_EQ(Names(), std::vector<std::string>{"table.txt"});
}

// The file a commit replaces is held open across the rename when it is
// large, so that its freeing happens apart: whatever stands at the name by
// then (a large file, one of two names, a FIFO put there after Open, which
// must not make the commit wait for a writer) is replaced by the new file,
// and a failed rename leaves a large old file byte for byte.
TEST_F(AtomicFileTest, WhatACommitReplacesNeverHoldsItOrStays) {
  const std::string file = Path("large.txt");
  const std::string large(size_t(9) << 20, 'o');
  const std::string after = "the new export";
  struct Case {
    const char* name;
    bool fifo, secondName, renameFails;
  };
  const Case cases[] = {
      {"a large file", false, false, false},
      {"a large file of two names", false, true, false},
      {"a FIFO", true, false, false},
      {"a large file, the rename failing", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    fs::remove(Path("other.txt"));
    Write(file, large);
    if (c.secondName) fs::create_hard_link(file, Path("other.txt"));
    sys::ClearFileFaults();
    sys::AtomicFile out;
    ASSERT_TRUE(out.Open(file));
    ASSERT_TRUE(out.Write(after.data(), int64_t(after.size())));
    if (c.fifo) {
      fs::remove(file);
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    if (c.renameFails) sys::InjectFileFault(sys::FileFault::RenameFails, 1);
    EXPECT_EQ(out.Commit(), !c.renameFails);
    EXPECT_TRUE(Read(file) == (c.renameFails ? large : after));
    std::vector<std::string> names{"large.txt"};
    if (c.secondName) {
      EXPECT_TRUE(Read(Path("other.txt")) == large);
      names.push_back("other.txt");
    }
    EXPECT_EQ(Names(), names);
  }
}

// A work file that skips the flush is still replaced whole, and no flush is
// made: one that would fail does not stop it. A rename that fails still
// leaves the old file.
TEST_F(AtomicFileTest, AWorkFileIsReplacedWholeWithoutAFlush) {
  const std::string file = Path("run.in");
  Write(file, "old");
  auto save = [&](const std::string& text) {
    sys::AtomicFile out;
    out.SkipFlush();
    return out.Open(file) && out.Write(text.data(), int64_t(text.size())) && out.Commit();
  };
  sys::InjectFileFault(sys::FileFault::SyncFails, 1);
  EXPECT_TRUE(save("new"));
  EXPECT_EQ(Read(file), "new");
  sys::ClearFileFaults();
  sys::InjectFileFault(sys::FileFault::RenameFails, 1);
  EXPECT_FALSE(save("newer"));
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"run.in"});
}

TEST_F(AtomicFileTest, SiblingsOfCrashedSavesAreClearedAndOthersKept) {
  const std::string file = Path("User_x.ini");
  Write(file, "old");
  // A process that has ended: a copy of this one that exits at once.
  const int dead = sys::ForkChild([] { return 0; });
  ASSERT_GT(dead, 0);
  sys::WaitChild(dead);
  char name[64];
  std::snprintf(name, sizeof name, ".User_x.ini.%X.7.new", unsigned(dead));
  Write(Path(name), "half a save");
  // One of a copy that still runs (this process's parent), and a stranger.
  std::snprintf(name, sizeof name, ".User_x.ini.%X.7.new", unsigned(::getppid()));
  const std::string live = name;
  Write(Path(live), "a save under way");
  Write(Path(".User_x.ini.notes"), "not ours");
  EXPECT_TRUE(Save(file, "new"));
  EXPECT_EQ(Names(), (std::vector<std::string>{live, ".User_x.ini.notes", "User_x.ini"}));
}

// Names up to the longest a folder takes are replaced like any other: the
// sibling never grows past it, stays apart from a name that differs only at
// its end, and a crashed save's sibling of such a name is cleared too.
TEST_F(AtomicFileTest, NamesOfAnyLengthCanBeReplaced) {
  const std::string accented = "\xC3\xA9";  // two bytes: a cut never splits it
  const std::vector<std::string> names = {
      std::string(200, 'm') + ".kvs", std::string(240, 'm') + ".kvs", std::string(251, 'm') + ".kvs",
      std::string(250, 'm') + "1.kvs", std::string(250, 'm') + "2.kvs",
      std::string(1, 'a') + [&] {
        std::string t;
        while (t.size() < 246) t += accented;
        return t;
      }() + ".kvs"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    EXPECT_TRUE(Save(Path(name), "first " + name));
    EXPECT_TRUE(Save(Path(name), "second " + name));
  }
  for (const std::string& name : names) EXPECT_EQ(Read(Path(name)), "second " + name);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Names(), sorted);

  // A sibling a dead process left beside a long name: its own form, cleared.
  const int dead = sys::ForkChild([] { return 0; });
  ASSERT_GT(dead, 0);
  sys::WaitChild(dead);
  const std::string file = Path(names[2]);
  std::string left;
  {
    sys::AtomicFile out;
    ASSERT_TRUE(out.Open(file));
    for (const std::string& n : Names())
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".new") == 0) left = n;
    out.Discard();
  }
  ASSERT_FALSE(left.empty());
  EXPECT_LE(left.size(), 255u);
  const std::string own = [] {
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%X.", unsigned(sys::ProcessId()));
    return std::string(buf);
  }();
  const size_t at = left.find(own);
  ASSERT_NE(at, std::string::npos) << left;
  char pid[16];
  std::snprintf(pid, sizeof pid, ".%X.", unsigned(dead));
  const std::string crashed = left.substr(0, at) + pid + "1.new";
  Write(Path(crashed), "half a save");
  EXPECT_TRUE(Save(file, "third"));
  EXPECT_EQ(Names(), sorted);
}

// Files derived from another (a backup copy, a result file beside a model):
// a link standing at their name is replaced, never written through, and the
// file takes the permission bits of the one it derives from.
TEST_F(AtomicFileTest, DerivedFilesReplaceLinksAndTakeTheOriginalsMode) {
  const std::string model = Path("m.kvs");
  Write(model, "model");
  ::chmod(model.c_str(), 0600);
  fs::create_directory(Path("victim"));
  Write(Path("victim/important.txt"), "important");
  fs::create_symlink(Path("victim/important.txt"), Path("m.~kv"));
  fs::create_symlink(Path("victim/new.txt"), Path("m.kve"));
  fs::create_symlink(Path("victim/other.txt"), Path("n.kve"));
  EXPECT_TRUE(sys::WriteDerivedFileWhole(Path("m.~kv"), model, "copy", 4).ok);
  EXPECT_TRUE(sys::EnsureDerivedFile(Path("m.kve"), model));
  EXPECT_TRUE(sys::WriteDerivedFileWhole(Path("n.kve"), model, "results", 7).ok);
  EXPECT_EQ(Read(Path("victim/important.txt")), "important");
  EXPECT_FALSE(fs::exists(Path("victim/new.txt")));
  EXPECT_FALSE(fs::exists(Path("victim/other.txt")));
  EXPECT_EQ(Read(Path("m.~kv")), "copy");
  EXPECT_EQ(Read(Path("n.kve")), "results");
  for (const char* name : {"m.~kv", "m.kve", "n.kve"}) {
    EXPECT_FALSE(fs::is_symlink(Path(name))) << name;
    EXPECT_EQ(Mode(Path(name)), 0600u) << name;
  }
  // A file already there keeps its content and takes the model's bits at its
  // next commit.
  ::chmod(Path("m.kve").c_str(), 0644);
  Write(Path("m.kve"), "old results");
  EXPECT_TRUE(sys::EnsureDerivedFile(Path("m.kve"), model));
  EXPECT_EQ(Read(Path("m.kve")), "old results");
  EXPECT_TRUE(sys::WriteDerivedFileWhole(Path("m.kve"), model, "new", 3).ok);
  EXPECT_EQ(Mode(Path("m.kve")), 0600u);
  // A folder at the name is left alone.
  fs::create_directory(Path("f.kve"));
  std::string error;
  EXPECT_FALSE(sys::EnsureDerivedFile(Path("f.kve"), model, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(sys::WriteDerivedFileWhole(Path("f.kve"), model, "x", 1).ok);
}

// Siblings that dead processes left in a folder go, whatever file they were
// for; a running process's and files of other forms stay.
TEST_F(AtomicFileTest, DeadSiblingsOfAnyFileInAFolderAreCleared) {
  const int dead = sys::ForkChild([] { return 0; });
  ASSERT_GT(dead, 0);
  sys::WaitChild(dead);
  char name[96];
  std::snprintf(name, sizeof name, ".AUTOSAVE-%d.KRV.%X.3.new", dead, unsigned(dead));
  Write(Path(name), "a killed autosave");
  std::snprintf(name, sizeof name, ".ERRORSAVE-1.KRV.%X.A.new", unsigned(dead));
  Write(Path(name), "another");
  std::snprintf(name, sizeof name, ".AUTOSAVE-7.KRV.%X.1.new", unsigned(::getppid()));
  const std::string live = name;
  Write(Path(live), "a save under way");
  Write(Path("AUTOSAVE-7.KRV"), "a recovery file");
  Write(Path(".notes.new"), "not ours");
  sys::RemoveDeadSiblingsIn(dir_);
  EXPECT_EQ(Names(), (std::vector<std::string>{live, ".notes.new", "AUTOSAVE-7.KRV"}));
}

// Whether a commit could begin, and why not.
TEST_F(AtomicFileTest, AFileThatCannotBeReplacedIsToldWithItsReason) {
  Write(Path("plain"), "a file");
  fs::create_directory(Path("folder.kvs"));
  Write(Path("m.kvs"), "model");
  struct Case {
    std::string path;
    bool ok;
  };
  const Case cases[] = {{Path("m.kvs"), true},          {Path("new.kvs"), true},
                        {Path("plain/m.kvs"), false},   {Path("folder.kvs"), false},
                        {Path("missing/m.kvs"), false}};
  for (const Case& c : cases) {
    std::string reason = "stale";
    EXPECT_EQ(sys::CanReplaceWhole(c.path, reason), c.ok) << c.path;
    EXPECT_EQ(reason.empty(), c.ok) << c.path << ": " << reason;
  }
}

TEST_F(AtomicFileTest, KeepingAFileBesideItNumbersTakenNames) {
  const std::string file = Path("lib.sec");
  Write(file, "damaged");
  EXPECT_EQ(sys::KeepFileBeside(file, ".damaged"), file + ".damaged");
  EXPECT_EQ(sys::KeepFileBeside(file, ".damaged"), file + ".damaged2");
  EXPECT_TRUE(Save(file, "repaired"));
  EXPECT_EQ(Read(file + ".damaged"), "damaged");
  EXPECT_EQ(Read(file + ".damaged2"), "damaged");
  EXPECT_EQ(Read(file), "repaired");
}

// Swap and temporary files are the user's alone.
TEST(TempFiles, LiveInAPrivateFolderWithNamesOfTheirProcess) {
  const std::string folder = sys::TempFolder();
  ASSERT_EQ(folder.back(), '/');
  EXPECT_EQ(folder, sys::SystemTempFolder() + "korvan-" + std::to_string(::geteuid()) + "/");
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string a = sys::CreateUniqueTempFile(folder, "KSW");
  const std::string b = sys::CreateUniqueTempFile(folder, "KSW");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(folder + "KSW", 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 4), ".TMP");
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(sys::TempFileProcess(a, "KSW"), sys::ProcessId());
  EXPECT_EQ(sys::TempFileProcess(a, "SWP"), 0);
  EXPECT_EQ(sys::TempFileProcess(folder + "KSW1A2B.TMP", "KSW"), 0);
  sys::RemoveFile(a);
  sys::RemoveFile(b);
}

// The state folder: where the environment says, made for the user alone,
// never through a link at its last step.
TEST(StateFolder, IsTheUsersOwnAndNeverALink) {
  const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "STF");
  const std::string base = marker + ".d";
  sys::RemoveFile(marker);
  {
    EnvGuard state("XDG_STATE_HOME", base + "/deep/state");
    const std::string folder = sys::StateFolder();
    EXPECT_EQ(folder, base + "/deep/state/korvan/");
    EXPECT_EQ(Mode(folder), 0700u);
    fs::remove(base + "/deep/state/korvan");
    fs::create_directory(base + "/elsewhere");
    fs::create_directory_symlink(base + "/elsewhere", base + "/deep/state/korvan");
    EXPECT_EQ(sys::StateFolder(), "");
  }
  {
    EnvGuard state("XDG_STATE_HOME", "relative/state");  // not absolute: ignored
    EnvGuard home("HOME", base + "/home");
    EXPECT_EQ(sys::StateFolder(), base + "/home/.local/state/korvan/");
  }
  fs::remove_all(base);
}

TEST(TempFiles, AFolderOfTheNameThatIsNotOursIsNeverUsed) {
  const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "SHT");
  const std::string shared = marker + ".d/";
  fs::create_directories(shared);
  sys::RemoveFile(marker);
  const char* old = std::getenv("TMPDIR");
  const std::string oldTmp = old ? old : "";
  ::setenv("TMPDIR", shared.c_str(), 1);
  const std::string own = shared + "korvan-" + std::to_string(::geteuid());
  // Left open to all: narrowed to the user.
  fs::create_directory(own);
  ::chmod(own.c_str(), 0777);
  EXPECT_EQ(sys::TempFolder(), own + "/");
  EXPECT_EQ(Mode(own), 0700u);
  fs::remove(own);
  // A link someone put there in its place: not followed.
  fs::create_directory(shared + "elsewhere");
  fs::create_directory_symlink(shared + "elsewhere", own);
  const std::string folder = sys::TempFolder();
  EXPECT_NE(folder, own + "/");
  EXPECT_EQ(folder.rfind(own + "-", 0), 0u) << folder;
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(sys::TempFolder(), folder);  // the same one for the whole run
  const std::string file = sys::CreateUniqueTempFile(sys::TempFolder(), "KSW");
  EXPECT_EQ(file.rfind(folder, 0), 0u);
  EXPECT_TRUE(fs::is_empty(shared + "elsewhere"));
  if (old) ::setenv("TMPDIR", oldTmp.c_str(), 1);
  else ::unsetenv("TMPDIR");
  fs::remove_all(shared);
}

}  // namespace

// A work file replaces its file whole like any other; what crashed saves
// left in its folder, of its name and of others, goes at the first work file
// this process writes there.
TEST_F(AtomicFileTest, AWorkFileIsWrittenWholeAndClearsACrashedSaveFirst) {
  const std::string file = Path("J1.OUT");
  const int dead = sys::ForkChild([] { return 0; });
  ASSERT_GT(dead, 0);
  sys::WaitChild(dead);
  for (const char* stem : {".J1.OUT", ".J2.JIN"}) {
    char name[64];
    std::snprintf(name, sizeof name, "%s.%X.3.new", stem, unsigned(dead));
    Write(Path(name), "half a save");
  }
  for (const char* text : {"first", "second"}) {
    sys::AtomicFile out;
    ASSERT_TRUE(out.OpenWorkFile(file));
    ASSERT_TRUE(out.Write(text, int64_t(std::strlen(text))));
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(Read(file), text);
    EXPECT_EQ(Names(), std::vector<std::string>{"J1.OUT"});
  }
}

// A link standing at a work file's name is replaced itself: what it points
// at stays as it was.
TEST_F(AtomicFileTest, AWorkFileReplacesALinkAtItsNameInsteadOfWritingThroughIt) {
  const std::string elsewhere = Path("elsewhere.txt"), file = Path("J1.JIN");
  Write(elsewhere, "keep");
  ASSERT_EQ(::symlink(elsewhere.c_str(), file.c_str()), 0);
  sys::AtomicFile out;
  ASSERT_TRUE(out.OpenWorkFile(file));
  ASSERT_TRUE(out.Write("input", 5));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(Read(elsewhere), "keep");
  EXPECT_EQ(Read(file), "input");
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}
