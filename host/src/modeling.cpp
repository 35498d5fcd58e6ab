/*
 * Routes a modeling command to the function that carries it out and records each call as one line
 * of text with its mode, settings and result. The text helpers above the dispatcher serve only
 * that record.
 */
#include "ge_string.h"
#include "modeling_commands.h"
#include "runtime.h"
#include <string>

namespace {
// A link is written without its target, and NIL comes out as "nil".
std::string ValueText(const GeData& v) {
    switch (v.GetKind()) {
    case GeData::LONG_:
        return std::to_string(v.GetLong());
    case GeData::REAL:
        return RealToString(v.GetReal()).Std();
    case GeData::VECTOR: {
        Vector x = v.GetVector();
        return "(" + RealToString(x.x).Std() + "," + RealToString(x.y).Std() + "," + RealToString(x.z).Std() +
               ")";
    }
    case GeData::STRING:
        return "\"" + v.GetString().Std() + "\"";
    case GeData::LINK:
        return "link";
    case GeData::VOID:
        return "void";
    case GeData::NIL:
        break;
    }
    return "nil";
}

std::string ContainerText(const BaseContainer* bc) {
    if (!bc) return "none";
    std::string text = "{";
    for (const auto& entry : bc->Entries()) {
        // The opening brace already makes the length 1, so the space starts with the second entry,
        // as in {1=2 5=void}.
        if (text.size() > 1) text += " ";
        text += std::to_string(entry.first) + "=" + ValueText(entry.second);
    }
    return text + "}";
}
} // namespace

Bool SendModelingCommand(LONG command, ModelingCommandData& mcd) {
    Bool result = FALSE;
    // The handlers use op without a check of their own. Without an op, none runs, but the call is
    // still recorded as FALSE.
    if (mcd.op) {
        switch (command) {
        case MCMD_ADJUST_POINT_SELECTION:
        case MCMD_ADJUST_POLYGON_SELECTION:
        case MCMD_POINTS_TO_POLYGON_SELECTION:
        case MCMD_POLYGONS_TO_POINT_SELECTION:
            result = host::SelectionCommand(command, mcd);
            break;
        case MCMD_OPTIMIZE:
            result = host::Optimize(mcd);
            break;
        case MCMD_CURRENT_STATE_TO_OBJECT:
            result = host::CurrentStateToObject(mcd);
            break;
        default:
            break;
        }
    }
    // Recorded after the handler, so mode and bc appear as it left them.
    host::Record("command",
                 std::to_string(command) + " mode " + std::to_string(mcd.mode) + " bc " +
                     ContainerText(mcd.bc) + (result ? " -> TRUE" : " -> FALSE"),
                 {command, mcd.mode, result}, mcd.op);
    return result;
}
