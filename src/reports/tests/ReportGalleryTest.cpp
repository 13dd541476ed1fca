// The picture gallery lists the images folder's .BMP, .WMF, .EMF and .JPG
// files in any letter case, sorts by name, type (one type by name
// ascending either way) and date, copies files in without overwriting
// unasked, deletes only plain files inside the folder after asking (Yes,
// No, All, Cancel) together with the picture items of the deleted files,
// and inserts pictures into a report; the picture page shows an unreadable
// picture as 0 x 0 in the button face and couples width and height by the
// picture's aspect ratio.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Jpeg.h"
#include "platform/vcl/Form.h"
#include "reports/ImageManager.h"
#include "reports/ReportGallery.h"
#include "reports/ReportPicturePage.h"
#include "reports/tests/ReporterFixture.h"

namespace {

namespace fs = std::filesystem;

// A model with a report store whose images folder is a scratch folder's
// "Images_model/"; the gallery's questions answered from a list.
class ReportGalleryFixture : public ReporterFixture {
 protected:
  // ImagesFolderSource and the question hook capture this fixture, so a test may change images or
  // answers later and the next call sees the new value. The folder path ends in a slash because
  // the tests build file paths as images + name.
  ReportGalleryFixture() {
    images = dir.Path() + "Images_model/";
    fs::create_directories(images);
    store().ImageManager().ImagesFolderSource = [this] { return images; };
    // The text is recorded before the answer is fetched, so question n gets answers[n - 1]. With
    // at(), a question beyond the listed answers throws std::out_of_range and fails the test
    // instead of reading past the end.
    ReportGalleryHooks().AskYesNoCancelAll = [this](const std::string& text) {
      asked.push_back(text);
      return answers.at(asked.size() - 1);
    };
  }
  // The hook lambda holds a pointer to this fixture. Assigning a fresh hooks object drops it, so a
  // later test can't call into a destroyed fixture, and tests that replace or clear a hook need no
  // clean-up of their own.
  ~ReportGalleryFixture() override { ReportGalleryHooks() = TReportGalleryHooks{}; }

  // The default text is not a readable picture. That is enough for tests that list, copy or delete
  // by name; tests that load a picture use PutBitmap or write a JPEG.
  void Put(const std::string& name, const std::string& text = "x") const { dir.Write("Images_model/" + name, text); }
  // A solid bitmap file of that size in the images folder.
  void PutBitmap(const std::string& name, int32_t w, int32_t h) const {
    TBitmap bmp(w, h);
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.Canvas().Brush.Color = clRed;
    bmp.Canvas().FillRect({0, 0, w, h});
    bmp.SaveToFile(images + name);
  }
  // The names come in the entries' current order, so a test that compares order calls ApplySort
  // first.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TGalleryEntry& e : gallery.Entries()) names.push_back(e.Name);
    return names;
  }
  // The result indexes the list as it stands now. Filling or sorting again can move the entries,
  // so look the indexes up right before passing them to the gallery.
  std::vector<int32_t> IndexesOf(const std::vector<std::string>& names) const {
    std::vector<int32_t> indexes;
    for (const std::string& n : names) indexes.push_back(gallery.IndexOfName(n));
    return indexes;
  }
  TImageManager& pictures() { return store().ImageManager(); }
  // The file names of report r's picture items in item order.
  std::vector<std::string> ItemFiles(int32_t r) {
    // Items are numbered from 1. An item holds a key into the image manager, and the file name
    // comes from the record under that key, which is why both the item kind and the key are read.
    std::vector<std::string> files;
    for (int32_t i = 1; i <= store().ItemCount(r); ++i)
      if (store().GetItemKind(r, i) == rikPicture) files.push_back(pictures().GetFileName(store().GetItemKey(r, i)));
    return files;
  }

  // Members are built in this order after the base class, whose store() the gallery needs, and
  // destroyed in reverse, so the gallery goes before the scratch folder it lists.
  ScratchFolder dir;
  std::string images;
  TReportGallery gallery{store().ImageManager()};
  std::vector<int32_t> answers;
  std::vector<std::string> asked;
};

}  // namespace

