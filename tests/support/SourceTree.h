// Files of the source tree that tests use (the gallery form, play scripts). ctest tells the tests
// where the tree is through UXKIT2_SOURCE_DIR.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "uxkit2/framework/Library.h"
#include "uxkit2/host/Form.h"

namespace uxtest {

// The full path of a file given relative to the source tree; "" (and a test failure) when the tree
// is not known.
inline std::string SourcePath(const std::string& relative) {
    const char* source = std::getenv("UXKIT2_SOURCE_DIR");
    if (!source) {
        ADD_FAILURE() << "UXKIT2_SOURCE_DIR is not set: run the test through ctest";
        return {};
    }
    return std::string(source) + "/" + relative;
}

// The gallery form loaded in run mode with the library's classes. The caller's System needs a
// screen (a headless backend). nullptr when the source tree is not known.
inline std::shared_ptr<plat::host::Form> LoadGallery() {
    const std::string path = SourcePath("examples/gallery.uxf");
    return path.empty() ? nullptr : plat::host::Form::LoadFile(path, true, uxkit2::Types());
}

} // namespace uxtest
