// Protects the section library files: create, save, open, upgrade of the old format, sorting, refusal of damaged files without touching them, the folder listing, and the shipped standard libraries against published section tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFileError.h"
#include "sections/SzelvenyDBFile.h"
#include "sections/SzelvenyFileList.h"
#include "foundation/tests/ScratchFolder.h"
#include "sections/tests/SectionFixture.h"

namespace {


TSzelvLibHeader Header(const std::string& title, int16_t family = 0, uint16_t readOnly = 0) {
  TSzelvLibHeader h{};
  h.Title.Set(title);
  h.Family = family;
  h.ReadOnly = readOnly;
  return h;
}

std::string Name(const TSzelvenyList& list, int32_t i) { return list.GetName(i); }

// A library of the given sections, each a rectangle b x 1 named as given.
void WriteLibrary(const std::string& path, const std::string& title,
                  const std::vector<std::pair<std::string, double>>& sections, int16_t family = 0) {
  TSzelvenyDBFile f;
  f.CreateNew(path, Header(title, family));
  TSzelvenyList scratch;
  scratch.CreatePlain();
  for (const auto& [name, b] : sections) {
    scratch.Clear();
    scratch.AddRectangle(0, true, 1, b);
    TSzelvenyRec r;
    scratch.GetSection(1, r);
    r.Name.Set(name);
    scratch.PutSection(1, r);
    f.AddFrom(scratch, 1);
  }
  f.Save();
}

class SectionLibrary : public ::testing::Test {
 protected:
  ShippedTexts texts;
  ScratchFolder dir;
};

}  // namespace

TEST_F(SectionLibrary, SaveOpenAndSortKeepSectionsWithTheirGeometry) {
  const std::string path = dir.File("MINE.SEC");
  WriteLibrary(path, "My sections", {{"b30", 3}, {"A10", 1}, {"a20", 2}});
  {
    TSzelvenyDBFile f;
    f.OpenForEdit(path);
    EXPECT_EQ(Val(f.Header().Title.Get()), "My sections");
    ASSERT_EQ(Val(f.Count()), 3);
    f.SortByName();
    f.Save();
  }
  TSzelvenyDBFile f;
  f.Open(path);
  ASSERT_EQ(Val(f.Count()), 3);
  const char* names[] = {"A10", "a20", "b30"};
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(Val(Name(f, i)), names[i - 1]);
    double y0, z0, y1, z1;
    f.GetBounds(i, y0, z0, y1, z1);
    EXPECT_DOUBLE_EQ(y1 - y0, i);  // each name still has its own rectangle
  }
  // Sections read in place copy out with their geometry.
  TSzelvenyList model;
  model.CreatePlain();
  model.AddFrom(f, 2);
  EXPECT_EQ(Val(model.SegmentCount(1)), 4);
}

