// Ownership: owners and parents free what they hold, and a freed component leaves its owner's and parent's lists.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"

#include <gtest/gtest.h>

namespace {
struct Probe : TComponent {
  Probe(TComponent* owner, int* alive) : TComponent(owner), alive(alive) { ++*alive; }
  ~Probe() override { --*alive; }
  int* alive;
};
}  // namespace

TEST(Component, OwnerFreesWhatItOwnsAndAFreedComponentLeavesItsOwner) {
  int alive = 0;
  auto* root = new TComponent(nullptr);
  auto* a = new Probe(root, &alive);
  new Probe(a, &alive);
  auto* c = new Probe(root, &alive);
  c->SetName("Third");
  EXPECT_EQ(root->FindComponent("third"), c);
  EXPECT_EQ(alive, 3);
  delete c;
  EXPECT_EQ(root->ComponentCount(), 1);
  EXPECT_EQ(root->FindComponent("Third"), nullptr);
  delete root;
  EXPECT_EQ(alive, 0);
}

TEST(Component, FreeNotificationClearsReferences) {
  struct Watcher : TComponent {
    using TComponent::TComponent;
    TComponent* ref = nullptr;
    void Notification(TComponent* c, TOperation op) override {
      if (op == TOperation::opRemove && c == ref) ref = nullptr;
    }
  };
  Watcher w(nullptr);
  auto* other = new TComponent(nullptr);
  w.ref = other;
  other->FreeNotification(&w);
  delete other;
  EXPECT_EQ(w.ref, nullptr);
}

TEST(Component, ParentFreesItsControlsWhoeverOwnsThem) {
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  // Owned by nothing, parented to the panel: the panel frees it.
  auto* button = new TButton(nullptr);
  button->SetParent(panel);
  auto* label = new TLabel(form);
  label->SetParent(panel);
  EXPECT_EQ(panel->ControlCount(), 2);
  delete label;
  EXPECT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(form->ComponentCount(), 1);
  delete panel;
  EXPECT_EQ(form->ControlCount(), 0);
  EXPECT_EQ(form->ComponentCount(), 0);
  delete form;
}