// The last extension decides: "plan.bmp.txt" is refused although it contains .bmp, "bmp" has no
// dot and "jpg." has nothing after it. JPEG with an E is not one of the four, in either letter
// case.
TEST(ReportGalleryNames, OnlyTheFourPictureExtensionsInAnyCase) {
  const struct {
    const char* name;
    bool listed;
  } cases[] = {{"plan.bmp", true},   {"PLAN.BMP", true},   {"view.WMF", true},  {"view.wmf", true},
               {"detail.Emf", true}, {"photo.jpg", true},  {"photo.JpG", true}, {"photo.JPEG", false},
               {"photo.jpeg", false}, {"photo.png", false}, {"notes.txt", false}, {"bmp", false},
               {"plan.bmp.txt", false}, {"jpg.", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsGalleryPictureName(c.name), c.listed) << c.name;
}

TEST(ReportGalleryNames, DateTextsAndBack) {
  // 45000.5 days after 30 December 1899 is noon of 15 March 2023.
  EXPECT_EQ(GalleryDateText(45000.5), "2023-03-15 12:00");
  // 13/24 of a day is 13 hours and 5/1440 is 5 minutes. Neither fraction is exact in binary, so
  // the text has to come from a rounded minute; plain truncation could give 13:04.
  EXPECT_EQ(GalleryDateText(45000.0 + 13.0 / 24 + 5.0 / 1440), "2023-03-15 13:05");
  double when = 0;
  ASSERT_TRUE(GalleryDateFromText("2023-03-15 13:05", when));
  // A tolerance of 1e-9 days is under a tenth of a millisecond, enough to absorb floating-point
  // error while any wrong minute still fails.
  EXPECT_NEAR(when, 45000.0 + 13.0 / 24 + 5.0 / 1440, 1e-9);
  // Day 0 is exactly representable, so this comparison needs no tolerance.
  ASSERT_TRUE(GalleryDateFromText("1899-12-30 00:00", when));
  EXPECT_EQ(when, 0.0);
  // Both a text of the wrong form and a well-formed one with an impossible month, here 13, must
  // return false.
  EXPECT_FALSE(GalleryDateFromText("yesterday", when));
  EXPECT_FALSE(GalleryDateFromText("2023-13-01 00:00", when));
}

TEST_F(ReportGalleryFixture, ListsPictureFilesWithTheirColumns) {
  for (const char* name : {"a.bmp", "B.WMF", "c.Emf", "d.jpg", "e.JPEG", "f.jpeg", "g.png", "h.txt", "noext"})
    Put(name);
  // A folder whose name ends in .bmp passes the name check, so it is the file type that must keep
  // it out of the list.
  fs::create_directories(images + "folder.bmp");
  pictures().AddPicture("d.JPG", "", 0, 0, 0);  // names d.jpg in another case
  gallery.Fill();
  // The names mix letter cases on purpose: in plain byte order "B.WMF" would come before "a.bmp",
  // while the expected order ignores case.
  gallery.Sort.Column = gscName;
  gallery.ApplySort();
  ASSERT_EQ(Names(), (std::vector<std::string>{"a.bmp", "B.WMF", "c.Emf", "d.jpg"}));
  const std::vector<TGalleryEntry>& e = gallery.Entries();
  // The caption is the name without its extension, in the file's own case. The extension column is
  // upper case whatever the file has, so "c.Emf" gives EMF.
  EXPECT_EQ(e[1].Caption, "B");
  EXPECT_EQ(e[1].Ext, "WMF");
  EXPECT_EQ(e[2].Ext, "EMF");
  EXPECT_EQ(e[3].Ext, "JPG");
  EXPECT_FALSE(e[0].Used);
  EXPECT_TRUE(e[3].Used);
  double when = 0;
  // The file was written a moment ago, so its exact time is unknown here; the test checks that the
  // column's text can be read back as a date.
  EXPECT_TRUE(GalleryDateFromText(e[0].DateText, when)) << e[0].DateText;

  // A missing folder lists nothing.
  gallery.FolderSource = [this] { return dir.Path() + "Images_none/"; };
  gallery.Fill();
  EXPECT_EQ(gallery.Count(), 0);
}

TEST_F(ReportGalleryFixture, SortsByEachColumnBothWays) {
  // Dates an hour apart, in this order: b c e d a f.
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(240);
  const std::vector<std::pair<std::string, int>> files = {{"b.jpg", 1}, {"e.wmf", 3}, {"c.bmp", 2},
                                                          {"a.bmp", 5}, {"d.emf", 4}, {"f.JPG", 6}};
  for (const auto& [name, hour] : files) {
    Put(name);
    // The times are set explicitly because files written one after another could share a time
    // stamp, which would leave the date order undecided.
    fs::last_write_time(images + name, base + std::chrono::hours(hour));
  }
  gallery.Fill();
  using Names_t = std::vector<std::string>;
  const struct {
    int32_t column;
    int32_t dir;
    Names_t order;
  } cases[] = {
      {gscName, 1, {"a.bmp", "b.jpg", "c.bmp", "d.emf", "e.wmf", "f.JPG"}},
      {gscName, -1, {"f.JPG", "e.wmf", "d.emf", "c.bmp", "b.jpg", "a.bmp"}},
      {gscType, 1, {"a.bmp", "c.bmp", "d.emf", "b.jpg", "f.JPG", "e.wmf"}},
      // Types reversed, one type still by name ascending.
      {gscType, -1, {"e.wmf", "b.jpg", "f.JPG", "d.emf", "a.bmp", "c.bmp"}},
      {gscDate, 1, {"b.jpg", "c.bmp", "e.wmf", "d.emf", "a.bmp", "f.JPG"}},
      {gscDate, -1, {"f.JPG", "a.bmp", "d.emf", "e.wmf", "c.bmp", "b.jpg"}},
  };
  for (const auto& c : cases) {
    gallery.Sort.Column = c.column;
    // Dir has one slot per column, so setting the direction for this column leaves the others as
    // earlier cases set them.
    gallery.Sort.Dir[size_t(c.column)] = c.dir;
    // The list is not filled again between cases, so each sort starts from the order the previous
    // one left. The type cases therefore need the name as a second key: b.jpg must precede f.JPG
    // in both directions, whatever order came in.
    gallery.ApplySort();
    EXPECT_EQ(Names(), c.order) << "column " << c.column << " direction " << c.dir;
  }
}

TEST_F(ReportGalleryFixture, SortStateFromHeaderMenuAndSettings) {
  TKorvIniFile ini(dir.File("User_test.ini"));
  TGallerySort s;
  s.Load(ini);  // nothing stored: by name ascending
  EXPECT_EQ(s.Column, gscName);
  EXPECT_EQ(s.Dir, (std::array<int32_t, 3>{1, -1, 1}));

  // Header and menu each start from a copy of the loaded defaults, so the two ways of choosing the
  // type column can be compared from the same direction, -1.
  TGallerySort byHeader = s;
  byHeader.HeaderClick(gscType);  // the click reverses the initial -1
  EXPECT_EQ(byHeader.Column, gscType);
  EXPECT_EQ(byHeader.Dir[gscType], 1);
  TGallerySort byMenu = s;
  byMenu.ChooseColumn(gscType);  // the menu keeps it
  EXPECT_TRUE(byMenu.Reversed());
  // SetReversed acts on the column chosen at that moment, here the type, and turns its -1 into 1.
  byMenu.SetReversed(false);
  EXPECT_EQ(byMenu.Dir[gscType], 1);

  s.ChooseColumn(gscDate);
  s.SetReversed(true);
  s.Save(ini);
  TGallerySort again;
  again.Load(ini);
  EXPECT_EQ(again.Column, gscDate);
  EXPECT_EQ(again.Dir[gscDate], -1);
  // Reversing the date must not leak into the name's direction, which is still 1 after the round
  // trip through the settings.
  EXPECT_EQ(again.Dir[gscName], 1);

  // The column is used as an index into the three directions, so a stored number outside them must
  // not survive loading; Load falls back to the name column.
  ini.SetGallerySortColumn(7);
  TGallerySort odd;
  odd.Load(ini);
  EXPECT_EQ(odd.Column, gscName);
}

TEST_F(ReportGalleryFixture, CopyInGoesThroughThePromptAndOverwritesNothingUnasked) {
  ScratchFolder from;
  from.Write("New.jpg", "new");
  from.Write("old.bmp", "replacement");
  Put("old.bmp", "kept");
  Put("z.wmf");

  std::string gotFolder;
  std::vector<std::string> gotFiles;
  ReportGalleryHooks().CopyFilesWithPrompt = [&](const std::string& folder, const std::vector<std::string>& files) {
    gotFolder = folder;
    gotFiles = files;
  };
  gallery.CopyIn({from.File("New.jpg"), from.File("old.bmp")});
  EXPECT_EQ(gotFolder, images);
  EXPECT_EQ(gotFiles, (std::vector<std::string>{from.File("New.jpg"), from.File("old.bmp")}));

  // Without the shell's prompt only new names are copied.
  ReportGalleryHooks().CopyFilesWithPrompt = nullptr;
  // The result is an index into the gallery's list that finds New.jpg. The test doesn't fill the
  // gallery itself, so CopyIn has refreshed the list: New.jpg, old.bmp and z.wmf make three
  // entries.
  const int32_t first = gallery.CopyIn({from.File("New.jpg"), from.File("old.bmp")});
  EXPECT_EQ(dir.Read("Images_model/New.jpg"), "new");
  EXPECT_EQ(dir.Read("Images_model/old.bmp"), "kept");
  ASSERT_GE(first, 0);
  EXPECT_EQ(gallery.Entries()[size_t(first)].Name, "New.jpg");
  EXPECT_EQ(gallery.Count(), 3);
}

TEST_F(ReportGalleryFixture, DeleteAsksForEachFileUntilAllOrCancel) {
  const std::string title = "Delete|";
  // Traced: {No, All} keeps p1, then All at p2 deletes p2, p3 and p4 without asking again, so two
  // questions are asked. {Yes, Cancel} stops at p2, but p1, already answered with Yes, stays
  // deleted.
  const struct {
    std::vector<int32_t> answers;
    std::vector<std::string> left;
    size_t questions;
    bool cancelled;
  } cases[] = {
      {{mrYes, mrNo, mrYes, mrYes}, {"p2.jpg"}, 4, false},
      {{mrNo, mrAll}, {"p1.jpg"}, 2, false},
      {{mrYes, mrCancel}, {"p2.jpg", "p3.jpg", "p4.jpg"}, 2, true},
      {{mrCancel}, {"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"}, 1, true},
  };
  for (const auto& c : cases) {
    // The case before may have deleted some of the four, so all are written again.
    for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"}) Put(name);
    gallery.Fill();
    // The sort makes indexes 0 to 3 stand for p1 to p4, which ties each answer to a known file.
    gallery.Sort.Column = gscName;
    gallery.Sort.Dir[gscName] = 1;
    gallery.ApplySort();
    answers = c.answers;
    // The hook picks the answer by the number of recorded questions, so the record must be empty
    // before each case.
    asked.clear();
    const TGalleryDeleteResult result = gallery.DeleteFiles({0, 1, 2, 3});
    EXPECT_EQ(asked.size(), c.questions);
    EXPECT_EQ(result.Cancelled, c.cancelled);
    gallery.ApplySort();
    EXPECT_EQ(Names(), c.left);
    for (const std::string& n : c.left) EXPECT_TRUE(fs::exists(images + n)) << n;
  }
  // The record is that of the last case, which cancelled at p1. The part before the bar is the
  // title, the rest is the message.
  EXPECT_EQ(asked[0], title + "Delete the file p1.jpg from the images folder?\r\n"
                              "The report pictures that show it are removed as well.");

  // Without the shell's question nothing is deleted.
  ReportGalleryHooks().AskYesNoCancelAll = nullptr;
  gallery.Fill();
  const TGalleryDeleteResult none = gallery.DeleteFiles({0});
  // A question that can't be asked counts as Cancel, not as Yes. The last case cancelled at once,
  // so all four files are still there to count.
  EXPECT_TRUE(none.Cancelled);
  EXPECT_EQ(none.Deleted, 0);
  EXPECT_EQ(gallery.Count(), 4);
}

TEST_F(ReportGalleryFixture, DeleteRefusesLinksFoldersAndNamesOutsideTheFolder) {
  dir.Write("outside.jpg", "outside");
  // The link's target is relative to the folder the link lies in, so "../outside.jpg" is the file
  // written just above, outside the images folder.
  fs::create_symlink("../outside.jpg", images + "link.jpg");
  fs::create_directories(dir.File("pictures"));
  fs::create_directory_symlink("../pictures", images + "dirlink.bmp");
  Put("plain.bmp");
  gallery.Fill();
  gallery.Sort.Column = gscName;
  gallery.ApplySort();
  // The link to a file is listed (it shows a picture) but is never deleted.
  ASSERT_EQ(Names(), (std::vector<std::string>{"link.jpg", "plain.bmp"}));
  // One answer is enough for both files. All covers plain.bmp, yet it does not override the
  // refusal of the link at index 0.
  answers = {mrAll};
  const TGalleryDeleteResult result = gallery.DeleteFiles({0, 1});
  EXPECT_EQ(result.Deleted, 1);
  EXPECT_EQ(result.Refused, (std::vector<std::string>{"link.jpg"}));
  // Neither the link nor the file it points to may be touched, so both are checked.
  EXPECT_TRUE(fs::is_symlink(images + "link.jpg"));
  EXPECT_EQ(dir.Read("outside.jpg"), "outside");
  EXPECT_FALSE(fs::exists(images + "plain.bmp"));

  // The check is called directly here because names with a path, or of absent files, don't come
  // out of a listing. "../outside.jpg" exists as a plain file and is refused for lying outside the
  // folder, "absent.jpg" for not existing.
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"link.jpg", false}, {"dirlink.bmp", false}, {"../outside.jpg", false},
               {"/etc/passwd", false}, {"", false},          {"absent.jpg", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainGalleryFile(images, c.name), c.plain) << c.name;
  Put("here.jpg");
  EXPECT_TRUE(IsPlainGalleryFile(images, "here.jpg"));
}

