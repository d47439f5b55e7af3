// Counts the allocations of a piece of work by replacing the global operator new, which is why the
// allocation tests have an executable of their own.
#pragma once
#include <functional>

namespace uxtest {

// How many times operator new ran while work ran.
long CountAllocations(const std::function<void()>& work);

} // namespace uxtest
