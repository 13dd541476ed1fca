// Names of load cases, user combinations, special envelopes and the design
// code's generated combinations, by case id: a long form from the program
// texts for the program's windows and a short form from the document texts
// for tables, hints and documents. Each clears its result first.
#pragma once

#include <cstdint>
#include <string>

// flag: 1 names id 0 ("no case"); any other value leaves it empty.
void GetLoadCaseLongName(int32_t caseId, uint8_t flag, std::string& result);
void GetLoadCaseName(int32_t caseId, uint8_t flag, std::string& result);
// The name followed by the load factor of a nonlinear increment; the special
// envelopes and the design code's combinations show no factor.
void GetLoadCaseLongNameWithFactor(int32_t caseId, std::string& result, float factor);
void GetLoadCaseNameWithFactor(int32_t caseId, std::string& result, float factor);
// The special cases -1 to -6 by themselves; other ids give the empty text.
void SpecialCaseName(int32_t specialId, std::string& result);
void SpecialCaseNameDoc(int32_t specialId, std::string& result);
