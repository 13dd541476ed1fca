// The bolted end-plate joint calculator: one object holds every input value,
// every intermediate table and every result of one calculation of one joint
// for one load case (beam-to-column joints and beam splices, by the
// component method). Its procedures talk to each other only through these
// fields. Units inside: N, mm, N mm; member-end forces as read, kN and kNm.
//
// Each procedure with an error number never throws to its caller: it stores
// its number in ErrorCode and returns. The entry (Execute) returns a result
// code: 0, an input refusal (the JointInput* codes, with the line in
// ErrorLine), a component's error number, or one of the run's own codes.
//
// Tables: indexes the procedures give 1-based (rows, curve points, member
// ends) stay 1-based, entry 0 unused unless stated. Per-slot arrays are
// indexed by Slot() = SlotIndex - 1.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/CheckedFormat.h"

// ---- sizes -----------------------------------------------------------------

constexpr int32_t kJointSlots = 6;
// Bolt rows of one joint, the extension row included (the joint window
// allows 9); an input with more rows is refused.
constexpr int32_t kJointMaxRows = 9;
// Per-row tables: rows 1..9, and the "+10" entries some tables keep per row.
constexpr int32_t kJointRowTable = 20;
// Row positions: entries 0..12 are written for 9 rows; the effective lengths
// read up to entry 13; the rest stay 0.
constexpr int32_t kJointRowPosTable = 16;
// Effective-length tables: single rows 0..3, 9..11, inner rows 20 + i, 33.
constexpr int32_t kJointLeffTable = 40;
// Row and group tables: group (first row I .. last row K) at 10 I + K.
constexpr int32_t kJointGroupTable = 100;
// The moment-rotation curve: points 1..26 (entry 0 unused).
constexpr int32_t kJointCurvePoints = 26;
constexpr int32_t kJointSlotArray = 27;

using TJointSlotReals = std::array<double, kJointSlots>;
using TJointSlotInts = std::array<int32_t, kJointSlots>;
using TJointRowTable = std::array<double, kJointRowTable>;
using TJointLeffTable = std::array<double, kJointLeffTable>;
using TJointGroupTable = std::array<double, kJointGroupTable>;
using TJointSlotArray = std::array<double, kJointSlotArray>;

// ---- error numbers of the procedures (stored in ErrorCode) -----------------

enum TJointErrorNumber : int32_t {
  jeTStubGeometry = 6,            // ComputeTStubGeometry
  jeSectionProperties = 8,        // ComputeSectionProperties
  jeEffectiveSection = 9,         // ComputeEffectiveSection
  jeAlphaChart = 14,              // AlphaFromChart
  jeTStubResistance = 17,         // TStubResistance
  jeCountBoltRow = 18,            // CountBoltRow
  jeBoltRowResistances = 20,      // BoltRowResistances
  jeColumnWebCompression = 23,    // ColumnWebCompressionResistance
  jeColumnStress = 24,            // ColumnStress
  jeBeamWebTension = 25,          // BeamWebTensionResistance
  jeColumnWebTension = 26,        // ColumnWebTensionResistance
  jeSelectGroupLengths = 28,      // SelectGroupLengths
  jeEffectiveLengths = 30,        // EffectiveLengths
  jeSelectRowResistances = 32,    // SelectRowResistances
  jeEndPlateLengths = 35,         // EndPlateEffectiveLengths
  jeBeamWebTensionReport = 37,    // BeamWebTensionResistanceReport
  jeColumnWebTensionReport = 38,  // ColumnWebTensionResistanceReport
  jeForceLine = 39,               // WriteForceLine
  jeNumberedText = 43,            // NumberedText
  jeCurveFile = 45,               // WriteMomentRotationFile
  jeReport = 46,                  // WriteReport
  jeEffectiveMomentShear = 47,    // EffectiveMomentUnderShear
  jeBeamMomentShear = 48,         // BeamMomentUnderShear
};

// ---- result codes of a calculation -----------------------------------------

