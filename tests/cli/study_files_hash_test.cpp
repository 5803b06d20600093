// The region, exact, table and moving-client files of locked studies, of
// range and of kNN queries, held to stored hashes: any change to the region's
// or the cell's figures, the boundaries, the tracks, the contacts or their
// texts changes them. The hash is FNV-1a 64 over each file's bytes as written.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "tests/cli/cli_run.h"
#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

struct TLockedStudy {
  const char* Options;  // seeds, counts, radius and track
  std::uint64_t Region, Moves, TrackEvents, MovesStats, TrackPath;
  std::uint64_t ObjectsSent;  // the moves file's last column, objects_sent, added after the others were locked
  std::uint64_t ObjectsSentStats;  // the statistics' objects_sent_per_unit lines, added after the others
};

// The statistics of the moves up to their objects_sent_per_unit lines, and those lines.
std::pair<std::string, std::string> SplitObjectsSentStats(const std::string& Text) {
  const std::size_t Feed = Text.find("\nexact\tobjects_sent_per_unit\t");
  if (Feed == std::string::npos) return {Text, {}};
  return {Text.substr(0, Feed + 1), Text.substr(Feed + 1)};
}

// The moves file without its last column, and that column alone.
std::pair<std::string, std::string> SplitLastColumn(const std::string& Text) {
  std::string Rest, Last;
  std::size_t From = 0;
  for (std::size_t End; (End = Text.find('\n', From)) != std::string::npos; From = End + 1) {
    const std::string Line = Text.substr(From, End - From);
    const std::size_t Tab = Line.rfind('\t');
    Rest += Line.substr(0, Tab) + '\n';
    Last += Line.substr(Tab + 1) + '\n';
  }
  return {Rest, Last};
}

// Few objects with a wide radius, a middling count, a crowd with a short
// radius; each with another kind of track.
constexpr TLockedStudy LockedStudies[] = {
    {"--seed 11 --seed-step 1 --trials 16 --objects 3 --radius 33.3 --track waypoint",
     0x644FC92BF84839D2ULL, 0x11EB3D451E188526ULL, 0xA6B9CE42ED06EAB0ULL,
     0x22C2DC65C90DBA5AULL, 0xB6A825271CE6340ULL, 0xFBCCCED3D6FFCE0DULL, 0x2BBF3C726CB36B17ULL},
    {"--seed 20261222 --seed-step 1 --trials 48 --objects 40 --radius 7.3 --track walk",
     0x7BC568ECE2309E94ULL, 0x64857081B94F3DFDULL, 0xC8F5D52BE15AE1B9ULL,
     0x2D3D6F40FB4ADCFAULL, 0xBEBADC4E49CC8C4BULL, 0xCFDF4902E91727FEULL, 0xFD8559703F5F59BAULL},
    {"--seed 7 --seed-step 3 --trials 24 --objects 200 --radius 2.5 --track line --track-length 60 --period 0.5",
     0x9CB60E8124EDFAC1ULL, 0x2DB05469BF338F2CULL, 0x3F11791B7E3D679CULL,
     0xC4BDD1C1052AD5B3ULL, 0x975748F2B7AEEC61ULL, 0x14429AC6D2722718ULL, 0xD66C8F2CBF600B51ULL},
};

TEST_F(Cli, RegionAndMovesFilesOfLockedStudiesGiveTheStoredHashes) {
  for (const TLockedStudy& Study : LockedStudies) {
    SCOPED_TRACE(Study.Options);
    const TRun Result = Run(std::string(Study.Options) +
                            " --region r --moves m --track-events e --moves-stats s --track-path p --threads 3");
    ASSERT_EQ(Result.Status, 0) << Result.Err;
    auto Hash = [&](const char* File) { return Fnv1a64(ReadAll(Directory / File)); };
    EXPECT_EQ(Hash("r"), Study.Region) << std::hex << Hash("r");
    const auto [Moves, ObjectsSent] = SplitLastColumn(ReadAll(Directory / "m"));
    EXPECT_EQ(Fnv1a64(Moves), Study.Moves) << std::hex << Fnv1a64(Moves);
    EXPECT_EQ(Fnv1a64(ObjectsSent), Study.ObjectsSent) << std::hex << Fnv1a64(ObjectsSent);
    EXPECT_EQ(Hash("e"), Study.TrackEvents) << std::hex << Hash("e");
    const auto [MovesStats, ObjectsSentStats] = SplitObjectsSentStats(ReadAll(Directory / "s"));
    EXPECT_EQ(Fnv1a64(MovesStats), Study.MovesStats) << std::hex << Fnv1a64(MovesStats);
    EXPECT_EQ(Fnv1a64(ObjectsSentStats), Study.ObjectsSentStats) << std::hex << Fnv1a64(ObjectsSentStats);
    EXPECT_EQ(Hash("p"), Study.TrackPath) << std::hex << Hash("p");
  }
}

struct TLockedNearestStudy {
  const char* Options;  // seeds, counts, K and objects
  std::uint64_t Region, Exact, Moves, Table;
};

// A few objects with a small K, and clustered objects with a larger one.
constexpr TLockedNearestStudy LockedNearestStudies[] = {
    {"--seed 5 --seed-step 1 --trials 20 --objects 30 --knn 3",
     0x8ECCEC68D9BC1C46ULL, 0x78979F45F8EAB318ULL, 0x2FCE4757BB219B42ULL, 0x14276D05038841EDULL},
    {"--seed 31 --seed-step 7 --trials 12 --objects 150 --knn 8 --distribution clusters:4:6",
     0x5EB3E0912FAB70BAULL, 0xD085A79D1CD40587ULL, 0x87D7229612145D7FULL, 0xF7911CB765BA7288ULL},
};

TEST_F(Cli, NearestFilesOfLockedStudiesGiveTheStoredHashes) {
  for (const TLockedNearestStudy& Study : LockedNearestStudies) {
    SCOPED_TRACE(Study.Options);
    const TRun Result =
        Run(std::string(Study.Options) + " --region r --exact x --track walk --moves m --format table --threads 3");
    ASSERT_EQ(Result.Status, 0) << Result.Err;
    auto Hash = [&](const char* File) { return Fnv1a64(ReadAll(Directory / File)); };
    EXPECT_EQ(Hash("r"), Study.Region) << std::hex << Hash("r");
    EXPECT_EQ(Hash("x"), Study.Exact) << std::hex << Hash("x");
    EXPECT_EQ(Hash("m"), Study.Moves) << std::hex << Hash("m");
    EXPECT_EQ(Fnv1a64(Result.Out), Study.Table) << std::hex << Fnv1a64(Result.Out);
  }
}

}  // namespace
}  // namespace talvenor
