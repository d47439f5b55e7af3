// Counts allocations through the global operator new, which this test executable replaces (see
// AllocationCount.cpp) — the reason these tests have an executable of their own.
#pragma once
#include <cstddef>

namespace uxtest {

struct Allocated {
    long calls = 0;
    size_t bytes = 0;
};

void CountAllocations(bool on);
Allocated AllocationsCounted();

// What `work` allocates.
template <class Work> Allocated AllocatedDuring(Work&& work) {
    CountAllocations(true);
    work();
    CountAllocations(false);
    return AllocationsCounted();
}

// The number of allocations `work` makes.
template <class Work> long AllocationsDuring(Work&& work) {
    return AllocatedDuring(work).calls;
}

} // namespace uxtest
