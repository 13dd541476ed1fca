// What the model information window shows: the facts read from the model (its
// file, times, results and the counts of its entities), the rows they make in
// the window's list, the marks a row text carries for drawing, the names a row
// lists in its hint, and the model's overall size. Apart from the window, so
// that a table of models tests it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TKorvDataBase;

// "---" for 0; below 1 MiB the whole KiB plus 1 and " k"; from 1 MiB the MiB
// with 4 significant digits and " M".
std::string FormatByteSize(int64_t bytes);

struct TModelInfoFacts {
  std::string FileName;            // the model file, with folder
  std::string Header1, Header2;    // the model's two header lines
  int32_t FileMajor = 0, FileMinor = 0;
  bool HasResults = false;
  int64_t ModelFileSize = 0, ResultFileSize = 0;
  // ChangedTime: the last save (the later of the model's stamp and its file).
  double CreatedTime = 0, ChangedTime = 0;
  int64_t Nodes = 0, Lines = 0;
  std::array<int32_t, 10> LineKinds{};  // per line kind 0..9
  int64_t SurfaceElements = 0;
  int64_t Membranes = 0, Plates = 0, Shells = 0;
  int64_t Domains = 0, Supports = 0, RigidBodies = 0, Masses = 0;
  int64_t LoadCases = 0, LoadGroups = 0, Combinations = 0;
  // Names of the rows that list them in a hint; their sizes are the counts.
  std::vector<std::string> Materials, Sections, LoadCaseNames, LoadGroupNames, Parts, SectionLines, Perspectives;
  // The model's extent along x, y, z (from the nodes; -1 along an axis
  // without extent).
  std::array<double, 3> Extent{-1, -1, -1};
};

// Reads the facts of the model, its derived data brought up to date first.
TModelInfoFacts CollectModelInfo(TKorvDataBase& model);

// The rows that name a list, and the two dated rows, by their place in the
// list; -1 when the row is absent.
enum class TInfoHintRow : uint8_t { Materials, Sections, Created, SectionLines, Saved, Parts, Perspectives, LoadGroups, LoadCases, Count };

struct TModelInfoRows {
  std::vector<std::string> Rows;
  std::array<int32_t, size_t(TInfoHintRow::Count)> HintRows{};
  int32_t RowOf(TInfoHintRow r) const { return HintRows[size_t(r)]; }
};
TModelInfoRows BuildModelInfoRows(const TModelInfoFacts& facts);

// A row text: an optional "x" (a separator above) or "#" (the value in
// grey), the label, optionally "@" and the value; a last "-" greys the label.
struct TInfoRowParts {
  bool Separator = false, GreyValue = false, GreyLabel = false;
  std::string Label, Value;
};
TInfoRowParts ParseInfoRow(std::string text);

// Title, the character 7, then "|" and each name in alphabetical order.
std::string NameListHint(const std::string& title, std::vector<std::string> names);
// The hint of row `row` of the list built from these facts; empty for rows
// without one.
std::string ModelInfoRowHint(const TModelInfoFacts& facts, const TModelInfoRows& rows, int32_t row);

// The extents along the axes that have one, in the length unit, joined by
// " × " and followed by the unit's name; empty without any extent.
std::string ModelSizeText(const TModelInfoFacts& facts);
