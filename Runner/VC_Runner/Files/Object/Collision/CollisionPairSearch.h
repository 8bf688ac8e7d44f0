// The phase's pair search over the grid: what it keeps besides the grid, a crowd found among the
// colliders, every collider's question, and the pairs recorded.
#pragma once

#include "CollisionCrowdCells.h"
#include "CollisionEntryGrid.h"
#include "CollisionGridLarge.h"

// What the pair search keeps besides the grid.
struct CollisionIndex::GridScratch {
    struct Collider {
        void* item;
        int32_t mark;  // its pass mark before the search
        const void* kind;
    };
    // Of each collider by order: of the kind whose colliders are left out of each other's
    // questions (see FindCrowd).
    std::vector<uint8_t> ofCrowd;
    // The kind of the last crowd found (null before the first).
    const void* crowdKind = nullptr;
    // Of each collider by order, in a crowd's pass: its entries in the tree (see BuildOthers).
    std::vector<uint8_t> entriesOf;
    std::vector<int32_t> entryOf;
    // A crowd's pass: the colliders outside the crowd answered from the crowd's questions, each
    // with the place of its pairs among the others'; the crowd's entries met by their boxes, as
    // (order << 32 | index); the pairs recorded before theirs are put in.
    struct Outside {
        int32_t order;
        int at;
    };
    std::vector<Outside> outside;
    std::vector<uint64_t> met;
    std::vector<CollisionPair> held;
    EntryGrid grid;
    std::vector<Collider> colliders;
    std::vector<RTreeRect> rects;         // the colliders' boxes, by order
    std::vector<CollisionListLink*> links;  // every link of the collider list, in its order
};

// Inline: a crowd asks it before each of its questions.
inline bool CollisionIndex::GridIsCurrent() const {
    return m_grid && m_tree && m_grid->grid.tree == m_tree && m_grid->grid.version == m_tree->Version() &&
           m_grid->grid.changes == m_changes;
}

template <class Client>
void CollisionIndex::SearchPairsWith(Client& client) {
    struct PairSearch {
        CollisionIndex* index;
        Client* client;
        void* collider;
        RTreeRect box;
        int32_t pass;
    } search{this, &client, nullptr, {}, m_pass};
    for (CollisionListLink* link = m_colliders.First(); link; link = m_colliders.Next(link)) {
        void* e = link->item;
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
        client.PassOf(e) = m_pass;
    }
}

// Most colliders of one kind, whose objects want no pair with each other (a crowd of one
// object): each one's question leaves the others out, the pairs WantsPair would refuse below, and
// reads the few entries around it instead of its neighbours in the crowd. g.ofCrowd marks them.
// The list's walk marked those of the last crowd's kind (see GridPairsWith): counted of, the last
// of them at one. More than half are the crowd's kind; else the kind of more than half is voted
// for and marked here.
template <class Client>
bool CollisionIndex::FindCrowd(Client& client, GridScratch& g, size_t of, size_t one) {
    const size_t n = g.colliders.size();
    if (n < kCrowd) return false;
    const void* kind = g.crowdKind;
    if (!kind || 2 * of <= n) {
        size_t votes = 0;
        kind = nullptr;
        for (const GridScratch::Collider& c : g.colliders) {
            if (votes == 0) kind = c.kind;
            votes += c.kind == kind ? 1 : size_t(-1);
        }
        if (!kind) return false;
        // Marked and counted in one pass; the marks are read only when the kind is a crowd.
        of = 0;
        one = 0;
        for (size_t c = 0; c < n; ++c) {
            const bool ofKind = g.colliders[c].kind == kind;
            g.ofCrowd[c] = ofKind;
            of += ofKind;
            one = ofKind ? c : one;
        }
        if (2 * of > n) g.crowdKind = kind;
    }
    return 2 * of > n && !client.WantsPair(g.colliders[one].item, g.colliders[one].item);
}

