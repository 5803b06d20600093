/*
 * Turns finished trials into the text of study files and reads statistics reports back into
 * counts. Table lines and exact-boundary lines are formatted straight from a trial's state. Safe
 * distances instead become sample indices, one line per trial, which TSafeDistanceStats adds to a
 * histogram per direction. Its report derives the figures from these histograms and writes the
 * counts beside them, so that FromReport can rebuild the histograms and Merge can add them up.
 * Report and FromReport therefore have to agree on the header, the field order and the number
 * texts.
 */
#include "procedure/study_reports.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <map>
#include <stdexcept>
#include <cmath>
#include <numeric>

#include "trial/exact_boundary.h"
#include "trial/number_text.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// Study files keep '.' whatever the locale.
std::string Full(double Value) { return FormatFull(Value, StudyFileSeparator); }

// Counts the '1' characters of the start signature, which must have been computed before; an empty
// signature gives 0.
int StartAnswerSize(const TTrialState& State) {
  return static_cast<int>(std::count(State.StartSignature.begin(), State.StartSignature.end(), '1'));
}

// With a Count of 0 the other figures stay 0 and mean nothing; a negative Deviation marks one that
// is undefined.
struct TSummary {
  std::uint64_t Count = 0;
  long double Mean = 0, Deviation = 0;
  double Min = 0, Median = 0, Max = 0;
  std::uint64_t Censored = 0;
};

// The value of the Rank-th smallest (from 0) in a histogram of samples.
double ValueAtRank(const std::vector<std::uint64_t>& Histogram, std::uint64_t Rank) {
  // Seen is the number of trials up to and including sample K. With counts 2, 0, 3, rank 1 stops
  // at the first sample (2 > 1) and rank 2 at the third (5 > 2).
  std::uint64_t Seen = 0;
  for (std::size_t K = 0; K < Histogram.size(); ++K) {
    Seen += Histogram[K];
    if (Seen > Rank) return TravelSamples()[K];
  }
  // Reached only when Rank is not below the total count, which Summarize rules out by returning
  // early for an empty histogram.
  return 0;
}

// Works from the counts alone, in sample order, so equal histograms give the same figures however
// their trials were added; the comparison at the end of FromReport depends on that.
TSummary Summarize(const std::vector<std::uint64_t>& Histogram) {
  const auto& Samples = TravelSamples();
  TSummary S;
  S.Count = std::accumulate(Histogram.begin(), Histogram.end(), std::uint64_t{0});
  // Without this return the mean would divide by zero and Count - 1, being unsigned, would wrap
  // around.
  if (S.Count == 0) return S;
  long double Sum = 0;
  for (std::size_t K = 0; K < Histogram.size(); ++K) Sum += static_cast<long double>(Histogram[K]) * Samples[K];
  S.Mean = Sum / S.Count;
  long double Squares = 0;
  for (std::size_t K = 0; K < Histogram.size(); ++K) {
    const long double Off = Samples[K] - S.Mean;
    Squares += static_cast<long double>(Histogram[K]) * Off * Off;
  }
  // The divisor is n - 1, so a single trial has no deviation; -1 stands for that, and SummaryLine
  // leaves the field empty.
  S.Deviation = S.Count > 1 ? std::sqrt(Squares / (S.Count - 1)) : -1;
  S.Min = ValueAtRank(Histogram, 0);
  S.Max = ValueAtRank(Histogram, S.Count - 1);
  // Ranks count from 0: of 5 trials the median is rank 2, of 4 the mean of ranks 1 and 2.
  S.Median = S.Count % 2 == 1 ? ValueAtRank(Histogram, S.Count / 2)
                              : (ValueAtRank(Histogram, S.Count / 2 - 1) + ValueAtRank(Histogram, S.Count / 2)) / 2;
  // The last sample is the cap, where SampleOf also puts anything beyond it.
  S.Censored = Histogram[SampleCount - 1];
  return S;
}

