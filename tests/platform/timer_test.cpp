/*
 * The tests move a VirtualClock by hand, in nanoseconds, and read the 16-bit tick count that a
 * Timer derives from it.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Timer, CountsAboutEighteenTicksASecond) {
  VirtualClock clock;
  Timer timer(clock);
  EXPECT_EQ(timer.TickCount(), 0);
  clock.Advance(1'000'000'000);
  EXPECT_EQ(timer.TickCount(), 18);
  clock.Advance(9'000'000'000);
  // Ten seconds at about 18.2 ticks give 182, not 10 x 18 = 180: the fraction dropped from the
  // first reading must not be lost for good.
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
  EXPECT_EQ(timer.TickCount(), static_cast<uint16_t>(now + 1));
}

}  // namespace
}  // namespace platform
