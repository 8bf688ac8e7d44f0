// The link between an engine object of the sequence system and the struct script code holds it
// by. The object knows its struct (at most one, made on first use) and tells it when it goes, so a
// struct kept longer reads as empty instead of reaching freed memory.
#pragma once

struct SequenceObjectStruct;

struct ScriptLinked {
    ScriptLinked() = default;
    // A copy is another object: it has no struct yet.
    ScriptLinked(const ScriptLinked&) {}
    ScriptLinked& operator=(const ScriptLinked&) { return *this; }
    virtual ~ScriptLinked();

    SequenceObjectStruct* script = nullptr;
    // What holds it now: the store of a keyframe, the keyframe of a key; null while free.
    void* holder = nullptr;
};
