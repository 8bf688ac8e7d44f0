// The property registry: a property key (a name, or a builder's function index) maps to its
// setter and getter, and normalised keys (the colours) are tweened from 0 to 1 with their two
// ends handed to the setter. The 27 default properties every tween call knows by name.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

// Stores the setter and getter under the key, as methods bound to nothing: they run with their
// caller's self and reach what they animate only through their arguments.
TXL_SCRIPT(TTXS_BuildProperty) {
    L(1); bi::ds_map_set({G[v::__PropertySetters__], argument[0], bi::method({Value(), argument[1]})});
    L(2); bi::ds_map_set({G[v::__PropertyGetters__], argument[0], bi::method({Value(), argument[2]})});
    L(3); return Value();
}

// As above, and the key is normalised for the rest of the run.
TXL_SCRIPT(TTXS_BuildPropertyNormalize) {
    L(1); bi::ds_map_set({G[v::__NormalizedProperties__], argument[0], 1});
    L(2); scr::TTXS_BuildProperty({argument[0], argument[1], argument[2]});
    L(3); return Value();
}

// The setter of a name the target had no variable of when the tween was defined.
TXL_SCRIPT(TTXS_Variable_Global_Set) {
    L(1); bi::variable_global_set({argument[3], argument[0]});
    L(2); return Value();
}

// The setter of a name the target had as an instance variable.
TXL_SCRIPT(TTXS_Variable_Instance_Set) {
    L(1); bi::variable_instance_set({argument[2], argument[3], argument[0]});
    L(2); return Value();
}

// ---- The default properties -------------------------------------------------------------------
// Each is a setter(value, data, target, name) and a getter(target). For a plain name the data is
// the target, so the setter writes its data argument; "image_blend" gets the colour record as
// its data and writes the target.

// A setter and getter of a built-in variable of the target, written the way a dot assignment
// on a target value is (the instance, every instance of an object, or a struct).
#define TTXS_FIELD_PROPERTY(key, field)                            \
    TXL_SCRIPT(TTXS_DefaultProperties_##key##_set) {               \
        L(1); Value v = argument[0];                               \
        TXL_WITH(argument[1]) { self.field = v; }                  \
        return Value();                                            \
    }                                                              \
    TXL_SCRIPT(TTXS_DefaultProperties_##key##_get) {               \
        L(1); return txl::Of(argument[0]).field;                   \
    }

TTXS_FIELD_PROPERTY(x, x)
TTXS_FIELD_PROPERTY(y, y)
TTXS_FIELD_PROPERTY(direction, direction)
TTXS_FIELD_PROPERTY(speed, speed)
TTXS_FIELD_PROPERTY(hspeed, hspeed)
TTXS_FIELD_PROPERTY(vspeed, vspeed)
TTXS_FIELD_PROPERTY(image_alpha, image_alpha)
TTXS_FIELD_PROPERTY(image_angle, image_angle)
TTXS_FIELD_PROPERTY(image_xscale, image_xscale)
TTXS_FIELD_PROPERTY(image_yscale, image_yscale)
TTXS_FIELD_PROPERTY(image_index, image_index)
TTXS_FIELD_PROPERTY(image_speed, image_speed)

