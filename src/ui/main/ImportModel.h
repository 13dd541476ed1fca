// The import command: one open dialog with the file types the program
// imports, and the import task of the chosen file's type started on the
// task stack. The type goes by the file's extension, whatever filter the
// dialog showed; the folder and type are kept for the next import, also
// for a file of no known type. A cancelled dialog keeps nothing. DXF
// drawings are recognised but not imported yet.
#pragma once

#include <cstdint>
#include <string>

class TModellViewDesktop;

// The import types, numbered as the dialog's filter entries.
enum TImportType : int32_t { itNone = 0, itModel = 1, itArchModel = 2, itDXF = 3, itSTL = 4 };

// Texts of the import command.
constexpr int32_t kTextImportTitle = 1468, kTextImportError = 2617, kTextImportUnknownType = 2618,
                  kTextImportTypeNotAvailable = 12777;

// The type of a file by its extension, in any case; itNone for another.
TImportType ImportTypeOfFile(const std::string& fileName);
// The filter of the open dialog: the four types and all files.
std::string ImportFilter();

void ImportModel(TModellViewDesktop& desktop);
