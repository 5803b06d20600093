/*
 * Builds the text that records a run and holds helpers for command lines, usage errors and
 * folders. A TRunRecord takes its start time when constructed; Text quotes each argument through
 * ShellWord, flattens the result through OneLineField and stamps the end time at the moment it is
 * called. The process's arguments live in one static vector, which stays empty until
 * SetCommandLine fills it.
 */
#include "cli/run_record.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "cli/interruption.h"
#include "output/output_file.h"
#include "version/provenance.h"

namespace talvenor {
namespace {

std::vector<std::string>& StoredCommandLine() {
  static std::vector<std::string> Arguments;
  return Arguments;
}

}  // namespace

TRunRecord::TRunRecord(std::vector<std::string> CommandLine)
    : CommandLine(std::move(CommandLine)), Started(UtcTimestamp()) {}

std::string TRunRecord::Text(const std::string& Outcome) const {
  std::string Command;
  for (const std::string& Argument : CommandLine) Command += (Command.empty() ? "" : " ") + ShellWord(Argument);
  // Extra is appended unflattened because it holds whole lines of its own; a last line without its
  // line feed would run into the next one added.
  return "talvenor-cli run\n" + ProvenanceLines() + "command\t" + OneLineField(Command) + "\nstarted\t" + Started +
         "\nended\t" + UtcTimestamp() + "\nended_by\t" + OneLineField(Outcome) + '\n' + Extra;
}

void TRunRecord::Write(const std::string& Folder, const std::string& Outcome) const {
  if (Folder.empty()) return;
  TOutputFile File(Folder + "/" + RunRecordName);
  File.Write(Text(Outcome));
  File.Commit();
}

std::string OneLineField(std::string Text) {
  for (char& C : Text)
    if (C == '\n' || C == '\t' || C == '\r') C = ' ';
  return Text;
}

void SetCommandLine(std::vector<std::string> Arguments) { StoredCommandLine() = std::move(Arguments); }
const std::vector<std::string>& CommandLine() { return StoredCommandLine(); }

std::string ShellWord(const std::string& Text) {
  // Empty text is not plain: unquoted, it would vanish from the command instead of standing as an
  // argument.
  const bool Plain = !Text.empty() && Text.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789-_./=:,+@%") == std::string::npos;
  if (Plain) return Text;
  std::string Word = "'";
  // A single quote cannot be escaped inside single quotes, so each one closes the word, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char C : Text) Word += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Word + "'";
}

std::string RunOutcome(const std::optional<std::string>& Error) {
  // The signal is asked for first, so a stopped run is recorded as such even when an error is
  // passed too.
  if (const int Signal = StopSignal(); Signal != 0) return "signal " + std::to_string(Signal);
  return Error ? "error: " + *Error : std::string("completed");
}

int ReportUsageError(const std::string& Message) {
  std::fprintf(stderr, "talvenor-cli: %s\nTry 'talvenor-cli --help' for more information.\n", Message.c_str());
  return 2;
}

void CreateOutputFolder(const std::string& Folder) {
  if (Folder.empty()) return;
  std::error_code Error;
  // A folder that already exists sets no error, so repeated calls are fine.
  std::filesystem::create_directories(Folder, Error);
  if (Error) throw std::runtime_error("Cannot create folder \"" + Folder + "\". " + Error.message());
}

}  // namespace talvenor
