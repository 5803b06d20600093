#pragma once
// Computes the explorer's scenes on a thread of its own, one at a time: a
// request made while one runs waits, and replaces any request still waiting;
// a running computation whose generation is no longer the newest stops at its
// next stage. Only the newest generation's scene is handed back, on the
// owner's thread.

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "explorer/explorer_scene.h"

namespace talvenor {

using TSceneCompute = std::function<std::optional<TExplorerScene>(const TExplorerInput&, const TStillWanted&)>;
using TSceneReady = std::function<void(std::shared_ptr<const TExplorerScene>, std::uint64_t Generation)>;

class TExplorerWorker : public QObject {
 public:
  explicit TExplorerWorker(TSceneReady Ready, TSceneCompute Compute = ComputeExplorerScene, QObject* Parent = nullptr);
  /// Waits for the running computation, which is told it is no longer wanted.
  ~TExplorerWorker() override;

  void Request(TExplorerInput Input, std::uint64_t Generation);
  bool Busy() const { return Running; }

 private:
  struct TJob {
    TExplorerInput Input;
    std::uint64_t Generation = 0;
  };
  void StartNext();
  void Finished(std::shared_ptr<const TExplorerScene> Scene, std::uint64_t Generation);

  TSceneReady Ready;
  TSceneCompute Compute;
  std::shared_ptr<std::atomic<std::uint64_t>> Newest = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::optional<TJob> Waiting;
  bool Running = false;
  QThreadPool Pool;
};

}  // namespace talvenor
