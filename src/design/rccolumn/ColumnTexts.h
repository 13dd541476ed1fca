// Text ids of the column result table and its entry form, and of the
// column check's exchange files and calculator (data/texts/WPRGTEXT.txt).
#pragma once

#include <cstdint>

// Program texts.
inline constexpr int32_t kTextTableCaption = 4318;      // window caption, the title up to its "["
inline constexpr int32_t kTextExportTitle = 4319;       // dBase export question: title
inline constexpr int32_t kTextExportHidden = 4320;      // and its two lines
inline constexpr int32_t kTextExportShowAll = 4321;
inline constexpr int32_t kTextCodeFailed = 4337;        // the design code cannot derive a row's values (%s: its name)
inline constexpr int32_t kTextEntryCaption = 4338;      // entry form caption
inline constexpr int32_t kTextEntryGroup = 4339;        // entry form's bold label
inline constexpr int32_t kTextRowsProgress = 3547;
inline constexpr int32_t kTextSnapshot = 5300;          // report snapshot action
inline constexpr int32_t kTextElementLong = 47151;      // long name of the element column
inline constexpr int32_t kTextRowsNoResults = 47150;    // %s: number of an element without beam results
inline constexpr int32_t kTextRowsSkippedTitle = 47152; // title of the list of such elements

// Long names of columns 1 to 21 (program texts), 0 for none.
inline constexpr int32_t kColumnLongNames[22] = {kTextElementLong, 4608, 3398, 3559, 3560, 4322, 4323, 4324,
                                                 4325, 4326, 4327, 4328, 4329, 4330, 4331, 4332,
                                                 4333, 4334, 4335, 4336, 3644, 3561};
inline constexpr int32_t kColumnLongNameCritical = 3562;  // column 21 for the governing combinations

// Document texts.
inline constexpr int32_t kDocMinimum = 21, kDocMaximum = 22;
inline constexpr int32_t kDocN = 39, kDocMy = 43, kDocMz = 44;
inline constexpr int32_t kDocKindN = 39;
inline constexpr int32_t kDocMya = 211, kDocMza = 212, kDocMyf = 213, kDocMzf = 214;
inline constexpr int32_t kDocVerdict = 195, kDocPassed = 196, kDocFailed = 197, kDocUnchecked = 198;
inline constexpr int32_t kDocPosition = 514, kDocKind = 640, kDocExtreme = 641;
inline constexpr int32_t kDocCaseName = 642, kDocCriticalName = 643;
inline constexpr int32_t kDocCodeText = 1451;
inline constexpr int32_t kDocReportName = 1466;

// Exchange files and calculator.
inline constexpr int32_t kTextColumnLineReason = 47050;      // "%s, line %s: %s"
inline constexpr int32_t kTextColumnFileReason = 47051;      // "%s: %s"
inline constexpr int32_t kTextColumnFileEnds = 47052;
inline constexpr int32_t kTextColumnWholeNumber = 47053;
inline constexpr int32_t kTextColumnFiniteNumber = 47054;
inline constexpr int32_t kTextColumnFieldMissing = 47055;
inline constexpr int32_t kTextColumnCountRange = 47056;     // value, lowest, highest
inline constexpr int32_t kTextColumnCountUnbacked = 47057;  // count
inline constexpr int32_t kTextColumnTableOrder = 47058;
inline constexpr int32_t kTextColumnTrailingText = 47059;
inline constexpr int32_t kTextColumnCannotRead = 47060;     // the system's words
inline constexpr int32_t kTextColumnCannotWrite = 47061;    // the system's words
inline constexpr int32_t kTextColumnNoBar = 47062;
inline constexpr int32_t kTextColumnFewPoints = 47063;
inline constexpr int32_t kTextColumnNoArea = 47064;         // direction in degrees
inline constexpr int32_t kTextColumnNoCompression = 47065;
inline constexpr int32_t kTextColumnTooManyLevels = 47066;  // levels, directions, most points
inline constexpr int32_t kTextColumnTooMuchWork = 47067;
inline constexpr int32_t kTextColumnNoBarBelowTop = 47068;  // direction in degrees
inline constexpr int32_t kTextColumnRaggedLevels = 47069;   // this level's directions, the first level's
inline constexpr int32_t kTextColumnConcreteLaw = 47070;
inline constexpr int32_t kTextColumnSteelLaw = 47071;
inline constexpr int32_t kTextColumnNotFinite = 47072;
