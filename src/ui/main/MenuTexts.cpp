/*
 * Pairs the main window's controls with text numbers and works out the caption and hint each row
 * stands for. BuildRows lays the table out in the order it is to be applied, and
 * MainWindowTextRows keeps the one finished copy. BuildControlTexts takes a row and a lookup
 * function and answers plain strings with two flags; it touches no control, so the caller must
 * apply only the strings whose flag is set.
 */
#include "ui/main/MenuTexts.h"

#include "ui/main/MainMenus.h"

namespace {

using R = TTextRule;

TTextRow A(const char* c, int32_t caption) { return {c, R::CaptionOnly, caption}; }
// The two zeros fill Caption and Short, so the number lands in Long, the field that LongHintOnly
// reads.
TTextRow E(const char* c, int32_t hint) { return {c, R::LongHintOnly, 0, 0, hint}; }

std::vector<TTextRow> BuildRows() {
  // Values are positional: control, rule, caption, short, long. A rule without a short text still
  // needs the 0 in between: {"acUj", CaptionAndHint, 872, 0, 284} reads 872 as the caption and 284
  // as the long text, while without the 0 the 284 would land in Short and no long text would be
  // given.
  std::vector<TTextRow> r = {
      A("mnFajl", 1345), A("mnSzerkeszt", 1356), A("mnBeallitas", 1361), A("mnMegjelenites", 2374),
      A("mnSzerviz", 1522), A("mnNezetek", 1366), A("mnAblakok", 1382), A("mnSugo", 1397), A("mnSzimb", 1483),
      A("Drotvaz1", 1557), A("Takart1", 1558), A("Latvanyterv1", 1559), A("MozgataskorDrotvaz1", 1560),
      {"mnAlapbeall", R::CaptionLongHint, 1362, 0, 1363}, A("acSzervGridKurzor", 1361),
      {"mnNagyit", R::ShortPartCaption, 1378}, {"mnKicsinyit", R::ShortPartCaption, 1380},
      {"mnTeljes", R::ShortPartCaption, 1367}, {"mnEltol", R::ShortPartCaption, 863},
      {"mnForgat", R::ShortPartCaption, 864}, {"mnViewUndo", R::ShortPartCaption, 377},
      {"mnViewRedo", R::ShortPartCaption, 378}, {"mnPerspBeall", R::ShortPartCaption, 8},
      {"acUj", R::CaptionAndHint, 872, 0, 284}, {"acBetolt", R::CaptionAndHint, 1346, 0, 285},
      {"acMent", R::CaptionAndHint, 1347, 0, 286}, {"acPrint", R::CaptionAndHint, 287, 0, 1477},
      {"acPrintFile", R::CaptionAndHint, 288, 0, 1478},
      {"acUndo", R::CaptionLongHint, 1357, 0, 289}, {"acRedo", R::CaptionLongHint, 1358, 0, 290},
      {"acFoliak", R::CaptionPlainHint, 5426}, {"acZelReport", R::CaptionPlainHint, 5237},
      {"acSaveToRTF", R::CaptionPlainHint, 1556}, {"acPerspbe", R::CaptionIsHint, 1569},
      {"acpopReszlet", R::CaptionOnly, 1572}, {"acpopSzimbolum", R::CaptionOnly, 1573},
      {"acpopAbrazolas", R::CaptionOnly, 1571}, {"acpopCancel", R::CaptionOnly, 221},
      {"acpopFilter", R::CaptionOnly, 1292}, {"acPopKijelolesVege", R::CaptionOnly, 1575},
      {"acpopModositas", R::CaptionOnly, 228},
      {"acReportFoto", R::ToolHint, 1566, 1565, 403}, {"acInterfaceP", R::ToolHint, 0, 1502, 1503},
      {"acInterfaceL", R::ToolHint, 0, 1502, 1503}, {"acTablak", R::ToolHint, 3145, 3145, 382},
      {"acSzerviz", R::ToolHint, 1489, 342, 343}, {"btnszerviz", R::ToolHint, 0, 342, 343},
      E("acVonFelArany", 270), E("acCspSurit", 1408), E("acElSurit", 1409), E("acTartSurit", 1410),
      E("acKoncRegio", 4791), E("acVonRegio", 4793), E("acRudHom", 356), E("acFelHom", 357), E("acTamMozg", 339),
      E("acFolyTeher", 340), E("acOnsuly", 341), E("acStatikaI", 1413), E("acStatikaII", 1414),
      E("acFuggvAbr", 1529), E("acRezgesI", 1530), E("acStabilitas", 1531), E("acVasParam", 1532),
      E("acVaskiosztas", 1537), E("acVBO", 1534), E("acGerenda", 1535), E("acJoint", 13003),
  };
  // One hint serves four controls here, so a changed number reaches all four; the same holds for
  // the next two loops.
  for (const char* c : {"acStatMinMax", "acRezgMinMax", "acStabMinMax", "acVasMinMax"}) r.push_back(E(c, 1517));
  for (const char* c : {"acStatAbraz", "acRezgAbraz", "acStabAbraz", "acVasAbraz"}) r.push_back(E(c, 1518));
  for (const char* c : {"acStatAnim", "acRezgAnim", "acStabAnim", "acVasAnim"}) r.push_back(E(c, 1528));
  const std::vector<TTextRow> tabs = {A("tabGeometria", 1419), A("tabElemek", 1418), A("tabTerhek", 1424),
                                      A("tabStatika", 1423),   A("TabRezges", 1422), A("tabKihajlas", 1420),
                                      A("tabVasalas", 1421),   A("tabAcel", 1425)};
  r.insert(r.end(), tabs.begin(), tabs.end());
  const std::vector<TTextRow> buttons = {E("sbSzimb", 294),     E("sbLokRendszer", 2383), E("sbSzamozas", 2387),
                                         E("sbTeher", 2359),    E("sbHalozat", 2360),     E("sbEgerGrid", 2357),
                                         E("sbReszletek", 2401), E("sbMetszetek", 1045),  E("sbReszKijKapcs", 2361),
                                         // Texts of the window's own numbering, short part and long.
                                         E("sbHatterBe", 12400), E("sbHatterAzon", 12401)};
  r.insert(r.end(), buttons.begin(), buttons.end());
  // The icon column's tools, in the window's own numbering.
  const std::vector<TTextRow> icons = {E("acJelol", 12389),    E("AcNagyitPnl", 12390), E("AcNezetekPnl", 12391),
                                       E("acAbrModPnl", 12392), E("acVonalzo", 12393),   E("acGeo", 12394),
                                       E("acKotta", 12395),    E("acReszlet", 12396),   E("acMetszet", 12397),
                                       E("acKeres", 12398),    E("acSzimbolum", 12399)};
  r.insert(r.end(), icons.begin(), icons.end());
  return r;
}

// The cut at "|" comes first; without a bar, find gives npos and substr keeps the whole text.
std::string WithoutAmpersandsAndDots(const std::string& s) { return ShortPart(s.substr(0, s.find('|'))); }

}  // namespace

