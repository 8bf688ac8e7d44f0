#include "Collision_PlaceRows.h"

#include "CollisionIndex.h"
#include "Collision_Geometry.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Main.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Rows cost about what as many searches would: earned once a state's questions are a fair share
// of the members (and a few at least).
constexpr int kFewest = 8;
constexpr int64_t kMembersPerQuestion = 4;
// Candidates read past this many a member and cells do not part the members: no rows.
constexpr int64_t kMostReadsPerMember = 64;

size_t Slot(const CInstance* i, size_t mask) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(i)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

bool PlaceRows::Find(CInstance* self, const CObject* object, int32_t spriteIndex, CollisionHits& hits) {
    const CollisionIndex& index = Collision_Index();
    const State now{index.Tree(), index.Tree() ? index.Tree()->Version() : 0, index.Changes(), object, spriteIndex};
    if (!(now == m_state)) {
        m_state = now;
        m_earnedBefore = m_earned;
        m_earned = m_tried = m_built = false;
        m_questions = 0;
    }
    // A state after one that earned rows takes them at its first question (a crowd that asks in
    // every step asks as much after the next move); its own questions decide for the next.
    if (!m_earned) {
        ++m_questions;
        m_earned = m_questions >= kFewest && m_questions * kMembersPerQuestion >= object->m_allInstances.Count();
    }
    if (!m_tried) {
        if (!(m_earned || m_earnedBefore) || !now.tree) return false;
        m_tried = true;
        m_built = Build();
    }
    if (!m_built) return false;
    size_t count = 0;
    const CInstance* const* row = RowOf(self, &count);
    if (!row) return false;
    // A destroy or a deactivation between questions leaves the index as it was until it is
    // seen: the row's instances are asked again.
    for (size_t k = 0; k < count; ++k)
        if (row[k]->IsActive()) hits.push_back(const_cast<CInstance*>(row[k]));
    return true;
}

const CInstance* const* PlaceRows::RowOf(const CInstance* self, size_t* count) const {
    for (size_t s = Slot(self, m_tableMask);; s = (s + 1) & m_tableMask) {
        const auto& [instance, member] = m_table[s];
        if (!instance) return nullptr;
        if (instance != self) continue;
        *count = size_t(m_rowStart[size_t(member) + 1] - m_rowStart[size_t(member)]);
        return m_rows.data() + m_rowStart[size_t(member)];
    }
}

