#include "CollisionTree.h"

#include "MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kPoolBlockNodes = 1024;
constexpr int kSplitTotal = RTreeNode::kMaxBranches + 1;
constexpr int kSplitMaxGroup = kSplitTotal - RTreeNode::kMinBranches;

// Inline in every caller: the splits and the descents of a crowd's moves ask them dozens of
// times each.
[[gnu::always_inline]] inline float RectArea(const RTreeRect& r) { return (r.maxX - r.minX) * (r.maxY - r.minY); }

[[gnu::always_inline]] inline RTreeRect RectUnion(const RTreeRect& a, const RTreeRect& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

RTreeRect NodeCover(const RTreeNode* node) {
#if defined(__SSE2__)
    // RectUnion in one instruction a branch: the maxima negated (exactly) are minima, and
    // std::min(r, b) is b < r ? b : r, as minps(b, r), NaNs and signed zeros included.
    const __m128 flip = _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN));
    __m128 r = _mm_xor_ps(_mm_loadu_ps(&node->branch[0].rect.minX), flip);
    for (int i = 1; i < node->count; ++i) r = _mm_min_ps(_mm_xor_ps(_mm_loadu_ps(&node->branch[i].rect.minX), flip), r);
    RTreeRect cover;
    _mm_storeu_ps(&cover.minX, _mm_xor_ps(r, flip));
    return cover;
#else
    RTreeRect r = node->branch[0].rect;
    for (int i = 1; i < node->count; ++i) r = RectUnion(r, node->branch[i].rect);
    return r;
#endif
}

// Moves the last branch into slot i.
void DropBranch(RTreeNode* node, int i) {
    node->branch[i] = node->branch[node->count - 1];
    --node->count;
}

// Least enlargement, then least area; the first such branch wins. The choice is kept by selects
// rather than by branches: which branch of a crowd's nodes grows least is as good as random.
int PickBranch(const RTreeRect& rect, const RTreeNode* node) {
    int best = 0;
    float bestArea = RectArea(node->branch[0].rect);
    float bestGrowth = RectArea(RectUnion(rect, node->branch[0].rect)) - bestArea;
    for (int i = 1; i < node->count; ++i) {
        const float area = RectArea(node->branch[i].rect);
        const float growth = RectArea(RectUnion(rect, node->branch[i].rect)) - area;
        const bool better = (growth < bestGrowth) | ((growth == bestGrowth) & (area < bestArea));
        best = better ? i : best;
        bestGrowth = better ? growth : bestGrowth;
        bestArea = better ? area : bestArea;
    }
    return best;
}

}  // namespace

bool RTreeRect_TouchesLine(const RTreeRect& box, float x1, float y1, float x2, float y2) {
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    float right = box.maxX + 1.0f, bottom = box.maxY + 1.0f;
    if (!(x1 < right) || !(x2 >= box.minX)) return false;
    if (!(std::min(y1, y2) < bottom) || std::max(y1, y2) < box.minY) return false;
    // A level or upright segment is in the box's range once its own range is: the heights where
    // it enters and leaves are its ends' (or not a number), which refuse nothing more.
    if (x1 == x2 || y1 == y2) return true;
    // The segment's y where it enters and leaves the box's x range.
    float dx = x2 - x1, dy = y2 - y1;
    float enterY = y1, leaveY = y2;
    if (dx != 0.0f) {
        if (x1 < box.minX) enterY = y1 + (box.minX - x1) * dy / dx;
        if (x2 > right) leaveY = y1 + (right - x1) * dy / dx;
    }
    if (enterY < box.minY && leaveY < box.minY) return false;
    if (enterY >= bottom && leaveY >= bottom) return false;
    return true;
}

// Nodes come in blocks of 1024; freed nodes wait on a free list threaded through their first
// branch.
struct RTree::Pool {
    struct Block {
        Block* next;
        RTreeNode nodes[kPoolBlockNodes];
    };
    Block* blocks = nullptr;
    int usedInBlock = kPoolBlockNodes;
    RTreeNode* freeList = nullptr;

