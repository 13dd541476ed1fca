// Error reporting shared by the integer, pointer, point, segment and polygon
// lists: an optional handler is told first, then the list's own exception is
// raised.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/text/ListErrorEvent.h"
#include "platform/system/Exception.h"

class EIntegerListError : public Exception { using Exception::Exception; };
class EPointerListError : public Exception { using Exception::Exception; };
class EPointListError : public Exception { using Exception::Exception; };
class ELineListError : public Exception { using Exception::Exception; };
class EPolygonListError : public Exception { using Exception::Exception; };
class ETreeNodeError : public Exception { using Exception::Exception; };

// printf-style formatting of list messages.
std::string ListFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The "Exception at $XXXXXXXX: " prefix; Location identifies the failing call site.
std::string ListErrorPrefix(const void* Location);

// Tells Handler (when assigned) and raises E. The handler hears the bare message
// when Plain is non-zero, the prefixed one otherwise; the exception always
// carries the prefix.
template <class E>
[[noreturn]] void RaiseListError(const std::string& Msg, const TListErrorEvent& Handler,
                                 int32_t Plain, const void* Location) {
  const std::string full = ListErrorPrefix(Location) + Msg;
  if (Handler) Handler(Plain != 0 ? Msg : full, Plain);
  throw E(full);
}
