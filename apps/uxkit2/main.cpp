// The uxkit2 command-line tool.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: uxkit2 gallery [-o OUT.png]");
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "uxkit2: unknown command '%s'\n", argv[1]);
    return 2;
}