TEST_F(ReportGalleryFixture, DeleteRemovesThePictureItemsAndRecordsOfTheDeletedFiles) {
  for (const char* name : {"gone1.bmp", "keep.jpg", "gone2.wmf"}) Put(name);
  const int32_t r = store().AddReport("Pictures");
  // The second argument is the position after which the item goes, so 0 to 4 append one after
  // another. Full paths are passed in, but the file name read back later is the bare one.
  store().AddPicture(r, 0, 0, images + "gone1.bmp", "", 0, 0, 0);
  store().AddPicture(r, 1, 0, images + "keep.jpg", "", 0, 0, 0);
  store().AddPicture(r, 2, 0, images + "absent.jpg", "", 0, 0, 0);  // missing before: kept
  store().AddPicture(r, 3, 0, images + "gone2.wmf", "", 0, 0, 0);
  store().AddPicture(r, 4, 0, images + "GONE1.BMP", "", 0, 0, 0);  // one file, other case
  ASSERT_EQ(store().ItemCount(r), 5);
  gallery.Fill();
  answers = {mrYes, mrYes};
  // The list was filled but not sorted, so the files are looked up by name instead of by assumed
  // positions.
  const TGalleryDeleteResult result = gallery.DeleteFiles(IndexesOf({"gone1.bmp", "gone2.wmf"}));
  EXPECT_EQ(result.Deleted, 2);
  EXPECT_EQ(ItemFiles(r), (std::vector<std::string>{"keep.jpg", "absent.jpg"}));
  // The records go along with the items: of five, the two for gone1.bmp in either letter case and
  // the one for gone2.wmf are removed, which leaves two.
  EXPECT_EQ(pictures().PictureCount(), 2);
  // No Fill follows the deletion, so DeleteFiles itself has to bring the list up to date.
  EXPECT_EQ(Names(), (std::vector<std::string>{"keep.jpg"}));
  EXPECT_TRUE(gallery.Entries()[0].Used);
}

