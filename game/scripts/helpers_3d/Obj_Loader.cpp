// The text model loader (one model per material, each face one triangle with the material's
// diffuse colour) and the material texture loader. Files that cannot be read leave an empty model
// or no texture, with a warning; a face whose indices name no vertex data is skipped.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include "Obj_Text.h"

#include <cmath>
#include <string>
#include <vector>

using namespace helpers3d;

namespace {

// Every three vertices form a separate triangle, so a face must add exactly three or none: one
// stray vertex would shift the corners of every triangle after it.
constexpr int kTriangleList = 4;

void Warn(const char* script, const std::string& what) {
    bi::show_debug_message((std::string(script) + ": " + what).c_str());
}

// The primitive is opened and closed with no vertices between, which gives a caller a finished
// model that needs no further end call.
Value EmptyModel() {
    Value m = scr::d3d_model_create();
    scr::d3d_model_primitive_begin({m, kTriangleList});
    scr::d3d_model_primitive_end(m);
    return m;
}

// Order and positions are kept, so entry i of the script array still pairs with entry i of
// whatever list the vector was built beside.
Value ArrayOf(const std::vector<Value>& items) {
    Value array = bi::array_create({int(items.size()), 0});
    for (size_t i = 0; i < items.size(); ++i) bi::array_set({array, int(i), items[i]});
    return array;
}

bool ListHolds(const Value& list, const std::string& text) {
    return bi::ds_list_find_index({list, text.c_str()}) != -1;
}

// The vertex data of the model file, each group in file order.
struct VertexData {
    // The vectors of one group grow together (px, py, pz; u, v; nx, ny, nz). Corner therefore
    // checks an index against the first vector of a group and AddFace uses it for the whole group.
    std::vector<double> px, py, pz, u, v, nx, ny, nz;
};

// The line comes by value because the cuts eat it. "v 1 2 3" is cut to "1 2 3" and gives 1, then
// to "2 3" and gives 2, then to "3". Fields must be parted by single spaces, since each cut
// removes just one.
void Three(std::string line, double* a, double* b, double* c) {
    Cut(line);
    *a = NumberOr0(MiddleField(line));
    Cut(line);
    *b = NumberOr0(MiddleField(line));
    // The last field has no space after it, so MiddleField would return "" here; the whole rest is
    // read instead, and text after the number is ignored.
    Cut(line);
    *c = NumberOr0(line);
}

// A corner's 1-based indices made 0-based entries; false when one is missing or names no entry.
bool Corner(const std::string& text, const VertexData& d, size_t* p, size_t* t, size_t* n) {
    // "3/1/2" gives position entry 2, texture entry 0 and normal entry 1. "3//2" has two slashes
    // but an empty middle field, so it fails in LeadingNumber.
    const size_t s1 = text.find('/');
    if (s1 == std::string::npos) return false;
    const size_t s2 = text.find('/', s1 + 1);
    if (s2 == std::string::npos) return false;
    auto index = [](const std::string& field, size_t size, size_t* out) {
        double d = 0;
        if (!LeadingNumber(field, &d)) return false;
        // The range is tested while the value is still a double, because converting a negative or
        // huge double to size_t is undefined. Index 0 becomes -1 and is refused, as are negative
        // indices and one past the end.
        d = std::trunc(d - 1);
        if (!(d >= 0 && d < double(size))) return false;
        *out = size_t(d);
        return true;
    };
    // The outputs may be partly written when a later field fails, so a caller may use them only
    // after true.
    return index(text.substr(0, s1), d.px.size(), p) && index(text.substr(s1 + 1, s2 - s1 - 1), d.u.size(), t) &&
           index(text.substr(s2 + 1), d.nx.size(), n);
}

// The corners are added first, third, second: every face's winding is reversed.
void AddFace(const Value& model, std::string line, const VertexData& d, const Value& colour) {
    // For "f 1/1/1 2/2/2 3/3/3" the three corners are the fields after the keyword. The third
    // keeps the rest of the line, but its last index is read as a leading number, so further
    // corners are ignored.
    Cut(line);
    std::string corners[3];
    corners[0] = MiddleField(line);
    Cut(line);
    corners[1] = MiddleField(line);
    Cut(line);
    corners[2] = line;
    size_t p[3], t[3], n[3];
    // All three corners are resolved before the first vertex is added; returning halfway through
    // adding would leave the triangle list out of step.
    for (int c = 0; c < 3; ++c)
        if (!Corner(corners[c], d, &p[c], &t[c], &n[c])) return;
    for (int c : {0, 2, 1}) {
        scr::d3d_model_vertex_normal_texture_colour({model, d.px[p[c]], d.py[p[c]], d.pz[p[c]], d.nx[n[c]], d.ny[n[c]],
                                                     d.nz[n[c]], d.u[t[c]], d.v[t[c]], colour, 1});
    }
}

// The diffuse colour of the named material: the last Kd line under its definition.
void LookUpColour(txl::Instance self, const std::vector<std::string>& material, const std::string& name,
                  Value& colour) {
    // The whole file is walked without an early exit. When the material has no Kd line, colour
    // keeps what the caller passed in, so the colour of the previous switch carries on. The row2,
    // name and r, g, b fields are written on the instance along the way.
    std::string defining;
    for (const std::string& line : material) {
        self[v::row2] = line.c_str();
        if (Begins(line, "#")) continue;
        if (Begins(line, "newmtl")) {
            std::string rest = line;
            Cut(rest);
            // The name is the whole rest of the line, so a trailing space counts as part of it and
            // must be matched by the usemtl line too.
            defining = rest;
            self[v::vertexColorNameMat] = rest.c_str();
        } else if (Begins(line, "Kd") && defining == name) {
            double r, g, b;
            Three(line, &r, &g, &b);
            // File components run from 0 to 1, colour bytes from 0 to 255. The instance keeps
            // these products with their fractions; only the packed colour is made whole.
            r *= 255, g *= 255, b *= 255;
            self[v::r] = r;
            self[v::g] = g;
            self[v::b] = b;
            // Whole components, not clamped; a component that is no number counts 0.
            auto whole = [](double c) { return std::isfinite(c) ? std::trunc(c) : 0.0; };
            // Red sits in the lowest byte. "Kd 1 0.5 0" becomes 255, 127.5 and 0, so the colour is
            // 255 + 256 * 127 + 0 = 32767.
            colour = whole(r) + 256 * whole(g) + 65536 * whole(b);
        }
    }
}

}  // namespace

