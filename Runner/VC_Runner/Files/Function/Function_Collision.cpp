#include "Function_Collision.h"

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Main.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Object.h"
#include "Collision_Functions.h"
#include "Collision_Tilemap.h"
#include "Function_Instance.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Object_Standing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

CInstance* SelfInstance(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

// The candidates of a target in the linear walk's order: the room for -3, one instance for an
// id, the instances of an object and its descendants; anything else has none. visit returns
// true to stop; the stopping candidate is returned.
template <typename Visit>
CInstance* WalkTarget(int32_t target, const CInstance* skip, Visit visit) {
    auto consider = [&](CInstance* i) { return i && i->IsActive() && i != skip && visit(i); };
    if (target == TARGET_ALL) {
        auto activeAt = Event_Services().roomActiveAt;
        if (!activeAt) return nullptr;
        for (size_t n = 0; CInstance* i = activeAt(n); ++n)
            if (consider(i)) return i;
        return nullptr;
    }
    if (target >= 100000) {
        CInstance* i = Instance_Find(target);
        return consider(i) ? i : nullptr;
    }
    const CObject* object = target >= 0 ? Object_Find(target) : nullptr;
    if (!object) return nullptr;
    // The list's instances by its array, in its order: a level's walls are hundreds, each on lines
    // of its own, which are asked for a few ahead instead of waiting on each node and then its
    // instance in turn. Nothing a visit does joins or leaves a list.
    constexpr size_t kAhead = 4;
    const std::vector<CInstance*>& items = object->m_allInstances.Items();
    for (size_t k = 0; k < items.size(); ++k) {
        if (const CInstance* ahead = k + kAhead < items.size() ? items[k + kAhead] : nullptr) {
            __builtin_prefetch(&ahead->m_instFlags);
            __builtin_prefetch(&ahead->m_bboxLeft);
        }
        if (consider(items[k])) return items[k];
    }
    return nullptr;
}

// The candidates of a target the index stores under a box (or along a segment when line is set)
// in the index's order, filtered as the linear walk filters them. Falls back to the walk when the
// target is not worth a search or there is no index.
template <typename Visit>
struct IndexSearch {
    int32_t target;
    const CObject* object;
    const CInstance* skip;
    Visit* visit;
    CInstance* found = nullptr;

    // Self is among the candidates of every place query: passed over before the rest is set up.
    static bool Take(CInstance* i, void* context) {
        auto* s = static_cast<IndexSearch*>(context);
        if (!i->IsActive() || i == s->skip) return true;
        return s->Consider(i);
    }
    [[gnu::noinline]] bool Consider(CInstance* i) {
        if (!Collision_OfTarget(i, target, object) || !(*visit)(i)) return true;
        found = i;
        return false;
    }
};

struct QueryArea {
    float x1, y1, x2, y2;
    bool line = false;
    // A collider's own box, which the instance test gives the slack as it gives the other's.
    bool body = false;
    // The box a box question asks the index under: the area with the test's slack.
    CollisionBox Candidates() const {
        return Collision_CandidateArea({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)},
                                       Collision_BoxSlack(), body);
    }
};

// The box the index is asked under for what meets self's box as it stands.
CollisionBox CandidatesOfBody(const CInstance* self) {
    return QueryArea{self->m_bboxLeft, self->m_bboxTop, self->m_bboxRight, self->m_bboxBottom, false, true}.Candidates();
}

// A handful of hits (n at most slots) each straight to its place, counted by the ids below its
// own over all the slots at once (the empty ones hold the largest id, below none): the moves of a
// sort mispredicted at random. Eight slots are half the counts of sixteen, and a crowd's hits are
// mostly fewer. The hits are held apart, two words each: copied in a row, they became a string
// move, whose start-up cost more than the handful.
template <size_t slots>
void PlaceByRank(CInstance** at, size_t n) {
    alignas(16) int32_t ids[slots];
    struct alignas(16) Held {
        CInstance* item;
    } held[slots];
    for (size_t k = 0; k < slots; ++k) ids[k] = INT32_MAX;
    for (size_t k = 0; k < n; ++k) {
        held[k].item = at[k];
        ids[k] = at[k]->m_id;
    }
#if defined(__SSE2__)
    if constexpr (slots == 8) {
        // Every slot's count at once, one hit's id against all eight a step.
        const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i*>(ids));
        const __m128i second = _mm_load_si128(reinterpret_cast<const __m128i*>(ids + 4));
        __m128i belowFirst = _mm_setzero_si128(), belowSecond = _mm_setzero_si128();
        for (size_t j = 0; j < n; ++j) {
            const __m128i id = _mm_set1_epi32(ids[j]);
            belowFirst = _mm_sub_epi32(belowFirst, _mm_cmpgt_epi32(first, id));
            belowSecond = _mm_sub_epi32(belowSecond, _mm_cmpgt_epi32(second, id));
        }
        alignas(16) int32_t below[slots];
        _mm_store_si128(reinterpret_cast<__m128i*>(below), belowFirst);
        _mm_store_si128(reinterpret_cast<__m128i*>(below + 4), belowSecond);
        for (size_t k = 0; k < n; ++k) at[below[k]] = held[k].item;
        return;
    }
