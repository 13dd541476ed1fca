// The picks of an existing load: the user points at a node, bar or surface
// and the pick turns it into one of its loads in the tool's load chain.
// When a node or bar carries several, Tab and Shift+Tab step through them
// (wrapping), the current one drawn highlighted and named in the status
// bar, and a second click, Enter or Space takes it; a bar pick ignores
// lines that are neither beams nor ribs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"

class TChainFile;
class TKorvDataBase;
class TTeherTaszk;

// How a candidate load is drawn: highlighted, highlight taken off, normal.
constexpr int32_t kLoadDrawHighlighted = 3, kLoadDrawUnhighlight = -3, kLoadDrawNormal = 1;

class TLoadChoosingPick : public TFelveszTaszk {
 public:
  TLoadChoosingPick(int32_t level, const TAzonKindSet& kinds, TTeherTaszk* owner);

  // --- fields ---
  std::string Suffix;
  TChainFile* LoadChain = nullptr;  // the tool's, not owned
  std::vector<int32_t> Candidates;
  int32_t PickedEntity = 0;
  int32_t Current = -1;
  int32_t Highlighted = -1;
  bool Choosing = false;

  void Execute() override;
  // Esc while choosing takes the highlight off first.
  void Cancel() override;
  void NextCandidate(bool backwards) override;
  void GetStatusText(std::string& text) override;

  void CollectCandidates(int32_t entity);
  // The status text of one candidate load.
  virtual std::string CandidateText(int32_t load) = 0;
  // The kind the owner receives as PickedKind.
  virtual uint8_t ResultKind() const = 0;
  // Whether the picked entity may carry the tool's loads.
  virtual bool EntityEligible(int32_t /*entity*/) { return true; }
  // Draws one load in the views (the modes above); the desktop's highlight
  // by default, tests record the calls.
  virtual void DrawCandidate(int32_t load, int32_t mode);

 protected:
  TKorvDataBase* Database() const;
  TTeherTaszk* LoadOwner() const;

 private:
  void TakeCurrent();
  void Unhighlight();
  bool wasSelected_ = false;
};

// Node loads.
class TCspTehFelveszTaszk : public TLoadChoosingPick {
 public:
  using TLoadChoosingPick::TLoadChoosingPick;
  std::string CandidateText(int32_t load) override;
  uint8_t ResultKind() const override { return 0; }
};

// Concentrated loads on beams and ribs.
class TRKTehFelveszTaszk : public TLoadChoosingPick {
 public:
  using TLoadChoosingPick::TLoadChoosingPick;
  std::string CandidateText(int32_t load) override;
  uint8_t ResultKind() const override { return 3; }
  bool EntityEligible(int32_t line) override;
};

// Distributed loads on beams and ribs.
class TRMTehFelveszTaszk : public TLoadChoosingPick {
 public:
  using TLoadChoosingPick::TLoadChoosingPick;
  std::string CandidateText(int32_t load) override;
  uint8_t ResultKind() const override { return 3; }
  bool EntityEligible(int32_t line) override;
};

// Surface loads: the first load of the picked surface element or domain.
class TFMTehFelveszTaszk : public TFelveszTaszk {
 public:
  TFMTehFelveszTaszk(int32_t level, const TAzonKindSet& kinds, TTeherTaszk* owner);

  TChainFile* SurfaceChain = nullptr;  // not owned
  TChainFile* DomainChain = nullptr;   // not owned
  int32_t FoundLoad = 0;

  void Execute() override;
};