// Gives eight of the StatsColumns fields, without a line feed; Report appends the counts as the
// ninth. The line for no trials keeps the same width: five empty figures, then 0 censored.
std::string SummaryLine(const std::string& Label, const TSummary& S) {
  std::string Line = Label + '\t' + std::to_string(S.Count);
  if (S.Count == 0) return Line + "\t\t\t\t\t\t0";
  Line += '\t' + Full(static_cast<double>(S.Mean));
  Line += '\t' + (S.Deviation >= 0 ? Full(static_cast<double>(S.Deviation)) : std::string());
  for (double Value : {S.Min, S.Median, S.Max}) Line += '\t' + Full(Value);
  return Line + '\t' + std::to_string(S.Censored);
}

constexpr char StatsHeader[] = "direction\tcount\tmean\tsd\tmin\tmedian\tmax\tcensored\tcounts\n";
constexpr int StatsColumns = 9;

// Samples without trials are left out, so a histogram of zeros gives an empty field, which
// FromReport accepts as a direction without trials.
std::string CountsField(const std::vector<std::uint64_t>& Histogram) {
  std::string Field;
  for (std::size_t K = 0; K < Histogram.size(); ++K) {
    if (Histogram[K] == 0) continue;
    if (!Field.empty()) Field += ' ';
    Field += Full(TravelSamples()[K]) + ':' + std::to_string(Histogram[K]);
  }
  return Field;
}

// The sample a direction's safe distance was counted under.
int SampleOf(const TTrialState& State, int Direction) {
  // The bound keeps the result a valid histogram index even when no sample is as large as the
  // distance.
  return std::min(FirstSampleAtLeast(State.SafeDist[Direction]), SampleCount - 1);
}

void AppendInteger(std::string& Out, int Value) {
  // An int of 32 bits needs at most 11 characters, so to_chars has room; it writes no terminator,
  // hence the length taken from its end pointer.
  char Digits[16];
  Out.append(Digits, static_cast<std::size_t>(std::to_chars(Digits, Digits + sizeof Digits, Value).ptr - Digits));
}

// Appends the full text of a number, formatted again only when the number
// differs from the last one: at small radii most rays of a trial are capped,
// with the same sampled and exact distances.
class TRepeatedFull {
 public:
  // Comparing bits keeps 0 and -0 apart, whose texts may differ. The test for an empty Text covers
  // the first call, when Bits is still 0 and would match the value 0.
  void Append(std::string& Out, double Value) {
    if (Text.empty() || std::bit_cast<std::uint64_t>(Value) != Bits) {
      Text.clear();
      AppendFull(Text, Value, StudyFileSeparator);
      Bits = std::bit_cast<std::uint64_t>(Value);
    }
    Out += Text;
  }

 private:
  std::uint64_t Bits = 0;
  std::string Text;
};

// Whether two directions' exact-file lines agree after the direction: the
// same bits of both distances, the same object and event.
bool SameLineTail(const TTrialState& State, const TPerDirection<TBoundary>& Boundaries, int One, int Other) {
  const TBoundary &A = Boundaries[One], &B = Boundaries[Other];
  return std::bit_cast<std::uint64_t>(State.SafeDist[One]) == std::bit_cast<std::uint64_t>(State.SafeDist[Other]) &&
         std::bit_cast<std::uint64_t>(A.Distance) == std::bit_cast<std::uint64_t>(B.Distance) && A.Object == B.Object &&
         A.Event == B.Event;
}

std::uint64_t ReadCount(const std::string& Text) {
  std::uint64_t Count = 0;
  // from_chars stops at the first character that is no digit, so the end must be checked too:
  // "12x" reads as 12 but is refused. A count too large for 64 bits comes back as an error.
  // FromReport replaces the empty message with one naming the line.
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Count);
  if (Error != std::errc() || End != Text.data() + Text.size() || Text.empty()) throw std::runtime_error("");
  return Count;
}

}  // namespace

