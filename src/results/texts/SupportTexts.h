// Descriptions of supports and the small queries on supports and line ends
// that the support tables and tools use.
#pragma once

#include <cstdint>
#include <string>

// "stiffness behaviour / resistance" of one component: the behaviour's text
// for 1 and 2, the resistance when above 1e-8.
std::string StiffnessComponentText(double stiffness, uint8_t behaviour, double resistance, int32_t stiffnessQty,
                                   int32_t resistanceQty);

// The support's number in program text 4076 (nodal kinds 0-3) or 4077 (line
// kinds 5, 6); empty otherwise.
void SupportNumberText(int64_t support, std::string& result);
// One line: number, what the support is tied to and its stiffnesses.
void SupportDescription(int64_t support, std::string& result);

// flags[0..5]: components with stiffness; flags[6] any translation, flags[7]
// any rotation, which is also the answer. An index above the support count
// names line (index - support count) by its bed or spring stiffnesses.
bool SupportComponentFlags(int64_t index, uint8_t (&flags)[8]);
// The flags kept only where the component can move (stiffness above 0).
bool SupportMovableComponents(int64_t index, uint8_t (&flags)[8]);

// The node at which the line starts (end 1) or ends (end 2); 0 otherwise.
int32_t LineEndNode(int64_t line, int32_t end);
// Start node (1), the line's own mid-node number (2), end node (3).
int32_t LineEndNodeOrOwn(int64_t line, int32_t end);
