/*
 * Formats a diagnostic into a fixed buffer, cutting off text beyond 511 characters, and passes it
 * to the chosen writer or standard error.
 */
#include "libs/concrete/qxbet318/DiagnosticSink.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace concrete {

namespace {

std::mutex& DiagnosticLock() {
  static std::mutex lock;
  return lock;
}
DiagnosticWriter diagnosticWriter = nullptr;
void* diagnosticContext = nullptr;

}  // namespace

void SetDiagnosticSink(DiagnosticWriter writer, void* context) {
  std::lock_guard<std::mutex> guard(DiagnosticLock());
  diagnosticWriter = writer;
  diagnosticContext = context;
}

void WriteDiagnostic(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The writer runs with this non-recursive lock held, so it must not call either function here
  // itself.
  std::lock_guard<std::mutex> guard(DiagnosticLock());
  if (diagnosticWriter)
    diagnosticWriter(text, diagnosticContext);
  else
    std::fputs(text, stderr);
}

}  // namespace concrete
