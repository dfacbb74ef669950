// The implementations of the stb headers the code uses, for builds that cannot link the system's
// compiled copy (the browser build).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#include <stb/stb_vorbis.h>  // last: its implementation leaves short macros defined