    RTreeNode* Take() {
        if (freeList) {
            RTreeNode* n = freeList;
            freeList = static_cast<RTreeNode*>(n->branch[0].ref);
            return n;
        }
        if (usedInBlock == kPoolBlockNodes) {
            auto* b = static_cast<Block*>(MemoryManager_Alloc(sizeof(Block), __FILE__, __LINE__, false));
            b->next = blocks;
            blocks = b;
            usedInBlock = 0;
        }
        return &blocks->nodes[usedInBlock++];
    }
    void Give(RTreeNode* n) {
        n->branch[0].ref = freeList;
        freeList = n;
    }
    ~Pool() {
        while (blocks) {
            Block* next = blocks->next;
            MemoryManager_Free(blocks);
            blocks = next;
        }
    }
};

// What SearchNearby kept of the last search around a question: the entries meeting the area in
// the order the descent meets them, each with the path of nodes down to it, so that a visit
// that changes the tree can leave the rest to the descent where it would stand.
struct RTree::Nearby {
    // Past this many entries around a question (or nodes on the way to them), the kept ones
    // would cost more to go through than the descents they spare.
    static constexpr int kMostHits = 64;
    static constexpr int kMostFrames = 128;
    struct Frame {
        const RTreeNode* node;
        int parent;  // the frame of the node above, -1 at the root
        int slot;    // of this node in the one above
    };
    struct Hit {
        RTreeRect rect;
        void* item;
        int frame;  // of its leaf
        int slot;
    };
    RTreeRect area;
    uint64_t version;  // the tree's when they were kept
    bool kept = false;
    bool answering = false;  // a question's visits are running: one they ask searches the tree
    int hitCount = 0, frameCount = 0;
    Hit hits[kMostHits];
    Frame frames[kMostFrames];

    // The entries under node meeting the area (a BoxSearch), in the descent's order. False when
    // they are too many, or when a branch does not lie inside the cover above it (a box that is
    // not a number): an entry meeting a question must mean that every node above it meets it.
    template <class Area>
    bool Collect(const Area& area, const RTreeNode* node, int frame, const RTreeRect* cover);
};

namespace {

// Every tree and every emptying takes a number of its own, so that no slot can be taken for
// another tree's.
uint64_t NewTreeNumber() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

RTree::RTree() : m_pool(new Pool), m_number(NewTreeNumber()) { m_root = NewNode(0); }

RTree::~RTree() {
    delete m_nearby;
    delete m_pool;
}

RTreeNode* RTree::NewNode(int level) {
    RTreeNode* n = m_pool->Take();
    n->count = 0;
    n->level = level;
    n->parent = nullptr;
    return n;
}

void RTree::FreeNode(RTreeNode* node) { m_pool->Give(node); }

void RTree::FreeSubtree(RTreeNode* node) {
    if (node->level > 0)
        for (int i = 0; i < node->count; ++i) FreeSubtree(node->branch[i].Child());
    FreeNode(node);
}

void RTree::Placed(RTreeNode* node, int i) {
    RTreeBranch& b = node->branch[i];
    if (node->level > 0) {
        b.Child()->parent = node;
    } else if (m_slotOf) {
        *m_slotOf(b.ref) = {node, m_number};
    } else if (RTreeNode** at = m_leafOf.Find(b.ref)) {
        *at = node;
    } else {
        m_leafOf.Insert(b.ref, node);
    }
}

RTreeNode* RTree::LeafOf(void* item) const {
    if (m_slotOf) {
        const RTreeLeafSlot& slot = *m_slotOf(item);
        return slot.tree == m_number ? slot.leaf : nullptr;
    }
    RTreeNode* const* at = m_leafOf.Find(item);
    return at ? *at : nullptr;
}

void RTree::ForgetLeaf(void* item, const RTreeNode* leaf) {
    if (m_slotOf) {
        RTreeLeafSlot& slot = *m_slotOf(item);
        if (slot.tree == m_number && slot.leaf == leaf) slot = {};
    } else if (RTreeNode** at = m_leafOf.Find(item); at && *at == leaf) {
        m_leafOf.Delete(item);
    }
}

void RTree::UseLeafSlots(LeafSlotOf slotOf) {
    if (m_count == 0) m_slotOf = slotOf;
}

void RTree::RemoveAll() {
    m_leafOf.Init(64);
    m_number = NewTreeNumber();
    FreeSubtree(m_root);
    m_root = NewNode(0);
    m_count = 0;
    ++m_version;
}

RTreeRect RTree::Bounds() const { return m_root->count ? NodeCover(m_root) : RTreeRect{0, 0, 0, 0}; }

void RTree::Insert(const RTreeRect& rect, void* item) {
    InsertAtLevel({rect, item}, 0);
    ++m_count;
    ++m_version;
}

void RTree::InsertAtLevel(const RTreeBranch& branch, int level) {
    // Down by the least growth, the way taken kept; then up it, each cover grown by the branch,
    // or, below a node that split, made anew and the new node added beside it.
    RTreeNode* path[32];  // one per level at most
    int taken[32];
    int depth = 0;
    RTreeNode* node = m_root;
    while (node->level != level) {
        // The children are scattered over the pool: the one taken comes in while it is chosen.
        for (int c = 0; c < node->count; ++c) __builtin_prefetch(node->branch[c].ref);
        const int i = PickBranch(branch.rect, node);
        path[depth] = node;
        taken[depth++] = i;
        node = node->branch[i].Child();
    }
    // Null once a node took the branch without splitting.
    RTreeNode* split = nullptr;
    AddBranch(branch, node, &split);
    while (depth-- > 0) {
        RTreeBranch& child = path[depth]->branch[taken[depth]];
        if (!split) {
            child.rect = RectUnion(branch.rect, child.rect);
            continue;
        }
        child.rect = NodeCover(child.Child());
        RTreeNode* parentSplit = nullptr;
        AddBranch({NodeCover(split), split}, path[depth], &parentSplit);
        split = parentSplit;
    }
    if (!split) return;
    RTreeNode* root = NewNode(m_root->level + 1);
    root->branch[0] = {NodeCover(m_root), m_root};
    root->branch[1] = {NodeCover(split), split};
    root->count = 2;
    Placed(root, 0);
    Placed(root, 1);
    m_root = root;
}

bool RTree::AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** split) {
    if (node->count < RTreeNode::kMaxBranches) {
        node->branch[node->count++] = branch;
        Placed(node, node->count - 1);
        return false;
    }
    SplitNode(node, branch, split);
    return true;
}

