#include "CollisionIndex.h"

#include "List.h"
#include "MemoryManager.h"

#include <algorithm>

void CollisionList::PushFront(CollisionListLink* link) {
    if (link->list == this && m_head.next == link) return;
    Unlink(link);
    link->prev = &m_head;
    link->next = m_head.next;
    m_head.next->prev = link;
    m_head.next = link;
    link->list = this;
    ++m_count;
}

void CollisionList::Unlink(CollisionListLink* link) {
    if (!link->list) return;
    link->prev->next = link->next;
    link->next->prev = link->prev;
    --link->list->m_count;
    link->next = link->prev = nullptr;
    link->list = nullptr;
}

void CollisionList::Clear() {
    while (!Empty()) Unlink(m_head.next);
}

CollisionIndex::~CollisionIndex() {
    delete m_tree;
    MemoryManager_Free(m_pairs);
}

RTree& CollisionIndex::EnsureTree() {
    if (!m_tree) m_tree = new RTree;
    return *m_tree;
}

void CollisionIndex::Reset() {
    delete m_tree;
    m_tree = new RTree;
    m_dirty.Clear();
    m_colliders.Clear();
}

void CollisionIndex::DropTree() {
    delete m_tree;
    m_tree = nullptr;
}

void CollisionIndex::MarkDirty(CollisionListLink* dirty, CollisionListLink* collider) {
    m_dirty.PushFront(dirty);
    if (collider) m_colliders.PushFront(collider);
}

namespace {

bool Contains(const RTreeRect& outer, const RTreeRect& inner) {
    return outer.minX <= inner.minX && outer.minY <= inner.minY && outer.maxX >= inner.maxX &&
           outer.maxY >= inner.maxY;
}

}  // namespace

RTreeRect CollisionIndex::Enlarge(const RTreeRect& rect, const RTreeRect* left) {
    // A quarter of the larger side, at least a few pixels and at most a tile or two: enough
    // that a steady mover is entered again every few steps, small enough that searches stay
    // tight.
    float side = std::max(rect.maxX - rect.minX, rect.maxY - rect.minY);
    float margin = std::clamp(side * 0.25f, 4.0f, 64.0f);
    RTreeRect fat{rect.minX - margin, rect.minY - margin, rect.maxX + margin, rect.maxY + margin};
    if (left) {
        // The box keeps moving the way it went out: give that side three times the room.
        if (rect.maxX > left->maxX) fat.maxX += 2 * margin;
        if (rect.minX < left->minX) fat.minX -= 2 * margin;
        if (rect.maxY > left->maxY) fat.maxY += 2 * margin;
        if (rect.minY < left->minY) fat.minY -= 2 * margin;
    }
    // Boxes too far out for float arithmetic keep their own extent.
    if (!(fat.minX <= rect.minX && fat.minY <= rect.minY && fat.maxX >= rect.maxX && fat.maxY >= rect.maxY))
        return rect;
    return fat;
}

RTreeRect CollisionIndex::Move(void* item, const RTreeRect& stored, bool wasInTree, const RTreeRect& rect) {
    RTree& tree = EnsureTree();
    if (wasInTree) {
        if (Contains(stored, rect)) return stored;
        tree.RemoveAnywhere(stored, item);
    }
    RTreeRect fat = Enlarge(rect, wasInTree ? &stored : nullptr);
    tree.Insert(fat, item);
    return fat;
}

bool CollisionIndex::Remove(void* item, const RTreeRect& rect) { return m_tree && m_tree->RemoveAnywhere(rect, item); }

void CollisionIndex::FlushDirty(ICollisionClient& client) {
    while (CollisionListLink* link = m_dirty.First()) {
        CollisionList::Unlink(link);
        if (client.IsActive(link->item)) client.RefreshBox(link->item);
    }
}

void CollisionIndex::AddPair(void* e, void* v) {
    if (m_pairCount == m_pairCapacity) {
        m_pairCapacity = m_pairCapacity ? m_pairCapacity * 2 : 64;
        m_pairs = static_cast<CollisionPair*>(
            MemoryManager_Realloc(m_pairs, sizeof(CollisionPair) * size_t(m_pairCapacity), __FILE__, __LINE__));
    }
    m_pairs[m_pairCount++] = {e, v};
}

namespace {

struct PairSearch {
    CollisionIndex* index;
    ICollisionClient* client;
    void* collider;
    RTreeRect box;
    int32_t pass;
};

}  // namespace

void CollisionIndex::RecordPairs(ICollisionClient& client) {
    m_pairCount = 0;
    // Kept colliders (animated precise masks) wait here until the list is emptied.
    List<void*> kept;
    if (m_tree) {
        FlushDirty(client);
        PairSearch search{this, &client, nullptr, {}, m_pass};
        while (CollisionListLink* link = m_colliders.First()) {
            void* e = link->item;
            CollisionList::Unlink(link);
            if (!client.IsActive(e)) continue;
            search.collider = e;
            search.box = client.Rect(e);
            m_tree->Search(
                search.box,
                [](void* v, void* context) {
                    auto* s = static_cast<PairSearch*>(context);
                    if (v == s->collider || s->client->PassOf(v) == s->pass) return true;
                    // The tree holds enlarged boxes: only the ones that meet count.
                    if (!RTreeRect_Overlaps(s->client->Rect(v), s->box)) return true;
                    if (s->client->WantsPair(s->collider, v)) s->index->AddPair(s->collider, v);
                    return true;
                },
                &search);
            if (client.HasAnimatedPreciseMask(e)) kept.Add(e);
            client.PassOf(e) = m_pass;
        }
    }
    ++m_pass;
    m_colliders.Clear();
    for (uint32_t i = kept.Count(); i-- > 0;) m_colliders.PushFront(client.ColliderLink(kept[i]));
}

void CollisionIndex::DispatchPairs(ICollisionClient& client) {
    for (int i = 0; i < m_pairCount; ++i) DispatchPair(client, m_pairs[i].collider, m_pairs[i].other);
}

void CollisionIndex::ProcessEvents(ICollisionClient& client) {
    RecordPairs(client);
    DispatchPairs(client);
}

void CollisionIndex::DispatchPair(ICollisionClient& client, void* e, void* v) {
    if (!client.Collides(e, v, false) || client.IsDeactivated(e) || client.IsDeactivated(v)) return;
    // A lasting contact is found again in the next pass.
    if (client.IsParticipant(v)) m_colliders.PushFront(client.ColliderLink(v));
    Respond(client, e, v);
}

void CollisionIndex::Respond(ICollisionClient& client, void* e, void* v) {
    if (client.IsSolid(e) || client.IsSolid(v)) {
        client.MoveBack(e);
        client.MoveBack(v);
    }
    client.PerformCollisionEvent(e, v);
    client.PerformCollisionEvent(v, e);
    if (!client.IsSolid(e) && !client.IsSolid(v)) return;
    client.StepAndMove(e);
    client.StepAndMove(v);
    if (client.Collides(e, v, true)) {
        client.MoveBack(e);
        client.MoveBack(v);
    }
}

CollisionIndex& Collision_Index() {
    static CollisionIndex index;
    return index;
}
