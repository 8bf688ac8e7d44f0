// The assets written from their rows alone: paths, shaders (their stage files or a placeholder),
// sequences, extensions and layer effect types.
#include "GameWriteParts.h"

#include <fstream>
#include <sstream>

#include "ExtensionChunk.h"
#include "PathChunk.h"
#include "SequenceChunk.h"
#include "ShaderChunk.h"

namespace gamedata::writing {

void WritePaths(const Table& t, datafile::DataFileWriter& w) {
    std::vector<datafile::PathEntry> paths;
    for (const Row& r : t.rows("paths")) {
        datafile::PathEntry& p = paths.emplace_back();
        p.name = r.name;
        p.kind = r.get("smooth", "0") == "1" ? 1 : 0;
        p.closed = r.get("closed", "0") == "1" ? 1 : 0;
        p.precision = std::atoi(r.get("precision", "4").c_str());
        std::vector<PathPoint> points;
        if (!ParsePathPoints(r.get("points"), &points)) points = {{0, 0, 100}, {64, 0, 100}};  // a placeholder line
        for (const PathPoint& at : points) p.points.push_back({at.x, at.y, at.speed});
    }
    datafile::write_paths(w, paths, Gaps(t.rows("paths")));
}

namespace {

// Every shader is a placeholder until its text is written: the vertex colour times the texture,
// through the engine's matrix block.
datafile::ShaderEntry PlaceholderShader(const std::string& name) {
    datafile::ShaderEntry e;
    e.name = name;
    e.vertex.source =
        "#version 450 core\n"
        "layout(std140, row_major, binding = 0) uniform VsGlobals { mat4 tx_Matrices[5]; };\n"
        "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
        "layout(location = 0) out vec4 v_colour;\nlayout(location = 1) out vec2 v_uv;\n"
        "out gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(in_POSITION0, 1.0) * tx_Matrices[4]; v_colour = in_COLOR0; v_uv = in_TEXCOORD0; }\n";
    e.vertex.buffers = {{"VsGlobals", 0, 320}};
    e.vertex.variables = {{"tx_Matrices", 0, 0, 320, 3, 4, 4, 5}};
    e.vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    e.pixel.source =
        "#version 450 core\n"
        "layout(binding = 0) uniform sampler2D tx_BaseTexture;\n"
        "layout(location = 0) in vec4 v_colour;\nlayout(location = 1) in vec2 v_uv;\n"
        "layout(location = 0) out vec4 o_colour;\n"
        "void main() { o_colour = v_colour * texture(tx_BaseTexture, v_uv); }\n";
    e.pixel.samplers = {{"tx_BaseTexture", 0}};
    e.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    return e;
}

bool ReadText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool WriteShaders(const Table& t, datafile::DataFileWriter& w, const std::string& shader_dir, std::string* error) {
    // The shader reader numbers the entries it reads and passes over empty slots, so a gap is
    // filled with an unused placeholder: every row keeps its index.
    std::vector<datafile::ShaderEntry> shaders;
    for (const Row& r : t.rows("shaders")) {
        while (shaders.size() < size_t(r.index)) shaders.push_back(PlaceholderShader("__unused_shader_" + std::to_string(shaders.size())));
        if (!r.has("vertex") && !r.has("pixel")) {
            shaders.push_back(PlaceholderShader(r.name));
            continue;
        }
        std::string vertex, pixel;
        for (auto [key, text] : {std::pair{"vertex", &vertex}, std::pair{"pixel", &pixel}})
            if (!ReadText(shader_dir + "/" + r.get(key), text)) {
                *error = r.file + ":" + std::to_string(r.line) + ": the " + key + " stage " + r.get(key) + " cannot be read\n";
                return false;
            }
        if (!ShaderFromText(r.name, vertex, pixel, &shaders.emplace_back(), error)) return false;
    }
    datafile::write_shaders(w, shaders);
    return true;
}

// A sequence with its length and speed and one moment keyframe per moment, naming its script
// function: the runner binds it by name at start-up, so a function not compiled yet (already
// pending through its script asset) leaves the moment unbound.
void WriteSequences(const Table& t, datafile::DataFileWriter& w) {
    const std::vector<Row>& rows = t.rows("sequences");
    if (rows.empty()) return;
    std::vector<std::optional<datafile::SequenceEntry>> sequences(size_t(rows.back().index) + 1);
    for (const Row& r : rows) {
        datafile::SequenceEntry s;
        s.name = r.name;
        s.length = float(std::atoi(r.get("length", "60").c_str()));
        s.speed = float(std::atoi(r.get("speed", "60").c_str()));
        std::vector<SequenceMoment> calls;
        if (ParseSequenceMoments(r.get("moments"), &calls))
            for (const SequenceMoment& m : calls) {
                datafile::SequenceKeyframeEntry& key = s.moments.emplace_back();
                key.time = float(m.step);
                key.channels.push_back({0, {datafile::SequenceValue::I(1), datafile::SequenceValue::S(m.function)}});
            }
        sequences[size_t(r.index)] = std::move(s);
    }
    datafile::write_sequences(w, sequences);
}

// One package per library file: a row's args are its argument kinds in order ('s' a text, 'n'
// a number, '-' none), its result 's' or 'n'.
void WriteExtensions(const Table& t, datafile::DataFileWriter& w) {
    if (t.rows("extensions").empty()) return;
    std::vector<std::optional<datafile::ExtensionPackage>> packages;
    std::map<std::string, size_t> byFile;
    for (const Row& r : t.rows("extensions")) {
        const std::string file = r.get("file");
        auto [it, added] = byFile.emplace(file, packages.size());
        if (added) {
            datafile::ExtensionPackage p;
            p.name = file.substr(0, file.find('.'));
            p.files.push_back(datafile::ExtensionFile{file, "", "", 1, {}});
            packages.push_back(std::move(p));
        }
        datafile::ExtensionFunction f;
        f.name = f.external_name = r.name;
        f.id = r.index;
        f.return_kind = r.get("result", "n") == "s" ? 1 : 2;
        for (char c : r.get("args", "-"))
            if (c == 's' || c == 'n') f.arg_kinds.push_back(c == 's' ? 1 : 2);
        packages[it->second]->files[0]->functions.push_back(std::move(f));
    }
    datafile::write_extensions(w, packages);
}

// A layer effect type as the runner reads it: its kind (filter or effect) and its parameters,
// `params=NAME:TYPE:ELEMENTS:DEFAULT,...;...` (TYPE float, int or bool), written as the
// description the type is parsed from. Rows are numbered from 0 without gaps.
bool WriteEffects(const Table& t, datafile::DataFileWriter& w, std::string* error) {
    if (t.rows("effects").empty()) return true;
    std::vector<datafile::EffectDescription> effects;
    for (const Row& r : t.rows("effects")) {
        const std::string where = r.file + ":" + std::to_string(r.line) + ": ";
        if (r.index != int32_t(effects.size())) {
            *error = where + "effect " + r.name + " is not numbered next (" + std::to_string(effects.size()) + ")\n";
            return false;
        }
        const std::string type = r.get("type", "filter");
        if (type != "filter" && type != "effect") {
            *error = where + "effect type " + type + " is neither filter nor effect\n";
            return false;
        }
        std::string json = "{\"name\": \"" + r.name + "\", \"type\": \"" + type + "\", \"parameters\": [";
        std::stringstream params(r.get("params"));
        std::string param;
        for (bool first = true; std::getline(params, param, ';'); first = false) {
            std::vector<std::string> parts;
            std::stringstream fields(param);
            for (std::string f; std::getline(fields, f, ':');) parts.push_back(f);
            const bool known = parts.size() == 4 && (parts[1] == "float" || parts[1] == "int" || parts[1] == "bool") &&
                               !parts[2].empty() && parts[2].find_first_not_of("0123456789") == std::string::npos &&
                               !parts[3].empty() && parts[3].find_first_not_of("0123456789.,-e") == std::string::npos;
            if (!known) {
                *error = where + "effect parameter " + param + " is not NAME:float|int|bool:ELEMENTS:DEFAULT,...\n";
                return false;
            }
            json += std::string(first ? "" : ", ") + "{\"name\": \"" + parts[0] + "\", \"type\": \"" + parts[1] +
                    "\", \"elements\": " + parts[2] + ", \"defaults\": [" + parts[3] + "]}";
        }
        effects.push_back({r.name, json + "]}"});
    }
    datafile::write_effect_types(w, effects);
    return true;
}
}  // namespace gamedata::writing
