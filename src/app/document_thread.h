#pragma once
// The thread that holds the viewed document and runs every long part of a
// command, one after another in the order they were started. The script
// engine records the stack of the thread that made it and must be used only
// there, so the document, and with it the engine, is made, used and destroyed
// on this one thread. Only strings and plain stores cross to the window.
#include <QFuture>
#include <QObject>
#include <QThread>
#include <memory>

#include "app/long_work.h"
#include "document/cancel_token.h"

class ViewedDocument;

class DocumentThread {
 public:
  DocumentThread();
  // Waits for the part that runs, drops those not started, and destroys the
  // document on its own thread.
  ~DocumentThread();
  DocumentThread(const DocumentThread&) = delete;
  DocumentThread& operator=(const DocumentThread&) = delete;

  // Queues work.run behind every earlier part. The future reports progress and
  // finishes when run has returned. Cancelling the token stops run at its next
  // check (a part not yet begun never runs); work.finish is not called here:
  // the caller decides on the window's thread.
  struct Started {
    QFuture<void> future;
    std::shared_ptr<CancelToken> cancel;
  };
  Started Start(const LongWork& work);

 private:
  QThread thread_;
  QObject* home_ = nullptr;  // lives on thread_; jobs are posted to it
  std::unique_ptr<ViewedDocument> document_;  // touched only on thread_
};
