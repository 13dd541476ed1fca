// The plain keys of the per-user settings file: one row per key with the
// accessor name, section, key and default. TKorvIniFile expands these rows
// into its Get/Set pairs; keys with a rule of their own are written out by
// hand in SettingsKeys.cpp.
#pragma once

// Read and written: X(Name, section, key, default)
#define KORV_BOOL_SETTINGS(X)                                                        \
  X(DXFFullPath, "MainForm", "DXFFullPath", false)                                   \
  X(AutoInterpolateColorRanges, "MainForm", "AutoInterpolateColorRanges", false)     \
  X(RefreshView, "MainForm", "RefreshView", true)                                    \
  X(Backup, "Integrity", "Backup", false)                                            \
  X(GroupUndo, "Integrity", "GroupUndo", true)                                       \
  X(FindSelectFound, "Find", "SelectFound", false)                                   \
  X(DefaultUnits, "Units", "DefaultUnits", false)                                    \
  X(DragWireframe, "Options", "DragWireframe", false)                                \
  X(Direction, "Animation", "Direction", true)                                       \
  X(TranslateElements, "Transformations", "TranslateElements", true)                 \
  X(TranslateDimensionSymbols, "Transformations", "TranslateDimensionSymbols", true) \
  X(TranslateLoads, "Transformations", "TranslateLoads", true)

// Name becomes part of the accessor names, so it must be unique across these lists and the
// accessors written by hand. The key may repeat in another section: PreferencesPage, SymbolsPage
// and AnimationPage all use "Page". Renaming a section or key cuts users off from the value they
// have stored. Rows carry no range check; a number that needs one, like UndoLevels, belongs in
// SettingsKeys.cpp. The default 1 of DocumentLanguage equals the starting value of the global of
// that name in StringTable.cpp and the entry LanguageEntry falls back to, so keep the three in
// step.
#define KORV_INT_SETTINGS(X)                                               \
  X(AutoSaveTime, "Integrity", "AutoSaveTime", 10)                         \
  X(MaxNumOfFiles, "Integrity", "MaxNumOfFiles", 5)                        \
  X(PreferencesPage, "Preferences", "Page", 0)                             \
  X(SymbolsPage, "Symbols", "Page", 0)                                     \
  X(FilterCollapsed, "Filter", "Collapsed", 0)                             \
  X(NetworkTimeOut, "Network", "TimeOut", 20)                              \
  X(GeneralLanguage, "General", "Language", 0)                             \
  X(DocumentLanguage, "Documentation", "Language", 1)                      \
  X(UnitGroup, "Units", "UnitGroup", 0)                                    \
  X(ColorScheme, "Color Schemes", "Scheme", 1)                             \
  X(PenUnit, "Pens & Brushes", "Unit", 1)                                  \
  X(Frames, "Animation", "Frames", 12)                                     \
  X(AnimationPage, "Animation", "Page", 0)                                 \
  X(Speed, "Animation", "Speed", 85)                                       \
  X(CaptureImageType, "Export", "CaptureImageType", 2)                     \
  X(LastExportType, "Export", "Type", 0)                                   \
  X(GallerySortColumn, "Import", "GallerySortColumn", 0)                   \
  X(GallerySortOrder, "Import", "GallerySortOrder", 1)                     \
  X(ImportType, "Import", "Type", 0)                                       \
  X(ReferenceTool, "Elements", "ReferenceTool", 8)                         \
  X(DivisionMethod, "Geometry", "DivisionMethod", 7)                       \
  X(ArcDivision, "Geometry", "ArcDivision", 24)                            \
  X(DivisionN, "Geometry", "DivisionN", 4)                                 \
  X(DivisionN1, "Geometry", "DivisionN1", 4)                               \
  X(DivisionN2, "Geometry", "DivisionN2", 4)                               \
  X(LineDivision, "Geometry", "LineDivision", 0)                           \
  X(LineN, "Geometry", "LineN", 4)                                         \
  X(TranslationMethod, "Transformations", "TranslationMethod", 0)          \
  X(TranslateConnect, "Transformations", "TranslateConnect", 0)            \
  X(RotationMethod, "Transformations", "RotationMethod", 0)                \
  X(ScalingMethod, "Transformations", "ScalingMethod", 0)                  \
  X(MirrorMethod, "Transformations", "MirrorMethod", 0)                    \
  X(DimensionTool, "DimensionSymbols", "DimensionTool", 0)                 \
  X(DimensionExtPenStyle, "DimensionSymbols", "DimensionExtPenStyle", 2)   \
  X(DimensionMainPenStyle, "DimensionSymbols", "DimensionMainPenStyle", 0)

