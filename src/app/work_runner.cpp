#include "app/work_runner.h"

#include <utility>

WorkRunner::WorkRunner(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<void>::finished, this, &WorkRunner::OnFinished);
  connect(&watcher_, &QFutureWatcher<void>::progressValueChanged, this,
          &WorkRunner::ProgressChanged);
}

WorkRunner::~WorkRunner() {
  // Parts still queued do not run; the one running stops at its next check.
  watcher_.future().cancel();
  if (current_cancel_) current_cancel_->Cancel();
  for (const DocumentThread::Started& preparation : preparations_) preparation.cancel->Cancel();
  // Work beside is stopped by its owners; what they have not stopped ends
  // here, before the runner its done calls were queued to.
  beside_.waitForDone();
}

bool WorkRunner::Start(LongWork work) {
  if (busy_) return false;
  busy_ = true;
  current_ = std::move(work);
  DocumentThread::Started started = thread_.Start(current_);
  current_cancel_ = std::move(started.cancel);
  watcher_.setFuture(started.future);
  emit Started(current_.title);
  return true;
}

void WorkRunner::Cancel() {
  if (!busy_) return;
  watcher_.future().cancel();
  current_cancel_->Cancel();
  for (const DocumentThread::Started& preparation : preparations_) preparation.cancel->Cancel();
  preparations_.clear();
  busy_ = false;
  current_ = LongWork();
  emit Ended();
}

void WorkRunner::Prepare(
    std::function<void(ViewedDocument& document, WorkProgress& progress)> work) {
  std::erase_if(preparations_, [](const DocumentThread::Started& preparation) {
    return preparation.future.isFinished();
  });
  preparations_.push_back(thread_.Start(LongWork{QString(), std::move(work), {}}));
}

void WorkRunner::RunBeside(std::function<void()> work, std::function<void()> done) {
  ++beside_pending_;
  beside_.start([this, work = std::move(work), done = std::move(done)] {
    work();
    QMetaObject::invokeMethod(
        this,
        [this, done] {
          --beside_pending_;
          if (done) done();
        },
        Qt::QueuedConnection);
  });
}

void WorkRunner::OnFinished() {
  // A cancelled part may still report its end; its result is no longer wanted.
  if (!busy_ || watcher_.future().isCanceled() || !watcher_.future().isFinished()) return;
  busy_ = false;
  std::function<void()> finish = std::move(current_.finish);
  current_ = LongWork();
  emit Ended();
  if (finish) finish();
}