// What the searches would find, without them. A search from collider e meets entry v when v's
// stored box overlaps e's box (the tree's covers hold the stored boxes), and records it when v's
// current box overlaps too, v is not e and v was not a collider of this pass before e. Each
// collider, in list order, asks the grid of the entries (or, in a crowd's pass, the others'
// cells); its others are put in tree order.
template <class Client>
bool CollisionIndex::GridPairsWith(Client& client, bool crowdOnly) {
    if (!m_grid) m_grid = new GridScratch;
    GridScratch& g = *m_grid;
    g.outside.clear();
    g.met.clear();
    // Each collider's order goes in its pass mark while the grid is made, which reads the marks
    // anyway (no table by item), and the grid hands back the boxes of the colliders it holds:
    // a crowd's instances are read once here, once by the grid and once by RecordPairs, which
    // gives every active collider its pass. A search that fails puts the marks back.
    auto giveBack = [&] {
        for (const GridScratch::Collider& e : g.colliders) client.PassOf(e.item) = e.mark;
        return false;
    };
    // Room for the whole list (the last pass's mostly, its values only written over), written
    // through locals: the marks' stores could otherwise be taken to change the vectors' ends,
    // read again for every collider. Those of the last crowd's kind are marked and counted on the
    // way: a crowd mostly stays (see FindCrowd).
    const size_t listed = size_t(m_colliders.Count());
    g.links.resize(listed);
    g.colliders.resize(listed);
    g.ofCrowd.resize(listed);
    CollisionListLink** links = g.links.data();
    GridScratch::Collider* taken = g.colliders.data();
    uint8_t* const ofLastCrowd = g.ofCrowd.data();
    size_t linked = 0, active = 0, ofLast = 0, lastOne = 0;
    const void* const lastKind = g.crowdKind;
    const int32_t pass = m_pass;
    for (CollisionListLink* link = m_colliders.First(); link; link = m_colliders.Next(link)) {
        links[linked++] = link;
        if (CollisionListLink* next = m_colliders.Next(link)) client.Prefetch(next->item);
        if (!client.IsActive(link->item)) continue;
        if (active >= size_t(INT32_MAX)) {
            g.colliders.resize(active);
            return giveBack();
        }
        int32_t& mark = client.PassOf(link->item);
        const void* of = client.KindOf(link->item);
        taken[active] = {link->item, mark, of};
        const bool ofKind = of == lastKind;
        ofLastCrowd[active] = ofKind;
        ofLast += ofKind;
        lastOne = ofKind ? active : lastOne;
        if (mark != pass) mark = EntryGrid::kOrderMark + int32_t(active);
        ++active;
    }
    g.links.resize(linked);
    g.colliders.resize(active);
    g.ofCrowd.resize(active);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    g.rects.assign(g.colliders.size(), RTreeRect{kNaN, kNaN, kNaN, kNaN});
    const int32_t colliders = int32_t(g.colliders.size());
    const bool crowd = FindCrowd(client, g, ofLast, lastOne);
    if (crowdOnly && !crowd) {
        m_crowdRetryPass = m_pass + kCrowdRetryPasses;
        return giveBack();
    }
    // In a crowd's pass, a collider outside the crowd with a single entry placed by its box meets
    // an entry of the crowd placed by its box exactly when that entry's collider meets it: the two
    // boxes' test is the same either way round. The crowd's questions then find it among the
    // others, and those of the later colliders give it its pairs with the crowd. Should any of the
    // crowd have other entries, or it have other than one, it searches the tree.
    bool meetBack = false;
    if (crowd) {
        // No grid of every entry: it would serve only the few colliders outside the crowd.
        m_patchableAt = kNotPatchable;
        g.entriesOf.assign(g.colliders.size(), EntryGrid::kNoEntry);
        g.entryOf.resize(g.colliders.size());
        bool crowdSplit = false;
        if (!g.grid.BuildOthers(*m_tree, client, m_pass, colliders, g.rects.data(), g.ofCrowd.data(), g.crowdKind,
                                g.entriesOf.data(), g.entryOf.data(), crowdSplit))
            return giveBack();
        meetBack = !crowdSplit;
    } else {
        if (!g.grid.Build<true>(*m_tree, client, m_pass, colliders, g.rects.data())) return giveBack();
        g.grid.tree = m_tree;
        g.grid.version = m_tree->Version();
        g.grid.changes = m_changes;
        m_patchableAt = m_changes;
    }
    m_gridForQuestions = false;
    const int pairsBefore = m_pairCount;
    // Nothing below changes the colliders' tables or the grid: read into locals once, as the
    // pairs' stores could otherwise be taken to change them, read again for every collider.
    const size_t count = g.colliders.size();
    const GridScratch::Collider* const ofOrder = g.colliders.data();
    RTreeRect* const boxes = g.rects.data();
    const uint8_t* const ofCrowd = g.ofCrowd.data();
    const uint8_t* const entriesOf = g.entriesOf.data();
    const int32_t* const entryOf = g.entryOf.data();
    const int32_t* const marks = g.grid.marks.data();
    void* const* const items = g.grid.items.data();
    for (size_t c = 0; c < count; ++c) {
        void* e = ofOrder[c].item;
        // Colliders outside the tree, or handled before the pass, are asked for their boxes; one
        // that is not a number leaves the pass to the searches, the pairs recorded so far taken
        // back.
        if (!RTreeRect_IsNumber(boxes[c])) {
            boxes[c] = client.Rect(e);
            if (!RTreeRect_IsNumber(boxes[c])) {
                m_pairCount = pairsBefore;
                return giveBack();
            }
        }
        // Not e itself (rank c), not one handled before e. Each is recorded, and whether their
        // objects want the pair asked below.
        if (crowd && !ofCrowd[c]) {
            if (meetBack && entriesOf[c] == EntryGrid::kOneInside)
                g.outside.push_back({int32_t(c), m_pairCount});
            else
                SearchColliderWith(client, e, boxes[c], int32_t(c), colliders);
            continue;
        }
        if (crowd && meetBack) {
            // Every other met, whatever its rank: the ones before e may be colliders outside the
            // crowd that it meets back.
            const size_t n = g.grid.CollectOthersMeeting<true>(boxes[c], -2);
            const int32_t* found = g.grid.othersCells.found.data();
            for (size_t k = 0; k < n; ++k) {
                const int32_t i = found[k], rank = EntryGrid::RankOf(marks[size_t(i)], pass, colliders);
                if (rank > int32_t(c))
                    AddPair(e, items[size_t(i)]);
                else if (rank >= 0 && entriesOf[size_t(rank)] == EntryGrid::kOneInside &&
                         entriesOf[c] == EntryGrid::kOneInside)
                    g.met.push_back(uint64_t(rank) << 32 | uint32_t(entryOf[c]));
            }
            continue;
        }
        const size_t n = crowd ? g.grid.CollectOthersMeeting(boxes[c], int32_t(c))
                               : g.grid.CollectMeeting<true>(boxes[c], int32_t(c));
        const int32_t* found = crowd ? g.grid.othersCells.found.data() : g.grid.found.data();
        for (size_t k = 0; k < n; ++k) AddPair(e, items[size_t(found[k])]);
    }
    if (!g.outside.empty()) PutOutsidePairs(pairsBefore);
    // Asked of the pairs in their order once all are found, with the instances of a few pairs
    // ahead asked for meanwhile: asked as each was found, a crowd's every question waited on the
    // instances it had just found. Nothing runs between, so the answers are those of the search.
    constexpr int kAhead = 8;
    int kept = pairsBefore;
    for (int i = pairsBefore; i < m_pairCount; ++i) {
        if (i + kAhead < m_pairCount) client.Prefetch(m_pairs[i + kAhead].other);
        if (client.WantsPair(m_pairs[i].collider, m_pairs[i].other)) m_pairs[kept++] = m_pairs[i];
    }
    m_pairCount = kept;
    return true;
}

