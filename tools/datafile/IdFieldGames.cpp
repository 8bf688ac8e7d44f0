#include "IdFieldGames.h"

#include "DataFileWriter.h"
#include "GameChunks.h"

namespace datafile {

namespace {

// Offsets in the minimal game's first room record, and in its first layer (the instance layer):
// the format version, the placed instance list, the layer and sequence lists; the layer's id and
// its list of instance ids (a count and the ids).
constexpr uint32_t kRoomFormat = 38, kRoomInstances = 48, kRoomLayers = 88, kRoomSequences = 92;
constexpr uint32_t kLayerId = 4, kLayerInstanceList = 48;
constexpr uint32_t kPlacedId = 12;

uint32_t FirstRoom(const std::vector<uint8_t>& file) { return mutate::get_u32(file, mutate::find_chunk(file, "ROOM") + 4); }
uint32_t FirstLayer(const std::vector<uint8_t>& file) {
    return mutate::get_u32(file, mutate::get_u32(file, FirstRoom(file) + kRoomLayers) + 4);
}

void SetInstanceLayerIds(std::vector<uint8_t>& file, uint32_t value) {
    const uint32_t list = FirstLayer(file) + kLayerInstanceList;
    const uint32_t count = mutate::get_u32(file, list);
    for (uint32_t i = 0; i < count; ++i) mutate::set_u32(file, list + 4 + 4 * i, value);
}

}  // namespace

const std::vector<int32_t>& id_field_extremes() {
    static const std::vector<int32_t> values = {INT32_MAX, INT32_MIN, -1, 0};
    return values;
}

std::vector<IdFieldGame> id_field_games(const GameHeader& header, bool with_events) {
    std::vector<IdFieldGame> games;
    for (int32_t extreme : id_field_extremes()) {
        const uint32_t value = static_cast<uint32_t>(extreme);
        const std::string at = " " + std::to_string(extreme);
        GameHeader last = header;
        last.last_instance_id = value;
        DataFileWriter w;
        write_minimal_game(w, last, {}, with_events);
        games.push_back({"last instance id" + at, w.finish()});

        DataFileWriter plain;
        write_minimal_game(plain, header, {}, with_events);
        const std::vector<uint8_t> good = plain.finish();

        std::vector<uint8_t> file = good;
        mutate::set_u32(file, FirstLayer(file) + kLayerId, value);
        games.push_back({"layer id" + at, file});

        file = good;
        SetInstanceLayerIds(file, value);
        games.push_back({"instance layer id" + at, file});

        file = good;
        const uint32_t placed = mutate::get_u32(file, FirstRoom(file) + kRoomInstances);
        const uint32_t count = mutate::get_u32(file, placed);
        for (uint32_t i = 0; i < count; ++i)
            mutate::set_u32(file, mutate::get_u32(file, placed + 4 + 4 * i) + kPlacedId, value);
        games.push_back({"placed instance id" + at, file});

        file = good;
        SetInstanceLayerIds(file, value);
        const uint32_t room = FirstRoom(file);
        const uint32_t format = mutate::get_u32(file, room + kRoomFormat - 2);  // the flags and the format
        mutate::set_u32(file, room + kRoomFormat - 2, (format & 0xFFFF) | (3u << 16));
        mutate::set_u32(file, room + kRoomSequences, FirstLayer(file) + kLayerInstanceList);
        games.push_back({"sequence id" + at, file});
    }
    return games;
}

}  // namespace datafile
