// The plot's script: the rows it draws, and the summaries that make no plot.

#include "experiment/summary_plot.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

// Radius 10 stands before 5, the order text sorting would give too, so only sorting by number puts
// 5 first in the script. The holes row must be left out of an area plot.
const char Summary[] =
    "radius\tobjects\tmetric\tn\tmean\tsd\tci95_low\tci95_high\tmedian\tmin\tmax\n"
    "10\t20\tarea\t5\t7\t1\t6\t8\t7\t5\t9\n"
    "5\t20\tarea\t5\t3\t1\t2\t4\t3\t1\t5\n"
    "5\t40\tarea\t5\t2\t1\t1.5\t2.5\t2\t1\t3\n"
    "5\t20\tholes\t5\t0\t0\t0\t0\t0\t0\t0\n";

TEST(SummaryPlot, DrawsALinePerValueInTheAxisOrder) {
  const std::string Script = SummaryPlotScript(Summary, {"radius", "area", "objects", false, true, "p.png"});
  EXPECT_NE(Script.find("set terminal pngcairo"), std::string::npos);
  EXPECT_NE(Script.find("set logscale y\n"), std::string::npos);
  // Each data row is the axis value, the mean and the two ends of the interval. Objects 20 has two
  // points and objects 40 one, each in its own block.
  EXPECT_NE(Script.find("$Line0 << EOD\n5\t3\t2\t4\n10\t7\t6\t8\nEOD\n$Line1 << EOD\n5\t2\t1.5\t2.5\nEOD\n"),
            std::string::npos)
      << Script;
  EXPECT_NE(Script.find("with yerrorlines title 'objects = 40'"), std::string::npos);
}

TEST(SummaryPlot, RefusesWhatMakesNoPlot) {
  // Without a --by column, radius 5 would have two area rows, for 20 and 40 objects, and no single
  // mean to draw.
  const std::vector<std::pair<TPlotRequest, std::string>> Cases = {
      {{"radius", "area", "", false, false, "p.svg"}, "the rows of area differ in objects too: give it as --by"},
      {{"speed", "area", "", false, false, "p.svg"}, "the summary has no column 'speed'"},
      {{"radius", "wealth", "objects", false, false, "p.svg"}, "the summary has no rows of the metric 'wealth'"},
      {{"radius", "area", "objects", false, false, "p.pdf"}, "the picture is FILE.svg or FILE.png, not 'p.pdf'"},
  };
  for (const auto& [Request, Message] : Cases) {
    try {
      SummaryPlotScript(Summary, Request);
      ADD_FAILURE() << "plotted: " << Message;
    } catch (const EPlotError& Error) {
      EXPECT_EQ(Error.what(), Message);
    }
  }
}

}  // namespace
}  // namespace talvenor