inline void CollisionIndex::PutOutsidePairs(int pairsBefore) {
    GridScratch& g = *m_grid;
    EntryGrid& grid = g.grid;
    std::sort(g.met.begin(), g.met.end());
    g.held.assign(m_pairs + pairsBefore, m_pairs + m_pairCount);
    m_pairCount = pairsBefore;
    size_t held = 0, met = 0;
    for (const GridScratch::Outside& u : g.outside) {
        for (; held < size_t(u.at - pairsBefore); ++held) AddPair(g.held[held].collider, g.held[held].other);
        void* e = g.colliders[size_t(u.order)].item;
        // Its others, then the crowd's entries it meets, each in tree order: the two merged.
        const size_t n = grid.CollectOthersMeeting<false, true>(g.rects[size_t(u.order)], u.order);
        const int32_t* found = grid.othersCells.found.data();
        const uint64_t ofU = uint64_t(u.order) << 32;
        size_t k = 0;
        for (; met < g.met.size() && (g.met[met] & ~uint64_t(UINT32_MAX)) == ofU; ++met) {
            const int32_t i = int32_t(uint32_t(g.met[met]));
            for (; k < n && found[k] < i; ++k) AddPair(e, grid.Item(size_t(found[k])));
            AddPair(e, grid.Item(size_t(i)));
        }
        for (; k < n; ++k) AddPair(e, grid.Item(size_t(found[k])));
    }
    for (; held < g.held.size(); ++held) AddPair(g.held[held].collider, g.held[held].other);
}