// Works in three stages: material names, then all vertex data, then one walk over the model's
// lines per material. The returned struct pairs the array "obj" with the list "list" by position.
// The list is handed out rather than copied, and scr_draw_obj_mtl reads it at each draw, so it
// must outlive the model.
TXL_SCRIPT(scr_load_model_obj_mtl) {
    // White, used until a switch finds a Kd line.
    L(1); Value colour = 16777215;
          // With the model file as the sole argument no material is known, so no face is added and
          // the result holds one empty model.
          const bool useMaterial = argument.count() != 1;
          Value names = bi::ds_list_create();
          self[v::texture_list_obj] = names;
          std::vector<std::string> materialNames, modelLines, materialLines;
    L(2); if (useMaterial) {
              // A failed open leaves materialLines empty, so the loop below finds no names and the
              // later stages need no special case.
              if (!ReadLines(argument[1], materialLines)) {
                  Warn("scr_load_model_obj_mtl", "cannot read the material file, the model stays empty");
              }
              for (const std::string& line : materialLines) {
                  if (!Begins(line, "newmtl")) continue;
                  std::string name = line;
                  Cut(name);
                  // A material defined twice gets one model. The script list and the vector are
                  // filled together, so both hold the same names in the same order.
                  if (!ListHolds(names, name)) {
                      bi::ds_list_add({names, name.c_str()});
                      materialNames.push_back(name);
                  }
              }
          }
    L(3); VertexData d;
          if (!ReadLines(argument[0], modelLines)) {
              Warn("scr_load_model_obj_mtl", "cannot read the model file, the model stays empty");
              // Without names the material loop is skipped and the empty placeholder model remains
              // the only entry, although the script list may already hold names.
              materialNames.clear();
          }
          // Every position, texture coordinate and normal is gathered before any face is read, so
          // a face may refer to data further down the file.
          for (const std::string& line : modelLines) {
              if (line.empty() || line[0] != 'v') continue;
              const char second = line.size() > 1 ? line[1] : '\0';
              double a, b, c;
              if (second == 'n') {
                  Three(line, &a, &b, &c);
                  d.nx.push_back(a), d.ny.push_back(b), d.nz.push_back(c);
              } else if (second == 't') {
                  std::string rest = line;
                  Cut(rest);
                  d.u.push_back(NumberOr0(MiddleField(rest)));
                  Cut(rest);
                  // The file's v runs upwards and the drawing's downwards, so 0.25 becomes 0.75.
                  d.v.push_back(1 - NumberOr0(rest));
              } else {
                  Three(line, &a, &b, &c);
                  d.px.push_back(a), d.py.push_back(b), d.pz.push_back(c);
              }
          }
    // The placeholder ensures that the result holds at least one model.
    L(4); std::vector<Value> models{EmptyModel()};
    L(5); for (size_t i = 0; i < materialNames.size(); ++i) {
              const std::string& current = materialNames[i];
              self[v::currentmat] = current.c_str();
              // The previous model's primitive stays open until its walk over the file is
              // finished. The last one has no successor to close it, which is why a further end
              // call follows the loop.
              if (i > 0) scr::d3d_model_primitive_end(models[i - 1]);
              Value model = scr::d3d_model_create();
              scr::d3d_model_primitive_begin({model, kTriangleList});
              // The first material takes the placeholder's place; appending it would put every
              // model one position behind its name.
              if (i == 0) models[0] = model;
              else models.push_back(model);
              // Each pass starts outside every material: faces before the file's first switch
              // belong to none.
              bool switched = false;
              std::string switchName;
              for (const std::string& line : modelLines) {
                  if (Begins(line, "usemtl")) {
                      switchName = line;
                      Cut(switchName);
                      switched = true;
                      // The colour is looked up at every switch, also for materials other than the
                      // current one. This matters for a material without a Kd line, which inherits
                      // the colour left by the switch before it.
                      LookUpColour(self, materialLines, switchName, colour);
                  } else if (Begins(line, "f") && switched && switchName == current) {
                      AddFace(model, line, d, colour);
                  }
              }
          }
    // The placeholder was already closed by EmptyModel, so this end call is due only when the loop
    // opened a model.
    L(6); if (!materialNames.empty()) scr::d3d_model_primitive_end(models.back());
    L(7); Value result = bi::json_parse("{}");
          bi::variable_struct_set({result, "obj", ArrayOf(models)});
          bi::variable_struct_set({result, "list", names});
    return result;
}
TXL_SCRIPT_ASSET(scr_load_model_obj_mtl, scr_load_model_obj_mtl)

