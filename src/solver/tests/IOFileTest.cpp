// Protects the solver's free-format text reader: numbers, characters, lines
// and skips as the input grammar defines them, and a clear input error (never
// a wrong value) for text that breaks the grammar.
#include <gtest/gtest.h>

#include "solver/IOFile.h"
#include "solver/tests/SolverTestSupport.h"

namespace solver {
namespace {

using test::TempDir;

TEST(IOFile, ReadsTheFiveStepsInFreeFormat) {
  TempDir dir;
  dir.Write("a.IN", "  12\t-7\r\n\r\n 1.5E+0002 -2.5e-3 +3 .5 7.\r\nxD  rest of line\r\nKEY WORD \r\n42");
  TIOFile f;
  f.Create(dir.Path("a"));
  EXPECT_EQ(f.Name, "a");
  EXPECT_EQ(f.Folder, dir.Folder());
  EXPECT_EQ(f.ReadInteger(), 12);
  EXPECT_EQ(f.ReadInteger(), -7);
  EXPECT_DOUBLE_EQ(f.ReadReal(), 150.0);  // line ends are skipped before a number
  EXPECT_DOUBLE_EQ(f.ReadReal(), -2.5e-3);
  EXPECT_DOUBLE_EQ(f.ReadReal(), 3.0);  // an integer where a real is expected
  EXPECT_DOUBLE_EQ(f.ReadReal(), 0.5);
  EXPECT_DOUBLE_EQ(f.ReadReal(), 7.0);
  f.SkipLine();
  EXPECT_EQ(f.ReadChar(), 'x');
  EXPECT_EQ(f.ReadChar(), 'D');
  EXPECT_EQ(f.ReadString(), "  rest of line");
  f.SkipLine();
  EXPECT_EQ(f.ReadString(), "KEY WORD ");  // trailing blanks belong to the text
  f.SkipLine();
  EXPECT_EQ(f.ReadInteger(), 42);
  f.SkipLine();  // at the end a skip is harmless
  EXPECT_EQ(f.ReadString(), "");
}

TEST(IOFile, FindsTheInputWithOrWithoutFolderAndLowerCaseExtension) {
  TempDir dir;
  dir.Write("low.in", "5");
  TIOFile f;
  f.Create(dir.Folder() + "//low");  // a doubled separator before the name
  EXPECT_EQ(f.Folder, dir.Folder());
  EXPECT_EQ(f.ReadInteger(), 5);
  EXPECT_EQ(f.WorkFileName(".dis"), dir.Path("low.dis"));

  TIOFile g;
  g.Create("low");  // no folder part: the current folder, made so by the first
  EXPECT_EQ(g.Folder, "");
  EXPECT_EQ(g.ReadInteger(), 5);
}

struct BadText {
  const char* text;
  int step;  // 0 integer, 1 real, 2 character, 3 count of 100-byte items
  int32_t code;
};

class IOFileBadText : public ::testing::TestWithParam<BadText> {};

TEST_P(IOFileBadText, RaisesTheReadersError) {
  TempDir dir;
  dir.Write("b.IN", GetParam().text);
  TIOFile f;
  f.Create(dir.Path("b"));
  try {
    switch (GetParam().step) {
      case 0: f.ReadInteger(); break;
      case 1: f.ReadReal(); break;
      case 2: f.ReadChar(); break;
      default: f.ReadCount(100); break;
    }
    FAIL() << "no error for '" << GetParam().text << "'";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, GetParam().code) << e.what();
    EXPECT_NE(std::string(e.what()).find("line"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IOFileBadText,
    ::testing::Values(BadText{"", 0, ioReadBeyondEnd}, BadText{"  \r\n  ", 1, ioReadBeyondEnd},
                      BadText{"", 2, ioReadBeyondEnd}, BadText{"TRUSS", 0, ioInvalidNumber},
                      BadText{"1.5", 0, ioInvalidNumber}, BadText{"2147483648", 0, ioInvalidNumber},
                      BadText{"-", 0, ioInvalidNumber}, BadText{"9,81", 1, ioInvalidNumber},
                      BadText{"0x10", 1, ioInvalidNumber}, BadText{"inf", 1, ioInvalidNumber},
                      BadText{"nan", 1, ioInvalidNumber}, BadText{"1e", 1, ioInvalidNumber},
                      BadText{".", 1, ioInvalidNumber}, BadText{"1.0E+0002x", 1, ioInvalidNumber},
                      BadText{"2147483647\r\n1 2 3", 3, ioReadBeyondEnd}));

TEST(IOFile, MissingFileOrFolderIsAnInputError) {
  TempDir dir;
  TIOFile f;
  try {
    f.Create(dir.Path("none"));
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, ioFileNotFound);
  }
  TIOFile g;
  EXPECT_THROW(g.Create(dir.Path("nofolder/x")), EInOutError);
}

TEST(ErrorRecord, ClearResetsEveryField) {
  ErrorMessage.Code = 11;
  ErrorMessage.Node = 3;
  ErrorMessage.KindName = "Beam";
  ErrorMessage.Increment = 4;
  ErrorMessage.Clear();
  EXPECT_EQ(ErrorMessage.Code, 0);
  EXPECT_EQ(ErrorMessage.Node, 0);
  EXPECT_EQ(ErrorMessage.KindName, "");
  EXPECT_EQ(ErrorMessage.Increment, 0);
}

}  // namespace
}  // namespace solver
