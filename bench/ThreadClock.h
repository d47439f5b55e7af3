// The processor time the calling thread has used. Benchmarks that time a case and its baseline within
// one iteration read it on both sides, so that other work on a shared machine weighs on neither.
#pragma once
#include <time.h>

namespace uxbench {

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace uxbench
