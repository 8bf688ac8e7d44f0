// Script structs over the sequence system's objects: a sequence instance as script code sees it
// (layer_sequence_get_instance). The struct names its instance by slot and element, so one kept
// after the instance is gone reads as an empty struct instead of reaching freed memory.
#pragma once

#include <cstdint>

#include "Code_Object.h"

class CSequenceInstance;

constexpr int32_t OBJECT_KIND_SEQUENCE_INSTANCE = 9;

struct SequenceInstanceStruct : QBObjectBase {
    SequenceInstanceStruct(int32_t index, int32_t elementId);
    void ReleaseMembers(bool keepTable, GCDeferredList* deferred) override;
    // The instance, while the slot still holds the one this struct was made for.
    CSequenceInstance* Instance() const;

    int32_t m_index, m_elementId;
};

// A new struct over the instance (the collector owns it).
SequenceInstanceStruct* SequenceInstance_NewStruct(const CSequenceInstance* instance);
