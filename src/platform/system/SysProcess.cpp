#include "platform/system/SysProcess.h"

#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace sys {

namespace {
pid_t Spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}
}  // namespace

bool StartProgram(const std::vector<std::string>& argv) {
  // A child not waited for must not stay behind as a zombie.
  std::signal(SIGCHLD, SIG_IGN);
  return Spawn(argv) > 0;
}

int RunProgram(const std::vector<std::string>& argv) {
  std::signal(SIGCHLD, SIG_DFL);
  pid_t pid = Spawn(argv);
  if (pid <= 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
// Waits for the child at most until the deadline; true when it ended (its
// status is then in status).
bool SysProcessWaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
  // The kernel wakes a wait on a process descriptor when the child ends, so
  // a short run is seen at once, not at the next step of a growing pause.
  const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    for (;;) {
      const pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid || (r < 0 && errno != EINTR)) {
        if (r != pid) status = SIGKILL;  // nothing left to wait for: not a normal end
        ::close(pidfd);
        return true;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        ::close(pidfd);
        return false;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, int(std::min<int64_t>(left, 60000)));
    }
  }
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      status = SIGKILL;  // nothing left to wait for: not a normal end
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}
}  // namespace

TimedRunResult RunProgramWithLimit(const std::vector<std::string>& argv, int limitMs, bool quiet,
                                   const std::string& workFolder) {
  TimedRunResult result;
  if (argv.empty()) return result;
  std::signal(SIGCHLD, SIG_DFL);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawn_file_actions_t files;
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
  }
  if (!workFolder.empty()) posix_spawn_file_actions_addchdir_np(&files, workFolder.c_str());
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &files, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0 || pid <= 0) return result;
  result.started = true;

  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  bool ended = SysProcessWaitUntil(pid, start + std::chrono::milliseconds(std::max(0, limitMs)), status);
  if (!ended) {
    result.timedOut = true;
    ::kill(-pid, SIGTERM);
    ended = SysProcessWaitUntil(pid, std::chrono::steady_clock::now() + std::chrono::seconds(1), status);
    // Whatever of the group is still there goes now, the leader included.
    if (::kill(-pid, SIGKILL) != 0 && !ended && errno != ESRCH) result.killFailed = true;
    if (!ended) {
      pid_t r;
      do {
        r = ::waitpid(pid, &status, 0);
      } while (r < 0 && errno == EINTR);
    }
    return result;
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

int ProcessId() { return int(::getpid()); }

int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? int(online) : 1;
}

bool ProcessRunning(int pid) {
  if (pid <= 0) return false;
  // Another user's process answers "not permitted", which still means alive.
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

int ForkChild(const std::function<int()>& body) {
  std::signal(SIGCHLD, SIG_DFL);
  const pid_t pid = ::fork();
  if (pid != 0) return pid > 0 ? int(pid) : -1;
  int code = 0;
  try {
    code = body();
  } catch (...) {
    std::abort();
  }
  ::_exit(code);
}

void KillChild(int pid) {
  if (pid > 0) ::kill(pid_t(pid), SIGKILL);
}

int WaitChild(int pid) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_t(pid), &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid_t(pid)) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sys
