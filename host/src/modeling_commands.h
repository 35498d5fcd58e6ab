// The stand-in's modeling commands, dispatched by SendModelingCommand (behaviour in ge_modeling.h).
#pragma once
#include "ge_modeling.h"

namespace host {
// MCMD_ADJUST_POINT_SELECTION to MCMD_POLYGONS_TO_POINT_SELECTION.
Bool SelectionCommand(LONG command, ModelingCommandData& mcd);
Bool Optimize(ModelingCommandData& mcd);
Bool CurrentStateToObject(ModelingCommandData& mcd);
} // namespace host
