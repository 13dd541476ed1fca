// What the perspective window does to the active view and to the model's
// stored perspectives: the shown angles, the distance slider's square scale,
// typed angles, the three axis directions, and storing, recalling, matching
// and deleting named perspectives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/devices/ProjObj.h"
#include "model/stores/PerspObj.h"

class TViewData;

// Whole degrees 0..359: below -359 first modulo 360, a negative value gets
// 360 added, 360 or more is taken modulo 360.
int32_t NormalisedAngle(int32_t degrees);
// An angle of the view as the angle edits show it: rounded (halves to the
// even neighbour) and normalised.
int32_t ShownAngle(double degrees);

// The distance slider: positions 0 to 100 on a square scale between dmin and dmax.
constexpr int32_t kDistanceSteps = 100;
double SliderDistance(int32_t position, double dmin, double dmax);
int32_t SliderPosition(double distance, double dmin, double dmax);

// A typed angle: a whole number from -1 to 360. False with a message for
// the user when the text is no such number.
bool ParseAngleText(const std::string& text, int32_t& degrees, std::string& error);

// The three axis directions of the window, and none.
enum class TPerspDirection : uint8_t { Front, Top, Side, None };

class TPerspectiveEdits {
 public:
  TPerspectiveEdits(TViewData& view, TPerspObj& perspectives) : view_(view), store_(perspectives) {}

  // The view's angles as shown (H, V, P) and whether its distance shows.
  void ShownAngles(int32_t out[3]) const;
  bool DistanceShown() const;
  // Angle 0 H, 1 V, 2 P from its edit's text: normalised, applied with the
  // view's other two angles and returned for the edit; a bad text changes
  // nothing and returns false with the message.
  bool ApplyAngleText(int32_t which, const std::string& text, int32_t& shown, std::string& error);
  void ApplyAngle(int32_t which, int32_t degrees);
  // The slider's position applied as the view's distance (perspective only).
  void ApplySliderPosition(int32_t position, double dmin, double dmax);
  void SetProjection(TProjection mode);
  bool HasProjection(TProjection mode) const;
  // The view turned to an axis direction and fitted to the model; which
  // direction the view's angles are within 0.0001 degrees.
  void SetDirection(TPerspDirection d);
  TPerspDirection Direction() const;

  // The stored perspectives: 0 for none.
  int64_t Matching() const;
  // Stores the view's perspective under the name (cut to 12 characters);
  // a perspective of that name is replaced only when confirm says so.
  // False when nothing was stored.
  bool Store(const std::string& name, const std::function<bool()>& confirmReplace);
  // Gives the view the stored perspective and fits it; false for no such one.
  bool Recall(const std::string& name);
  // Deletes the named perspective when confirm says so; false when nothing went.
  bool Delete(const std::string& name, const std::function<bool()>& confirm);
  // The names in the table's order after sorting it by name.
  void SortedNames(std::vector<std::string>& names);

 private:
  TViewData& view_;
  TPerspObj& store_;
};
