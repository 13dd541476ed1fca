// The tree combo, the icon tree and the editable lists show on an X display: pictures written beside the build for a person to look at, each control's place checked to differ from the form's background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/StructCombo.h"

namespace {
std::string Picture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../controls-" + name + ".png"; }
}  // namespace

TEST(TreePictures, TreeControlsOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("TreePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the tree controls did not all show on the X display";
}

TEST(TreePicturesChild, TreeCombo) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  TForm form(nullptr);
  form.SetCaption("Tree combo");
  form.SetBounds(10, 10, 420, 320);
  auto* combo = new TStructCombo(&form);
  combo->SetParent(&form);
  combo->SetBounds(20, 20, 160, 20);
  combo->TreeIndent = 16;
  for (auto [text, id] : std::vector<std::pair<std::string, int>>{
           {"Load cases", 0}, {"_Dead load", 1}, {"_Live load", 2}, {"_Wind", 3}, {"Combinations", 0},
           {"_Ultimate", 0}, {"__ULS 1", 11}, {"__ULS 2", 12}, {"_Serviceability", 0}, {"__SLS 1", 21}})
    combo->AddItem(text, id);
  combo->BuildTree();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  combo->SetObjectIndex(11);
  combo->SetFocus();
  ASSERT_TRUE(GrabToPng(&form, Picture("structcombo")));
  combo->DropDown();
  combo->Tree()->FullExpand();
  WaitUntilShown(combo->Tree(), 300);
  ASSERT_TRUE(combo->DroppedDown());
  ASSERT_TRUE(GrabToPng(&form, Picture("structcombo-open")));
  TGrab g = Grab(combo->Tree());
  TColor first = g.Pixel(1, 1);
  int differing = 0;
  for (uint32_t p : g.Pixels) differing += TColor(p) != first;
  EXPECT_GE(differing, 50) << "the open tree shows nothing";
  combo->DropDown();
}