const std::vector<TTextRow>& MainWindowTextRows() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference and to pointers into the rows.
  static const std::vector<TTextRow> rows = BuildRows();
  return rows;
}

// The switch has no default: a new rule needs its own case here, or its rows come back with both
// flags false and nothing to set.
TControlTexts BuildControlTexts(const TTextRow& row, const std::function<std::string(int32_t)>& text) {
  TControlTexts t;
  // Number 0 means "no caption text" and is never looked up; c then stays empty.
  const std::string c = row.Caption ? text(row.Caption) : std::string();
  switch (row.Rule) {
    case R::CaptionOnly:
      t.SetsCaption = true;
      t.Caption = c;
      break;
    case R::CaptionAndHint:
      t = {true, true, c, CaptionHint(c, text(row.Long))};
      break;
    case R::CaptionLongHint:
      t = {true, true, c, text(row.Long)};
      break;
    case R::ToolHint:
      // The caption is set only when the row names one. For acInterfaceP (0, 1502, 1503)
      // SetsCaption is false and the hint is text 1502, "|", text 1503; for acTablak (3145, 3145,
      // 382) text 3145 is both the caption and the first part of the hint.
      t = {row.Caption != 0, true, c, text(row.Short) + "|" + text(row.Long)};
      break;
    case R::LongHintOnly:
      t = {false, true, std::string(), text(row.Long)};
      break;
    case R::ShortPartCaption:
      // SetsHint stays false, so the hint string is only a filler and the control's own hint is to
      // be left alone.
      t = {true, false, ShortPart(c), std::string()};
      break;
    case R::CaptionPlainHint:
      t = {true, true, c, WithoutAmpersandsAndDots(c)};
      break;
    case R::CaptionIsHint:
      t = {true, true, c, c};
      break;
  }
  return t;
}

// The key's text goes in as given: with "F5" the caption ends in " (F5)".
std::string AutoIntersectCaption(const std::function<std::string(int32_t)>& text, const std::string& keyText) {
  return text(1548) + " (" + keyText + ")";
}
