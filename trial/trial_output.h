#pragma once
// What a study hands its per-trial files: one finished trial, and the
// interface of a file that turns it into lines. Apart from the study itself so
// that the libraries writing such files need none of the window's machinery.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "trial/random_source.h"
#include "trial/trial_state.h"

namespace talvenor {

/// One completed trial, handed to the observer in trial order.
struct TTrialRecord {
  std::int64_t Trial = 0;            ///< counting from 0
  std::uint32_t Seed = 0;            ///< the state the random source was seeded with
  std::string Row;                   ///< the result row the window would append
  std::shared_ptr<const TTrialState> State;  ///< the finished trial
  /// The random source as the trial left it, right after the query point was
  /// placed (the sweep draws nothing): further draws, such as a path, go on from here.
  TRandomSource RandomAfterTrial;
  std::vector<std::string> OutputLines;  ///< the lines of each of the settings' TrialOutputs
};

/// A study file with one block of lines per trial. The lines are computed on
/// the worker thread that ran the trial, from the finished trial, so the
/// reporting thread only writes them, in trial order.
class TTrialOutput {
 public:
  virtual ~TTrialOutput() = default;
  /// The file's header line, without a line feed.
  virtual std::string Header() const = 0;
  /// The trial's lines, each ending in a line feed. Called concurrently for
  /// different trials: it must change no shared state.
  virtual std::string TrialLines(const TTrialRecord& Record) const = 0;
};

/// A trial outside the inputs a study file's computation is argued for; the
/// message names the bound and the input beyond it.
class EOutOfRange : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A check of a finished trial's inputs that a study makes before computing
/// its files' lines, throwing EOutOfRange; so the study's first-trial check
/// refuses such inputs before any file is made.
using TTrialCheck = std::function<void(const TTrialState&)>;

}  // namespace talvenor
