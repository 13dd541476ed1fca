// What the triangles of a mesher store use, and whether compacting the store
// would change anything but the numbers of what it keeps.
#pragma once

#include <cstdint>

#include "mesher/MeshArena.h"
#include "mesher/TopoClass.h"

// By point and by line whether a triangle uses it, and how many points from
// a given first one on none uses.
struct TStoreUse {
  TArenaVector<char> point, line;
  int32_t unusedFrom = 0;
};

// Whether compacting the store would only drop what no triangle uses and
// keep the rest in its order as it stands: every polygon a triangle whose
// corners are the first ends of its lines, in turn, or emptied; no line of
// a triangle marked or with both ends at one point, nor two with the same
// ends in the same direction, and no two of their points at the same place
// (the compaction joins those), and each line's count of uses the number
// of triangles that hold it (the compaction counts them anew). The store is then to serve as its
// compaction would, but for the numbers, where each point's own lists hold
// every line of a triangle it ends and every triangle it is a corner of,
// and each line's list its triangles: looked at for the triangles from
// listedBefore on, known of those before (a store whose rounds keep them
// current since it was last compacted). Fills use.
bool CompactsInPlace(const TTopoClass& s, int32_t first, int32_t listedBefore, TStoreUse& use);

// Takes out of each line's polygon list the polygons from `from` on that
// hold lines but not that one: the meshing of a front splits its polygons
// and leaves them listed at the lines they gave away, where the compaction
// would drop such a line or list only the polygons that hold it.
void DropStalePolygonsOfLines(TTopoClass& s, int32_t from);
