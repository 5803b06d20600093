#include "app/batch_rows.h"

#include <utility>

#include "app/memo.h"

namespace talvenor {
namespace {

// How often the memo takes the rows handed over: the rows left for the end of
// the batch are at most those of this long (a take lays in some 20 us a row).
constexpr int TakeEveryMs = 20;

}  // namespace

TBatchRows::TBatchRows(TMemo* Memo, std::size_t RowsBefore) : Memo(Memo), Offered(RowsBefore) {
  Memo->Hold();
  connect(&Timer, &QTimer::timeout, this, &TBatchRows::Take);
  Timer.start(TakeEveryMs);
}

TBatchRows::~TBatchRows() { Memo->Release(); }

void TBatchRows::Offer(const TMemoLines& Rows) {
  const std::lock_guard Hold(Lock);
  Pending.insert(Pending.end(), Rows.begin() + static_cast<std::ptrdiff_t>(Offered), Rows.end());
  Offered = Rows.size();
}

void TBatchRows::Finish(const TMemoLines& Rows) {
  Timer.stop();
  Offer(Rows);
  Take();
  Memo->Release();
}

void TBatchRows::Take() {
  TMemoLines Taken;
  {
    const std::lock_guard Hold(Lock);
    Taken.swap(Pending);
  }
  Memo->AppendLines(Taken);
}

}  // namespace talvenor
