// A model of its own behind the text context, with the language tables and
// the unit objects of the program, for the tests of the entity and result
// texts. Values are expected through the same unit objects the texts use.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/tests/ModelFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/texts/TextContext.h"
#include "sections/SzelvenyRec.h"

class TTextsModel : public TTextContext {
 public:
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return State; }
  void BarSectionPositions(int64_t line, std::vector<double>& positions) const override {
    const auto found = Sections.find(line);
    positions = found == Sections.end() ? std::vector<double>() : found->second;
  }
  uint8_t GoverningRule() const override { return Rule; }

  TKorvDataBase* db = nullptr;
  TTextViewState State;
  std::map<int64_t, std::vector<double>> Sections;
  uint8_t Rule = 0;
};

class TextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
    context.db = &db;
    SetTextContext(&context);
  }
  void TearDown() override {
    SetTextContext(nullptr);
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  static std::string V(int32_t q, double x, bool unit = false) { return GetQuantityObject(q)->FormatValue(x, unit); }
  static std::string P(int32_t id) { return ProgramText(id); }
  static std::string D(int32_t id) { return DocumentText(id); }

  int64_t Node(double x, double y, double z) { return db.Nodes().AddNode(TVector3{x, y, z}, 0, false, 0); }
  int64_t Material(const char* name, double density) {
    TMaterialRec m{};
    m.Name.Set(name);
    m.Density = density;
    return db.Materials().AddMaterial(m);
  }
  int32_t Section(const char* name, double area) {
    TSzelvenyRec s{};
    s.Name.Set(name);
    s.A = area;
    const int32_t i = db.Sections().Count() + 1;
    db.Sections().PutSection(i, s);
    return i;
  }
  // A bar of the kind between two nodes with material, section and element number.
  int64_t Bar(int32_t a, int32_t b, uint8_t kind, int32_t material, int32_t section, int32_t number) {
    const int64_t i = fixture::AddLine(db, a, b, kind, material);
    TLineAttrRec attr = db.Lines().Attr(i);
    attr.Section = section;
    attr.ElementNumber = number;
    attr.Direction = 1;
    db.Lines().PutAttr(i, attr);
    return i;
  }
  TLineAttrRec Attr(int64_t line) { return db.Lines().Attr(line); }
  void PutAttr(int64_t line, const TLineAttrRec& a) { db.Lines().PutAttr(line, a); }

  TKorvDataBase db;
  TTextsModel context;
};