#endif
    for (size_t k = 0; k < n; ++k) {
        const int32_t id = ids[k];
        int32_t below = 0;
        for (size_t j = 0; j < slots; ++j) below += int32_t(ids[j] < id);
        at[below] = held[k].item;
    }
}

// The n hits at `at` (two or more) in creation order (by id, unique). Each id is read once, all
// of them before any comparison: compared through their instances, a crowd's hits waited on a
// cold line each in turn. Two are one exchange.
[[gnu::noinline]] void InCreationOrder(CInstance** at, size_t n) {
    if (n == 2) {
        CInstance* a = at[0];
        CInstance* b = at[1];
        const bool swap = b->m_id < a->m_id;
        at[0] = swap ? b : a;
        at[1] = swap ? a : b;
        return;
    }
    if (n <= 8) return PlaceByRank<8>(at, n);
    if (n <= 16) return PlaceByRank<16>(at, n);
    // The id's order as unsigned (its sign bit flipped) above the hit's place.
    std::vector<uint64_t> keys(n);
    std::vector<CInstance*> items(at, at + n);
    for (size_t k = 0; k < n; ++k) keys[k] = uint64_t(uint32_t(at[k]->m_id) ^ 0x80000000u) << 32 | k;
    std::sort(keys.begin(), keys.end());
    for (size_t k = 0; k < n; ++k) at[k] = items[uint32_t(keys[k])];
}

// The index visits in the order of its nodes; list hits taken from it are put in creation order
// so that a list does not depend on the index's shape, and so are asked for in any order: a list
// query visits every candidate. `choice` and `object` are CollisionTree_Select's for the target.
template <typename Visit>
CInstance* WalkChosen(int32_t choice, const CObject* object, int32_t target, const CInstance* skip,
                      const QueryArea& area, CollisionHits* hits, Visit visit) {
    size_t firstHit = hits ? hits->size() : 0;
    if (choice == COLLISION_TREE_NOTHING) return nullptr;
    if (choice == COLLISION_TREE_SEARCH) {
        IndexSearch<Visit> search{target, object, skip, &visit};
        const CollisionBox box = area.Candidates();
        bool searched = area.line ? Collision_SearchIndexLine(area.x1, area.y1, area.x2, area.y2, IndexSearch<Visit>::Take, &search)
                                  : Collision_SearchIndex(box.left, box.top, box.right, box.bottom,
                                                          IndexSearch<Visit>::Take, &search, !hits);
        if (searched) {
            if (hits && hits->size() - firstHit > 1) InCreationOrder(hits->data() + firstHit, hits->size() - firstHit);
            return search.found;
        }
    }
    return WalkTarget(target, skip, visit);
}

template <typename Visit>
CInstance* SelectAndWalk(int32_t target, const CInstance* skip, const QueryArea& area, CollisionHits* hits, Visit visit) {
    CObject* object = nullptr;
    const int32_t choice = CollisionTree_Select(target, &object);
    return WalkChosen(choice, object, target, skip, area, hits, visit);
}

// A hit ends a single query; a list query records it and goes on.
bool Hit(CInstance* i, bool meets, CollisionHits* hits) {
    if (!meets || !hits) return meets;
    hits->push_back(i);
    return false;
}

// Every refreshed box may meet: the test alone decides.
struct AnyBox {
    bool operator()(const CollisionBox&) const { return true; }
};

// The area, when given, lets the index answer; without one the candidates are walked. mayMeet
// refuses by its refreshed box alone a candidate the test would refuse, before its body is put
// together: a walk over a level's walls mostly meets such ones.
template <typename Test, typename MayMeet = AnyBox>
CInstance* FindMeeting(QBObjectBase* self, int32_t target, bool notme, CollisionHits* hits, const QueryArea* area,
                       Test test, MayMeet mayMeet = {}) {
    CInstance* skip = notme ? SelfInstance(self) : nullptr;
    auto visit = [&](CInstance* i) {
        CInstance_UpdateBoundingBox(i);
        if (!mayMeet(CollisionBox{i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom})) return false;
        CollisionSpriteInfo sprite;
        return Hit(i, test(CInstance_Body(i, &sprite)), hits);
    };
    return area ? SelectAndWalk(target, skip, *area, hits, visit) : WalkTarget(target, skip, visit);
}

ICollisionMasks* Masks() { return Collision_SpriteServices().masks; }

// A list query's hits under self's box as it stands now, from the index, in creation order: a
// crowd's handful held here, the meeting ones kept in place; more than that go to a vector of
// their own. The candidates are all taken before the first test: a test may refresh a box.
class HitsUnderSelf {
public:
    HitsUnderSelf() = default;
    // Its hits may point into itself.
    HitsUnderSelf(const HitsUnderSelf&) = delete;
    HitsUnderSelf& operator=(const HitsUnderSelf&) = delete;

