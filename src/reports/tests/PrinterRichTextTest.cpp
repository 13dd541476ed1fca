// Rich text formatted and drawn on the printer's job canvas: a text block
// printed to a print file keeps its point size whatever resolution the
// canvas's font came with, and its words are text of the PDF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "platform/vcl/RichEdit.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/Printer.h"

namespace {

using korvan::test::SharedPrintServer;

// The height in points of the first box pdftotext finds around word.
double PrinterRichTextWordHeight(const std::string& pdf, const std::string& word) {
  const std::string html = korvan::test::RunTool({"pdftotext", "-bbox", pdf, "-"});
  const std::regex box("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" + word + "</word>");
  std::smatch m;
  if (!std::regex_search(html, m, box)) return -1;
  return std::atof(m[4].str().c_str()) - std::atof(m[2].str().c_str());
}

}  // namespace

TEST(PrinterRichText, TextBlockKeepsItsPointSizeOnThePrintersCanvas) {
  ASSERT_NO_THROW(SharedPrintServer());
  TRichEdit edit{nullptr};
  TRichDocument doc;
  // 10 and 20 points.
  doc.Paragraphs = {{TRichAlign::raLeft, false, {{{"Arial", 20, false, false, false, kRichAutoColor}, "Small words"}}},
                    {TRichAlign::raLeft, false, {{{"Arial", 40, true, false, false, kRichAutoColor}, "Large words"}}}};
  edit.SetDocument(doc);
  const std::string pdf = SharedPrintServer().Folder() + "/richtext.prn";
  TPrinter printer;
  printer.FJobTitle = "Rich text";
  printer.StartDocument(pdf);
  TCanvas& canvas = printer.JobCanvas();
  // A font of the screen's resolution, as a font taken from the settings comes.
  canvas.Font.Assign(TFont{});
  TFormatRange range;
  range.PageTwips = {0, 0, 11906, 16838};
  range.RectTwips = {1440, 1440, 10000, 15000};
  int32_t bottom = 0;
  EXPECT_EQ(edit.FormatRange(&canvas, range, true, bottom), edit.GetTextLen());
  printer.FinishDocument();
  // The box of a word is about its size in points high (ascent and descent).
  const double small = PrinterRichTextWordHeight(pdf, "Small"), large = PrinterRichTextWordHeight(pdf, "Large");
  EXPECT_GT(small, 8.0);
  EXPECT_LT(small, 14.0);
  EXPECT_GT(large, 16.0);
  EXPECT_LT(large, 28.0);
  // Two lines of 10 and 20 points (with their leading) below the top inch.
  EXPECT_GT(bottom, 1440 + 20 * 30);
  EXPECT_LT(bottom, 1440 + 20 * 45);
}