namespace {

// The split's questions of its seven rectangles, asked of all of them at once: each is the same
// arithmetic as the scalar RectArea and RectUnion, lane by lane (std::min(a, b) is b < a ? b : a,
// as minps(b, a); std::max likewise), so the same values.
struct SplitLanes {
#if defined(__SSE2__)
    // The rectangles as lanes of minX, minY, maxX and maxY, four at a time; the eighth lane
    // repeats the seventh.
    __m128 minX[2], minY[2], maxX[2], maxY[2], area[2];
    explicit SplitLanes(const RTreeBranch* all) {
        for (int half = 0; half < 2; ++half) {
            auto load = [&](int i) { return _mm_loadu_ps(&all[std::min(i, kSplitTotal - 1)].rect.minX); };
            const int first = 4 * half;
            __m128 a = load(first), b = load(first + 1), c = load(first + 2), d = load(first + 3);
            _MM_TRANSPOSE4_PS(a, b, c, d);
            minX[half] = a;
            minY[half] = b;
            maxX[half] = c;
            maxY[half] = d;
            area[half] = _mm_mul_ps(_mm_sub_ps(c, a), _mm_sub_ps(d, b));
        }
    }
    // RectArea(RectUnion(r, each)), or of RectUnion(each, r) when eachFirst.
    template <bool eachFirst>
    __m128 JoinedArea(const RTreeRect& r, int half) const {
        const __m128 rMinX = _mm_set1_ps(r.minX), rMinY = _mm_set1_ps(r.minY), rMaxX = _mm_set1_ps(r.maxX),
                     rMaxY = _mm_set1_ps(r.maxY);
        auto least = [](__m128 first, __m128 second) { return _mm_min_ps(second, first); };
        auto most = [](__m128 first, __m128 second) { return _mm_max_ps(second, first); };
        const __m128 lx = eachFirst ? least(minX[half], rMinX) : least(rMinX, minX[half]);
        const __m128 ly = eachFirst ? least(minY[half], rMinY) : least(rMinY, minY[half]);
        const __m128 mx = eachFirst ? most(maxX[half], rMaxX) : most(rMaxX, maxX[half]);
        const __m128 my = eachFirst ? most(maxY[half], rMaxY) : most(rMaxY, maxY[half]);
        return _mm_mul_ps(_mm_sub_ps(mx, lx), _mm_sub_ps(my, ly));
    }
    // RectArea(RectUnion(r, all[j])) - area[i] - area[j] for every j, r being all[i].
    void Wastes(const RTreeRect& r, const float* areas, int i, float* out) const {
        for (int half = 0; half < 2; ++half)
            _mm_storeu_ps(out + 4 * half,
                          _mm_sub_ps(_mm_sub_ps(JoinedArea<false>(r, half), _mm_set1_ps(areas[i])), area[half]));
    }
    // g1 - g0 for every rectangle, gk = RectArea(RectUnion(all[i], cover[k])) - RectArea(cover[k]).
    void GrowthDifferences(const RTreeRect* cover, float* out) const {
        const __m128 area0 = _mm_set1_ps(RectArea(cover[0])), area1 = _mm_set1_ps(RectArea(cover[1]));
        for (int half = 0; half < 2; ++half) {
            const __m128 g0 = _mm_sub_ps(JoinedArea<true>(cover[0], half), area0);
            const __m128 g1 = _mm_sub_ps(JoinedArea<true>(cover[1], half), area1);
            _mm_storeu_ps(out + 4 * half, _mm_sub_ps(g1, g0));
        }
    }
#else
    const RTreeBranch* all;
    explicit SplitLanes(const RTreeBranch* branches) : all(branches) {}
    void Wastes(const RTreeRect& r, const float* areas, int i, float* out) const {
        for (int j = 0; j < kSplitTotal; ++j) out[j] = RectArea(RectUnion(r, all[j].rect)) - areas[i] - areas[j];
    }
    void GrowthDifferences(const RTreeRect* cover, float* out) const {
        for (int i = 0; i < kSplitTotal; ++i) {
            const float g0 = RectArea(RectUnion(all[i].rect, cover[0])) - RectArea(cover[0]);
            const float g1 = RectArea(RectUnion(all[i].rect, cover[1])) - RectArea(cover[1]);
            out[i] = g1 - g0;
        }
    }
#endif
};

}  // namespace