    // False, none found, without an index; when `whole`, also unless the index holds the object
    // whole (CollisionTree_HoldsObject), asked after self's box is refreshed. Self's body is taken
    // only when there is a candidate besides self: most of a crowd's list queries find self alone
    // under their box.
    template <bool whole = false, typename Meets>
    bool Find(CInstance* self, int32_t target, const CObject* object, Meets meets) {
        CInstance_UpdateBoundingBox(self);
        const CollisionBox reach = CandidatesOfBody(self);
        const float left = reach.left, top = reach.top, right = reach.right, bottom = reach.bottom;
        size_t n = whole ? Collision_CollectHeld(left, top, right, bottom, target, object, self, m_held, kHeld)
                         : Collision_CollectIndex(left, top, right, bottom, target, object, self, m_held, kHeld);
        if (n == SIZE_MAX) return false;
        // Asked again with room for them all: nothing since the first asking changed the index.
        while (n > kHeld && n > m_more.size()) {
            m_more.resize(n);
            n = Collision_CollectIndex(left, top, right, bottom, target, object, self, m_more.data(), n);
        }
        if (n > kHeld) m_at = m_more.data();
        if (n == 0) return true;
        CollisionSpriteInfo sprite;
        const CollisionQueryBody body = CInstance_QueryBody(self, &sprite);
        size_t kept = 0;
        for (size_t k = 0; k < n; ++k) {
            CInstance* i = m_at[k];
            // Kept or not without a branch on the test: a crowd's candidates meet as good as at random.
            const bool met = meets(i, body);
            m_at[kept] = i;
            kept += met;
        }
        if (kept > 1) InCreationOrder(m_at, kept);
        m_count = kept;
        return true;
    }
    CInstance* const* Hits() const { return m_at; }
    size_t Count() const { return m_count; }

private:
    static constexpr size_t kHeld = 16;
    CInstance* m_held[kHeld];
    std::vector<CInstance*> m_more;
    CInstance** m_at = m_held;
    size_t m_count = 0;
};

// Self stands at (x, y) while meets runs, with self's body there, taken once; its index entry
// stays at its own place. The first instance meets accepts is returned, or with hits every one is
// recorded there.
template <typename Meets>
CInstance* FindAtPlace(CInstance* self, float x, float y, int32_t target, bool useIndex, CollisionHits* hits, Meets meets) {
    CollisionProbe probe(self, x, y);
    // Chosen before self's body is taken, which the choice does not change: a target without
    // instances (every block asking after an explosion, every frame) needs none.
    CObject* object = nullptr;
    const int32_t choice = useIndex ? CollisionTree_Select(target, &object) : COLLISION_TREE_LINEAR;
    if (choice == COLLISION_TREE_NOTHING) return nullptr;
    if (hits && choice == COLLISION_TREE_SEARCH) {
        HitsUnderSelf found;
        if (found.Find(self, target, object, meets)) {
            hits->insert(hits->end(), found.Hits(), found.Hits() + found.Count());
            return nullptr;
        }
    }
    CollisionSpriteInfo sprite;
    const CollisionQueryBody body = CInstance_QueryBody(self, &sprite);
    QueryArea area{self->m_bboxLeft, self->m_bboxTop, self->m_bboxRight, self->m_bboxBottom, false, true};
    auto visit = [&](CInstance* i) { return Hit(i, meets(i, body), hits); };
    return useIndex ? WalkChosen(choice, object, target, self, area, hits, visit) : WalkTarget(target, self, visit);
}

CInstance* RequireSelf(QBObjectBase* self) {
    CInstance* instance = SelfInstance(self);
    if (!instance) Error_Report("current self is not an instance");
    return instance;
}

// place_meeting and position_meeting read self and other as their ids.
int32_t ResolveTarget(int32_t target, QBObjectBase* self, QBObjectBase* other) {
    if (target == TARGET_SELF && SelfInstance(self)) return SelfInstance(self)->m_id;
    if (target == TARGET_OTHER && SelfInstance(other)) return SelfInstance(other)->m_id;
    return target;
}

// Targets that name no tilemap test.
struct NoTilemapTest {
    bool operator()(ITilemapSource&, int32_t) const { return false; }
};

// One target value: object and instance references by their index; a tilemap reference goes to
// the tilemap test alone, its hit recorded in tilemapHit; another reference kind is reported,
// then taken as a number. In line in each built-in: a crowd's list queries pass their one target
// through here, every member in every step.
template <typename Query, typename TilemapTest>
[[gnu::always_inline]] inline CInstance* QueryOneTarget(const char* name, const RValue* value, Query& query,
                                                        int64_t* tilemapHit, TilemapTest& tilemap) {
    if (RValue_Kind(value) == KIND_REF) {
        uint32_t type = Ref_Type(value->i64);
        if (type == REF_OBJECT || type == REF_INSTANCE) return query(Ref_Index(value->i64));
        if (type == REF_BACKGROUND) {
            ITilemapSource* source = Collision_TilemapServices().source();
            if (source && tilemapHit && tilemap(*source, Ref_Index(value->i64))) *tilemapHit = value->i64;
            return nullptr;
        }
        Error_Report("%s being called with handle that isn't a tilemap, instance or object %d\n", name, int(type));
    }
    return query(Arg_GetInt32(value, 0));
}

// The query for every target of argument n: an array's elements in order, else the value. The
// first instance or tilemap found ends the walk.
template <typename Query, typename TilemapTest = NoTilemapTest>
CInstance* QueryTargets(const char* name, RValue* args, int n, Query query, int64_t* tilemapHit = nullptr,
                        TilemapTest tilemap = {}) {
    if (RValue_Kind(&args[n]) != KIND_ARRAY) return QueryOneTarget(name, &args[n], query, tilemapHit, tilemap);
    RValueArray* array = Arg_GetArray(args, n, false);
    for (int32_t i = 0, length = array ? RValueArray_Length(array) : 0; i < length; ++i) {
        if (CInstance* found = QueryOneTarget(name, RValueArray_Item(array, i), query, tilemapHit, tilemap)) return found;
        if (tilemapHit && *tilemapHit) return nullptr;
    }
    return nullptr;
}

