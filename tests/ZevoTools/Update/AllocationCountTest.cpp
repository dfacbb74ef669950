// Replaces the global operator new with one that counts, for tests that must show a code path
// allocates nothing. Other tests read the count through AllocationCount.h.

#include "ZevoTools/Update/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Update/RegisterUpdate.h"
#include "ZevoTools/Update/SchedulerFixture.h"

namespace {
std::atomic<std::size_t> allocations{0};

void* countedAlloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too, so that every plain new and delete pair goes through malloc and free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

std::size_t zevotest::allocationCount() { return allocations.load(std::memory_order_relaxed); }

namespace {

using namespace ZevoTools;
using namespace ZevoTools::Update;

using SchedulerAllocationTest = zevotest::SchedulerTest;

TEST_F(SchedulerAllocationTest, WalkOverRunningTasksAllocatesNothing) {
  int counter = 0;
  for (int i = 0; i < 1000; ++i) RegisterUpdate::UpdateWhile([&counter] { ++counter; }, [] { return true; });
  eng.frame();  // starts the ticking component
  ZevoUpdate* ticker = ZevoUpdate::instance();
  ASSERT_NE(ticker, nullptr);

  const std::size_t before = zevotest::allocationCount();
  ticker->update();
  ticker->update();
  EXPECT_EQ(zevotest::allocationCount(), before);
  EXPECT_EQ(counter, 3000);
}

TEST_F(SchedulerAllocationTest, TasksEndingInAWalkAllocateNothingOnceWarm) {
  // Ending tasks park in the retired list until the walk is over; its capacity is kept, so a
  // warm scheduler ends tasks without allocating.
  auto fill = [] {
    for (int i = 0; i < 100; ++i) RegisterUpdate::UpdateWhile([] {}, [] { return false; });
  };
  auto walkUntilEmpty = [](ZevoUpdate& ticker) {
    for (int i = 0; i < 200 && !ZevoUpdate::Tasks.empty(); ++i) ticker.update();
  };
  fill();
  eng.frame();
  ZevoUpdate* ticker = ZevoUpdate::instance();
  ASSERT_NE(ticker, nullptr);
  walkUntilEmpty(*ticker);
  fill();
  const std::size_t before = zevotest::allocationCount();
  walkUntilEmpty(*ticker);
  EXPECT_EQ(zevotest::allocationCount(), before);
  EXPECT_TRUE(ZevoUpdate::Tasks.empty());
}

}  // namespace