// Gives one field more than there are separators, keeping empty ones: an empty text is one empty
// field, and a separator at the end adds an empty last field.
std::vector<std::string> SplitFields(const std::string& Line, char Separator) {
  std::vector<std::string> Fields(1);
  for (char C : Line) {
    if (C == Separator) {
      Fields.emplace_back();
    } else {
      Fields.back() += C;
    }
  }
  return Fields;
}

std::string StudyTableHeader() {
  std::string Header = "trial\tseed\tradius\tobjects\tquery_x\tquery_y\tstart_answer";
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) Header += "\td" + std::to_string(Direction);
  return Header;
}

// The fields must stay in the order of StudyTableHeader; the caller adds the line feed.
std::string StudyTableLine(const TTrialRecord& Record) {
  const TTrialState& State = *Record.State;
  // A kNN query has no radius: the column names the query instead, so one table holds both.
  const std::string Query = State.NearestCount > 0 ? "knn:" + std::to_string(State.NearestCount) : Full(State.Radius);
  std::string Line = std::to_string(Record.Trial) + '\t' + std::to_string(Record.Seed) + '\t' + Query +
                     '\t' + std::to_string(State.UsedObjects()) + '\t' + Full(State.QueryX) + '\t' +
                     Full(State.QueryY) + '\t' + std::to_string(StartAnswerSize(State));
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    Line += '\t';
    AppendFloat00(Line, State.SafeDist[Direction], StudyFileSeparator);
  }
  return Line;
}

std::string TExactBoundaryOutput::Header() const { return "trial\tdirection\tsampled\texact\tobject\tevent"; }

std::string TExactBoundaryOutput::TrialLines(TTrialContext& Trial) const {
  const TTrialRecord& Record = Trial.Record;
  const TTrialState& State = *Record.State;
  // The exact distances are computed here from the trial's state, while the sampled ones were left
  // in SafeDist by the sweep.
  const auto Boundaries = ExactBoundaries(State);
  const std::string Number = std::to_string(Record.Trial) + '\t';
  // Appended in place: a trial's 361 lines built from temporaries cost as much as finding them.
  std::string Lines;
  Lines.reserve(DirectionSlots * (Number.size() + 56));
  // One for each column, since a shared one would see the two distances in turn and format again
  // whenever they differ.
  TRepeatedFull Sampled, Exact;
  // The line after its direction, made again only when it differs from the
  // line before's: at small radii nearly every ray of a trial is capped alike.
  std::string Tail;
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    const TBoundary& B = Boundaries[Direction];
    Lines += Number;
    AppendInteger(Lines, Direction);
    // Direction 0 has no line before it. For the others, comparing neighbours is enough, because
    // Tail still holds the text that fits the previous direction.
    if (Direction == 0 || !SameLineTail(State, Boundaries, Direction - 1, Direction)) {
      Tail = '\t';
      Sampled.Append(Tail, State.SafeDist[Direction]);
      Tail += '\t';
      Exact.Append(Tail, B.Distance);
      Tail += '\t';
      if (B.Object >= 0) AppendInteger(Tail, B.Object);
      Tail += '\t';
      Tail += BoundaryEventName(B.Event);
      Tail += '\n';
    }
    Lines += Tail;
  }
  return Lines;
}

// Gives every histogram its full SampleCount entries at once; Add and Merge index them without
// growing them.
TSafeDistanceStats::TSafeDistanceStats() { PerDirection.fill(THistogram(SampleCount, 0)); }

void TSafeDistanceStats::Add(const TTrialState& State) {
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
    ++PerDirection[Direction][SampleOf(State, Direction)];
}

void TSafeDistanceStats::Add(const std::string& TrialLines) {
  const char* Next = TrialLines.data();
  const char* const End = Next + TrialLines.size();
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    int Sample = 0;
    const auto Read = std::from_chars(Next, End, Sample);
    if (Read.ec != std::errc() || Sample < 0 || Sample >= SampleCount)
      throw std::invalid_argument("not the samples of a trial's safe distances");
    // The range check above must come first, as the index read from the text is used here
    // directly.
    ++PerDirection[Direction][Sample];
    Next = Read.ptr + 1;  // past the space, or the last line feed
  }
}

