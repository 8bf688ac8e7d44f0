// The rooms as written: their placed instances, the layouts' looks on an asset layer of their
// own, the extra layers with their backdrops and effects, and view 0.
#include "GameWriteParts.h"

#include <map>
#include <set>
#include <tuple>

#include "RoomChunk.h"

namespace gamedata::writing {

namespace {

// The colour of a room's background layers while their pictures are placeholders.
constexpr uint32_t kPlaceholderSky = 0x2E5A8C;

// The layouts' looks (the sprites their keys draw at their cells) lie on an asset layer of their
// own, behind the instances and before the room's backgrounds (100 deeper a place).
constexpr const char* kLooksLayer = "Layout_Looks";
constexpr int32_t kLooksDepth = 50;

}  // namespace

void WriteRooms(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w,
                std::vector<std::string>* pending) {
    const std::vector<Row>& rows = t.rows("rooms");
    std::vector<std::optional<datafile::RoomEntry>> rooms(rows.empty() ? 0 : size_t(rows.back().index) + 1);
    // A look's tile is its sprite's whole frame.
    std::map<int32_t, std::pair<int32_t, int32_t>> lookSizes;
    for (const Row& sprite : t.rows("sprites")) {
        const std::vector<int32_t> size = Ints(sprite, "size", 'x', {16, 16});
        lookSizes[sprite.index] = {size[0], size[1]};
    }
    // A look with an under= sprite draws that one where the same look covers it (the ground's
    // grass edge on the top row only).
    std::map<int32_t, std::string> under;
    for (const Row& sprite : t.rows("sprites"))
        if (sprite.has("under")) under[sprite.index] = sprite.get("under");
    // The sprites and objects instances name, by name.
    const NameAt spriteAt(t.rows("sprites")), objectAt(t.rows("objects"));
    // Each room's instances in table order, gathered once rather than searched for every room.
    std::map<std::string, std::vector<const Row*>, std::less<>> placedIn;
    for (const Row& i : t.rows("instances")) placedIn[i.get("room")].push_back(&i);
    static const std::vector<const Row*> kNone;
    for (const Row& r : rows) {
        datafile::RoomEntry room;
        room.name = r.name;
        room.caption = r.get("caption");
        const std::vector<int32_t> size = Ints(r, "size", 'x', {1024, 576});
        room.width = size[0];
        room.height = size[1];
        room.speed = std::atoi(r.get("speed", "60").c_str());
        room.persistent = r.get("persistent", "0") == "1";
        if (r.has("creation")) room.creation_code = Bind(compiled, r.get("creation"), pending);
        if (r.has("colour")) room.background_colour = Pixel(RowColour(r)) & 0xFFFFFF;  // rooms keep 0xBBGGRR
        room.format_version = 2;
        datafile::LayerEntry layer, looks;
        layer.name = "Instances";
        layer.id = 1;
        looks.name = kLooksLayer;
        looks.type = datafile::LAYER_ASSETS;
        looks.depth = kLooksDepth;
        // Instances placed on another instances layer of the room than "Instances", by its name.
        std::vector<std::pair<std::string, int32_t>> onLayer;
        const auto placed = placedIn.find(r.name);
        for (const Row* placedRow : placed == placedIn.end() ? kNone : placed->second) {
            const Row& i = *placedRow;
            const std::vector<int32_t> at = Ints(i, "at", ',', {0, 0});
            if (i.has("look")) {
                datafile::LayerAssetEntry& tile = looks.tiles.emplace_back();
                tile.asset = spriteAt.find(i.get("look"));
                tile.x = at[0];
                tile.y = at[1];
                const auto size = lookSizes.find(tile.asset);
                if (size != lookSizes.end()) tile.width = size->second.first, tile.height = size->second.second;
                // A cell that only draws places no instance.
                if (i.get("object") == "-" && !i.has("creation") && !i.has("precreation")) continue;
            }
            datafile::PlacedInstance p;
            p.x = at[0];
            p.y = at[1];
            p.object = objectAt.find(i.get("object"));
            p.id = 100001u + uint32_t(i.index);
            if (i.has("precreation")) p.pre_creation_code = Bind(compiled, i.get("precreation"), pending);
            if (i.has("creation")) p.creation_code = Bind(compiled, i.get("creation"), pending);
            room.instances.push_back(p);
            // An instance whose object is not known yet (object=-) holds its code entries only:
            // the loader places nothing for it, so no layer element waits for it either.
            if (p.object >= 0 && i.has("layer")) onLayer.emplace_back(i.get("layer"), int32_t(p.id));
            else if (p.object >= 0) layer.instance_ids.push_back(int32_t(p.id));
        }
        room.layers = {layer};
        if (!under.empty()) {
            std::set<std::tuple<int32_t, int32_t, int32_t>> at;
            for (const datafile::LayerAssetEntry& tile : looks.tiles) at.insert({tile.asset, tile.x, tile.y});
            for (datafile::LayerAssetEntry& tile : looks.tiles) {
                const auto lower = under.find(tile.asset);
                if (lower != under.end() && at.count({tile.asset, tile.x, tile.y - tile.height}))
                    tile.asset = spriteAt.find(lower->second);
            }
        }
        if (!looks.tiles.empty()) {
            looks.id = int32_t(room.layers.size()) + 1;
            room.layers.push_back(std::move(looks));
        }
        std::vector<LayerRef> extra;
        if (ParseLayers(r.get("layers"), &extra))
            for (const LayerRef& l : extra) {
                datafile::LayerEntry& e = room.layers.emplace_back();
                e.name = l.name;
                e.id = int32_t(room.layers.size());
                e.depth = l.depth;
                e.type = l.kind == "background" ? datafile::LAYER_BACKGROUND
                         : l.kind == "assets"   ? datafile::LAYER_ASSETS
                         : l.kind == "effect"   ? datafile::LAYER_EFFECT
                                                : datafile::LAYER_INSTANCES;
                // A background without its picture yet fills the screen with its colour: a sky
                // dark enough that the white text standing on it reads, not a white page.
                if (e.type == datafile::LAYER_BACKGROUND) e.background.colour = Pixel(kPlaceholderSky);
            }
        for (const auto& [name, id] : onLayer)
            for (datafile::LayerEntry& e : room.layers)
                if (e.name == name && e.type == datafile::LAYER_INSTANCES) e.instance_ids.push_back(id);
        std::vector<RoomBackdrop> backs;
        if (ParseBackdrops(r.get("backs"), &backs)) {
            // A room with backdrops shows them through its other background layers: no plain
            // sky colour over the farther ones.
            for (datafile::LayerEntry& e : room.layers)
                if (e.type == datafile::LAYER_BACKGROUND) e.background.visible = false;
            for (const RoomBackdrop& b : backs)
                for (datafile::LayerEntry& e : room.layers)
                    if (e.name == b.layer && e.type == datafile::LAYER_BACKGROUND) {
                        e.background.sprite = spriteAt.find(b.sprite);
                        e.background.colour = 0xFFFFFFFF;
                        e.background.htiled = !b.stretch;
                        e.background.stretch = b.stretch;
                        e.background.visible = true;
                    }
        }
        std::vector<LayerEffectRef> effects;
        if (ParseLayerEffects(r.get("fx"), &effects))
            for (const LayerEffectRef& fx : effects)
                for (datafile::LayerEntry& e : room.layers) {
                    if (e.name != fx.layer) continue;
                    e.effect_type = fx.effect;
                    for (const LayerEffectRef::Param& p : fx.params) e.params.push_back({p.kind, p.name, p.value});
                }
        // Every room has view 0, and so a camera: the game's code places its boxes by that camera
        // in any room. Without `view=` it stays off and shows the whole room.
        std::vector<int32_t> view = Ints(r, "view", ',', {});
        if (view.size() == 4) view.insert(view.end(), {0, 0, view[2], view[3]});  // the port: the view's size
        datafile::RoomViewEntry v;
        if (view.size() == 8) {
            room.flags |= 1;  // views enabled
            v.enabled = true;
        } else {
            view = {0, 0, room.width, room.height, 0, 0, room.width, room.height};
        }
        v.view_x = view[0], v.view_y = view[1], v.view_w = view[2], v.view_h = view[3];
        v.port_x = view[4], v.port_y = view[5], v.port_w = view[6], v.port_h = view[7];
        room.views = {v};
        rooms[size_t(r.index)] = room;
    }
    datafile::write_rooms(w, rooms);
}

}  // namespace gamedata::writing
