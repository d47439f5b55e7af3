#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Allocations are counted only while a test asks for it.
namespace {
bool gCountAllocations = false;
long gAllocations = 0;
} // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // malloc'd by the operator new below
#endif

void* operator new(std::size_t size) {
    if (gCountAllocations) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace uxtest {

long CountAllocations(const std::function<void()>& work) {
    gAllocations = 0;
    gCountAllocations = true;
    work();
    gCountAllocations = false;
    return gAllocations;
}

} // namespace uxtest
