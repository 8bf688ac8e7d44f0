// A box's questions of the index: through the tree, or the grids when they are current.
#pragma once

#include "CollisionGridPatches.h"
#include "CollisionLiveGrid.h"
#include "CollisionPairSearch.h"

template <class Client>
void CollisionIndex::SearchTreeBox(Client& client, const RTreeRect& box, RTree::SearchCallback callback,
                                   void* context) {
    struct Question {
        Client* client;
        RTreeRect box;
        RTree::SearchCallback callback;
        void* context;
    } q{&client, box, callback, context};
    m_tree->SearchNearby(
        box,
        [](void* item, void* c) {
            auto* q = static_cast<Question*>(c);
            // The tree holds enlarged boxes: only the ones that meet count.
            return !RTreeRect_Overlaps(q->client->Rect(item), q->box) || q->callback(item, q->context);
        },
        &q);
}

template <class Client>
void CollisionIndex::SearchBoxWith(Client& client, const RTreeRect& box, RTree::SearchCallback callback,
                                   void* context, bool inTreeOrder) {
    SearchBoxVisiting(client, box, [callback, context](void* item) { return callback(item, context); }, inTreeOrder);
}

template <class Client, class Visit>
void CollisionIndex::SearchBoxVisiting(Client& client, const RTreeRect& box, Visit&& visit, bool inTreeOrder) {
    if (!m_tree) return;
    using V = std::remove_reference_t<Visit>;
    auto searchTree = [&] {
        SearchTreeBox(client, box, [](void* item, void* v) { return (*static_cast<V*>(v))(item); }, &visit);
    };
    // A box that is not a number meets everything; the tree's search says so.
    if (!RTreeRect_IsNumber(box)) {
        searchTree();
        return;
    }
    if (m_questionsTree != m_tree || m_questionsVersion != m_tree->Version() || m_questionsChanges != m_changes) {
        m_questionsTree = m_tree;
        m_questionsVersion = m_tree->Version();
        m_questionsChanges = m_changes;
        m_questions = 0;
        m_earnedBefore = m_earned;
        m_earned = false;
    }
    // A grid costs about as much as a few dozen searches of its entries' number: earned once the
    // questions of one state are that many. A state after one that earned it takes it at its
    // first question (a crowd that asks in every step asks as much after the next move); its
    // own questions decide for the state after it; once earned, they need no more counting.
    if (!m_earned) {
        if (m_questions < INT32_MAX) ++m_questions;
        m_earned = QuestionsEarnGrid();
    }
    // A question that takes its answers in any order reads the list of boxes' grid, which the
    // moves since its last question only patch: once questions come often enough for any grid.
    if (!inTreeOrder && (LiveGridReady() || ((m_earned || m_earnedBefore) && LiveGridCurrent(client)))) {
        LiveGrid& g = *m_liveGrid;
        const size_t n = g.CollectMeeting<false>(box, 0, false);
        if (n > 1)
            for (size_t k = 0; k < n; ++k) client.Prefetch(g.Item(size_t(g.found[k])));
        for (size_t k = 0; k < n; ++k)
            if (!visit(g.Item(size_t(g.found[k])))) return;
        return;
    }
    // Out of line: a crowd's questions mostly find the grid made, and the making would give
    // every one of them its frame.
    auto makeGrid = [&]() __attribute__((noinline)) {
        if (!(m_earned || m_earnedBefore)) return false;
        // The last grids made for the questions tell whether the next one is likely to pay: those
        // that answered too few for their making leave the next to its own state's questions.
        // Halved at each grid, the sums weigh the last ones most.
        if (m_gridForQuestions) {
            m_answeredByGrids = m_answeredByGrids / 2 + m_answeredByGrid;
            m_entriesOfGrids = m_entriesOfGrids / 2 + int64_t(m_questionsGridEntries);
            m_gridsPay = m_answeredByGrids * kGridPaysShare >= m_entriesOfGrids;
            // Each grid in a row that did not pay waits twice as long before the next try.
            m_retryWait = m_gridsPay ? 1 : std::min(2 * m_retryWait, kLongestRetryWait);
            m_gridForQuestions = false;  // out of date: weighed once
        }
        if (!m_gridsPay && !(m_earned = QuestionsEarnGrid())) return false;
        if (!m_grid) m_grid = new GridScratch;
        EntryGrid& g = m_grid->grid;
        if (!g.Build<false>(*m_tree, client, m_pass, 0, nullptr)) return false;
        g.tree = m_tree;
        g.version = m_tree->Version();
        g.changes = m_changes;
        m_patchableAt = m_changes;
        m_gridForQuestions = true;
        m_answeredByGrid = 0;
        m_questionsGridEntries = g.count;
        return true;
    };
    // Moves since it was made that kept the tree's order are taken into the grid here.
    const bool current =
        GridIsCurrent() && (m_grid->grid.pending.empty() || m_grid->grid.ApplyPending(*m_tree, client));
    if (!current && !makeGrid()) {
        // Questions answered by searches while grids seemed not to pay: after as many as half the
        // entries (times the wait), the next grid is tried again (a grid kept current by patches
        // for long pays with few questions in each state).
        if (!m_gridsPay && ++m_searchedSinceDoubt * kRetryShare >= int64_t(m_tree->Count()) * m_retryWait) {
            m_gridsPay = true;
            m_searchedSinceDoubt = 0;
        }
        searchTree();
        return;
    }
    if (m_gridForQuestions && m_answeredByGrid < INT32_MAX) ++m_answeredByGrid;
    EntryGrid& g = m_grid->grid;
    size_t n = g.CollectMeeting<false>(box, 0, inTreeOrder);
    // A lone candidate is read at once: there is nothing to fetch ahead of.
    if (n > 1)
        for (size_t k = 0; k < n; ++k) client.Prefetch(g.Item(size_t(g.found[k])));
    // Read again after each visit, which may ask questions of its own.
    for (size_t k = 0; k < n; ++k)
        if (!visit(g.Item(size_t(g.found[k])))) return;
}
