// The rules behind the table browser's commands that need no window: which
// starting-set or property filter dialog a table calls for, and the header
// texts that the browser gives to the text and HTML exports of its tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TTableFilterDialog : uint8_t {
  None,
  Nodes,          // the node starting-set dialog
  References,     // the reference starting-set dialog
  Properties,     // the property filter dialog
  LoadsMasses,    // the dialog of the load, mass, spring and gap tables
  NodalSupports,  // the nodal-support starting-set dialog
  LineSupports,   // the line-support starting-set dialog
  Surfaces,       // the surface result-point dialog
};

TTableFilterDialog FilterDialogOfTable(int32_t tableId);
// The steel design tables, whose property filter works on members.
bool IsSteelMemberTable(int32_t tableId);

// The pieces of an export header: the model's two description texts, the
// model file (folder dropped) and the program's version line.
struct TExportHeader {
  std::string Description1, Description2, ModelFile, Version;
};
TExportHeader MakeExportHeader(const std::string& description1, const std::string& description2,
                               const std::string& modelFile);
// The header of a text export, ending in the gap before the table.
std::string ExportTextHeader(const TExportHeader& h);
// The same pieces as separate texts for the HTML export.
std::vector<std::string> ExportHtmlHeader(const TExportHeader& h);
