/*
 * Keeps the list of open documents and the active one, and holds the fault switches that tests set
 * and other scene code queries. A document enters the list through OpenDocument and leaves it
 * through ForgetOpenDocument, which also clears the active pointer if it was that document. The
 * list is guarded by a mutex, while the active pointer and the switches are atomics that are read
 * without it. A reset frees every open document, and the start hook then opens an empty active
 * one.
 */
#include "scene.h"
#include "runtime.h"
#include "scene_internal.h"
#include "undo.h"
#include "scene_access.h"
#include <algorithm>
#include <atomic>
#include <cassert>
#include <mutex>

namespace host {
namespace {
std::mutex registryMutex;
std::vector<BaseDocument*> openDocuments;
std::atomic<BaseDocument*> activeDocument{nullptr};

std::atomic<Bool> polygonizeFails{FALSE}, addUndoFails{FALSE}, message2Fails{FALSE};
std::atomic<test::Fault245> fault245{test::Fault245::NONE};

// For the assertions of the registry calls.
[[maybe_unused]] Bool IsOpen(const BaseDocument* doc) {
    // The caller must hold registryMutex, since the list is searched without locking here.
    return std::find(openDocuments.begin(), openDocuments.end(), doc) != openDocuments.end();
}

void ResetScene() {
    // The loop walks a copy, so documents can leave openDocuments while they are being freed.
    std::vector<BaseDocument*> docs = scene::OpenDocuments();
    for (BaseDocument* doc : docs)
        BaseDocument::Free(doc);
    polygonizeFails = FALSE;
    addUndoFails = FALSE;
    message2Fails = FALSE;
    fault245 = test::Fault245::NONE;
}

void StartScene() {
    // The allocator's reset ran before, so no fault left by a test can refuse this document.
    scene::NewDocument(TRUE);
}
// AddResetHook answers true, so the start hook is added as well.
const bool registered = AddResetHook(ResetScene) && AddStartHook(StartScene);
} // namespace

Bool PolygonizeFails() {
    return polygonizeFails;
}
Bool AddUndoFails() {
    return addUndoFails;
}
Bool Message2Fails() {
    return message2Fails;
}
test::Fault245 Current245Fault() {
    return fault245;
}

void ForgetOpenDocument(BaseDocument* doc) {
    std::lock_guard<std::mutex> lock(registryMutex);
    openDocuments.erase(std::remove(openDocuments.begin(), openDocuments.end(), doc), openDocuments.end());
    // The exchange clears the active pointer only if it still is doc, so forgetting another
    // document leaves it alone. On a mismatch it overwrites expected, hence the local copy.
    BaseDocument* expected = doc;
    activeDocument.compare_exchange_strong(expected, nullptr);
}

namespace scene {
BaseDocument* NewDocument(Bool makeActive) {
    BaseDocument* doc = BaseDocument::Alloc();
    if (doc) OpenDocument(doc, makeActive);
    return doc;
}

void OpenDocument(BaseDocument* doc, Bool makeActive) {
    assert(doc && "OpenDocument of a null document");
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        assert(!IsOpen(doc) && "the document is open already");
        openDocuments.push_back(doc);
    }
    // The document is listed before it becomes active. With makeActive FALSE the former active
    // document stays.
    if (makeActive) activeDocument = doc;
}

void SetActiveDocument(BaseDocument* doc) {
    std::lock_guard<std::mutex> lock(registryMutex);
    assert((!doc || IsOpen(doc)) && "SetActiveDocument of a document that is not open");
    activeDocument = doc;
}

void CloseDocument(BaseDocument* doc) {
    {
        // The lock ends before Free, because ForgetOpenDocument takes the same mutex, which is not
        // recursive.
        std::lock_guard<std::mutex> lock(registryMutex);
        assert(IsOpen(doc) && "CloseDocument of a document that is not open");
    }
    BaseDocument::Free(doc);
}

std::vector<BaseDocument*> OpenDocuments() {
    std::lock_guard<std::mutex> lock(registryMutex);
    // This is a copy of the pointers only; it does not keep a document alive that is closed later.
    return openDocuments;
}
} // namespace scene

namespace test {
void FailPolygonize(Bool on) {
    polygonizeFails = on;
}
void FailAddUndo(Bool on) {
    addUndoFails = on;
}
void FailMessage2(Bool on) {
    message2Fails = on;
}
void Fail245(Fault245 mode) {
    fault245 = mode;
}
LONG UndoDepth(const BaseDocument* doc) {
    return SceneAccess::Undo(doc)->UndoDepth();
}
LONG RedoDepth(const BaseDocument* doc) {
    return SceneAccess::Undo(doc)->RedoDepth();
}
} // namespace test
} // namespace host

BaseDocument* GetActiveDocument() {
    return host::activeDocument;
}
