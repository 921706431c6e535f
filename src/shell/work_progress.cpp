#include "shell/work_progress.h"

#include <QProgressBar>
#include <QProgressDialog>

#include "app/work_runner.h"

WorkProgressDialog::WorkProgressDialog(WorkRunner& runner, QWidget* window)
    : QObject(window), runner_(runner), window_(window) {
  show_timer_.setSingleShot(true);
  // A coarse timer may fire a few percent early; the dialog must not come up
  // before the part has run its full moment.
  show_timer_.setTimerType(Qt::PreciseTimer);
  show_timer_.setInterval(kShowAfterMs);
  connect(&show_timer_, &QTimer::timeout, this, &WorkProgressDialog::Show);
  connect(&runner_, &WorkRunner::Started, this, &WorkProgressDialog::OnStarted);
  connect(&runner_, &WorkRunner::ProgressChanged, this, &WorkProgressDialog::OnProgress);
  connect(&runner_, &WorkRunner::Ended, this, &WorkProgressDialog::OnEnded);
}

WorkProgressDialog::~WorkProgressDialog() = default;

void WorkProgressDialog::OnStarted(const QString& title) {
  if (dialog_ == nullptr) {
    dialog_ = new QProgressDialog(window_);
    dialog_->setObjectName(QStringLiteral("进度"));
    dialog_->setWindowModality(Qt::WindowModal);
    // The dialog's own timing and closing follow its value, and setting the
    // value of a modal one runs pending events right there; the runner's
    // state and a bar of our own stand in for both.
    bar_ = new QProgressBar(dialog_);
    dialog_->setBar(bar_);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setCancelButtonText(tr("Cancel"));
    dialog_->reset();
    dialog_->hide();
    connect(dialog_, &QProgressDialog::canceled, &runner_, &WorkRunner::Cancel);
  }
  dialog_->setWindowTitle(title);
  dialog_->setLabelText(tr("%1…", "the progress of a long part, by its title").arg(title));
  // Until the part says how far it has come, the bar only shows that it runs.
  bar_->setRange(0, 0);
  reported_ = false;
  show_timer_.start();
}

void WorkProgressDialog::OnProgress(int permille) {
  if (dialog_ == nullptr || !runner_.Busy()) return;
  if (!reported_) {
    bar_->setRange(0, 1000);
    reported_ = true;
  }
  bar_->setValue(permille);
}

void WorkProgressDialog::Show() {
  if (dialog_ != nullptr && runner_.Busy()) dialog_->open();
}

void WorkProgressDialog::OnEnded() {
  show_timer_.stop();
  if (dialog_ == nullptr) return;
  dialog_->hide();
  dialog_->reset();
}