// A single answer: the instance, else the tilemap that was hit, else noone.
void SetFound(RValue& result, CInstance* found, int64_t tilemapHit) {
    if (found || !tilemapHit) return Instance_ToValue(&result, found);
    RValue_Free(&result);
    result.i64 = tilemapHit;
    result.kind = KIND_REF;
}

// Self's mask at (x, y) against a tilemap; self is put back afterwards.
bool TilemapAtPlace(QBObjectBase* self, float x, float y, ITilemapSource& source, int32_t element) {
    CInstance* instance = SelfInstance(self);
    if (!instance) return false;
    float oldX = instance->m_x, oldY = instance->m_y;
    instance->SetPosition(x, y);
    CollisionSpriteInfo sprite;
    CollisionBody body = CInstance_Body(instance, &sprite);
    bool hit = Tilemap_InstancePlace(source, body, body.sprite && sprite.kind == COLLISION_KIND_PRECISE, element,
                                     nullptr, true);
    instance->SetPosition(oldX, oldY);
    instance->m_instFlags |= INSTANCE_BBOX_DIRTY;
    return hit;
}

// The flags (precise, notme, ordered) as scripts pass them, a bool or a number, read in line; any
// other kind is read as every argument is.
bool FlagArg(const RValue* args, int n) {
    const RValue& v = args[n];
    if (RValue_Kind(&v) == KIND_BOOL) return !(v.real == 0.0);
    if (RValue_Kind(&v) == KIND_NUMBER) return v.real > 0.5;
    return Arg_ReadBool(&v, n);
}

void SetBool(RValue& result, bool value) { RValue_SetReal(&result, value ? 1 : 0); }

void F_CollisionPoint(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    bool precise = FlagArg(args, 3), notme = FlagArg(args, 4);
    int64_t tilemap = 0;
    CInstance* found = QueryTargets(
        "collision_point", args, 2,
        [&](int32_t target) { return Command_CollisionPoint(self, x, y, target, precise, notme); }, &tilemap,
        [&](ITilemapSource& source, int32_t element) { return Tilemap_PointPlace(source, x, y, element, nullptr); });
    SetFound(result, found, tilemap);
}

// The four-coordinate shapes share their argument layout.
using ShapeCommand = CInstance* (*)(QBObjectBase*, float, float, float, float, int32_t, bool, bool, CollisionHits*);
// The name a shape's reference error carries.
template <ShapeCommand command>
constexpr const char* ShapeName() {
    return command == Command_CollisionRectangle ? "collision_rectangle"
           : command == Command_CollisionLine    ? "collision_line"
                                                 : "Collision test";
}

template <ShapeCommand command>
void F_CollisionShape(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    bool precise = FlagArg(args, 5), notme = FlagArg(args, 6);
    int64_t tilemap = 0;
    CInstance* found = QueryTargets(
        ShapeName<command>(), args, 4,
        [&](int32_t target) { return command(self, x1, y1, x2, y2, target, precise, notme, nullptr); }, &tilemap,
        [&](ITilemapSource& source, int32_t element) {
            if constexpr (command == Command_CollisionRectangle)
                return Tilemap_CollisionRect(source, x1, y1, x2, y2, element, nullptr, precise);
            else if constexpr (command == Command_CollisionLine)
                return Tilemap_CollisionLine(source, x1, y1, x2, y2, element, nullptr, precise);
            else
                return Tilemap_CollisionEllipse(source, x1, y1, x2, y2, element, nullptr, precise);
        });
    SetFound(result, found, tilemap);
}

void F_CollisionCircle(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
    bool precise = FlagArg(args, 4), notme = FlagArg(args, 5);
    int64_t tilemap = 0;
    CInstance* found = QueryTargets(
        "Collision test", args, 3,
        [&](int32_t target) { return Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, target, precise, notme); },
        &tilemap,
        [&](ITilemapSource& source, int32_t element) {
            return Tilemap_CollisionEllipse(source, x - r, y - r, x + r, y + r, element, nullptr, precise);
        });
    SetFound(result, found, tilemap);
}

void F_InstancePosition(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int64_t tilemap = 0;
    CInstance* found = QueryTargets(
        "instance_position", args, 2, [&](int32_t target) { return Command_InstancePosition(x, y, target); }, &tilemap,
        [&](ITilemapSource& source, int32_t element) { return Tilemap_PointPlace(source, x, y, element, nullptr); });
    SetFound(result, found, tilemap);
}

// Self at (x, y) against the target in args[n]; the tilemap met goes to tilemap.
CInstance* PlaceQuery(QBObjectBase* self, float x, float y, RValue* args, int n, int64_t* tilemap) {
    return QueryTargets(
        "Collision test", args, n, [&](int32_t target) { return Command_InstancePlace(self, x, y, target); }, tilemap,
        [&](ITilemapSource& source, int32_t element) { return TilemapAtPlace(self, x, y, source, element); });
}

