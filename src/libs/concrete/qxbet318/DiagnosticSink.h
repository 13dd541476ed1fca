// Where the basics library writes its diagnostic lines: one sink for the
// whole library, written to one line at a time under a lock, standard error
// until a writer is set.
#pragma once

namespace concrete {

using DiagnosticWriter = void (*)(const char* text, void* context);

// A null writer restores standard error.
void SetDiagnosticSink(DiagnosticWriter writer, void* context);
void WriteDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace concrete
