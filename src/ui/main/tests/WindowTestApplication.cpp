// The program's windows need the widget application before the first form
// is made, whichever test of the program comes first.
#include <gtest/gtest.h>

#include "platform/vcl/Application.h"

namespace {

class TMainWindowTestsApplication : public ::testing::Environment {
 public:
  void SetUp() override { EnsureApplication(); }
};
const auto* const mainWindowTestsApplication = ::testing::AddGlobalTestEnvironment(new TMainWindowTestsApplication);

}  // namespace
