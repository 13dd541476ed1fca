// The derived results of a static set, built on request.
#include "model/core/KorvDataBase.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"

bool TStatikaIEredmObj::Prepare(const TDBChangeSet& request) {
  bool ok = true;
  ok = PrepareSupports(request) && ok;
  return ok;
}
