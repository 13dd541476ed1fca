// A view over an analysed frame has the model work out the drawing scale of
// the result kind it shows, and of the deformation on a deformed shape, the
// first time it asks for the results; a scale the model holds is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

float ModelScaleOfId(const TKorvDataBase& db, int32_t id) {
  float v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&db.ModelSettings) + offsetof(TModelSettingsRec, ResultScales) +
                      size_t(id - 1) * 4,
              4);
  return v;
}

void SetModelScaleOfIds(TKorvDataBase& db, int32_t first, int32_t last, float v) {
  for (int32_t id = first; id <= last; ++id)
    std::memcpy(reinterpret_cast<uint8_t*>(&db.ModelSettings) + offsetof(TModelSettingsRec, ResultScales) +
                    size_t(id - 1) * 4,
                &v, 4);
}

class ViewResultScales : public ::testing::Test {
 protected:
  void SetUp() override {
    BindResultObjectsProc = BindStoreResultObjects;
    analysed::BuildFrame(m_.db);
    ASSERT_TRUE(m_.Run()) << analysed::TAnalysedModel::Error();
    form_ = new TForm(nullptr);
    view_ = new TViewPanel(form_, nullptr, 0, 0, 0, 1, 1, &m_.db);
    view_->SetParent(form_);
    view_->Create();
    view_->SetBounds(0, 0, 300, 200);
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (form_) form_->Free();
    Application->ProcessMessages();
    BindResultObjectsProc = nullptr;
  }
  // Shows the component of case 1 as a diagram on the deformed shape and
  // asks for its results as its drawing does.
  void ShowOnDeformedShape(int32_t component) {
    view_->SetResultCase(1, 1, true, 0, 1);
    view_->SetComponent(component);
    view_->SetDisplayKind(1);
    view_->SetDeformedMode(1);
    view_->UpdateChanges({vcResults});
    view_->DispatchChanges({vcPositions});
  }
  analysed::TAnalysedModel m_;
  TForm* form_ = nullptr;
  TViewPanel* view_ = nullptr;
};

TEST_F(ViewResultScales, AShownKindGetsItsScaleOnceAndTheDeformedShapeLeavesTheModel) {
  struct TCase {
    const char* name;
    int32_t component;
    float held;  // the scale of the shown kind before; 0: none yet
    int32_t first, last;
  };
  const TCase cases[] = {
      {"displacements", 3, 0, 1, 8},
      {"bar forces, displacements under them", 11, 0, 9, 14},
      {"displacements scaled already", 3, 250, 1, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_.db.ResetResultScales();
    SetModelScaleOfIds(m_.db, c.first, c.last, c.held);
    ShowOnDeformedShape(c.component);
    const float scale = ModelScaleOfId(m_.db, c.first);
    if (c.held != 0) {
      EXPECT_EQ(scale, c.held);
    } else {
      EXPECT_TRUE(std::isfinite(scale) && scale > 0) << scale;
    }
    for (int32_t id = c.first; id <= c.last; ++id) EXPECT_GT(ModelScaleOfId(m_.db, id), 0) << "id " << id;
    // The deformation's scale, and node 2 pressed down by it.
    const float deformation = ModelScaleOfId(m_.db, 7);
    EXPECT_GT(deformation, 0);
    EXPECT_FLOAT_EQ(view_->DeformationScale(), deformation);
    TVector3 model{};
    m_.db.Nodes().GetCoord(2, model);
    const TVector3 shown = view_->NodePosition(2);
    EXPECT_LT(shown.z, model.z - 1e-3) << "the deformed shape lies on the model";
    // Asked again, the scale the model holds stays.
    SetModelScaleOfIds(m_.db, c.first, c.last, 7.5f);
    view_->UpdateChanges({vcResults});
    EXPECT_EQ(ModelScaleOfId(m_.db, c.first), 7.5f);
  }
}

// The displacement scale is 6 % of the model's diagonal over the largest
// resultant translation of the results.
TEST_F(ViewResultScales, TheDisplacementScaleComesFromTheModelsDiagonal) {
  m_.db.ResetResultScales();
  ShowOnDeformedShape(3);
  const float byView = ModelScaleOfId(m_.db, 1);
  m_.db.ResetResultScales();
  // Nodes from (0, 0, -1) to (9, 0, 3).
  m_.db.AutoScaleDisplacements(std::sqrt(81.0 + 16.0));
  EXPECT_FLOAT_EQ(byView, ModelScaleOfId(m_.db, 1));
}

}  // namespace
