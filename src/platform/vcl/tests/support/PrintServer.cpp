/*
 * Runs a private cupsd for print tests and reads back what was printed. The constructor makes a
 * temporary folder, writes the whole configuration there, then forks the server and polls its
 * socket until it accepts a connection. A job passes through the scheduler to the shell backend,
 * which leaves an .info and a .pdf file in the output folder; Jobs reads that folder and the
 * waiting methods poll. Stop ends the server before it deletes the folder, and also cleans up
 * after a failed construction. The server address of libcups is shared state, changed by
 * TPrintServer and TNoPrintServer alike.
 */
#include "platform/vcl/tests/support/PrintServer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace korvan::test {
namespace {

namespace fs = std::filesystem;

// The device of both queues: copies each job's document to the folder that
// the device address names, writing the job's particulars first and the
// document last, so that a document that is there is whole.
constexpr const char* kPrintServerBackend = R"SH(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct korvanfile "Unknown" "Test output folder"'
  exit 0
fi
dir="${DEVICE_URI#korvanfile:}"
out="$dir/job-$1"
printf '%s\n%s\n%s\n%s\n' "$PRINTER" "$4" "$3" "$5" > "$out.info" || exit 1
if [ -n "$6" ]; then cat "$6" > "$out.part" || exit 1; else cat > "$out.part" || exit 1; fi
mv "$out.part" "$out.pdf" || exit 1
exit 0
)SH";

// A PDF device: the document goes to the device as it came ("-" filter).
constexpr const char* kPrintServerPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KORVANPD.PPD"
*Manufacturer: "Korvan"
*Product: "(Korvan PDF Printer)"
*ModelName: "Korvan PDF Printer"
*ShortNickName: "Korvan PDF Printer"
*NickName: "Korvan PDF Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A3/A3: "<</PageSize[842 1191]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A3/A3: "<</PageSize[842 1191]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "14.17 14.17 581.10 827.72"
*ImageableArea Letter/US Letter: "14.17 14.17 597.83 777.83"
*ImageableArea A3/A3: "14.17 14.17 827.72 1176.61"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A3/A3: "842 1191"
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Upper
*InputSlot Upper/Upper Tray: ""
*InputSlot Manual/Manual Feed: ""
*CloseUI: *InputSlot
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 20 AnySetup *Resolution
*DefaultResolution: 600dpi
*Resolution 300dpi/300 dpi: ""
*Resolution 600dpi/600 dpi: ""
*CloseUI: *Resolution
*OpenUI *Duplex/Two-Sided: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: ""
*Duplex DuplexNoTumble/Long Edge: ""
*Duplex DuplexTumble/Short Edge: ""
*CloseUI: *Duplex
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)PPD";

// Replaces the file's content and sets the mode explicitly, so the result does not depend on the
// umask.
void PrintServerWrite(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // Checked after close, because buffered text may only fail to reach the disk then.
  if (!out) throw std::runtime_error("print server: cannot write " + path.string());
  fs::permissions(path, mode);
}