template <class Client>
void CollisionIndex::SearchColliderWith(Client& client, void* collider, const RTreeRect& box, int32_t order,
                                        int32_t colliders) {
    struct Question {
        CollisionIndex* index;
        Client* client;
        void* collider;
        RTreeRect box;
        int32_t pass, order, colliders;
    } q{this, &client, collider, box, m_pass, order, colliders};
    m_tree->Search(
        box,
        [](void* v, void* context) {
            auto* q = static_cast<Question*>(context);
            // The tree holds enlarged boxes: only the ones that meet count.
            if (EntryGrid::RankOf(q->client->PassOf(v), q->pass, q->colliders) > q->order &&
                RTreeRect_Overlaps(q->client->Rect(v), q->box))
                q->index->AddPair(q->collider, v);
            return true;
        },
        &q);
}

template <class Client>
void CollisionIndex::RecordPairsWith(Client& client) {
    m_pairCount = 0;
    // Kept colliders (animated precise masks) wait here until the list is emptied.
    std::vector<void*>& kept = m_kept;
    kept.clear();
    if (m_tree) {
        FlushDirty(client);
        const int64_t colliders = m_colliders.Count(), entries = m_tree->Count();
        const bool automatic = m_finder == PairFinder::Automatic;
        const bool grid = m_finder == PairFinder::Grid || (automatic && colliders * 4 >= entries);
        // A crowd's pass lays out only the others, and pays from half as many colliders: a rain's
        // pass of a hundred-odd drops among nine hundred entries searched the tree drop by drop.
        const bool crowdOnly = !grid && automatic && colliders * 8 >= entries && m_pass >= m_crowdRetryPass;
        if ((grid || crowdOnly) && GridPairsWith(client, crowdOnly)) {
            // The grid's walk kept the list's links and its active colliders in list order, which
            // nothing has changed since: the list is emptied and the colliders given their pass
            // from those, the reads of a vector in place of a walk down the list, which waited on
            // each link in turn. The kept ones go straight back on the emptied list in their
            // order while their instances are at hand: the list the searches' way leaves.
            m_colliders.ClearKnown(m_grid->links.data(), m_grid->links.size());
            for (const GridScratch::Collider& c : m_grid->colliders) {
                if (client.HasAnimatedPreciseMask(c.item)) m_colliders.PushBackUnlisted(client.ColliderLink(c.item));
                client.PassOf(c.item) = m_pass;  // in place of the order the search left there
            }
            ++m_pass;
            return;
        }
        SearchPairsWith(client);
        while (CollisionListLink* link = m_colliders.First()) {
            void* e = link->item;
            CollisionList::Unlink(link);
            if (!client.IsActive(e)) continue;
            if (client.HasAnimatedPreciseMask(e)) kept.push_back(e);
            client.PassOf(e) = m_pass;  // in place of the order the grid's search left there
        }
    }
    ++m_pass;
    m_colliders.Clear();
    for (size_t i = kept.size(); i-- > 0;) m_colliders.PushFront(client.ColliderLink(kept[i]));
}