void F_InstancePlace(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int64_t tilemap = 0;
    CInstance* found = PlaceQuery(self, x, y, args, 2, &tilemap);
    SetFound(result, found, tilemap);
}

void F_PlaceFree(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    SetBool(result, Command_PlaceFree(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}

void F_PlaceEmpty(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    if (argc <= 2) return SetBool(result, Command_PlaceEmpty(self, x, y, TARGET_ALL));
    int64_t tilemap = 0;
    CInstance* found = PlaceQuery(self, x, y, args, 2, &tilemap);
    SetBool(result, !found && !tilemap);
}

// Whether a target value names, by its number or its reference, an object without a single
// instance, own or a descendant's: nothing of it can be met anywhere.
bool NamesEmptyObject(const RValue* value) {
    int32_t target;
    if (RValue_Kind(value) == KIND_NUMBER && value->real > -2147483649.0 && value->real < 2147483648.0)
        target = int32_t(value->real);  // as the target's reader takes it
    else if (RValue_Kind(value) == KIND_REF && Ref_Type(value->i64) == REF_OBJECT)
        target = Ref_Index(value->i64);
    else
        return false;
    return Object_OfTargetIsEmpty(target);
}

void F_PlaceMeeting(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    // Every solid block asks after explosions where it stands, each frame, and mostly there are
    // none: no instance to meet, and self is neither moved nor its box brought up to date.
    if (const CInstance* instance = SelfInstance(self);
        instance && CollisionProbe::InPlace(instance, x, y) && NamesEmptyObject(&args[2]))
        return SetBool(result, false);
    int64_t tilemap = 0;
    CInstance* found = QueryTargets(
        "Collision test", args, 2,
        [&](int32_t target) { return Command_InstancePlace(self, x, y, ResolveTarget(target, self, other)); }, &tilemap,
        [&](ITilemapSource& source, int32_t element) { return TilemapAtPlace(self, x, y, source, element); });
    SetBool(result, found || tilemap);
}

void F_PlaceSnapped(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CInstance* instance = SelfInstance(self);
    SetBool(result, instance && Geom_OnGrid(instance->m_x, Arg_GetFloat(args, 0)) &&
                        Geom_OnGrid(instance->m_y, Arg_GetFloat(args, 1)));
}

void F_PositionEmpty(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetBool(result, !Command_InstancePosition(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), TARGET_ALL));
}

void F_PositionMeeting(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int64_t tilemap = 0;
    CInstance* found = QueryTargets(
        "position_meeting", args, 2,
        [&](int32_t target) { return Command_InstancePosition(x, y, ResolveTarget(target, self, other)); }, &tilemap,
        [&](ITilemapSource& source, int32_t element) { return Tilemap_PointPlace(source, x, y, element, nullptr); });
    SetBool(result, found || tilemap);
}

// The hits of a list query: the thread's storage, kept from call to call; a query made during
// another one, which holds it, gets a vector of its own. Given back however the query ends.
struct KeptHits {
    CollisionHits hits;
    bool taken = false;
};
thread_local KeptHits t_keptHits;

class HitStorage {
public:
    HitStorage() : m_kept(&t_keptHits) {
        if (m_kept->taken) [[unlikely]] {
            m_kept = nullptr;
            hits = &m_own.emplace();
            return;
        }
        m_kept->taken = true;
        hits = &m_kept->hits;
        hits->clear();
    }
    ~HitStorage() {
        if (m_kept) m_kept->taken = false;
    }
    HitStorage(const HitStorage&) = delete;
    HitStorage& operator=(const HitStorage&) = delete;

    CollisionHits* hits;

private:
    KeptHits* m_kept;  // null: the thread's storage is another query's
    // Made only for a nested query: the usual one neither makes nor frees a vector.
    std::optional<CollisionHits> m_own;
};

// The list as scripts pass it, a list reference, read in line; any other kind is read as every
// argument is.
int32_t ListIndexArg(const RValue* args, int n) {
    return RValue_Kind(&args[n]) == KIND_REF ? args[n].i32 : Arg_GetInt32(args, n);
}

// The hits query finds appended to a list that exists, their count returned.
template <typename Query>
int32_t QueryIntoExistingList(int32_t list, float x, float y, bool ordered, Query query) {
    HitStorage storage;
    CollisionHits& hits = *storage.hits;
    query(&hits);
    // Most of a crowd's queries find none: no call for them.
    if (!hits.empty()) Collision_AppendResults(hits, list, x, y, ordered);
    return int32_t(hits.size());
}

// The same for a list that may not exist, which is asked for first: -1, the query not made, when
// it does not.
template <typename Query>
int32_t QueryIntoList(int32_t list, float x, float y, bool ordered, Query query) {
    if (!Collision_ListServices().listExists(list)) return -1;
    return QueryIntoExistingList(list, x, y, ordered, query);
}

// The list forms: the hits appended to the list from argument listArg, the count returned.
// A missing list leaves the result unwritten.
template <typename Query>
void ListQuery(RValue& result, RValue* args, int listArg, float x, float y, Query query) {
    int32_t list = ListIndexArg(args, listArg);
    bool ordered = FlagArg(args, listArg + 1);
    if (int32_t count = QueryIntoList(list, x, y, ordered, query); count >= 0) RValue_SetReal(&result, double(count));
}

void F_CollisionPointList(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    ListQuery(result, args, 5, x, y, [&](CollisionHits* hits) {
        QueryTargets("collision_point_list", args, 2, [&](int32_t target) {
            return Command_CollisionPoint(self, x, y, target, FlagArg(args, 3), FlagArg(args, 4), hits);
        });
    });
}

// Rectangles and ellipses order by their centre, lines by their first end.
template <ShapeCommand command, bool fromCentre>
void F_CollisionShapeList(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    float x = fromCentre ? (x1 + x2) * 0.5f : x1, y = fromCentre ? (y1 + y2) * 0.5f : y1;
    ListQuery(result, args, 7, x, y, [&](CollisionHits* hits) {
        QueryTargets(ShapeName<command>(), args, 4, [&](int32_t target) {
            return command(self, x1, y1, x2, y2, target, FlagArg(args, 5), FlagArg(args, 6), hits);
        });
    });
}

void F_CollisionCircleList(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
    ListQuery(result, args, 6, x, y, [&](CollisionHits* hits) {
        QueryTargets("Collision test", args, 3, [&](int32_t target) {
            return Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, target, FlagArg(args, 4),
                                            FlagArg(args, 5), hits);
        });
    });
}

