#pragma once
// The command line of talvenor-cli.

#include <stdexcept>
#include <string>
#include <vector>

#include "trial/study.h"

namespace talvenor {

/// A command line that does not fit the usage (exit status 2).
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TRowFormat { Rows, Table };

struct TCliOptions {
  TStudySettings Study;
  bool Help = false;
  TRowFormat Format = TRowFormat::Rows;
  std::string ListingFile, TraceFile, MapFile, ChartFile;
  std::string ExactFile, StatsFile;
};

/// Reads the arguments after the program name. Values follow as the next
/// argument or after '='; they may be empty or begin with '-'.
TCliOptions ParseCliOptions(const std::vector<std::string>& Arguments);

/// The --help text.
std::string CliUsage();

}  // namespace talvenor