std::string PrintServerFindCupsd() {
  // The sbin folders are tried first and even when PATH lacks them, as it often does for ordinary
  // users.
  std::vector<std::string> places = {"/usr/sbin", "/usr/local/sbin", "/sbin"};
  if (const char* path = std::getenv("PATH")) {
    std::stringstream parts(path);
    for (std::string p; std::getline(parts, p, ':');)
      if (!p.empty()) places.push_back(p);
  }
  for (const std::string& p : places) {
    const std::string candidate = p + "/cupsd";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Only connects and sends no request: success means that the server is listening. Before the
// socket file exists, connect fails and the answer is false.
bool PrintServerAnswers(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies one byte less than the field holds; as addr starts zeroed, the path stays terminated.
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::close(fd);
  return ok;
}

// The limit for the start and for each wait. It is measured on the steady clock, so a change of
// the system time neither shortens nor lengthens it.
constexpr auto kPrintServerPatience = std::chrono::seconds(60);

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // An empty or unreadable file only sets the stream's failure state, and the text stays empty.
  text << in.rdbuf();
  return text.str();
}

TPrintServer::TPrintServer() {
  const std::string cupsd = PrintServerFindCupsd();
  if (cupsd.empty())
    throw std::runtime_error(
        "print server: cupsd was not found (install cups-daemon and cups-client: "
        "scripts/install-deps)");
  // A short path: the server's socket address must fit 107 characters.
  char pattern[] = "/tmp/korvan-cups-XXXXXX";
  // mkdtemp writes the chosen name over the X's in pattern, so the array must be writable.
  if (!::mkdtemp(pattern)) throw std::runtime_error("print server: cannot make a temporary folder");
  Folder_ = pattern;
  Socket_ = Folder_ + "/cups.sock";
  Output_ = Folder_ + "/out";
  // C++ runs no destructor for an object whose constructor throws, so Stop is called here by hand.
  // The folder's name is already stored, which lets Stop remove it.
  try {
    WriteConfiguration();
    Start();
  } catch (...) {
    Stop();
    throw;
  }
}

TPrintServer::~TPrintServer() { Stop(); }

// Must be complete before Start, as cupsd reads these files when it comes up. Every path it is
// given for its own data lies under the temporary folder.
void TPrintServer::WriteConfiguration() {
  const fs::path root(Folder_);
  for (const char* sub : {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "logs", "bin", "bin/backend",
                          "data", "data/mime", "out"})
    fs::create_directories(root / sub);
  // Folders the scheduler's helpers (running as the lp user under root) pass through.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // Set after creation, so that the umask cannot take these rights away.
  fs::permissions(root / "out", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                                    fs::perms::others_exec);
  const fs::path system("/usr/lib/cups");
  // The system's helper programs are linked in, but its backends are not: bin/backend is a real
  // folder holding just korvanfile, so the queues have no other device to reach.
  for (const char* sub : {"daemon", "filter", "cgi-bin", "notifier", "monitor", "driver"})
    if (fs::exists(system / sub)) fs::create_directory_symlink(system / sub, root / "bin" / sub);
  // The device runs with the server's rights (a backend only its owner may run).
  PrintServerWrite(root / "bin/backend/korvanfile", kPrintServerBackend, fs::perms::owner_all);

  // The system's data, but without raw printing: a document of no known
  // kind is refused, as a queue that accepts only PDF refuses it.
  const fs::path data("/usr/share/cups");
  if (fs::exists(data)) {
    for (const auto& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      // The mime folder is not linked, because its files are copied below with lines left out, and
      // writing through a link would hit the system's own.
      if (name != "mime") fs::create_directory_symlink(entry.path(), root / "data" / name);
    }
    for (const auto& entry : fs::directory_iterator(data / "mime")) {
      std::stringstream in(ReadWholeFile(entry.path().string()));
      std::string kept;
      for (std::string line; std::getline(in, line);) {
        // Drops a rule such as "application/octet-stream application/vnd.cups-raw 0 -". The type
        // must begin the line, so one that is commented out stays as it is.
        if (line.rfind("application/octet-stream", 0) == 0 && line.find("vnd.cups-raw") != std::string::npos)
          continue;
        kept += line + "\n";
      }
      PrintServerWrite(root / "data/mime" / entry.path().filename(), kept,
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read);
    }
  }

  const fs::perms confMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  std::string files = "ServerRoot " + Folder_ + "/etc\nServerBin " + Folder_ + "/bin\nDataDir " + Folder_ +
                      "/data\nRequestRoot " + Folder_ + "/spool\nTempDir " + Folder_ + "/spool/tmp\nCacheDir " +
                      Folder_ + "/cache\nStateDir " + Folder_ + "/state\nErrorLog " + Folder_ +
                      "/logs/error_log\nAccessLog " + Folder_ + "/logs/access_log\nPageLog " + Folder_ +
                      "/logs/page_log\nPrintcap " + Folder_ + "/state/printcap\nFileDevice No\n";
  // Started by root, the server runs its helpers as lp. Otherwise it stays with the current user,
  // whose group becomes the administrators' group; if that group has no name, the line is left
  // out.
  if (::geteuid() == 0) {
    files += "User lp\nGroup lp\nSystemGroup root\n";
  } else {
    const group* g = ::getgrgid(::getegid());
    if (g) files += std::string("SystemGroup ") + g->gr_name + "\n";
  }
  PrintServerWrite(root / "cups-files.conf", files, confMode);
  // The only Listen line is the socket, so no network port is opened and a system cupsd can run
  // alongside. Requests need no password. MaxLogSize 0 turns log rotation off, which keeps the
  // whole log in the one file that Log reads.
  PrintServerWrite(root / "cupsd.conf",
                   "LogLevel info\nListen " + Socket_ +
                       "\nBrowsing No\nDefaultAuthType None\nWebInterface No\nMaxLogSize 0\n"
                       "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n",
                   confMode);
  // cupsd finds a queue's description by its name, so each queue needs its own copy of the same
  // text.
  for (const char* queue : {kPdfQueue, kStoppedQueue})
    PrintServerWrite(root / "etc/ppd" / (std::string(queue) + ".ppd"), kPrintServerPpd, confMode);
  // The backend cuts off "korvanfile:" and uses the rest as its folder, so this must name the
  // folder that Jobs reads.
  const std::string device = "DeviceURI korvanfile:" + Output_ + "\n";
  PrintServerWrite(root / "etc/printers.conf",
                   std::string("<DefaultPrinter ") + kPdfQueue +
                       ">\nInfo Test PDF queue\nLocation Test bench\nMakeModel Korvan PDF Printer\n" + device +
                       "State Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n<Printer " + kStoppedQueue +
                       ">\nInfo Test stopped queue\nMakeModel Korvan PDF Printer\n" + device +
                       "State Stopped\nStateMessage Paused\nReason paused\nAccepting No\nShared No\n</Printer>\n",
                   confMode);
}

// Returns only once the server accepts connections. When it throws, the constructor calls Stop.
void TPrintServer::Start() {
  // The strings are all built before the fork, so the child allocates no memory between fork and
  // exec, where another thread's lock could block it.
  const std::string cupsd = PrintServerFindCupsd();
  const std::string logPath = Folder_ + "/logs/cupsd.out";
  const std::string conf = Folder_ + "/cupsd.conf", files = Folder_ + "/cups-files.conf";
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("print server: cannot start cupsd");
  if (pid == 0) {
    // The server ends with the test program, also when that crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The server's early output goes to a file, so that the error thrown below can quote it.
    const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    ::execl(cupsd.c_str(), cupsd.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Pid_ = pid;
  const auto until = std::chrono::steady_clock::now() + kPrintServerPatience;
  while (!PrintServerAnswers(Socket_)) {
    int status = 0;
    // With WNOHANG the call gives 0 while the server runs and its pid once it has ended. By then
    // the process is reaped, so Pid_ is reset: Stop must not signal a number the system may hand
    // out again.
    if (::waitpid(Pid_, &status, WNOHANG) == Pid_) {
      Pid_ = -1;
      throw std::runtime_error("print server: cupsd ended at its start:\n" + ReadWholeFile(logPath) + Log());
    }
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("print server: cupsd does not answer on " + Socket_ + ":\n" + Log());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::setenv("CUPS_SERVER", Socket_.c_str(), 1);
  // The variable reaches programs started from now on; this call changes the address libcups may
  // already hold in this process.
  cupsSetServer(Socket_.c_str());
  cupsSetUser(nullptr);
}

// Works on whatever exists: a server when Pid_ is set, a folder when Folder_ is. It can therefore
// follow a construction that broke off halfway.
void TPrintServer::Stop() {
  if (Pid_ > 0) {
    ::kill(Pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(Pid_, &status, WNOHANG) != Pid_) {
      // After 20 seconds of waiting for an orderly end the server is killed, and the wait that
      // follows reaps it.
      if (std::chrono::steady_clock::now() > until) {
        ::kill(Pid_, SIGKILL);
        ::waitpid(Pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Pid_ = -1;
    const char* current = std::getenv("CUPS_SERVER");
    // The address is reset only if it still names this server, so a setting made since then is
    // kept.
    if (current && Socket_ == current) {
      ::unsetenv("CUPS_SERVER");
      cupsSetServer(nullptr);
    }
  }
  if (!Folder_.empty()) {
    std::error_code ignored;
    // The error code form does not throw on a failed removal, which matters as Stop runs in the
    // destructor. It comes last, since a running server would still write here.
    fs::remove_all(Folder_, ignored);
  }
}

std::vector<TPrintedJob> TPrintServer::Jobs() const {
  std::vector<TPrintedJob> jobs;
  std::error_code failed;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(Output_, failed)) {
    const std::string name = entry.path().filename().string();
    // The backend renames its .part file to .pdf as its last step, so a .pdf means that the
    // document and its .info are complete. Jobs still being written are passed over.
    if (name.rfind("job-", 0) != 0 || entry.path().extension() != ".pdf") continue;
    TPrintedJob job;
    // Reads the digits after "job-" and stops at the dot: "job-12.pdf" gives 12.
    job.Id = std::atoi(name.c_str() + 4);
    job.File = entry.path().string();
    std::stringstream info(ReadWholeFile(Output_ + "/job-" + std::to_string(job.Id) + ".info"));
    std::string copies;
    // The four lines must be read in the order in which the backend's printf writes them: queue,
    // copies, title, options.
    std::getline(info, job.Queue);
    std::getline(info, copies);
    std::getline(info, job.Title);
    std::getline(info, job.Options);
    // A missing or unreadable count becomes 0 in atoi and is raised to 1.
    job.Copies = std::max(1, std::atoi(copies.c_str()));
    jobs.push_back(std::move(job));
  }
  // A folder is listed in no particular order, so the jobs are sorted by number.
  std::sort(jobs.begin(), jobs.end(), [](const TPrintedJob& a, const TPrintedJob& b) { return a.Id < b.Id; });
  return jobs;
}

// Looks before it checks the time, so a job that is already there is returned at once.
TPrintedJob TPrintServer::WaitForJob(int id) const {
  const auto until = std::chrono::steady_clock::now() + kPrintServerPatience;
  for (;;) {
    for (const TPrintedJob& job : Jobs())
      if (job.Id == id) return job;
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("print server: job " + std::to_string(id) + " did not reach its device:\n" + Log());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Counts all jobs since the server started, not since the call. On a shared server that has
// printed 3 jobs, waiting for 2 more takes a count of 5. The result may hold more than count.
std::vector<TPrintedJob> TPrintServer::WaitForJobs(size_t count) const {
  const auto until = std::chrono::steady_clock::now() + kPrintServerPatience;
  for (;;) {
    std::vector<TPrintedJob> jobs = Jobs();
    if (jobs.size() >= count) return jobs;
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("print server: " + std::to_string(jobs.size()) + " of " + std::to_string(count) +
                               " jobs reached their devices:\n" + Log());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TPrintServer::WaitUntilIdle() const {
  const auto until = std::chrono::steady_clock::now() + kPrintServerPatience;
  for (;;) {
    // Jobs held in the stopped queue stay there; only those of the running queue count.
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the caller's own.
    const int running = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kPdfQueue, 0, CUPS_WHICHJOBS_ACTIVE);
    // Only the number is used, so the list is freed in each round before the loop goes on or
    // returns.
    cupsFreeJobs(running, jobs);
    if (running <= 0) return;
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("print server: jobs still pending after a minute:\n" + Log());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string TPrintServer::Log() const { return ReadWholeFile(Folder_ + "/logs/error_log"); }

// The address is copied into a string before the next call replaces it.
TNoPrintServer::TNoPrintServer() : before_(cupsServer()) {
  // libcups takes a name with a leading slash as a local socket, so the attempt fails without any
  // network lookup.
  cupsSetServer("/nonexistent/korvan-no-print-server.sock");
}

// Restores the address found at construction, so nested objects undo each other in reverse order.
// CUPS_SERVER is left alone throughout, and programs started meanwhile still follow it.
TNoPrintServer::~TNoPrintServer() { cupsSetServer(before_.c_str()); }

TPrintServer& SharedPrintServer() {
  // Built at the first call, once even with several threads. If the constructor throws, the next
  // call tries again.
  static TPrintServer server;
  return server;
}

// Starts the program directly and not through a shell, so arguments with spaces or quotes need no
// escaping.
std::string RunTool(const std::vector<std::string>& argv) {
  if (argv.empty()) throw std::runtime_error("RunTool: no program");
  int outPipe[2], errPipe[2];
  // The pipe ends close at exec, but the copies dup2 makes on 1 and 2 do not carry that flag and
  // stay open for the program.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("RunTool: no pipe");
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    throw std::runtime_error("RunTool: no pipe");
  }
  std::vector<char*> args;
  // The pointers lead into argv itself, which outlives the call; the cast only meets the signature
  // of execvp.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, 0);
    ::execvp(args[0], args.data());
    // Reached only when exec failed. Descriptor 2 is already the error pipe, so this text ends up
    // in the exception after the program's name.
    const char msg[] = "cannot be started (is it installed? scripts/install-deps)\n";
    (void)!::write(2, msg, sizeof(msg) - 1);
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // Checked only now because the write ends have to be closed in either case.
  if (pid < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    throw std::runtime_error("RunTool: cannot start " + argv[0]);
  }
  // Both outputs are drained together, so that neither fills its pipe.
  std::string out, err;
  // If the outputs were read one after the other, a program filling the error pipe would block
  // while this side still waited for its standard output.
  std::thread errReader([&] {
    char buf[4096];
    for (ssize_t n; (n = ::read(errPipe[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
  });
  char buf[65536];
  // Ends when no write end is left open, which is why the parent closed its own above.
  for (ssize_t n; (n = ::read(outPipe[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  // Only the thread touches err until this point; after the join it can be read here.
  errReader.join();
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program ended by a signal counts as failed too, and its partial output is not returned.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(argv[0] + " failed: " + err);
  return out;
}

int PdfPageCount(const std::string& pdf) {
  std::stringstream info(RunTool({"pdfinfo", pdf}));
  // The label must begin the line; atoi then skips the blanks after its six characters, so "Pages:
  // 3" gives 3.
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  throw std::runtime_error("pdfinfo names no page count for " + pdf);
}

// The final "-" makes pdftotext write to its standard output, which RunTool collects, instead of
// to a file.
std::string PdfText(const std::string& pdf) { return RunTool({"pdftotext", "-layout", pdf, "-"}); }

}  // namespace korvan::test