void RTree::SplitNode(RTreeNode* node, const RTreeBranch& extra, RTreeNode** split) {
    RTreeBranch all[kSplitTotal];
    std::memcpy(all, node->branch, sizeof(node->branch));
    all[RTreeNode::kMaxBranches] = extra;
    float area[kSplitTotal];
    for (int i = 0; i < kSplitTotal; ++i) area[i] = RectArea(all[i].rect);

    int group[kSplitTotal];
    std::fill(group, group + kSplitTotal, -1);
    int seed0 = 0, seed1 = 1;
    float worst = 0;
    bool first = true;
    const SplitLanes lanes(all);
    for (int i = 0; i < kSplitTotal - 1; ++i) {
        float wastes[8];
        lanes.Wastes(all[i].rect, area, i, wastes);
        for (int j = i + 1; j < kSplitTotal; ++j) {
            const float waste = wastes[j];
            if (first || waste > worst) {
                worst = waste;
                seed0 = i;
                seed1 = j;
                first = false;
            }
        }
    }
    int count[2] = {1, 1};
    RTreeRect cover[2] = {all[seed0].rect, all[seed1].rect};
    group[seed0] = 0;
    group[seed1] = 1;

    while (count[0] + count[1] < kSplitTotal && count[0] < kSplitMaxGroup && count[1] < kSplitMaxGroup) {
        int chosen = -1, chosenGroup = 0;
        float bestDiff = -1;
        float ds[8];
        lanes.GrowthDifferences(cover, ds);
        for (int i = 0; i < kSplitTotal; ++i) {
            if (group[i] >= 0) continue;
            const float d = ds[i];
            int preferred = d >= 0 ? 0 : 1;
            float diff = std::fabs(d);
            // The first candidate is always taken: a box that is not a number has no difference
            // that beats another, and the pick must still place one entry a round.
            if (chosen < 0 || diff > bestDiff || (diff == bestDiff && count[preferred] < count[chosenGroup])) {
                chosen = i;
                chosenGroup = preferred;
                bestDiff = diff;
            }
        }
        group[chosen] = chosenGroup;
        cover[chosenGroup] = RectUnion(cover[chosenGroup], all[chosen].rect);
        ++count[chosenGroup];
    }
    if (count[0] + count[1] < kSplitTotal) {
        int rest = count[0] >= kSplitMaxGroup ? 1 : 0;
        for (int i = 0; i < kSplitTotal; ++i)
            if (group[i] < 0) group[i] = rest;
    }

    RTreeNode* other = NewNode(node->level);
    node->count = 0;
    for (int i = 0; i < kSplitTotal; ++i) {
        RTreeNode* to = group[i] == 0 ? node : other;
        to->branch[to->count++] = all[i];
        // A branch that stays in its node is recorded there already: its item's slot (another
        // cache miss each) is left alone.
        if (to != node || i == RTreeNode::kMaxBranches) Placed(to, to->count - 1);
    }
    *split = other;
}

