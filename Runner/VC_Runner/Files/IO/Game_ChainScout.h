// Looks ahead of the patching of the FUNC and VARI reference chains. A chain is a run of
// dependent reads, each far from the last in the byte code: walked one after the other, every
// step waits for memory. The scout walks the chains of the next entries together, reading only,
// so that their misses overlap; the patching walk then takes its positions from the scout's
// list, its reads no longer waiting on each other, and checks each against what the chain
// itself says. What the scout found is only a hint: where the chain goes elsewhere (a malformed
// file whose chains cross, or run into words already patched) the walk follows the chain, so a
// file loads or fails exactly as it would without the scout.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "DataFile_Container.h"

// How the chains of one chunk lie in the byte code, and the bytes a patching step uses around
// its position: [at + reachFrom, at + reachTo).
struct CodeChainShape {
    uint32_t operand;   // the operand word's offset from a chain position: 0 or 4
    int64_t lowest;     // the lowest position a step accepts
    int32_t reachFrom, reachTo;
    int distanceBits;   // 32: the operand is an unsigned distance; fewer: a signed one in its low bits
};

// The position after `at`, as the operand word read there says.
inline int64_t CodeChainNext(const CodeChainShape& shape, int64_t at, uint32_t operandWord) {
    if (shape.distanceBits >= 32) return at + operandWord;
    const int shift = 32 - shape.distanceBits;
    return at + (int32_t(operandWord << shift) >> shift);
}

// The entries of a reference chunk: records of `stride` bytes from `begin`, each with its
// occurrence count and first position at fixed offsets. Records past `end` are not read.
struct CodeChainEntries {
    size_t begin, end;
    uint32_t stride;
    uint32_t countField, firstField;
};

class CodeChainScout {
public:
    CodeChainScout(const DataFileView& file, CodeChainShape shape, CodeChainEntries entries)
        : m_file(file), m_shape(shape), m_entries(entries) {}

    // Walks `count` steps of entry i's chain from `first`. check(at) says whether a step may
    // use the bytes at `at` (readying them), or reports why not and returns false; patch(at)
    // rewrites the reference there and returns the next position. A position the scout listed
    // passed those checks when it was listed, and nothing between makes it fail them: it is
    // patched unchecked. Entries are walked in increasing order.
    template <typename Check, typename Patch>
    [[gnu::always_inline]] bool Walk(uint32_t i, uint32_t count, int64_t first, Check&& check, Patch&& patch) {
        const std::span<const uint32_t> expected = Expected(i);
        const uint8_t* const operands = m_file.data + m_shape.operand;
        int64_t at = first;
        size_t k = 0;
        for (const size_t known = std::min<size_t>(count, expected.size()); k < known; ++k) {
            if (k + kPrefetchAhead < known) __builtin_prefetch(operands + expected[k + kPrefetchAhead], 1);
            const int64_t seen = expected[k];
            if (seen != at) break;
            at = patch(seen);
        }
        for (; k < count; ++k) {
            if (!check(at)) return false;
            at = patch(at);
        }
        return true;
    }

private:
    static constexpr size_t kPrefetchAhead = 16;

    // The positions the chain of entry i is expected to visit, from its first; it may be shorter
    // than the chain.
    std::span<const uint32_t> Expected(uint32_t i);
    void ScoutFrom(uint32_t first);

    struct Slice {
        uint32_t begin, length;
    };
    DataFileView m_file;
    CodeChainShape m_shape;
    CodeChainEntries m_entries;
    uint32_t m_first = 0;         // the entry of m_slices[0]
    std::vector<Slice> m_slices;  // of m_positions, one per entry scouted
    std::vector<uint32_t> m_positions;
};
