// A small steel frame run through the real linear analysis, with the steel
// design stores installed and a stand-in member check: two beams 1-2 and
// 2-3 along x form member 1, the truss 2-4 member 2; nodes 1, 3 and 4 held.
// Case 1 presses node 2 down by 10 kN, case 2 pushes it along x by 3 kN.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/steel/AcelMeretezo.h"
#include "design/steel/SteelDesignStores.h"
#include "design/steel/tests/EurocodeS235.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/DesignStoreOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/stores/DBErrorList.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"

namespace steeltest {

// The parameter byte that tells the stand-in check which member it has.
constexpr int32_t kTagByte = 160;

// Column 1: |N| against 100 kN; column 2: |My| against 10 kNm; column 7
// (past the Eurocode's six ratio columns): 1000 against 1, never governing.
// The report names the member; a member tagged raise throws.
struct TStandInChecks : TDesignFormulas {
  int32_t columns = 15;
  int32_t raise = -1;
  std::mutex lock;
  std::vector<std::vector<double>> positions;  // per call: the member's point positions
  int32_t CheckSteelMember(int32_t, const std::string&, void* handle, TMemberDesignRec& member, double) override {
    const int32_t tag = member.Params.b[kTagByte];
    {
      std::lock_guard<std::mutex> hold(lock);
      positions.push_back(member.SectionValues);
    }
    if (tag == raise) throw std::runtime_error("stand-in");
    auto* pairs = static_cast<double*>(handle);
    const int32_t cases = member.CaseCount;
    for (int32_t p = 0; p < member.SectionCount; ++p)
      for (int32_t c = 0; c < cases; ++c) {
        const double* f = member.Results.data() + (size_t(p) * size_t(cases) + size_t(c)) * 6;
        double* at = pairs + (size_t(p) * size_t(cases) + size_t(c)) * size_t(columns) * 2;
        at[0] = std::fabs(f[0]), at[1] = 100;
        at[2] = std::fabs(f[4]), at[3] = 10;
        at[12] = 1000, at[13] = 1;
      }
    member.Report = "member " + std::to_string(tag) + "\r\nend\r\n";
    return 0;
  }
};

// A rolled I section of 100 mm, class 1.
inline TSzelvenyRec I100Section() {
  TSzelvenyRec s{};
  s.Name.Set("I100");
  s.A = 0.01, s.It = 2e-5, s.Iy = 8e-6, s.Iz = 8e-6, s.Width = s.Height = 0.1;
  s.Family = 'i';
  s.ClassCode = 1;
  s.B = s.H = 0.1;
  s.WebThickness = s.FlangeThickness = 0.01;
  return s;
}

// The bytes of a steel design's stores (line results, case names, point
// results), for comparing two rebuilds.
inline std::string SteelStoreBytes(TAcelMeretezoObj& s) {
  std::string out;
  for (int64_t l = 1; l <= s.Count(); ++l) {
    TAcelLineResult e;
    s.GetLineResult(l, e);
    out.append(reinterpret_cast<const char*>(&e), sizeof e);
    out += s.GetCaseName(l);
    for (int32_t k = 0; k < e.Count; ++k) {
      TAcelPointResult p;
      s.GetPointResult(e.First + k, p);
      out.append(reinterpret_cast<const char*>(&p), sizeof p);
    }
  }
  return out;
}

// The stand-in check and the steel design stores, installed while it lives;
// what was installed before comes back when it goes.
class TStandInDesign {
 public:
  TStandInDesign() : saved_(ReleaseDesignFormulas()), factory_(owners::DesignStoreFactory) {
    auto checks = std::make_unique<TStandInChecks>();
    checks_ = checks.get();
    InstallDesignFormulas(std::move(checks));
    owners::DesignStoreFactory = nullptr;
    InstallSteelDesignStores();
  }
  ~TStandInDesign() {
    InstallDesignFormulas(std::move(saved_));
    owners::DesignStoreFactory = factory_;
  }
  TStandInDesign(const TStandInDesign&) = delete;
  TStandInDesign& operator=(const TStandInDesign&) = delete;
  TStandInChecks& Checks() { return *checks_; }

 private:
  std::unique_ptr<TDesignFormulas> saved_;
  owners::TDesignStoreFactory factory_ = nullptr;
  TStandInChecks* checks_ = nullptr;
};

class SteelModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    design_.emplace();
    checks_ = &design_->Checks();
    Build();
  }
  void TearDown() override { design_.reset(); }

  TKorvDataBase& db() { return model.db; }
  TAcelMeretezoObj& steel() { return *SteelDesignOf(model.db); }

  void Build() {
    TKorvDataBase& d = model.db;
    d.SetDesignCode(dcEurocode);
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{3, 0, 0}, TVector3{6, 0, 0}, TVector3{3, 0, 3}})
      d.Nodes().AddNode(p, 0, false, 0);
    // S235 and a rolled I section.
    d.Materials().AddMaterial(EurocodeS235());
    d.Sections().AddSection(I100Section());
    analysed::AddBar(d, 1, 2, lkBeam);
    analysed::AddBar(d, 2, 3, lkBeam);
    analysed::AddBar(d, 2, 4, lkTruss);
    for (const int32_t n : {1, 3, 4}) analysed::AddNodalSupport(d, n);
    fixture::AddLoadCases(d, 2);
    analysed::AddNodalForce(d, 1, 2, 0, -10);
    analysed::AddNodalForce(d, 2, 2, 3, 0);
    AddMember({1, 2}, 1);
    AddMember({3}, 2);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  }
  void AddMember(std::vector<int32_t> lines, uint8_t tag) {
    TSteelParamBytes p{};
    p.b[kTagByte] = tag;
    const int64_t i = model.db.SteelParams().AddParams(p, lines.data(), int64_t(lines.size()));
    for (int32_t l : lines) {
      TLineAttrRec a{};
      model.db.Lines().GetAttr(l, a);
      a.SteelParams = int32_t(i);
      model.db.Lines().PutAttr(l, a);
    }
  }
  // The errors the rebuilds showed, in order.
  std::vector<TErrorRec> CatchErrors() {
    shown_.clear();
    model.db.OnShowErrors = [this](TKorvDataBase* sender, int32_t) {
      TErrorRecA all;
      sender->Errors().GetAll(all);
      shown_.insert(shown_.end(), all.begin(), all.end());
    };
    return {};
  }

  analysed::TAnalysedModel model;
  TStandInChecks* checks_ = nullptr;
  std::vector<TErrorRec> shown_;

 private:
  std::optional<TStandInDesign> design_;
};

}  // namespace steeltest
