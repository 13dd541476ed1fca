#include "solver/GaussQuadrature.h"

namespace solver {

namespace {

const double kAbscissa[5][5] = {
    {0.0},
    {-0.577350269189626, 0.577350269189626},
    {-0.774596669241483, 0.0, 0.774596669241483},
    {-0.861136311594053, -0.339981043584856, 0.339981043584856, 0.861136311594053},
    {-0.906179845938664, -0.538469310105683, 0.0, 0.538469310105683, 0.906179845938664}};
const double kWeight[5][5] = {
    {2.0},
    {1.0, 1.0},
    {0.555555555555555, 0.888888888888889, 0.555555555555555},
    {0.347854845137454, 0.652145154862546, 0.652145154862546, 0.347854845137454},
    {0.236926885056189, 0.478628670499366, 0.568888888888888, 0.478628670499366,
     0.236926885056189}};

}  // namespace

TGaussQuadrature::TGaussQuadrature(uint8_t kind, int32_t n1, int32_t n2, int32_t n3) {
  Kind = kind;
  if (kind == 2) {
    PointCount = n1 * n2 * n3;
    if (PointCount == 2) PointCount = 3;
    auto set = [this](int p, double l1, double l2, double w) {
      Xi[p] = l1, Eta[p] = l2, Weight[p] = w;
    };
    switch (n3) {
      case 1: set(1, 1.0 / 3, 1.0 / 3, 0.5); break;
      case 2:
        set(1, 0.5, 0.5, 1.0 / 6), set(2, 0.0, 0.5, 1.0 / 6), set(3, 0.5, 0.0, 1.0 / 6);
        break;
      case 3:
        set(1, 1.0 / 6, 1.0 / 6, 1.0 / 6), set(2, 2.0 / 3, 1.0 / 6, 1.0 / 6),
            set(3, 1.0 / 6, 2.0 / 3, 1.0 / 6);
        break;
      case 4:
        set(1, 0.2, 0.2, 25.0 / 96), set(2, 0.6, 0.2, 25.0 / 96), set(3, 0.2, 0.6, 25.0 / 96),
            set(4, 0.333333333333333, 0.333333333333333, -27.0 / 96);
        break;
      case 7: {
        const double a = 0.101286507323456, b = 0.470142064105115, c = 0.797426985353087,
                     d = 0.05971587178977, w1 = 0.0629695902724135, w2 = 0.066197076394253;
        set(1, a, a, w1), set(2, b, d, w2), set(3, c, a, w1), set(4, b, b, w2);
        set(5, a, c, w1), set(6, d, b, w2), set(7, 0.333333333333333, 0.333333333333333, 0.1125);
        break;
      }
      default: break;
    }
    if (PointCount > kMaxPoints) PointCount = 0;
    return;
  }
  if (n1 < 1 || n1 > 5 || n2 < 1 || n2 > 5 || n3 < 1 || n3 > 5 || n1 * n2 * n3 > kMaxPoints) {
    PointCount = 0;  // no such rule
    return;
  }
  PointCount = n1 * n2 * n3;
  for (int i = 1; i <= n1; ++i)
    for (int j = 1; j <= n2; ++j)
      for (int k = 1; k <= n3; ++k) {
        int p = ((i - 1) * n2 + (j - 1)) * n3 + k;
        Xi[p] = kAbscissa[n3 - 1][k - 1];
        Eta[p] = kAbscissa[n2 - 1][j - 1];
        Zeta[p] = kAbscissa[n1 - 1][i - 1];
        double w3 = kWeight[n3 - 1][k - 1], w2 = kWeight[n2 - 1][j - 1], w1 = kWeight[n1 - 1][i - 1];
        if (kind == 0 || kind == 1) Weight[p] = w3;
        else if (kind == 3) Weight[p] = w3 * w2;
        else if (kind == 5) Weight[p] = w3 * w2 * w1;
      }
}

}  // namespace solver
