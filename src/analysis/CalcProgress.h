// What the calculation window shows of a run, worked out apart from the
// window: its captions, count and time texts and where its bars stand.
#pragma once

#include <cstdint>
#include <string>

// A count as its label shows it: the number, or an em dash for none.
std::string CountText(int32_t n);
// The count a label shows; 0 for the dash or anything that is no number.
int32_t CountFromText(const std::string& text);

// The window's caption for an analysis kind and the model file (without
// folder); with more than one pass, the pass and the count follow.
std::string RunCaption(uint8_t kind, const std::string& modelName);
std::string PassCaption(uint8_t kind, const std::string& modelName, int32_t pass, int32_t passCount);

// The phase bar (0..100) at position of range; 100 when it cannot be told.
int32_t PhaseBarPosition(int32_t position, int32_t range);
// The overall bar (0..100): the passes share it evenly; 100 when it cannot
// be told.
int32_t OverallBarPosition(int32_t position, int32_t range, int32_t pass, int32_t passCount);

// Hours (not wrapped at a day), minutes and seconds: "hh:mm:ss".
std::string ElapsedText(double seconds);

// The storage a run needs besides the equation system, in megabytes:
// results (n result cases) of surface elements of kinds 0..4, equations,
// nodes and lines.
double ResultStorageMB(int32_t n, const int64_t surfaces[5]);
double TotalStorageMB(double equationMB, int32_t n, const int64_t surfaces[5], int64_t equations, int64_t nodes,
                      int64_t lines);
