#pragma once
// A command's long part: what runs away from the window's thread, and what the
// window does with its result. The document behind the tree lives with the
// long parts, on their thread, so a command reaches it only from there.
#include <QString>
#include <functional>

#include "document/cancel_token.h"

class ViewedDocument;

// What a long part may ask while it runs.
class WorkProgress {
 public:
  virtual ~WorkProgress() = default;
  // True once the user cancelled: the part may stop early; its result is dropped.
  virtual bool Cancelled() const = 0;
  // The same as a token, for the document's own steps (loading, building a
  // tree): given it, they stop by themselves soon after a cancel, and a
  // script running for them is interrupted. Null where nothing cancels.
  virtual const CancelToken* Token() const { return nullptr; }
  // How far the part has come, in thousandths.
  virtual void Report(int permille) = 0;
};

struct LongWork {
  QString title;  // what the progress shows
  // Runs on the document's thread.
  std::function<void(ViewedDocument& document, WorkProgress& progress)> run;
  // Runs on the window's thread once run has returned, unless cancelled.
  std::function<void()> finish;
};

// Runs long parts one at a time. While one runs the runner is busy and starts
// no other: a command then says so rather than wait unseen.
class LongWorkRunner {
 public:
  virtual ~LongWorkRunner() = default;
  virtual bool Busy() const = 0;
  // The title of the part that runs; empty when idle.
  virtual const QString& Title() const = 0;
  // False, with nothing started, while busy.
  virtual bool Start(LongWork work) = 0;
  // Drops the running part's result and stops it; nothing when idle. Work
  // queued with Prepare and not yet done stops too, so that the next part
  // starts at once.
  virtual void Cancel() = 0;
  // Queues work the user did not ask for but will likely need next, such as
  // indexing a text just opened, or letting go of memory a command no longer
  // needs. It neither makes the runner busy nor shows progress; a part
  // started later waits for it.
  virtual void Prepare(
      std::function<void(ViewedDocument& document, WorkProgress& progress)> work) = 0;
  // Runs work on a thread beside the document's, so that long parts go on
  // meanwhile, then done on the window's thread. work reads only what it was
  // given (an index shared with it, say), never the document, and stops when
  // its owner tells it to. The runner stays free and shows no progress. A
  // runner with no such thread runs both at once.
  virtual void RunBeside(std::function<void()> work, std::function<void()> done) {
    work();
    if (done) done();
  }
};
