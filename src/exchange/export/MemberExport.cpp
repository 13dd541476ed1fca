#include "exchange/export/MemberExport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "exchange/export/ExportTextFile.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/SwapFile.h"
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

// The local systems of the lines, each computed once: joining compares a
// line with every line at its ends.
class TMemberFrames {
 public:
  explicit TMemberFrames(const TDBVonalObj& lines)
      : lines_(lines), frames_(new TLocalFrame[size_t(lines.Count()) + 1]), known_(size_t(lines.Count()) + 1, 0) {}
  const TLocalFrame& Of(int64_t i) {
    if (!known_[size_t(i)]) {
      lines_.GetLocalSystem(i, frames_[size_t(i)]);
      known_[size_t(i)] = 1;
    }
    return frames_[size_t(i)];
  }

 private:
  const TDBVonalObj& lines_;
  // Left unset until a line's frame is asked for: most members touch few lines.
  std::unique_ptr<TLocalFrame[]> frames_;
  std::vector<uint8_t> known_;
};

bool JoinableLines(const TDBVonalObj& lines, TMemberFrames& frames, int64_t m, int64_t l) {
  const uint8_t km = lines.GetKind(m), kl = lines.GetKind(l);
  if (km > lkBeam || kl > lkBeam) return false;
  const TLineAttrRec& am = lines.Attr(m);
  const TLineAttrRec& al = lines.Attr(l);
  if (am.Material != al.Material || am.Section != al.Section) return false;
  const TLocalFrame& fm = frames.Of(m);
  const TLocalFrame& fl = frames.Of(l);
  return VecDot(fm[2], fl[2]) >= kJoinCos && VecDot(fm[0], fl[0]) >= kJoinCos;
}

// The node of a line at its other end from n (the packed record's fields
// read by value).
int32_t OtherLineNode(const TLineNodeRec& r, int32_t n) {
  const int32_t a = r.N1, b = r.N2;
  return n == a ? b : a;
}

// Moves the member's node at one end outwards along the lines that continue
// it, giving each the member's number.
void ExtendMember(TKorvDataBase& db, TMemberFrames& frames, std::vector<int32_t>& used, int32_t number,
                  int32_t& node, int64_t line) {
  const TDBVonalObj& lines = db.Lines();
  const TDBCspObj& nodes = db.Nodes();
  TChainFile& chain = db.Nodes().GetLineChain();
  int64_t current = line;
  for (;;) {
    const TLineNodeRec& c = lines.Line(current);
    TVector3 at, back;
    nodes.GetCoord(node, at);
    nodes.GetCoord(OtherLineNode(c, node), back);
    const TVector3 outwards{at.x - back.x, at.y - back.y, at.z - back.z};
    int32_t m = 0, next = 0;
    chain.First(node);
    while (chain.NextPayload(&m) != 0) {
      if (m == current || m < 1 || m > lines.Count()) continue;
      // A second bar between the same two nodes runs back into the member:
      // it stays a member of its own.
      const TLineNodeRec& r = lines.Line(m);
      TVector3 far;
      nodes.GetCoord(OtherLineNode(r, node), far);
      if ((far.x - at.x) * outwards.x + (far.y - at.y) * outwards.y + (far.z - at.z) * outwards.z <= 0) continue;
      if (JoinableLines(lines, frames, m, current)) {
        next = m;
        break;
      }
    }
    // A line already in a member ends the walk, so that no walk goes on for
    // ever, whatever the lines at a node.
    if (next == 0 || used[size_t(next)] != 0) return;
    const TLineNodeRec& r = lines.Line(next);
    node = OtherLineNode(r, node);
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
  TMemberFrames frames(db.Lines());
  return JoinableLines(db.Lines(), frames, m, l);
}

std::vector<TMemberRec> BuildMemberList(TKorvDataBase& db, bool join, const TSwapLong& lines) {
  const TDBVonalObj& table = db.Lines();
  std::vector<TMemberRec> members;
  members.reserve(size_t(lines.Count()));
  std::vector<int32_t> used(size_t(table.Count()) + 1, 0);
  TMemberFrames frames(table);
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
      ExtendMember(db, frames, used, number, r.Node1, l);
      ExtendMember(db, frames, used, number, r.Node2, l);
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
