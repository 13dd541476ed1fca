// Standard rolled and hollow sections as solid outlines: the outline with its
// root, toe and corner radii, and the section record whose area and second
// moments are integrated from that outline.
#pragma once

#include "ProfileTable.h"
#include "sections/SzelvenyList.h"

// The shape family a row's kind belongs to (record byte 67).
uint8_t FamilyOf(ProfileKind kind);

// Appends the row's section to the list. Throws std::runtime_error when the
// dimensions cannot make the shape (radii that do not fit, walls that meet).
void AddProfile(TSzelvenyList& list, TSzelvenyList& scratch, const ProfileRow& row);
