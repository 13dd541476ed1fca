// The bar structure of the model as a STEP physical file (ISO 10303-21) for
// the DSTV steel product interface, schema PSS_2000_04: materials, cross
// sections, one substructure, nodes, elements and the released ends of
// beams, in millimetres and N/mm².
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "exchange/export/ExportTextFile.h"

class TKorvDataBase;
class TSwapLong;
struct TVector3;

// Text of code page 1250 as STEP string content: ASCII kept but for "\",
// "|" and control characters, German umlauts and Hungarian double acutes
// in the \S\ escape, other accented letters of the code page as their
// plain letter, everything else left out.
std::string StepText(std::string_view codePage1250);
// s between apostrophes, an apostrophe inside doubled.
std::string StepQuote(std::string_view s);

// Owns the file, numbers the instances from #1 in the order the entities are
// formed and writes one entity a call; each Write returns the new instance's
// number. Texts given are UTF-8 and leave in code page 1250.
class TDSTVFile {
 public:
  // False when the file cannot be made; otherwise the file's first line is
  // written.
  bool Create(const std::string& fileName);
  // Ends the file and replaces the target with it; false, with the target as
  // it was, when any write failed.
  bool Close();
  const std::string& ErrorText() const { return out_.ErrorText(); }

  void WriteHeader(const std::string& description, const std::string& author, const std::string& originatingSystem);
  void BeginData();
  void EndSection();
  int64_t WriteBuildingSite(const std::string& text);
  int64_t WriteArchitect(const std::string& text);
  int64_t WriteMaterial(int32_t number, const std::string& name, double modulus);
  int64_t WriteCrossSection(int32_t number, const std::string& name, std::string_view type, const double dims[4],
                            const double values[3]);
  int64_t WriteSubstructure(int32_t number, const TVector3& origin, const TVector3& onX, const std::string& name,
                            const TVector3& onZ);
  int64_t WriteNode(int32_t number, int64_t substructure, const TVector3& p);
  int64_t WriteElement(int32_t number, std::string_view type, int64_t startNode, int64_t endNode,
                       const TVector3& orientation, int64_t section1, int64_t section2, int64_t material);
  int64_t WriteConnectivity(int32_t number, int64_t element, const bool released[6], int64_t node);
  int64_t WriteVertex(int32_t number, const TVector3& p);

  int64_t VertexCount() const { return vertices_; }
  int64_t NodeCount() const { return nodes_; }
  int64_t ElementCount() const { return elements_; }
  int64_t ConnectivityCount() const { return connectivities_; }
  int64_t MaterialCount() const { return materials_; }
  int64_t CrossSectionCount() const { return crossSections_; }

 private:
  int64_t Begin();
  void Ref(int64_t instance);
  void Int(int64_t v);
  void Line(std::string_view s);
  // The current date and time, "2026-12-19T16:05:00".
  const std::string& TimeStamp();
  // 'stamp<tail><number>',<number>,'stamp'
  void Stamped(std::string_view tail, int32_t number);

  TExportTextFile out_;
  std::string fileName_;
  std::string stamp_;
  std::time_t stampTime_ = 0;
  int64_t instance_ = 0, vertices_ = 0, nodes_ = 0, elements_ = 0, connectivities_ = 0, materials_ = 0,
          crossSections_ = 0;
};

// Writes the listed lines (trusses, beams, ribs; not joined) to fileName.
// Expects the error list cleared and adds 10002 with the file name when the
// file cannot be written (the file that stood there stays as it was) and
// 500 with a section's name once per section without a STEP type (its
// elements are left out). True when the error list is empty afterwards.
bool ExportDSTV(TKorvDataBase& db, const std::string& fileName, const TSwapLong& lines);
