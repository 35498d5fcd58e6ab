// Plug-in base classes and their registration.
//
// The host deletes registered objects through these bases (gDelete), so every class has a virtual
// destructor. It does so at module end after the open dialogs are closed and the resource is freed: a
// destructor reads no resource string, and an object that owns worker threads stops and waits for them
// in its destructor. Slots a feature does not override keep the default bodies below; the host calls them on
// its main thread.
#pragma once
#include "ge_container.h"
#include "ge_string.h"

class BaseDocument;
class BaseDraw;
class BaseDrawHelp;
class BaseThread;
class ChannelData;
class EditorWindow;
class GeListNode;
class HyperFile;
class InitRenderStruct;
class PluginShader;
class SubDialog;

// The command state answered by GetState: enabled, or 0 for disabled.
const LONG CMD_ENABLED = 0x40000000;

class CommandData {
public:
    virtual ~CommandData() = default;
    // The user invoked the command.
    virtual Bool Execute(BaseDocument* /*doc*/) { return FALSE; }
    // Never called by the host.
    virtual Bool ExecuteSubID(BaseDocument* /*doc*/, LONG /*subId*/) { return FALSE; }
    // Asked before invoking: CMD_ENABLED or 0.
    virtual LONG GetState(BaseDocument* /*doc*/) { return CMD_ENABLED; }
    // Never called by the host.
    virtual Bool GetSubContainer(BaseDocument* /*doc*/, BaseContainer& /*subMenu*/) { return FALSE; }
    // The host reopens the command's dialog inside a saved layout.
    virtual Bool RestoreLayout(void* /*secret*/) { return FALSE; }
    // Never called by the host.
    virtual Bool GetScriptName(String& /*name*/) { return FALSE; }
    virtual Bool Message(LONG /*type*/, void* /*data*/) { return TRUE; }
};

class ToolData {
public:
    virtual ~ToolData() = default;
    // A mouse press in a view while the tool is active. `data` is the tool's persistent settings
    // container; `msg` holds the position (Real 'ipvx', 'ipvy') and the channel (LONG 'ipca').
    virtual Bool MouseInput(BaseDocument* /*doc*/, BaseContainer& /*data*/, BaseDraw* /*bd*/,
                            EditorWindow* /*win*/, const BaseContainer& /*msg*/) {
        return FALSE;
    }
    virtual LONG GetState(BaseDocument* /*doc*/) { return 0; }
    // Fills `bc` with the cursor (LONG 1) and the bubble help (String 2) for view position (x, y).
    virtual Bool GetCursorInfo(BaseDocument* /*doc*/, BaseContainer& /*data*/, BaseDraw* /*bd*/, Real /*x*/,
                               Real /*y*/, BaseContainer& /*bc*/) {
        return FALSE;
    }
    // Called for each view while the views are redrawn.
    virtual LONG Draw(BaseDocument* /*doc*/, BaseContainer& /*data*/, BaseDraw* /*bd*/, BaseDrawHelp* /*bh*/,
                      BaseThread* /*bt*/, LONG /*flags*/) {
        return 0;
    }
    // The tool's settings panel, owned by the host (gDelete) once returned; null for none.
    virtual SubDialog* AllocSubDialog(BaseContainer* /*bc*/) { return nullptr; }
};

class NodeData {
public:
    virtual ~NodeData() = default;
    virtual Bool Init(GeListNode* /*node*/) { return TRUE; }
    virtual Bool Read(GeListNode* /*node*/, HyperFile* /*hf*/, LONG /*level*/) { return TRUE; }
    virtual Bool Message(GeListNode* /*node*/, LONG /*type*/, void* /*data*/) { return TRUE; }
};

class ShaderData : public NodeData {
public:
    virtual LONG GetRenderInfo(PluginShader* /*sh*/) { return 0; }
    virtual LONG InitRender(PluginShader* /*sh*/, InitRenderStruct* /*irs*/) { return 0; }
    virtual void FreeRender(PluginShader* /*sh*/) {}
    // The colour of one shading sample.
    virtual Vector Output(PluginShader* /*sh*/, ChannelData* /*cd*/) { return Vector(); }
};

// Creates one node's data with gNew; null when out of memory. The host owns the result.
typedef NodeData* (*DataAllocator)();

// Registration, main thread, during PluginStart.
//
// Ownership (choice): the host takes every non-null object handed over. It keeps the object when the
// registration answers TRUE and destroys it at once (gDelete) when it answers FALSE, so the caller
// never frees it. A null object (or a null allocator) is refused. An id that is already registered,
// as any kind, is refused (choice).
//
// The icon is a file name inside the module's res/ folder; choice: a missing icon is recorded, not a
// refusal.
Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& iconFile, const String& help,
                           CommandData* dat);
Bool RegisterToolPlugin(LONG id, const String& name, LONG info, const String& iconFile, const String& help,
                        ToolData* dat);
// `description` is a name only (choice: not read from a file); `priv` is kept, never dereferenced.
Bool RegisterShaderPlugin(LONG id, const String& name, LONG info, DataAllocator alloc,
                          const String& description, LONG diskLevel, void* priv);
