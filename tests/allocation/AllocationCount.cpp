#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
bool gCountAllocations = false;
uxtest::Allocated gAllocated;
} // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // malloc'd by the operator new below
#endif

void* operator new(std::size_t size) {
    if (gCountAllocations) {
        ++gAllocated.calls;
        gAllocated.bytes += size;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Arrays are replaced too: under a sanitizer the runtime defines operator new[] itself, so it would
// not come through operator new above and its allocations would go uncounted.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace uxtest {

void CountAllocations(bool on) {
    if (on) gAllocated = {};
    gCountAllocations = on;
}

Allocated AllocationsCounted() {
    return gAllocated;
}

} // namespace uxtest
