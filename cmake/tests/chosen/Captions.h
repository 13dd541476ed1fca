// Declares a function that Helpers.cpp overloads for itself.
#include <string>
struct TCaption {
  int Id;
};
std::string Caption(int id);
