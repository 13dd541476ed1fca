// The text of a solver input file in the fields the solver reads: integers
// right-aligned in their columns, reals in exponent form of a fixed width,
// lines ending in carriage return and line feed. The text is kept whole and
// written out once, as a new file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A real in exponent form filling width columns: a blank or a minus, one
// digit, a point, width - 9 digits, "E", the exponent's sign and four
// digits. A value that is not a finite number raises the program's error:
// nothing the solver cannot read is written.
std::string ExponentText(double value, int width);
// An integer right-aligned in width columns, in full when wider.
std::string IntegerText(int64_t value, int width);

class TSolverInputFile {
 public:
  TSolverInputFile& I(int64_t value, int width = 9);
  TSolverInputFile& E(double value, int width);
  TSolverInputFile& A(char c, int width);
  TSolverInputFile& B();
  TSolverInputFile& Text(std::string_view s);
  TSolverInputFile& EndLine();
  // A line holding only the keyword.
  TSolverInputFile& Keyword(std::string_view keyword);

  const std::string& Content() const { return text_; }
  int64_t LineCount() const { return lines_; }
  // Writes the text as the file's new content: a link at the path is
  // replaced by the file, never written through. False, with the system's
  // error number, when it fails.
  bool Save(const std::string& path, int& error) const;

 private:
  std::string text_;
  int64_t lines_ = 0;
};