// The path variables are built-ins the façade has no field of: written by name.
#define TTXS_NAMED_PROPERTY(key)                                                   \
    TXL_SCRIPT(TTXS_DefaultProperties_##key##_set) {                               \
        L(1); bi::variable_instance_set({argument[1], #key, argument[0]});         \
        return Value();                                                            \
    }                                                                              \
    TXL_SCRIPT(TTXS_DefaultProperties_##key##_get) {                               \
        L(1); return bi::variable_instance_get({argument[0], #key});               \
    }

TTXS_NAMED_PROPERTY(path_orientation)
TTXS_NAMED_PROPERTY(path_position)
TTXS_NAMED_PROPERTY(path_scale)
TTXS_NAMED_PROPERTY(path_speed)

// Engine globals: the target is not used.
#define TTXS_GLOBAL_PROPERTY(key)                                                  \
    TXL_SCRIPT(TTXS_DefaultProperties_##key##_set) {                               \
        L(1); txl::SetBuiltinGlobal(v::key, argument[0]);                         \
        return Value();                                                            \
    }                                                                              \
    TXL_SCRIPT(TTXS_DefaultProperties_##key##_get) {                               \
        L(1); return txl::BuiltinGlobal(v::key);                               \
    }

TTXS_GLOBAL_PROPERTY(score)
TTXS_GLOBAL_PROPERTY(health)

// The background colours blend the record's two ends by the amount.
#define TTXS_BACKGROUND_PROPERTY(key)                                                            \
    TXL_SCRIPT(TTXS_DefaultProperties_##key##_set) {                                             \
        L(1); Value d = argument[1];                                                             \
        txl::SetBuiltinGlobal(v::key, bi::merge_colour({Get(d, 0), Get(d, 1), argument[0]}));   \
        return Value();                                                                          \
    }                                                                                            \
    TXL_SCRIPT(TTXS_DefaultProperties_##key##_get) {                                             \
        L(1); return txl::BuiltinGlobal(v::key);                                             \
    }

TTXS_BACKGROUND_PROPERTY(background_colour)
TTXS_BACKGROUND_PROPERTY(background_color)

// The null property: sets nothing, reads 0.
TXL_SCRIPT(TTXS_DefaultProperties_null_set) { return Value(); }
TXL_SCRIPT(TTXS_DefaultProperties_null_get) { return 0; }

// "z" is an ordinary variable of the target.
TXL_SCRIPT(TTXS_DefaultProperties_z_set) {
    L(1); Value v = argument[0];
    TXL_WITH(argument[1]) { self[v::z] = v; }
    return Value();
}
TXL_SCRIPT(TTXS_DefaultProperties_z_get) { L(1); return txl::Of(argument[0])[v::z]; }

// The rounded positions round only what they write: the getters read the exact value.
TXL_SCRIPT(TTXS_DefaultProperties_round_x_set) {
    L(1); Value v = bi::round(argument[0]);
    TXL_WITH(argument[1]) { self.x = v; }
    return Value();
}
TXL_SCRIPT(TTXS_DefaultProperties_round_y_set) {
    L(1); Value v = bi::round(argument[0]);
    TXL_WITH(argument[1]) { self.y = v; }
    return Value();
}
TXL_SCRIPT(TTXS_DefaultProperties_round_z_set) {
    L(1); Value v = bi::round(argument[0]);
    TXL_WITH(argument[1]) { self[v::z] = v; }
    return Value();
}

// One value scales both ways; the getter reads the horizontal scale.
TXL_SCRIPT(TTXS_DefaultProperties_image_scale_set) {
    L(1); Value v = argument[0];
    TXL_WITH(argument[1]) {
        self.image_xscale = v;
        self.image_yscale = v;
    }
    return Value();
}

// The blend colour's data is the record [start colour, destination colour]: it writes the target.
TXL_SCRIPT(TTXS_DefaultProperties_image_blend_set) {
    L(1); Value d = argument[1];
          Value colour = bi::merge_colour({Get(d, 0), Get(d, 1), argument[0]});
    L(2); TXL_WITH(argument[2]) { self.image_blend = colour; }
    return Value();
}
TXL_SCRIPT(TTXS_DefaultProperties_image_blend_get) { L(1); return txl::Of(argument[0]).image_blend; }

#define TTXS_PAIR(set, get) Unbound(&txl_Script_TTXS_DefaultProperties_##set), Unbound(&txl_Script_TTXS_DefaultProperties_##get)

// The 27 properties, in their order of registration.
TXL_SCRIPT(TTXS_DefaultProperties) {
    L(1); scr::TTXS_BuildProperty({"score", TTXS_PAIR(score_set, score_get)});
    L(2); scr::TTXS_BuildProperty({"health", TTXS_PAIR(health_set, health_get)});
    L(3); scr::TTXS_BuildPropertyNormalize({"background_colour", TTXS_PAIR(background_colour_set, background_colour_get)});
    L(4); scr::TTXS_BuildPropertyNormalize({"background_color", TTXS_PAIR(background_color_set, background_color_get)});
    L(5); scr::TTXS_BuildProperty({"", TTXS_PAIR(null_set, null_get)});
    L(6); scr::TTXS_BuildProperty({"x", TTXS_PAIR(x_set, x_get)});
    L(7); scr::TTXS_BuildProperty({"y", TTXS_PAIR(y_set, y_get)});
    L(8); scr::TTXS_BuildProperty({"z", TTXS_PAIR(z_set, z_get)});
    L(9); scr::TTXS_BuildProperty({"round(x)", TTXS_PAIR(round_x_set, x_get)});
    L(10); scr::TTXS_BuildProperty({"round(y)", TTXS_PAIR(round_y_set, y_get)});
    L(11); scr::TTXS_BuildProperty({"round(z)", TTXS_PAIR(round_z_set, z_get)});
    L(12); scr::TTXS_BuildProperty({"direction", TTXS_PAIR(direction_set, direction_get)});
    L(13); scr::TTXS_BuildProperty({"speed", TTXS_PAIR(speed_set, speed_get)});
    L(14); scr::TTXS_BuildProperty({"hspeed", TTXS_PAIR(hspeed_set, hspeed_get)});
    L(15); scr::TTXS_BuildProperty({"vspeed", TTXS_PAIR(vspeed_set, vspeed_get)});
    L(16); scr::TTXS_BuildProperty({"image_alpha", TTXS_PAIR(image_alpha_set, image_alpha_get)});
    L(17); scr::TTXS_BuildProperty({"image_angle", TTXS_PAIR(image_angle_set, image_angle_get)});
    L(18); scr::TTXS_BuildProperty({"image_scale", TTXS_PAIR(image_scale_set, image_xscale_get)});
    L(19); scr::TTXS_BuildProperty({"image_xscale", TTXS_PAIR(image_xscale_set, image_xscale_get)});
    L(20); scr::TTXS_BuildProperty({"image_yscale", TTXS_PAIR(image_yscale_set, image_yscale_get)});
    L(21); scr::TTXS_BuildProperty({"image_index", TTXS_PAIR(image_index_set, image_index_get)});
    L(22); scr::TTXS_BuildProperty({"image_speed", TTXS_PAIR(image_speed_set, image_speed_get)});
    L(23); scr::TTXS_BuildPropertyNormalize({"image_blend", TTXS_PAIR(image_blend_set, image_blend_get)});
    L(24); scr::TTXS_BuildProperty({"path_orientation", TTXS_PAIR(path_orientation_set, path_orientation_get)});
    L(25); scr::TTXS_BuildProperty({"path_position", TTXS_PAIR(path_position_set, path_position_get)});
    L(26); scr::TTXS_BuildProperty({"path_scale", TTXS_PAIR(path_scale_set, path_scale_get)});
    L(27); scr::TTXS_BuildProperty({"path_speed", TTXS_PAIR(path_speed_set, path_speed_get)});
    return Value();
}

// The properties asset's body: its functions as global method values, the builders among them.
TXL_GLOBAL_BODY(TTXS_9_Properties) {
    L(1); self[v::TTXS_BuildProperty] = txl::Method(&txl_Script_TTXS_BuildProperty, self);
          self[v::TTXS_BuildPropertyNormalize] = txl::Method(&txl_Script_TTXS_BuildPropertyNormalize, self);
          self[v::TTXS_DefaultProperties] = txl::Method(&txl_Script_TTXS_DefaultProperties, self);
          self[v::TTXS_Variable_Global_Set] = txl::Method(&txl_Script_TTXS_Variable_Global_Set, self);
          self[v::TTXS_Variable_Instance_Set] = txl::Method(&txl_Script_TTXS_Variable_Instance_Set, self);
    L(2); TTXS_BIND(TPInst) TTXS_BIND(TPStruct) TTXS_BIND(TPArray) TTXS_BIND(TPGrid) TTXS_BIND(TPList)
          TTXS_BIND(TPMap) TTXS_BIND(TPExt) TTXS_BIND(TPNull) TTXS_BIND(TPUser)
    return Value();
}
