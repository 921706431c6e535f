#include "app/document_thread.h"

#include <sys/resource.h>

#include <QPromise>
#include <algorithm>

#include "tree/viewed_document.h"

namespace {

// The engine's depth limits follow the stack of its thread. The document's
// thread gets the stack the window's thread has, so a deep document reads on
// it exactly as it read on the window's thread.
uint MainThreadStackSize() {
  constexpr rlim_t kFallback = 8u << 20;
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kFallback;
  return static_cast<uint>(std::min<rlim_t>(limit.rlim_cur, 1u << 30));
}

class PromiseProgress : public WorkProgress {
 public:
  PromiseProgress(QPromise<void>& promise, const CancelToken& cancel)
      : promise_(promise), cancel_(cancel) {}
  bool Cancelled() const override { return cancel_.Cancelled() || promise_.isCanceled(); }
  const CancelToken* Token() const override { return &cancel_; }
  void Report(int permille) override { promise_.setProgressValue(permille); }

 private:
  QPromise<void>& promise_;
  const CancelToken& cancel_;
};

// Runs fn on the thread of home and waits for it.
template <typename Fn>
void RunThereAndWait(QObject* home, Fn fn) {
  QMetaObject::invokeMethod(home, fn, Qt::BlockingQueuedConnection);
}

}  // namespace

DocumentThread::DocumentThread() {
  thread_.setObjectName(QStringLiteral("document"));
  thread_.setStackSize(MainThreadStackSize());
  home_ = new QObject;
  home_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, home_, &QObject::deleteLater);
  thread_.start();
  RunThereAndWait(home_, [this] { document_ = std::make_unique<ViewedDocument>(); });
}

DocumentThread::~DocumentThread() {
  RunThereAndWait(home_, [this] { document_.reset(); });
  thread_.quit();
  thread_.wait();
}

DocumentThread::Started DocumentThread::Start(const LongWork& work) {
  auto promise = std::make_shared<QPromise<void>>();
  auto cancel = std::make_shared<CancelToken>();
  QFuture<void> future = promise->future();
  promise->setProgressRange(0, 1000);
  promise->start();
  QMetaObject::invokeMethod(
      home_,
      [this, promise, cancel, run = work.run] {
        PromiseProgress progress(*promise, *cancel);
        // A part cancelled before its turn does not run at all.
        if (!progress.Cancelled()) run(*document_, progress);
        promise->finish();
      },
      Qt::QueuedConnection);
  return {future, cancel};
}
