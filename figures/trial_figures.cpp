/*
 * Keeps the figures of the latest trial and computes them on demand. Missing packs what is lacking
 * into a job, ComputeFigures works from that job alone, and Accept stores the result if the trial
 * is still the current one.
 */
#include "figures/trial_figures.h"

#include "trial/knn_answer.h"
#include "region/region_range.h"

namespace talvenor {

TComputedFigures ComputeFigures(const TFigureJob& Job) {
  TComputedFigures Figures;
  if (!Job.Trial) return Figures;
  if (Job.Region) {
    if (IsNearestQuery(*Job.Trial)) {
      Figures.Cell = ComputeNearestCell(*Job.Trial);
    } else {
      // The area shown keeps the bounds the region files keep, or says why there is none.
      try {
        Figures.Region = ComputeBoundedSafeRegion(*Job.Trial);
      } catch (const EOutOfRange& Refused) {
        Figures.Refusal = Refused.what();
      }
    }
  }
  if (Job.Track) Figures.Track = std::make_shared<const TTrack>(RunTrack(*Job.Trial, Job.RandomAfterTrial, TTrackSettings{}));
  return Figures;
}

void TTrialFigures::TrialsRan(std::shared_ptr<const TTrialState> Trial, const TRandomSource& Random) {
  Trial_ = std::move(Trial);
  RandomAfterTrial = Random;
  // Makes every job handed out earlier stale, so Accept drops its late result.
  ++Generation;
  Region_.reset();
  Cell_.reset();
  Track_.reset();
  Refusal_.clear();
}

void TTrialFigures::Forget() { TrialsRan(nullptr, {}); }

TFigureJob TTrialFigures::Missing(bool WantRegion, bool WantTrack) const {
  if (!Trial_) return {};
  // A refusal counts as an answer: without that test a refused region would be asked for again on
  // every call.
  return {Trial_, RandomAfterTrial, WantRegion && !Region_ && !Cell_ && Refusal_.empty(), WantTrack && !Track_, Generation};
}

void TTrialFigures::Accept(const TFigureJob& Job, TComputedFigures Figures) {
  if (Job.Generation != Generation || Job.Trial != Trial_) return;
  // Only parts the job asked for and got are stored, so a job for the track alone leaves the
  // region as it was.
  if (Job.Region && Figures.Region) Region_ = std::move(Figures.Region);
  if (Job.Region && Figures.Cell) Cell_ = std::move(Figures.Cell);
  if (Job.Track && Figures.Track) Track_ = std::move(Figures.Track);
  if (Job.Region && !Figures.Refusal.empty()) Refusal_ = std::move(Figures.Refusal);
}

// Empty while the region is not computed, and also after a refusal.
std::optional<double> TTrialFigures::RegionArea() const {
  if (Region_) return Region_->Area;
  if (Cell_) return Cell_->Area;
  return std::nullopt;
}

}  // namespace talvenor