enum TJointResult : int32_t {
  jrOk = 0,
  // Any other fault outside the components (an arithmetic fault of the run).
  jrFailed = 100,
  // Input refusals: nothing is calculated and nothing written; ErrorLine
  // holds the 1-based line of the input (0 when the file itself failed).
  jrInputMissing = 101,      // the input file cannot be opened or read
  jrInputShort = 102,        // the input ends before its last value
  jrInputNotNumber = 103,    // a number line holds no number ("," separator too)
  jrInputNotInteger = 104,   // an integer line holds something else ("1.0")
  jrInputBadValue = 105,     // a number not finite or outside its range
  jrInputBadLetter = 106,    // an unknown layout, stiffening or row letter
  jrInputTooManyRows = 107,  // a bolt row count outside 1..kJointMaxRows
  jrInputBadText = 108,      // a text line with a line break or control byte
  // More than 1000 iterations.
  jrIterationLimit = 1000,
  // The passes did not settle (lever arm and moment) within their bound.
  jrNotConverged = 1001,
};

// The first and last of the codes above that refuse an input.
constexpr int32_t kJointFirstInputCode = jrInputMissing;
constexpr int32_t kJointLastInputCode = jrInputBadText;

// Program text of a result code (texts 48440..); 0 for codes without one.
int32_t JointResultTextId(int32_t code);
// The message of a result code, with the input line where the code names
// one; empty for 0 and for a component's error number.
std::string JointResultText(int32_t code, int32_t line);

// One member end: moment (kNm), shear and axial force (kN), as read.
struct TJointEndForces {
  double M = 0;
  double V = 0;
  double N = 0;
};

// The side of a T-stub: 'o' the column flange, 'h' the end plate.
constexpr char kColumnSide = 'o';
constexpr char kPlateSide = 'h';

// Final: a new run makes the calculator new in place (ResetRun).
class TJointCalc final {
 public:
  TJointCalc() = default;

  // ==== Run settings ========================================================
  std::string InputFileName;
  std::string ReportFileName;  // input name with ".OUT"
  std::string CurveFileName;   // input name with ".MSFI"
  bool WriteToFiles = true;
  // Line sinks used when WriteToFiles is off; not owned.
  std::vector<std::string>* ReportLines = nullptr;
  std::vector<std::string>* CurveLines = nullptr;
  int32_t Language = 0;  // given to Execute; > 0 replaces OutputLanguage
  // The input text when the calculation runs from memory (ExecuteText);
  // InputFromText off: the input file is read.
  std::string_view InputText;
  bool InputFromText = false;
  std::string WorkFolder;  // the input file's folder (with a trailing "/")
  int32_t ErrorCode = 0;
  int32_t ErrorLine = 0;  // line of an input refusal, 1-based
  int32_t SlotIndex = 1;  // 1..6
  int32_t RunCounter = 0;
  int32_t IterationCount = 0;
  int32_t PassCount = 0;  // passes of the whole run (bounded, see Calculate)

  // ==== Joint input: head =====================================================
  double SectionKind = 0;  // 1 welded, 2 rolled
  std::string JointLayout;       // "a", "b" or "c"
  std::string ColumnStiffening;  // "a".."d"
  double RotationMode = 0;
  double ExtensionStiffener = 0;  // 1 stiffened, 2 not
  double DiagonalStiffener = 0;   // 1 yes, 2 no
  double ColumnWebPlateRatio = 0;
  double BeamWebPlateRatio = 0;
  double GammaM0 = 0;
  double GammaM2 = 0;
  int32_t OutputLanguage = 1;

  // ==== Joint input: members (1 beam, 2 column) ===============================
  double fyFlange1 = 0, fuFlange1 = 0, fyWeb1 = 0, fuWeb1 = 0, h1 = 0, tWeb1 = 0;
  double bTop1 = 0, tfTop1 = 0, bBot1 = 0, tfBot1 = 0, aw1 = 0;
  double fyFlange2 = 0, fuFlange2 = 0, fyWeb2 = 0, fuWeb2 = 0, h2 = 0, tWeb2 = 0;
  double bTop2 = 0, tfTop2 = 0, bBot2 = 0, tfBot2 = 0, aw2 = 0;
  // Rolled sections only.
  double SectionArea1In = 0, HalfFirstMoment1 = 0;
  double SectionArea2In = 0, HalfFirstMoment2 = 0;
  std::string SectionName1, SectionName2;
  // SecondMoment1/2 are read for rolled sections and computed for welded
  // ones (see the section results).

