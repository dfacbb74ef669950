// Pictures are written as the stores write: a disk that fills part way keeps the picture that was
// there, and no temporary is left.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "render/PngWrite.h"

namespace render {
namespace {

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PngWrite, AWriteThatFailsPartWayKeepsThePictureThatWasThere) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("skyfist-png-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "shot.png";
  std::string error;
  ASSERT_TRUE(writePng(file.string(), 2, 2, std::vector<unsigned char>(16, 200), error)) << error;
  const std::string before = readAll(file);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit fails the write as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<unsigned char> noise(256 * 256 * 4);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
    std::string why;
    ::_exit(!writePng(file.string(), 256, 256, noise, why) && why.find(file.string()) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is reported, naming the file";
  EXPECT_EQ(readAll(file), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
      << "no temporary left";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace render
