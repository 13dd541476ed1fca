#include "analysis/SzamElokObj.h"

#include "loads/data/LoadRecords.h"

TSzamElokObj::TSzamElokObj(TCalcWindow& window) : window_(window) {
  LoadStore.Create(int32_t(sizeof(TTeherRec)));
}