TEST_F(ReportGalleryFixture, DeleteUnusedAsksFirst) {
  for (const char* name : {"used.jpg", "spare.bmp", "notes.txt"}) Put(name);
  // A record alone makes the file count as used; no report item is needed.
  pictures().AddPicture("used.jpg", "", 0, 0, 0);
  gallery.Fill();
  AskYesNoProc = [](const std::string&, int32_t) { return false; };
  // -1 tells a declined question apart from a run that found nothing to delete, which would be 0.
  EXPECT_EQ(gallery.DeleteUnused(), -1);
  EXPECT_TRUE(fs::exists(images + "spare.bmp"));
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  EXPECT_EQ(gallery.DeleteUnused(), 1);
  // The fixture's destructor resets the gallery hooks but not this procedure, so the test has to
  // clear it for those that follow.
  AskYesNoProc = nullptr;
  EXPECT_FALSE(fs::exists(images + "spare.bmp"));
  // notes.txt is unused too, but it is not a picture file, so it is never listed and never a
  // candidate.
  EXPECT_TRUE(fs::exists(images + "notes.txt"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"used.jpg"}));
}

TEST_F(ReportGalleryFixture, InsertOneTakesThePageSeveralFitThePage) {
  for (const char* name : {"a.bmp", "b.jpg", "c.wmf"}) Put(name);
  const int32_t r = store().AddReport("Pictures");
  // The two page breaks become items 1 and 2. Inserting after item 1 must then put the picture
  // between them, as item 2.
  store().AddPageBreak(r, 0);
  store().AddPageBreak(r, 1);
  gallery.Fill();
  gallery.ApplySort();

  TGalleryInsertSettings one;
  one.Caption = "Plan";
  // Rounding to whole millimetres comes before the conversion to tenths: 100.4 becomes 100 and is
  // stored as 1000, 50.6 becomes 51 and is stored as 510.
  one.WidthMm = 100.4;
  one.HeightMm = 50.6;
  one.Alignment = 2;
  EXPECT_EQ(gallery.InsertPictures(store(), r, 1, IndexesOf({"b.jpg"}), one), 1);
  ASSERT_EQ(store().GetItemKind(r, 2), rikPicture);
  const int32_t k = store().GetItemKey(r, 2);
  EXPECT_EQ(pictures().GetFileName(k), "b.jpg");
  EXPECT_EQ(pictures().GetCaption(k), "Plan");
  EXPECT_EQ(pictures().GetWidth(k), 1000);  // whole millimetres, kept in tenths
  EXPECT_EQ(pictures().GetHeight(k), 510);
  EXPECT_EQ(pictures().GetAlignment(k), 2);
  // The list was not filled again, so InsertPictures has to update the used mark itself.
  EXPECT_TRUE(gallery.Entries()[size_t(gallery.IndexOfName("b.jpg"))].Used);

  // The report now holds break, b.jpg, break, so inserting after item 3 gives items 4 and 5. With
  // several files the size and caption in the settings are ignored: each gets 0 x 0, which means
  // fit to the page, and its own file name; the alignment still applies.
  EXPECT_EQ(gallery.InsertPictures(store(), r, 3, IndexesOf({"a.bmp", "c.wmf"}), one), 2);
  EXPECT_EQ(ItemFiles(r), (std::vector<std::string>{"b.jpg", "a.bmp", "c.wmf"}));
  for (int32_t i : {4, 5}) {
    const int32_t key = store().GetItemKey(r, i);
    EXPECT_EQ(pictures().GetWidth(key), 0);
    EXPECT_EQ(pictures().GetHeight(key), 0);
    EXPECT_EQ(pictures().GetCaption(key), pictures().GetFileName(key));
    EXPECT_EQ(pictures().GetAlignment(key), 2);
  }

  // The width and height set earlier are still in the settings, so this shows that FitToPage wins
  // over them. An empty caption falls back to the file name.
  one.FitToPage = true;
  one.Caption.clear();
  EXPECT_EQ(gallery.InsertPictures(store(), r, 0, IndexesOf({"c.wmf"}), one), 1);
  EXPECT_EQ(pictures().GetSizeMode(store().GetItemKey(r, 1)), 2);
  EXPECT_EQ(pictures().GetCaption(store().GetItemKey(r, 1)), "c.wmf");
  // An empty selection inserts nothing and reports 0.
  EXPECT_EQ(gallery.InsertPictures(store(), r, 0, {}, one), 0);
}

