// The required reinforcement under the Dutch code while its plate design
// library is missing: the failure is reported once and the records stay
// zero.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "design/rcbeam/surface/VasalasObj.h"
#include "design/rcbeam/surface/tests/VasalasTestSupport.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/HollandSzabvany.h"

namespace {

// The required reinforcement under the real Dutch code whose plate design
// library lies in no folder.
class NenVasParNoLibrarySource : public TVasTestSource {
 public:
  NenVasParNoLibrarySource() : dutchCode(CreateDesignCode(&model, dcDutch)) {
    static_cast<THollandSzabvany&>(*dutchCode).SetLibraryFolder(testing::TempDir() + "nen_vaspar_no_library/");
  }
  TDBSzabvanyObj& Code() override { return *dutchCode; }
  std::unique_ptr<TDBSzabvanyObj> dutchCode;
};

}  // namespace

TEST(NenVasParPlateLibrary, MissingLibraryIsReportedOnceAndRecordsStayZero) {
  NenVasParNoLibrarySource source;
  source.elements = {VasTestPlate({VasTestMoments(8, 0, 0)}), VasTestPlate({VasTestMoments(0, 12, 0)})};
  TVasalasObj store(source);
  // The code designs the governing combinations (case kind 6) only.
  store.Update(1, 6, 0);
  ASSERT_EQ(source.CountErrors(10003), 1);  // once for the two plates
  EXPECT_EQ(source.errors[0].text, "RCPLATE.DLL");
  for (int64_t i = 1; i <= 2; ++i) {
    TVasalasRec r;
    ASSERT_TRUE(store.GetRecord(i, r));
    for (const TVasalasPontRec& p : r.p)
      for (float v : p.Value) EXPECT_EQ(v, 0.0f) << i;
  }
  // Shown once: computing again without a change in between stays silent.
  store.Forget();
  store.Update(1, 6, 0);
  EXPECT_EQ(source.CountErrors(10003), 0);
}
