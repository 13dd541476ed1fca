// The change of one value of a stored line load on domains: an end
// intensity or a coordinate of one of its points. The whole line load is
// laid again over the domains and free surface elements of its plane; the
// new pieces and polygon are made first and take the old ones' place only
// once complete, so a distribution that fails leaves the old line load as
// it was, and the line load keeps its number.
#pragma once

#include <cstdint>
#include <string>

class TKorvDataBase;

// The answers of EditLineLoad.
constexpr int32_t kLineLoadInvalidPoint = 1, kLineLoadRefused = 2, kLineLoadNotHandled = 3, kLineLoadAccepted = 4;

// What the value is: the start or end value (polygon point 1 or the last)
// of px, py, pz or m, or the x, y or z coordinate of a point.
enum class TLineLoadField : uint8_t { Px, Py, Pz, M, X, Y, Z };

// Sets field of point `point` (from 1) of polygon `polygon` to value
// (internal unit) and lays the line load again. An intensity of an inner
// point is not handled. A moved point must stay in the polygon's plane
// (kLineLoadInvalidPoint). A distribution that fails gives kLineLoadRefused
// with the first reason in message, and nothing changes. commit false only
// checks.
int32_t EditLineLoad(TKorvDataBase& db, int32_t polygon, int32_t point, TLineLoadField field, double value,
                     bool commit, std::string& message);
