/*
 * Carries a cancel from one thread to the script engine at work on another: EngineUse enters its
 * engine under the mutex, and Cancel sets the flag and interrupts the entered engine under the
 * same one.
 */
#include "document/cancel_token.h"

#include <QJSEngine>

void CancelToken::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_.store(true, std::memory_order_relaxed);
  if (engine_ != nullptr) engine_->setInterrupted(true);
}

CancelToken::EngineUse::EngineUse(const CancelToken* token, QJSEngine& engine)
    : token_(token), engine_(engine) {
  // An engine left interrupted by some earlier work answers nothing until cleared.
  engine_.setInterrupted(false);
  if (token_ == nullptr) return;
  std::lock_guard<std::mutex> lock(token_->mutex_);
  previous_ = token_->engine_;
  token_->engine_ = &engine_;
  // A Cancel that came earlier could not reach this engine, so it is interrupted on entry.
  if (token_->Cancelled()) engine_.setInterrupted(true);
}

CancelToken::EngineUse::~EngineUse() {
  if (token_ == nullptr) {
    engine_.setInterrupted(false);
    return;
  }
  std::lock_guard<std::mutex> lock(token_->mutex_);
  token_->engine_ = previous_;
  engine_.setInterrupted(false);
  // A Cancel during the inner use interrupted only the inner engine, so the outer one gets it
  // here.
  if (previous_ != nullptr && token_->Cancelled()) previous_->setInterrupted(true);
}
