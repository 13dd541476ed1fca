/*
 * Loads a STEP file with Open CASCADE and flattens what the reader holds into plain counts,
 * numbers and strings, so that callers need none of the library's types. A pass over the entities
 * fills the counts, parameters and texts; a pass over the model's check list then gathers the
 * unresolved references.
 */
#include "exchange/tests/StepReadCheck.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_ParamType.hxx>
#include <Interface_UndefinedContent.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_UndefinedEntity.hxx>
#include <TCollection_HAsciiString.hxx>
#include <XSControl_WorkSession.hxx>

TStepReading ReadStepWithOcct(const std::string& path) {
  TStepReading r;
  STEPControl_Reader reader;
  r.Parsed = reader.ReadFile(path.c_str()) == IFSelect_RetDone;
  Handle(StepData_StepModel) model = reader.StepModel();
  if (model.IsNull()) return r;
  r.Entities = model->NbEntities();
  // Open CASCADE numbers entities and parameters from 1, so these loops include the count itself.
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const Handle(Standard_Transient)& e = model->Value(i);
    const std::string type = model->TypeName(e, Standard_False);
    ++r.Counts[type];
    Handle(StepData_UndefinedEntity) u = Handle(StepData_UndefinedEntity)::DownCast(e);
    // A type the reader knows is counted above but gives neither parameters nor texts.
    if (u.IsNull()) continue;
    const Handle(Interface_UndefinedContent)& c = u->UndefinedContent();
    r.Parameters.try_emplace(type, c->NbParams());
    for (Standard_Integer k = 1; k <= c->NbParams(); ++k)
      if (c->ParamType(k) == Interface_ParamText) r.Texts.push_back(c->ParamValue(k)->ToCString());
  }
  Interface_CheckIterator checks = reader.WS()->ModelCheckList();
  for (checks.Start(); checks.More(); checks.Next()) {
    const Handle(Interface_Check)& check = checks.Value();
    for (Standard_Integer k = 1; k <= check->NbFails(); ++k) {
      const std::string text = check->CFail(k);
      // Without its first letter the word matches "Unresolved" and "unresolved" alike.
      if (text.find("nresolved") != std::string::npos) r.Unresolved.push_back(text);
    }
  }
  return r;
}
