/*
 * Prints the library's types to stdout; returns 2 when given arguments and 1 when flushing fails.
 */
#include "TypelibCommand.h"

#include <iostream>

#include "uxkit2/framework/Library.h"

namespace uxkit2tool {

int Typelib(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::cerr << "usage: uxkit2 typelib\n";
        return 2;
    }
    uxkit2::PrintTypes(std::cout);
    return std::cout.flush() ? 0 : 1;
}

} // namespace uxkit2tool
