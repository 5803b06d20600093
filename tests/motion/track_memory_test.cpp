// The heap a track holds, counted by this test program's own allocation
// functions (its only file, so that no other test pays for the count): a
// track's clients read the path as streams, so what they hold at once does
// not grow with the number of legs, while a whole path does.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "motion/track.h"
#include "tests/scenarios/scenarios.h"

namespace {

std::atomic<long long> LiveBytes{0}, PeakBytes{0};

void Count(void* Block) {
  const long long Live = LiveBytes += static_cast<long long>(malloc_usable_size(Block));
  for (long long Peak = PeakBytes; Live > Peak && !PeakBytes.compare_exchange_weak(Peak, Live);) {
  }
}

void Release(void* Block) {
  if (!Block) return;
  LiveBytes -= static_cast<long long>(malloc_usable_size(Block));
  std::free(Block);
}

}  // namespace

// Every form that a sanitizer's or the library's own would otherwise pair
// with ours (the standard sorts' buffers take the nothrow one).
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  void* Block = std::malloc(Size > 0 ? Size : 1);
  if (Block) Count(Block);
  return Block;
}
void* operator new(std::size_t Size) {
  void* Block = operator new(Size, std::nothrow);
  if (!Block) throw std::bad_alloc();
  return Block;
}
void* operator new[](std::size_t Size) { return operator new(Size); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return operator new(Size, std::nothrow); }
void operator delete(void* Block) noexcept { Release(Block); }
void operator delete(void* Block, std::size_t) noexcept { Release(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { Release(Block); }
void operator delete[](void* Block) noexcept { Release(Block); }
void operator delete[](void* Block, std::size_t) noexcept { Release(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { Release(Block); }

namespace talvenor {
namespace {

// The most the heap held beyond what it held before Work ran.
template <typename TWork>
long long PeakHeapOf(TWork&& Work) {
  const long long Before = LiveBytes;
  PeakBytes = Before;
  Work();
  return PeakBytes - Before;
}

TEST(TrackMemory, TheClientsHoldTheSameWhateverTheLegs) {
  for (std::uint32_t Seed : {5u, 6u}) {
    TSeededTrial Trial = SeededTrial(Seed, 60, 4);
    const auto PeakOfWalk = [&](double Leg, bool Whole) {
      TTrackSettings Settings;
      Settings.Kind = TPathKind::Walk;
      Settings.Leg = Leg;
      const TPathSource Path = TrackPath(*Trial.State, Trial.Random, Settings);
      return PeakHeapOf([&] {
        const TTrackRuns Runs = Whole ? TTrackRuns{} : RunClients(*Trial.State, Path, Settings, TContactsKept::No);
        const TPath Collected = Whole ? CollectPath(Path) : TPath{};
        EXPECT_GT(Runs.Run(TStrategy::Exact).ContactCount + static_cast<std::int64_t>(Collected.Vertices.size()), 0);
      });
    };
    // 100 legs and 20,000: the whole path of the second is 32 bytes a vertex.
    constexpr long long WholePath = 20000 * 32;
    const long long Few = PeakOfWalk(1, false), Many = PeakOfWalk(0.005, false);
    EXPECT_GT(PeakOfWalk(0.005, true), WholePath) << "the count sees a whole path";
    EXPECT_LT(Many, Few + WholePath / 16) << "seed " << Seed << ": " << Few << " bytes at 100 legs, " << Many << " at 20,000";
  }
}

}  // namespace
}  // namespace talvenor
