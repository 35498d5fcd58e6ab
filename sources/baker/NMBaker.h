// NMBaker: the baking worker. A host thread object that holds the bake settings, runs one bake per
// start on its own thread ("NMBakerThread") and reports phase and progress in a status text.
//
// Owner (the baking dialog, main thread):
// - writes settings while the worker is not running, then starts it with HostThread::Start (in the
//   background, priority 1); one bake runs at a time;
// - while it runs reads Status() and IsBusy() (busy: a phase without a progress figure);
// - stops it with End and then Wait;
// - on the finish event (special event NM_BAKE_FINISH_EVENT, posted once on every way out: success,
//   failure and stop) waits for the thread, then reads failed and the final Status().
// The final status is the text of string NM_STRING_DONE or, on failure, that of NM_STRING_FAILED
// followed by ": " and the reason (NMBakeStrings.h).
//
// A bake reads the scene (the objects, their tags, the occluder document) and writes the chosen map
// files; it never changes the scene. Settings are checked before anything is read: bad ones
// (NMBakeSettings::Problem) fail the bake at once. No file is written before every chosen map is
// computed and encoded, so a stopped bake, or one that runs out of memory, leaves no map; a stop
// requested while the files are being written waits for them. Only a file the host cannot write can
// follow maps already written (each file is whole, never half written). Everything a bake builds is
// released at its end on every way out.
#pragma once
#include "ge_random.h"
#include "ge_thread.h"
#include "ge_types.h"
#include "sources/baker/NMBakeSettings.h"
#include "sources/baker/NMImage3.h"
#include "sources/baker/NMStatusText.h"
#include <atomic>

class BaseBitmap;
struct NMBakeRun;
class NMImageLayer;
class NMObject;
class NMOctree;

// The baking command's plug-in ID, also the identifier of the worker's finish event.
const LONG NM_BAKE_FINISH_EVENT = 1016396;

class NMBaker : public HostThread {
public:
    // Result of the last run: TRUE when it failed or was stopped. Read it while the worker is not
    // running (after Wait).
    Bool failed = FALSE;
    // Written by the owner before every start, only read by the worker.
    NMBakeSettings settings;

    NMBaker();
    // Stops and waits for a running bake first: the thread uses this object to the end.
    ~NMBaker() override;

    // A copy of the status text. Any thread.
    String Status() const { return status.Get(); }
    // TRUE in the phases without a progress figure. Any thread.
    Bool IsBusy() const { return busy.load(); }

    void Main() override;
    const char* GetThreadName() override { return "NMBakerThread"; }

private:
    NMStatusText status;
    std::atomic<Bool> busy{FALSE};
    // Directions of the random ray sets; created with the worker, its sequence runs on across bakes.
    Random random;
    // Why the running bake failed: a reason string (0 while none) and the file it concerns.
    LONG failure = 0;
    Filename failureFile;

    // The whole bake; FALSE with failure set. The steps below fill run, all that one bake builds.
    Bool Make();
    // The low, detailed and (when they are apart) occluder meshes, and the bump normal image.
    Bool BindMeshes(NMBakeRun& run);
    // The ray set, the layers and the sample offsets, then every low triangle's texels.
    Bool Rasterize(NMBakeRun& run);
    // failure := reason, and the file it concerns; FALSE.
    Bool Refuse(LONG reason, const Filename& file = Filename());
    // As Refuse, but NM_REASON_STOPPED when a stop was requested: what failed was cut short by it.
    Bool Fail(LONG reason, const Filename& file = Filename());
    // The bump normal image (when a bump file is set; *bump owned by the caller afterwards, null on
    // failure) and the detailed mesh.
    Bool BindHighPoly(NMObject& high, NMImage3** bump);
    // Encodes the maps that are on into encoded (normal, occlusion, displacement; owned by the caller
    // afterwards), then writes them and the displacement's scale file.
    Bool SaveMaps(const NMImageLayer& maps, BaseBitmap* encoded[3]);
    // An octree over mesh, with the fill percentage after the current status text.
    Bool FillTree(NMOctree& tree, NMObject& mesh);
    void SetStatus(LONG stringId);
};
