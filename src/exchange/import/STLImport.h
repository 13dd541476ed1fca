// The STL reader: a triangulated surface, binary or in the text form, read
// into a store of triangles with their coordinates as in the file. A file
// that starts with "solid" and whose size is not that of a binary file of
// its promised count is read as text. The promised count is checked against
// the file's size before anything is read, coordinates that are no finite
// numbers refuse the file naming the triangle, and triangles with two equal
// corners are left out and counted. A damaged file ends with an error code
// and never a crash, a hang or an allocation the file does not justify.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/stores/SwapFile.h"

// Result codes of the reader.
enum : int32_t {
  kSTLNoError = 0,
  kSTLCannotOpen = 1,    // no such file, or shorter than a binary header
  kSTLShort = 2,         // the file ends inside a triangle
  kSTLBadText = 3,       // a word or number of the text form out of place
  kSTLNotFinite = 4,     // a coordinate that is not a finite number
};

// One triangle: the normal and the three corners, as the file gives them.
struct TSTLTriangleRec {
  double Normal[3];
  double Vertex[3][3];
};
static_assert(sizeof(TSTLTriangleRec) == 96);

class TSTLImportObj {
 public:
  // lengthUnit: 1 mm, 2 cm, 3 dm, 4 m, 5 in, 6 ft, 7 yd.
  TSTLImportObj(const std::string& fileName, int32_t lengthUnit);
  TSTLImportObj(const TSTLImportObj&) = delete;
  TSTLImportObj& operator=(const TSTLImportObj&) = delete;

  // 0 on success, else the result code; the triangles read before a failure
  // are dropped.
  int32_t Read();
  int32_t ErrorCode() const { return error_; }
  bool WasText() const { return text_; }
  // Where a failure was found: the 1-based triangle (and in the text form
  // the line of the file); 0 when it is not known.
  int64_t ErrorTriangle() const { return errorTriangle_; }
  int64_t ErrorLine() const { return errorLine_; }
  // Triangles with two equal corners, left out of the store.
  int64_t Skipped() const { return skipped_; }
  // Title "|" message of the current error; empty when there is none.
  void GetErrorText(std::string& text) const;
  // The note on the triangles left out; empty when none was.
  std::string SkippedText() const;

  int64_t Count() const { return triangles_.Count(); }
  void GetTriangle(int64_t i, TSTLTriangleRec& r) const { triangles_.Get(i, &r); }
  int32_t LengthUnit() const { return lengthUnit_; }
  // Metres per unit of the file's coordinates.
  double UnitFactor() const;

 private:
  int32_t ReadBinary(std::FILE* f, uint32_t count);
  int32_t ReadText(std::FILE* f);
  // Stores a triangle unless two of its corners are equal; false (with the
  // error set) for a coordinate that is not finite.
  bool AddTriangle(const TSTLTriangleRec& r);

  std::string fileName_;
  int32_t lengthUnit_;
  int32_t error_ = 0;
  bool text_ = false;
  int64_t errorTriangle_ = 0;
  int64_t errorLine_ = 0;
  int64_t skipped_ = 0;
  int64_t seen_ = 0;  // triangles of the file so far, left out ones too
  TSwapFile triangles_;
};