  // ==== Joint input: tail ==================================================
  std::array<double, kJointRowPosTable> RowPos{};
  std::string ExtensionBoltRow;  // "y" or "n"
  int32_t BoltRowCount = 0;      // working row count; lowered when rows drop
  double fyPlate = 0, fuPlate = 0, tp = 0;
  double fyBacking = 0, tBacking = 0;
  double PlateHeight = 0, bp = 0;
  // Row marks per slot: entry i = 10 when a stiffener lies between rows i
  // and i + 1; entry 0 is set only by the column stiffener rule.
  std::array<TJointSlotArray, kJointSlots> RowMark{};
  double ePlate = 0;
  double awWeb = 0;
  double AvColumn = 0;
  std::string BoltGrade;  // trimmed of blanks on reading
  double fyb = 0, fub = 0;
  std::string BoltSize;
  double BoltS = 0, BoltE = 0;
  double As = 0, dBolt = 0;
  double kHead = 0, mNut = 0, nWasher = 0, tWasher = 0;
  double BeamSpan = 0;
  // Member ends 1..4 (entry 0 unused): the working set, scaled by the
  // iteration, and the given set as read.
  std::array<TJointEndForces, 5> EndForce{};
  std::array<TJointEndForces, 5> GivenEndForce{};
  double BeamAngle = 0;  // degrees

  // ==== Derived inputs =======================================================
  int32_t OtherSideKind = 0;  // 2 beam to column, 1 splice
  double dm = 0;              // mean of BoltS and BoltE
  double BoltLength = 0;      // Lb, the bolt elongation length

  // ==== Section results ======================================================
  double Area1 = 0, Area2 = 0;
  double Centroid1 = 0, Centroid2 = 0;
  double SecondMoment1 = 0, SecondMoment2 = 0;
  // On entry to the section procedures: the compressed flange (1 "Bot",
  // 2 "Top"); on return the axial share of the compression side.
  double AxialShare1 = 0, AxialShare2 = 0;
  TJointSlotReals MomentRes1{}, MomentRes2{};  // entry SlotIndex - 1
  double BeamShearRes = 0;   // N
  double ReducedMoment = 0;  // N mm
  int32_t SectionClass1 = 0, SectionClass2 = 0;

  // ==== T-stub geometry and effective lengths ===============================
  double ePlate2 = 0, eColumn = 0, mPlate = 0, mColumn = 0;
  double wPlate = 0, wColumn = 0, mxPlate = 0, exPlate = 0;
  double m2Plate = 0, m2Column = 0, m2ColumnB = 0;
  double AlphaColumn = 0, AlphaPlate = 0, AlphaStiffener = 0;
  TJointLeffTable LeffMode1{}, LeffMode2{};

  // ==== Bolt rows, T-stubs and bolts =======================================
  TJointGroupTable Mpl1{}, Mpl2{};
  TJointGroupTable ResColumn{}, ResPlate{};
  TJointGroupTable ModeColumn{}, ModePlate{};
  TJointRowTable RowRes{};
  TJointSlotInts RowCount{};
  double RowCountTotal = 0;
  std::array<TJointRowTable, kJointSlots> RowForce{};  // N, rows 1..
  TJointRowTable LeverArm{};                           // mm, rows 1..
  TJointSlotReals MomentSum{};                         // N mm
  double BoltShearCapacity = 0;                        // N
  int32_t RowDropFlag = 0;      // BoltGroupShear: 1 drops the last tension row
  std::string RowFlag;          // CountBoltRow: "y" one more row, "n" none
  int32_t RowCounter = 0;       // the counter CountBoltRow steps

  // ==== Web and flange components ==========================================
  double Beta = 0;
  double FlangeCompressionRes = 0;
  double ColumnWebCompressionWidth = 0;
  double ColumnWebCompressionRes = 0;
  TJointRowTable BeamWebTension{}, ColumnWebTension{}, WebRes{};
  TJointRowTable RowAxialShare{};  // entry i + 10 kept in the group pass
  double RowAxialFactor = 0;       // k of the web tension procedures
  double ColumnStressValue = 0;
  double AxialReference = 0;       // the beam flange check's axial reference

  // ==== Iteration control ====================================================
  int32_t RowShift = 0;  // 1 flush plate ("n"), 0 extended
  double MomentPrevious = 0;
  double ForceScale = 1;
  double PreviousLeverArm = 0;
  double GroupPass = 0;        // 0 single rows, 11 row groups
  double LeverArmChanged = 0;  // 11 when the pass restarted on the lever arm
  double PlasticLimitRow = 0;
  double PlasticLimitFlag = 0;  // 10 when set

  // ==== Tension zone and row forces ========================================
  TJointGroupTable LeffColumnSaved{};
  TJointRowTable RowGovernMark{};  // 10 own resistance, 12 pair rule, 0
  TJointRowTable PairShare{};
  double GroupBase = 0;
  double GroupSizeLimit = 0;
  double BoltTensionRes = 0;
  double PanelRemainder = 0;
  double CompressionRemainder = 0;
  double GroupLimit = 0;
  double GroupWebLimit = 0;

