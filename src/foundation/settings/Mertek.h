// Units of measure: for one quantity, the list of its units with their
// factors and names, the internal unit in which the program stores values,
// the unit in which they are shown and typed, and the number format. Every
// value the program shows, reads, prints or reports goes through one of these.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/text/FloatText.h"

class TMertekObj {
 public:
  explicit TMertekObj(int32_t unitCount);
  virtual ~TMertekObj() = default;

  int32_t BaseUnit = 1;        // internal unit of stored values
  int32_t UnitCount;
  int32_t Decimals = 2;        // digits after the separator in fixed form
  bool ExponentForm = false;
  int32_t DisplayUnit = 1;     // unit in which values are shown and typed
  int32_t ExponentDigits = 3;  // significant digits of the mantissa in exponent form
  int32_t FixedPrecision = 9;  // more integer digits than this switch to exponent form
  // Characters of which a text must consist to count as zero; the decimal
  // separator is the one in force at construction.
  std::bitset<256> ZeroChars;

  // Units are numbered 1 to UnitCount; another index has factor 1 and no name.
  // A unit that converts otherwise than by its factors overrides Convert
  // and answers ConvertsByFactors false.
  virtual double Convert(int32_t from, int32_t to, double x) const;
  virtual bool ConvertsByFactors() const { return true; }
  virtual double ToInternal(int32_t unit, double x) const;
  virtual void ToInternalVar(double& x, int32_t unit) const;
  virtual void FromInternalVar(double& x, int32_t unit) const;
  virtual std::string GetUnitNameOf(int32_t unit) const = 0;
  virtual std::string GetUnitCaption(int32_t unit) const;
  virtual double GetFactor(int32_t unit) const = 0;
  virtual bool IsMetricUnit(int32_t unit) const;
  virtual bool IsImperialUnit(int32_t unit) const;

  std::string GetUnitName() const;
  double DisplayToBase(double x) const;
  double BaseToDisplay(double x) const;

  // x in the internal unit, written in the display unit by the settings.
  std::string FormatValue(double x, bool showUnit, bool normalizeZero = true, bool normalizeZero2 = true) const;
  // FormatValue(x, false) written at buffer (kFloatTextMax characters), for
  // the tables' exports that write millions of them; its length.
  size_t FormatValueTo(char* buffer, double x) const;
  // The same for x already in the display unit.
  size_t FormatShownTo(char* buffer, double shown) const;
  // x already in the display unit.
  std::string FormatDisplayValue(double x, bool showUnit, bool normalizeZero = true, bool normalizeZero2 = true) const;
  // x given in unit u.
  std::string FormatFromUnit(int32_t u, double x, bool showUnit, bool normalizeZero = true) const;
  // x in the internal unit with d decimals (-1: exponent form), never with the unit name.
  std::string FormatDecimals(double x, int32_t d, bool normalizeZero = true, bool normalizeZero2 = true) const;
  // The same text written at buffer (kFloatTextMax characters); its length.
  size_t FormatDecimalsTo(char* buffer, double x, int32_t d) const;
  std::string FormatConverted(int32_t from, int32_t to, double x, TFloatFormat kind, int32_t precision,
                              int32_t digits, bool showUnit, bool normalizeZero, bool normalizeZero2) const;
  // The power of ten of the display value, back in the internal unit.
  double DecadeValue(double x) const;
  // The power of ten nearest to the display value (its logarithm rounded),
  // back in the internal unit; a value that is not positive and finite stays.
  double NearestDecade(double x) const;
  void NormalizeZeroText(std::string& text) const;

 private:
  // The end of FormatShownTo and FormatDecimalsTo for a quick fixed text of
  // n characters (zero: every digit 0): a text that counts as zero becomes
  // "0"; the length.
  size_t ZeroFixedText(char* buffer, size_t n, bool zero, int32_t decimals, char separator) const;
  std::string NumberText(int32_t from, int32_t to, double x, TFloatFormat kind, int32_t precision,
                         int32_t digits, bool normalize) const;
  std::string SettingsNumberText(int32_t from, double x, bool normalize) const;
  std::string WithUnit(std::string text, int32_t unit, bool showUnit) const;
};

