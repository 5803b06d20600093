#pragma once
// run.txt: the provenance of a run with --output-dir, beside its files (as
// shard.txt): tab-separated lines
//   talvenor-cli run
//   version / revision / host / cores   (version/provenance.h)
//   command   the full command line, each argument quoted for a POSIX shell
//   started / ended   UTC times
//   ended_by  completed | error: MESSAGE | signal N
// followed by lines of the run's own (an experiment's resolved settings).

#include <optional>
#include <string>
#include <vector>

namespace talvenor {

inline constexpr char RunRecordName[] = "run.txt";

class TRunRecord {
 public:
  /// Starts the record now, for the program's arguments (argv[0] first).
  explicit TRunRecord(std::vector<std::string> CommandLine);
  /// Lines of the run's own, each ending in a line feed, after the common ones.
  void Add(const std::string& Lines) { Extra += Lines; }
  /// The record as it stands, ending now with Outcome.
  std::string Text(const std::string& Outcome) const;
  /// Writes it into Folder (nothing when Folder is empty).
  void Write(const std::string& Folder, const std::string& Outcome) const;

 private:
  std::vector<std::string> CommandLine;
  std::string Started;
  std::string Extra;
};

/// The process's arguments, set once by main for the run records.
void SetCommandLine(std::vector<std::string> Arguments);
const std::vector<std::string>& CommandLine();

/// Text as one field of a line: its line feeds, returns and tabs become spaces.
std::string OneLineField(std::string Text);

/// Text as one word of a POSIX shell: unchanged when it is plain, else in single quotes.
std::string ShellWord(const std::string& Text);

/// How a run ended, for ended_by: "signal N" once a signal stopped it, else
/// "error: MESSAGE" or "completed".
std::string RunOutcome(const std::optional<std::string>& Error);

/// Prints a usage error as one line, then "Try 'talvenor-cli --help' for more
/// information."; returns 2, the exit status of a command line that does not fit.
int ReportUsageError(const std::string& Message);

/// Creates Folder and its parents if missing (std::runtime_error naming it when it cannot).
void CreateOutputFolder(const std::string& Folder);

}  // namespace talvenor
