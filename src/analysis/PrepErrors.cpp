#include "analysis/PrepErrors.h"

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"

void RefuseEntity(int32_t textId, std::initializer_list<int64_t> values) {
  std::vector<std::string> args;
  for (const int64_t v : values) args.push_back(std::to_string(v));
  throw EKorvError(FormatTextArgs(ProgramText(textId), args));
}
