#pragma once
// Runs the long parts of commands on the document's thread, one at a time,
// and brings each result back to the window's thread. While a part runs the
// runner is busy: a command then refuses to start rather than wait unseen.
// Cancelling frees the runner at once and drops the part's result, so the
// window keeps what it showed; the part itself, and any preparation still
// queued or running, stops at its next check (a script it runs is
// interrupted), so that the next part soon has the thread.
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>
#include <vector>

#include "app/document_thread.h"
#include "app/long_work.h"

class WorkRunner : public QObject, public LongWorkRunner {
  Q_OBJECT
 public:
  explicit WorkRunner(QObject* parent = nullptr);
  ~WorkRunner() override;

  bool Busy() const override { return busy_; }
  // Neither a part nor any work beside runs, and no done of it waits.
  bool Idle() const { return !busy_ && beside_pending_ == 0; }
  const QString& Title() const override { return current_.title; }
  bool Start(LongWork work) override;
  void Cancel() override;
  void Prepare(std::function<void(ViewedDocument& document, WorkProgress& progress)> work) override;
  void RunBeside(std::function<void()> work, std::function<void()> done) override;

 signals:
  void Started(const QString& title);
  void ProgressChanged(int permille);
  // After a part finished or was cancelled, before its finish runs.
  void Ended();

 private:
  void OnFinished();

  DocumentThread thread_;
  QThreadPool beside_;
  int beside_pending_ = 0;  // work beside started whose done has not run
  QFutureWatcher<void> watcher_;
  std::shared_ptr<CancelToken> current_cancel_;
  // Preparations queued and perhaps not yet done; those done are let go of
  // at the next Prepare.
  std::vector<DocumentThread::Started> preparations_;
  LongWork current_;
  bool busy_ = false;
};
