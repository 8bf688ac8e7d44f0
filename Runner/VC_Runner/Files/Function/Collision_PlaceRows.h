// The place lists of a crowd that asks, each from where it stands, which instances of its own
// object it meets: once such questions come many to one state of the index, every answer of that
// state is taken in one pass over the object's instances, pairs found by cell, and each question
// reads its own row instead of searching the index. Any change the index sees (a move, a create,
// a destroy, a change of mask, sprite or scale) is a new state, whose rows are taken again.
#pragma once

#include "Collision_Geometry.h"
#include "Function_Collision.h"

#include <cstdint>
#include <utility>
#include <vector>

struct CObject;
class RTree;

class PlaceRows {
public:
    // Appends to hits, in creation order, the active instances of object other than self whose
    // boxes meet self's: what a search of the index answers for self at its own place with a plain
    // box of the sprite spriteIndex, against an object whose instances all collide by that sprite.
    // False (hits untouched) when this state has no rows for self: the caller asks the index.
    // The index must hold its boxes as they are (nothing waiting to be refreshed).
    bool Find(CInstance* self, const CObject* object, int32_t spriteIndex, CollisionHits& hits);

private:
    struct State {
        const RTree* tree = nullptr;
        uint64_t version = 0, changes = 0;
        const CObject* object = nullptr;
        int32_t spriteIndex = -1;
        bool operator==(const State&) const = default;
    };
    struct Member {
        CollisionBox box;
        CInstance* instance;
        int32_t id;
        int32_t cell, cx, cy;
    };

    // The rows of this state; false when its instances are not all answered by their boxes or
    // lie so that cells would not part them.
    bool Build();
    const CInstance* const* RowOf(const CInstance* self, size_t* count) const;

    State m_state;
    // Questions of this state; whether they, and those of the state before, earned rows.
    int m_questions = 0;
    bool m_earned = false, m_earnedBefore = false;
    bool m_tried = false, m_built = false;
    std::vector<Member> m_members;
    std::vector<int32_t> m_cellStart, m_inCell, m_rowStart, m_fill;
    std::vector<CollisionBox> m_cellBoxes;  // of m_inCell's members
    std::vector<std::pair<int32_t, int32_t>> m_pairs;  // members that meet, each pair once
    std::vector<CInstance*> m_rows;  // each member's meetings, in creation order
    // Member of each instance, open addressing by address: (instance, member), null when empty.
    std::vector<std::pair<const CInstance*, int32_t>> m_table;
    size_t m_tableMask = 0;
};