void F_InstancePositionList(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    ListQuery(result, args, 3, x, y,
              [&](CollisionHits* hits) {
                  QueryTargets("instance_position_list", args, 2,
                               [&](int32_t target) { return Command_InstancePosition(x, y, target, hits); });
              });
}

void F_InstancePlaceList(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    ListQuery(result, args, 3, x, y,
              [&](CollisionHits* hits) {
                  QueryTargets("Collision test", args, 2,
                               [&](int32_t target) { return Command_InstancePlace(self, x, y, target, hits); });
              });
}

void F_DistanceToPoint(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CInstance* instance = SelfInstance(self);
    if (!instance) return RValue_SetReal(&result, 0);
    CInstance_UpdateBoundingBox(instance);
    RValue_SetReal(&result, Geom_BoxDistanceToPoint(instance->m_bboxLeft, instance->m_bboxTop, instance->m_bboxRight,
                                                    instance->m_bboxBottom, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}

void F_DistanceToObject(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, Command_DistanceToObject(self, other, Arg_GetInt32(args, 0)));
}

}  // namespace

bool Instance_PlaceTest(QBObjectBase* self, float x, float y, const RValue* target, RValue* hit) {
    RValue value = *target;  // read only: no reference taken
    int64_t tilemap = 0;
    CInstance* found = PlaceQuery(self, x, y, &value, 0, &tilemap);
    if (!found && !tilemap) return false;
    SetFound(*hit, found, tilemap);
    return true;
}

TOLVANE_NEEDS_TABLE(CollisionTilemapServices, Collision_TilemapServices, "Collision tilemap service",
                   COLLISION_TILEMAP_SERVICES)

TOLVANE_NEEDS_TABLE(CollisionListServices, Collision_ListServices, "Collision list service", COLLISION_LIST_SERVICES)

namespace {

// Only an ordered list needs a copy to sort: by squared distance from (x, y), ties in hit order.
[[gnu::noinline]] CollisionHits ByDistance(CInstance* const* hits, size_t n, float x, float y) {
    CollisionHits sorted(hits, hits + n);
    auto distance = [&](const CInstance* i) {
        float dx = i->m_x - x, dy = i->m_y - y;
        return dx * dx + dy * dy;
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const CInstance* a, const CInstance* b) { return distance(a) < distance(b); });
    return sorted;
}

// The n hits at `from` appended in their order. In line: a crowd's queries that find some find
// a handful, and the call and its batch loop cost more than their copies.
void AppendHits(CInstance* const* from, size_t count, int32_t list) {
    auto appendRefs = Collision_ListServices().appendRefs;
    // Hits are never noone: each goes as the reference Instance_ToValue makes, by its id, a batch
    // at a time.
    constexpr size_t kBatch = 32;
    int32_t ids[kBatch];
    for (size_t at = 0; at < count; at += kBatch) {
        const size_t n = std::min(kBatch, count - at);
        for (size_t k = 0; k < n; ++k) ids[k] = from[at + k]->m_id;
        appendRefs(list, REF_INSTANCE, ids, int32_t(n));
    }
}

// Collision_AppendResults for the n hits at `hits`.
void AppendResults(CInstance* const* hits, size_t n, int32_t list, float x, float y, bool ordered) {
    if (n == 0) return;
    if (!ordered) return AppendHits(hits, n, list);
    const CollisionHits sorted = ByDistance(hits, n, x, y);
    AppendHits(sorted.data(), sorted.size(), list);
}

}  // namespace

void Collision_AppendResults(const CollisionHits& hits, int32_t list, float x, float y, bool ordered) {
    AppendResults(hits.data(), hits.size(), list, x, y, ordered);
}

namespace {

// The box the index is asked under for a point: every box that may hold (x, y) overlaps it, the
// compatibility rules' pixel of slack past the right and bottom edges and rounding included. Far
// out (or not a number) the slack is no longer sure: the walk answers there.
constexpr float kPointSearchReach = 4194304.0f;  // 2^22: half a unit apart at most

struct PointSearch {
    float x, y;
    bool precise;
    const CObject* object;
    const CInstance* skip;
    CInstance* found = nullptr;
    uint64_t foundJoin = 0;

