// Builds sections of any geometry through the list's own loading of its
// stores, and helpers shared by the section tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "sections/SzelvenyList.h"

struct TestContour {
  uint8_t kind;
  std::vector<std::pair<uint16_t, uint8_t>> items;  // segment number, direction
};

inline TSzelvSzakaszRec TestSeg(float y1, float z1, float y2, float z2, float t = 0) {
  TSzelvSzakaszRec s{};
  s.Y1 = y1;
  s.Z1 = z1;
  s.Y2 = y2;
  s.Z2 = z2;
  s.T1 = s.T2 = t;
  return s;
}

inline TSzelvenyRec TestRecord(const std::string& name) {
  TSzelvenyRec r;
  std::memset(&r, 0, sizeof r);
  r.Name.Set(name);
  r.StressPointCount = 1;
  return r;
}

// Loads one section with the given geometry into list (replacing its content).
inline void LoadOneSection(TSzelvenyList& list, TSzelvenyRec rec, uint8_t kind,
                           const std::vector<TSzelvSzakaszRec>& segs,
                           const std::vector<TestContour>& contours,
                           const std::vector<TSzelvReszRec>& parts = {}) {
  TPackedFile pf;
  pf.Create();
  std::vector<TSzelvKonturRec> cs;
  std::vector<TSzelvKonturElemRec> items;
  for (const TestContour& c : contours) {
    cs.push_back({int32_t(items.size() + 1), uint16_t(c.items.size()), c.kind});
    for (auto [n, d] : c.items) items.push_back({n, d});
  }
  const TSzelvGeomRec g{kind, 1, uint16_t(segs.size()), 1, uint16_t(parts.size()), 1,
                        uint16_t(cs.size())};
  rec.GeomIndex = 1;
  pf.WriteBlock(kUndoBlocks.Sections, &rec, sizeof rec);
  pf.WriteBlock(kUndoBlocks.Directory, &g, sizeof g);
  if (!segs.empty())
    pf.WriteBlock(kUndoBlocks.Segments, segs.data(), int32_t(segs.size() * sizeof segs[0]));
  if (!parts.empty())
    pf.WriteBlock(kUndoBlocks.Parts, parts.data(), int32_t(parts.size() * sizeof parts[0]));
  if (!cs.empty()) pf.WriteBlock(kUndoBlocks.Contours, cs.data(), int32_t(cs.size() * sizeof cs[0]));
  if (!items.empty())
    pf.WriteBlock(kUndoBlocks.Items, items.data(), int32_t(items.size() * sizeof items[0]));
  list.LoadFromFile(pf, kUndoBlocks);
}

// A closed contour of straight edges through the points (not repeated).
inline void AddEdges(std::vector<TSzelvSzakaszRec>& segs, TestContour& c,
                     const std::vector<std::pair<float, float>>& pts) {
  for (size_t k = 0; k < pts.size(); ++k) {
    const auto& a = pts[k];
    const auto& b = pts[(k + 1) % pts.size()];
    segs.push_back(TestSeg(a.first, a.second, b.first, b.second));
    c.items.push_back({uint16_t(segs.size()), 1});
  }
}


// The shipped text tables, open for one test.
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"

class ShippedTexts {
 public:
  ShippedTexts() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  ~ShippedTexts() {
    CloseTextTables();
    ProgramDir.clear();
  }
};
