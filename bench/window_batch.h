#pragma once
// The window's batch as a user runs it: the edit boxes typed, "Run Trials"
// clicked, the rows and pictures painted. Only the click and the painting
// are timed; building and showing the window are not.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/form1.h"

namespace talvenor {

inline void ClickWindowBatch(benchmark::State& Bench, const char* Trials, const char* Objects, const char* Radius,
                             const char* Seed) {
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
    Form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QApplication::processEvents();  // the rows and pictures are painted
  }
}

}  // namespace talvenor
