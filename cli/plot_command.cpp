/*
 * Turns the plot command's arguments into a gnuplot run and an exit status. The arguments become a
 * TPlotRequest and a summary path, the summary is read whole, SummaryPlotScript makes a script of
 * the two, and the script goes down a pipe to gnuplot. Each stage returns at its first failure: a
 * bad command line gives 2, a failure in a later stage gives 1.
 */
#include "cli/plot_command.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/cli_options.h"
#include "cli/nearest_name.h"
#include "cli/run_record.h"
#include "experiment/summary_plot.h"

namespace talvenor {
namespace {

const char PlotUsage[] =
    "Usage: talvenor-cli plot SUMMARY --x AXIS --y METRIC [--by AXIS] [--logx] [--logy] --out FILE\n"
    "Draws the mean of METRIC in an experiment's summary against the axis AXIS, a line\n"
    "per value of --by, each mean with its 95% interval as error bars, through gnuplot;\n"
    "FILE ends in .svg or .png.\n";

TPlotRequest ParsePlotOptions(const std::vector<std::string>& Arguments, std::string& Summary, bool& Help) {
  TPlotRequest Request;
  // Each entry points into Request, so a value lands in its field as soon as it is read. The same
  // map serves below as the list of options that must not be empty.
  const std::map<std::string, std::string*> Values = {
      {"--x", &Request.X}, {"--y", &Request.Y}, {"--by", &Request.By}, {"--out", &Request.Output}};
  for (std::size_t I = 0; I < Arguments.size(); ++I) {
    const std::string& Argument = Arguments[I];
    if (Argument == "--help")
      Help = true;
    else if (Argument == "--logx")
      Request.LogX = true;
    else if (Argument == "--logy")
      Request.LogY = true;
    else if (Argument.empty() || Argument[0] != '-') {
      if (!Summary.empty()) throw TUsageError("plot takes one summary, not '" + Argument + "' too");
      Summary = Argument;
    } else {
      // "--x=size" has Equals 3, so the name is "--x" and the value "size". Without '=' Equals is
      // npos, substr takes the whole argument as the name, and the value is the next argument,
      // which the loop then skips.
      const std::size_t Equals = Argument.find('=');
      const auto Value = Values.find(Argument.substr(0, Equals));
      if (Value == Values.end())
        throw TUsageError(
            UnknownOptionMessage(Argument, {"--x", "--y", "--by", "--out", "--logx", "--logy", "--help"}));
      if (Equals == std::string::npos && I + 1 >= Arguments.size())
        throw TUsageError("option '" + Value->first + "' needs a value");
      *Value->second = Equals == std::string::npos ? Arguments[++I] : Argument.substr(Equals + 1);
    }
  }
  // Help returns before the checks for missing options, so --help works alone; an unknown option
  // has already thrown by then.
  if (Help) return Request;
  if (Summary.empty()) throw TUsageError("plot needs a summary file");
  // An empty value, as in "--x=", counts as missing. The map is sorted by name, so with several
  // missing the message names --out before --x and --y.
  for (const auto& [Name, Field] : Values)
    if (Name != "--by" && Field->empty()) throw TUsageError("plot needs " + Name);
  return Request;
}

}  // namespace

int RunPlotCommand(const std::vector<std::string>& Arguments) {
  std::string SummaryFile;
  bool Help = false;
  TPlotRequest Request;
  try {
    Request = ParsePlotOptions(Arguments, SummaryFile, Help);
  } catch (const TUsageError& Error) {
    return ReportUsageError(Error.what());
  }
  if (Help) {
    std::fputs(PlotUsage, stdout);
    return 0;
  }
  std::ifstream In(SummaryFile, std::ios::binary);
  if (!In) {
    std::fprintf(stderr, "talvenor-cli plot: cannot open the summary %s\n", SummaryFile.c_str());
    return 1;
  }
  std::ostringstream Summary;
  Summary << In.rdbuf();
  std::string Script;
  try {
    Script = SummaryPlotScript(Summary.str(), Request);
  } catch (const EPlotError& Error) {
    std::fprintf(stderr, "talvenor-cli plot: %s\n", Error.what());
    return 1;
  }
  // gnuplot reads the script, its data inline, on its standard input.
  FILE* Gnuplot = ::popen("gnuplot", "w");
  // popen starts a shell, so a null here means the pipe or the process could not be made. A
  // gnuplot that is not installed shows in the shell's exit status instead.
  if (!Gnuplot) {
    std::fputs("talvenor-cli plot: cannot start gnuplot\n", stderr);
    return 1;
  }
  std::fwrite(Script.data(), 1, Script.size(), Gnuplot);
  // pclose closes the pipe, which ends gnuplot's input, then waits for it; only now is the outcome
  // of the drawing known.
  const int Status = ::pclose(Gnuplot);
  if (Status == -1 || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
    std::fputs("talvenor-cli plot: gnuplot failed (is gnuplot installed?)\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace talvenor
