// A dialog and a page that name help contexts, and texts that are none.
constexpr int kHelpContext = 305, kHelpErrorText = 1427;
constexpr int kWindowHelpContext = 9999;
void Create(TForm* f) { f->HelpContext = 306; }
void Other(TForm* f) { f->HelpContext = 307; }
