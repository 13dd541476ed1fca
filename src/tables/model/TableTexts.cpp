/*
 * Puts together table titles and row-set descriptions from numbered program texts, and converts
 * two stored code lists to list positions and back. Nothing is kept between calls.
 */
#include "tables/model/TableTexts.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"

namespace {

// Program text 3350: the criteria applied, filled with the note.
constexpr int32_t kTextCriteriaNote = 3350;

std::string Counted(int32_t id, int64_t count) { return id > 0 ? Format(ProgramText(id), count) : std::string(); }

}  // namespace

std::string WithTitleNote(const std::string& title, const std::string& note) {
  std::string t = title;
  if (!t.empty() && t.back() == ']') {
    // The last '[' is taken, so "Loads [A] [B]" with note "C" becomes "Loads [A] [C]".
    const size_t open = t.rfind('[');
    if (open != std::string::npos) {
      t.erase(open);
      while (!t.empty() && t.back() == ' ') t.pop_back();
    }
  }
  if (!note.empty()) t += " [" + note + "]";
  return t;
}

std::string RowSetText(const TRowSetTexts& texts, uint8_t mode, int64_t count, const std::string& note,
                       bool& criteriaActive) {
  std::string text;
  if (count == 0) {
    if (mode == 1) text = ProgramText(texts.none1);
    else if (mode == 2) text = ProgramText(texts.none2);
    return text;
  }
  if (mode == 1) text = count == 1 ? ProgramText(texts.one1) : Counted(texts.many1, count);
  else if (mode == 2) text = count == 1 ? ProgramText(texts.one2) : Counted(texts.many2, count);
  criteriaActive = !note.empty();
  if (criteriaActive) {
    // Whole-model rows have no text of their own yet, so the criteria texts stand in.
    if (text.empty())
      text = count == 1 ? (texts.criteriaOne > 0 ? ProgramText(texts.criteriaOne) : std::string())
                        : Counted(texts.criteriaMany, count);
    if (!text.empty()) text += " - ";
    text += Format(ProgramText(kTextCriteriaNote), note);
  }
  return text;
}

// Code 0 belongs to the last entry: codes 0, 1, 2, 3 give 3, 0, 1, 2.
int32_t Code4ToIndex(int32_t code) {
  switch (code) {
    case 0: return 3;
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
  }
}

// Index 3 and any index out of range give code 0.
int32_t IndexToCode4(int32_t index) { return index >= 0 && index <= 2 ? index + 1 : 0; }

// Code 101 gives 1; code 0 takes position 12.
int32_t Code13ToIndex(int32_t code) { return code == 0 ? 12 : code - 100; }

int32_t IndexToCode13(int32_t index) { return index == 12 ? 0 : index + 100; }

// Without a bar, find gives npos and the whole text is kept.
std::string TextBeforeBar(const std::string& text) { return text.substr(0, text.find('|')); }
