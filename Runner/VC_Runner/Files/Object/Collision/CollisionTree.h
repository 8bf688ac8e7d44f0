// The collision index: a Guttman R-tree of float rectangles holding opaque collider handles.
// Up to 6 branches a node, at least 2 below the root, quadratic split; removal reinserts the
// branches of nodes left too small.
#pragma once

#include "Hash.h"

#include <cstdint>

struct RTreeRect {
    float minX, minY, maxX, maxY;
};

// Touching rectangles overlap.
inline bool RTreeRect_Overlaps(const RTreeRect& a, const RTreeRect& b) {
    return !(a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY);
}
// Inner lies within outer, edges included; false when either is not a number.
inline bool RTreeRect_Contains(const RTreeRect& outer, const RTreeRect& inner) {
    return outer.minX <= inner.minX && outer.minY <= inner.minY && outer.maxX >= inner.maxX &&
           outer.maxY >= inner.maxY;
}
// From any two corners (a box refresh makes two).
inline RTreeRect RTreeRect_FromCorners(float x1, float y1, float x2, float y2) {
    return {x2 < x1 ? x2 : x1, y2 < y1 ? y2 : y1, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
}

// The segment test of the line search: whether the segment can reach into the node box.
bool RTreeRect_TouchesLine(const RTreeRect& box, float x1, float y1, float x2, float y2);

struct RTreeNode;

// Inner nodes hold a child node, leaves an item, in the same slot.
struct RTreeBranch {
    RTreeRect rect;
    void* ref;
    RTreeNode* Child() const { return static_cast<RTreeNode*>(ref); }
};

struct RTreeNode {
    static constexpr int kMaxBranches = 6;
    static constexpr int kMinBranches = 2;
    int32_t count;
    int32_t level;  // 0: leaf
    RTreeNode* parent;  // null at the root
    RTreeBranch branch[kMaxBranches];
};

// Where an item keeps the leaf that holds it, for a tree whose owner lends each item one (see
// RTree::UseLeafSlots). The tree's number tells whose leaf it is: a slot last written by another
// tree, or by this one before it was emptied, holds nothing.
struct RTreeLeafSlot {
    RTreeNode* leaf = nullptr;
    uint64_t tree = 0;
};

class RTree {
public:
    // Returns whether to go on.
    using SearchCallback = bool (*)(void* item, void* context);
    // Whether a node or entry rectangle can hold matches of the shape.
    using RectFilter = bool (*)(const RTreeRect& rect, const void* shape);

    // Gives an item's slot; the slot lives as long as the item is stored.
    using LeafSlotOf = RTreeLeafSlot* (*)(void* item);

    RTree();
    ~RTree();
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const RTreeRect& rect, void* item);
    // True when no entry for item was found under rect.
    bool Remove(const RTreeRect& rect, void* item);
    // Remove under rect, retried under the whole tree's rectangle; false when item is not stored.
    // The leaf that last took the item is tried first, without a search.
    bool RemoveAnywhere(const RTreeRect& rect, void* item);
    // The item's entry takes rect where it is when its leaf's cover holds rect, or can grow to
    // hold it inside the cover of the leaf's parent (or the leaf is the root); false, and nothing
    // changed, otherwise or when the item is not stored.
    bool ReplaceInPlace(void* item, const RTreeRect& rect);
    // Calls back for each item whose rectangle overlaps; returns the number of items passed on.
    int Search(const RTreeRect& rect, SearchCallback callback, void* context) const;
    // Search for questions asked near one another while the tree stays as it is (an actor's
    // contacts, one after another): the first searches a box around its own and keeps the
    // entries that meet that, and the next ones inside it are answered from those. The same
    // visits in the same order as Search, under a visit that changes the tree too.
    int SearchNearby(const RTreeRect& rect, SearchCallback callback, void* context);
    // The same descent with a caller's rectangle test (the line search).
    int SearchFiltered(RectFilter filter, const void* shape, SearchCallback callback, void* context) const;
    int SearchLine(float x1, float y1, float x2, float y2, SearchCallback callback, void* context) const;

    // Every entry in the order any search meets them (depth first, branches in slot order): a
    // search's hits are exactly this order filtered.
    template <typename Visit>
    void ForEachEntry(Visit&& visit) const {
        ForEachLeaf([&](const RTreeBranch* branches, int count) {
            for (int i = 0; i < count; ++i) visit(branches[i].rect, branches[i].ref);
        });
    }
    // The same order a leaf at a time (its entries in slot order), so that a caller can ask for
    // a leaf's items together before it reads them.
    template <typename Visit>
    void ForEachLeaf(Visit&& visit) const {
        VisitLeaves(m_root, visit);
    }

    // The leaf holding item, null when it is not stored.
    const RTreeNode* LeafHolding(void* item) const { return LeafOf(item); }
    // The root's level: 0 while everything fits in one leaf.
    int Height() const { return m_root->level; }
    // The cover of everything stored (all zero when empty).
    RTreeRect Bounds() const;
    int Count() const { return m_count; }
    // Moves on with every entry entered or taken out: equal versions, equal entries.
    uint64_t Version() const { return m_version; }
    void RemoveAll();
    // The leaf of each item is kept in a slot the item lends rather than in a table by item: a
    // move then finds its entry without a lookup. Only while the tree is empty.
    void UseLeafSlots(LeafSlotOf slotOf);

    // For tests: checks the structure (branch counts, levels, covers); false at the first fault.
    bool Validate() const;

private:
    struct Pool;
    struct Nearby;

    template <typename Visit>
    static void VisitLeaves(const RTreeNode* node, Visit& visit) {
        if (node->level == 0) {
            visit(node->branch, node->count);
            return;
        }
        // The nodes are scattered over the pool: the children are asked for together, and come
        // in while the first ones are walked.
        for (int i = 0; i < node->count; ++i) __builtin_prefetch(node->branch[i].ref);
        // The leaves' parents visit them in their own loop: a crowd's tree has a leaf for every
        // few entries, and a call each cost about as much as their entries' visit.
        if (node->level == 1) {
            for (int i = 0; i < node->count; ++i) {
                const RTreeNode* leaf = node->branch[i].Child();
                visit(leaf->branch, leaf->count);
            }
            return;
        }
        for (int i = 0; i < node->count; ++i) VisitLeaves(node->branch[i].Child(), visit);
    }

    RTreeNode* NewNode(int level);
    void FreeNode(RTreeNode* node);
    void FreeSubtree(RTreeNode* node);
    void InsertAtLevel(const RTreeBranch& branch, int level);
    bool AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** split);
    void SplitNode(RTreeNode* node, const RTreeBranch& extra, RTreeNode** split);
    // Records where a branch just put in slot i now lives (its leaf, or its child's parent).
    void Placed(RTreeNode* node, int i);
    // The leaf recorded for item (null when none), and forgetting it when it is `leaf`.
    RTreeNode* LeafOf(void* item) const;
    void ForgetLeaf(void* item, const RTreeNode* leaf);
    bool RemoveFromLeaf(void* item);
    // Enters the branches of the nodes taken out again and frees them; a root left with one
    // child gives way to it.
    void Reinsert(RTreeNode* const* nodes, int count);
    bool RemoveRec(const RTreeRect& rect, void* item, RTreeNode* node, RTreeNode*** reinsert, int* reinsertCount,
                   int* reinsertCap);

    RTreeNode* m_root;
    Pool* m_pool;
    CHashMap<void*, RTreeNode*> m_leafOf{64};  // without slots
    LeafSlotOf m_slotOf = nullptr;
    uint64_t m_number;  // this tree's mark in the slots; a new one when emptied
    int m_count = 0;
    uint64_t m_version = 0;
    Nearby* m_nearby = nullptr;  // made at the first SearchNearby
};
