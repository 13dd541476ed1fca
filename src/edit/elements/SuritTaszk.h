// The refinement tools of the elements page and the rigid body tool: one-
// shot tasks that check the selection, ask for their value, and change the
// model as one undo step (all or nothing: a fault puts the model back).
#pragma once

#include <cstdint>
#include <string>

#include "edit/elements/ElemTaszk.h"

class TKorvDataBase;

class TSuritTaszk : public TElemTaszk {
 public:
  explicit TSuritTaszk(int32_t level = kLevelTool);
  void Start() override;
  // What the last run did: the name its step took ("" when none).
  std::string StepName;

 protected:
  // Lines or nodes of the selected supports join the selection.
  virtual void AddSupported(TKorvDataBase&) {}
  virtual bool HasSelection(TKorvDataBase& db) const = 0;
  virtual bool HasObjects(TKorvDataBase& db) const = 0;
  virtual TObjKindSet ModalKinds() const = 0;
  virtual int32_t ModalPrompt() const = 0;
  // 0 to go on, else the text of the refusal.
  virtual int32_t Check(TKorvDataBase&) { return 0; }
  // False when the dialog was cancelled; value: what it gave.
  virtual bool Ask(double& value) = 0;
  virtual int32_t StepText() const = 0;
  virtual std::string ValueText(double value) const = 0;
  virtual void Refine(TKorvDataBase& db, double value) = 0;
};

class TCspSuritTaszk : public TSuritTaszk {
 public:
  using TSuritTaszk::TSuritTaszk;

 protected:
  void AddSupported(TKorvDataBase& db) override;
  bool HasSelection(TKorvDataBase& db) const override;
  bool HasObjects(TKorvDataBase& db) const override;
  TObjKindSet ModalKinds() const override;
  int32_t ModalPrompt() const override { return 1152; }
  int32_t Check(TKorvDataBase& db) override;
  bool Ask(double& value) override;
  int32_t StepText() const override { return 1153; }
  std::string ValueText(double value) const override;
  void Refine(TKorvDataBase& db, double value) override;
};

class TElSuritTaszk : public TSuritTaszk {
 public:
  using TSuritTaszk::TSuritTaszk;

 protected:
  void AddSupported(TKorvDataBase& db) override;
  bool HasSelection(TKorvDataBase& db) const override;
  bool HasObjects(TKorvDataBase& db) const override;
  TObjKindSet ModalKinds() const override;
  int32_t ModalPrompt() const override { return 1157; }
  int32_t Check(TKorvDataBase& db) override;
  bool Ask(double& value) override;
  int32_t StepText() const override { return 1158; }
  std::string ValueText(double value) const override;
  void Refine(TKorvDataBase& db, double value) override;
};

class TTartSuritTaszk : public TSuritTaszk {
 public:
  using TSuritTaszk::TSuritTaszk;

 protected:
  bool HasSelection(TKorvDataBase& db) const override;
  bool HasObjects(TKorvDataBase& db) const override;
  TObjKindSet ModalKinds() const override;
  int32_t ModalPrompt() const override { return 1163; }
  bool Ask(double&) override { return true; }
  int32_t StepText() const override { return 1166; }
  std::string ValueText(double) const override { return ""; }
  void Refine(TKorvDataBase& db, double value) override;
};

// Uniform refinement of the selected surface elements to a largest side.
class TEgySuritTaszk : public TSuritTaszk {
 public:
  using TSuritTaszk::TSuritTaszk;

 protected:
  bool HasSelection(TKorvDataBase& db) const override;
  bool HasObjects(TKorvDataBase& db) const override;
  TObjKindSet ModalKinds() const override;
  int32_t ModalPrompt() const override { return 1164; }
  bool Ask(double& value) override;
  int32_t StepText() const override { return 1165; }
  std::string ValueText(double value) const override;
  void Refine(TKorvDataBase& db, double value) override;
};

class TMerevTestTaszk : public TElemTaszk {
 public:
  explicit TMerevTestTaszk(int32_t level = kLevelTool);
  void Start() override;
  bool CheckSelection();
};
