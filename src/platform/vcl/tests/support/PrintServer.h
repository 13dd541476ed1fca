// A print server of the test's own: a cupsd started in the foreground with its
// own configuration, spool, logs and a local socket in a temporary folder, and
// CUPS_SERVER of the process pointed at it. It serves two queues:
//   kPdfQueue      the default queue; it accepts PDF (and nothing else) and
//                  hands each job's bytes unchanged to a folder of the
//                  server's (job-<id>.pdf, with the job's title, copies and
//                  options beside it);
//   kStoppedQueue  a queue that is stopped and rejects jobs.
// Both describe the same A4/Letter/A3 device at 300 and 600 dpi with two
// paper sources and two-sided printing. The server stops when the object
// goes; SharedPrintServer() keeps one for the whole test program.
#pragma once

#include <string>
#include <vector>

namespace korvan::test {

struct TPrintedJob {
  int Id = 0;
  std::string Queue;    // the queue that printed the job
  std::string Title;    // the job's name as the server keeps it
  int Copies = 1;
  std::string Options;  // the options the server handed on ("name=value ...")
  std::string File;     // the job's document as it reached the device
};

class TPrintServer {
 public:
  static constexpr const char* kPdfQueue = "KorvanPDF";
  static constexpr const char* kStoppedQueue = "KorvanStopped";

  // Starts the server; throws std::runtime_error with the reason (cupsd
  // missing, a folder that cannot be made, a server that does not come up
  // together with its log) when it cannot.
  TPrintServer();
  ~TPrintServer();
  TPrintServer(const TPrintServer&) = delete;
  TPrintServer& operator=(const TPrintServer&) = delete;

  const std::string& Folder() const { return Folder_; }
  const std::string& Socket() const { return Socket_; }
  // Where the devices put the jobs.
  const std::string& OutputFolder() const { return Output_; }

  // The jobs the devices have finished, in the order of their ids.
  std::vector<TPrintedJob> Jobs() const;
  // Waits until the job has reached its device (throws after a minute).
  TPrintedJob WaitForJob(int id) const;
  // Waits until count jobs in all have reached the devices (throws after a minute).
  std::vector<TPrintedJob> WaitForJobs(size_t count) const;
  // Waits until the server has no job left that is pending or printing.
  void WaitUntilIdle() const;
  // The server's own log, for messages of failed tests.
  std::string Log() const;

 private:
  void WriteConfiguration();
  void Start();
  void Stop();

  std::string Folder_, Socket_, Output_;
  int Pid_ = -1;
};

// While it lives, the process's print system asks a server that is not
// there: as on a machine with no printer installed.
class TNoPrintServer {
 public:
  TNoPrintServer();
  ~TNoPrintServer();
  TNoPrintServer(const TNoPrintServer&) = delete;
  TNoPrintServer& operator=(const TNoPrintServer&) = delete;

 private:
  std::string before_;
};

// The print server of the test program, started on first use and stopped
// when the program ends.
TPrintServer& SharedPrintServer();

// Reads a whole file (empty when it cannot be read).
std::string ReadWholeFile(const std::string& path);

// Runs a program (looked up in PATH) with its arguments and returns what it
// wrote to its standard output; throws std::runtime_error, naming the program
// and what it wrote to its error output, when it cannot be started or exits
// with a failure.
std::string RunTool(const std::vector<std::string>& argv);

// A PDF file's page count as pdfinfo reads it (throws when pdfinfo fails).
int PdfPageCount(const std::string& pdf);
// A PDF file's text as pdftotext reads it, laid out as on the pages, pages
// separated by form feeds (throws when pdftotext fails).
std::string PdfText(const std::string& pdf);

}  // namespace korvan::test