bool RTree::Remove(const RTreeRect& rect, void* item) {
    RTreeNode* local[16];
    RTreeNode** reinsert = local;
    int reinsertCount = 0, reinsertCap = 16;
    bool missing = RemoveRec(rect, item, m_root, &reinsert, &reinsertCount, &reinsertCap);
    if (!missing) {
        --m_count;
        ++m_version;
        Reinsert(reinsert, reinsertCount);
    }
    if (reinsert != local) MemoryManager_Free(reinsert);
    return missing;
}

void RTree::Reinsert(RTreeNode* const* nodes, int count) {
    for (int n = 0; n < count; ++n) {
        RTreeNode* node = nodes[n];
        for (int i = 0; i < node->count; ++i) InsertAtLevel(node->branch[i], node->level);
        FreeNode(node);
    }
    if (m_root->count == 1 && m_root->level > 0) {
        RTreeNode* old = m_root;
        m_root = old->branch[0].Child();
        m_root->parent = nullptr;
        FreeNode(old);
    }
}

// The same removal as a search would make, started from the leaf: up the parents, a node left
// too small leaves its parent and waits to be entered again, the others get their cover.
bool RTree::RemoveFromLeaf(void* item) {
    RTreeNode* node = LeafOf(item);
    if (!node) return false;
    int slot = 0;
    while (slot < node->count && node->branch[slot].ref != item) ++slot;
    if (slot == node->count) return false;
    ForgetLeaf(item, node);
    DropBranch(node, slot);
    --m_count;
    ++m_version;
    RTreeNode* queued[32];  // one per level at most
    int queuedCount = 0;
    while (node != m_root) {
        RTreeNode* parent = node->parent;
        int i = 0;
        while (parent->branch[i].ref != node) ++i;
        if (node->count >= RTreeNode::kMinBranches) {
            parent->branch[i].rect = NodeCover(node);
        } else {
            queued[queuedCount++] = node;
            DropBranch(parent, i);
        }
        node = parent;
    }
    Reinsert(queued, queuedCount);
    return true;
}

bool RTree::ReplaceInPlace(void* item, const RTreeRect& rect) {
    RTreeNode* leaf = LeafOf(item);
    if (!leaf) return false;
    int slot = 0;
    while (slot < leaf->count && leaf->branch[slot].ref != item) ++slot;
    if (slot == leaf->count) return false;
    if (RTreeNode* parent = leaf->parent) {
        int i = 0;
        while (parent->branch[i].ref != leaf) ++i;
        RTreeRect& cover = parent->branch[i].rect;
        if (!RTreeRect_Contains(cover, rect)) {
            // A mover that leaves its leaf's cover mostly stays near its neighbours: the leaf's
            // cover grows, as long as it stays inside the parent's own cover, rather than the
            // entry going out and in again. The root's children have no cover to stay in.
            RTreeNode* grand = parent->parent;
            if (!grand) return false;
            int j = 0;
            while (grand->branch[j].ref != parent) ++j;
            RTreeRect grown = rect;
            for (int k = 0; k < leaf->count; ++k)
                if (k != slot) grown = RectUnion(grown, leaf->branch[k].rect);
            if (!RTreeRect_Contains(grand->branch[j].rect, grown)) return false;
            cover = grown;
        }
    }
    leaf->branch[slot].rect = rect;
    ++m_version;
    return true;
}

bool RTree::RemoveAnywhere(const RTreeRect& rect, void* item) {
    if (RemoveFromLeaf(item)) return true;
    if (!Remove(rect, item)) return true;
    return m_root->count > 0 && !Remove(Bounds(), item);
}

