// The first world map: past the tutorial and the pause menu allowed; its level nodes, its
// day-night controller and the day-shift spots that turn the time of day as the player passes.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

// The room code sets two globals for the whole map, and each numbered creation body then writes
// plain values into the one instance it runs on, through self. The bodies come in three kinds:
// nodes that carry a name and a target room, one controller that is given an hour, and spots that
// pair a radius with an hour. No body reads what another wrote, so they need no order among
// themselves. A field that a body leaves out keeps whatever value the instance already had.
TXL_ROOM_CODE(rm_worldmap_2) {
    L(1); G[v::tutorial] = false;
    L(2); G[v::pallow] = true;
}

TXL_ROOM_CREATION(rm_worldmap_2, 0) {
    L(1); self[v::levelname] = "Emerald Evergreens Secret 2";
    // The target can't be worked out from levelid: ids 0, 1, 2 and 3 lead to rooms 4, 6, 7 and 9,
    // so both have to be set by hand.
    L(2); self[v::target] = Room(48);
    // Ids 0 to 13 are each used by one node on this map, in no order: body 0 has 7, body 1 has 0
    // and body 11 has 5. A repeated id would leave two nodes that can't be told apart by it.
    L(3); self[v::levelid] = 7;
}

TXL_ROOM_CREATION(rm_worldmap_2, 1) {
    L(1); self[v::levelname] = "Emerald Evergreens 1";
    L(2); self[v::target] = Room(4);
    L(3); self[v::levelid] = 0;
    L(4); self[v::normalexit] = 3;
}

TXL_ROOM_CREATION(rm_worldmap_2, 2) {
    L(1); self[v::levelname] = "Emerald Evergreens 2";
    L(2); self[v::target] = Room(6);
    L(3); self[v::levelid] = 1;
    L(4); self[v::normalexit] = 1;
}

TXL_ROOM_CREATION(rm_worldmap_2, 3) {
    L(1); self[v::levelname] = "Emerald Evergreens 3";
    L(2); self[v::target] = Room(7);
    L(3); self[v::levelid] = 2;
    L(4); self[v::normalexit] = 3;
}

TXL_ROOM_CREATION(rm_worldmap_2, 4) {
    L(1); self[v::levelname] = "Emerald Evergreens 4";
    L(2); self[v::target] = Room(9);
    L(3); self[v::levelid] = 3;
    L(4); self[v::normalexit] = 3;
    // Just bodies 4, 6 and 15 write secretexit, and each gives it a value different from its
    // normalexit.
    L(5); self[v::secretexit] = 1;
}

TXL_ROOM_CREATION(rm_worldmap_2, 5) {
    L(1); self[v::levelname] = "Emerald Evergreens 5";
    L(2); self[v::target] = Room(11);
    L(3); self[v::levelid] = 4;
    L(4); self[v::normalexit] = 3;
}

TXL_ROOM_CREATION(rm_worldmap_2, 6) {
    L(1); self[v::levelname] = "Emerald Evergreens Secret 1";
    L(2); self[v::normalexit] = 3;
    L(3); self[v::secretexit] = 4;
    L(4); self[v::target] = Room(56);
    L(5); self[v::levelid] = 6;
}

TXL_ROOM_CREATION(rm_worldmap_2, 7) {
    L(1); self[v::h] = Hours(12);
    L(2); self[v::draw] = true;
    // The title room and the third scene give their instances an hour and draw too, but not
    // include.
    L(3); self[v::include] = true;
}

TXL_ROOM_CREATION(rm_worldmap_2, 8) {
    // Radius and hour are independent: radius 16 goes with hours from 5 to 21 on this map.
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(19);
}

TXL_ROOM_CREATION(rm_worldmap_2, 9) {
    L(1); self[v::radius] = 24;
    L(2); self[v::maxim] = Hours(18);
}

TXL_ROOM_CREATION(rm_worldmap_2, 10) {
    L(1); self[v::radius] = 12;
    L(2); self[v::maxim] = Hours(17);
}

// The fortress is entered through the castle entrance, whose walk leads through the door into it.
TXL_ROOM_CREATION(rm_worldmap_2, 11) {
    // Replaces the sprite of this one instance; its collision shape follows too, unless the
    // instance has a mask of its own.
    L(1); self.sprite_index = Sprite(685);
    L(2); self[v::levelname] = "Emerald Evergreens Fortress";
    L(3); self[v::target] = Room(77);
    L(4); self[v::levelid] = 5;
    L(5); self[v::normalexit] = 3;
    L(6); self[v::character_lock] = 0;
}

