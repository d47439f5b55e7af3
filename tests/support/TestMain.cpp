#include <gtest/gtest.h>

// fontconfig loses a few blocks while it parses its configuration files (once per process); the leak
// checker is told to let those pass, and only those.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
