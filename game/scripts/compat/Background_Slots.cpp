// The eight background slots of a room (and the colour layer, slot -1) kept as named layers of the
// current room that hold one background element each, found again by name on every call.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/compat/Compat_Arrays.h"
#include "Facade.h"

namespace {

// Layer names are the one lasting record of a slot: a prefix tells the side and the digit after it
// the slot number. Reads and writes both begin by walking the room's layers for that name, which
// yields an info array of element, layer and foreground flag, and a slot that isn't found is built
// on the spot. The internal getter and setter then pick a property by its numeric code. Building a
// slot destroys its old layer, so ids in an info array can go stale within a single call, and the
// getter checks them before use.
constexpr char kFore[] = "Compatibility_Foreground_";
constexpr char kBack[] = "Compatibility_Background_";
constexpr char kColour[] = "Compatibility_Colour";
// The slot's digit: the character after either prefix.
constexpr int kSlotDigit = sizeof kFore;
// Each prefix has 25 characters, and sizeof counts the terminator as well, giving 26. String
// positions in the built-ins start at 1, so 26 is the character right after the prefix. One
// constant serves both prefixes just as long as their lengths match.
static_assert(sizeof kBack == sizeof kFore);
constexpr int kBackgroundElement = 1;
using compat::At;
using compat::Put;

// The three layer names made once for a walk over the room's layers rather than for each layer.
struct SlotNames {
    Value fore{kFore};
    Value back{kBack};
    Value colour{kColour};
};

}  // namespace

// A slot info [element, layer, foreground flag] of the slot's layer, created with the defaults
// when the slot has none. The colour layer is looked up by its name too: reading slot -1 must not
// replace the colour layer (and with it the room's colour) by a default one.
TXL_SCRIPT(__background_get_element) {
    L(1); Value slot = argument[0];
    // Starts as [-1, -1, -1]; a -1 in entry 0 is what callers test for to learn that there is no
    // element.
    Value result = bi::array_create({3, -1});
    L(2); const SlotNames names;
    L(3); Value layers = bi::layer_get_all();
          Value count = bi::array_length_1d(layers);
          Value found = -1;
          Value flag = false;
    L(4); for (Value i = 0; i < count; ++i) {
        Value name = bi::layer_get_name(At(layers, i));
        if (bi::string_pos({names.fore, name}) > 0) {
            Value ch = bi::string_char_at({name, kSlotDigit});
            // A name that ends at the prefix gives an empty string, which is ruled out first
            // because real can't convert it.
            if (ch != "" && bi::real(ch) == slot) {
                found = At(layers, i);
                flag = true;
                // The first layer that matches wins, so two layers for one slot must not exist
                // side by side.
                break;
            }
        } else if (bi::string_pos({names.back, name}) > 0) {
            Value ch = bi::string_char_at({name, kSlotDigit});
            if (ch != "" && bi::real(ch) == slot) {
                found = At(layers, i);
                flag = false;
                break;
            }
        } else if (slot == -1 && bi::string_pos({names.colour, name}) > 0) {
            found = At(layers, i);
            flag = false;
            break;
        }
    }
    if (found != -1) {
        // The last background element of the layer; none leaves [-1, -1, -1].
        L(5); Value elements = bi::layer_get_all_elements(found);
              Value n = bi::array_length_1d(elements);
        for (Value j = 0; j < n; ++j) {
            Value element = At(elements, j);
            if (bi::layer_get_element_type(element) == kBackgroundElement) {
                Put(result, 0, element);
                Put(result, 1, found);
                Put(result, 2, flag);
            }
        }
        // A layer that was found is returned even without a background element; the defaults below
        // are for a slot that has no layer at all.
        return result;
    }
    // The defaults are a hidden background with no sprite, at 0, 0, tiled both ways, unscaled, not
    // moving, white and opaque. Slot -1 takes this path too and gets a colour layer.
    L(6); Value q = scr::__background_set_element(
        {slot, false, false, -1, 0, 0, true, true, 1, 1, false, 0, 0, 16777215, 1});
    Put(result, 0, At(q, 0));
    Put(result, 1, At(q, 1));
    // The builder returns just element and layer; the flag is false because the defaults asked for
    // the background side.
    Put(result, 2, false);
    return result;
}
TXL_SCRIPT_ASSET(__background_get_element, __background_get_element)