TXL_ROOM_CREATION(rm_worldmap_2, 12) {
    L(1); self.sprite_index = Sprite(691);
    L(2); self[v::levelname] = "Shop";
    L(3); self[v::target] = Room(59);
    // Shop and Hotel share this -1 and set no levelid, unlike every other node here.
    L(4); self[v::normalexit] = -1;
}

TXL_ROOM_CREATION(rm_worldmap_2, 13) {
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(5);
}

TXL_ROOM_CREATION(rm_worldmap_2, 14) {
    L(1); self[v::levelname] = "Topaz Terrains Demo";
    L(2); self[v::target] = Room(60);
    L(3); self[v::levelid] = 8;
    L(4); self[v::normalexit] = 3;
}

TXL_ROOM_CREATION(rm_worldmap_2, 15) {
    L(1); self[v::levelname] = "Ruby Recesses Demo";
    L(2); self[v::target] = Room(61);
    L(3); self[v::levelid] = 9;
    L(4); self[v::normalexit] = 3;
    L(5); self[v::secretexit] = 1;
    // The one node with three exit fields, each holding a different value.
    L(6); self[v::secretexit_alt] = 2;
}

TXL_ROOM_CREATION(rm_worldmap_2, 16) {
    L(1); self[v::levelname] = "Amethyst Abyss Demo";
    L(2); self[v::target] = Room(64);
    L(3); self[v::levelid] = 10;
    L(4); self[v::normalexit] = 1;
}

TXL_ROOM_CREATION(rm_worldmap_2, 17) {
    L(1); self[v::levelname] = "Sapphire Snowscapes Demo";
    L(2); self[v::target] = Room(65);
    // Bodies 17 to 19 end here without an exit field, as body 0 does.
    L(3); self[v::levelid] = 11;
}

TXL_ROOM_CREATION(rm_worldmap_2, 18) {
    L(1); self[v::levelname] = "Turquoise Tropics Demo";
    L(2); self[v::target] = Room(69);
    L(3); self[v::levelid] = 12;
}

TXL_ROOM_CREATION(rm_worldmap_2, 19) {
    L(1); self[v::levelname] = "Diamond Depot Demo";
    L(2); self[v::target] = Room(68);
    L(3); self[v::levelid] = 13;
}

// Bodies 20 to 23 hold the same values but set up separate instances, so a change to one spot
// leaves the other three as they are.
TXL_ROOM_CREATION(rm_worldmap_2, 20) {
    L(1); self[v::radius] = 12;
    L(2); self[v::maxim] = Hours(12);
}

TXL_ROOM_CREATION(rm_worldmap_2, 21) {
    L(1); self[v::radius] = 12;
    L(2); self[v::maxim] = Hours(12);
}

TXL_ROOM_CREATION(rm_worldmap_2, 22) {
    L(1); self[v::radius] = 12;
    L(2); self[v::maxim] = Hours(12);
}

TXL_ROOM_CREATION(rm_worldmap_2, 23) {
    L(1); self[v::radius] = 12;
    L(2); self[v::maxim] = Hours(12);
}

TXL_ROOM_CREATION(rm_worldmap_2, 24) {
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(17);
}

TXL_ROOM_CREATION(rm_worldmap_2, 25) {
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(19);
}

TXL_ROOM_CREATION(rm_worldmap_2, 26) {
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(6);
}

TXL_ROOM_CREATION(rm_worldmap_2, 27) {
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(14);
}

TXL_ROOM_CREATION(rm_worldmap_2, 28) {
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(10);
}

TXL_ROOM_CREATION(rm_worldmap_2, 29) {
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(21);
}

TXL_ROOM_CREATION(rm_worldmap_2, 30) {
    L(1); self[v::radius] = 16;
    L(2); self[v::maxim] = Hours(19);
}

TXL_ROOM_CREATION(rm_worldmap_2, 31) {
    L(1); self.sprite_index = Sprite(689);
    L(2); self[v::levelname] = "Hotel";
    L(3); self[v::target] = Room(75);
    L(4); self[v::normalexit] = -1;
}
