#pragma once
// A command's long part: what runs away from the window's thread, and what the
// window does with its result. The document behind the tree lives with the
// long parts, on their thread, so a command reaches it only from there.
#include <QString>
#include <functional>

class ViewedDocument;

// What a long part may ask while it runs.
class WorkProgress {
 public:
  virtual ~WorkProgress() = default;
  // True once the user cancelled: the part may stop early; its result is dropped.
  virtual bool Cancelled() const = 0;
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
