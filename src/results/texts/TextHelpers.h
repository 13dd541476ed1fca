// Small text operations shared by the entity and result texts and many
// windows: the levels of the surface stress results, which result components
// can be shown as envelopes, governing results or in which display kind, the
// groups of the result ids, labelled entity texts, the marks of markup texts
// (spelled out, turned into RTF or stripped), the description of a font and
// the names of a few small codes. None keeps state; none needs a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types/GraphicsTypes.h"

class TDBReferenciaObj;

// Stress results at three levels, nine ids per level from 87: (level,
// position) of an id; every other id gives (1, 1).
void SplitResultId(int32_t id, int32_t& level, int32_t& position);
int32_t MakeResultId(int32_t level, int32_t position);
// False for ids 0 and below and for the components that have no envelope
// (or no governing result); true for every other id.
bool IsResultIdOutsideSet(int32_t id);
bool IsResultIdOutsideGoverningSet(int32_t id);
// Whether component id, shown as envelope kind envelopeKind, can be shown
// in display kind displayKind (0 to 5).
bool IsDisplayKindAllowed(int32_t id, uint8_t envelopeKind, uint8_t displayKind);
// The first id of the result group that holds id.
int32_t ResultIdGroupStart(int32_t id);

// "[bracketed] <angled> {braced} (parenthesised)", leaving out empty parts;
// the parenthesised part always takes a blank before it.
std::string FormatEntityLabel(std::string_view bracketed, std::string_view braced, std::string_view parenthesised,
                              std::string_view angled);

// Plain text of a markup text: index and exponent marks dropped, each symbol
// letter ("\a") spelled out by the letter-name list of the program texts or
// (useDocumentTexts) of the document texts.
std::string ExpandLetterEscapes(std::string_view text, bool useDocumentTexts);
// The markup as RTF groups: a mark applies to exactly one character; symbol
// letters take font 3 of the document's font table. Every other character
// is escaped as RTF text (braces, characters above 127).
std::string MarkupToRtf(std::string_view text);
// The text without its exponent and/or index marks.
std::string StripMarks(std::string_view text, bool stripSuperscript, bool stripSubscript);
std::string StripSubscriptMarks(std::string_view text);

// "Name 10 pt, italic, bold, ..." of a font.
std::string FontDescription(const TFont& font);

// The names of small codes; a code outside the table leaves text as it is.
void GetBarKindName(int32_t kind, std::string& text);
void GetBarKindNameDoc(int32_t kind, std::string& text);
void GetBehaviourText(int32_t code, std::string& text);
void GetSurfaceKindName(int32_t kind, std::string& text);
// The automatic reference for an index of 0 or below, else the z (first)
// or x (second) reference with its number.
void GetReferenceText(int32_t reference, std::string& text);
void GetReferenceText2(int32_t reference, std::string& text);
// "R<n>" with the point that shows reference n of the table: with
// coordinates the table's rich text ("R1|R1 ( x; y; z) [m]"), else
// "(R1 = [x; y; z])". A bad index shows the origin.
void GetReferenceText(const TDBReferenciaObj& references, int32_t reference, bool withCoordinates,
                      std::string& text);
