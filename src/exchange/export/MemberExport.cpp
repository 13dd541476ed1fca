#include "exchange/export/MemberExport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "exchange/export/ExportTextFile.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/stores/UndoProgress.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBErrorList.h"
#include "platform/system/SysCodePage.h"

namespace {

constexpr int kMemberFileCodePage = 1250;
constexpr int32_t kTextBoCADProgress = 2908, kTextXSteelProgress = 2909, kTextAOFProgress = 2910;
constexpr int32_t kOutlinePieces = 16;

// Half a degree between two axes.
const double kJoinCos = std::cos(0.5 * M_PI / 180);

// What joining compares of a line (its kind, material, section, local x and
// z axes), each line's read once into one contiguous array: the walk visits
// the lines in the order of the frame, far apart in the line table, and
// reading their whole records there each time grew the time faster than the
// model.
struct TMemberJoinLine {
  TVector3 X, Z;
  int32_t Material, Section;
  uint8_t Kind;
  uint8_t Known;
};

class TMemberJoinData {
 public:
  explicit TMemberJoinData(const TDBVonalObj& lines) : lines_(lines), data_(size_t(lines.Count()) + 1) {}
  // Reads the lines of the list in the list's order, near each other in the
  // table; the others are read when first asked for.
  void Prepare(const TSwapLong& list) {
    for (int64_t k = 1; k <= list.Count(); ++k) {
      const int32_t l = list.GetValue(k);
      if (l >= 1 && l <= lines_.Count()) Of(l);
    }
  }
  const TMemberJoinLine& Of(int64_t i) {
    TMemberJoinLine& d = data_[size_t(i)];
    if (!d.Known) {
      const TLineAttrRec& a = lines_.Attr(i);
      d.Material = a.Material;
      d.Section = a.Section;
      d.Kind = lines_.GetKind(i);
      // Only beams and ribs join: no other line needs its axes.
      if (d.Kind <= lkBeam) {
        TLocalFrame f;
        lines_.GetLocalSystem(i, f);
        d.X = f[0];
        d.Z = f[2];
      }
      d.Known = 1;
    }
    return d;
  }

 private:
  const TDBVonalObj& lines_;
  std::vector<TMemberJoinLine> data_;
};

bool JoinableLines(TMemberJoinData& join, int64_t m, int64_t l) {
  const TMemberJoinLine& dm = join.Of(m);
  const TMemberJoinLine& dl = join.Of(l);
  if (dm.Kind > lkBeam || dl.Kind > lkBeam) return false;
  if (dm.Material != dl.Material || dm.Section != dl.Section) return false;
  return VecDot(dm.Z, dl.Z) >= kJoinCos && VecDot(dm.X, dl.X) >= kJoinCos;
}

// The node of a line at its other end from n (the packed record's fields
// read by value).
int32_t OtherLineNode(const TLineNodeRec& r, int32_t n) {
  const int32_t a = r.N1, b = r.N2;
  return n == a ? b : a;
}

// The lines at each node with their far nodes, in the order of the node's
// chain, each node's read once from the chain and the line table into one
// contiguous array: a node is looked at by every member through it, and the
// chain and line records there lie far apart in a large model.
class TMemberNodeLines {
 public:
  struct TEntry {
    int32_t Line, Far;
  };
  TMemberNodeLines(const TDBVonalObj& lines, TChainFile& chain, int64_t nodes)
      : lines_(lines), chain_(chain), first_(size_t(nodes) + 2, -1), count_(size_t(nodes) + 2, 0) {}
  // The entries of node n: [begin, begin + count) of Entries().
  std::pair<const TEntry*, const TEntry*> Of(int32_t n) {
    if (n < 1 || size_t(n) >= first_.size()) return {nullptr, nullptr};
    if (first_[size_t(n)] < 0) {
      first_[size_t(n)] = int64_t(entries_.size());
      int32_t m = 0;
      chain_.First(n);
      while (chain_.NextPayload(&m) != 0) {
        if (m < 1 || m > lines_.Count()) continue;
        entries_.push_back({m, OtherLineNode(lines_.Line(m), n)});
        ++count_[size_t(n)];
      }
    }
    const TEntry* begin = entries_.data() + first_[size_t(n)];
    return {begin, begin + count_[size_t(n)]};
  }

