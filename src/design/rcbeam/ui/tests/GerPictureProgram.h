// The beam window's picture tests take the program's start-up from the
// shared stand-in.
#pragma once

#include "ui/views/tests/PictureProgram.h"

namespace gerell_test {

using TGerPictureProgram = TPictureProgram;

}  // namespace gerell_test
