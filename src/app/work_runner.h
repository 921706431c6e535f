#pragma once
// Runs the long parts of commands on the document's thread, one at a time,
// and brings each result back to the window's thread. While a part runs the
// runner is busy: a command then refuses to start rather than wait unseen.
// Cancelling frees the runner at once and drops the part's result, so the
// window keeps what it showed; the part itself stops at its next check.
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>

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
  void Prepare(std::function<void(ViewedDocument& document)> work) override;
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
  LongWork current_;
  bool busy_ = false;
};
