#pragma once
// The glTF library, configured once for every file that includes it: no image decoding or
// encoding (models carry vertex colours; a texture in an artist's file is skipped), no file
// system of its own (the engine reads the bytes; buffers outside the file are refused), and no
// external images. Include this, never <tiny_gltf.h> directly, so every translation unit sees the
// library's types the same way.

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS

#include <tiny_gltf.h>
