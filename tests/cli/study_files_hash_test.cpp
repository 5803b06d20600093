// The region and moving-client files of locked studies, held to stored hashes:
// any change to the region's figures, the tracks, the contacts or their texts
// changes them. The hash is FNV-1a 64 over each file's bytes as written.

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
  // The moves file's last column, objects_sent, added after the others were
  // locked; locked again when the region at a contact became exact: a contact
  // lies on a circle, where the old region stood a nearby point in for the
  // client and counted the guards of that point's region.
  std::uint64_t ObjectsSent;
};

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
     0x22C2DC65C90DBA5AULL, 0xB6A825271CE6340ULL, 0x3E6F2CC63397E6B1ULL},
    {"--seed 20261222 --seed-step 1 --trials 48 --objects 40 --radius 7.3 --track walk",
     0x7BC568ECE2309E94ULL, 0x64857081B94F3DFDULL, 0xC8F5D52BE15AE1B9ULL,
     0x2D3D6F40FB4ADCFAULL, 0xBEBADC4E49CC8C4BULL, 0xD49E5C4639BE5A74ULL},
    {"--seed 7 --seed-step 3 --trials 24 --objects 200 --radius 2.5 --track line --track-length 60 --period 0.5",
     0x9CB60E8124EDFAC1ULL, 0x2DB05469BF338F2CULL, 0x3F11791B7E3D679CULL,
     0xC4BDD1C1052AD5B3ULL, 0x975748F2B7AEEC61ULL, 0x6402F3211E037F83ULL},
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
    EXPECT_EQ(Hash("s"), Study.MovesStats) << std::hex << Hash("s");
    EXPECT_EQ(Hash("p"), Study.TrackPath) << std::hex << Hash("p");
  }
}

}  // namespace
}  // namespace talvenor