TXL_SCRIPT(__background_get_internal) {
    L(1); Value code = argument[0]; Value slot = argument[1]; Value info = argument[2];
    // The info passed in may name a layer that has just been destroyed. After a side change
    // through __background_set the old element is gone, so the slot is looked up again by name and
    // the answer comes from the new layer.
    L(2); if (!(At(info, 0) != -1 && bi::layer_background_exists({At(info, 1), At(info, 0)}) != false)) {
        info = scr::__background_get_element(slot);
        if (At(info, 0) == -1) return -1;
    }
    L(3); Value element = At(info, 0); Value layer = At(info, 1); Value flag = At(info, 2);
    L(4); if (code == 0) return bi::layer_get_visible(layer);
    // The side isn't a property of the element; it was read from the layer's name during the
    // lookup.
    if (code == 1) return flag;
    if (code == 2) return bi::layer_background_get_sprite(element);
    if (code == 3) return bi::layer_get_x(layer);
    if (code == 4) return bi::layer_get_y(layer);
    // Width and height come from the sprite, without the element's scale, and the setter has no
    // branch for codes 5 and 6.
    if (code == 5) return bi::sprite_get_width(bi::layer_background_get_sprite(element));
    if (code == 6) return bi::sprite_get_height(bi::layer_background_get_sprite(element));
    if (code == 7) return bi::layer_background_get_htiled(element);
    if (code == 8) return bi::layer_background_get_vtiled(element);
    if (code == 9) return bi::layer_background_get_xscale(element);
    if (code == 10) return bi::layer_background_get_yscale(element);
    if (code == 11) return bi::layer_get_hspeed(layer);
    if (code == 12) return bi::layer_get_vspeed(layer);
    if (code == 13) return bi::layer_background_get_blend(element);
    if (code == 14) return bi::layer_background_get_alpha(element);
    return -1;
}
TXL_SCRIPT_ASSET(__background_get_internal, __background_get_internal)

TXL_SCRIPT(__background_get) {
    // Even a plain read can change the room: a slot without a layer is created by this lookup.
    L(1); Value info = scr::__background_get_element(argument[1]);
    L(2); return scr::__background_get_internal({argument[0], argument[1], info});
}
TXL_SCRIPT_ASSET(__background_get, __background_get)