// FormatValueTo (or FormatDecimalsTo with set decimals) for many values of
// one unit, the conversion's factors asked once where the unit converts by
// them alone and the fixed form's quick way set up once: the same
// operations on the same factors, so the texts are FormatValueTo's to the
// byte. The unit's settings and the decimal separator must stay as they are
// while it is used.
class TValueTextWriter {
 public:
  explicit TValueTextWriter(const TMertekObj& unit);
  // FormatDecimalsTo's texts with d decimals (-1: exponent form).
  TValueTextWriter(const TMertekObj& unit, int32_t d);
  size_t Write(char* buffer, double x) const {
    // A division by 1 gives its dividend exactly: left out there.
    const double shown = !byFactors_ ? unit_.Convert(unit_.BaseUnit, unit_.DisplayUnit, x)
                         : toOne_    ? x * from_
                                     : x * from_ / to_;
    bool zero = false;
    if (const size_t n = fixed_.Write(buffer, shown, separator_, zero)) {
      // A text of zeros, its sign and the separator counts as zero.
      if (!zero || !zeroSeparator_) return n;
      buffer[0] = '0';
      return 1;
    }
    return decimalsGiven_ ? unit_.FormatDecimalsTo(buffer, x, decimals_) : unit_.FormatShownTo(buffer, shown);
  }
  // Write's texts of count floats, the first at first and each next stride
  // bytes on, one after another from out, where they are written the quick
  // way (see TFixedTexts::WriteRun): ends[i] is base plus the end of the
  // i-th text counted from out. It stops before the first value that needs
  // Write: the number of texts written.
  size_t WriteRun(char* out, const void* first, size_t stride, size_t count, size_t base, size_t* ends) const {
    if (!byFactors_) return 0;
    return fixed_.WriteRun(out, first, stride, count, from_, to_, !toOne_, separator_, zeroSeparator_, base, ends);
  }

 private:
  const TMertekObj& unit_;
  bool byFactors_;
  double from_ = 1, to_ = 1;
  bool toOne_ = true;  // to_ is 1
  bool decimalsGiven_ = false;
  int32_t decimals_ = 0;
  char separator_;
  TFixedTexts fixed_;
  bool zeroSeparator_;  // the separator is one of the unit's zero characters, or there are no decimals
};

// Length: mm, cm, dm, m, in, ft, yd (reference unit m).
class THosszMertek : public TMertekObj {
 public:
  THosszMertek() : TMertekObj(7) {}
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
  bool IsMetricUnit(int32_t unit) const override { return unit >= 1 && unit <= 4; }
  bool IsImperialUnit(int32_t unit) const override { return unit >= 5 && unit <= 7; }
};

// Area: the length units squared.
class TTeruletMertek : public THosszMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Volume: the length units cubed.
class TTerfogatMertek : public THosszMertek {
 public:
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Angle: degree, rad, mrad (reference unit degree).
class TSzogMertek : public TMertekObj {
 public:
  TSzogMertek() : TMertekObj(3) {}
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Force: N, daN, kN, MN, lbf, kips (reference unit kN).
class TEroMertek : public TMertekObj {
 public:
  TEroMertek() : TMertekObj(6) {}
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
  bool IsMetricUnit(int32_t unit) const override { return unit >= 1 && unit <= 4; }
  bool IsImperialUnit(int32_t unit) const override { return unit >= 5 && unit <= 6; }
};

// Mass: kg, q, t, lb (reference unit kg).
class TTomegMertek : public TMertekObj {
 public:
  TTomegMertek() : TMertekObj(4) {}
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
  bool IsMetricUnit(int32_t unit) const override { return unit >= 1 && unit <= 3; }
  bool IsImperialUnit(int32_t unit) const override { return unit == 4; }
};

// Temperature: degrees Celsius and Fahrenheit, converted with the offset.
class THoMertek : public TMertekObj {
 public:
  THoMertek() : TMertekObj(2) {}
  double Convert(int32_t from, int32_t to, double x) const override;
  bool ConvertsByFactors() const override { return false; }
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
  bool IsMetricUnit(int32_t unit) const override { return unit == 1; }
  bool IsImperialUnit(int32_t unit) const override { return unit == 2; }
};

// Time: ms, s (reference unit s).
class TIdoMertek : public TMertekObj {
 public:
  TIdoMertek() : TMertekObj(2) {}
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Frequency: Hz, kHz (reference unit Hz).
class TFrekvMertek : public TMertekObj {
 public:
  TFrekvMertek() : TMertekObj(2) {}
  std::string GetUnitNameOf(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Dimensionless: one unit without a name; values are never converted.
class TNullMertek : public TMertekObj {
 public:
  TNullMertek() : TMertekObj(1) {}
  double Convert(int32_t from, int32_t to, double x) const override;
  bool ConvertsByFactors() const override { return false; }
  std::string GetUnitNameOf(int32_t unit) const override;
  std::string GetUnitCaption(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};

// Percent: values are stored and shown as they are.
class TSzazalekMertek : public TNullMertek {
 public:
  TSzazalekMertek();
  std::string GetUnitNameOf(int32_t unit) const override;
  std::string GetUnitCaption(int32_t unit) const override;
};

// Per mille: an internal ratio is shown multiplied by 1000, in both directions;
// callers that read a typed per-mille value divide it by 1000 themselves.
class TEzrelekMertek : public TNullMertek {
 public:
  TEzrelekMertek();
  double Convert(int32_t from, int32_t to, double x) const override;
  std::string GetUnitNameOf(int32_t unit) const override;
  std::string GetUnitCaption(int32_t unit) const override;
  double GetFactor(int32_t unit) const override;
};