  // ==== Compression zone and column web panel ==============================
  double ShearPanelRes = 0;
  double ShearPanelAdd = 0;
  double PanelFactor = 1;
  double CompressionRes = 0;

  // ==== Stiffness and curve ==================================================
  TJointSlotReals JointLeverArm{};       // z
  TJointSlotReals PanelStiffness{};      // k1
  TJointSlotReals StiffColumnWebComp{};  // k2
  TJointSlotReals StiffBeamWeb{};        // always 1E15
  TJointSlotReals StiffBolt{};           // k10
  TJointSlotReals StiffEq{};
  TJointSlotReals InitialStiffness{};    // N mm / rad
  TJointSlotReals SavedRowForce{};       // the last row's force before the shear check
  TJointRowTable StiffColumnWebTens{};   // k3, rows 1..
  TJointRowTable StiffColumnFlange{};    // k4
  TJointRowTable StiffPlate{};           // k5
  TJointRowTable StiffRow{};             // keff
  double SumKh2 = 0;
  double SumKh = 0;
  double SingleRowFactor = 1;
  // The curve, points 1..26: moments (N mm) per slot and secant stiffness
  // (N mm / rad). Kept apart from RowMark, whose marks the stiffness and
  // the report still read after the curve is made.
  std::array<TJointSlotArray, kJointSlots> CurveMoment{};
  TJointSlotArray CurveStiffness{};