bool PlaceRows::Build() {
    m_members.clear();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    double extent = 0;
    bool inCreationOrder = true;
    for (CInstance* i : m_state.object->m_allInstances.Items()) {
        if (!i || !i->IsActive()) continue;
        // Each must be where a search finds it, by its box as it is, and answered by its box
        // alone: self's plain sprite (self's answer for it stands for every member's).
        const uint32_t flags = i->m_instFlags;
        if (!(flags & INSTANCE_IN_COLLISION_INDEX) || (flags & INSTANCE_BBOX_DIRTY) || i->m_skeleton ||
            CInstance_CollisionSpriteIndex(i) != m_state.spriteIndex)
            return false;
        const Member m{{i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom}, i, i->m_id, 0, 0, 0};
        if (!(std::isfinite(m.box.left) && std::isfinite(m.box.top) && std::isfinite(m.box.right) &&
              std::isfinite(m.box.bottom)))
            return false;
        minX = std::min(minX, m.box.left);
        minY = std::min(minY, m.box.top);
        maxX = std::max(maxX, m.box.left);
        maxY = std::max(maxY, m.box.top);
        extent = std::max({extent, double(m.box.right) - m.box.left, double(m.box.bottom) - m.box.top});
        inCreationOrder &= m_members.empty() || m_members.back().id < m.id;
        m_members.push_back(m);
    }
    // Members by creation, as the list holds them as a rule: the rows then come out in order.
    if (!inCreationOrder)
        std::sort(m_members.begin(), m_members.end(), [](const Member& a, const Member& b) { return a.id < b.id; });
    const size_t n = m_members.size();

    // Each member in the cell of its top left corner; cells no narrower than the widest or
    // tallest member, so that the boxes that meet lie in neighbouring cells.
    const double spanX = double(maxX) - minX, spanY = double(maxY) - minY;
    double cell = std::max(extent, 1.0);
    const double mostCells = 4.0 * double(n) + 64;
    if (n && (spanX / cell + 1) * (spanY / cell + 1) > mostCells)
        cell = std::max(cell, std::sqrt((spanX + cell) * (spanY + cell) / mostCells));
    const int32_t cols = n ? int32_t(spanX / cell) + 1 : 1, rows = n ? int32_t(spanY / cell) + 1 : 1;
    m_cellStart.assign(size_t(cols) * size_t(rows) + 1, 0);
    for (Member& m : m_members) {
        m.cx = int32_t(double(m.box.left - minX) / cell);
        m.cy = int32_t(double(m.box.top - minY) / cell);
        m.cell = m.cy * cols + m.cx;
        ++m_cellStart[size_t(m.cell) + 1];
    }
    for (size_t c = 1; c < m_cellStart.size(); ++c) m_cellStart[c] += m_cellStart[c - 1];
    // The members' boxes in cell order, a cell's members by creation, with room past the end
    // for the reads below.
    constexpr size_t kSlack = 2;
    m_fill.assign(m_cellStart.begin(), m_cellStart.end() - 1);
    m_inCell.assign(n + kSlack, int32_t(n));
    m_cellBoxes.resize(n + kSlack);
    for (size_t k = 0; k < n; ++k) {
        const size_t at = size_t(m_fill[size_t(m_members[k].cell)]++);
        m_inCell[at] = int32_t(k);
        m_cellBoxes[at] = m_members[k].box;
    }
    int64_t reads = 0;
    for (size_t c = 0; c + 1 < m_cellStart.size(); ++c) {
        const int64_t here = m_cellStart[c + 1] - m_cellStart[c];
        reads += here * here;
    }
    if (reads > kMostReadsPerMember * int64_t(n) + 1024) return false;

    // Each pair (a, b) once, a before b, by a; each member's later ones put in order. The three
    // rows of cells around a member are three runs of the cell order; a sparse crowd's runs hold
    // none, one or two each, as good as at random, so the first two of each are read without a
    // branch on the run's length.
    std::vector<std::pair<int32_t, int32_t>>& pairs = m_pairs;
    pairs.clear();
    pairs.reserve(n);
    int32_t found[8];
    for (int32_t a = 0; a < int32_t(n); ++a) {
        const Member& p = m_members[size_t(a)];
        const int32_t cx = p.cx, cy = p.cy;
        const int32_t x0 = std::max(cx - 1, 0), x1 = std::min(cx + 1, cols - 1);
        const size_t first = pairs.size();
        for (int32_t y = std::max(cy - 1, 0); y <= std::min(cy + 1, rows - 1); ++y) {
            const int32_t from = m_cellStart[size_t(y * cols + x0)], to = m_cellStart[size_t(y * cols + x1 + 1)];
            size_t got = 0;
            auto consider = [&](int32_t at, bool in) {
                const int32_t b = m_inCell[size_t(at)];
                const CollisionBox& q = m_cellBoxes[size_t(at)];
                // Boxes that share no area never meet: asked of each pair without a branch, as
                // which of a member's neighbours overlap it is as good as random.
                const bool overlap = in & (b > a) & (q.left < p.box.right) & (p.box.left < q.right) &
                                     (q.top < p.box.bottom) & (p.box.top < q.bottom);
                found[got] = b;
                got += size_t(overlap && Collision_PlainBoxesCollide(p.box, q));
            };
            consider(from, from < to);
            consider(from + 1, from + 1 < to);
            for (size_t k = 0; k < got; ++k) pairs.emplace_back(a, found[k]);
            for (int32_t at = from + 2; at < to; ++at) {
                got = 0;
                consider(at, true);
                if (got) pairs.emplace_back(a, found[0]);
            }
        }
        for (size_t k = first + 1; k < pairs.size(); ++k)
            for (size_t j = k; j > first && pairs[j - 1].second > pairs[j].second; --j) std::swap(pairs[j - 1], pairs[j]);
    }

    // The rows: a member's earlier meetings come from the pairs before its own, by their first,
    // then its own pairs give the later ones, so each row fills in creation order.
    m_rowStart.assign(n + 1, 0);
    for (const auto& [a, b] : pairs) {
        ++m_rowStart[size_t(a) + 1];
        ++m_rowStart[size_t(b) + 1];
    }
    for (size_t k = 1; k <= n; ++k) m_rowStart[k] += m_rowStart[k - 1];
    m_rows.resize(pairs.size() * 2);
    m_fill.assign(m_rowStart.begin(), m_rowStart.end() - 1);
    for (const auto& [a, b] : pairs) {
        m_rows[size_t(m_fill[size_t(a)]++)] = m_members[size_t(b)].instance;
        m_rows[size_t(m_fill[size_t(b)]++)] = m_members[size_t(a)].instance;
    }

    const size_t slots = std::bit_ceil(std::max<size_t>(2 * n, 16));
    m_table.assign(slots, {nullptr, 0});
    m_tableMask = slots - 1;
    for (size_t k = 0; k < n; ++k) {
        size_t s = Slot(m_members[k].instance, m_tableMask);
        while (m_table[s].first) s = (s + 1) & m_tableMask;
        m_table[s] = {m_members[k].instance, int32_t(k)};
    }
    return true;
}
