// `vesmora demo`: the main job on the bundled demo scene. The build copies data/demo.obj into the
// program's folder (data/demo.obj there); the demo reduces it to a quarter of its points through the
// preview road and writes data/demo-reduced.obj beside it.
#include "app_command.h"
#include "ge_filename.h"
#include "module_session.h"
#include "reduce_job.h"
#include <cstdio>

namespace {
int RunDemo(const AppOptions& options, const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "vesmora demo: takes no arguments (see vesmora reduce for your own files)\n");
        return EXIT_USAGE;
    }
    const Filename data = Filename(ProgramDir().c_str()) + "data";
    ReduceOptions demo;
    demo.input = (data + "demo.obj").GetString().Std();
    demo.output = (data + "demo-reduced.obj").GetString().Std();
    demo.target = ReduceTarget::PERCENT;
    demo.percent = 25.0;
    demo.preview = true;
    std::printf("%s -> %s\n", demo.input.c_str(), demo.output.c_str());
    return ReduceFile(options, "demo", demo);
}

const AppCommandEntry
    entry({"demo", "reduce the bundled demo scene to 25 % of its points (data/demo-reduced.obj)", RunDemo});
} // namespace
