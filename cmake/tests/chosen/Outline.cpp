// An alias of its own of a type's name Points.h declares: batched before a
// file that includes that header, the header's TPoint is ambiguous.
#include <utility>
namespace {
using TPoint = std::pair<double, double>;
}  // namespace
double Width(TPoint a, TPoint b) { return b.first - a.first; }