 private:
  const TDBVonalObj& lines_;
  TChainFile& chain_;
  std::vector<int64_t> first_;
  std::vector<int32_t> count_;
  std::vector<TEntry> entries_;
};

// Moves the member's node at one end outwards along the lines that continue
// it, giving each the member's number.
void ExtendMember(TKorvDataBase& db, TMemberJoinData& join, TMemberNodeLines& atNodes, std::vector<int32_t>& used,
                  int32_t number, int32_t& node, int64_t line) {
  const TDBVonalObj& lines = db.Lines();
  const TDBCspObj& nodes = db.Nodes();
  int64_t current = line;
  for (;;) {
    const TLineNodeRec& c = lines.Line(current);
    TVector3 at, back;
    nodes.GetCoord(node, at);
    nodes.GetCoord(OtherLineNode(c, node), back);
    const TVector3 outwards{at.x - back.x, at.y - back.y, at.z - back.z};
    int32_t next = 0, nextNode = 0;
    const auto [begin, end] = atNodes.Of(node);
    for (const TMemberNodeLines::TEntry* e = begin; e != end; ++e) {
      if (e->Line == current) continue;
      // A second bar between the same two nodes runs back into the member:
      // it stays a member of its own.
      TVector3 far;
      nodes.GetCoord(e->Far, far);
      if ((far.x - at.x) * outwards.x + (far.y - at.y) * outwards.y + (far.z - at.z) * outwards.z <= 0) continue;
      if (JoinableLines(join, e->Line, current)) {
        next = e->Line;
        nextNode = e->Far;
        break;
      }
    }
    // A line already in a member ends the walk, so that no walk goes on for
    // ever, whatever the lines at a node.
    if (next == 0 || used[size_t(next)] != 0) return;
    node = nextNode;
    used[size_t(next)] = number;
    current = next;
  }
}

// The member's end points in metres, A at the element's start, and the points
// one metre from A along its local y and z axes.
struct TMemberGeometry {
  TVector3 A, E, YV, ZV;
};

TMemberGeometry MemberGeometry(TKorvDataBase& db, const TMemberRec& m) {
  TMemberGeometry g;
  db.Nodes().GetCoord(m.Node1, g.A);
  db.Nodes().GetCoord(m.Node2, g.E);
  if (m.Info.StartEnd == 2) std::swap(g.A, g.E);
  TLocalFrame f;
  db.Lines().GetLocalSystem(m.LineIndex, f);
  g.YV = TVector3{g.A.x + f[1].x, g.A.y + f[1].y, g.A.z + f[1].z};
  g.ZV = TVector3{g.A.x + f[2].x, g.A.y + f[2].y, g.A.z + f[2].z};
  return g;
}

int32_t ShapeCode(uint8_t family) {
  static constexpr int32_t kCodes[] = {1, 3, 4, 6, 5, 7, 11, 10};
  return family >= 100 && family <= 107 ? kCodes[family - 100] : 0;
}

std::string WithoutBlanks(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r.push_back(c);
  return r;
}

std::string BlanksAsUnderscores(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

std::string MemberFileText(const std::string& s) { return sys::Utf8ToCodePage(s, kMemberFileCodePage); }

void PutPoint(TExportTextFile& out, const TVector3& p, char separator, bool closeEach, int decimals = 6) {
  const double v[3] = {p.x, p.y, p.z};
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && !closeEach) out.Char(separator);
    out.Real(v[k] * 1000, decimals);
    if (closeEach) out.Char(separator);
  }
}

void PutDimensions(TExportTextFile& out, const TSzelvenyRec& s) {
  const double v[6] = {s.Width, s.WebThickness, s.Height, s.FlangeThickness, s.Height, s.FlangeThickness};
  for (int k = 0; k < 6; ++k) {
    if (k > 0) out.Char(' ');
    out.Real(v[k] * 1000, 6);
  }
  out.EndLine();
}

// Starts the model's progress bar for the members and finishes it on every
// way out.
class TMemberProgress {
 public:
  TMemberProgress(TKorvDataBase& db, int32_t textId, size_t count) : bar_(db.ProgressBar) {
    if (bar_) bar_->Start(ProgramText(textId), true, int32_t(std::min<size_t>(count, INT32_MAX)));
  }
  ~TMemberProgress() {
    if (bar_) bar_->Finish();
  }
  void Step() {
    if (bar_) bar_->SetPosition(++position_);
  }

 private:
  TUndoProgress* bar_;
  int32_t position_ = 0;
};

// A member file that cannot be started or finished is error 10002 with its name.
bool OpenMemberFile(TKorvDataBase& db, TExportTextFile& out, const std::string& fileName) {
  if (out.Open(fileName)) return true;
  db.Errors().AddText(kErrorExportFileNotWritten, fileName);
  return false;
}

bool CommitMemberFile(TKorvDataBase& db, TExportTextFile& out, const std::string& fileName) {
  if (out.Commit()) return true;
  db.Errors().AddText(kErrorExportFileNotWritten, fileName);
  return false;
}