// A library opened for editing and saved unchanged keeps every byte: the
// shipped library of hollow sections, the largest, and a small one.
TEST_F(SectionLibrary, ASavedLibraryKeepsItsBytes) {
  for (const char* name : {"AISC_Rectangular_Tubing.SEC", "EU_IPE.SEC"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(name);
    std::filesystem::copy_file(std::string(KORVAN_BIN_DIR) + "/" + name, path);
    const std::string before = dir.Read(name);
    ASSERT_GT(before.size(), 1000u);
    {
      TSzelvenyDBFile f;
      f.OpenForEdit(path);
      ASSERT_GT(Val(f.Count()), 10);
      f.Save();
    }
    EXPECT_TRUE(dir.Read(name) == before);
  }
}

TEST_F(SectionLibrary, SetHeaderReachesTheFile) {
  const std::string path = dir.File("H.SEC");
  WriteLibrary(path, "Before", {{"x", 1}});
  {
    TSzelvenyDBFile f;
    f.OpenForEdit(path);
    f.SetHeader(Header("After", 101));
  }
  TSzelvenyDBFile f;
  f.Open(path);
  EXPECT_EQ(Val(f.Header().Title.Get()), "After");
  EXPECT_EQ(Val(f.Header().Family), 101);
}

TEST_F(SectionLibrary, OldFormatIsUpgradedOnOpenForEdit) {
  const std::string path = dir.File("OLD.SEC");
  uint8_t old[2][225] = {};
  for (int k = 0; k < 2; ++k) {
    old[k][0] = 2;
    old[k][1] = 'S';
    old[k][2] = char('1' + k);
    const double a = 10.0 + k;
    std::memcpy(&old[k][19], &a, 8);  // A
    old[k][67] = 105;                 // family
    old[k][68] = 3;                   // stress points
    const float y = 0.25f;
    std::memcpy(&old[k][69 + 8], &y, 4);  // stress point 2
    const double iyz = 0.5;
    std::memcpy(&old[k][145 + 72], &iyz, 8);  // last of the ten doubles
  }
  {
    TPackedFile pf;
    pf.CreateOpen(path, 1, 1024);
    const TSzelvLibHeader h = Header("Old");
    pf.WriteBlock(kLibraryHeaderBlock, &h, sizeof h);
    pf.WriteBlock(kLibraryOldSectionsBlock, old, sizeof old);
    pf.Flush();
  }
  {
    TSzelvenyDBFile f;
    f.OpenForEdit(path);
    ASSERT_EQ(Val(f.Count()), 2);
    TSzelvenyRec r;
    f.GetSection(2, r);
    EXPECT_EQ(Val(r.Name.Get()), "S2");
    EXPECT_EQ(Val(r.A), 11.0);
    EXPECT_EQ(Val(r.Family), 105);
    EXPECT_EQ(Val(r.ClassCode), 0);
    EXPECT_EQ(Val(r.StressPointCount), 3);
    EXPECT_EQ(Val(r.StressPoints[1].y), Val(0.25f));
    EXPECT_EQ(Val(r.Iyz), 0.5);
  }
  TPackedFile pf;
  pf.CreateOpenRead(path, 1, 1024);
  EXPECT_EQ(Val(pf.GetBlockSize(kLibraryOldSectionsBlock)), 0);
  EXPECT_EQ(Val(pf.GetBlockSize(kLibraryBlocks.Sections)), 2 * 306);
}

TEST_F(SectionLibrary, DamagedFilesAreRefusedAndLeftAsTheyWere) {
  const std::string good = dir.File("GOOD.SEC");
  WriteLibrary(good, "Good", {{"a", 1}, {"b", 2}});
  const std::string bytes = dir.Read("GOOD.SEC");

  // Each damage is made on a copy built from the good file's blocks.
  auto withBlock = [&](uint16_t id, const std::string& data) {
    TPackedFile pf;
    pf.CreateOpen(dir.File("BAD.SEC"), 1, 1024);
    pf.WriteBlock(id, data.data(), int32_t(data.size()));
    pf.Flush();
  };
  auto sectionWithGeom = [](int32_t geom) {
    TSzelvenyRec r{};
    r.StressPointCount = 1;
    r.GeomIndex = geom;
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  };
  auto directoryWithSegments = [](int32_t first, uint16_t n) {
    TSzelvGeomRec g{1, first, n, 1, 0, 1, 0};
    return std::string(reinterpret_cast<const char*>(&g), sizeof g);
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"truncated", [&] { dir.Write("BAD.SEC", bytes.substr(0, bytes.size() - 10)); }},
      {"sections not whole records", [&] {
         dir.Write("BAD.SEC", bytes);
         withBlock(kLibraryBlocks.Sections, std::string(305, '\0'));
       }},
      {"header of the wrong size", [&] {
         dir.Write("BAD.SEC", bytes);
         withBlock(kLibraryHeaderBlock, std::string(44, '\0'));
       }},
      {"geometry index past the directory", [&] {
         dir.Write("BAD.SEC", bytes);
         withBlock(kLibraryBlocks.Sections, sectionWithGeom(99));
       }},
      {"segment count past the segments", [&] {
         dir.Write("BAD.SEC", bytes);
         withBlock(kLibraryBlocks.Directory, directoryWithSegments(5, 1000));
       }},
      {"garbage", [&] { dir.Write("BAD.SEC", std::string("\x03\x00\xff\xff\xff\x7f junk", 12)); }},
  };
  for (const Case& c : cases) {
    c.damage();
    const std::string before = dir.Read("BAD.SEC");
    for (int mode = 0; mode < 3; ++mode) {
      TSzelvenyDBFile f;
      try {
        if (mode == 0) f.Open(dir.File("BAD.SEC"));
        if (mode == 1) f.OpenForEdit(dir.File("BAD.SEC"));
        if (mode == 2) f.CreateNew(dir.File("BAD.SEC"), Header("x"));
        ADD_FAILURE() << c.what << " accepted in mode " << mode;
      } catch (const ESwapFileError& e) {
        EXPECT_EQ(Val(e.Code), sweOpen) << c.what;
      }
    }
    EXPECT_EQ(Val(dir.Read("BAD.SEC")), before) << c.what;
  }
  TSzelvenyDBFile missing;
  EXPECT_THROW(missing.Open(dir.File("NONE.SEC")), ESwapFileError);
}