// Makes a slot from scratch (arguments: slot, visible, foreground, sprite, x, y, htiled, vtiled,
// xscale, yscale, stretch, hspeed, vspeed, blend, alpha) and puts every slot layer and the colour
// layer back at the depths the room's other layers give now: background slots behind all of
// them, foreground slots in front, the colour layer farthest.
TXL_SCRIPT(__background_set_element) {
    // The starting values are reversed on purpose, so that the first ordinary layer with a depth
    // between them replaces both.
    L(1); Value nearest = 1000000000; Value farthest = -1000000000; Value step = 100;
          Value result = bi::array_create({2, -1});
    L(2); const SlotNames names;
    L(3); Value layers = bi::layer_get_all();
          Value count = bi::array_length_1d(layers);
          Value colour_layer = -1;
    L(4); Value slot_layer = bi::array_create({8, -1});
          Value slot_flag = bi::array_create({8, false});
    L(5); for (Value i = 0; i < count; ++i) {
        Value layer = At(layers, i);
        Value name = bi::layer_get_name(layer);
        if (bi::string_pos({names.fore, name}) > 0) {
            Value ch = bi::string_char_at({name, kSlotDigit});
            if (ch != "") {
                Value n = bi::real(ch);
                // The digit is used directly as the index, whichever side the layer is on, so a
                // slot has one entry and a later layer with the same digit replaces an earlier
                // one.
                Put(slot_layer, n, layer);
                Put(slot_flag, n, true);
            }
        } else if (bi::string_pos({names.back, name}) > 0) {
            Value ch = bi::string_char_at({name, kSlotDigit});
            if (ch != "") {
                Value n = bi::real(ch);
                Put(slot_layer, n, layer);
                Put(slot_flag, n, false);
            }
        } else if (bi::string_pos({names.colour, name}) > 0) {
            colour_layer = layer;
        } else {
            // Just the layers outside this scheme are measured; counting the slot layers would
            // feed their own extreme depths into the next result.
            Value d = bi::layer_get_depth(layer);
            if (d < nearest) nearest = d;
            if (d > farthest) farthest = d;
        }
    }
    L(6); farthest = farthest + (step + 1000);
          nearest = nearest - step;
    // With ordinary layers at depths 0 to 400, farthest is 1500 and nearest -100 by now, so the
    // limits win: 2147483600 and -2147482000. Slot 7 in front then lies at -2147482700, still
    // within a signed 32-bit depth.
    L(7); farthest = bi::max({farthest, 2147483600});
          nearest = bi::min({nearest, -2147482000});
    // Higher slots lie nearer on both sides: behind, slot 0 gets 2147483500 and slot 7 gets
    // 2147482800 at the usual limits. The 100.0 has to equal step, or a restacked slot and a newly
    // built one would follow different spacings.
    L(8); for (int n = 0; n < 8; ++n) {
        Value layer = At(slot_layer, n);
        if (layer != -1) {
            if (At(slot_flag, n) == true)
                bi::layer_depth({layer, nearest - n * 100.0});
            else
                bi::layer_depth({layer, (farthest - step) - n * 100.0});
        }
    }
    L(9); if (colour_layer != -1) bi::layer_depth({colour_layer, farthest});
    L(10); Value slot = argument[0];
    Value name, depth;
    if (slot != -1 && argument[2] == true) {
        // Slot 3 becomes "Compatibility_Foreground_3", whose 26th character is the digit the
        // lookup reads.
        name = names.fore + bi::string(slot);
        depth = nearest - slot * step;
    } else if (slot != -1) {
        name = names.back + bi::string(slot);
        depth = (farthest - step) - slot * step;
    } else {
        // The foreground argument plays no part for slot -1.
        name = kColour;
        depth = farthest;
    }
    // A slot has to be 0 to 7 here, the indexes slot_layer is made with; -1 takes the colour layer
    // instead.
    L(11); Value old = slot != -1 ? At(slot_layer, slot) : colour_layer;
    // The old layer goes before the new one is made, since a lookup by name could otherwise stop
    // at the old one. Its element goes with it, so ids a caller still holds for this slot are dead
    // from here on.
    if (old != -1) bi::layer_destroy(old);
    L(12); Value layer = bi::layer_create({depth, name});
    // Position and speed belong to the layer, while tiling, scale, colour and alpha belong to the
    // element, which is why later reads and writes need both ids.
    L(13); bi::layer_x({layer, argument[4]});
           bi::layer_y({layer, argument[5]});
           bi::layer_hspeed({layer, argument[11]});
           bi::layer_vspeed({layer, argument[12]});
    L(14); Value element = bi::layer_background_create({layer, argument[3]});
    L(15); bi::layer_background_visible({element, argument[1]});
           bi::layer_background_htiled({element, argument[6]});
           bi::layer_background_vtiled({element, argument[7]});
           bi::layer_background_xscale({element, argument[8]});
           bi::layer_background_yscale({element, argument[9]});
           bi::layer_background_stretch({element, argument[10]});
           bi::layer_background_blend({element, argument[13]});
           bi::layer_background_alpha({element, argument[14]});
    L(16); Put(result, 0, element);
           Put(result, 1, layer);
    return result;
}
TXL_SCRIPT_ASSET(__background_set_element, __background_set_element)

