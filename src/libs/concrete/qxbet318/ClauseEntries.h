// The clause libraries' entries that the basics library's own functions
// reach through the function table (the BETON_ wrappers' are in
// BetonWrapperEntries.h): their slots and the function types they are
// called by. A call through any other type than the entry's own is
// undefined however alike the two are, so each clause library checks its
// declarations against these types, and a caller that holds a result block
// as bytes hands it over as a pointer to the entry's record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/KolWapRecords.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"
#include "libs/concrete/qxbet318/SectionRecord.h"

// The packed result records of the NEN 6720 rules; the basics library
// reads them as bytes at fixed offsets and knows only their sizes.
struct Nen9921Record;
struct Nen872Record;
struct Nen873Record;

namespace concrete::clause {

// Constructors and delete functions of the code data (int and void slots).
constexpr int kSlotNenCreateBeton = 205;
constexpr int kSlotNenCreateBetonStaal = 209;
constexpr int kSlotNenCreateVoorspanStaal = 214;
constexpr int kSlotEc2CreateBeton = 188;
constexpr int kSlotEc2CreateBetonStaal = 189;
constexpr int kSlotNenDeleteBeton = 183;
constexpr int kSlotNenDeleteBetonStaal = 185;
constexpr int kSlotNenDeleteVoorspanStaal = 187;
constexpr int kSlotEc2DeleteBeton = 38;
constexpr int kSlotEc2DeleteBetonStaal = 39;
constexpr int kSlotNenDeleteResult = 190;
constexpr int kSlotEc2DeleteResult = 40;

using NenCreateBetonFn = int32_t (*)(BetonDllTable*, double, int32_t, int32_t, int32_t, double, double, double,
                                     double, NenBetonGegevens**);
using NenCreateSteelFn = int32_t (*)(BetonDllTable*, int32_t, int32_t, NenBetonStaalGegevens**);
using NenCreatePrestressFn = int32_t (*)(BetonDllTable*, int32_t, int32_t, NenVoorspanStaalGegevens**);
// The Eurocode 2 data are untyped.
using Ec2CreateBetonFn = int32_t (*)(BetonDllTable*, double, int32_t, double, double, double, void**);
using Ec2CreateSteelFn = int32_t (*)(BetonDllTable*, double, int32_t, double, void**);
template <class Data>
using DeleteDataFn = void (*)(BetonDllTable*, Data**);
using DeleteResultFn = void (*)(BetonDllTable*, DrsnRecord*);

// The NEN 6720 rules of the section design (int slots).
constexpr int kSlotNenDesign = 236;
constexpr int kSlotNenAtXmax = 245;
constexpr int kSlotNenBending = 241;
constexpr int kSlotNenMinimum = 226;
constexpr int kSlotNenCrackFull = 243;
constexpr int kSlotNenCrackPartial = 244;
constexpr int kSlotNenCrackType = 242;
constexpr int kSlotNenEccentricity = 253;
constexpr int kSlotNenDimensions = 250;
// The Eurocode 2 ones (int slots unless named otherwise).
constexpr int kSlotEc2Design = 190;
constexpr int kSlotEc2AtXmax = 191;
constexpr int kSlotEc2Bending = 186;
constexpr int kSlotEc2Cracking = 194;
constexpr int kSlotEc2BeamMinimum = 197;
constexpr int kSlotEc2ColumnMinimum = 198;
constexpr int kSlotEc2Crack = 195;
constexpr int kSlotEc2SlabThickness = 31;  // double
constexpr int kSlotEc2ColumnSize = 22;     // double

// Sizes of the result blocks the rules fill.
constexpr size_t kNenCrackFullBlock = 144;
constexpr size_t kNenCrackPartialBlock = 128;
constexpr size_t kEc2CrackBlock = 72;
constexpr size_t kNenMinimumBlock = 96;
constexpr size_t kEc2BendingBlock = 56;
constexpr size_t kEc2CrackingBlock = 48;
constexpr size_t kEc2BeamMinimumBlock = 24;

using DesignFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, int32_t, int32_t, double, double,
                             MateriaalRecord*, int32_t, int32_t, double, double, double, double*, double*, int32_t*);
using Ec2DesignFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, int32_t, double, double,
                                MateriaalRecord*, double*, double*, int32_t*);
// Both codes' tensile steel at the greatest compression zone.
using AtXmaxFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, int32_t, double, double, int32_t, MateriaalRecord*,
                             double*, double*, int32_t*);
using NenBendingFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, int32_t, int32_t, double, double,
                                 double, double*, int32_t*);
using NenMinimumFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, int32_t, int32_t, double, double,
                                 double, double*, Nen9921Record*, int32_t*);
// The Eurocode 2 capacity and the minimum for crack control fill untyped blocks.
using Ec2BlockFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, void*, int32_t*);
using Ec2BeamMinimumFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, double*, void*, int32_t*);
using Ec2ColumnMinimumFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, int32_t*);
template <class Record>
using NenCrackFn = int32_t (*)(BetonDllTable*, DrsnRecord*, int32_t, double, double, double, double, int32_t,
                               int32_t, double, double, double, int32_t, Record*, int32_t*);
using NenCrackFullFn = NenCrackFn<Nen872Record>;
using NenCrackPartialFn = NenCrackFn<Nen873Record>;
using Ec2CrackFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, int32_t, void*, int32_t*);
using CrackTypeFn = int32_t (*)(BetonDllTable*, DrsnRecord*, double, double, int32_t*);
using EccentricityFn = int32_t (*)(const BetonDllTable*, const int32_t*, double, double, double, double*, int32_t*);
using DimensionsFn = int32_t (*)(const BetonDllTable*, double, double, double, int32_t, int32_t, int32_t, int32_t,
                                 double, double*, double*, int32_t*);
using Ec2SlabThicknessFn = double (*)(BetonDllTable*);
using Ec2ColumnSizeFn = double (*)(BetonDllTable*, int32_t);

// The column reinforcement routines of both codes (void slots) and the
// Eurocode 2 least number of bars (int slot).
constexpr int kSlotVbcColumn = 181;
constexpr int kSlotEc2Column = 35;
constexpr int kSlotEc2MinimumBars = 156;
using ColumnRoutineFn = void (*)(BetonDllTable*, KolWapInvoer*, KolWapResultaat*);
using MinimumBarsFn = int32_t (*)(BetonDllTable*);

}  // namespace concrete::clause