    static bool Visit(CInstance* i, void* context) {
        auto* s = static_cast<PointSearch*>(context);
        if (i->IsActive() && i != s->skip) s->Consider(i);
        return true;
    }
    void Consider(CInstance* i) {
        CInstance_UpdateBoundingBox(i);
        if (!Collision_BoxMayHoldPoint(CollisionBox{i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom}, x, y))
            return;
        // The walk's candidates are the list's, an instance whose change of object is still
        // pending among its old object's; only one earlier in it than the one held can change
        // the answer.
        const uint64_t join = object->m_allInstances.JoinOf(i);
        if (join == 0 || (found && join > foundJoin)) return;
        CollisionSpriteInfo sprite;
        if (!Collision_BodyContainsPoint(CInstance_Body(i, &sprite), x, y, precise, Masks())) return;
        found = i;
        foundJoin = join;
    }
};

// collision_point's answer for an object the index holds: of the instances stored under the
// point, the one that holds it and comes first in the object's list, as the walk over the list
// finds it; a level's walls are hundreds, and a point lies under a few. False when the index does
// not answer for the target.
bool PointFromIndex(QBObjectBase* self, float x, float y, int32_t target, bool precise, bool notme, CInstance** found) {
    const CObject* object = Object_OfTarget(target);
    if (!object || !(std::fabs(x) < kPointSearchReach && std::fabs(y) < kPointSearchReach) ||
        !CollisionTree_HoldsObject(object))
        return false;
    PointSearch search{x, y, precise, object, notme ? SelfInstance(self) : nullptr};
    if (!Collision_SearchIndex(x - 2.0f, y - 2.0f, x, y, PointSearch::Visit, &search, false)) return false;
    *found = search.found;
    return true;
}

}  // namespace

CInstance* Command_CollisionPoint(QBObjectBase* self, float x, float y, int32_t target, bool precise, bool notme, CollisionHits* hits) {
    if (CInstance* found; !hits && PointFromIndex(self, x, y, target, precise, notme, &found)) return found;
    return FindMeeting(
        self, target, notme, hits, nullptr,
        [&](const CollisionBody& b) { return Collision_BodyContainsPoint(b, x, y, precise, Masks()); },
        [&](const CollisionBox& box) { return Collision_BoxMayHoldPoint(box, x, y); });
}

CInstance* Command_CollisionRectangle(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notme, CollisionHits* hits) {
    QueryArea area{x1, y1, x2, y2};
    return FindMeeting(self, target, notme, hits, &area, [&](const CollisionBody& b) {
        return Collision_BodyOverlapsRect(b, x1, y1, x2, y2, precise, Masks());
    });
}

CInstance* Command_CollisionEllipse(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme, CollisionHits* hits) {
    return FindMeeting(self, target, notme, hits, nullptr, [&](const CollisionBody& b) {
        return Collision_BodyOverlapsEllipse(b, x1, y1, x2, y2, precise, Masks());
    });
}

CInstance* Command_CollisionLine(QBObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                                 bool precise, bool notme, CollisionHits* hits) {
    QueryArea area{x1, y1, x2, y2, true};
    return FindMeeting(self, target, notme, hits, &area, [&](const CollisionBody& b) {
        return Collision_BodyOverlapsLine(b, x1, y1, x2, y2, precise, Masks());
    });
}

CInstance* Command_InstancePosition(float x, float y, int32_t target, CollisionHits* hits) {
    return Command_CollisionPoint(nullptr, x, y, target, true, false, hits);
}

namespace {

// What instance_place and its list form take for a meeting: the bodies collide.
struct PlaceMeets {
    bool operator()(CInstance* i, const CollisionQueryBody& body) const { return CInstance_CollidesWithBody(body, i); }
};

// Any other list query than one where self stands: out of line, so that the crowd's own keeps a
// small frame, and flattened as the crowd's is.
[[gnu::flatten, gnu::noinline]] int32_t PlaceListElsewhere(CInstance* self, float x, float y, int32_t target,
                                                            int32_t list, bool ordered) {
    return QueryIntoExistingList(list, x, y, ordered,
                                 [&](CollisionHits* hits) { Command_InstancePlace(self, x, y, target, hits); });
}

}  // namespace

CInstance* Command_InstancePlace(QBObjectBase* self, float x, float y, int32_t target, CollisionHits* hits) {
    CInstance* instance = RequireSelf(self);
    if (!instance) return nullptr;
    return FindAtPlace(instance, x, y, target, true, hits, PlaceMeets{});
}

// Flattened: a crowd's boxes each ask once a step, and the search's frame was a layer of its own.
[[gnu::flatten]] int32_t Command_InstancePlaceList(CInstance* self, float x, float y, int32_t target, int32_t list,
                                                   bool ordered) {
    if (!Collision_ListServices().listExists(list)) return -1;
    // Where self stands (a crowd's every question) its box is the one the index holds, so there is
    // nothing to stand elsewhere or put back (nor a box to refresh), and an object the index holds
    // whole with no moved box waiting (CollisionTree_HoldsObject: the choice would search,
    // admitting nothing) is answered from the index at once, the hits appended from where they
    // are held.
    if (CollisionProbe::InPlace(self, x, y)) {
        const CObject* object = Object_OfTarget(target);
        HitsUnderSelf found;
        if (object && found.Find<true>(self, target, object, PlaceMeets{})) {
            // Most of a crowd's queries find none: no call for them.
            if (found.Count()) AppendResults(found.Hits(), found.Count(), list, x, y, ordered);
            return int32_t(found.Count());
        }
    }
    return PlaceListElsewhere(self, x, y, target, list, ordered);
}

