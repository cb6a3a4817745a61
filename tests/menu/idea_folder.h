// A fixture that runs each test in a fresh temporary folder of its own, so
// that the file `idea` of one test never meets another; the folder is left
// and removed afterwards. Its bin/ comes first on PATH and holds stand-ins
// for the suite's programs, so that a hand-over finds its program whatever
// has been built.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

class IdeaFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    std::filesystem::create_directory(folder_ / "bin");
    for (const char* program : {"aviorn", "vestro", "kaldr2", "menu", "review"}) addProgram(program, "exit 0");
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", ((folder_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(folder_);
  }

  // Writes `idea` with exactly these bytes.
  static void writeIdeaLog(const std::string& bytes) {
    std::ofstream out("idea", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // One record as vestro writes it: the text filled with blanks to 70 bytes.
  static std::string record(const std::string& text) { return text + std::string(70 - text.size(), ' '); }

  // A shell script of that name in bin/.
  void addProgram(const std::string& name, const std::string& body) {
    std::string file = (folder_ / "bin" / name).string();
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    ::chmod(file.c_str(), 0755);
  }

  std::filesystem::path folder_;

 private:
  std::filesystem::path home_;
  std::string oldPath_;
};