TEST_F(SectionLibrary, FolderListing) {
  TSzelvenyFileList empty;
  empty.Create(dir.Path(), 0);
  EXPECT_EQ(Val(empty.Count()), 0);

  WriteLibrary(dir.File("eu_ipe.sec"), "whatever", {{"IPE 100", 1}}, 100);  // standard, other case
  WriteLibrary(dir.File("Zed.SEC"), "Zed library", {{"z", 1}}, 100);
  WriteLibrary(dir.File("EMPTY.SEC"), "An empty one", {});
  WriteLibrary(dir.File("GEN.SEC"), "General", {{"g", 1}});
  dir.Write("TINY.SEC", std::string(40, 'x'));

  TSzelvenyFileList all;
  all.Create(dir.Path().substr(0, dir.Path().size() - 1), 0);  // the '/' is added
  ASSERT_EQ(Val(all.Count()), 4);
  // Sorted by title: the standard library carries program text 161 + 3.
  const std::string ipe = ProgramText(kLibraryTitleText + 3);
  ASSERT_EQ(ipe, "IPE I beams");
  EXPECT_EQ(Val(all.GetTitle(1)), "An empty one");
  EXPECT_EQ(Val(all.GetTitle(2)), "General");
  EXPECT_EQ(Val(all.GetTitle(3)), ipe);
  EXPECT_EQ(Val(all.GetTitle(4)), "Zed library");
  EXPECT_EQ(Val(all.GetName(3)), "eu_ipe.sec");
  EXPECT_EQ(Val(all.GetFileName(3)), dir.File("eu_ipe.sec"));
  EXPECT_EQ(Val(all.GetName(9)), "");
  TSzelvFileRec rec;
  all.Get(3, &rec);
  EXPECT_EQ(rec.SecondTitle.Get(), DocumentText(kLibraryDocTitleText + 3));

  TSzelvenyFileList atLeastOne;
  atLeastOne.Create(dir.Path(), 1);
  EXPECT_EQ(Val(atLeastOne.Count()), 3);  // the empty user library is left out

  // Family list: d = family - 100 or 12 for general ones, counted per family.
  std::vector<std::pair<std::string, int32_t>> families;
  all.FillFamilyList(families);
  ASSERT_EQ(Val(families.size()), 4u);
  EXPECT_EQ(families[0].second, 1301);
  EXPECT_EQ(families[1].second, 1302);
  EXPECT_EQ(families[2].second, 101);
  EXPECT_EQ(families[3].second, 102);

  // A read-only library's header cannot be replaced in the list.
  rec.Header.ReadOnly = 1;
  all.Put(3, &rec);
  all.SetEntryHeader(3, Header("renamed"));
  EXPECT_EQ(Val(all.GetTitle(3)), ipe);
  all.SetEntryHeader(4, Header("Renamed"));
  EXPECT_EQ(Val(all.GetTitle(4)), "Renamed");
}

