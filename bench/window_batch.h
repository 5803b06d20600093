#pragma once
// The window's batch as a user runs it: the edit boxes typed, "Run Trials"
// clicked, the rows and pictures painted. Only the click and the painting
// are timed; building and showing the window are not. Each click is also
// timed by the clock, and the fastest is returned: on a shared machine the
// fastest of a few runs is the one least disturbed by other work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/form1.h"

namespace talvenor {

inline double ClickWindowBatch(benchmark::State& Bench, const char* Trials, const char* Objects, const char* Radius,
                             const char* Seed) {
  double Fastest = 0;
  for (auto _ : Bench) {
    Bench.PauseTiming();
    TForm1 Form;
    Form.show();
    const auto Type = [&](const char* Name, const char* Text) {
      Form.findChild<QLineEdit*>(QLatin1String(Name))->setText(QLatin1String(Text));
    };
    Type("Edit_numtrials", Trials);
    Type("Edit_queries", Objects);
    Type("Edit_radius", Radius);
    Type("Edit1_random", Seed);
    QApplication::processEvents();
    Bench.ResumeTiming();
    const auto Start = std::chrono::steady_clock::now();
    Form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QApplication::processEvents();  // the rows and pictures are painted
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    Fastest = Fastest == 0 ? Seconds : std::min(Fastest, Seconds);
  }
  return Fastest;
}

}  // namespace talvenor
