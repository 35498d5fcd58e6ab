// MCMD_CURRENT_STATE_TO_OBJECT: a free copy of op's tree as polygon and null objects.
#include "ge_memory.h"
#include "ge_object.h"
#include "modeling_commands.h"
#include "object_copy.h"
#include "scene_internal.h"

namespace {
// The copy of op that the result hands out, placed where op is seen globally.
BaseObject* CopyInPlace(const BaseObject* op) {
    BaseObject* copy = host::CopyTreeAsPolygons(op);
    if (copy) copy->SetMl(op->GetMg());
    return copy;
}

// An injected result. Like a real one, its objects belong to the caller.
Bool InjectedResult(ModelingCommandData& mcd, host::test::Fault245 fault) {
    using host::test::Fault245;
    if (fault == Fault245::ANSWER_FALSE) return FALSE;
    if (fault == Fault245::NO_ARRAY) return TRUE;
    mcd.result = AtomArray::Alloc();
    if (!mcd.result) return FALSE;
    LONG copies = fault == Fault245::TWO_ENTRIES ? 2 : 0;
    for (LONG i = 0; i < copies; ++i) {
        mcd.result->Append(CopyInPlace(mcd.op));
    }
    if (fault == Fault245::NULL_ENTRY) mcd.result->Append(nullptr);
    return TRUE;
}
} // namespace

namespace host {
Bool CurrentStateToObject(ModelingCommandData& mcd) {
    AtomArray::Free(mcd.result);
    test::Fault245 fault = Current245Fault();
    if (fault != test::Fault245::NONE) return InjectedResult(mcd, fault);
    BaseObject* copy = CopyInPlace(mcd.op);
    if (!copy) return FALSE;
    mcd.result = AtomArray::Alloc();
    if (!mcd.result) {
        DeleteTagged(copy);
        return FALSE;
    }
    mcd.result->Append(copy);
    return TRUE;
}
} // namespace host
