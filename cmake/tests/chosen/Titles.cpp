// An enumerator of the name Prompts.cpp gives one of its own: batched
// together, it would be declared twice.
namespace {
enum TTitleText { kTextTitle = 20, kTextAgree = 21 };
}  // namespace
int TitleId() { return kTextTitle; }
