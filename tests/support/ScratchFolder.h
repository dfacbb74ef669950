#pragma once
// A test fixture with a folder of its own under the temp folder (named after the test, gone when
// it ends) and the engine log kept off the console while it runs.

#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace testsupport {

class ScratchFolderTest : public ::testing::Test {
 protected:
  explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    engine::log::setStderrEnabled(false);
    dir = std::filesystem::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    engine::log::setStderrEnabled(true);
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;

 private:
  std::string prefix_;
};

}  // namespace testsupport
