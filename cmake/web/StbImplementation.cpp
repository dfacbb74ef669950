// The implementations of the stb headers the code uses, for builds that cannot link the system's
// compiled copy (the browser build).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
// The labels' distance fields take cube roots, through STBTT_pow(x, 1/3): the cube root itself is
// several times cheaper than a power here, a fifth of the start-up's atlas on a slow phone, and
// differs in the last bit at most.
#include <cmath>
static float stbPow(float x, float y) { return y == 1.0f / 3.0f ? std::cbrt(x) : std::pow(x, y); }
#define STBTT_sqrt(x) sqrt(x)
#define STBTT_pow(x, y) stbPow(x, y)
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#include <stb/stb_vorbis.h>  // last: its implementation leaves short macros defined
