#pragma once
// The Talvenor window: inputs, the three commands and the outputs in one form.
// Its handlers read the edit boxes into the controls model, run the core's
// command on it, and mirror the model back into the widgets when it returns.

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "app/save_dialog.h"
#include "motion/track.h"
#include "region/knn_cell.h"
#include "region/safe_region.h"
#include "trial/form_controls.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace talvenor {

class TImage;
class TMemo;

class TForm1 : public QWidget {
 public:
  explicit TForm1(std::unique_ptr<TSaveDialog> SaveDialog1 = std::make_unique<TQtSaveDialog>(), QWidget* Parent = nullptr);
  ~TForm1() override;

  /// The track over the map, when "Show Track" is checked and a trial has run.
  const TTrack* ShownTrack() const { return Track.get(); }

  /// The model behind the widgets, as the last command left it.
  const TFormControls& Controls() const { return Model; }

  void FormCreate();
  void Button1Click();  ///< "Run Trials"
  void Button2Click();  ///< "Clear"
  void Button3Click();  ///< "Save Pic"
  void Cmd_startClick();

  /// A batch that has run this long shows its progress and can be cancelled
  /// (a second unless set).
  void SetProgressAfter(std::chrono::milliseconds Delay) { ProgressAfter = Delay; }

 protected:
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  void CreateControls();
  void ReadEditTexts();
  /// The query of the next trials from "k Nearest" and its K; EConvertError
  /// for a K that is not an integer, and K below 1 is 1.
  void ReadNearestCount();
  void MirrorControls();
  void RefreshDecimalSeparatorFromLocale();
  /// Computes the last trial's safe region when it is new, shows its area, and
  /// lays its outline over the map while "Show Safe Region" is checked.
  void ShowSafeRegion();
  /// Shows no region until the next trial completes: after "Clear", and after a
  /// failed trial, which leaves the map half drawn.
  void ForgetSafeRegion();
  /// Runs a command over the model; an error ends it and is shown once the
  /// widgets show what the command left.
  template <typename TCommand>
  bool RunCommand(TCommand&& Command);
  /// After trials (TrialsRan) or a change of "Show Track": the track of the
  /// last trial over the map and its contacts in Label12, or neither.
  void ShowTrack(bool TrialsRan);
  void ForgetTrack();

  TFormControls Model;
  std::unique_ptr<TSaveDialog> SaveDialog1;
  bool OuterSizeApplied = false;
  // The last trial and the random source as it left it, for its track.
  std::shared_ptr<const TTrialState> TrackTrial;
  TRandomSource TrackRandom;
  std::shared_ptr<const TTrack> Track;
  std::chrono::milliseconds ProgressAfter{1000};
  /// Set when the window is asked to close during a batch: the batch ends after
  /// its running trial, and the window then closes.
  bool CloseRequested = false;

  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  TImage* Image1 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label10 = nullptr;
  TImage* Image2 = nullptr;
  QPushButton* Cmd_start = nullptr;
  TMemo* Memo1 = nullptr;
  TMemo* Memo3 = nullptr;
  TMemo* Memo4 = nullptr;
  QLineEdit* Edit_radius = nullptr;
  QLineEdit* Edit_queries = nullptr;
  QPushButton* Button1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QLineEdit* Edit_numtrials = nullptr;
  QPushButton* Button2 = nullptr;
  TMemo* Memo2 = nullptr;
  QLineEdit* Edit1_random = nullptr;
  QPushButton* Button3 = nullptr;
  TMemo* Memo5 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QLabel* Label12 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  ///< "Show Safe Region"
  QLabel* Label11 = nullptr;       ///< the last trial's region area
  QCheckBox* CheckBox3 = nullptr;  ///< "k Nearest": the trials' query is the K nearest objects
  QLineEdit* Edit_knn = nullptr;   ///< K

  std::shared_ptr<const TTrialState> RegionTrial;  ///< the trial Region belongs to
  std::optional<TSafeRegion> Region;               ///< none before a trial and after "Clear"
  std::optional<TNearestCell> Cell;                ///< in place of Region for a kNN trial
};

}  // namespace talvenor
