// The import tasks: each does its whole import in its start handler and
// ends itself, so the task below resumes at once. An import the user goes
// through with is one undo step named after its file; a cancelled options
// dialog records nothing and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/geometry/VectorGeom.h"

#include "ui/tasks/tskKorv.h"

// Undo name of an STL import; the file name follows in parentheses.
constexpr int32_t kTextSTLImportUndo = 12776;
constexpr uint16_t kImportUndoMask = 0x189E;
// Undo name of an architectural model load, and its tables.
constexpr int32_t kTextArchImportUndo = 2616;
constexpr uint16_t kArchImportUndoMask = 0x1420;
// The architectural model file could not be read.
constexpr int32_t kTextArchImportFailed = 12778;

// Undo name of a merged model file; the file name follows in parentheses.
constexpr int32_t kTextKVSImportUndo = 72;

// Undo name of a DXF import and its tables, into the model or as a
// background drawing; the file name follows in parentheses.
constexpr int32_t kTextDXFImportUndo = 71;
constexpr uint16_t kDXFModelUndoMask = 6302;
constexpr uint16_t kDXFBackgroundUndoMask = 5152;

// A DXF drawing into the model as nodes and lines, or beside it as a
// background drawing, after its options dialog; a cancelled dialog or a
// file the reader refuses change nothing and record no undo step.
class TDXFImportObj;

class TDXFImportTaszk : public TKorvTaszk {
 public:
  explicit TDXFImportTaszk(const std::string& fileName);

  std::string FileName;

  void Start() override;
  // The placing task runs until the second pick (true: the reader's drawing
  // is moved there) or a cancel.
  bool RunPlacing(TDXFImportObj& reader, bool intoModel, bool overwrite, double maxDeviation, double tolerance);
  // Handles one message while the placing runs; false stops the wait. The
  // tests set it to pick; unset, the application's queue is served.
  static std::function<bool()>& PlacingPump();
};

class TSTLImportTaszk : public TKorvTaszk {
 public:
  explicit TSTLImportTaszk(const std::string& fileName);

  std::string FileName;

  void Start() override;
};

// The architectural model of the file replaces the one kept in the model;
// a file that cannot be read leaves it as it was.
class TACHImportTaszk : public TKorvTaszk {
 public:
  explicit TACHImportTaszk(const std::string& fileName);

  std::string FileName;

  void Start() override;
};

// Another model file merged into the open one after the geometry-check
// dialog, which gives the tolerance that joins coincident geometry, and
// placed by a pick when its placing button closed it; a file that is no
// model, or whose cases the combinations cannot hold, a cancelled dialog or
// placing change nothing and record no undo step.
class TKVSImportTaszk : public TKorvTaszk {
 public:
  explicit TKVSImportTaszk(const std::string& fileName);

  std::string FileName;

  void Start() override;
  // The placing task runs until a pick or a cancel; true with the vector
  // that puts the model's base point on the picked point.
  bool RunPlacing(TVector3& vector);
  // Handles one message while the placing runs; false stops the wait. The
  // tests set it to pick; unset, the application's queue is served.
  static std::function<bool()>& PlacingPump();
};
