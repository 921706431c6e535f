// The token that stops a long part: Cancel from another thread interrupts the
// script running in the engine that works for it, and the engine answers
// normally once the part has let go of it; a load cancelled fails as a load,
// and the next load of the same document succeeds.
#include "document/cancel_token.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QSemaphore>
#include <chrono>
#include <thread>

#include "document/json_document.h"
#include "document/script_host.h"

namespace {

TEST(CancelToken, InterruptsTheScriptRunningForItThenLetsTheEngineGoOn) {
  ScriptHost host;
  CancelToken token;
  QSemaphore entered;
  // A moment after the engine was entered, by when the loop below runs; a
  // cancel that came before the loop would stop it as well. Without the
  // interruption the loop never ends.
  std::thread canceller([&] {
    entered.acquire();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    token.Cancel();
  });
  {
    const CancelToken::EngineUse use(&token, host.Engine());
    entered.release();
    host.EvalNone(QStringLiteral("var n = 0; for (;;) { n = n + 1; }"));
  }
  canceller.join();
  EXPECT_NE(host.LastError().Number, 0);
  // Left by the part, the engine runs script again, and the loop had run.
  EXPECT_EQ(host.EvalNumber(QStringLiteral("6 * 7")), 42);
  EXPECT_GT(host.EvalNumber(QStringLiteral("n")), 0);
}

TEST(CancelToken, ALoadCancelledFailsAndTheNextLoadSucceeds) {
  CancelToken token;
  token.Cancel();
  类_json document;
  ScriptErrorInfo error;
  EXPECT_FALSE(document.解析(QStringLiteral(R"({"a": [1, 2]})"), &error, &token));
  EXPECT_NE(error.Number, 0);

  EXPECT_TRUE(document.解析(QStringLiteral(R"({"a": [1, 2]})"), &error));
  EXPECT_EQ(error.Number, 0);
  EXPECT_EQ(document.GetCount(QStringLiteral("a")), 2);
}

// An inner use of another engine hands the token back to the outer one, which
// a cancel then still reaches; no engine stays interrupted once left.
TEST(CancelToken, UsesNestAndLeaveNoEngineInterrupted) {
  ScriptHost outer_host;
  ScriptHost inner_host;
  CancelToken token;
  {
    const CancelToken::EngineUse outer(&token, outer_host.Engine());
    { const CancelToken::EngineUse inner(&token, inner_host.Engine()); }
    token.Cancel();
    EXPECT_TRUE(outer_host.Engine().isInterrupted());
    EXPECT_FALSE(inner_host.Engine().isInterrupted());
  }
  EXPECT_FALSE(outer_host.Engine().isInterrupted());
  // Entered with the token already cancelled, an engine is interrupted at once.
  {
    const CancelToken::EngineUse late(&token, inner_host.Engine());
    EXPECT_TRUE(inner_host.Engine().isInterrupted());
  }
  EXPECT_FALSE(inner_host.Engine().isInterrupted());
}

}  // namespace
