// Counts allocations through the global operator new, which this test executable replaces (see
// AllocationCount.cpp) — the reason these tests have an executable of their own.
#pragma once

namespace uxtest {

void CountAllocations(bool on);
long AllocationsCounted();

// The number of allocations `work` makes.
template <class Work> long AllocationsDuring(Work&& work) {
    CountAllocations(true);
    work();
    CountAllocations(false);
    return AllocationsCounted();
}

} // namespace uxtest
