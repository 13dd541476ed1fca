/*
 * Chooses a table's filter dialog by looking its id up in a list of ranges, and builds the header
 * of an export in two steps. MakeExportHeader first gathers the descriptions, bare file name and
 * version line into a TExportHeader; ExportTextHeader or ExportHtmlHeader then lays the same
 * pieces out for its format. Captions come from the document text table, so that table should be
 * set before a header is made.
 */
#include "tables/model/BrowserCommands.h"

#include <cstdio>

#include "foundation/settings/StringTable.h"

namespace {

constexpr int32_t kDocTextVersion = 649, kDocTextModelFile = 652;
constexpr int kBrowserMajorVersion = 7;
constexpr const char* kBrowserRelease = "2b";

struct TIdRange {
  int32_t first, last;
  TTableFilterDialog dialog;
};

// Both ends of a range belong to it, and no two ranges overlap, so their order does not affect the
// result. An id in a gap gets None: 2019 falls between 2017 to 2018 and 2020 to 2021. Keep new
// ranges disjoint, since the lookup stops at the first match.
constexpr TIdRange kBrowserFilterDialogs[] = {
    {2, 2, TTableFilterDialog::Nodes},
    {2000, 2000, TTableFilterDialog::Nodes},
    {2017, 2018, TTableFilterDialog::Nodes},
    {2020, 2021, TTableFilterDialog::Nodes},
    {2100, 2100, TTableFilterDialog::Nodes},
    {3, 3, TTableFilterDialog::References},
    {4, 7, TTableFilterDialog::Properties},
    {12, 12, TTableFilterDialog::Properties},
    {18, 20, TTableFilterDialog::Properties},
    {30, 30, TTableFilterDialog::Properties},
    {2001, 2009, TTableFilterDialog::Properties},
    {2029, 2034, TTableFilterDialog::Properties},
    {2036, 2038, TTableFilterDialog::Properties},
    {2101, 2109, TTableFilterDialog::Properties},
    {2117, 2122, TTableFilterDialog::Properties},
    {2124, 2125, TTableFilterDialog::Properties},
    {2128, 2128, TTableFilterDialog::Properties},
    {8, 9, TTableFilterDialog::LoadsMasses},
    {16, 16, TTableFilterDialog::LoadsMasses},
    {42, 43, TTableFilterDialog::LoadsMasses},
    {101, 110, TTableFilterDialog::LoadsMasses},
    {113, 115, TTableFilterDialog::LoadsMasses},
    {117, 120, TTableFilterDialog::LoadsMasses},
    {2015, 2016, TTableFilterDialog::LoadsMasses},
    {10, 10, TTableFilterDialog::NodalSupports},
    {2012, 2012, TTableFilterDialog::NodalSupports},
    {2112, 2112, TTableFilterDialog::NodalSupports},
    {11, 11, TTableFilterDialog::LineSupports},
    {2013, 2013, TTableFilterDialog::LineSupports},
    {2113, 2113, TTableFilterDialog::LineSupports},
    {2010, 2011, TTableFilterDialog::Surfaces},
    {2014, 2014, TTableFilterDialog::Surfaces},
    {2023, 2023, TTableFilterDialog::Surfaces},
    {2025, 2025, TTableFilterDialog::Surfaces},
    {2110, 2111, TTableFilterDialog::Surfaces},
    {2114, 2116, TTableFilterDialog::Surfaces},
};

// Without a text table the captions are empty, and the headers are still built.
std::string BrowserDocText(int32_t id) { return DocumentTexts ? DocumentTexts->GetText(id) : std::string(); }

}  // namespace

TTableFilterDialog FilterDialogOfTable(int32_t tableId) {
  for (const TIdRange& r : kBrowserFilterDialogs)
    if (tableId >= r.first && tableId <= r.last) return r.dialog;
  return TTableFilterDialog::None;
}

// Both ranges lie within ranges of the Properties dialog above, so these tables get that dialog
// from FilterDialogOfTable as well.
bool IsSteelMemberTable(int32_t tableId) {
  return (tableId >= 2029 && tableId <= 2032) || (tableId >= 2118 && tableId <= 2121);
}

TExportHeader MakeExportHeader(const std::string& description1, const std::string& description2,
                               const std::string& modelFile) {
  TExportHeader h;
  h.Description1 = description1;
  h.Description2 = description2;
  // Either kind of slash ends the folder: "jobs/hall.dat" gives "hall.dat", and a name without a
  // slash is kept whole.
  const size_t slash = modelFile.find_last_of("/\\");
  h.ModelFile = slash == std::string::npos ? modelFile : modelFile.substr(slash + 1);
  // The version text takes an integer and a string, in that order; a text
  // table that gives it other conversions is not handed to printf.
  const std::string format = BrowserDocText(kDocTextVersion);
  // The order matters because snprintf below passes the integer first and the string second. In
  // "%d.%s" d is 0 and s is 3, and the next percent sign from position 2 on is the one at 3, so
  // the format is used.
  const size_t d = format.find("%d"), s = format.find("%s");
  const bool usable = d != std::string::npos && s != std::string::npos && d < s &&
                      format.find('%', d + 2) == s && format.find('%', s + 2) == std::string::npos;
  if (usable) {
    char buffer[512];
    // A version line longer than 511 characters is cut, as snprintf keeps the last byte for the
    // terminator.
    std::snprintf(buffer, sizeof buffer, format.c_str(), kBrowserMajorVersion, kBrowserRelease);
    h.Version = buffer;
  } else {
    // The text goes in as it stands, with any percent signs, and is empty when there is no text
    // table.
    h.Version = format;
  }
  return h;
}

std::string ExportTextHeader(const TExportHeader& h) {
  std::string out = h.Description1;
  // An empty description adds no line break, so it leaves no blank line at the top.
  if (!h.Description1.empty()) out += "\n";
  if (!h.Description2.empty()) out += h.Description2 + "\n";
  out += BrowserDocText(kDocTextModelFile) + " " + h.ModelFile + "\n\n";
  out += h.Version + "   ";
  return out;
}

std::vector<std::string> ExportHtmlHeader(const TExportHeader& h) {
  // Always four entries: an empty description keeps its place, so the positions stay fixed, unlike
  // the lines of the text header.
  return {h.Description1, h.Description2, BrowserDocText(kDocTextModelFile) + " " + h.ModelFile, h.Version};
}
