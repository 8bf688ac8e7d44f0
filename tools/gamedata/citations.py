#!/usr/bin/env python3
"""The citation list of the game's assets, and placeholder rows for the numbers it holds.

  citations.py collect TEXT...   prints every numbered asset reference of the texts (kind, number,
                                 the name given beside it or '-', the object or script whose text
                                 cites it or '-'), one line each, sorted
  citations.py fill ASSET_DIR    adds a placeholder row (spr_1313) to the kind's table for every
                                 cited number the table does not have yet
"""
import os
import re
import sys

# Kind word in the texts -> (table file, name prefixes a name of that kind starts with, placeholder prefix)
KINDS = {
    "object": ("objects", ("obj_",), "obj_"),
    "sprite": ("sprites", ("spr_",), "spr_"),
    "sound": ("sounds", ("snd_", "sfx_", "mus_", "mu_"), "snd_"),
    "room": ("rooms", ("rm_",), "rm_"),
    "path": ("paths", ("path_", "pth_"), "path_"),
    "shader": ("shaders", ("sh_", "shd_", "shader_"), "sh_"),
    "timeline": ("timelines", ("tl_", "timeline_"), "tl_"),
    "sequence": ("sequences", ("seq_",), "seq_"),
    "font": ("fonts", ("fnt_", "font_"), "fnt_"),
}
WORD = r"(object index|object|sprite|sound|room index|room|path|shader|timeline|sequence|font)"
NAME = r"`([A-Za-z_][A-Za-z0-9_]*)`"
BEFORE = re.compile(NAME + r",? \(?" + WORD + r" (\d+)\b")
AFTER = re.compile(WORD + r" (\d+),? \(?" + NAME)
# A number followed by a unit is a size ("a room 432 pixels high"), not an index.
PLAIN = re.compile(r"\b" + WORD + r" (\d+)\b(?! ?(?:pixels|px|wide|high|frames|steps|seconds))")
# Plural lists: "sprites 391 and 393", "objects 12, 14 and 20", "object indices 814 and 241". (A
# singular word before a comma is an argument list, "sound 54, 0, false", never a list of assets.)
LIST = re.compile(r"\b(object indices|room indices|objects|sprites|sounds|rooms|paths|shaders|timelines|sequences|"
                  r"fonts) (\d+(?:(?:,? and |,? or |, )\d+)+)\b(?!\.\d)(?! ?(?:pixels|px|wide|high|frames|steps|seconds))")
SINGULAR = {"object indices": "object", "room indices": "room"}
CITER = re.compile(r"`((?:obj|scr)_[A-Za-z0-9_]*)`")


def kind_of(word):
    return word.split()[0]


def named(kind, name):
    return name if name.startswith(KINDS[kind][1]) else None


def collect(paths):
    rows = set()
    for path in paths:
        heading_citer = "-"
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#"):
                    m = CITER.search(line)
                    heading_citer = m.group(1) if m else "-"
                names = {}
                for m in BEFORE.finditer(line):
                    kind = kind_of(m.group(2))
                    if named(kind, m.group(1)):
                        names[(kind, int(m.group(3)), m.start(2))] = m.group(1)
                for m in AFTER.finditer(line):
                    kind = kind_of(m.group(1))
                    if named(kind, m.group(3)):
                        names[(kind, int(m.group(2)), m.start(1))] = m.group(3)
                for m in PLAIN.finditer(line):
                    kind, number = kind_of(m.group(1)), int(m.group(2))
                    name = names.get((kind, number, m.start(1)), "-")
                    citers = [c.group(1) for c in CITER.finditer(line, 0, m.start()) if c.group(1) != name]
                    rows.add((kind, number, name, citers[-1] if citers else heading_citer))
                for m in LIST.finditer(line):
                    word = m.group(1)
                    kind = SINGULAR.get(word) or word[:-1]
                    citers = [c.group(1) for c in CITER.finditer(line, 0, m.start())]
                    for number in re.findall(r"\d+", m.group(2)):
                        if not any(r[0] == kind and r[1] == int(number) and r[2] != "-" for r in rows):
                            rows.add((kind, int(number), "-", citers[-1] if citers else heading_citer))
    print("# kind number name cited_by   (collected by tools/gamedata/citations.py; checked against the tables)")
    for kind, number, name, citer in sorted(rows):
        print(f"{kind} {number} {name} {citer}")


def fill(asset_dir):
    cited = {}
    with open(os.path.join(asset_dir, "citations.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            kind, number, name, _ = line.split()
            if name != "-" or (kind, int(number)) not in cited:
                cited[(kind, int(number))] = name
    for kind, (table, _, prefix) in KINDS.items():
        path = os.path.join(asset_dir, table + ".txt")
        have = set()
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                for line in f:
                    words = line.split("#", 1)[0].split() if not line.lstrip().startswith("#") else []
                    if words:
                        have.add(int(words[0]))
        new = sorted(n for (k, n) in cited if k == kind and n not in have)
        if not new:
            continue
        with open(path, "a", encoding="utf-8") as f:
            if not have:
                f.write("# index  name  (cited assets; placeholders are named by their number)\n")
            for n in new:
                name = cited[(kind, n)]
                f.write(f"{n} {name if name != '-' else prefix + str(n)}\n")


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "collect":
        collect(sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "fill":
        fill(sys.argv[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
