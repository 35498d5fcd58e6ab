/*
 * Runs a reduction the way a user would: it reads the OBJ into a document, counts and selects its
 * objects, executes the module's command and hands the dialog that opens to PlayReduction. The
 * objects are counted again afterwards for the summary, and the document is written out. Each step
 * relies on the one before, so the first failure ends the run through Fail.
 */
#include "reduce_job.h"
#include "dialog_registry.h"
#include "driver.h"
#include "module_session.h"
#include "obj_io.h"
#include "reduce_user.h"
#include "registry.h"
#include "scene.h"
#include "sources/drabin/dr_gadgets.h"
#include <cstdio>
#include <string>

namespace {
struct Counts {
    LLONG points = 0, polygons = 0;
};

// The points and polygons of every polygon object, in tree pre-order.
void Count(BaseObject* op, Counts& c) {
    // Siblings are looped over and only children recurse, so the call depth follows the depth of
    // the hierarchy, not the number of objects.
    for (; op; op = op->GetNext()) {
        if (op->IsInstanceOf(Opolygon)) {
            PolygonObject* poly = static_cast<PolygonObject*>(op);
            c.points += poly->GetPointCount();
            c.polygons += poly->GetPolygonCount();
        }
        Count(op->GetDown(), c);
    }
}

void SelectAll(BaseDocument* doc, BaseObject* op) {
    for (; op; op = op->GetNext()) {
        // SELECTION_ADD extends the selection, so objects picked earlier in the walk stay
        // selected.
        doc->SetActiveObject(op, SELECTION_ADD);
        SelectAll(doc, op->GetDown());
    }
}

int Fail(const char* command, const std::string& why, int code) {
    std::fprintf(stderr, "vesmora %s: %s\n", command, why.c_str());
    return code;
}
} // namespace

int ReduceFile(const AppOptions& app, const char* command, const ReduceOptions& options) {
    // Declared first so that the module stays loaded until the function returns, on every path.
    ModuleSession session(app);
    if (!session.Loaded()) return EXIT_FAILURE_RUN;
    BaseDocument* doc = nullptr;
    String message;
    if (!host::scene::ReadObj(Filename(options.input.c_str()), doc, message))
        return Fail(command, message.Std(), EXIT_FAILURE_RUN);
    host::scene::OpenDocument(doc, TRUE);
    Counts before;
    Count(doc->GetFirstObject(), before);
    if (before.polygons == 0) return Fail(command, options.input + " has no polygons", EXIT_FAILURE_RUN);
    SelectAll(doc, doc->GetFirstObject());

    CommandData* reduction = host::app::FindCommand(DR_PLUGIN_ID);
    if (!reduction) return Fail(command, "the module has no reduction command", EXIT_FAILURE_RUN);
    // The order matters: Execute runs only for an enabled command, and the dialog list is looked
    // at only after Execute succeeded. The list must not be empty when back() is called below.
    if (reduction->GetState(doc) != CMD_ENABLED || !reduction->Execute(doc) || host::OpenDialogs().empty())
        return Fail(command, "the reduction dialog did not open", EXIT_FAILURE_RUN);
    GeDialog& dialog = *host::OpenDialogs().back();

    ReduceOutcome outcome;
    std::string why;
    const int code = PlayReduction(dialog, options, outcome, why);
    // Closed before the code is examined, so a failed run does not leave the dialog open.
    host::ui::CloseDialog(dialog);
    if (code != EXIT_OK) return Fail(command, why, code);

    Counts after;
    Count(doc->GetFirstObject(), after);
    if (!host::scene::WriteObj(doc, Filename(options.output.c_str()), message))
        return Fail(command, message.Std(), EXIT_FAILURE_RUN);
    const std::string summary = "points " + std::to_string(before.points) + " -> " +
                                std::to_string(after.points) + ", polygons " +
                                std::to_string(before.polygons) + " -> " + std::to_string(after.polygons) +
                                ", error " + outcome.error + ", " + std::to_string(outcome.ms) + " ms";
    std::printf("%s\n", summary.c_str());
    return EXIT_OK;
}