  // ==== Further fields and procedures of the calculation's stages ============
  // (Each stage adds what it needs below its own line; merges keep every
  // block.)
  // -- member sections and web components:
  // Class of a welded section with the compressed flange b x t (outstand
  // less the web and its welds of throat aw) and the web depth d between
  // the welds: the larger of the flange's and the web's class (1..4).
  static int32_t WeldedSectionClass(double b, double t, double tw, double aw, double fyFlange, double d,
                                    double fyWeb);
  // Reduction of a plate in compression for its relative slenderness:
  // 1 up to 0.673, else (lambda - 0.22) / lambda^2.
  static double PlateReduction(double lambda);
  // Class of a web in bending from its slenderness d / t_w (1..4).
  static int32_t WebClass(double dt, double fyWeb);
  // Class of a rolled section (flange b x tf, depth h, web tw, root radius r).
  static int32_t RolledSectionClass(double b, double tf, double h, double tw, double r, double fy);
  // N' and Q' of the beam end: its axial and shear force along and across
  // the beam (kN) for the beam angle.
  double BeamAxialAlong() const;
  double BeamShearAcross() const;
  // -- T-stubs and bolt rows:
  // -- tension zone, compression zone, stiffness:
  // Error numbers of these stages (a zero divisor or a result without
  // meaning stops the stage with its number).
  static constexpr int32_t kErrTensionZone = 51;      // no force for the first row
  static constexpr int32_t kErrCompressionZone = 52;  // beam without flange distance
  static constexpr int32_t kErrStiffness = 53;        // stiffness without a divisor
  // Order within a pass: PrepareTensionZone, ColumnWebPanel, RowLeverArms,
  // BeamCompressionSide (true: new iteration), CompressionZone,
  // MarkColumnStiffeners, AssignAllRowForces (true: the pass restarts with
  // BoltRowCount rows; check ErrorCode after each); after the moment sum and
  // ColumnStress, RowStiffness (lever arm test), and StiffnessCurve last.
  // Tension zone of a pass: effective lengths and T-stub resistances of the
  // column flange and the end plate (ResColumn, ResPlate).
  void PrepareTensionZone();
  // Shear resistance of the column web panel (ShearPanelRes).
  void ColumnWebPanel();
  // Lever arms of the rows (the last dropped when it has none) and their
  // shares of the beam's axial force.
  void RowLeverArms();
  // Beam shear, moment under shear and flange compression; true when the
  // flange has no compression left and a new iteration must start.
  bool BeamCompressionSide();
  // Column web in compression and the governing compression capacity.
  void CompressionZone();
  // Marks of the column's stiffeners at the beam flanges.
  void MarkColumnStiffeners();
  // One assignment of the row forces (GroupPass 0: rows alone, 11: row
  // groups); true when a row got no force and the pass must restart.
  bool AssignRowForces();
  // Both assignments with the group lengths between them; true on restart.
  bool AssignAllRowForces();
  // Row stiffness coefficients, the equivalent lever arm and stiffness.
  void RowStiffness();
  // Panel and column web stiffness, the 26 points of the curve.
  void StiffnessCurve();
  // The curve's moment ratio and stiffness ratio of point j (1..26).
  static double CurveRho(int32_t j);
  static double CurveMu(int32_t j);
  // Effective lengths of row i as the force assignment and the stiffness
  // read them: the column flange's mode 1 length and the end plate's.
  double ColumnRowLength(int32_t i) const { return LeffMode1[size_t(i)]; }
  double PlateRowLength(int32_t i) const { return LeffMode2[size_t(i)]; }
  // -- iteration and outputs:
  // What a stage of a pass asks of the run: go on, restart the pass (back
  // to the force scaling) or start a new iteration.
  enum TPassStep : int32_t { psGoOn = 0, psRestartPass = 1, psNewIteration = 2 };
  // The tension zone, the compression zone and web panel and the row forces
  // of the single-row and the group pass of one pass, in their order.
  TPassStep ZonesAndRowForces();
  // Bounds of one run: iterations, and passes of the whole run.
  static constexpr int32_t kMaxIterations = 1000;
  static constexpr int32_t kMaxPasses = 5000;
  // The factor that scales the member-end forces to momentPrevious (N mm)
  // for the working beam moment (kNm); 1 when either gives 0.
  static double ForceScaleFor(double momentPrevious, double beamMoment);
  // The web panel's transformation parameter for the far beam's moment
  // (kNm) and the moment resistance (N mm): |1 - M 10^6 / MomentSum| kept
  // within (0, 2].
  static double BetaFor(double farMoment, double momentSum);
  // True when the moment the forces were scaled to and the moment found
  // agree within 1/10000.
  static bool MomentSettled(double momentPrevious, double momentSum);
  // One line of the moment-rotation file from a moment (N mm) and a secant
  // stiffness (N mm / rad), both cut to whole N m; false (line untouched)
  // when the stiffness cuts to 0 or a value is not finite.
  static bool CurveLine(double moment, double stiffness, std::string& line);
  // The two outputs of a sound run, made in memory first (lines without
  // their ends) and then written whole.
  std::vector<std::string> ReportBuffer;
  std::vector<std::string> CurveBuffer;
  // Lines of earlier runs, emptied, kept for their storage: the next run's
  // lines are written into them instead of new strings. A new run's state
  // takes them over (they hold no value of a run).
  std::vector<std::string> SpareLines;
  std::string ReportScratch;  // a detail-text line before its tab marks go
  // An empty line appended to lines, made of a spare one when there is one.
  std::string& NewLine(std::vector<std::string>& lines);
  // The lines of lines go to the spares; lines is left empty.
  void RecycleLines(std::vector<std::string>& lines);
  // A detail-text line: text with its tab marks expanded.
  void AddReportLine(std::string_view text);
  // A detail-text line: text n (see ReportText) as a format of args, its
  // tab marks expanded.
  void AddReportFormat(int32_t n, std::span<const TFormatArg> args);
  // Writes the buffers to the two files, or adds them to the line lists.
  void WriteOutputs();

  // ==== Entry and run ========================================================

  // Calculates the joint of one input file; WriteToFiles on writes the
  // detail text and the curve beside it, off adds their lines to the lists
  // (emptied first). Returns the result code.
  int32_t Execute(const std::string& inputFileName, bool writeToFiles,
                  std::vector<std::string>* reportLines, std::vector<std::string>* curveLines,
                  int32_t language);
  // The same from an input held in memory; the outputs go to the lists.
  int32_t ExecuteText(std::string_view inputText, std::vector<std::string>* reportLines,
                      std::vector<std::string>* curveLines, int32_t language);

  // The whole calculation (reading, iteration, outputs); the result code.
  // It begins with StartCalculation(inputFileName), which reads InputText
  // instead when InputFromText is on, and stops at a non-zero code.
  int32_t Calculate(const std::string& inputFileName);

  // The first stage of Calculate: a fresh state, the input read (from the
  // file, or InputText when set) and completed. 0, or the refusal's code
  // with ErrorLine, or the code of a failed completion step.
  int32_t StartCalculation(const std::string& inputFileName);
  // A fresh state for the next run (every table cleared, the slot advanced):
  // a case calculated alone and after others gives the same result.
  void ResetRun();
  // Reads the values of an input text in order; 0 or a refusal code.
  int32_t ReadInput(std::string_view text);
  // Derived inputs, section properties, T-stub geometry and alphas.
  void CompleteInput();

