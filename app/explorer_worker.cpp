#include "app/explorer_worker.h"

namespace talvenor {

TExplorerWorker::TExplorerWorker(TSceneReady Ready, TSceneCompute Compute, QObject* Parent)
    : QObject(Parent), Ready(std::move(Ready)), Compute(std::move(Compute)) {
  Pool.setMaxThreadCount(1);
}

TExplorerWorker::~TExplorerWorker() {
  Newest->store(0);  // no generation is 0: whatever runs stops at its next stage
  Pool.waitForDone();
}

void TExplorerWorker::Request(TExplorerInput Input, std::uint64_t Generation) {
  Newest->store(Generation);
  Waiting = TJob{std::move(Input), Generation};
  StartNext();
}

void TExplorerWorker::StartNext() {
  if (Running || !Waiting) return;
  Running = true;
  TJob Job = std::move(*Waiting);
  Waiting.reset();
  Pool.start([this, Job = std::move(Job), Newest = Newest, Compute = Compute] {
    std::optional<TExplorerScene> Scene =
        Compute(Job.Input, [&] { return Newest->load() == Job.Generation; });
    std::shared_ptr<const TExplorerScene> Done;
    if (Scene) Done = std::make_shared<const TExplorerScene>(std::move(*Scene));
    // The destructor waits for this thread, so the worker is alive here; the
    // queued call is dropped with it if it goes first.
    QMetaObject::invokeMethod(
        this, [this, Done, Generation = Job.Generation] { Finished(Done, Generation); }, Qt::QueuedConnection);
  });
}

void TExplorerWorker::Finished(std::shared_ptr<const TExplorerScene> Scene, std::uint64_t Generation) {
  Running = false;
  if (Scene && Generation == Newest->load()) Ready(std::move(Scene), Generation);
  StartNext();
}

}  // namespace talvenor
