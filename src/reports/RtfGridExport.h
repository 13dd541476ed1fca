// The table window's RTF export: the shown grid as the only table of a new
// RTF document written through the template.
#pragma once

#include <string>

class TTmrDrawGrid;

// Writes the grid (caption as a heading of level 3) into a new document of
// that name. False when nothing or only the caption could be written:
// message then names the missing library or template, or the template
// without text width; it stays empty when the table's columns fit no block,
// for which the grid writer has shown its box. libraryFolder: where the
// document library lies (empty: the program's folder).
bool ExportGridAsRtf(TTmrDrawGrid& grid, const std::string& fileName, const std::string& templateFile,
                     std::string& message, const std::string& libraryFolder = {});

// The template in use: the settings' [Export] "RTFTemplate", by default the
// one beside the program.
std::string RtfTemplateInUse();