TEST_F(ReportGalleryFixture, AnUnreadablePictureShowsZeroByZeroInTheButtonFace) {
  PutBitmap("wide.bmp", 320, 160);
  Put("bad.jpg", "not a JPEG at all");
  TPicturePage page(pictures());
  page.ShowGalleryFile("wide.bmp");
  page.LoadPicture();
  // A good picture is loaded first, 320 / 160 = 2, so that there is an aspect for the unreadable
  // one to leave in place.
  EXPECT_DOUBLE_EQ(page.Aspect(), 2.0);

  page.ShowGalleryFile("bad.jpg");
  // Showing a file selects it; the reading waits for LoadPicture.
  EXPECT_TRUE(page.NeedsLoad());
  page.LoadPicture();
  EXPECT_EQ(page.NameLabel(), "bad.jpg  (0 x 0)");
  EXPECT_EQ(page.WidthMm, 0.0);
  EXPECT_EQ(page.HeightMm, 0.0);
  EXPECT_DOUBLE_EQ(page.Aspect(), 2.0);  // kept
  TBitmap box(40, 30);
  // The box starts out lime, so a button-face pixel proves that Paint filled it.
  box.Canvas().Brush.Color = clLime;
  box.Canvas().FillRect({0, 0, 40, 30});
  page.Paint(box.Canvas(), {0, 0, 40, 30});
  EXPECT_EQ(box.Pixel(20, 15), ColorToRGB(clBtnFace));
  EXPECT_EQ(box.Pixel(0, 0), ColorToRGB(clBtnFace));

  // A page that was never given a picture must clear its box in the same way.
  TPicturePage empty(pictures());
  box.Canvas().Brush.Color = clLime;
  box.Canvas().FillRect({0, 0, 40, 30});
  empty.Paint(box.Canvas(), {0, 0, 40, 30});
  EXPECT_EQ(box.Pixel(39, 29), ColorToRGB(clBtnFace));
}

