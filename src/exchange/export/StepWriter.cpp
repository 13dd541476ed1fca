/*
 * Turns the listed bars of the model into one STEP file, entity by entity. ExportDSTV drives the
 * run: it marks the materials and sections in use, writes those, then the substructure, the nodes
 * and last the elements. It keeps the instance number of what it wrote in tables by model index,
 * because one entity refers to another through that number. TDSTVFile owns the file, the running
 * instance number and a counter for several kinds of entity. Create has to succeed before anything
 * else is written, and Close commits the result.
 */
#include "exchange/export/StepWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "exchange/export/MemberExport.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/stores/UndoProgress.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBErrorList.h"
#include "platform/system/SysCodePage.h"

namespace {

constexpr int kStepCodePage = 1250;
constexpr int32_t kTextStepProgress = 12500;
// A byte code page 1250 leaves undefined: what it cannot hold is left out.
constexpr char kStepUnmapped = '\x81';

// The text goes to code page 1250 first, since StepText decides by that page's byte values.
// Quoting has to come afterwards: StepText lets apostrophes through single, and StepQuote doubles
// them.
std::string StepName(const std::string& utf8) {
  return StepText(sys::Utf8ToCodePage(utf8, kStepCodePage, kStepUnmapped));
}

// tm counts years from 1900 and months from 0, so tm_year 126 and tm_mon 11 become 2026-12. If
// localtime returns null, t stays zero and the text reads 1900-01-00T00:00:00.
std::string StepTimeStampOf(std::time_t when) {
  std::tm t{};
  if (const std::tm* local = std::localtime(&when)) t = *local;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

// An empty token tells ExportDSTV that the family has no STEP type; it then reports the section
// and leaves out the bars that use it. Family 105 splits on its thicknesses: .B. when both are
// exactly 0, .M. when either differs from 0.
std::string_view StepSectionToken(const TSzelvenyRec& s) {
  switch (s.Family) {
    case 100: return ".I.";
    case 101: return ".U.";
    case 102: return ".L.";
    case 103: return ".RO.";
    case 104: return ".RU.";
    case 105: return s.WebThickness == 0 && s.FlangeThickness == 0 ? ".B." : ".M.";
    case 106: return ".C.";
    case 107: return ".Z.";
    case 110: return ".T.";
    case 111: return ".M.";
    default: return {};
  }
}

// The behaviour counts for trusses alone, where a value other than 1 or 2 gives a plain truss.
// Other kinds, ribs among them, become .BEAM.
std::string_view StepElementToken(uint8_t kind, uint8_t behaviour) {
  if (kind != lkTruss) return ".BEAM.";
  return behaviour == 1 ? ".TENSION." : behaviour == 2 ? ".COMPRESSION." : ".TRUSS.";
}

// Removes the space character alone, so "HE 200 A" becomes "HE200A". A tab stays here and is
// dropped later in StepText with the control characters.
std::string WithoutBlanksStep(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r.push_back(c);
  return r;
}

TVector3 StepNodePoint(TKorvDataBase& db, int32_t node) {
  TVector3 p{};
  db.Nodes().GetCoord(node, p);
  return p;
}

TVector3 StepMillimetres(const TVector3& p) { return TVector3{p.x * 1000, p.y * 1000, p.z * 1000}; }

// The model's progress bar over the export, finished on every way out.
class TStepProgress {
 public:
  // The model may have no progress bar; the methods then do nothing. The maximum is cut to
  // INT32_MAX because the bar counts in 32 bits.
  TStepProgress(TKorvDataBase& db, int64_t maximum) : bar_(db.ProgressBar) {
    if (bar_) bar_->Start(ProgramText(kTextStepProgress), true, int32_t(std::min<int64_t>(maximum, INT32_MAX)));
  }
  ~TStepProgress() {
    if (bar_) bar_->Finish();
  }
  void Step() {
    if (bar_) bar_->SetPosition(++position_);
  }

 private:
  TUndoProgress* bar_;
  int32_t position_ = 0;
};

}  // namespace

std::string StepText(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (const char ch : s) {
    const auto c = uint8_t(ch);
    if (c < 128) {
      // Control characters have no place in a STEP string.
      if (c >= 32 && c != 127 && c != '\\' && c != '|') r.push_back(ch);
      continue;
    }
    switch (c) {
      case 196: r += "\\S\\D"; break;
      case 213: case 214: r += "\\S\\V"; break;
      case 220: r += "\\S\\\\"; break;
      case 228: r += "\\S\\d"; break;
      case 245: case 246: r += "\\S\\v"; break;
      case 252: r += "\\S\\|"; break;
      case 201: r += 'E'; break;
      case 205: r += 'I'; break;
      case 210: case 211: r += 'O'; break;
      case 218: case 219: r += 'U'; break;
      case 233: r += 'e'; break;
      case 237: r += 'i'; break;
      case 242: case 243: r += 'o'; break;
      case 250: case 251: r += 'u'; break;
      default: break;
    }
  }
  return r;
}

// STEP reads two apostrophes inside a string as one, so "beam's end" leaves as 'beam''s end'.
// Without the doubling the string would end at the first one.
std::string StepQuote(std::string_view s) {
  std::string r;
  r.reserve(s.size() + 2);
  r.push_back('\'');
  for (const char c : s) {
    r.push_back(c);
    if (c == '\'') r.push_back('\'');
  }
  r.push_back('\'');
  return r;
}

// The name is kept because WriteHeader later puts its last part into FILE_NAME. After false the
// caller has to stop, since the other methods write without asking whether the file is open.
bool TDSTVFile::Create(const std::string& fileName) {
  fileName_ = fileName;
  if (!out_.Open(fileName)) return false;
  Line("ISO-10303-21;");
  Line("");
  return true;
}

// Failed writes are not looked at one by one on the way; they come out in the result of Commit, so
// this return value must be checked.
bool TDSTVFile::Close() {
  Line("END-ISO-10303-21;");
  return out_.Commit();
}

void TDSTVFile::Line(std::string_view s) {
  out_.Text(s);
  out_.EndLine();
}

// Starts the line "#n=" straight in the file, so the caller has to finish it before the next
// Begin. The counter is raised first: numbers run from 1, and 0 is left free for ExportDSTV to
// mean "not written".
int64_t TDSTVFile::Begin() {
  out_.Char('#');
  Int(++instance_);
  out_.Char('=');
  return instance_;
}

void TDSTVFile::Ref(int64_t instance) {
  out_.Char('#');
  Int(instance);
}

// The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room in 24
// and its error code needs no test.
void TDSTVFile::Int(int64_t v) {
  // A whole piece appended at once: most of a STEP file is instance numbers.
  char buf[24];
  out_.Text(std::string_view(buf, size_t(std::to_chars(buf, buf + sizeof buf, v).ptr - buf)));
}

// Returns the cached string itself. The reference may be held up to the next TimeStamp call, which
// can rewrite the text once the second has changed.
const std::string& TDSTVFile::TimeStamp() {
  // The clock is read at each use; the local time is worked out only when
  // the second has changed, as that reads the time zone file each time.
  const std::time_t now = std::time(nullptr);
  if (stamp_.empty() || now != stampTime_) {
    stampTime_ = now;
    stamp_ = StepTimeStampOf(now);
  }
  return stamp_;
}

// Gives three attributes: for tail "_NODE" and number 7 they are 'stamp_NODE7',7,'stamp'. The
// stamp is fetched once, so both places agree even if the second changes meanwhile.
void TDSTVFile::Stamped(std::string_view tail, int32_t number) {
  // The stamp holds no apostrophe: quoted as it is.
  const std::string& stamp = TimeStamp();
  out_.Char('\'');
  out_.Text(stamp);
  out_.Text(tail);
  Int(number);
  out_.Text("',");
  Int(number);
  out_.Text(",'");
  out_.Text(stamp);
  out_.Char('\'');
}

void TDSTVFile::WriteHeader(const std::string& description, const std::string& author,
                            const std::string& originatingSystem) {
  Line("HEADER;");
  Line("FILE_DESCRIPTION((" + StepQuote(StepName(description)) + ")," + StepQuote("2(OUT)") + ");");
  // The folder stays out of the file: "/a/b/hall.stp" gives "hall.stp", and a name without a slash
  // is taken whole.
  const size_t slash = fileName_.find_last_of('/');
  const std::string bare = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
  Line("FILE_NAME(" + StepQuote(StepName(bare)) + "," + StepQuote(TimeStamp()) + ",");
  Line("          (" + StepQuote(StepName(author)) + "),(''),'',");
  Line("          " + StepQuote(originatingSystem) + ",'');");
  Line("FILE_SCHEMA((" + StepQuote("PSS_2000_04") + "));");
  EndSection();
}

void TDSTVFile::BeginData() { Line("DATA;"); }

void TDSTVFile::EndSection() {
  Line("ENDSEC;");
  Line("");
}

int64_t TDSTVFile::WriteBuildingSite(const std::string& text) {
  const int64_t n = Begin();
  Line("BUILDING_SITE(" + StepQuote(StepName(text)) + ");");
  return n;
}

int64_t TDSTVFile::WriteArchitect(const std::string& text) {
  const int64_t n = Begin();
  Line("ARCHITECT(" + StepQuote(StepName(text)) + ");");
  return n;
}

// The number is the vertex's own count and separate from the instance number returned. Callers in
// this class pass vertices_ + 1, and the counter moves with each vertex written, so their
// numbering has no gaps.
int64_t TDSTVFile::WriteVertex(int32_t number, const TVector3& p) {
  const int64_t n = Begin();
  out_.Text("VERTEX(");
  Int(number);
  for (const double v : {p.x, p.y, p.z}) {
    out_.Char(',');
    out_.Real(v, 1);
  }
  Line(",0.0);");
  ++vertices_;
  return n;
}

// The vertex is written as a complete instance first; formed after Begin, it would land inside the
// NODE line. In ExportDSTV the substructure has used three vertices by then, so node 1 gets vertex
// 4.
int64_t TDSTVFile::WriteNode(int32_t number, int64_t substructure, const TVector3& p) {
  const int64_t vertex = WriteVertex(int32_t(vertices_ + 1), p);
  const int64_t n = Begin();
  out_.Text("NODE(");
  Stamped("_NODE", number);
  out_.Char(',');
  Ref(substructure);
  out_.Char(',');
  Ref(vertex);
  Line(");");
  ++nodes_;
  return n;
}

// The orientation point becomes a vertex of this element alone, written before the ELEMENT line
// opens. The two section references may name the same instance, as they do in ExportDSTV.
int64_t TDSTVFile::WriteElement(int32_t number, std::string_view type, int64_t startNode, int64_t endNode,
                                const TVector3& orientation, int64_t section1, int64_t section2, int64_t material) {
  const int64_t vertex = WriteVertex(int32_t(vertices_ + 1), orientation);
  const int64_t n = Begin();
  out_.Text("ELEMENT(");
  Stamped("_EL", number);
  out_.Char(',');
  out_.Text(type);
  out_.Text(",(");
  Ref(startNode);
  out_.Char(',');
  Ref(endNode);
  out_.Text("),");
  Ref(vertex);
  out_.Text(",0.0,$,");
  Ref(section1);
  out_.Char(',');
  Ref(section2);
  out_.Char(',');
  Ref(material);
  Line(");");
  ++elements_;
  return n;
}

// A released component is written as free; one that is not released is left as $, STEP's mark for
// an unset attribute, so the file does not state it as fixed.
int64_t TDSTVFile::WriteConnectivity(int32_t number, int64_t element, const bool released[6], int64_t node) {
  const int64_t n = Begin();
  out_.Text("ELEMENT_NODE_CONNECTIVITY(");
  Int(number);
  out_.Char(',');
  Ref(element);
  out_.Char(',');
  Ref(node);
  out_.Text(",.ECS.");
  for (int k = 0; k < 6; ++k) out_.Text(released[k] ? ",LAGER_TYP(.FREE.)" : ",$");
  Line(",$);");
  ++connectivities_;
  return n;
}

int64_t TDSTVFile::WriteMaterial(int32_t number, const std::string& name, double modulus) {
  const int64_t n = Begin();
  out_.Text("MATERIAL(");
  Int(number);
  out_.Char(',');
  out_.Text(StepQuote(StepName(name)));
  out_.Char(',');
  out_.Real(modulus, 1);
  Line(",$,$,$,$,$,$,$);");
  ++materials_;
  return n;
}

// STEP knows an attribute by its position alone, so the runs of $ must keep their lengths: 5
// attributes up to the first run of numbers, 4 dims, 18 unset, 3 values and 20 unset, 50 together.
// ExportDSTV passes dims as width, height, web and flange thickness, and values as A, Iy and Iz.
int64_t TDSTVFile::WriteCrossSection(int32_t number, const std::string& name, std::string_view type,
                                     const double dims[4], const double values[3]) {
  const int64_t n = Begin();
  out_.Text("CROSS_SECTION(");
  Int(number);
  out_.Char(',');
  out_.Text(type);
  out_.Text(",$,");
  out_.Text(StepQuote(StepName(name)));
  out_.Text(",$");
  for (int k = 0; k < 4; ++k) {
    out_.Char(',');
    out_.Real(dims[k], 1);
  }
  for (int k = 0; k < 18; ++k) out_.Text(",$");
  for (int k = 0; k < 3; ++k) {
    out_.Char(',');
    out_.Real(values[k], 1);
  }
  for (int k = 0; k < 20; ++k) out_.Text(",$");
  Line(");");
  ++crossSections_;
  return n;
}

int64_t TDSTVFile::WriteSubstructure(int32_t number, const TVector3& origin, const TVector3& onX,
                                     const std::string& name, const TVector3& onZ) {
  const int64_t o = WriteVertex(int32_t(vertices_ + 1), origin);
  const int64_t x = WriteVertex(int32_t(vertices_ + 1), onX);
  const int64_t z = WriteVertex(int32_t(vertices_ + 1), onZ);
  const int64_t n = Begin();
  out_.Text("SUBSTRUCTURE(");
  Int(number);
  out_.Text(",.THREE_DIM.,");
  out_.Text(StepQuote(StepName(name)));
  for (const int64_t v : {o, x, z}) {
    out_.Char(',');
    Ref(v);
  }
  Line(");");
  return n;
}

bool ExportDSTV(TKorvDataBase& db, const std::string& fileName, const TSwapLong& lines) {
  TDSTVFile out;
  if (!out.Create(fileName)) {
    db.Errors().AddText(kErrorExportFileNotWritten, fileName);
    return false;
  }
  const std::string first = db.ProjectData.First.Get();
  const std::string second = db.ProjectData.Second.Get();
  out.WriteHeader(first, second, "Korvan 7.0");

  const TDBVonalObj& table = db.Lines();
  const TDBAnyagObj& materials = db.Materials();
  TDBSzelvenyObj& sections = db.Sections();
  const int64_t listed = lines.Count();
  // The steps match the loops below: three over the list, one over the materials, one over the
  // sections. 10 lines, 2 materials and 5 sections make 37. Each loop steps for skipped items too,
  // so the bar reaches its maximum.
  TStepProgress progress(db, 3 * listed + materials.Count() + sections.Count());

  // Instances by model index: -1 marks one to write, 0 one not written.
  std::vector<int64_t> materialOf(size_t(materials.Count()) + 1, 0);
  // One slot more than there are sections: model indices begin at 1 and slot 0 stays unused.
  std::vector<int64_t> sectionOf(size_t(sections.Count()) + 1, 0);
  std::vector<int64_t> nodeOf(size_t(db.Nodes().Count()) + 1, 0);
  std::vector<int32_t> reported;

  out.BeginData();
  out.WriteBuildingSite(first);
  out.WriteArchitect(second);

  const auto validLine = [&table](int32_t l) { return l >= 1 && l <= table.Count() && table.GetKind(l) <= lkRib; };
  for (int64_t k = 1; k <= listed; ++k) {
    const int32_t l = lines.GetValue(k);
    if (validLine(l)) {
      const TLineAttrRec& a = table.Attr(l);
      const int32_t m = a.Material, s = a.Section;
      if (m >= 1 && size_t(m) < materialOf.size()) materialOf[size_t(m)] = -1;
      if (s >= 1 && size_t(s) < sectionOf.size()) sectionOf[size_t(s)] = -1;
    }
    progress.Step();
  }
  for (size_t m = 1; m < materialOf.size(); ++m) {
    if (materialOf[m] == -1) {
      TMaterialRec r;
      materials.GetMaterial(int64_t(m), r);
      const double ex = r.Ex;
      // kN/m² to N/mm².
      materialOf[m] = out.WriteMaterial(int32_t(m), WithoutBlanksStep(r.Name.Get()), ex / 1000);
    }
    progress.Step();
  }
  for (size_t s = 1; s < sectionOf.size(); ++s) {
    if (sectionOf[s] == -1) {
      TSzelvenyRec r{};
      sections.GetSection(int64_t(s), r);
      const std::string_view token = StepSectionToken(r);
      if (token.empty()) {
        sectionOf[s] = 0;
        if (std::find(reported.begin(), reported.end(), int32_t(s)) == reported.end()) {
          reported.push_back(int32_t(s));
          db.Errors().AddText(kErrorSectionNotExportable, r.Name.Get());
        }
      } else {
        const double dims[4] = {r.Width * 1000, r.Height * 1000, r.WebThickness * 1000, r.FlangeThickness * 1000};
        // The model holds metres: an area of 0.005 m² becomes 5000 mm², and a second moment of
        // 0.00008 m⁴ becomes 80000000 mm⁴.
        const double values[3] = {r.A * 1e6, r.Iy * 1e12, r.Iz * 1e12};
        sectionOf[s] = out.WriteCrossSection(int32_t(s), WithoutBlanksStep(r.Name.Get()), token, dims, values);
      }
    }
    progress.Step();
  }
  const int64_t substructure =
      out.WriteSubstructure(1, TVector3{0, 0, 0}, TVector3{1000, 0, 0}, "Korvan", TVector3{0, 0, 1000});

  // A line whose section or material has no instance is left out, nodes and
  // ends with it: a reference to "#0" would name no entity.
  const auto written = [&](int32_t l) {
    if (!validLine(l)) return false;
    const TLineAttrRec& a = table.Attr(l);
    const int32_t m = a.Material, s = a.Section;
    return m >= 1 && size_t(m) < materialOf.size() && materialOf[size_t(m)] > 0 && s >= 1 &&
           size_t(s) < sectionOf.size() && sectionOf[size_t(s)] > 0;
  };
  // Writes a node at its first use and afterwards returns the stored number, so a node shared by
  // several bars stands in the file once. nodeOf is not resized after it is made, so the reference
  // stays valid across WriteNode.
  const auto nodeInstance = [&](int32_t node) {
    if (node < 1 || size_t(node) >= nodeOf.size()) return int64_t(0);
    int64_t& instance = nodeOf[size_t(node)];
    if (instance == 0) {
      instance = out.WriteNode(int32_t(out.NodeCount() + 1), substructure, StepMillimetres(StepNodePoint(db, node)));
    }
    return instance;
  };
  // Each listed line's element ends and kind as the node pass finds them,
  // for the element pass; kind 255 for a line left out.
  struct TStepLineEnds {
    int32_t Start, End;
    uint8_t Kind, Behaviour;
  };
  std::vector<TStepLineEnds> ends(size_t(listed) + 1, TStepLineEnds{0, 0, 255, 0});
  for (int64_t k = 1; k <= listed; ++k) {
    const int32_t l = lines.GetValue(k);
    if (written(l)) {
      TLineInfoRec info;
      table.GetLineInfo(l, info);
      ends[size_t(k)] = TStepLineEnds{info.StartNode, info.EndNode, info.Kind, info.Attr.Truss.Behaviour};
      nodeInstance(info.StartNode);
      nodeInstance(info.EndNode);
    }
    progress.Step();
  }
  for (int64_t k = 1; k <= listed; ++k) {
    const int32_t l = lines.GetValue(k);
    const TStepLineEnds e = ends[size_t(k)];
    if (e.Kind != 255) {
      const TLineAttrRec& a = table.Attr(l);
      // A plane reference gives no point: the start node then stands in, as
      // the model's local system of such a line has no axes either.
      TVector3 z = StepNodePoint(db, e.Start);
      table.GetLocalRefPoint(l, z);
      const int64_t section = sectionOf[size_t(a.Section)];
      // The element number is the position in the list, so a line left out leaves a gap: with the
      // second of three skipped, the elements are 1 and 3. The node pass has to be over by now,
      // because nodeOf is read here directly.
      const int64_t element = out.WriteElement(int32_t(k), StepElementToken(e.Kind, e.Behaviour), nodeOf[size_t(e.Start)],
                                               nodeOf[size_t(e.End)], StepMillimetres(z), section, section,
                                               materialOf[size_t(a.Material)]);
      if (e.Kind == lkBeam) {
        // Ends[j] goes with the stored ends N1 and N2, so the nodes are taken from the line record
        // and not from e. nodeInstance runs before WriteConnectivity begins its line, so a node it
        // still has to write does not break into that line.
        const TLineNodeRec& stored = table.Line(l);
        const int32_t endNodes[2] = {stored.N1, stored.N2};
        for (int j = 0; j < 2; ++j) {
          bool released[6];
          bool any = false;
          for (int d = 0; d < 6; ++d) {
            released[d] = a.Beam.Ends[j][d].Connection != 0;
            any = any || released[d];
          }
          if (any)
            out.WriteConnectivity(int32_t(out.ConnectivityCount() + 1), element, released,
                                  nodeInstance(endNodes[j]));
        }
      }
    }
    progress.Step();
  }
  out.EndSection();
  if (!out.Close()) {
    db.Errors().AddText(kErrorExportFileNotWritten, fileName);
    return false;
  }
  // A section without a STEP type does not stop the export: the file is committed, but the entry
  // in the error list makes the result false.
  return db.Errors().Count() == 0;
}
