#include "SkeletonPayload.h"

namespace datafile {

std::string skeleton_scramble(const std::string& plain) {
    std::string out(plain);
    uint8_t key = kSkeletonTextSeed;
    for (char& ch : out) {
        ch = char(uint8_t(uint8_t(ch) + key));
        key = uint8_t(key * (key + 1));
    }
    return out;
}

SkeletonTexts skeleton_sample(int chain) {
    if (chain < 1) chain = 1;
    SkeletonTexts t;
    std::string bones = R"({"name":"root"})";
    std::string wave;
    for (int i = 1; i <= chain; ++i) {
        std::string name("b"), parent(i == 1 ? "root" : "b");
        name.append(std::to_string(i));
        if (i > 1) parent.append(std::to_string(i - 1));
        bones.append(",{\"name\":\"").append(name).append("\",\"parent\":\"").append(parent);
        bones.append("\",\"length\":10,\"x\":").append(i == 1 ? "0" : "10").append("}");
        if (i > 1) wave.append(",");
        wave.append("\"").append(name).append(R"(":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":30},{"time":2,"angle":0}]})");
    }
    t.json = std::string(R"({"bones":[)") + bones + R"(],
"slots":[{"name":"clip","bone":"root","attachment":"clip"},
 {"name":"body","bone":"root","attachment":"body","color":"ff8040ff","dark":"102030"},
 {"name":"arm","bone":"b1","attachment":"arm","blend":"additive"},
 {"name":"hit","bone":"b1","attachment":"hit"}],
"events":{"step":{"int":3,"float":1.5,"string":"left"},"land":{}},
"skins":[{"name":"default","attachments":{
  "clip":{"clip":{"type":"clipping","end":"arm","vertices":[-8,-8,8,-8,8,8,-8,8]}},
  "body":{"body":{"width":20,"height":10}},
  "arm":{"arm":{"type":"mesh","vertices":[0,0,10,0,10,10,0,10],"uvs":[0,1,1,1,1,0,0,0],"triangles":[0,1,2,2,3,0]}},
  "hit":{"hit":{"type":"boundingbox","vertices":[-10,-10,10,-10,10,10,-10,10]}}}},
 {"name":"red","attachments":{"body":{"body":{"path":"body_red","width":20,"height":10}}}}],
"animations":{
 "walk":{"bones":{"b1":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":90}]}},
   "events":[{"time":0.25,"name":"step"},{"time":0.75,"name":"step","string":"right"}]},
 "jump":{"bones":{"root":{"translate":[{"time":0,"x":0,"y":0},{"time":0.5,"x":0,"y":50}]}},
   "events":[{"time":0.5,"name":"land"}]},
 "wave":{"bones":{)" + wave + R"(},"slots":{"arm":{"attachment":[{"time":0,"name":"arm"},{"time":1,"name":""}]}}}}}
)";
    t.atlas =
        "one.png\nsize: 64,64\nformat: RGBA8888\nbody\n  rotate: false\n  xy: 0, 0\n  size: 20, 10\n"
        "body_red\n  rotate: false\n  xy: 0, 16\n  size: 20, 10\n"
        "\ntwo.png\nsize: 32,32\narm\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n";
    return t;
}

}  // namespace datafile