// Error 500 once per section.
void ReportSection(TKorvDataBase& db, std::vector<int32_t>& reported, int32_t section, const TSzelvenyRec& s) {
  if (std::find(reported.begin(), reported.end(), section) != reported.end()) return;
  reported.push_back(section);
  db.Errors().AddText(kErrorSectionNotExportable, s.Name.Get());
}

// The sections of a model, each read once.
class TMemberSections {
 public:
  explicit TMemberSections(TKorvDataBase& db) : db_(db) {}
  const TSzelvenyRec& Of(int32_t i) {
    auto [it, added] = records_.try_emplace(i);
    if (added && !db_.Sections().GetSection(i, it->second)) it->second = TSzelvenyRec{};
    return it->second;
  }
  // The section's name as a format writes it: without blanks or with
  // underscores for them, in the member files' code page.
  const std::string& Name(int32_t i, bool underscores) {
    auto [it, added] = (underscores ? underscored_ : compact_).try_emplace(i);
    if (added) {
      const std::string name = Of(i).Name.Get();
      it->second = MemberFileText(underscores ? BlanksAsUnderscores(name) : WithoutBlanks(name));
    }
    return it->second;
  }
  // The outline block of the AOF file: the number of polygons, then each
  // polygon's point count and its points in millimetres; empty when the
  // outline has no point. The same for every member of the section.
  const std::string& OutlineText(int32_t i) {
    auto [it, added] = outlineTexts_.try_emplace(i);
    if (!added) return it->second;
    const std::vector<std::vector<TVector3>>& outline = Outline(i);
    size_t points = 0;
    for (const auto& polygon : outline) points += polygon.size();
    if (points == 0) return it->second;
    std::string& t = it->second;
    AppendExportInt(t, int64_t(outline.size()));
    t += "\r\n";
    for (const auto& polygon : outline) {
      AppendExportInt(t, int64_t(polygon.size()));
      t += "\r\n";
      for (const TVector3& p : polygon) {
        AppendExportReal(t, p.y * 1000, 3);
        t += ' ';
        AppendExportReal(t, p.z * 1000, 3);
        t += "\r\n";
      }
    }
    return t;
  }
  // A material's name with underscores for blanks, in the code page.
  const std::string& MaterialName(int32_t m) {
    auto [it, added] = materials_.try_emplace(m);
    if (added) it->second = MemberFileText(BlanksAsUnderscores(db_.Materials().GetName(m)));
    return it->second;
  }
  // The outline polygons as (y, z) in metres; one section's outline is the
  // same for every member that uses it.
  const std::vector<std::vector<TVector3>>& Outline(int32_t i) {
    auto [it, added] = outlines_.try_emplace(i);
    if (added && i >= 1 && i <= db_.Sections().Count()) {
      std::unique_ptr<TAzonPoliListObj> list = db_.Sections().ExportOutline(i, kOutlinePieces);
      for (int64_t e = 1; e <= list->Count(); ++e) {
        std::vector<TVector3> points;
        list->GetPolygon(e, points);
        it->second.push_back(std::move(points));
      }
    }
    return it->second;
  }

 private:
  TKorvDataBase& db_;
  std::map<int32_t, TSzelvenyRec> records_;
  std::map<int32_t, std::string> compact_, underscored_, materials_, outlineTexts_;
  std::map<int32_t, std::vector<std::vector<TVector3>>> outlines_;
};

}  // namespace

bool CanJoin(TKorvDataBase& db, int64_t m, int64_t l) {
  TMemberJoinData join(db.Lines());
  return JoinableLines(join, m, l);
}

std::vector<TMemberRec> BuildMemberList(TKorvDataBase& db, bool join, const TSwapLong& lines) {
  const TDBVonalObj& table = db.Lines();
  std::vector<TMemberRec> members;
  members.reserve(size_t(lines.Count()));
  std::vector<int32_t> used(size_t(table.Count()) + 1, 0);
  TMemberJoinData joinData(table);
  if (join) joinData.Prepare(lines);
  TMemberNodeLines atNodes(table, db.Nodes().GetLineChain(), join ? db.Nodes().Count() : 0);
  for (int64_t k = 1; k <= lines.Count(); ++k) {
    const int32_t l = lines.GetValue(k);
    if (l < 1 || l > table.Count() || used[size_t(l)] != 0) continue;
    TMemberRec r{};
    r.LineIndex = l;
    const TLineNodeRec& ends = table.Line(l);
    r.Node1 = ends.N1;
    r.Node2 = ends.N2;
    table.GetLineInfo(l, r.Info);
    const int32_t number = int32_t(members.size()) + 1;
    used[size_t(l)] = number;
    if (join) {
      ExtendMember(db, joinData, atNodes, used, number, r.Node1, l);
      ExtendMember(db, joinData, atNodes, used, number, r.Node2, l);
    }
    members.push_back(r);
  }
  return members;
}