  int32_t Slot() const { return SlotIndex - 1; }
  // The slot after this one (the high-shear beam resistance goes there).
  int32_t NextSlot() const { return SlotIndex == kJointSlots ? 0 : SlotIndex; }
  bool Extended() const { return ExtensionBoltRow == "y"; }

  // ==== Text and formatting ==================================================

  // 1-based position of pattern in text at or after start; 0 when not found.
  static int32_t PosFrom(int32_t start, std::string_view text, std::string_view pattern);
  // Each "#TAB" moves the text after it to the next tab stop (40, 50, 74).
  static std::string ExpandTabs(std::string_view text);
  // The same appended to out (columns count from the start of text).
  static void AppendExpandedTabs(std::string& out, std::string_view text);
  // Format with one more field: "%MF[k]" formats a real as quantity kind k
  // with its unit. Raises EConvertError for a malformed field.
  static std::string FormatWithUnits(std::string_view format, std::span<const TFormatArg> args);
  static std::string FormatWithUnits(std::string_view format, std::initializer_list<TFormatArg> args) {
    return FormatWithUnits(format, std::span<const TFormatArg>(args.begin(), args.size()));
  }
  // The same appended to out (the detail text's lines reuse their storage).
  static void AppendWithUnits(std::string& out, std::string_view format, std::span<const TFormatArg> args);
  // value, given in the unit of kind (1..15), in the display unit with its
  // name; empty for another kind. "." is the decimal separator always.
  static std::string FormatQuantity(int32_t kind, double value);
  // The same appended to out.
  static void AppendQuantity(std::string& out, int32_t kind, double value);
  static void FormatReal(std::string_view format, std::string& result, double value);
  static double Cube(double x) { return x * x * x; }
  static double TruncReal(double x);
  static double FloorReal(double x);
  void NumberedText(std::string_view prefix, int32_t n, std::string& result, std::string_view suffix);
  // Text n (1..132) of the detail text from the document text table (read
  // once per thread and table; safe for calculators on several threads).
  static const std::string& ReportText(int32_t n);

  // ==== Member sections ======================================================
  void ComputeSectionProperties(int32_t member);
  double ComputeEffectiveSection(int32_t member);
  void ComputeMomentResistanceByClass(int32_t member);
  void BeamShearResistance();
  void BeamMomentUnderShear();
  void EffectiveMomentUnderShear(double rhoV);

  // ==== T-stub geometry and effective lengths ================================
  void ComputeTStubGeometry();
  void AlphaFromChart(double lambda2, double& lambda1, double& result);
  void EffectiveLengths(double alpha, double m, TJointLeffTable& leffMode2, TJointLeffTable& leffMode1,
                        double e);
  void EndPlateEffectiveLengths();

  // ==== Bolt rows, T-stubs and bolts =========================================
  // nb: bolts of the row or group on entry, governing mode (1..3) on return.
  void TStubResistance(double& nb, double mpl1, char side, int32_t row, double& result, double as,
                       double fubolt, double fu, double t, double dmean, double e, double m, double mpl2);
  void BoltRowResistances(double m, double e, double dmean, double t, double fy, double fu, char side,
                          TJointLeffTable& leffMode1, TJointLeffTable& leffMode2);
  void SelectRowResistances();
  void SelectGroupLengths(TJointLeffTable& leffMode1, TJointLeffTable& leffMode2);
  void CountBoltRow(int32_t& counter);
  void BoltGroupShear();
  void SumRowMoments();

  // ==== Web and flange components ============================================
  void BeamFlangeCompressionResistance(double& result);
  void ColumnWebCompressionResistance(double& width, double& result, double t);
  void ShearInteractionOmega(double& result, double b, double t);
  void ShearInteractionOmegaReport(double& result, double b, double t);
  void ColumnWebTensionResistance(double t, double b, double& result);
  void ColumnWebTensionResistanceReport(double t, double b, double& result);
  void BeamWebTensionResistance(double b, double t, double& result);
  void BeamWebTensionResistanceReport(double b, double t, double& result);
  void ColumnStress(double& result);

  // ==== Outputs ==============================================================
  void WriteReport();
  void WriteForceLine(std::string_view end, double m, double t, double n);
  void WriteMomentRotationFile();
};
