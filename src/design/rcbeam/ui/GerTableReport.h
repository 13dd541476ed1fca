// The report snapshot of a beam table: the grid written as a table file
// under a new name in the model's images folder, and a table item naming
// it added to the beam report of the model's report store. The file is
// created new, never through a link: it is written whole under a temporary
// name of its own and then given its name, which must still be free. A
// failure leaves neither a file nor a report entry behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TKorvDataBase;
class TTmrDrawGrid;

struct TGerSnapshotResult {
  bool Ok = false;
  std::string FileName;  // the table file written (full path)
  int32_t Report = 0;    // the report it was added to
  std::string Error;     // why it failed
};

// Writes text as a new file of the folder named by nextName (asked again
// when the name is taken meanwhile); the path written, empty on failure
// with error set.
std::string WriteNewTableFile(const std::string& folder, const std::string& text,
                              const std::function<std::string()>& nextName, std::string& error);

TGerSnapshotResult AddGerTableToReport(TKorvDataBase& db, TTmrDrawGrid& grid, const std::string& title);
