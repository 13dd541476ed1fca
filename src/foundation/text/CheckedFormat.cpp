#include "foundation/text/CheckedFormat.h"

#include <fmt/args.h>
#include <fmt/printf.h>

#include "platform/system/Exception.h"

namespace {

[[noreturn]] void ThrowFormatError(std::string_view format, const fmt::format_error& e) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument (" + e.what() + ")");
}

// One argument, the usual case of the texts, goes to the same printf engine
// without the dynamic argument store (and its allocations).
std::string FormatOneArg(std::string_view format, const TFormatArg& a) {
  const fmt::string_view f(format.data(), format.size());
  return std::visit(
      [&](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string_view>) {
          const fmt::string_view text(v.data(), v.size());
          return fmt::vsprintf(f, fmt::make_printf_args(text));
        } else if constexpr (std::is_same_v<V, int64_t>) {
          const long long x = v;
          return fmt::vsprintf(f, fmt::make_printf_args(x));
        } else if constexpr (std::is_same_v<V, uint64_t>) {
          const unsigned long long x = v;
          return fmt::vsprintf(f, fmt::make_printf_args(x));
        } else {
          return fmt::vsprintf(f, fmt::make_printf_args(v));
        }
      },
      a);
}

}  // namespace

std::string FormatArgs(std::string_view format, std::initializer_list<TFormatArg> args) {
  try {
    if (args.size() == 1) return FormatOneArg(format, *args.begin());
    fmt::dynamic_format_arg_store<fmt::printf_context> store;
    for (const TFormatArg& a : args)
      std::visit(
          [&store](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string_view>) store.push_back(std::string(v));
            else if constexpr (std::is_same_v<V, int64_t>) store.push_back(static_cast<long long>(v));
            else if constexpr (std::is_same_v<V, uint64_t>) store.push_back(static_cast<unsigned long long>(v));
            else store.push_back(v);
          },
          a);
    return fmt::vsprintf(fmt::string_view(format.data(), format.size()), store);
  } catch (const fmt::format_error& e) {
    ThrowFormatError(format, e);
  }
}
