// A room model: the per-material models with their textures, drawn turned, scaled and placed at
// the calling instance; and the game's set of three room models.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include <vector>

// Both loaders read the same two files, each building its own material list. The result is a
// two-entry array whose positions matter: scr_draw_obj_mtl expects the models at 0 and the
// textures at 1.
TXL_SCRIPT(scr_create_obj_mtl) {
    L(1); Value shapes = scr::scr_load_model_obj_mtl({argument[0], argument[1]});
    L(2); Value textures = scr::scr_load_mtl_textures({argument[0], argument[1], argument[2], argument[3]});
    L(3); Value model = bi::array_create({2, 0});
          bi::array_set({model, 0, shapes});
          bi::array_set({model, 1, textures});
    return model;
}
TXL_SCRIPT_ASSET(scr_create_obj_mtl, scr_create_obj_mtl)

// Each material's model takes the texture whose material name matches (the last match), else none.
TXL_SCRIPT(scr_draw_obj_mtl) {
    L(1); self[v::model] = argument[0];
          self[v::texenable] = argument[7];
    L(2); Value shapes = bi::array_get({argument[0], 0}), textureSet = bi::array_get({argument[0], 1});
          Value models = bi::variable_struct_get({shapes, "obj"});
          const int modelCount = bi::array_length(models).Int();
          Value names = bi::variable_struct_get({shapes, "list"});
          Value textures = bi::variable_struct_get({textureSet, "arr"});
          // "arr" is undefined for a model without texture files; a count of 0 then leaves every
          // material at -1, drawn untextured.
          const int textureCount = bi::is_array(textures).Truthy() ? bi::array_length(textures).Int() : 0;
          Value textureNames = bi::variable_struct_get({textureSet, "mtl_list"});
    L(3); std::vector<Value> own(size_t(modelCount > 0 ? modelCount : 0));
    L(4); for (int m = 0; m < modelCount; ++m) {
              Value material = bi::ds_list_find_value({names, m});
              own[size_t(m)] = -1;
              for (int n = 0; n < textureCount; ++n) {
                  // Names are compared rather than positions, because the two lists come from
                  // separate loaders. Index n fits both textureNames and textures, as the texture
                  // array has one entry per material.
                  if (bi::ds_list_find_value({textureNames, n}) == material) own[size_t(m)] = bi::array_get({textures, n});
              }
              scr::texture_set_repeat(1);
              // Each step acts on the result of those before it: turn about x, y and z, then
              // scale, then move. Moving earlier would turn and scale the position as well.
              scr::d3d_transform_set_identity();
              scr::d3d_transform_add_rotation_x(argument[4]);
              scr::d3d_transform_add_rotation_y(argument[5]);
              scr::d3d_transform_add_rotation_z(argument[6]);
              scr::d3d_transform_add_scaling({argument[1], argument[2], argument[3]});
              scr::d3d_transform_add_translation({self.x, self.y, self[v::z] + 4});
              scr::d3d_model_draw({bi::array_get({models, m}), 0, 0, 0, own[size_t(m)]});
              // The transform is shared drawing state, so it is reset to keep later drawing from
              // being placed by this model.
              scr::d3d_transform_set_identity();
          }
    return Value();
}
TXL_SCRIPT_ASSET(scr_draw_obj_mtl, scr_draw_obj_mtl)

TXL_SCRIPT(init_models) {
    // The loaders also store their lists on the calling instance, where each call replaces those
    // of the one before; the arrays in the globals keep all three sets apart. This must run before
    // anything draws from these globals.
    L(1); G[v::m_bed] = scr::scr_create_obj_mtl({"Models/Bed.obj", "Models/Bed.mtl", 512, "Models/textures"});
    L(2); G[v::m_lamp] = scr::scr_create_obj_mtl({"Models/Lamp.obj", "Models/Lamp.mtl", 512, "Models/textures"});
    L(3); G[v::m_shelf] = scr::scr_create_obj_mtl({"Models/shelf.obj", "Models/shelf.mtl", 512, "Models/textures"});
    return Value();
}
TXL_SCRIPT_ASSET(init_models, init_models)