bool Command_PlaceFree(QBObjectBase* self, float x, float y) {
    CInstance* instance = RequireSelf(self);
    if (!instance) return true;
    // The rollback layer's game keeps managed instances out of the index: walk them all.
    if (Collision_RollbackServices().gameSetUp())
        return !FindAtPlace(instance, x, y, TARGET_ALL, false, nullptr, [&](CInstance* i, const CollisionQueryBody& body) {
            return (i->m_instFlags & INSTANCE_SOLID) && CInstance_CollidesWithBody(body, i);
        });
    // Solids are always in the index: only the ones under self's moved box are tested.
    struct PlaceSearch {
        CInstance* self;
        bool blocked;
    } search{instance, false};
    bool searched;
    {
        CollisionProbe probe(instance, x, y);
        const CollisionBox reach = CandidatesOfBody(instance);
        searched = Collision_SearchIndex(
            reach.left, reach.top, reach.right, reach.bottom,
            [](CInstance* i, void* c) {
                auto* s = static_cast<PlaceSearch*>(c);
                s->blocked = i != s->self && i->IsActive() && (i->m_instFlags & INSTANCE_SOLID) &&
                             CInstance_CollidesWithInstance(s->self, i);
                return !s->blocked;
            },
            &search);
    }
    if (searched) return !search.blocked;
    return !FindAtPlace(instance, x, y, TARGET_ALL, false, nullptr, [&](CInstance* i, const CollisionQueryBody& body) {
        return (i->m_instFlags & INSTANCE_SOLID) && CInstance_CollidesWithBody(body, i);
    });
}

bool Command_PlaceEmpty(QBObjectBase* self, float x, float y, int32_t target) {
    CInstance* instance = RequireSelf(self);
    if (!instance) return true;
    return !FindAtPlace(instance, x, y, target, true, nullptr,
                        [&](CInstance* i, const CollisionQueryBody& body) { return CInstance_CollidesWithBody(body, i); });
}

double Command_DistanceToObject(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    float best = 1000000.0f;
    CInstance* instance = SelfInstance(self);
    if (!instance) return best;
    CInstance_UpdateBoundingBox(instance);
    InstanceIterator it;
    it.Init(target, self, other, false);
    for (QBObjectBase* at; (at = it.Current()); it.Next()) {
        CInstance* i = SelfInstance(at);
        if (!i || i == instance || !i->IsActive()) continue;
        CInstance_UpdateBoundingBox(i);
        float gap = Geom_BoxGap(instance->m_bboxLeft, instance->m_bboxTop, instance->m_bboxRight, instance->m_bboxBottom,
                                i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom);
        if (gap <= best) best = gap;
    }
    return best;
}

void Collision_InstallInstanceCommandServices() {
    // position_change and position_destroy test the masks too.
    InstanceCommand_Services().collidesWithPoint = [](CInstance* instance, float x, float y) {
        CollisionSpriteInfo sprite;
        return Collision_BodyContainsPoint(CInstance_Body(instance, &sprite), x, y, true, Masks());
    };
}

void InitFunctions_Collision() {
    Function_Add("collision_point", F_CollisionPoint, 5, false);
    Function_Add("collision_rectangle", F_CollisionShape<Command_CollisionRectangle>, 7, false);
    Function_Add("collision_circle", F_CollisionCircle, 6, false);
    Function_Add("collision_ellipse", F_CollisionShape<Command_CollisionEllipse>, 7, false);
    Function_Add("collision_line", F_CollisionShape<Command_CollisionLine>, 7, false);
    Function_Add("collision_point_list", F_CollisionPointList, 7, false);
    Function_Add("collision_rectangle_list", F_CollisionShapeList<Command_CollisionRectangle, true>, 9, false);
    Function_Add("collision_circle_list", F_CollisionCircleList, 8, false);
    Function_Add("collision_ellipse_list", F_CollisionShapeList<Command_CollisionEllipse, true>, 9, false);
    Function_Add("collision_line_list", F_CollisionShapeList<Command_CollisionLine, false>, 9, false);
    Function_Add("instance_position", F_InstancePosition, 3, false);
    Function_Add("instance_position_list", F_InstancePositionList, 5, false);
    Function_Add("instance_place_list", F_InstancePlaceList, 5, false);
    Function_Add("instance_place", F_InstancePlace, 3, false);
    Function_Add("place_free", F_PlaceFree, 2, false);
    Function_Add("place_empty", F_PlaceEmpty, -1, false);
    Function_Add("place_meeting", F_PlaceMeeting, 3, false);
    Function_Add("place_snapped", F_PlaceSnapped, 2, false);
    Function_Add("position_empty", F_PositionEmpty, 2, false);
    Function_Add("position_meeting", F_PositionMeeting, 3, false);
    Function_Add("distance_to_point", F_DistanceToPoint, 2, false);
    Function_Add("distance_to_object", F_DistanceToObject, 1, false);
}