TEST_F(ReportGalleryFixture, PicturePageShowsItemsAndCouplesTheSize) {
  PutBitmap("wide.bmp", 320, 160);
  // The stored size is 100 x 30 mm, deliberately not the file's 2 : 1, so the checks below can
  // tell the stored size from a coupled one.
  const int32_t stored = pictures().AddPicture("wide.bmp", "Wide", 1000, 300, 1);
  const int32_t fitted = pictures().AddPicture("wide.bmp", "", 0, 0, 2);
  TPicturePage page(pictures());
  page.ReportName = "Report 1";

  // A gallery file: its natural size at 160 pixels per inch.
  page.ShowGalleryFile("wide.bmp");
  page.LoadPicture();
  EXPECT_EQ(page.ItemKey, -1);
  EXPECT_EQ(page.Caption, "wide.bmp");
  // 320 pixels at 160 per inch are 2 inches, 50.8 mm; 160 pixels are 1 inch, 25.4 mm.
  EXPECT_NEAR(page.WidthMm, 50.8, 1e-9);
  EXPECT_NEAR(page.HeightMm, 25.4, 1e-9);
  EXPECT_EQ(page.NameLabel(), "wide.bmp  (320 x 160)");
  page.Caption = "changed";
  page.Commit();  // no item shown: nothing written
  EXPECT_EQ(pictures().GetCaption(stored), "Wide");

  // An item keeps its stored size and couples by its own aspect.
  page.ShowPictureItem(stored);
  EXPECT_FALSE(page.FitToPage);
  EXPECT_EQ(page.Alignment, 1);
  EXPECT_EQ(page.Caption, "Wide");
  EXPECT_DOUBLE_EQ(page.WidthMm, 100.0);
  EXPECT_DOUBLE_EQ(page.HeightMm, 30.0);
  page.LoadPicture();
  // Loading must not replace the stored 100 mm by the natural 50.8 mm.
  EXPECT_DOUBLE_EQ(page.WidthMm, 100.0);
  EXPECT_EQ(page.NameLabel(), "Report 1: wide.bmp  (320 x 160)");
  // The field changed by the user stays and the other follows from the picture's 2 : 1: 80 wide
  // gives 40 high, and 25.2 high gives 50.4 wide.
  page.WidthChanged(80);
  EXPECT_DOUBLE_EQ(page.HeightMm, 40.0);
  page.HeightChanged(25.2);
  EXPECT_DOUBLE_EQ(page.WidthMm, 50.4);
  page.Alignment = 2;
  page.Caption = "Wide view";
  page.Commit();
  // Commit rounds to whole millimetres before storing tenths, so 50.4 becomes 500 and 25.2 becomes
  // 250.
  EXPECT_EQ(pictures().GetWidth(stored), 500);
  EXPECT_EQ(pictures().GetHeight(stored), 250);
  EXPECT_EQ(pictures().GetAlignment(stored), 2);
  EXPECT_EQ(pictures().GetCaption(stored), "Wide view");

  // 0 x 0 stored: fit to the page; committing keeps it so.
  page.ShowPictureItem(fitted);
  EXPECT_TRUE(page.FitToPage);
  page.Commit();
  EXPECT_EQ(pictures().GetSizeMode(fitted), 2);
}

