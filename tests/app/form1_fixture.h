#pragma once
// The window as its tests drive it: a stand-in save dialog, finding controls by
// name, typing and clicking, the map as shown, and answering the boxes it raises.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "app/image_view.h"

namespace talvenor {

// A save dialog that answers with a prepared name, or cancels, and counts its calls.
class TStandInDialog final : public TSaveDialog {
 public:
  std::optional<QString> Execute(QWidget*) override {
    ++Shown;
    return Answer;
  }
  std::optional<QString> Answer;
  int Shown = 0;
};

// Calls Then with each widget of that object name as it is shown, while it lives.
class TWhenShown : public QObject {
 public:
  TWhenShown(QString Name, std::function<void(QWidget*)> Then) : Name(std::move(Name)), Then(std::move(Then)) {
    qApp->installEventFilter(this);
  }
  ~TWhenShown() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show && Watched->isWidgetType() && Watched->objectName() == Name)
      Then(static_cast<QWidget*>(Watched));
    return false;
  }

 private:
  QString Name;
  std::function<void(QWidget*)> Then;
};

struct TBoxSeen {
  QString Title, Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  bool FormWasBlocked = false;
  int Count = 0;
};

class TForm1Fixture : public testing::Test {
 protected:
  TForm1Fixture() {
    auto Dialog = std::make_unique<TStandInDialog>();
    StandIn = Dialog.get();
    Form = std::make_unique<TForm1>(std::move(Dialog));
    Form->show();
    QApplication::processEvents();
  }

  template <typename T>
  T* Find(const char* Name) const {
    T* Widget = Form->findChild<T*>(QLatin1String(Name));
    EXPECT_NE(Widget, nullptr) << Name;
    return Widget;
  }

  void Type(const char* Edit, const QString& Text) { Find<QLineEdit>(Edit)->setText(Text); }
  void Click(const char* Button) { Find<QPushButton>(Button)->click(); }

  // The map as the screen shows it, overlays included, and its bitmap alone.
  QImage Shown() const { return Find<TImage>("Image1")->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QImage Picture() const { return Find<TImage>("Image1")->Picture().convertToFormat(QImage::Format_RGB32); }

  // Clicks Button and answers every error box it raises, recording what it
  // showed; WhileShown runs while each box is up.
  TBoxSeen ClickExpectingErrors(const char* Button, const std::function<void()>& WhileShown = {}) {
    TBoxSeen Seen;
    TWhenShown Answer(QStringLiteral("ErrorBox"), [&](QWidget* Shown) {
      auto* Box = qobject_cast<QMessageBox*>(Shown);
      if (Box == nullptr) return;
      Seen.Title = Box->windowTitle();
      Seen.Text = Box->text();
      Seen.Icon = Box->icon();
      ++Seen.Count;
      // Once the box runs its own loop: it is then the modal widget.
      QMetaObject::invokeMethod(
          Box,
          [&, Box] {
            Seen.FormWasBlocked = !Form->isEnabled() || QApplication::activeModalWidget() != Form.get();
            if (WhileShown) WhileShown();
            Box->button(QMessageBox::Ok)->click();
          },
          Qt::QueuedConnection);
    });
    Click(Button);
    return Seen;
  }

  TStandInDialog* StandIn = nullptr;
  std::unique_ptr<TForm1> Form;
};

}  // namespace talvenor
