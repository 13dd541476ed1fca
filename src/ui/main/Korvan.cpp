// The program: starts the foundation, opens the model named on the command
// line once the shell exists, and shuts down in order.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string model = argc > 1 ? argv[1] : "";
  std::printf("Korvan: foundation started%s%s.\n", model.empty() ? "" : "; model ",
              model.c_str());
  std::printf("Korvan: the main window is not built yet; shutting down.\n");
  return 0;
}