bool RTree::RemoveRec(const RTreeRect& rect, void* item, RTreeNode* node, RTreeNode*** reinsert, int* reinsertCount,
                      int* reinsertCap) {
    if (node->level == 0) {
        for (int i = 0; i < node->count; ++i)
            if (node->branch[i].ref == item) {
                ForgetLeaf(item, node);
                DropBranch(node, i);
                return false;
            }
        return true;
    }
    for (int i = 0; i < node->count; ++i) {
        if (!RTreeRect_Overlaps(rect, node->branch[i].rect)) continue;
        RTreeNode* child = node->branch[i].Child();
        if (RemoveRec(rect, item, child, reinsert, reinsertCount, reinsertCap)) continue;
        if (child->count >= RTreeNode::kMinBranches) {
            node->branch[i].rect = NodeCover(child);
        } else {
            if (*reinsertCount == *reinsertCap) {
                int grown = *reinsertCap * 2;
                auto* bigger = static_cast<RTreeNode**>(
                    MemoryManager_Alloc(sizeof(RTreeNode*) * size_t(grown), __FILE__, __LINE__, false));
                std::memcpy(bigger, *reinsert, sizeof(RTreeNode*) * size_t(*reinsertCount));
                if (*reinsertCap > 16) MemoryManager_Free(*reinsert);
                *reinsert = bigger;
                *reinsertCap = grown;
            }
            (*reinsert)[(*reinsertCount)++] = child;
            DropBranch(node, i);
        }
        return false;
    }
    return true;
}

namespace {

// One descent for every search; the filter is inlined for the plain box search.
template <typename Filter>
int SearchTree(const RTreeNode* node, const Filter& filter, RTree::SearchCallback callback, void* context,
               bool* stop) {
    int hits = 0;
    for (int i = 0; i < node->count && !*stop; ++i) {
        if (!filter(node->branch[i].rect)) continue;
        if (node->level > 0) {
            hits += SearchTree(node->branch[i].Child(), filter, callback, context, stop);
        } else {
            ++hits;
            if (!callback(node->branch[i].ref, context)) *stop = true;
        }
    }
    return hits;
}

#if defined(__SSE2__)
// The box search's descent: each node's branches are put to the overlap test together, without a
// branch on each outcome (which of a node's branches a question meets is as good as random), and
// those that meet are then taken in slot order. A visit may change the tree (a candidate's stale
// box refreshed into it): from then on the node's remaining branches are tested as the plain
// descent tests them, one at a time as it reaches them.
struct BoxSearch {
    const uint64_t* version;  // the tree's
    __m128 limits;            // (maxX, maxY, -minX, -minY) of the question
    RTree::SearchCallback callback;
    void* context;
    bool stop = false;

    // RTreeRect_Overlaps: none of r.minX > maxX, r.minY > maxY, minX > r.maxX, minY > r.maxY,
    // the last two negated (exactly), so that a NaN meets as there.
    bool Meets(const RTreeRect& r) const {
        const __m128 corners =
            _mm_xor_ps(_mm_loadu_ps(&r.minX), _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN)));
        return _mm_movemask_ps(_mm_cmpgt_ps(corners, limits)) == 0;
    }
    int Visit(const RTreeNode* node, int i) {
        if (node->level > 0) return Node(node->branch[i].Child());
        if (!callback(node->branch[i].ref, context)) stop = true;
        return 1;
    }
    static BoxSearch Of(const RTreeRect& rect, const uint64_t* version, RTree::SearchCallback callback,
                        void* context) {
        const __m128 q = _mm_loadu_ps(&rect.minX);
        return {version,
                _mm_xor_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 0, 3, 2)),
                           _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN))),
                callback, context, false};
    }
    // The slots whose branches meet, a bit each: all six slots' tests, the lanes of each that
    // refuse narrowed to a word per slot, and the words that are zero taken together (a test a
    // slot apart, with its bit put in place, cost twice as much).
    unsigned Meeting(const RTreeNode* node) const {
        static_assert(RTreeNode::kMaxBranches == 6, "the tests below are of six slots");
        const __m128 flip = _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN));
        auto refused = [&](int i) {
            return _mm_castps_si128(_mm_cmpgt_ps(_mm_xor_ps(_mm_loadu_ps(&node->branch[i].rect.minX), flip), limits));
        };
        const __m128i zero = _mm_setzero_si128();
        const __m128i first = _mm_packs_epi16(_mm_packs_epi32(refused(0), refused(1)), _mm_packs_epi32(refused(2), refused(3)));
        const __m128i last = _mm_packs_epi16(_mm_packs_epi32(refused(4), refused(5)), zero);
        const unsigned meets = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(first, zero)))) |
                               unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(last, zero)))) << 4;
        return meets & ((1u << node->count) - 1);
    }
    int Node(const RTreeNode* node) {
        unsigned meets = Meeting(node);
        const uint64_t before = *version;
        int hits = 0, i = 0;
        for (; meets && !stop; meets &= meets - 1) {
            i = __builtin_ctz(meets);
            hits += Visit(node, i);
            if (*version != before) break;
        }
        if (*version == before || stop) return hits;
        for (++i; i < node->count && !stop; ++i)
            if (Meets(node->branch[i].rect)) hits += Visit(node, i);
        return hits;
    }
};
#endif

}  // namespace

