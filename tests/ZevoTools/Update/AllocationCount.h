#pragma once
// Heap allocations made through the global operator new since the test program started. The
// counting operator new lives in AllocationCountTest.cpp (one per test program).

#include <cstddef>

namespace zevotest {

/// Number of calls of the global operator new (single and array forms) so far.
std::size_t allocationCount();

}  // namespace zevotest
