#pragma once
// The rows of a running batch, laid into the rows memo while the batch runs,
// so that the memo has only its last rows left to add when the batch ends
// (a thousand rows take longer to lay in than a tenth of the batch). The memo
// is held as it was meanwhile: the rows and pictures of a batch show when it
// ends, together.

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <mutex>

#include "procedure/form_controls.h"

namespace talvenor {

class TMemo;

class TBatchRows : public QObject {
 public:
  /// Over Memo, which shows the first RowsBefore rows of the batch's rows.
  TBatchRows(TMemo* Memo, std::size_t RowsBefore);
  /// Shows the memo again, with the rows taken so far.
  ~TBatchRows() override;

  /// On the batch's thread, between its trials: hands over the rows Rows has
  /// gained. Rows only grows while the batch runs.
  void Offer(const TMemoLines& Rows);
  /// On the GUI thread once the batch is done: shows the memo again, with all
  /// of the batch's Rows.
  void Finish(const TMemoLines& Rows);

 private:
  /// On the GUI thread: lays the rows handed over into the memo.
  void Take();

  TMemo* Memo;
  QTimer Timer;
  std::mutex Lock;       ///< guards the two below, between the batch's thread and the GUI thread
  TMemoLines Pending;    ///< handed over, not yet in the memo
  std::size_t Offered;   ///< rows handed over so far, the memo's own included
};

}  // namespace talvenor
