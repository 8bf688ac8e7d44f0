// Skeleton sprite payloads: the texts are stored scrambled, the key restarting for each text.
// Also a sample skeleton (JSON and atlas texts in the runtime's formats) for tests and benches.
#pragma once

#include <cstdint>
#include <string>

namespace datafile {

// The seed the runtime's reader starts each text's key at.
constexpr uint8_t kSkeletonTextSeed = 0x5D;

// Scrambles a skeleton JSON or atlas text as the sprite chunk stores it.
std::string skeleton_scramble(const std::string& plain);

struct SkeletonTexts {
    std::string json, atlas;
};
// A sample skeleton: bone "root", then `chain` bones "b1".."bN" each the child of the previous,
// 10 units apart. Slots in draw order: "clip" (clipping attachment, the square -8..8 about the root, ending at "arm"), "body"
// (region "body", 20 x 10, on page one), "arm" (mesh "arm", a quad of two triangles, on page
// two), "hit" (bounding box, the square -10..10 around b1). Skins: "default", and "red" whose
// "body" is the region "body_red". Events "step" (int 3, float 1.5, string "left") and "land".
// Animations in order: "walk" (1 s: b1 turns 0 -> 90 degrees; "step" at 0.25 s and 0.75 s, the
// second with string "right"), "jump" (0.5 s: root moves 0 -> 50 on y; "land" at 0.5 s), "wave"
// (2 s: every chain bone turns 0 -> 30 -> 0; "arm" hidden from 1 s). Two atlas pages
// ("one.png" 64 x 64, "two.png" 32 x 32).
SkeletonTexts skeleton_sample(int chain = 2);

}  // namespace datafile
