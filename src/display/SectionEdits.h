// What the sections dialog does to the model's section lines and section
// planes, apart from the dialog: names as the tables keep and compare them,
// a section line made from the selected lines, a picked plane stored under
// its name, and renaming and deleting by the dialog's row values (section
// line i is row value i, plane j is row value L + j with L section lines).
#pragma once

#include <cstdint>
#include <string>

#include "model/stores/DBMetszoSikObj.h"

class TKorvDataBase;

// The longest name the tables keep, in bytes.
constexpr size_t kSectionNameBytes = 18;
// The name as the tables keep it: at most 18 bytes, never half a character.
std::string SectionNameCut(const std::string& name);
// What two names are compared by: the kept name, without regard to case.
std::string SectionNameKey(const std::string& name);
bool SameSectionName(const std::string& a, const std::string& b);

// The name of the row value's section line or plane; empty for no such row.
std::string SectionRowName(const TKorvDataBase& db, int64_t value);
bool IsPlaneRow(const TKorvDataBase& db, int64_t value);

// A section line of that name (replacing one of the same name) whose
// members are the selected lines in index order; its number.
int64_t MakeSectionLine(TKorvDataBase& db, const std::string& name);
// The picked plane under that name (replacing one of the same name); its number.
int64_t AddSectionPlane(TKorvDataBase& db, TSectionPlaneRec plane, const std::string& name);
// The row's section line or plane takes the name, cut as kept.
void RenameSectionRow(TKorvDataBase& db, int64_t value, const std::string& name);
void DeleteSectionRow(TKorvDataBase& db, int64_t value);
// Only the lines of the section line are selected.
void SelectSectionMembers(TKorvDataBase& db, int64_t line);
