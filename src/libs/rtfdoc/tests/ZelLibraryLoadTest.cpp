// The shared library as a program meets it: found by name in the program
// folder, every entry the report writer binds is there, and an entry whose
// work is still to come refuses without harm.
#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ZelLibraryLoad, ExportsEveryEntryByItsName) {
  sys::DynamicLibrary lib;
  ASSERT_TRUE(lib.Load(KORVAN_BIN_DIR, "zelrtfx.dll"));
  const char* const names[] = {"zl_init", "rtf_open", "rtf_write", "rtf_writef", "rtf_absc", "rtf_bmpinc",
                               "rtf_rtfinc", "rtf_plot", "rtf_plotEx", "rtf_close", "rtf_tdef", "rtf_tfrm",
                               "rtf_tend", "rtf_trow", "rtf_ti", "rtf_tr", "rtf_td", "rtf_tt", "rtf_tp",
                               "zl_mesg", "zl_lauf", "zl_vorl_open", "zl_vorl_select", "zl_vorl_data", "zl_info",
                               "zl_setfile", "zl_load"};
  for (const char* name : names) EXPECT_NE(lib.Entry(name), nullptr) << name;
  // The library spells it with a capital E; the lower-case name is not there.
  EXPECT_EQ(lib.Entry("rtf_plotex"), nullptr);
  // Nothing but the entries leaves the library.
  EXPECT_EQ(lib.Entry("_ZN6zelrtf7MessageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"), nullptr);
  EXPECT_EQ(lib.Entry("_ZN3sys13ExecutablePathEv"), nullptr);
}

}  // namespace
