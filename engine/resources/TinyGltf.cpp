// The glTF library's implementation, compiled once for the engine and whoever links it.
#include <fstream>  // its writer names file streams even without its file system

#define TINYGLTF_IMPLEMENTATION
#include "engine/resources/TinyGltf.h"
