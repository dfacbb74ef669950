// The algorithms and coefficients of the kernels, the medium argument reduction and the inverse
// functions are those of the freely distributable math library that most C libraries descend
// from, which carries this notice:
//
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunSoft, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely granted, provided
//   that this notice is preserved.
//
// The reduction of huge arguments is our own (an exact product with the bits of 2/pi).
//
// Only +, -, *, / and sqrt, all correctly rounded by IEEE 754, so the results are the same
// wherever doubles are IEEE doubles and the compiler fuses no multiply-add (the build passes
// -ffp-contract=off).

#include "engine/math/Trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::math {
namespace {

std::uint64_t bitsOf(double x) {
  std::uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}
double fromBits(std::uint64_t u) {
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}
std::uint32_t highWord(double x) { return static_cast<std::uint32_t>(bitsOf(x) >> 32); }
std::uint32_t lowWord(double x) { return static_cast<std::uint32_t>(bitsOf(x)); }
double withLowWordZero(double x) { return fromBits(bitsOf(x) & 0xffffffff00000000ull); }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- kernels on [-pi/4, pi/4]; x + y is the argument, |y| tiny ------------------------------------

double sinKernel(double x, double y, bool hasTail) {
  constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03, S3 = -1.98412698298579493134e-04,
                   S4 = 2.75573137070700676789e-06, S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
  const double z = x * x;
  const double w = z * z;
  const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  const double v = z * x;
  if (!hasTail) return x + v * (S1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

double cosKernel(double x, double y) {
  constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03, C3 = 2.48015872894767294178e-05,
                   C4 = -2.75573143513906633035e-07, C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
  const double z = x * x;
  double w = z * z;
  const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// ---- argument reduction: x = n * pi/2 + (y0 + y1), |y0 + y1| <= ~pi/4 -----------------------------

// 2/pi after the binary point, 32 bits a word, most significant first: enough bits for any
// finite double.
constexpr std::uint32_t kTwoOverPi[] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561, 0xb7246e3a,
    0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484, 0xe99c7026, 0xb45f7e41,
    0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f, 0xef2f118b, 0x5a0a6d1f, 0x6d367ecf,
    0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b, 0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08,
    0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d, 0xa9e39161, 0x5ee61b08,
};
constexpr int kTwoOverPiBits = 32 * static_cast<int>(sizeof kTwoOverPi / sizeof kTwoOverPi[0]);

// 32 bits of 2/pi starting at bit `first` (bit 1 is the first after the point).
std::uint32_t twoOverPiBits(int first) {
  const int q = (first - 1) / 32, r = (first - 1) % 32;
  std::uint32_t v = kTwoOverPi[q] << r;
  if (r != 0 && (q + 1) * 32 < kTwoOverPiBits) v |= kTwoOverPi[q + 1] >> (32 - r);
  return v;
}

// 32 bits of a little-endian multiword number starting at bit `low`.
std::uint32_t wordAt(const std::uint32_t* p, int words, int low) {
  const int q = low / 32, r = low % 32;
  std::uint32_t v = q < words ? p[q] >> r : 0;
  if (r != 0 && q + 1 < words) v |= p[q + 1] << (32 - r);
  return v;
}

// Exact a * b = hi + lo (Dekker's product; no fused multiply-add needed).
void exactProduct(double a, double b, double& hi, double& lo) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a, cb = kSplit * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  hi = a * b;
  lo = ((ah * bh - hi) + ah * bl + al * bh) + al * bl;
}

// |x| >= 2^20 * pi/2, finite, positive. x * 2/pi mod 4 from the exact product of x's 53-bit
// significand with a 256-bit window of 2/pi: bits of 2/pi weighing 4 or more after scaling only add
// multiples of 4, those past the window less than 2^-200.
int reduceHuge(double x, double& y0, double& y1) {
  const std::uint64_t u = bitsOf(x);
  const int exponent = static_cast<int>((u >> 52) & 0x7ff) - 1075;  // x = m * 2^exponent
  const std::uint64_t m = (u & ((1ull << 52) - 1)) | (1ull << 52);
  const int first = exponent - 1 > 1 ? exponent - 1 : 1;

  constexpr int kWindow = 8;  // words of 2/pi
  std::uint32_t w[kWindow];
  for (int k = 0; k < kWindow; ++k) w[kWindow - 1 - k] = twoOverPiBits(first + 32 * k);

  constexpr int kProduct = kWindow + 2;
  std::uint32_t p[kProduct] = {};
  const std::uint32_t mw[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
  for (int i = 0; i < 2; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < kWindow; ++j) {
      const std::uint64_t t = static_cast<std::uint64_t>(mw[i]) * w[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    p[i + kWindow] = static_cast<std::uint32_t>(carry);
  }

  // x * 2/pi (mod 4) = p * 2^-point.
  const int point = first + 32 * kWindow - 1 - exponent;
  int n = static_cast<int>(wordAt(p, kProduct, point) & 3);
  constexpr int kFraction = 5;  // 160 bits of the fraction, most significant first
  std::uint32_t f[kFraction];
  for (int k = 0; k < kFraction; ++k) f[k] = wordAt(p, kProduct, point - 32 * (k + 1));
  double sign = 1.0;
  if (f[0] & 0x80000000u) {  // fraction >= 1/2: round n up, the rest is negative
    ++n;
    sign = -1.0;
    std::uint64_t carry = 1;
    for (int k = kFraction - 1; k >= 0; --k) {
      const std::uint64_t t = static_cast<std::uint64_t>(~f[k]) + carry;
      f[k] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  // The fraction as a double-double, summed from its smallest part up.
  double hi = 0, lo = 0;
  double scale = 0x1p-160;
  for (int k = kFraction - 1; k >= 0; --k, scale *= 0x1p32) {
    const double t = static_cast<double>(f[k]) * scale;
    const double s = hi + t;
    const double bp = s - hi;
    lo += (hi - (s - bp)) + (t - bp);
    hi = s;
  }
  const double fh = hi + lo, fl = lo - (fh - hi);

  // Times pi/2 in double-double.
  constexpr double kPio2Hi = 1.57079632679489655800e+00, kPio2Lo = 6.12323399573676603587e-17;
  double rh, rl;
  exactProduct(fh, kPio2Hi, rh, rl);
  rl += fh * kPio2Lo + fl * kPio2Hi;
  y0 = sign * (rh + rl);
  y1 = sign * (rl - ((rh + rl) - rh));
  return n & 3;
}

int reduce(double x, double& y0, double& y1) {
  constexpr double kToInt = 1.5 / std::numeric_limits<double>::epsilon();
  constexpr double kPio4 = 0x1.921fb54442d18p-1;
  constexpr double kInvPio2 = 6.36619772367581382433e-01;
  // pi/2 in three 33-bit parts with their tails: n * part is exact for n < 2^20.
  constexpr double kPio2_1 = 1.57079632673412561417e+00, kPio2_1t = 6.07710050650619224932e-11;
  constexpr double kPio2_2 = 6.07710050630396597660e-11, kPio2_2t = 2.02226624879595063154e-21;
  constexpr double kPio2_3 = 2.02226624871116645580e-21, kPio2_3t = 8.47842766036889956997e-32;

  const std::uint32_t ix = highWord(x) & 0x7fffffff;
  if (ix >= 0x413921fb) {  // |x| >= ~2^20 * pi/2
    if (x > 0) return reduceHuge(x, y0, y1);
    const int n = reduceHuge(-x, y0, y1);
    y0 = -y0;
    y1 = -y1;
    return -n;
  }
  double fn = x * kInvPio2 + kToInt - kToInt;  // rint(x / (pi/2))
  int n = static_cast<int>(fn);
  double r = x - fn * kPio2_1;
  double w = fn * kPio2_1t;
  if (r - w < -kPio4) {
    --n;
    fn -= 1;
    r = x - fn * kPio2_1;
    w = fn * kPio2_1t;
  } else if (r - w > kPio4) {
    ++n;
    fn += 1;
    r = x - fn * kPio2_1;
    w = fn * kPio2_1t;
  }
  y0 = r - w;
  const int ex = static_cast<int>(ix >> 20);
  int ey = static_cast<int>((highWord(y0) >> 20) & 0x7ff);
  if (ex - ey > 16) {  // cancellation: a second round, good to 118 bits
    double t = r;
    w = fn * kPio2_2;
    r = t - w;
    w = fn * kPio2_2t - ((t - r) - w);
    y0 = r - w;
    ey = static_cast<int>((highWord(y0) >> 20) & 0x7ff);
    if (ex - ey > 49) {  // a third, good to 151 bits, covers all cases
      t = r;
      w = fn * kPio2_3;
      r = t - w;
      w = fn * kPio2_3t - ((t - r) - w);
      y0 = r - w;
    }
  }
  y1 = (r - y0) - w;
  return n;
}

// ---- inverse functions ----------------------------------------------------------------------------

constexpr double kPio2Hi = 1.57079632679489655800e+00, kPio2Lo = 6.12323399573676603587e-17;

double asinRational(double z) {
  constexpr double pS0 = 1.66666666666666657415e-01, pS1 = -3.25565818622400915405e-01,
                   pS2 = 2.01212532134862925881e-01, pS3 = -4.00555345006794114027e-02,
                   pS4 = 7.91534994289814532176e-04, pS5 = 3.47933107596021167570e-05,
                   qS1 = -2.40339491173441421878e+00, qS2 = 2.02094576023350569471e+00,
                   qS3 = -6.88283971605453293030e-01, qS4 = 7.70381505559019352791e-02;
  const double p = z * (pS0 + z * (pS1 + z * (pS2 + z * (pS3 + z * (pS4 + z * pS5)))));
  const double q = 1.0 + z * (qS1 + z * (qS2 + z * (qS3 + z * qS4)));
  return p / q;
}

}  // namespace

double sin(double x) {
  const std::uint32_t ix = highWord(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {           // |x| <= ~pi/4
    if (ix < 0x3e500000) return x;  // |x| < 2^-26: sin x rounds to x
    return sinKernel(x, 0.0, false);
  }
  if (ix >= 0x7ff00000) return x - x;  // inf or NaN
  double y0, y1;
  switch (reduce(x, y0, y1) & 3) {
    case 0: return sinKernel(y0, y1, true);
    case 1: return cosKernel(y0, y1);
    case 2: return -sinKernel(y0, y1, true);
    default: return -cosKernel(y0, y1);
  }
}

double cos(double x) {
  const std::uint32_t ix = highWord(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    if (ix < 0x3e46a09e) return 1.0;  // |x| < 2^-27 * sqrt(2)
    return cosKernel(x, 0.0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y0, y1;
  switch (reduce(x, y0, y1) & 3) {
    case 0: return cosKernel(y0, y1);
    case 1: return -sinKernel(y0, y1, true);
    case 2: return -cosKernel(y0, y1);
    default: return sinKernel(y0, y1, true);
  }
}

double tan(double x) {
  const std::uint32_t ix = highWord(x) & 0x7fffffff;
  if (ix <= 0x3fe921fb) {
    if (ix < 0x3e400000) return x;  // |x| < 2^-27
    return sinKernel(x, 0.0, false) / cosKernel(x, 0.0);
  }
  if (ix >= 0x7ff00000) return x - x;
  double y0, y1;
  const int n = reduce(x, y0, y1);
  const double s = sinKernel(y0, y1, true), c = cosKernel(y0, y1);
  return (n & 1) ? -c / s : s / c;
}

double asin(double x) {
  const std::uint32_t hx = highWord(x);
  const std::uint32_t ix = hx & 0x7fffffff;
  if (ix >= 0x3ff00000) {                                           // |x| >= 1 or NaN
    if (((ix - 0x3ff00000) | lowWord(x)) == 0) return x * kPio2Hi;  // ±pi/2
    return std::isnan(x) ? x : kNaN;
  }
  if (ix < 0x3fe00000) {  // |x| < 0.5
    if (ix < 0x3e500000) return x;
    return x + x * asinRational(x * x);
  }
  const double z = (1 - std::fabs(x)) * 0.5;
  const double s = std::sqrt(z);
  const double r = asinRational(z);
  double y;
  if (ix >= 0x3fef3333) {  // |x| > 0.975
    y = kPio2Hi - (2 * (s + s * r) - kPio2Lo);
  } else {
    const double f = withLowWordZero(s);  // f + c = sqrt(z)
    const double c = (z - f * f) / (s + f);
    y = 0.5 * kPio2Hi - (2 * s * r - (kPio2Lo - 2 * c) - (0.5 * kPio2Hi - 2 * f));
  }
  return (hx >> 31) ? -y : y;
}

double acos(double x) {
  const std::uint32_t hx = highWord(x);
  const std::uint32_t ix = hx & 0x7fffffff;
  if (ix >= 0x3ff00000) {
    if (((ix - 0x3ff00000) | lowWord(x)) == 0) return (hx >> 31) ? 2 * kPio2Hi : 0.0;
    return std::isnan(x) ? x : kNaN;
  }
  if (ix < 0x3fe00000) {                   // |x| < 0.5
    if (ix <= 0x3c600000) return kPio2Hi;  // |x| < 2^-57
    return kPio2Hi - (x - (kPio2Lo - x * asinRational(x * x)));
  }
  if (hx >> 31) {  // x < -0.5
    const double z = (1.0 + x) * 0.5;
    const double s = std::sqrt(z);
    const double w = asinRational(z) * s - kPio2Lo;
    return 2 * (kPio2Hi - (s + w));
  }
  const double z = (1.0 - x) * 0.5;  // x > 0.5
  const double s = std::sqrt(z);
  const double df = withLowWordZero(s);
  const double c = (z - df * df) / (s + df);
  const double w = asinRational(z) * s + c;
  return 2 * (df + w);
}

double atan(double x) {
  static constexpr double atanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                      9.82793723247329054082e-01, 1.57079632679489655800e+00};
  static constexpr double atanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                      1.39033110312309984516e-17, 6.12323399573676603587e-17};
  static constexpr double aT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
                                  -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                                  6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
                                  -3.65315727442169155270e-02, 1.62858201153657823623e-02};
  const std::uint32_t hx = highWord(x);
  const bool negative = (hx >> 31) != 0;
  const std::uint32_t ix = hx & 0x7fffffff;
  if (ix >= 0x44100000) {  // |x| >= 2^66
    if (std::isnan(x)) return x;
    return negative ? -atanHi[3] : atanHi[3];
  }
  int id;
  if (ix < 0x3fdc0000) {            // |x| < 0.4375
    if (ix < 0x3e400000) return x;  // |x| < 2^-27
    id = -1;
  } else {
    x = std::fabs(x);
    if (ix < 0x3ff30000) {    // |x| < 1.1875
      if (ix < 0x3fe60000) {  // 7/16 <= |x| < 11/16
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
      } else {  // 11/16 <= |x| < 19/16
        id = 1;
        x = (x - 1.0) / (x + 1.0);
      }
    } else if (ix < 0x40038000) {  // |x| < 2.4375
      id = 2;
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {  // 2.4375 <= |x| < 2^66
      id = 3;
      x = -1.0 / x;
    }
  }
  const double z = x * x;
  const double w = z * z;
  const double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
  const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const double r = atanHi[id] - (x * (s1 + s2) - atanLo[id] - x);
  return negative ? -r : r;
}

double atan2(double y, double x) {
  constexpr double kPi = 3.1415926535897931160E+00, kPiLo = 1.2246467991473531772E-16;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  std::uint32_t ix = highWord(x), iy = highWord(y);
  const std::uint32_t lx = lowWord(x), ly = lowWord(y);
  if (((ix - 0x3ff00000) | lx) == 0) return atan(y);       // x == 1
  const unsigned m = ((iy >> 31) & 1) | ((ix >> 30) & 2);  // 2 * sign(x) + sign(y)
  ix &= 0x7fffffff;
  iy &= 0x7fffffff;
  if ((iy | ly) == 0) {  // y == 0
    switch (m) {
      case 0:
      case 1: return y;
      case 2: return kPi;
      default: return -kPi;
    }
  }
  if ((ix | lx) == 0) return (m & 1) ? -kPi / 2 : kPi / 2;  // x == 0
  if (ix == 0x7ff00000) {                                   // x infinite
    if (iy == 0x7ff00000) {
      switch (m) {
        case 0: return kPi / 4;
        case 1: return -kPi / 4;
        case 2: return 3 * kPi / 4;
        default: return -3 * kPi / 4;
      }
    }
    switch (m) {
      case 0: return 0.0;
      case 1: return -0.0;
      case 2: return kPi;
      default: return -kPi;
    }
  }
  if (ix + (64u << 20) < iy || iy == 0x7ff00000) return (m & 1) ? -kPi / 2 : kPi / 2;  // |y/x| > 2^64
  double z;
  if ((m & 2) && iy + (64u << 20) < ix) {
    z = 0;  // |y/x| < 2^-64, x < 0
  } else {
    z = atan(std::fabs(y / x));
  }
  switch (m) {
    case 0: return z;
    case 1: return -z;
    case 2: return kPi - (z - kPiLo);
    default: return (z - kPiLo) - kPi;
  }
}

}  // namespace engine::math
