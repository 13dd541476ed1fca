#include "foundation/settings/UnitSystem.h"

#include "foundation/settings/ShellHooks.h"

TUnitSystem CurrentUnits{};
TUnitSystem DefaultUnits{};

namespace {

const TQuantityKind kKinds[kQuantityKindCount] = {
    {"SIZE", 1848, 4, 5},
    {"COORD", 1853, 4, 5},
    {"ANGLE", 1854, 1, 5},
    {"THICKNESS", 1849, 4, 5},
    {"BEAMLENGTH", 1850, 4, 5},
    {"AREA", 1865, 4, 5},
    {"VOLUME", 1868, 4, 5},
    {"INERTIA", 1869, 4, 5},
    {"SURFACE", 1851, 4, 5},
    {"XSECTIONSIZE", 1864, 4, 5},
    {"MASS", 1886, 1, 5},
    {"TEMPERATURE", 1876, 1, 5},
    {"TEMPERATUREVAR", 1877, 1, 5},
    {"THERMALEXP", 1884, 1, 5},
    {"DENSITY", 1887, 4, 5},
    {"MASSPERLENGTH", 1878, 4, 5},
    {"YOUNG", 1883, 18, 5},
    {"LOADFORCE", 1871, 3, 5},
    {"LOADMOMENT", 1872, 18, 5},
    {"LOADLINEFORCE", 1873, 18, 5},
    {"LOADLINEMOMENT", 1875, 123, 5},
    {"LOADSURFACEFORCE", 1874, 18, 5},
    {"ROTSTIFFNESS", 1856, 53, 3},
    {"STIFFNESS", 1857, 18, 3},
    {"LINESTIFFNESS", 1858, 123, 3},
    {"SURFSTIFFNESS", 1860, 123, 3},
    {"LINEROTSTIFFNESS", 1859, 368, 3},
    {"DISPLACEMENT", 1889, 4, 5},
    {"ROTATION", 1890, 2, 5},
    {"FORCE", 1891, 3, 5},
    {"MOMENT", 1892, 18, 5},
    {"LINEFORCE", 1893, 18, 5},
    {"LINEMOMENT", 1894, 123, 5},
    {"SURFFORCE", 1895, 18, 5},
    {"STRESS", 1896, 18, 5},
    {"TIME", 1880, 2, 5},
    {"PERIOD", 1901, 2, 5},
    {"FREQUENCY", 1899, 1, 5},
    {"CIRCULARFREQUENCY", 1900, 4, 5},
    {"GRAVITY", 1881, 8, 5},
    {"VELOCITY", 1902, 8, 5},
    {"LIMITSTRESS", 1903, 18, 5},
    {"REINFORCEMENT", 1897, 25, 5},
    {"CRACK", 1898, 4, 5},
    {"GAP", 1904, 4, 3},
    {"MODALDISPLACEMENT", 1905, 1, 5},
    {"MODALROTATION", 1906, 1, 5},
    {"INFFORCE", 1915, 1, 5},
    {"INFMOMENT", 1916, 4, 5},
    {"WARPING", 1908, 4, 5},
    {"STATMOMENT", 1909, 4, 5},
    {"DIAMETER", 1911, 4, 5},
    {"REBARDISTANCE", 1912, 4, 5},
    {"STEELCHECK", 1910, 1, 5},
    {"POISSON", 1913, 1, 5},
    {"INTVAR", 1914, 1, 5},
    {"AGGREGATESIZE", 1917, 1, 5},
    {"SAFETYFACTOR", 1918, 1, 5},
    {"COMBFACTOR", 1919, 1, 5},
    {"LIMITINGSTRAIN", 1920, 1, 5},
    {"BUCKLINGFACTOR", 1921, 1, 5},
    {"REINFORCEMENTAREA", 1922, 4, 5},
    {"ADJUSTMENTRATIO", 1924, 1, 5},
    {"INTERFACELOC", 1925, 1, 5},
    {"SEISMICEQCOEFF", 1926, 1, 5},
    {"BETAFACTOR", 1927, 1, 5},
    {"LOADPOSITIONRATIO", 1928, 1, 5},
    {"ECCENTRICITY", 1929, 4, 5},
    {"COMPSTRREDFACTOR", 1930, 1, 5},
    {"CREEPING", 1931, 1, 5},
    {"DIMSIZE", 1947, 4, 5},
    {"DIMANGLE", 1948, 1, 5},
    {"DIMSYMBOL", 1949, 4, 5},
};

}  // namespace

const TQuantityKind* QuantityKind(int32_t kind) {
  return kind >= 1 && kind <= kQuantityKindCount ? &kKinds[kind - 1] : nullptr;
}

std::string GetQuantityKey(int32_t kind) {
  const TQuantityKind* k = QuantityKind(kind);
  return k ? std::string(k->key) : std::to_string(kind);
}

std::string GetQuantityCaption(int32_t kind) {
  const TQuantityKind* k = QuantityKind(kind);
  return k ? ProgramText(k->caption) : std::string();
}
