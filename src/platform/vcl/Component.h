// Ownership of the class library: a component is freed by its owner, and an
// owner frees every component it owns when it is freed itself.
#pragma once

#include "platform/system/Object.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TOperation : uint8_t { opInsert, opRemove };

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int i) const { return components_.at(size_t(i)); }
  int ComponentIndex() const;
  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& name) { name_ = name; }
  intptr_t Tag = 0;

  // The owned component of that name (case-insensitive), or nullptr.
  TComponent* FindComponent(const std::string& name) const;
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  // Asks to be told (through Notification) when c is freed, even when this
  // component does not own it.
  void FreeNotification(TComponent* c);
  void RemoveFreeNotification(TComponent* c);
  bool Destroying() const { return destroying_; }

 protected:
  // Told when a component this one owns or watches is inserted or removed, so
  // that references to it can be cleared.
  virtual void Notification(TComponent* c, TOperation op);
  // Frees the owned components; a derived destructor that must outlive its
  // children calls it early.
  void DestroyComponents();
  void BeginDestroy() { destroying_ = true; }

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::string name_;
  bool destroying_ = false;
};
