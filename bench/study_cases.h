#pragma once
// What the study benchmarks share: a seeded study of given size, and an
// observer doing the reporting thread's share of a command-line study.

#include <cstdio>
#include <string>

#include "procedure/study.h"

namespace talvenor {

inline constexpr const char* BenchSeed = "20261222";

/// Trials seeded from BenchSeed, one seed a trial.
inline TStudySettings Study(int Objects, const char* Radius, int Trials, int Threads) {
  TStudySettings Settings;
  Settings.ObjectsText = std::to_string(Objects);
  Settings.RadiusText = Radius;
  Settings.TrialsText = std::to_string(Trials);
  Settings.SeedText = BenchSeed;
  Settings.SeedStep = 1;
  Settings.Threads = Threads;
  return Settings;
}

/// Every row and every per-trial output's lines written, in order, to /dev/null.
class TWriteAll final : public TStudyObserver {
 public:
  TWriteAll() : Sink(std::fopen("/dev/null", "w")) {}
  ~TWriteAll() override { std::fclose(Sink); }
  TWriteAll(const TWriteAll&) = delete;
  TWriteAll& operator=(const TWriteAll&) = delete;
  void TrialDone(const TTrialRecord& Record) override {
    std::fwrite(Record.Row.data(), 1, Record.Row.size(), Sink);
    for (const std::string& Lines : Record.OutputLines) std::fwrite(Lines.data(), 1, Lines.size(), Sink);
  }

 private:
  std::FILE* Sink;
};

}  // namespace talvenor