int RTree::Search(const RTreeRect& rect, SearchCallback callback, void* context) const {
#if defined(__SSE2__)
    BoxSearch search = BoxSearch::Of(rect, &m_version, callback, context);
    return search.Node(m_root);
#else
    bool stop = false;
    return SearchTree(
        m_root, [&rect](const RTreeRect& r) { return RTreeRect_Overlaps(r, rect); }, callback, context, &stop);
#endif
}

#if defined(__SSE2__)
namespace {

// An actor asks about the pixels beside its box, above it up to about twice its height, and a
// step below it.
constexpr float kNearbySide = 1.0f, kNearbyAbove = 32.0f, kNearbyBelow = 8.0f;

}  // namespace

template <class Area>
bool RTree::Nearby::Collect(const Area& area, const RTreeNode* node, int frame, const RTreeRect* cover) {
    for (unsigned meets = area.Meeting(node); meets; meets &= meets - 1) {
        const int i = __builtin_ctz(meets);
        const RTreeRect& rect = node->branch[i].rect;
        if (cover && !RTreeRect_Contains(*cover, rect)) return false;
        if (node->level == 0) {
            if (hitCount == kMostHits) return false;
            hits[hitCount++] = {rect, node->branch[i].ref, frame, i};
            continue;
        }
        if (frameCount == kMostFrames) return false;
        frames[frameCount] = {node->branch[i].Child(), frame, i};
        if (!Collect(area, node->branch[i].Child(), frameCount++, &rect)) return false;
    }
    return true;
}
#endif

int RTree::SearchNearby(const RTreeRect& rect, SearchCallback callback, void* context) {
#if defined(__SSE2__)
    if (!m_nearby) m_nearby = new Nearby;
    Nearby& near = *m_nearby;
    if (near.answering) return Search(rect, callback, context);
    if (!(near.kept && near.version == m_version && RTreeRect_Contains(near.area, rect))) {
        near.kept = false;
        // A box that is not a number is in no area: the descent says what meets it.
        if (!(rect.minX == rect.minX && rect.minY == rect.minY && rect.maxX == rect.maxX && rect.maxY == rect.maxY))
            return Search(rect, callback, context);
        near.area = {rect.minX - kNearbySide, rect.minY - kNearbyAbove, rect.maxX + kNearbySide,
                     rect.maxY + kNearbyBelow};
        near.version = m_version;
        near.hitCount = 0;
        near.frames[0] = {m_root, -1, 0};
        near.frameCount = 1;
        if (!near.Collect(BoxSearch::Of(near.area, &m_version, nullptr, nullptr), m_root, 0, nullptr))
            return Search(rect, callback, context);
        near.kept = true;
    }
    struct Answering {
        bool& flag;
        explicit Answering(bool& f) : flag(f) { flag = true; }
        ~Answering() { flag = false; }
    } answering(near.answering);
    BoxSearch search = BoxSearch::Of(rect, &m_version, callback, context);
    int hits = 0;
    for (int k = 0; k < near.hitCount; ++k) {
        const Nearby::Hit& hit = near.hits[k];
        if (!search.Meets(hit.rect)) continue;
        ++hits;
        if (!callback(hit.item, context)) return hits;
        if (m_version == near.version) continue;
        // The visit changed the tree: from here on each node on the way down to the entry goes
        // on over its later branches as they now stand, as the descent does.
        for (int f = hit.frame, i = hit.slot; f >= 0 && !search.stop;
             i = near.frames[f].slot, f = near.frames[f].parent) {
            const RTreeNode* node = near.frames[f].node;
            for (++i; i < node->count && !search.stop; ++i)
                if (search.Meets(node->branch[i].rect)) hits += search.Visit(node, i);
        }
        return hits;
    }
    return hits;
#else
    return Search(rect, callback, context);
#endif
}

