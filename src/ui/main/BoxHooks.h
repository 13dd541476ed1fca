// Fills the foundation's hooks for warnings, errors, questions and
// exception reports with the program's own boxes, so that the data side
// asks and tells through them.
#pragma once

void InstallMessageBoxes();
