#pragma once
// The progress of a command's long part: a dialog that comes up only when the
// part takes longer than a moment, with a bar and Cancel (Esc). It is opened
// without a nested event loop, so no command re-enters while it shows, and it
// keeps the window below it painting.
#include <QObject>
#include <QTimer>

class QProgressBar;
class QProgressDialog;
class QWidget;
class WorkRunner;

class WorkProgressDialog : public QObject {
  Q_OBJECT
 public:
  // How long a part runs before the dialog shows.
  static constexpr int kShowAfterMs = 300;

  WorkProgressDialog(WorkRunner& runner, QWidget* window);
  ~WorkProgressDialog() override;

  // The dialog, once made; null before the first long part.
  QProgressDialog* Dialog() const { return dialog_; }

 private:
  void OnStarted(const QString& title);
  void OnProgress(int permille);
  void OnEnded();
  void Show();

  WorkRunner& runner_;
  QWidget* window_;
  QProgressDialog* dialog_ = nullptr;
  QProgressBar* bar_ = nullptr;  // owned by the dialog
  QTimer show_timer_;
  bool reported_ = false;  // the part reported how far it has come
};
