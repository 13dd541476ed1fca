// A helper of its own of a name Captions.h declares: batched after a file
// that includes that header, its call below is ambiguous.
#include <string>
namespace {
std::string Caption(int id) { return std::to_string(id); }
}  // namespace
std::string FirstCaption() { return Caption(1); }
