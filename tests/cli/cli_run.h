#pragma once
// Running talvenor-cli through the shell in a folder of the test's own, and
// reading what it wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace talvenor {

namespace fs = std::filesystem;

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

inline std::string ReadAll(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// A locale of our own whose only change is a comma for the decimal point: the
// environment that selects it, or empty when localedef is not available.
inline std::string CommaLocale(const fs::path& Directory) {
  const fs::path Source = Directory / "comma_locale";
  std::ofstream(Source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                           "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
  const fs::path Locales = Directory / "locales";
  fs::create_directories(Locales);
  std::system(("localedef -i '" + Source.string() + "' -f UTF-8 '" + (Locales / "xx_XX.UTF-8").string() +
               "' >/dev/null 2>&1").c_str());
  if (!fs::exists(Locales / "xx_XX.UTF-8" / "LC_NUMERIC")) return {};
  return "LOCPATH='" + Locales.string() + "' LC_ALL=xx_XX.UTF-8";
}

// A usage error is one line of its own, then the pointer to the help, and no usage text.
inline void ExpectOneLineUsageError(const std::string& Err, const std::string& Arguments) {
  const std::string Try = "Try 'talvenor-cli --help' for more information.\n";
  EXPECT_EQ(Err.rfind("talvenor-cli: ", 0), 0U) << Arguments << '\n' << Err;
  ASSERT_GE(Err.size(), Try.size()) << Arguments;
  EXPECT_EQ(Err.substr(Err.size() - Try.size()), Try) << Arguments;
  EXPECT_EQ(std::count(Err.begin(), Err.end(), '\n'), 2) << Arguments << '\n' << Err;
}

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    Directory = fs::temp_directory_path() / ("talvenor-cli-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Directory);
  }
  void TearDown() override { fs::remove_all(Directory); }

  // Runs the CLI with Arguments as shell words, in the test's own folder.
  TRun Run(const std::string& Arguments, const std::string& Environment = "") const {
    const std::string Command = "cd '" + Directory.string() + "' && " + Environment + " '" TALVENOR_CLI "' " + Arguments +
                                " > out.txt 2> err.txt";
    TRun Result;
    const int Raw = std::system(Command.c_str());
    Result.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    Result.Out = ReadAll(Directory / "out.txt");
    Result.Err = ReadAll(Directory / "err.txt");
    return Result;
  }

  fs::path Directory;
};

}  // namespace talvenor
