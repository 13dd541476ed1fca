// The solver's input text, read strictly forward in free format, and the
// solver's one global error record.
//
// Every reader of the solver input goes through TIOFile's five reading steps
// (integer, real, character, rest of line, skip to the next line). A read that
// cannot be done raises EInOutError; numerical and topological failures of the
// analysis are never exceptions but codes in ErrorMessage.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/SharedFile.h"

namespace solver {

// Error codes of the text reader, as the driver tells them apart.
enum : int32_t {
  ioFileNotFound = 2,
  ioPathNotFound = 3,
  ioReadBeyondEnd = 100,    // the text ends where a value or a line is expected
  ioDiskWrite = 101,        // a scratch file could not be written
  ioDiskRead = 102,         // a scratch file could not be read
  ioInvalidNumber = 106,    // text that is not a number where one is expected
  ioInvalidValue = 1000,    // a number that is out of its range (a count, a reference)
};

// The text reader's input/output exception.
class EInOutError : public std::exception {
 public:
  EInOutError(int32_t code, std::string message)
      : ErrorCode(code), Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  int32_t ErrorCode;
  std::string Message;
};

class TIOFile {
 public:
  // Path is the input's path without extension; see Create.
  TIOFile() = default;
  ~TIOFile() = default;
  TIOFile(const TIOFile&) = delete;
  TIOFile& operator=(const TIOFile&) = delete;

  // Splits Path into Folder and Name, makes Folder the current folder and
  // opens Folder/Name.IN (or .in) for reading. Raises EInOutError when the
  // folder or the file cannot be opened.
  void Create(const std::string& path);

  // The five reading steps. Numbers are preceded by any characters of code 32
  // or less and end at the next such character.
  int32_t ReadInteger();
  double ReadReal();
  char ReadChar();           // the next character, whatever it is
  std::string ReadString();  // the rest of the line, without its line end
  void SkipLine();           // discards the rest of the line and its line end

  // A count read with ReadInteger that announces n items of at least
  // minBytes characters each: larger than the rest of the file can hold is
  // refused before anyone allocates for it. Counts of 0 or less pass.
  int32_t ReadCount(int32_t minBytesPerItem);
  // Refuses a reference outside lo .. hi (what names it goes into the message).
  void CheckRange(int64_t value, int64_t lo, int64_t hi, const char* what);

  [[noreturn]] void Fail(int32_t code, const std::string& what) const;

  int64_t BytesLeft() const { return size_ - Position(); }
  int64_t LineNumber() const { return line_; }
  // Path of the work file Name + ending in the work folder.
  std::string WorkFileName(const std::string& ending) const;

  std::string Name;        // file name of the input without folder and extension
  std::string Folder;      // folder of the input, without a trailing '/'
  std::string InputExt = ".IN";
  std::string ListingExt = ".LOG";
  std::string WorkFolder;  // copy of Folder, made the current folder
  bool ListingOn = false;  // the solver writes no listing

 private:
  int Peek();  // next character or -1 at the end, not consumed
  int Get();   // next character or -1 at the end
  bool Fill();
  int64_t Position() const { return bufferStart_ + int64_t(pos_); }
  std::string ReadToken(const char* what);

  sys::SharedFile file_;
  std::vector<char> buffer_;
  size_t pos_ = 0, end_ = 0;
  int64_t bufferStart_ = 0, size_ = 0, line_ = 1;
  std::string path_;
};

// Codes of the error record (0 = no error); the fields each one fills are
// given where it is set.
enum : int32_t {
  kErrOutOfMemory = 1,             // Item: megabytes the run needs (0 unknown), Element: those there are
  kErrFrameRotation = 11,          // Element, KindName (and Node)
  kErrDegenerateFrame = 12,        // three points give no frame
  kErrSingularMatrix = 13,         // small dense inversion
  kErrPrescribedDisplacement = 14, // Item: nodal record, Dof
  kErrInvalidTopology = 15,        // no profile from the elements
  kErrNotPositiveDefinite = 101,   // negative pivots where none may be
  kErrJacobian = 103,              // Element, KindName
  kErrExcessiveDistortion = 104,   // Element, KindName
  kErrRotationIncrement = 105,     // Element = Item = node
  kErrSingularStiffness = 106,     // Element: zero diagonals; ZeroPivotTable names them
  kErrControlComponent = 1001,     // Component: the control equation
  kErrConvergence = 1004,          // Iteration, Increment (static analysis)
  kErrEigenRank = 2001,            // more eigenvalues asked for than B can carry
  kErrNoEigenvalue = 2002,         // no eigenvalue within the tolerance
  kErrMissingEigenvalues = 2003,   // the Sturm check finds eigenvalues missing
};

// The solver's error record: one per thread, so that the run's thread sees
// its own and the worker threads that form element matrices for it keep
// theirs apart until the assembly hands the first one back in element order.
struct TErrorMessage {
  int32_t Code = 0;
  int32_t Node = 0;
  int32_t Element = 0;
  std::string KindName;
  int32_t Item = 0;
  int32_t Component = 0;
  int32_t Dof = 0;
  int32_t Iteration = 0;
  int32_t Increment = 0;

  void Clear() { *this = TErrorMessage(); }
};

extern thread_local TErrorMessage ErrorMessage;

}  // namespace solver
