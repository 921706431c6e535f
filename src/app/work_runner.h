#pragma once
// Runs the long parts of commands on the document's thread, one at a time,
// and brings each result back to the window's thread. While a part runs the
// runner is busy: a command then refuses to start rather than wait unseen.
// Cancelling frees the runner at once and drops the part's result, so the
// window keeps what it showed; the part itself stops at its next check.
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include "app/document_thread.h"
#include "app/long_work.h"

class WorkRunner : public QObject {
  Q_OBJECT
 public:
  explicit WorkRunner(QObject* parent = nullptr);
  ~WorkRunner() override;

  bool Busy() const { return busy_; }
  // The title of the part that runs; empty when idle.
  const QString& Title() const { return current_.title; }
  // Starts work; false, with nothing started, while busy.
  bool Start(LongWork work);
  // Drops the running part's result; nothing when idle.
  void Cancel();

 signals:
  void Started(const QString& title);
  void ProgressChanged(int permille);
  // After a part finished or was cancelled, before its finish runs.
  void Ended();

 private:
  void OnFinished();

  DocumentThread thread_;
  QFutureWatcher<void> watcher_;
  LongWork current_;
  bool busy_ = false;
};
