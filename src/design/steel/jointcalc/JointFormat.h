// A format of the joint texts split once into its pieces (plain text, tab
// marks, fields), so that a format written again and again (each detail-text
// line of every joint) is not scanned for its fields at every line, and its
// tab marks are expanded as the line is written instead of in a second pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/CheckedFormat.h"

struct TJointFormatPiece {
  enum TKind : uint8_t {
    jpText,      // plain text
    jpTab,       // a "#TAB" mark in the plain text
    jpPercent,   // "%%", or a "%" that ends the format
    jpQuantity,  // "%MF[k]": a real as quantity kind k with its unit
    jpBadKind,   // "%MF[x]" with x no number: an error where it stands
    jpString,    // "%s"
    jpFixed,     // "%W.Pf"
    jpInteger,   // "%d"
    jpOther,     // any other field, for the checked formatter
  };
  TKind kind = jpText;
  uint32_t from = 0, size = 0;  // the piece's bytes in the format
  int32_t kindOrWidth = 0;      // quantity kind, or a fixed field's width
  int32_t precision = 0;
};

struct TJointFormat {
  std::vector<TJointFormatPiece> pieces;
  // False when a tab mark may only form in the written text (plain text
  // ending in "#", "#T" or "#TA" before a field): such a format is written
  // first and its marks expanded after.
  bool marksKnown = true;
};

// The pieces of format; tab marks become pieces of their own when splitTabs
// is set. Never throws: a malformed field is a piece that throws when run.
void ParseJointFormat(std::string_view format, bool splitTabs, TJointFormat& parsed);

// Where the tab stops of a line stand while it is written.
struct TJointTabState {
  size_t counted = 0;     // bytes of the line whose characters are counted
  size_t characters = 0;  // characters up to there
  size_t stop = 0;        // the first tab stop a later mark may still use
};

// Appends the text of a parsed format with its arguments to out; with tabs,
// its tab marks move the text after them to the next tab stop (columns
// counted from the line's start). Raises EConvertError as the unparsed
// format does. False, with out in an undefined state, when a field wrote a
// "#" while tabs are expanded (the caller then writes the line in two
// steps, so that a mark formed with it counts as it always did).
bool RunJointFormat(std::string& out, std::string_view format, std::span<const TJointFormatPiece> pieces,
                    std::span<const TFormatArg> args, TJointTabState* tabs);

// A tab mark at the end of line: blanks to the next tab stop.
void AppendJointTab(std::string& line, TJointTabState& tabs);