// Only the first texture line after a new material's definition counts. The material lines go
// through the trim with its default arguments, which leaves them as they are. The textures are
// laid out by material, -1 for a material without one, so that the drawing's pairing of material
// N with texture N holds whichever materials lack a texture line.
TXL_SCRIPT(scr_load_mtl_textures) {
    // Armed means that the latest definition introduced a new material whose texture line has not
    // been seen yet.
    L(1); bool armed = false;
          const bool useMaterial = argument.count() != 1;
          Value materials = bi::ds_list_create(), files = bi::ds_list_create();
          self[v::texture_list_mtl] = materials;
          self[v::texture_list_name_mtl] = files;
    L(2); std::vector<std::string> modelLines, materialLines;
          if (!ReadLines(argument[0], modelLines)) Warn("scr_load_mtl_textures", "cannot read the model file, no textures");
          bool materialRead = false;
          // Grows in step with the materials list: entry n belongs to material n.
          std::vector<int> textureOf;  // per material: its texture file's index, or -1
          // The material file is walked again at each usemtl line, but after the first walk all
          // its names are known, nothing gets armed and no entry is added. A model file without a
          // usemtl line loads no textures.
          for (const std::string& switchLine : modelLines) {
              if (!Begins(switchLine, "usemtl") || !useMaterial) continue;
              if (!materialRead) {
                  // Set before the attempt, so a file that cannot be read is tried and reported
                  // once, not at every switch.
                  materialRead = true;
                  if (!ReadLines(argument[1], materialLines))
                      Warn("scr_load_mtl_textures", "cannot read the material file, no textures");
              }
              for (std::string line : materialLines) {
                  if (line.empty()) continue;
                  char first = line[0];
                  if (first == '#') continue;
                  // A tab-indented line loses its tabs before the keyword tests: a tab followed by
                  // "map_Kd a.png" becomes "map_Kd a.png". A line made of nothing but that one
                  // character ends up empty and is passed over.
                  if (first == '\t' || first == '\r' || first == ' ') {
                      std::string kept;
                      for (char c : line)
                          if (c != first) kept.push_back(c);
                      line = kept;
                      if (line.empty()) continue;
                  }
                  self[v::char1] = line.substr(0, 1).c_str();
                  if (Begins(line, "newmtl")) {
                      // Disarming first keeps the texture line of a repeated definition from being
                      // given to the material added last.
                      armed = false;
                      std::string name = line;
                      Cut(name);
                      self[v::vertexColorNameMat] = name.c_str();
                      if (!ListHolds(materials, name)) {
                          bi::ds_list_add({materials, name.c_str()});
                          textureOf.push_back(-1);
                          armed = true;
                      }
                  } else if (line[0] == 'm') {
                      self[v::test] = line.substr(1, 5).c_str();
                      if (!Begins(line, "map_Kd") || !armed) continue;
                      armed = false;
                      // The keyword and one separator go, then one leading folder level.
                      std::string name = line.size() > 7 ? line.substr(7) : std::string();
                      const size_t slash = name.find('/');
                      // "map_Kd tex/wood.png" gives "wood.png", while "a/b/c.png" keeps "b/c.png".
                      // The folder in argument[3] is put in front when the file is loaded.
                      if (slash != std::string::npos) name.erase(0, slash + 1);
                      // The list size before the add is the index the file is about to get. back()
                      // is the right material because armed is set only just after its entry was
                      // pushed.
                      textureOf.back() = bi::ds_list_size(files).Int();
                      bi::ds_list_add({files, name.c_str()});
                  }
              }
          }
    L(3); self[v::texture_array_mtl] = files;
    // Stays undefined when no texture file was named; scr_draw_obj_mtl tests for an array before
    // taking its length.
    L(4); Value textures;
          const int count = bi::ds_list_size(files).Int();
          if (count > 0) {
              // A sprite that fails to load leaves its -1 here, so the indices in textureOf stay
              // valid.
              std::vector<Value> loaded(size_t(count), -1);
              Value sprites = bi::array_create({count, -1});
              // Keeps the sprites reachable from the instance; the textures taken below belong to
              // them.
              self[v::bck11] = sprites;
              for (int k = 0; k < count; ++k) {
                  const Value name = bi::ds_list_find_value({files, k});
                  const Value sprite = scr::background_add({argument[3] + "/" + name, 0, 0});
                  bi::array_set({sprites, k, sprite});
                  if (bi::sprite_exists(sprite).Truthy()) {
                      bi::show_debug_message(Value("Loaded ") + name);
                      loaded[size_t(k)] = bi::sprite_get_texture({sprite, 0});
                  } else {
                      bi::show_debug_message(Value("scr_load_mtl_textures: cannot load texture ") + argument[3] + "/" +
                                             name + ", drawn untextured");
                  }
              }
              std::vector<Value> byMaterial;
              // With materials A, B and C where only B has no texture line, textureOf is 0, -1, 1
              // and the result is texture 0, -1, texture 1.
              for (int file : textureOf) byMaterial.push_back(file < 0 ? Value(-1) : loaded[size_t(file)]);
              textures = ArrayOf(byMaterial);
          }
    L(5); Value models = G[v::modelcount];
          // Counts calls, including those that loaded nothing; the first call starts from 0
          // because the global is still undefined.
          G[v::modelcount] = (models.IsUndefined() ? Value(0) : models) + 1;
    L(6); Value result = bi::json_parse("{}");
          bi::variable_struct_set({result, "arr", textures});
          bi::variable_struct_set({result, "mtl_list", materials});
          bi::variable_struct_set({result, "name", files});
    return result;
}
TXL_SCRIPT_ASSET(scr_load_mtl_textures, scr_load_mtl_textures)