#if defined(__SSE2__)
namespace {

// RTreeRect_TouchesLine for a level or upright segment, its ends in its order (x1 <= x2 unless
// one is not a number): the four range tests at once, and nothing else to decide. The walls a
// walker's ground and head lines meet on their way down the tree are many.
struct AxisSegment {
    __m128 ends;  // (x2, the higher y, x1, the lower y)

    bool Touches(const RTreeRect& r) const {
        // (minX, minY, maxX + 1, maxY + 1), the sums as the scalar test makes them.
        const __m128 reach = _mm_add_ps(_mm_loadu_ps(&r.minX), _mm_setr_ps(0.0f, 0.0f, 1.0f, 1.0f));
        // Wanted: x2 >= minX, not (higher y < minY), x1 < maxX + 1, lower y < maxY + 1; a NaN
        // fails the first, third and fourth and passes the second, as there.
        const int below = _mm_movemask_ps(_mm_cmplt_ps(ends, reach)) & 0xE;
        const int atOrAbove = _mm_movemask_ps(_mm_cmpge_ps(ends, reach)) & 0x1;
        return (below | atOrAbove) == 0xD;
    }
};

}  // namespace
#endif

int RTree::SearchLine(float x1, float y1, float x2, float y2, SearchCallback callback, void* context) const {
    bool stop = false;
#if defined(__SSE2__)
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == x2 || y1 == y2) {
        const AxisSegment segment{_mm_setr_ps(x2, std::max(y1, y2), x1, std::min(y1, y2))};
        return SearchTree(
            m_root, [&segment](const RTreeRect& r) { return segment.Touches(r); }, callback, context, &stop);
    }
#endif
    return SearchTree(
        m_root, [=](const RTreeRect& r) { return RTreeRect_TouchesLine(r, x1, y1, x2, y2); }, callback, context,
        &stop);
}

int RTree::SearchFiltered(RectFilter filter, const void* shape, SearchCallback callback, void* context) const {
    bool stop = false;
    return SearchTree(
        m_root, [=](const RTreeRect& r) { return filter(r, shape); }, callback, context, &stop);
}

namespace {

template <typename LeafOf>
bool ValidateNode(const RTreeNode* node, bool isRoot, int* items, const LeafOf& leafOf) {
    if (node->count > RTreeNode::kMaxBranches) return false;
    if (!isRoot && node->count < RTreeNode::kMinBranches) return false;
    if (isRoot && node->level > 0 && node->count < 2) return false;
    if (node->level == 0) {
        *items += node->count;
        // A recorded leaf holds its item (an item stored twice and removed once may have none).
        for (int i = 0; i < node->count; ++i) {
            const RTreeNode* leaf = leafOf(node->branch[i].ref);
            if (!leaf) continue;
            bool holds = false;
            for (int j = 0; j < leaf->count; ++j) holds = holds || leaf->branch[j].ref == node->branch[i].ref;
            if (!holds) return false;
        }
        return true;
    }
    for (int i = 0; i < node->count; ++i) {
        const RTreeNode* child = node->branch[i].Child();
        if (child->level != node->level - 1 || child->parent != node) return false;
        RTreeRect cover = NodeCover(child);
        const RTreeRect& r = node->branch[i].rect;
        if (cover.minX < r.minX || cover.minY < r.minY || cover.maxX > r.maxX || cover.maxY > r.maxY) return false;
        if (!ValidateNode(child, false, items, leafOf)) return false;
    }
    return true;
}

}  // namespace

bool RTree::Validate() const {
    int items = 0;
    return !m_root->parent && ValidateNode(m_root, true, &items, [this](void* item) { return LeafOf(item); }) &&
           items == m_count;
}
