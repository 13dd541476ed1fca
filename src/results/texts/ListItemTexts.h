// Texts of references, architectural objects, named parts, points and
// result case entries as combo items, list lines and hints show them, and
// the reference items the element dialogs offer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

// "R n|R n" and the coordinate columns of a reference (its point, its vector
// or its plane's normal), each column closed by the column mark; a point
// ends with its unit. Empty for a reference outside the table.
void ReferenceItemText(int64_t reference, std::string& result);

// One item of a reference combo: the text, the reference number (0 for the
// automatic item) and the item flag.
struct TReferenceItem {
  std::string Text;
  int32_t Id = 0;
  uint8_t Flag = 0;
};
// The automatic item, then each reference that can fix the local z axis of
// the selected lines of the kinds (bit k: kind k); answers the item count.
// Reference kinds 0 and 1 carry their kind as flag, the others 0.
int32_t FillLineReferenceCombo(uint16_t lineKinds, int64_t selection, std::vector<TReferenceItem>& items);
// The same for the selected surface elements or domains of the kinds: axis
// 'X' offers the references that can give their local x axis, any other
// letter those that can give their z direction; the flag is the reference kind.
int32_t FillSurfaceReferenceCombo(char axis, uint8_t kinds, std::vector<TReferenceItem>& items);
int32_t FillDomainReferenceCombo(char axis, uint8_t kinds, std::vector<TReferenceItem>& items);

void ArchObjectKindText(int32_t kind, std::string& result);
// The architectural model is not part of the program yet: the result stays empty.
void ArchObjectText(int32_t object, std::string& result);

// The part's name and how many trusses, beams, ribs, surfaces and domains
// of each kind it holds. separator "|" gives the two-column hint form (the
// name marked bold); any other separator one line.
void PartDescription(int64_t part, const std::string& separator, std::string& result);

// "[x; y; z;]" in the length quantity's display unit, or with three
// decimals for quantity 0.
void PointText(const TVector3& point, int32_t lengthQuantity, std::string& result);

struct TResultCaseEntry {
  uint8_t AnalysisKind = 0;  // 1 linear, 2 nonlinear static, 3 and 4 vibration, 5 buckling
  uint8_t CaseKind = 0;      // 0 one case, 1-6 envelopes and governing kinds
  int32_t CaseId = 0;
  int32_t Entry = 0;  // the case's entry in its result set
  int32_t Step = 0;   // increment or mode number
};
// Other combinations leave the result.
void ResultCaseEntryText(const TResultCaseEntry& entry, std::string& result);
