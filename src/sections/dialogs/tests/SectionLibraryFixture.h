// A scratch library folder for the section dialog tests: a library of
// composed I sections (one of them without geometry) and one of solid
// rectangles, in two family groups.
#pragma once

#include <string>

#include "foundation/stores/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "sections/SzelvenyDBFile.h"

class TScratchLibraries {
 public:
  std::string Folder() const { return folder_.Path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }

  // Composed (walled) I sections named I1..In, the last one's geometry taken away when asked.
  void WriteComposed(const std::string& file, const std::string& title, int16_t family, int n,
                     bool lastWithoutGeometry) {
    Write(file, title, family, n, [](TSzelvenyList& l, int k) { l.AddThinI(true, 0, 0.01, 0.015, 0.2 + 0.02 * k, 0.1); },
          "I", lastWithoutGeometry);
  }
  // Solid rectangles named R1..Rn; with centroidOnly their only stress point is the centroid.
  void WriteSolid(const std::string& file, const std::string& title, int16_t family, int n,
                  bool centroidOnly = false) {
    Write(file, title, family, n,
          [centroidOnly](TSzelvenyList& l, int k) {
            l.AddRectangle(0, true, 0.3 + 0.1 * k, 0.2);
            if (!centroidOnly) return;
            TSzelvenyRec r;
            l.GetSection(l.Count(), r);
            r.StressPointCount = 1;
            l.PutSection(l.Count(), r);
          },
          "R", false);
  }

 private:
  template <class Make>
  void Write(const std::string& file, const std::string& title, int16_t family, int n, Make make,
             const std::string& prefix, bool lastWithoutGeometry) {
    TSzelvLibHeader h{};
    h.Title.Set(title);
    h.Family = family;
    TSzelvenyDBFile f;
    f.CreateNew(File(file), h);
    TSzelvenyList scratch;
    scratch.CreatePlain();
    for (int k = 1; k <= n; ++k) {
      scratch.Clear();
      make(scratch, k);
      if (lastWithoutGeometry && k == n) scratch.DeleteGeometry(1);
      TSzelvenyRec r;
      scratch.GetSection(1, r);
      r.Name.Set(prefix + std::to_string(k));
      scratch.PutSection(1, r);
      f.AddFrom(scratch, 1);
    }
    f.Save();
  }
  ScratchFolder folder_;
};