TEST_F(ReportGalleryFixture, SizeFieldsStayUncoupledUntilAPictureIsLoaded) {
  // The file does not exist, so the record supplies a size of 60 x 30 mm but no picture supplies
  // an aspect.
  pictures().AddPicture("absent.jpg", "", 600, 300, 0);
  TPicturePage page(pictures());
  page.ShowPictureItem(1);
  page.LoadPicture();
  EXPECT_EQ(page.Aspect(), 0.0);
  EXPECT_DOUBLE_EQ(page.WidthMm, 60.0);  // the stored size stays
  // With an aspect of 0 there is nothing to divide by, so the height stays at 30. Coupling by the
  // stored 2 : 1 would have given 35.
  page.WidthChanged(70);
  EXPECT_DOUBLE_EQ(page.HeightMm, 30.0);
}

TEST_F(ReportGalleryFixture, TheUsedColumnFollowsTheRecordsWhateverTheLetterCase) {
  for (const char* name : {"a.bmp", "B.bmp", "c.jpg", "d.wmf"}) Put(name);
  pictures().AddPicture("A.BMP", "", 0, 0, 0);
  pictures().AddPicture("b.bmp", "", 0, 0, 0);
  pictures().AddPicture("", "", 0, 0, 0);  // names no file
  gallery.Fill();
  gallery.Sort.Column = gscName;
  gallery.ApplySort();
  auto used = [this] {
    std::vector<bool> u;
    for (const TGalleryEntry& e : gallery.Entries()) u.push_back(e.Used);
    return u;
  };
  ASSERT_EQ(Names(), (std::vector<std::string>{"a.bmp", "B.bmp", "c.jpg", "d.wmf"}));
  EXPECT_EQ(used(), (std::vector<bool>{true, true, false, false}));
  // The records change after the listing: the refresh reads them again.
  pictures().DeletePicture(1);
  pictures().AddPicture("D.Wmf", "", 0, 0, 0);
  // The first record, A.BMP, is gone and D.Wmf is new, so a.bmp loses its mark and d.wmf gains
  // one. The files themselves are not listed again.
  gallery.UpdateUsage();
  EXPECT_EQ(used(), (std::vector<bool>{false, true, false, true}));
}

namespace {

// A JPEG of w x h pixels, its left half red and its right half blue.
void ReportGalleryWriteJpeg(const std::string& file, int32_t w, int32_t h) {
  TBitmap bmp(w, h);
  bmp.SetPixelFormat(TPixelFormat::pf24bit);
  bmp.Canvas().Brush.Color = clRed;
  // The halves meet at w / 2 in whole pixels; for an odd width such as 801 that is 400 red columns
  // and 401 blue ones.
  bmp.Canvas().FillRect({0, 0, w / 2, h});
  bmp.Canvas().Brush.Color = clBlue;
  bmp.Canvas().FillRect({w / 2, 0, w, h});
  TJPEGImage jpeg;
  jpeg.CompressionQuality = 90;
  jpeg.Assign(bmp);
  jpeg.SaveToFile(file);
}

// JPEG is lossy, so colours are compared channel by channel with a leeway of 40 out of 255. Pure
// red and pure blue differ by 255 in two channels and can't be confused. The values become int
// before subtracting, since an unsigned difference would wrap.
bool ReportGalleryNear(TColor got, TColor want) {
  const uint32_t a = uint32_t(ColorToRGB(got)), b = uint32_t(ColorToRGB(want));
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 40) return false;
  return true;
}

}  // namespace

