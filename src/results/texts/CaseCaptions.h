// Captions of the result case a view, table or diagram shows: a case name,
// the name with a nonlinear increment's load factor, a vibration or buckling
// mode with its frequency or critical factor, an envelope or governing kind,
// and for static results the kind of analysis in front.
#pragma once

#include <cstdint>
#include <string>

// The mode text; a frequency above 0 follows in parentheses after two blanks.
void VibrationModeCaption(int32_t mode, std::string& result, double frequency);
void VibrationModeCaptionDoc(int32_t mode, std::string& result, double frequency);
// The mode text; a factor other than 0 follows in parentheses.
void BucklingModeCaption(int32_t mode, std::string& result, double factor);
void BucklingModeCaptionDoc(int32_t mode, std::string& result, double factor);

// The mode the active view shows; other analysis kinds leave the result.
void ActiveVibrationModeCaption(bool withFrequency, std::string& result);
void ActiveVibrationModeCaptionDoc(bool withFrequency, std::string& result);
void ActiveBucklingModeCaption(bool withFactor, std::string& result);
void ActiveBucklingModeCaptionDoc(bool withFactor, std::string& result);
// ": n" of the shown mode.
void ActiveVibrationModeNumber(std::string& result);
void ActiveBucklingModeNumber(std::string& result);
// Modes stored for the case of the view's result; 0 for other analysis kinds.
int32_t ActiveVibrationModeCount();
int32_t ActiveBucklingModeCount();

// The active view's result case; the result is not cleared first.
void GetResultCaseCaption(bool withKind, std::string& result);
// The same for a given analysis kind, envelope kind and case id (or result
// number for the nonlinear and vibration sets).
void GetResultCaseCaptionOf(uint8_t analysisKind, uint8_t envelopeKind, int32_t value, std::string& result,
                            bool withKind);
// "Linear - case" or "Nonlinear - case (factor)" of a function diagram.
void FunctionDiagramCaseTitle(uint8_t linear, uint8_t envelopeKind, int32_t value, std::string& result);
