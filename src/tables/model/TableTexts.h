// Texts the model tables share: the title with its row-set note, the
// description of the rows a builder made, the stored codes of the two code
// lists, and the part of a cell text before its "|".
#pragma once

#include <cstdint>
#include <string>

// The title without its bracketed note at the end (and the blank before
// it), then the note in square brackets after a blank when there is one.
std::string WithTitleNote(const std::string& title, const std::string& note);

// Program texts of a row builder: rows, one row and no row in the current
// part (mode 1), then the same among the selected elements (mode 2); and the
// texts for rows and for one row when only criteria narrowed them (0: none).
struct TRowSetTexts {
  int32_t many1, one1, none1, many2, one2, none2;
  int32_t criteriaMany = 0, criteriaOne = 0;
};

// The description of count rows built in start mode (0 whole model, 1
// current part, 2 selection) with the filter note (empty when no criteria
// apply); criteriaActive tells whether the note counted (left as it was
// when no row was built). Texts with a number are filled with the count.
std::string RowSetText(const TRowSetTexts& texts, uint8_t mode, int64_t count, const std::string& note,
                       bool& criteriaActive);

int32_t Code4ToIndex(int32_t code);
int32_t IndexToCode4(int32_t index);
int32_t Code13ToIndex(int32_t code);
int32_t IndexToCode13(int32_t index);

std::string TextBeforeBar(const std::string& text);