TEST_F(ReportGalleryFixture, AReducedJpegReadKeepsEveryPixelTheBoxShows) {
  // The upright case traced: 600 x 800 fits 320 x 240 at 240 / 800 = 0.3, so 180 x 240 is shown. A
  // quarter, 150 x 200, falls short of that, so a half, 300 x 400, is read.
  struct Case {
    int32_t w, h, boxW, boxH, readW, readH;
  };
  // The largest of 1/2, 1/4, 1/8 whose read (sides rounded up) still
  // covers the picture fitted into the box.
  const Case cases[] = {
      {800, 600, 100, 75, 100, 75},   // 1/8 fills the box exactly
      {800, 600, 101, 75, 100, 75},   // the height limits: 100 x 75 shown
      {800, 600, 101, 76, 200, 150},  // 101 x 76 shown: 1/8 is too coarse
      {801, 601, 100, 75, 101, 76},   // sides rounded up
      {600, 800, 320, 240, 300, 400}, // upright: 180 x 240 shown
      {8, 8, 320, 240, 8, 8},         // never enlarged
      {800, 600, 0, 0, 800, 600},     // no box: full size
  };
  for (const Case& c : cases) {
    const std::string file = images + "case.jpg";
    ReportGalleryWriteJpeg(file, c.w, c.h);
    TJPEGImage jpeg;
    jpeg.LoadFromFileReduced(file, c.boxW, c.boxH);
    EXPECT_EQ(jpeg.Width(), c.readW) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    EXPECT_EQ(jpeg.Height(), c.readH) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    // The full size must stay that of the file however small the read, because labels, aspect and
    // natural size depend on it.
    EXPECT_EQ(jpeg.FullWidth(), c.w);
    EXPECT_EQ(jpeg.FullHeight(), c.h);
  }
}

TEST_F(ReportGalleryFixture, ThePicturePageReadsAPhotographAtItsBoxSizeAndShowsItsOwnSize) {
  ReportGalleryWriteJpeg(images + "photo.jpg", 800, 600);
  TPicturePage page(pictures());
  // The preview size has to be set before LoadPicture, which chooses the reduction by it: 100 x 75
  // is exactly an eighth of 800 x 600.
  page.PreviewWidth = 100;
  page.PreviewHeight = 75;
  page.ShowGalleryFile("photo.jpg");
  page.LoadPicture();
  ASSERT_NE(pictures().GetBitmap(), nullptr);
  EXPECT_EQ(pictures().GetBitmap()->Width(), 100);
  // The label, aspect and natural size are the picture's own.
  EXPECT_EQ(page.NameLabel(), "photo.jpg  (800 x 600)");
  EXPECT_DOUBLE_EQ(page.Aspect(), 800.0 / 600.0);
  EXPECT_DOUBLE_EQ(page.WidthMm, 127.0);  // 800 px at 160 per inch
  EXPECT_DOUBLE_EQ(page.HeightMm, 95.25);

  TBitmap box(100, 75);
  page.Paint(box.Canvas(), {0, 0, 100, 75});
  // The two samples lie well to either side of the colour edge at 50, where scaling and
  // compression mix red and blue.
  EXPECT_TRUE(ReportGalleryNear(box.Pixel(10, 37), clRed));
  EXPECT_TRUE(ReportGalleryNear(box.Pixel(90, 37), clBlue));

  // A larger box reads the picture again, finely enough for it.
  TBitmap large(400, 300);
  page.Paint(large.Canvas(), {0, 0, 400, 300});
  ASSERT_NE(pictures().GetBitmap(), nullptr);
  // Paint does the reading here without a call to LoadPicture: the 100 pixel read is too coarse
  // for 400 x 300, and a half of 800 x 600 fits it exactly.
  EXPECT_EQ(pictures().GetBitmap()->Width(), 400);
  EXPECT_EQ(page.NameLabel(), "photo.jpg  (800 x 600)");
  EXPECT_TRUE(ReportGalleryNear(large.Pixel(20, 150), clRed));
  EXPECT_TRUE(ReportGalleryNear(large.Pixel(380, 150), clBlue));

  // A wide box shows the picture at its own proportions (4 : 3), centred
  // or at the left: 80 x 60 of a 200 x 60 box, the rest untouched.
  TBitmap wide(200, 60);
  wide.Canvas().Brush.Color = clLime;
  wide.Canvas().FillRect({0, 0, 200, 60});
  page.Paint(wide.Canvas(), {0, 0, 200, 60});
  // Counting the pixels of one row that are no longer lime gives the drawn width wherever the
  // picture sits: 60 high at 4 : 3 is 80 wide, with one pixel of leeway for rounding at the edges.
  int32_t drawn = 0;
  for (int32_t x = 0; x < 200; ++x)
    if (!ReportGalleryNear(wide.Pixel(x, 30), clLime)) ++drawn;
  EXPECT_NEAR(drawn, 80, 1);
}