// Writes 361 indices, separated by spaces and ended by a line feed, in the direction order in
// which Add reads them back.
std::string TSafeDistanceStatsFile::TrialLines(TTrialContext& Trial) const {
  std::string Line;
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    Line += std::to_string(SampleOf(*Trial.Record.State, Direction));
    Line += Direction < DirectionCountValue ? ' ' : '\n';
  }
  return Line;
}

void TSafeDistanceStats::Merge(const TSafeDistanceStats& Other) {
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction)
    for (int K = 0; K < SampleCount; ++K) PerDirection[Direction][K] += Other.PerDirection[Direction][K];
}

std::string TSafeDistanceStats::Report() const {
  std::string Report = StatsHeader;
  // Sums the histograms of all directions, so a trial counts once per direction: 10 trials give
  // "all" a count of 3610.
  THistogram All(SampleCount, 0);
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    const THistogram& Histogram = PerDirection[Direction];
    Report += SummaryLine(std::to_string(Direction), Summarize(Histogram)) + '\t' + CountsField(Histogram) + '\n';
    for (int K = 0; K < SampleCount; ++K) All[K] += Histogram[K];
  }
  return Report + SummaryLine("all", Summarize(All)) + '\t' + CountsField(All) + '\n';
}

// Reads only the counts of the direction lines. The other figures and the "all" line are checked
// by writing the report anew and comparing whole texts, so a change to the arithmetic or number
// format can make reports written earlier unreadable.
TSafeDistanceStats TSafeDistanceStats::FromReport(const std::string& Report) {
  std::map<std::string, int> SampleOfText;
  // Keyed by the same texts CountsField writes, so a distance is found by its exact spelling and
  // never parsed as a number.
  for (int K = 0; K < SampleCount; ++K) SampleOfText.emplace(Full(TravelSamples()[K]), K);
  TSafeDistanceStats Stats;
  // With 360 as the last direction, 364 pieces are expected.
  const std::vector<std::string> Lines = SplitFields(Report, '\n');
  // The header, a line per direction, "all", and the empty rest after the last line feed.
  if (Lines.size() != DirectionCountValue + 4 || Lines[0] + '\n' != StatsHeader || !Lines.back().empty())
    throw std::runtime_error("not a statistics file with counts");
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    const std::string& Line = Lines[Direction + 1];
    const std::vector<std::string> Fields = SplitFields(Line, '\t');
    try {
      if (Fields.size() != StatsColumns || Fields[0] != std::to_string(Direction)) throw std::runtime_error("");
      // Splitting an empty field would give one empty pair, which the loop below would refuse.
      if (Fields.back().empty()) continue;
      for (const std::string& Pair : SplitFields(Fields.back(), ' ')) {
        // Without a colon the whole pair is looked up, and the test below throws before Colon + 1
        // could wrap to 0.
        const std::size_t Colon = Pair.find(':');
        auto Sample = SampleOfText.find(Pair.substr(0, Colon));
        if (Colon == std::string::npos || Sample == SampleOfText.end()) throw std::runtime_error("");
        // A distance listed twice is added up here, but then the rewritten report has one pair for
        // it and the final comparison fails.
        Stats.PerDirection[Direction][Sample->second] += ReadCount(Pair.substr(Colon + 1));
      }
    } catch (const std::runtime_error&) {
      throw std::runtime_error("unreadable statistics line " + std::to_string(Direction + 2));
    }
  }
  // Every figure follows from the counts: a report that is not theirs was changed.
  if (Stats.Report() != Report) throw std::runtime_error("statistics whose figures are not those of their counts");
  return Stats;
}

}  // namespace talvenor