TXL_SCRIPT(__background_set_internal) {
    L(1); Value code = argument[0]; Value slot = argument[1]; Value value = argument[2]; Value info = argument[3];
    L(2); if (At(info, 0) == -1) return -1;
    Value element = At(info, 0); Value layer = At(info, 1); Value flag = At(info, 2);
    if (code == 1) {
        // A change of side re-creates the slot with every other property read back; the
        // unrounded value decides the new side.
        L(3); if (bi::round(value) != bi::round(flag)) {
            // Everything is read before the rebuild, because that destroys the layer and element
            // these calls ask. Depth isn't carried over; the builder works it out for the new
            // side.
            Value visible = bi::layer_get_visible(layer);
            Value sprite = bi::layer_background_get_sprite(element);
            Value htiled = bi::layer_background_get_htiled(element);
            Value vtiled = bi::layer_background_get_vtiled(element);
            Value stretch = bi::layer_background_get_stretch(element);
            Value blend = bi::layer_background_get_blend(element);
            Value alpha = bi::layer_background_get_alpha(element);
            Value xscale = bi::layer_background_get_xscale(element);
            Value yscale = bi::layer_background_get_yscale(element);
            Value x = bi::layer_get_x(layer);
            Value y = bi::layer_get_y(layer);
            Value hspeed = bi::layer_get_hspeed(layer);
            Value vspeed = bi::layer_get_vspeed(layer);
            scr::__background_set_element({slot, visible, value, sprite, x, y, htiled, vtiled, xscale, yscale, stretch,
                                           hspeed, vspeed, blend, alpha});
        }
        return -1;
    }
    L(4); if (code == 0) {
        // Visibility is written to layer and element alike, and the getter reads the layer's.
        bi::layer_set_visible({layer, value});
        bi::layer_background_visible({element, value});
    } else if (code == 2) {
        // A real sprite starts white and opaque.
        bi::layer_background_change({element, value});
        if (bi::sprite_exists(value) == true) {
            // A slot at alpha 0.5 is back at 1 after a change to an existing sprite, so a caller's
            // own blend and alpha have to be set after the sprite. A sprite that doesn't exist
            // leaves both as they were.
            bi::layer_background_blend({element, 16777215});
            bi::layer_background_alpha({element, 1});
        }
    } else if (code == 3) {
        bi::layer_x({layer, value});
    } else if (code == 4) {
        bi::layer_y({layer, value});
    } else if (code == 7) {
        bi::layer_background_htiled({element, value});
    } else if (code == 8) {
        bi::layer_background_vtiled({element, value});
    } else if (code == 9) {
        bi::layer_background_xscale({element, value});
    } else if (code == 10) {
        bi::layer_background_yscale({element, value});
    } else if (code == 11) {
        bi::layer_hspeed({layer, value});
    } else if (code == 12) {
        bi::layer_vspeed({layer, value});
    } else if (code == 13) {
        bi::layer_background_blend({element, value});
    } else if (code == 14) {
        bi::layer_background_alpha({element, value});
    }
    // Every path returns -1, so the result says nothing about success; a code with no branch, such
    // as 5, simply changes nothing.
    return -1;
}
TXL_SCRIPT_ASSET(__background_set_internal, __background_set_internal)

TXL_SCRIPT(__background_set) {
    L(1); Value info = scr::__background_get_element(argument[1]);
    L(2); scr::__background_set_internal({argument[0], argument[1], argument[2], info});
    // The result is read back from the room rather than echoed from the argument: setting code 5
    // returns the sprite's actual width. After a change of side, info is stale and the getter
    // finds the new layer by itself.
    L(3); return scr::__background_get_internal({argument[0], argument[1], info});
}
TXL_SCRIPT_ASSET(__background_set, __background_set)
