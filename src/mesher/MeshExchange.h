// The driver's side of the mesher's exchange files: a private folder for
// them, the writing of the boundary input and the reading of the finished
// mesh, which refuses a damaged file with the mesher's own error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesher/TopoClass.h"

constexpr const char* kMeshInputName = "AFM_INP.TMP";
constexpr const char* kMeshOutputName = "AFM_OUT.TMP";

// A folder of this process's own (0700) in the temporary folder for the two
// exchange files, removed with everything in it when the object goes.
class TMeshExchangeFolder {
 public:
  TMeshExchangeFolder();
  ~TMeshExchangeFolder();
  TMeshExchangeFolder(const TMeshExchangeFolder&) = delete;
  TMeshExchangeFolder& operator=(const TMeshExchangeFolder&) = delete;

  const std::string& Folder() const { return fFolder; }
  std::string InputFile() const { return fFolder + kMeshInputName; }
  std::string OutputFile() const { return fFolder + kMeshOutputName; }
  // Deletes both files, as before and after each domain.
  void DeleteFiles() const;

 private:
  std::string fFolder;
};

// One boundary polygon as the domain stores it: its first point repeated at
// its end.
using TMeshPolygon = std::vector<TTopoPoint>;

// Writes the multi-polygon form: polygons with at least two stored points,
// each without its repeated end point, then the single points when there are
// any. Reals in exponent form, right-aligned in 20 characters.
void WriteMeshInput(const std::string& fileName, const std::vector<TMeshPolygon>& polygons,
                    const std::vector<TTopoPoint>& singlePoints);

struct TMeshOutputLine {
  int32_t p1 = 0, p2 = 0;  // 1-based point keys
};
struct TMeshOutputTriangle {
  int32_t points[3] = {0, 0, 0};  // 1-based point keys
  int32_t lines[3] = {0, 0, 0};   // 1-based line keys
};

// The finished mesh, each item keyed by its index plus one (0 = unused key).
struct TMeshOutput {
  std::vector<TTopoPoint> points;  // [key - 1]
  std::vector<char> hasPoint;
  std::vector<TMeshOutputLine> lines;
  std::vector<char> hasLine;
  std::vector<TMeshOutputTriangle> triangles;  // in file order
};

// Reads the output file; a missing, malformed or truncated file, an index
// given twice, or a reference to an item the file does not hold raises
// EMesherFileError.
TMeshOutput ReadMeshOutput(const std::string& fileName);
