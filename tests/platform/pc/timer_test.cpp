/*
 * Checks the 16-bit tick count against a virtual clock that the tests advance by hand, in
 * nanoseconds, so the edge of a tick can be hit exactly.
 */
#include "platform/pc/timer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Timer, CountsAboutEighteenTicksASecond) {
  VirtualClock clock;
  Timer timer(clock);
  EXPECT_EQ(timer.TickCount(), 0);
  clock.Advance(1'000'000'000);
  EXPECT_EQ(timer.TickCount(), 18);
  // Now 10 s in all: 10 x 18.2065 = 182.07, so 182, where adding up whole seconds would give 180.
  clock.Advance(9'000'000'000);
  EXPECT_EQ(timer.TickCount(), 182);
}

TEST(Timer, CanBeSetAndWrapsAt65536) {
  VirtualClock clock;
  Timer timer(clock);
  clock.Advance(5'000'000'000);
  timer.SetTickCount(65535);
  EXPECT_EQ(timer.TickCount(), 65535);
  clock.AdvanceTo(timer.NextTickNs());
  EXPECT_EQ(timer.TickCount(), 0);
}

TEST(Timer, NextTickIsTheFirstInstantOfTheNextTick) {
  VirtualClock clock;
  Timer timer(clock);
  clock.Advance(123'456'789);
  uint16_t now = timer.TickCount();
  int64_t next = timer.NextTickNs();
  clock.AdvanceTo(next - 1);
  EXPECT_EQ(timer.TickCount(), now);
  clock.AdvanceTo(next);
  // The sum is an int; the cast wraps it as the count does.
  EXPECT_EQ(timer.TickCount(), static_cast<uint16_t>(now + 1));
}

// A delay sleeps once, to the instant the counter it set reaches its end.
TEST(Timer, ACountIsReachedAtTheInstantGiven) {
  VirtualClock clock;
  Timer timer(clock);
  clock.Advance(987'654'321);
  timer.SetTickCount(0);
  const int64_t end = timer.CountReachedNs(101);
  clock.AdvanceTo(end - 1);
  EXPECT_EQ(timer.TickCount(), 100);
  clock.AdvanceTo(end);
  EXPECT_EQ(timer.TickCount(), 101);
  // The count was set partway through a tick, so the end may be off by up to one tick, about 54.9
  // ms.
  EXPECT_NEAR(static_cast<double>(end - 987'654'321), 101 / 18.2065 * 1e9, 55e6);
}

}  // namespace
}  // namespace platform
