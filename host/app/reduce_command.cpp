// `vesmora reduce IN.obj -o OUT.obj [options]`: the reduction command on a real file.
#include "app_command.h"
#include "reduce_job.h"
#include <cstdio>

namespace {
int RunReduce(const AppOptions& options, const std::vector<std::string>& args) {
    // Without any words the full option list is printed, still with the usage exit code.
    if (args.empty()) {
        std::fputs(ReduceUsage(), stderr);
        return EXIT_USAGE;
    }
    ReduceOptions reduce;
    std::string message;
    // Parsing finishes before the module is loaded, so a mistyped option touches neither the
    // module nor any file.
    if (!ParseReduceOptions(args, reduce, message)) {
        std::fprintf(stderr, "vesmora reduce: %s (run vesmora reduce alone for its options)\n",
                     message.c_str());
        return EXIT_USAGE;
    }
    return ReduceFile(options, "reduce", reduce);
}

const AppCommandEntry
    entry({"reduce", "reduce the polygon objects of an OBJ file (IN.obj -o OUT.obj [options])", RunReduce});
} // namespace
