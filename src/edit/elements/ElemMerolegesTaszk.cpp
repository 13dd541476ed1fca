/*
 * Puts the geometry construction on top of an element tool with the element tools' pick kinds, so
 * a load cannot serve as its reference; the start rule is the geometry one unchanged.
 */
#include "edit/elements/ElemMerolegesTaszk.h"

#include <memory>

#include "edit/elements/ElemTaszk.h"
#include "ui/views/TaskObj.h"

TElemMerolegesTaszk::TElemMerolegesTaszk(int32_t level, bool parallel) : TGeoMerolegesTaszk(level, parallel) {}

void TElemMerolegesTaszk::SetReferencePickKinds() { SetPickKinds(TElemTaszk::ElementPickKinds()); }

bool CanStartElemMeroleges() { return CanStartGeoMeroleges(); }

bool StartElemMeroleges(bool parallel) {
  if (!CanStartElemMeroleges()) return false;
  return TaskManager->StartTask(std::make_unique<TElemMerolegesTaszk>(TElemMerolegesTaszk::kLevel, parallel));
}
