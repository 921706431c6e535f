#pragma once
// Lets work running on the document's thread be stopped from the window's
// thread. The work asks Cancelled() between chunks (every few megabytes of
// text or so many thousand records) and, once it is true, stops and leaves
// nothing half-built in use. A script engine working for it is entered in the
// token while in use (EngineUse), so that Cancel also interrupts the script
// running there.
//
// Where work takes a token by pointer, null stands for work nobody cancels.
#include <atomic>
#include <mutex>

class QJSEngine;

class CancelToken {
 public:
  CancelToken() = default;
  CancelToken(const CancelToken&) = delete;
  CancelToken& operator=(const CancelToken&) = delete;

  // Any thread. Once true it stays true.
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  // Any thread: the work stops at its next check, and the engine in use for
  // it, if any, stops running script (QJSEngine::setInterrupted).
  void Cancel();

  // While one lives, engine works for the token's work: Cancel interrupts it.
  // The engine's interruption is cleared when it is entered and again when it
  // is left, so that no later use finds it interrupted; entered with the token
  // already cancelled, it stays interrupted for the while. Uses nest: the
  // engine entered before comes back when the inner one is left.
  class EngineUse {
   public:
    EngineUse(const CancelToken* token, QJSEngine& engine);
    ~EngineUse();
    EngineUse(const EngineUse&) = delete;
    EngineUse& operator=(const EngineUse&) = delete;

   private:
    const CancelToken* token_;
    QJSEngine& engine_;
    QJSEngine* previous_ = nullptr;
  };

 private:
  std::atomic<bool> cancelled_{false};
  // Guards engine_: an engine is never interrupted after it was left.
  mutable std::mutex mutex_;
  mutable QJSEngine* engine_ = nullptr;
};

// For work that takes a token by pointer.
inline bool Cancelled(const CancelToken* token) { return token != nullptr && token->Cancelled(); }
