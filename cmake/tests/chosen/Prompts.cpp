// Text ids as the enumerators of an unscoped enum: names of the namespace
// around it, which Titles.cpp declares too.
namespace {
enum TPromptText : int { kTextPrompt = 10, kTextAgree = 11 };
}  // namespace
int PromptId() { return kTextPrompt; }
