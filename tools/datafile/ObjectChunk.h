// The OBJT chunk: one entry per object index (offset 0 leaves an index without an object),
// each with its settings, the physics block (format 6 on, friction/awake/kinematic from 9)
// and its event lists by type. An event's first action carries the code index at byte 32.
#pragma once

#include "DataFileWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct ObjectEvent {
    int32_t type = 0;
    int32_t subevent = 0;
    int32_t code_index = -1;  // -1: an action without code
    bool no_action = false;   // an entry with an action count of 0
};

struct ObjectEntry {
    std::string name;
    int32_t sprite = -1;  // written as given: bit 31 is a marker when bits 28-30 are clear
    bool visible = true;
    bool managed = false;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    bool uses_physics = false;
    bool sensor = false;
    int32_t shape = 1;
    float density = 0.5f, restitution = 0.1f;
    int32_t group = 0;
    float linear_damping = 0.1f, angular_damping = 0.1f;
    float friction = 0.2f;
    bool awake = true, kinematic = false;
    std::vector<std::pair<float, float>> points;
    std::vector<ObjectEvent> events;  // grouped by type on writing, in the order given
};

// version: the data file's format version (the header's), which decides the entry layout.
void write_objects(DataFileWriter& writer, const std::vector<std::optional<ObjectEntry>>& objects, int32_t version = 15);

}  // namespace datafile
