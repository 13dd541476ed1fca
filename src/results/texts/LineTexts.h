// One-line descriptions of nodes, line elements and interface elements: the
// degrees of freedom, supports, lengths, materials, sections, masses, end
// releases and beds that the element page's hint and the model tables show.
#pragma once

#include <cstdint>
#include <string>

#include "model/nodes_lines/LineRecords.h"

// "Dof (f f c f f f )": slot i the text of a fixed or a free degree of
// freedom i by bit i - 1 of the constraint bits.
void DofFlagsText(uint8_t bits, bool withCaption, std::string& result);
// As DofFlagsText with the caption; a degree with an elastic constant shows
// the elastic slot text.
void NodeDofText(int64_t node, std::string& result);
void LineDofText(int64_t line, std::string& result);
// "|" and the description of each nodal support on the node.
void NodeSupportsText(int64_t node, std::string& result);

void LineDescription(int64_t line, std::string& result);
void LineDescriptionWithDof(int64_t line, std::string& result);
void LineDescriptionRibDof(int64_t line, std::string& result);
void BarBedText(int64_t line, std::string& result);

using TEndReleaseBlock = TEndReleaseRec[6];
// "000000" style code of the released degrees, or its name.
void EndReleaseCode(const TEndReleaseBlock& block, std::string& result);
// The code followed by the stiffness and limit of degrees 5 and 6.
void EndReleaseText(const TEndReleaseBlock& block, std::string& result);
// Both ends in braces; the result is left when neither end is released.
void EndReleasesText(const TEndReleaseBlock& start, const TEndReleaseBlock& end, bool withCaptions,
                     std::string& result);
// Characters "0", "X", "F" give release kinds 0, 1, 2; any other leaves the
// kind. Stiffness and limit are cleared.
void ParseReleaseCode(const std::string& code, TEndReleaseBlock& block);

// Appended to the result.
void InterfaceDescription(int64_t interfaceIndex, std::string& result);
