// The scene API in one include: nodes, selections, atom arrays, tags, objects, documents, modeling
// commands and the polygon neighbourhood.
#pragma once
#include "ge_atom.h"
#include "ge_atomarray.h"
#include "ge_document.h"
#include "ge_modeling.h"
#include "ge_neighbor.h"
#include "ge_object.h"
#include "ge_sceneids.h"
#include "ge_select.h"
#include "ge_tag.h"
