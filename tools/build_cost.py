#!/usr/bin/env python3
"""Job-seconds of a build, by kind of output, read from a build directory's .ninja_log.

Usage: tools/build_cost.py BUILD_DIR [--top N]

Meant for a cold build (every step ran once): each step's time is what it took alone, so the sum
is the build's CPU time near enough, and the split says where it goes. A step run several times
(an incremental build) counts its last run only.
"""
import argparse
import collections
import os
import re
import sys


def read_rules(build_dir):
    """Maps every output of build.ninja (and the files it includes) to the rule that makes it."""
    rules = {}
    pending = [os.path.join(build_dir, "build.ninja")]
    seen = set()
    while pending:
        path = pending.pop()
        if path in seen or not os.path.exists(path):
            continue
        seen.add(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("include ") or line.startswith("subninja "):
                    pending.append(os.path.join(build_dir, line.split(None, 1)[1].strip()))
                    continue
                if not line.startswith("build "):
                    continue
                head, _, rest = line[6:].partition(": ")
                rule = rest.split(" ", 1)[0].strip()
                # Outputs are separated by unescaped spaces; implicit outputs follow a '|'.
                for out in re.split(r"(?<!\$) ", head.replace("$:", ":")):
                    out = out.replace("$ ", " ")
                    if out and out != "|":
                        rules[out] = rule
    return rules


def kind_of(output, rule):
    rel = output
    if rel.endswith((".pch", ".gch")) or "cmake_pch" in rel:
        return "precompiled headers"
    if rule.startswith(("CXX_COMPILER", "C_COMPILER")):
        for prefix, name in (("Runner/", "engine units"), ("tests/game/", "game test units"),
                             ("tests/", "engine test units"), ("game/", "game code units"),
                             ("bench/", "bench units"), ("tools/", "tool units"),
                             ("extensions/", "extension units"), ("fuzz/", "fuzz units")):
            if rel.startswith(prefix):
                return name
        return "other units"
    if "STATIC_LIBRARY_LINKER" in rule:
        return "archives"
    if "EXECUTABLE_LINKER" in rule:
        if rel.startswith("tests/"):
            return "test links"
        if rel.startswith("bench/"):
            return "bench links"
        return "other links"
    if "SHARED_LIBRARY_LINKER" in rule or "MODULE_LIBRARY_LINKER" in rule:
        return "other links"
    if rel.endswith(".win"):
        if "/worlds/" in rel:
            return "test world data files"
        return "other data files"
    return "other steps"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--top", type=int, default=0, help="also list the N longest steps")
    args = parser.parse_args()
    log = os.path.join(args.build_dir, ".ninja_log")
    rules = read_rules(args.build_dir)
    last = {}
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            start, end, _, output, command = fields
            last[output] = (int(start), int(end), command)
    # One step with several outputs is logged once per output: count it once.
    steps = {}
    for output, (start, end, command) in last.items():
        steps.setdefault((start, end, command), output)
    totals = collections.Counter()
    counts = collections.Counter()
    longest = []
    span = 0
    for (start, end, _), output in steps.items():
        seconds = (end - start) / 1000.0
        kind = kind_of(output, rules.get(output, ""))
        totals[kind] += seconds
        counts[kind] += 1
        longest.append((seconds, output))
        span = max(span, end)
    total = sum(totals.values())
    print(f"{'kind':<24}{'steps':>7}{'job-s':>10}{'share':>8}")
    for kind, seconds in totals.most_common():
        print(f"{kind:<24}{counts[kind]:>7}{seconds:>10.0f}{seconds / total:>8.1%}")
    print(f"{'total':<24}{sum(counts.values()):>7}{total:>10.0f}   (wall {span / 1000.0:.0f} s)")
    if args.top:
        print()
        for seconds, output in sorted(longest, reverse=True)[:args.top]:
            print(f"{seconds:8.1f}  {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
