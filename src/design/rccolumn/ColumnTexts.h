// Text ids of the column result table and its entry form.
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
