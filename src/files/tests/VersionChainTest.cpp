// The steps of the old versions in a row on every fixture and on every
// damaged form of it: cut at a block boundary, or with a block a byte
// shorter or longer than its records, a file is converted or refused with
// an error, never read past a table.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "files/VersionCheck.h"
#include "files/tests/OldVersionFixtures.h"
#include "foundation/text/KorvError.h"

namespace {

struct TChain {
  const char* name;
  std::function<std::pair<std::string, std::string>()> pair;
  std::vector<TVersionStep TVersionStepTable::*> steps;
  // A downgrade that may drop data, run before the others.
  TDroppingVersionStep TVersionStepTable::*dropping = nullptr;
};

using T = TVersionStepTable;

const std::vector<TChain>& Chains() {
  static const std::vector<TChain> chains = {
      {"2.0 up", ofix::Pair2x,
       {&T::Upgrade2xTo25, &T::Upgrade25To30, &T::Upgrade30To35, &T::Upgrade35To36, &T::Upgrade36To40,
        &T::Upgrade40To50}},
      {"2.5 up", ofix::Pair25,
       {&T::Upgrade25To30, &T::Upgrade30To35, &T::Upgrade35To36, &T::Upgrade36To40, &T::Upgrade40To50}},
      {"3.0 up", ofix::Pair30, {&T::Upgrade30To35, &T::Upgrade35To36, &T::Upgrade36To40, &T::Upgrade40To50}},
      {"3.5 up", ofix::Pair35, {&T::Upgrade35To36, &T::Upgrade36To40, &T::Upgrade40To50}},
      {"3.5 down", ofix::Pair35, {&T::Downgrade35To30}},
      {"3.6 up", ofix::Pair36, {&T::Upgrade36To40, &T::Upgrade40To50}},
      {"3.6 down", ofix::Pair36, {&T::Downgrade36To35, &T::Downgrade35To30}},
      {"4.0 up", ofix::Pair40, {&T::Upgrade40To50}},
      {"4.0 down", ofix::Pair40, {&T::Downgrade40To36, &T::Downgrade36To35, &T::Downgrade35To30}},
      {"5.0 down", ofix::Pair50, {&T::Downgrade40To36, &T::Downgrade36To35, &T::Downgrade35To30},
       &T::Downgrade50To40},
  };
  return chains;
}

// Runs the chain; false when a step refused the file with an error.
bool RunChain(const TChain& chain, const std::string& model, const std::string& result, std::string* why = nullptr) {
  ofix::TMem m(model), r(result);
  try {
    uint8_t dropped = 0;
    if (chain.dropping) (VersionSteps.*chain.dropping)(m, r, dropped);
    for (auto step : chain.steps) (VersionSteps.*step)(m, r);
  } catch (const EKorvError& e) {
    if (why) *why = e.what();
    return false;
  }
  return true;
}

// The file cut at each block boundary, and with each block (header aside)
// one byte shorter and one byte longer.
std::vector<std::string> Damaged(const std::string& bytes) {
  std::vector<std::string> forms;
  const std::vector<int64_t> starts = vfix::BlockStarts(bytes);
  for (size_t k = 1; k < starts.size(); ++k) forms.push_back(bytes.substr(0, size_t(starts[k])));
  ofix::TMem whole(bytes);
  for (size_t k = 1; k < starts.size(); ++k) {
    uint16_t id;
    std::memcpy(&id, bytes.data() + starts[k], 2);
    const std::string data = vfix::Block(whole, id);
    for (int delta : {-1, 1}) {
      if (data.empty() && delta < 0) continue;
      ofix::TMem f(bytes);
      vfix::WriteBlock(f, id, delta < 0 ? data.substr(0, data.size() - 1) : data + '\x7f');
      forms.push_back(vfix::Bytes(f));
    }
  }
  return forms;
}

TEST(VersionChain, EveryFixtureIsConvertedWhole) {
  for (const TChain& chain : Chains()) {
    const auto [model, result] = chain.pair();
    std::string why;
    EXPECT_TRUE(RunChain(chain, model, result, &why)) << chain.name << ": " << why;
  }
}

TEST(VersionChain, DamagedFixturesAreConvertedOrRefusedWithAnError) {
  for (const TChain& chain : Chains()) {
    const auto [model, result] = chain.pair();
    int refused = 0, forms = 0;
    for (const std::string& damaged : Damaged(model)) {
      refused += !RunChain(chain, damaged, result);
      ++forms;
    }
    for (const std::string& damaged : Damaged(result)) {
      refused += !RunChain(chain, model, damaged);
      ++forms;
    }
    EXPECT_GT(forms, 10) << chain.name;
    // Most damage leaves a file the steps can convert.
    EXPECT_LT(refused, forms) << chain.name;
  }
}

}  // namespace
