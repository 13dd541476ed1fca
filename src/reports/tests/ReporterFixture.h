// What the report store tests share: the program's texts opened, the report
// store installed, and a model that owns one store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "reports/Reporter.h"

class ReporterFixture : public ::testing::Test {
 protected:
  ReporterFixture() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    InstallReportStore();
    db.Create();
  }
  ~ReporterFixture() override {
    owners::ReportStoreFactory = factory_;
    CloseTextTables();
    ProgramDir.clear();
  }
  TReporter& store() { return *ModelReporter(db); }

 private:
  // Put back when the test ends; declared before the model, which the store
  // of the model outlives.
  owners::TReportStoreFactory factory_ = owners::ReportStoreFactory;

 protected:
  TKorvDataBase db;
};
