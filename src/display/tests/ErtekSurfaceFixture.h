// The texts and unit objects of the program for the tests of the surface,
// reinforcement and crack value pages, and the expected pieces of a row made
// through the same label routines and unit objects that the pages use.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/ErtekRows.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ResultValueWindow.h"

class TErtekSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ownUnits = !GetQuantityObject(ResultForceQty);
    if (ownUnits) CreateQuantityObjects();
  }
  void TearDown() override {
    if (ownUnits) FreeQuantityObjects();
  }
  static std::string Shown(int32_t quantity, float v) { return ErtekValueText(quantity, v); }
  // The row's text before its column split, and whether it is highlighted.
  static std::string LeftOf(const std::string& row) { return row.substr(0, row.find('|')); }
  static std::string RightOf(const std::string& row) {
    std::string right = row.substr(row.find('|') + 1);
    if (right.ends_with(kErtekHighlight)) right.resize(right.size() - kErtekHighlight.size());
    return right;
  }
  static bool Marked(const std::string& row) { return row.ends_with(kErtekHighlight); }
  // The rows that carry the highlight, 1-based.
  static std::vector<int32_t> MarkedRows(const std::vector<std::string>& rows) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < rows.size(); ++i)
      if (Marked(rows[i])) out.push_back(int32_t(i + 1));
    return out;
  }
  TProgramTextsOpen texts;
  bool ownUnits = false;
};
