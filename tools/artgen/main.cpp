// skyfist-artgen: writes the game's models (.glb) into an assets folder.
//
//   skyfist-artgen [ASSETS_DIR]    default: the source tree's assets/
//
// The files are committed; run this after changing the generator, then commit what it wrote.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/artgen/ArtGen.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: skyfist-artgen [ASSETS_DIR]\n");
    return argc > 2 ? 2 : 0;
  }
  const std::filesystem::path root = argc == 2 ? argv[1] : SKYFIST_SOURCE_ASSETS;
  try {
    std::size_t total = 0;
    for (const artgen::GeneratedFile& f : artgen::generateAll()) {
      const auto path = root / f.path;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
      if (!out) {
        std::fprintf(stderr, "skyfist-artgen: cannot write %s\n", path.string().c_str());
        return 1;
      }
      std::printf("%-24s %7zu bytes\n", f.path.c_str(), f.bytes.size());
      total += f.bytes.size();
    }
    std::printf("%-24s %7zu bytes\n", "total", total);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyfist-artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