bool ExportBoCAD(TKorvDataBase& db, const std::string& fileName, bool join, const TSwapLong& lines) {
  TExportTextFile out;
  if (!OpenMemberFile(db, out, fileName)) return false;
  const std::vector<TMemberRec> members = BuildMemberList(db, join, lines);
  TMemberProgress progress(db, kTextBoCADProgress, members.size());
  TMemberSections sections(db);
  for (const char* head : {"*A00", "TRENNER;LE", ";;MM", "*A01", "IDNR;XA;YA;ZA;XE;YE;ZE;YVX;YVY;YVZ;ZVX;ZVY;ZVZ;OY;OZ;PROFIL"}) {
    out.Text(head);
    out.EndLine();
  }
  for (size_t i = 0; i < members.size(); ++i) {
    const TMemberRec& m = members[i];
    const TMemberGeometry g = MemberGeometry(db, m);
    out.Int(int64_t(i) + 1);
    out.Char(';');
    for (const TVector3& p : {g.A, g.E, g.YV, g.ZV}) PutPoint(out, p, ';', true);
    out.Text("0;0;");
    out.Text(sections.Name(m.Info.Attr.Section, false));
    out.EndLine();
    progress.Step();
  }
  return CommitMemberFile(db, out, fileName) && db.Errors().Count() == 0;
}

bool ExportXSteelASCII(TKorvDataBase& db, const std::string& fileName, bool join, const TSwapLong& lines) {
  TExportTextFile out;
  if (!OpenMemberFile(db, out, fileName)) return false;
  std::vector<int32_t> reported;
  const std::vector<TMemberRec> members = BuildMemberList(db, join, lines);
  TMemberProgress progress(db, kTextXSteelProgress, members.size());
  TMemberSections sections(db);
  for (size_t i = 0; i < members.size(); ++i) {
    const TMemberRec& m = members[i];
    const int32_t section = m.Info.Attr.Section;
    const TSzelvenyRec& s = sections.Of(section);
    const int32_t code = ShapeCode(s.Family);
    if (code == 0) {
      ReportSection(db, reported, section, s);
      progress.Step();
      continue;
    }
    const TMemberGeometry g = MemberGeometry(db, m);
    out.Int(int64_t(i) + 1);
    out.Char(' ');
    out.Text(sections.Name(section, false));
    out.Char(' ');
    out.Int(code);
    out.EndLine();
    PutDimensions(out, s);
    out.Text("P/0 BEAM");
    out.EndLine();
    const std::string& material = sections.MaterialName(m.Info.Attr.Material);
    out.Text(material);
    out.Char(' ');
    out.Text(material);
    out.EndLine();
    out.Real(0, 6);
    out.EndLine();
    for (const TVector3& p : {g.A, g.E, g.ZV}) {
      PutPoint(out, p, ' ', false);
      out.EndLine();
    }
    progress.Step();
  }
  return CommitMemberFile(db, out, fileName) && db.Errors().Count() == 0;
}

bool ExportAOF(TKorvDataBase& db, const std::string& fileName, bool join, const TSwapLong& lines) {
  TExportTextFile out;
  if (!OpenMemberFile(db, out, fileName)) return false;
  std::vector<int32_t> reported;
  const std::vector<TMemberRec> members = BuildMemberList(db, join, lines);
  TMemberProgress progress(db, kTextAOFProgress, members.size());
  TMemberSections sections(db);
  for (size_t i = 0; i < members.size(); ++i) {
    const TMemberRec& m = members[i];
    const int32_t section = m.Info.Attr.Section;
    const TSzelvenyRec& s = sections.Of(section);
    const std::string& outline = sections.OutlineText(section);
    if (outline.empty()) {
      ReportSection(db, reported, section, s);
      progress.Step();
      continue;
    }
    const TMemberGeometry g = MemberGeometry(db, m);
    out.Text("BEAM ");
    out.Int(int64_t(i) + 1);
    out.Char(' ');
    out.Text(sections.Name(section, true));
    out.Char(' ');
    out.Int(ShapeCode(s.Family));
    out.EndLine();
    PutDimensions(out, s);
    out.Text("P/0 BEAM");
    out.EndLine();
    out.Text(sections.MaterialName(m.Info.Attr.Material));
    out.EndLine();
    out.Real(0, 6);
    out.EndLine();
    for (const TVector3& p : {g.A, g.E, g.ZV}) {
      PutPoint(out, p, ' ', false);
      out.EndLine();
    }
    out.Text(outline);
    progress.Step();
  }
  return CommitMemberFile(db, out, fileName) && db.Errors().Count() == 0;
}
