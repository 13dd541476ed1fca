/*
 * Joins the general rows and the count rows of one model into a single list, general rows first.
 */
#include "ui/main/OpenKorvFacts.h"

#include "ui/main/ModelFactRows.h"

std::vector<std::string> OpenDialogFactRows(const TModelInfoFacts& f) {
  std::vector<std::string> rows = ModelGeneralRows(f, TFactList::OpenDialog);
  for (std::string& r : ModelCountRows(f, TFactList::OpenDialog)) rows.push_back(std::move(r));
  return rows;
}
