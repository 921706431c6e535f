// The runner of long parts: where parts and their finishes run, that a busy
// runner refuses, and that cancelling drops a result and frees the runner.
#include "app/work_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <vector>

#include "tree/viewed_document.h"

namespace {

template <typename Condition>
bool WaitFor(Condition condition) {
  QDeadlineTimer deadline(20000);
  while (!condition() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return condition();
}

TEST(WorkRunner, RunsPartsOnTheDocumentsThreadAndFinishesOnTheWindows) {
  WorkRunner runner;
  std::vector<QString> ended;
  QObject::connect(&runner, &WorkRunner::Ended, [&] { ended.push_back(runner.Title()); });
  QThread* part_thread = nullptr;
  QThread* finish_thread = nullptr;
  QString value;
  ASSERT_TRUE(runner.Start(LongWork{"load",
                                    [&](ViewedDocument& document, WorkProgress&) {
                                      part_thread = QThread::currentThread();
                                      // The engine answers here: a name plain objects inherit is
                                      // its to read.
                                      document.Load(QStringLiteral(R"({"a": {"b": 1}})"));
                                      value = document.ValueJson(QStringLiteral("a.constructor"));
                                    },
                                    [&] { finish_thread = QThread::currentThread(); }}));
  EXPECT_TRUE(runner.Busy());
  ASSERT_TRUE(WaitFor([&] { return !runner.Busy(); }));
  EXPECT_NE(part_thread, QThread::currentThread());
  EXPECT_EQ(finish_thread, QThread::currentThread());
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_EQ(value, QString());  // what the engine gives for a function

  // The next part finds the document as the last one left it, on the same thread.
  QThread* second_thread = nullptr;
  int engine_loads = -1;
  ASSERT_TRUE(runner.Start(LongWork{"again",
                                    [&](ViewedDocument& document, WorkProgress&) {
                                      second_thread = QThread::currentThread();
                                      document.Load(QStringLiteral(R"({"a": {"b": 1}})"));
                                      engine_loads = document.EngineLoads();
                                    },
                                    {}}));
  ASSERT_TRUE(WaitFor([&] { return !runner.Busy(); }));
  EXPECT_EQ(second_thread, part_thread);
  EXPECT_EQ(engine_loads, 1);
}

TEST(WorkRunner, RefusesASecondPartAndDropsACancelledOnesResult) {
  WorkRunner runner;
  QSemaphore release;
  std::atomic<bool> started{false};
  std::atomic<bool> saw_cancel{false};
  bool finished = false;
  ASSERT_TRUE(runner.Start(LongWork{"slow",
                                    [&](ViewedDocument&, WorkProgress& progress) {
                                      started = true;
                                      release.acquire();
                                      saw_cancel = progress.Cancelled();
                                    },
                                    [&] { finished = true; }}));
  EXPECT_FALSE(runner.Start(LongWork{"second", [](ViewedDocument&, WorkProgress&) {}, {}}));

  int ended = 0;
  QObject::connect(&runner, &WorkRunner::Ended, [&] { ++ended; });
  ASSERT_TRUE(WaitFor([&] { return started.load(); }));
  runner.Cancel();
  EXPECT_FALSE(runner.Busy());
  EXPECT_EQ(ended, 1);

  // A part started after the cancel waits for the cancelled one, then runs.
  bool next_finished = false;
  ASSERT_TRUE(runner.Start(
      LongWork{"next", [](ViewedDocument&, WorkProgress&) {}, [&] { next_finished = true; }}));
  release.release();
  ASSERT_TRUE(WaitFor([&] { return next_finished; }));
  EXPECT_TRUE(saw_cancel);
  EXPECT_FALSE(finished);
  EXPECT_EQ(ended, 2);
}

// Cancel stops the work itself: the part running and a preparation queued
// behind it see their tokens cancelled and end, so the next part runs
// without anything else letting them go.
TEST(WorkRunner, CancelStopsThePartAndThePreparationsSoTheNextPartRuns) {
  WorkRunner runner;
  std::atomic<bool> started{false};
  std::atomic<int> stopped{0};
  // Work that runs until its token says stop, as a long build does.
  const auto until_cancelled = [&](WorkProgress& progress) {
    started = true;
    while (!Cancelled(progress.Token())) QThread::msleep(1);
    ++stopped;
  };
  ASSERT_TRUE(runner.Start(LongWork{
      "long", [&](ViewedDocument&, WorkProgress& progress) { until_cancelled(progress); }, {}}));
  runner.Prepare([&](ViewedDocument&, WorkProgress& progress) { until_cancelled(progress); });
  ASSERT_TRUE(WaitFor([&] { return started.load(); }));
  runner.Cancel();

  bool next_finished = false;
  ASSERT_TRUE(runner.Start(
      LongWork{"next", [](ViewedDocument&, WorkProgress&) {}, [&] { next_finished = true; }}));
  ASSERT_TRUE(WaitFor([&] { return next_finished; }));
  // The preparation was cancelled before its turn came: it never ran.
  EXPECT_EQ(stopped.load(), 1);
}

TEST(WorkRunner, ReportsProgress) {
  WorkRunner runner;
  std::vector<int> reported;
  QObject::connect(&runner, &WorkRunner::ProgressChanged,
                   [&](int permille) { reported.push_back(permille); });
  runner.Start(LongWork{"steps",
                        [](ViewedDocument&, WorkProgress& progress) {
                          for (int step = 1; step <= 4; ++step) {
                            progress.Report(step * 250);
                            QThread::msleep(30);
                          }
                        },
                        {}});
  ASSERT_TRUE(WaitFor([&] { return !runner.Busy(); }));
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), 1000);
}

}  // namespace
