/*
 * Turns the strategies' runs along a trial's path into tab-separated rows, and gathers statistics
 * over the whole study. The row writers take the runs from TrackOf, while the vertex list streams
 * the path again from PathOf. For the statistics, TrialLines writes a compact text per trial, Add
 * reads it back by position, and Report works out the figures when asked. Writer, reader and
 * report share the order of Strategies, so index S must mean the same strategy in each. An events
 * output must be made before the first TrackOf call, because KeepsContacts is read when the runs
 * are computed.
 */
#include "motion/track_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "trial/number_text.h"

namespace talvenor {
namespace {

std::string Full(long double Value) { return FormatFull(static_cast<double>(Value), StudyFileSeparator); }

std::string TrialText(const TTrialRecord& Record) { return std::to_string(Record.Trial); }

struct TSummary {
  std::uint64_t Count = 0;
  // A negative Deviation means there is none, since a real one is at least 0; SummaryFields then
  // leaves that field empty.
  long double Mean = 0, Deviation = -1;
  double Min = 0, Median = 0, Max = 0;
};

std::string SummaryFields(const TSummary& S) {
  std::string Line = std::to_string(S.Count);
  // Five tabs after the 0 keep the row's six columns, with mean, sd, min, median and max empty.
  if (S.Count == 0) return Line + "\t\t\t\t\t";
  Line += '\t' + Full(S.Mean);
  Line += '\t' + (S.Deviation >= 0 ? Full(S.Deviation) : std::string());
  for (double Value : {S.Min, S.Median, S.Max}) Line += '\t' + Full(Value);
  return Line;
}

// The summary of whole numbers, one per trial, held as a count per number,
// each over the path's length L.
TSummary WholeNumbersPerUnit(const std::map<std::int64_t, std::uint64_t>& Counts, long double L) {
  TSummary PerUnit;
  long double Sum = 0;
  for (const auto& [Value, Times] : Counts) PerUnit.Count += Times, Sum += static_cast<long double>(Value) * Times;
  // Rank counts from 0 through the numbers in the map's ascending order. With {2:1, 5:3}, rank 0
  // gives 2 because Seen is 1, and ranks 1 to 3 give 5.
  auto ValueAtRank = [&](std::uint64_t Rank) {
    std::uint64_t Seen = 0;
    for (const auto& [Value, Times] : Counts)
      if ((Seen += Times) > Rank) return static_cast<long double>(Value);
    return 0.0L;
  };
  // Must come before the divisions by Count and before Count - 1, which would wrap round for an
  // unsigned 0.
  if (PerUnit.Count == 0) return PerUnit;
  // The figures are worked out on the whole numbers and scaled by L at the end. For {2:1, 5:3} and
  // L = 10, the mean is 17 / 4 = 4.25, stored as 0.425, and the deviation sqrt(6.75 / 3) = 1.5,
  // stored as 0.15.
  const long double Mean = Sum / PerUnit.Count;
  PerUnit.Mean = Mean / L;
  long double Squares = 0;
  for (const auto& [Value, Times] : Counts) Squares += Times * (Value - Mean) * (Value - Mean);
  if (PerUnit.Count > 1) PerUnit.Deviation = std::sqrt(Squares / (PerUnit.Count - 1)) / L;
  PerUnit.Min = static_cast<double>(ValueAtRank(0) / L);
  PerUnit.Max = static_cast<double>(ValueAtRank(PerUnit.Count - 1) / L);
  // An even count averages the two middle ranks: for 4 trials Half is 2, so ranks 1 and 2.
  const std::uint64_t Half = PerUnit.Count / 2;
  const long double Middle = PerUnit.Count % 2 == 1 ? ValueAtRank(Half) : (ValueAtRank(Half - 1) + ValueAtRank(Half)) / 2;
  PerUnit.Median = static_cast<double>(Middle / L);
  return PerUnit;
}

}  // namespace

const TTrackRuns& TTrackStudy::TrackOf(TTrialContext& Trial) const {
  const TTrialRecord& Record = Trial.Record;
  return Trial.Shared<TTrackRuns>(this, [&] {
    return RunClients(*Record.State, PathOf(Record), Settings, KeepsContacts ? TContactsKept::Yes : TContactsKept::No);
  });
}

TPathSource TTrackStudy::PathOf(const TTrialRecord& Record) const {
  // The random state comes from the const record, so a later call starts where the first did and
  // the vertex file lists the path the runs followed.
  return TrackPath(*Record.State, Record.RandomAfterTrial, Settings);
}

std::string TMovesOutput::Header() const {
  return "trial\tstrategy\tlength\tcontacts\tcontacts_per_unit\twrong_length\twrong_fraction\tobjects_sent";
}

std::string TMovesOutput::TrialLines(TTrialContext& Trial) const { return LinesOf(Trial.Record, Study->TrackOf(Trial)); }

std::string TMovesOutput::LinesOf(const TTrialRecord& Record, const TTrackRuns& Track) {
  // Both quotients below are taken in long double and rounded to double once, in Full.
  const long double Length = Track.Length;
  std::string Lines;
  for (TStrategy Strategy : Strategies) {
    const TStrategyRun& Run = Track.Run(Strategy);
    const auto Contacts = static_cast<long double>(Run.ContactCount);
    Lines += TrialText(Record) + '\t' + StrategyName(Strategy) + '\t' + Full(Length) + '\t' +
             std::to_string(Run.ContactCount) + '\t' + Full(Contacts / Length) + '\t' + Full(Run.WrongLength) + '\t' +
             Full(Run.WrongLength / Length) + '\t' + std::to_string(Run.ObjectsSent) + '\n';
  }
  return Lines;
}

std::string TTrackPathOutput::Header() const { return "trial\tvertex\tx\ty"; }

std::string TTrackPathOutput::TrialLines(TTrialContext& Trial) const {
  const TTrialRecord& Record = Trial.Record;
  TPathStream Path(Study->PathOf(Record));
  std::string Lines;
  std::size_t K = 0;
  for (TPathVertex Vertex; Path.Next(Vertex); ++K)
    Lines += TrialText(Record) + '\t' + std::to_string(K) + '\t' + Full(Vertex.Point.X) + '\t' + Full(Vertex.Point.Y) + '\n';
  return Lines;
}

// The flag is set through the parameter, which hides the member of the same name; the member
// points to a const study and could not set it.
TTrackEventsOutput::TTrackEventsOutput(std::shared_ptr<TTrackStudy> Study) : Study(Study) { Study->KeepsContacts = true; }

std::string TTrackEventsOutput::Header() const { return "trial\tstrategy\ttravelled\tx\ty"; }

std::string TTrackEventsOutput::TrialLines(TTrialContext& Trial) const {
  const TTrialRecord& Record = Trial.Record;
  const TTrackRuns& Track = Study->TrackOf(Trial);
  std::string Lines;
  for (TStrategy Strategy : Strategies)
    for (const TContact& Contact : Track.Run(Strategy).Contacts)
      Lines += TrialText(Record) + '\t' + StrategyName(Strategy) + '\t' + Full(Contact.Travel) + '\t' +
               Full(Contact.X) + '\t' + Full(Contact.Y) + '\n';
  return Lines;
}

std::string TMovesStatsFile::TrialLines(TTrialContext& Trial) const {
  const TTrackRuns& Track = Study->TrackOf(Trial);
  std::string Lines;
  for (TStrategy Strategy : Strategies) {
    const TStrategyRun& Run = Track.Run(Strategy);
    // The fraction's bits, free of any locale.
    const double Fraction = static_cast<double>(Run.WrongLength / static_cast<long double>(Track.Length));
    // The fraction travels as the integer with the same bits, so Add regains the identical double
    // without decimal rounding; 0.5 goes as 4602678819172646912.
    std::uint64_t Bits = 0;
    std::memcpy(&Bits, &Fraction, sizeof Bits);
    Lines += std::to_string(Run.ContactCount) + ' ' + std::to_string(Bits) + ' ' + std::to_string(Run.ObjectsSent);
    Lines += '\n';
  }
  return Lines;
}

std::unique_ptr<TStudySummary> TMovesStatsFile::NewSummary() const {
  return std::make_unique<TMovesStats>(Study->Settings.Length);
}

std::string TrackContactsText(const TTrackRuns& Track) {
  auto Count = [&](TStrategy Strategy) { return std::to_string(Track.Run(Strategy).ContactCount); };
  return "Contacts: exact " + Count(TStrategy::Exact) + ", circle " + Count(TStrategy::Circle) + "\nstar " +
         Count(TStrategy::Star) + ", periodic " + Count(TStrategy::Periodic);
}

void TMovesStats::Add(const std::string& SummaryLines) {
  std::istringstream In(SummaryLines);
  for (int S = 0; S < StrategyCount; ++S) {
    std::int64_t Count = 0, Sent = 0;
    std::uint64_t Bits = 0;
    // Blanks and line feeds are skipped alike, so values are matched by place only: the text must
    // hold one line per strategy, in the order of Strategies.
    In >> Count >> Bits >> Sent;
    double Fraction = 0;
    std::memcpy(&Fraction, &Bits, sizeof Bits);
    ++Contacts[S][Count];
    WrongFractions[S].push_back(Fraction);
    ++ObjectsSent[S][Sent];
  }
}

void TMovesStats::AddReport(const std::string& /*Report*/) {
  throw std::runtime_error("the statistics of the moves keep no fractions to add a report's trials by");
}

std::string TMovesStats::Report() const {
  std::string Report = "strategy\tmeasure\tcount\tmean\tsd\tmin\tmedian\tmax\n";
  for (int S = 0; S < StrategyCount; ++S) {
    const TSummary PerUnit = WholeNumbersPerUnit(Contacts[S], Length);
    TSummary Wrong;
    // A copy is sorted because Report is const. Summing in sorted order also makes the mean and
    // deviation independent of the order in which trials were added.
    std::vector<double> Sorted = WrongFractions[S];
    std::sort(Sorted.begin(), Sorted.end());
    Wrong.Count = Sorted.size();
    if (Wrong.Count > 0) {
      long double WrongSum = 0;
      for (double Value : Sorted) WrongSum += Value;
      Wrong.Mean = WrongSum / Wrong.Count;
      long double Squares = 0;
      for (double Value : Sorted) Squares += (Value - Wrong.Mean) * (Value - Wrong.Mean);
      // A single trial would divide by 0, so Deviation stays -1 and prints as an empty field.
      if (Wrong.Count > 1) Wrong.Deviation = std::sqrt(Squares / (Wrong.Count - 1));
      Wrong.Min = Sorted.front();
      Wrong.Max = Sorted.back();
      // For 0.1, 0.2, 0.4, 0.5 Half is 2, and the median is (0.2 + 0.4) / 2 = 0.3.
      const std::size_t Half = Sorted.size() / 2;
      Wrong.Median = Sorted.size() % 2 == 1 ? Sorted[Half]
                                            : static_cast<double>((static_cast<long double>(Sorted[Half - 1]) + Sorted[Half]) / 2);
    }
    const std::string Name = StrategyName(Strategies[S]);
    Report += Name + "\tcontacts_per_unit\t" + SummaryFields(PerUnit) + '\n';
    Report += Name + "\twrong_fraction\t" + SummaryFields(Wrong) + '\n';
  }
  // Added after the others, so that the lines before them read as they always did.
  for (int S = 0; S < StrategyCount; ++S)
    Report += std::string(StrategyName(Strategies[S])) + "\tobjects_sent_per_unit\t" +
              SummaryFields(WholeNumbersPerUnit(ObjectsSent[S], Length)) + '\n';
  return Report;
}

}  // namespace talvenor
