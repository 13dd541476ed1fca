// The program-wide set of table layouts whose rows are out of date: a table
// that changes model data marks every layout that shows it, and a table of a
// marked layout rebuilds its rows when it is next brought up to date.
// Layout numbers above kLastRefreshLayout have no mark and are never dirty.
#pragma once

#include <cstdint>
#include <initializer_list>

inline constexpr int32_t kLastRefreshLayout = 135;

void MarkLayoutDirty(int32_t layout);
void MarkLayoutsDirty(std::initializer_list<int32_t> layouts);
bool IsLayoutDirty(int32_t layout);
void ClearLayoutDirty(int32_t layout);
// Every mark goes (the table browser does this when it opens).
void ClearLayoutRefreshSet();
