// The joints of a joint design from the model's selection: at every selected
// node the selected beam G1, the beam G2 that continues it, the columns O3
// below and O4 above; the joint classified, its members checked to be steel
// I-sections, every joint checked to agree with the first, and the design
// forces of every member end read for the cases of the view's result
// selection. The window opens only on what this accepts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "design/steel/JointList.h"
#include "design/steel/JointModel.h"
#include "design/steel/JointParams.h"
#include "model/stores/DBErrorList.h"
#include "results/store/EredmBlokk.h"

class TKorvDataBase;
class TStatikaIEredmObj;

namespace joint {

// The error list's id of every message of the collection.
constexpr int32_t kJointMessageId = 10000;

// What the active view shows: analysis kind 1 linear, else nonlinear; the
// result selection mode 0 one case, 1-3 envelopes, 4-6 governing
// combinations; the case of mode 0.
struct TJointView {
  uint8_t AnalysisKind = 1;
  uint8_t CaseKind = 0;
  int32_t CaseIndex = 1;
};

class TJointCollector {
 public:
  TJointCollector(TKorvDataBase& db, const TJointView& view) : db_(db), view_(view) {}

  // The joint window's case list: every joint's case index points into it.
  TEredmBlokkList ResultBlocks;
  // The members' colours of the first joint once the joints agree.
  TJointMaterialColours MemberColours;

  // The joint list of the selection; errors gets the messages (and the
  // warnings when true is returned). True: the window can open.
  bool CollectJoints(TErrorRecA& errors, std::vector<TKijelolesRec>& joints);
  // The joint's case count and force arrays over the case list (its own
  // blocks added first); true when a case was found.
  bool ReadDesignForces(TKijelolesRec& joint);
  // The joint kind, slope, G1 lengths, partial factors and section values
  // of the first joint into the window's parameters and opening record.
  void LoadJoints(const std::vector<TKijelolesRec>& joints, TJointParams& params, TFormInputData& data) const;

  // The case makes the beam's end plate work in bending: M of G1 >= 0.
  static bool IsMomentCase(const std::vector<TKijelolesRec>& joints, int32_t joint, int32_t caseIndex);
  // The beam's axial force is small enough for the joint model.
  bool IsAxialForceSmall(const std::vector<TKijelolesRec>& joints, int32_t joint, int32_t caseIndex) const;

 private:
  bool ClassifyNode(int32_t node, TErrorRecA& errors, TKijelolesRec& joint);
  // The view's result set with the pending result changes processed.
  TStatikaIEredmObj* ResultSet();
  // The cases of the view into ResultBlocks: its case or every case once;
  // in a governing view the governing blocks of the joint's members not yet
  // listed.
  void AddCaseBlocks(TStatikaIEredmObj& set, const TKijelolesRec& joint);
  void Message(TErrorRecA& errors, int32_t textId, int32_t node) const;

  TKorvDataBase& db_;
  TJointView view_;
};

// The outline and fill colours of the members' materials (G1, G2, O3, O4)
// for the 3D model; a slot with material 0 keeps its colours.
void SetMemberColours(const TKorvDataBase& db, int32_t g1, int32_t g2, int32_t o3, int32_t o4,
                      TJointMaterialColours& colours);
void SetPlateColours(const TKorvDataBase& db, int32_t material, TJointMaterialColours& colours);

// The applied named joint type (0 none) onto the joint-type pair of every
// joint's G1 line at its node end, and for a splice onto G2's as well.
void WriteJointTypeToLines(TKorvDataBase& db, const std::vector<TKijelolesRec>& joints, int32_t jointType);

// A G1 length typed in the grid: blanks removed, read as a number (0 when it
// cannot be read or parse is off), converted by metresPerUnit; a negative
// length becomes 1 mm. Stored as G1Lengths[row]; false for a row the grid
// does not have.
bool SetG1Length(TJointParams& params, bool parse, int32_t row, std::string_view text, double metresPerUnit);

// 1.0 and 1.44 under design code 0, 1.1 and 1.25 otherwise.
double DefaultGammaM0(int32_t designCode);
double DefaultGammaMb(int32_t designCode);

}  // namespace joint
