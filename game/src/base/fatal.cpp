#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace hv {

void fatal(const char* message) {
    // The message is an argument, never the format: a '%' in it prints as is.
    std::fprintf(stderr, "HV FATAL %s\n", message ? message : "");
    std::fflush(stderr);
    std::abort();
}

} // namespace hv