// A new library is written at once, with its header, and never over a file
// the folder holds in any letter case; a library whose file cannot be
// deleted keeps its entry.
TEST_F(SectionLibrary, AddAndDeleteLibraries) {
  TSzelvenyFileList list;
  list.Create(dir.Path(), 0);
  EXPECT_EQ(Val(list.AddLibrary(dir.File("B.SEC"), Header("Beta", 104))), 1);
  EXPECT_EQ(Val(list.AddLibrary(dir.File("a.sec"), Header("Alpha"))), 1);
  EXPECT_EQ(Val(list.GetTitle(2)), "Beta");
  EXPECT_EQ(Val(list.GetFileName(1)), dir.File("a.sec"));
  {
    TSzelvenyDBFile f;
    f.Open(dir.File("B.SEC"));
    EXPECT_EQ(Val(f.Header().Title.Get()), "Beta");
    EXPECT_EQ(Val(f.Header().Family), 104);
    EXPECT_EQ(Val(f.Count()), 0);
  }
  // Someone's file of that name, in another case too: untouched, no entry.
  std::ofstream(dir.File("NOTES.SEC")) << "not a library";
  const auto before = std::filesystem::file_size(dir.File("NOTES.SEC"));
  std::string reason;
  for (const char* name : {"NOTES.SEC", "notes.sec", "b.sec"}) {
    reason.clear();
    EXPECT_EQ(Val(list.AddLibrary(dir.File(name), Header("Gamma"), &reason)), 0) << name;
    EXPECT_FALSE(reason.empty()) << name;
  }
  EXPECT_EQ(std::filesystem::file_size(dir.File("NOTES.SEC")), before);
  EXPECT_FALSE(sys::FileExists(dir.File("notes.sec")));
  EXPECT_EQ(Val(list.Count()), 2);

  WriteLibrary(dir.File("a.sec"), "Alpha", {{"a", 1}});
  EXPECT_TRUE(list.DeleteLibrary(1));
  EXPECT_FALSE(sys::FileExists(dir.File("a.sec")));
  EXPECT_EQ(Val(list.Count()), 1);
  EXPECT_FALSE(list.DeleteLibrary(5));
  // B.SEC went behind the list's back: its entry stays, with the reason.
  std::filesystem::remove(dir.File("B.SEC"));
  reason.clear();
  EXPECT_FALSE(list.DeleteLibrary(1, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(Val(list.Count()), 1);
}

// The libraries shipped beside the program, against published section tables
// (every row of every table is compared by the section_tables test; these
// rows also go through the list's own integration of their outlines).
TEST(StandardSectionLibraries, LoadAndMatchPublishedTables) {
  TSzelvenyFileList libs;
  libs.Create(KORVAN_BIN_DIR, 1);
  const char* shipped[] = {"EU_LEQ.SEC", "EU_LNE.SEC", "EU_IPE.SEC", "EU_IPN.SEC", "EU_HE.SEC",
                           "EU_HD.SEC",  "EU_HP.SEC",  "EU_HL.SEC",
                           "UB.SEC",     "UC.SEC",     "UPN.SEC",    "MSZ_CSO.SEC", "MSZ_HHN.SEC",
                           "MSZ_HHT.SEC", "DU_CSO.SEC", "DU_NEGY.SEC", "DU_TEGLA.SEC",
                           "AISC_S_Shapes.SEC", "AISC_HP_Shapes.SEC", "AISC_Channels.SEC", "AISC_Angles.SEC",
                           "AISC_Square_Tubing.SEC", "AISC_Rectangular_Tubing.SEC", "AISC_Pipes.SEC",
                           "AISC_ES_Pipes.SEC", "AISC_DES_Pipes.SEC", "AISC_W_Shapes.SEC"};
  for (const char* name : shipped) {
    bool found = false;
    for (int32_t i = 1; i <= libs.Count(); ++i) found = found || libs.GetName(i) == name;
    EXPECT_TRUE(found) << name;
  }
  struct Published {
    const char* library;
    const char* section;
    uint8_t family;
    // cm², cm⁴, cm⁶, cm³; 0 = not given by the table
    double A, Iy, Iz, It, Iw, Wy, Avz;
  } table[] = {
      {"EU_IPE", "IPE 300", kFamilyI, 53.81, 8356, 603.8, 20.12, 125.9e3, 557.1, 25.68},
      {"EU_HE", "HE 200 B", kFamilyI, 78.08, 5696, 2003, 59.28, 171.1e3, 569.6, 24.83},
      {"UC", "UC 203x203x46", kFamilyI, 58.7, 4568, 1548, 22.2, 143e3, 450, 0},
      // W 14x90: 26.5 in², 999 in⁴, 362 in⁴, 4.06 in⁴, 16000 in⁶, 143 in³.
      {"AISC_W_Shapes", "W 14x90", kFamilyI, 26.5 * 6.4516, 999 * 41.6231, 362 * 41.6231, 4.06 * 41.6231,
       16000 * 268.8, 143 * 16.387, 0},
      {"EU_IPN", "IPN 300", kFamilyI, 69.0, 9800, 451, 56.8, 0, 653, 0},
      {"UPN", "UPN 200", kFamilyChannel, 32.2, 1910, 148, 11.9, 0, 191, 0},
      {"EU_LEQ", "L 100x100x10", kFamilyAngle, 19.2, 176.7, 176.7, 0, 0, 0, 0},
      {"EU_LNE", "L 150x100x10", kFamilyAngle, 24.2, 553, 199, 8.63, 0, 0, 0},
      {"EU_HP", "HP 320x88", kFamilyI, 113, 18700, 5630, 78.7, 0, 1240, 0},
      {"EU_HL", "HL 1000 B", kFamilyI, 473, 814000, 38600, 1590, 0, 0, 0},
      // Hollow sections with their corners: hot-finished (inside radius
      // larger than the outside one less the wall) and cold-formed.
      {"DU_TEGLA", "RHS 200x100x8.0", kFamilyBox, 44.8, 2230, 739, 1800, 0, 223, 0},
      {"MSZ_HHN", "SHS 100x100x5.0", kFamilyBox, 18.4, 271, 271, 441, 0, 54.2, 0},
      // HSS 8x4x1/2: 9.74 in², 71.8 in⁴, 23.6 in⁴, J 61.1 in⁴, S 17.9 in³.
      {"AISC_Rectangular_Tubing", "HSS8X4X1/2", kFamilyBox, 9.74 * 6.4516, 71.8 * 41.6231, 23.6 * 41.6231,
       61.1 * 41.6231, 0, 17.9 * 16.387, 0},
      // L 4x4x1/2: 3.75 in², 5.52 in⁴, J 0.322 in⁴, S 1.96 in³.
      {"AISC_Angles", "L4X4X1/2", kFamilyAngle, 3.75 * 6.4516, 5.52 * 41.6231, 5.52 * 41.6231, 0.322 * 41.6231, 0,
       1.96 * 16.387, 0},
      // Pipe 6 XS: 7.83 in², 38.3 in⁴, J 76.6 in⁴, S 11.6 in³.
      {"AISC_ES_Pipes", "Pipe6XS", kFamilyTube, 7.83 * 6.4516, 38.3 * 41.6231, 38.3 * 41.6231, 76.6 * 41.6231,
       0, 11.6 * 16.387, 0},
  };
  for (const Published& p : table) {
    TSzelvenyDBFile f;
    f.Open(std::string(KORVAN_BIN_DIR) + "/" + p.library + ".SEC");
    const int32_t i = f.IndexOfName(p.section);
    ASSERT_GT(i, 0) << p.section;
    TSzelvenyRec r;
    f.GetSection(i, r);
    EXPECT_EQ(Val(r.Family), Val(p.family)) << p.section;
    auto within = [&](double got, double want, double tol, const char* what) {
      if (want > 0) {
        EXPECT_NEAR(got, want, tol * want) << p.section << " " << what;
      }
    };
    const double tol = p.family == kFamilyI && std::string(p.library) == "EU_IPN" ? 0.02 : 0.01;
    within(r.A * 1e4, p.A, tol, "A");
    within(r.Iy * 1e8, p.Iy, tol, "Iy");
    within(r.Iz * 1e8, p.Iz, tol, "Iz");
    within(r.It * 1e8, p.It, tol, "It");
    within(r.Iw * 1e12, p.Iw, 0.01, "Iw");
    // The elastic modulus about y from the extreme fibre of the section.
    within(r.Iy / std::max(Val(r.CentroidBottom), r.Height - r.CentroidBottom) * 1e6, p.Wy, tol, "Wel,y");
    within(r.Az * 1e4, p.Avz, 0.01, "Avz");

    // The outline with its radii, integrated by the list, agrees with the
    // stored values, and the centroid is the origin of the outline.
    TSzelvenyList copy;
    copy.CreatePlain();
    copy.AddFrom(f, i);
    float yc, zc, i1, i2, al;
    copy.ComputeProperties(1, yc, zc, i1, i2, al);
    TSzelvenyRec g;
    copy.GetSection(1, g);
    // The list divides arcs into 5-degree chords, which a whole circle feels.
    const double chords = p.family == kFamilyTube ? 5e-3 : 2e-3;
    EXPECT_NEAR(g.A, r.A, chords * r.A) << p.section;
    EXPECT_NEAR(g.Iy, r.Iy, chords * r.Iy) << p.section;
    EXPECT_NEAR(g.Iz, r.Iz, 5e-3 * r.Iz) << p.section;
    EXPECT_NEAR(g.Iyz, r.Iyz, 5e-3 * (r.Iy + r.Iz)) << p.section;
    EXPECT_NEAR(g.Width, r.Width, 1e-6) << p.section;
    EXPECT_NEAR(g.CentroidLeft, r.CentroidLeft, 1e-5) << p.section;
    EXPECT_NEAR(yc, 0, 1e-5) << p.section;
    EXPECT_NEAR(zc, 0, 1e-5) << p.section;
    if (r.Iyz == 0) {
      EXPECT_NEAR(i1, std::max(Val(r.Iy), Val(r.Iz)), chords * r.Iy) << p.section;
    }
  }
}

// Every shipped section says how it is made (the steel member checks refuse
// a section whose fabrication byte is 0): rolled shapes and hot-finished
// hollow sections 1, the cold-formed hollow sections 2.
TEST(StandardSectionLibraries, EverySectionCarriesItsFabrication) {
  const struct {
    const char* library;
    uint8_t fabrication;
  } libraries[] = {{"EU_IPE", 1}, {"EU_HE", 1}, {"UPN", 1}, {"EU_LEQ", 1}, {"AISC_W_Shapes", 1},
                   {"DU_TEGLA", 1}, {"MSZ_CSO", 1}, {"AISC_Pipes", 1}, {"DU_CSO", 2}, {"MSZ_HHN", 2},
                   {"MSZ_HHT", 2}, {"AISC_Square_Tubing", 2}, {"AISC_Rectangular_Tubing", 2}};
  for (const auto& l : libraries) {
    TSzelvenyDBFile f;
    f.Open(std::string(KORVAN_BIN_DIR) + "/" + l.library + ".SEC");
    ASSERT_GT(Val(f.Count()), 0) << l.library;
    for (int32_t i = 1; i <= f.Count(); ++i) {
      TSzelvenyRec r;
      f.GetSection(i, r);
      EXPECT_EQ(Val(r.ClassCode), Val(l.fabrication)) << l.library << " " << Val(f.GetName(i));
    }
  }
}
