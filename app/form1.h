#pragma once
// The Talvenor window: inputs, the three commands and the outputs in one form.
// Its handlers read the edit boxes into the controls model, run the core's
// command on it, and mirror the model back into the widgets when it returns.

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/save_dialog.h"
#include "figures/trial_figures.h"
#include "procedure/form_controls.h"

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
  const TTrack* ShownTrack() const { return CheckBox2Checked() ? Figures.Track().get() : nullptr; }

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
  void MirrorControls();
  void RefreshDecimalSeparatorFromLocale();
  /// Runs a command over the model; an error ends it and is shown once the
  /// widgets show what the command left. Settle, told whether the command
  /// completed, brings the window's own state up to it before the widgets show it.
  template <typename TCommand>
  bool RunCommand(TCommand&& Command, const std::function<void(bool Done)>& Settle = {});
  /// Runs trials as a command: the figures then belong to the last trial; a
  /// failed trial leaves the map half drawn, and its figures go before its
  /// error shows.
  template <typename TCommand>
  bool RunTrials(TCommand&& Command);
  /// The last trial's figures as the check boxes ask for them: the region's
  /// area in Label11 and its outline over the map, the track and its contacts
  /// in Label12; computed off the GUI thread when missing.
  void ShowFigures();
  /// Computes the figures ShowFigures shows that are missing, off the GUI
  /// thread, while Meanwhile runs on it.
  void ComputeFiguresWhile(const std::function<void()>& Meanwhile);
  bool CheckBox2Checked() const;
  /// Sets the query the next trials run from "k Nearest" and its K; false
  /// after showing the error of a K out of its bounds.
  bool ReadQuery();

  TFormControls Model;
  std::unique_ptr<TSaveDialog> SaveDialog1;
  bool OuterSizeApplied = false;
  TTrialFigures Figures;  ///< the region and track of the trial the map shows
  std::chrono::milliseconds ProgressAfter{1000};
  /// Set when the window is asked to close during a batch: the batch ends after
  /// its running trial, and the window then closes.
  bool CloseRequested = false;
  bool BatchRunning = false;
  bool LocaleChangedDuringBatch = false;  ///< the separator is taken again once the batch is done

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
  QCheckBox* CheckBox3 = nullptr;  ///< "k Nearest": the trials run the kNN query
  QLineEdit* Edit_knn = nullptr;   ///< its K
};

}  // namespace talvenor
