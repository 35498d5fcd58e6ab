/*
 * Defines GeAtom's virtual-free business end: the destructor, with default behaviour.
 */
#include "ge_atom.h"

GeAtom::~GeAtom() = default;