// The defaults are written with a decimal point, so the expansion receives doubles even for whole
// numbers such as 100.0. No unit is recorded with a row, and the magnitudes differ widely:
// PenWidth1 is 0.15 while DimensionExtPenWidth is 0.00005. Look at the code that uses a value
// before changing its default or copying it to another row. The tick size of the dimension symbols
// is absent because its default depends on the tool, which a row cannot express.
#define KORV_REAL_SETTINGS(X)                                                  \
  X(PenWidth1, "Pens & Brushes", "PenWidth1", 0.15)                            \
  X(PenWidth2, "Pens & Brushes", "PenWidth2", 0.3)                             \
  X(PenWidth3, "Pens & Brushes", "PenWidth3", 0.5)                             \
  X(FrameTime, "Animation", "FrameTime", 100.0)                                \
  X(AverageMeshSize, "Elements", "AverageMeshSize", 0.5)                       \
  X(NodeMeshRefinementRatio, "Geometry", "NodeMeshRefinementRatio", 0.5)       \
  X(LineDivisionRatio, "Geometry", "LineDivisionRatio", 0.5)                   \
  X(LineDivisionDistance, "Geometry", "LineDivisionDistance", 0.5)             \
  X(MeshRefinementMaxSize, "Geometry", "MeshRefinementMaxSize", 0.5)           \
  X(TranslationDelta, "Transformations", "TranslationDelta", 0.0)              \
  X(RotationAlpha, "Transformations", "RotationAlpha", 0.0)                    \
  X(RotationHeight, "Transformations", "RotationHeight", 0.0)                  \
  X(DimensionEndX, "DimensionSymbols", "DimensionEndX", 0.001)                 \
  X(DimensionEndY, "DimensionSymbols", "DimensionEndY", 0.001)                 \
  X(DimensionExtPenWidth, "DimensionSymbols", "DimensionExtPenWidth", 0.00005) \
  X(DimensionGap, "DimensionSymbols", "DimensionGap", 0.002)                   \
  X(DimensionMainPenWidth, "DimensionSymbols", "DimensionMainPenWidth", 0.0002) \
  X(DimensionTextGap, "DimensionSymbols", "DimensionTextGap", 0.001)

// PrintFile is stored as "PRNFile" and is separate from "PRNExport", the folder key of export kind
// 5 in the same section. LastImportFolder can be a plain row because its default is a constant;
// its export counterpart is written by hand since it falls back to the folder of the open model,
// known only at run time.
#define KORV_TEXT_SETTINGS(X)                    \
  X(PrintFile, "Export", "PRNFile", "")          \
  X(LastImportFolder, "Import", "Folder", "")

// The defaults are unsigned 32-bit values, and the top byte is in use: BackgroundLayerColor has 02
// there, the two column colours have 00. Code that handles these values must keep all 32 bits,
// since cutting them to 24 would change the first one. The colours of the dimension tools are not
// listed because their section name contains the tool number and their default is read from
// DrawColors.
#define KORV_COLOR_SETTINGS(X)                                                  \
  X(BackgroundLayerColor, "Color Schemes", "BackgroundLayerColor", 0x0200B600u) \
  X(ColumnBarColor, "Column", "BarColor", 0x00000000u)                          \
  X(ColumnSelectedBarColor, "Column", "SelectedBarColor", 0x000000FFu)

// Read only: a getter and no setter.
#define KORV_INT_SETTINGS_RO(X)                               \
  X(ScrollPagePixels, "MainForm", "ScrollPagePixels", 64)     \
  X(ScrollPixels, "MainForm", "ScrollPixels", 8)              \
  X(ScrollButtonSize, "MainForm", "ScrollButtonSize", 13)     \
  X(RotationCopies, "Transformations", "RotationCopies", 1)

// No setter is generated, so the program cannot change this value through its accessors. It is a
// text, unlike the Backup flag in the same section. The list is a single line; a second row needs
// a backslash at the end of the one before it.
#define KORV_TEXT_SETTINGS_RO(X) X(AdministratorBackup, "Integrity", "AdministratorBackup", "")

// Write only: a setter and no getter.
#define KORV_BOOL_SETTINGS_WO(X) X(CalcDetails, "Options", "CalcDetails")
