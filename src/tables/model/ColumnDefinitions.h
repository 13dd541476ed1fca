// Column definitions of the model tables from a short descriptor: "T" first
// shows the column, "T" second lets it be edited, a third "C" centres and
// "R" right-aligns it (anything else, or a shorter descriptor, aligns left),
// and a last "+" takes only positive reals (otherwise any real). The header
// is the caption, the separator and the unit's symbol in brackets; the
// column shows the unit's decimals and sizes itself.
#pragma once

#include <cstdint>
#include <string>

class TMertekObj;
class TTmrDrawGrid;

void DefineColumn(TTmrDrawGrid& grid, int32_t col, const std::string& descriptor, const std::string& separator,
                  const std::string& longName, const std::string& caption, int32_t widthChars,
                  const TMertekObj* unit);
// The unit on a second header line; caption a document text, the long name
// a program text (none for id 0).
void DefineColumnTwoLine(TTmrDrawGrid& grid, int32_t col, const std::string& descriptor, int32_t longNameId,
                         int32_t captionId, int32_t widthChars, const TMertekObj* unit);
// The unit after a blank on the same line.
void DefineColumnOneLine(TTmrDrawGrid& grid, int32_t col, const std::string& descriptor, int32_t longNameId,
                         int32_t captionId, int32_t widthChars, const TMertekObj* unit);
// A length column: one line, and always a long name.
void DefineLengthColumn(TTmrDrawGrid& grid, int32_t col, const std::string& descriptor, int32_t longNameId,
                        int32_t captionId, int32_t widthChars, const TMertekObj& lengthUnit);
