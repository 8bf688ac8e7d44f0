#!/usr/bin/env python3
"""The citation list of the game's assets, and placeholder rows for the numbers it holds.

  citations.py collect TEXT...   prints every numbered asset reference of the texts (kind, number,
                                 the name given beside it or '-', the object or script whose text
                                 cites it or '-'), one line each, sorted; then every asset named
                                 without a number ("sprite - spr_puff obj_x")
  citations.py fill ASSET_DIR    adds a placeholder row (spr_1313) to the kind's table for every
                                 cited number the table does not have yet, and a row after the
                                 table's for every name cited without a number
  citations.py frames ASSET_DIR TEXT...   gives each sprite row the frame count the texts imply, and
                                 the size and origin they state
"""
import collections
import os
import re

from tabletools import run

# Where the rows of assets named without a number start, past the tests' own rows (6200 on).
FIRST_UNNUMBERED = {"sprite": 7000, "object": 7000}
# Kind word in the texts -> (table file, name prefixes a name of that kind starts with, placeholder prefix)
KINDS = {
    "object": ("objects", ("obj_",), "obj_"),
    "sprite": ("sprites", ("spr_",), "spr_"),
    "sound": ("sounds", ("snd_", "sfx_", "mus_", "mu_"), "snd_"),
    "room": ("rooms", ("rm_",), "rm_"),
    "path": ("paths", ("path_", "pth_"), "path_"),
    "shader": ("shaders", ("sh_", "shd_"), "sh_"),  # shader_set, shader_reset are functions
    "timeline": ("timelines", ("tl_", "timeline_"), "tl_"),
    "sequence": ("sequences", ("seq_",), "seq_"),
    "font": ("fonts", ("fnt_", "font_"), "fnt_"),
}
# The kind word, with the words that may stand between it and the number: "sprite asset 1313",
# "object number 160", "object index 657", "the room with index 39".
WORD = r"((?:object|sprite|sound|room|path|shader|timeline|sequence|font)(?: asset| number| index| with index)?)"
NAME = r"`([A-Za-z_][A-Za-z0-9_]*)`"
BEFORE = re.compile(NAME + r",? \(?" + WORD + r" (\d+)\b")
AFTER = re.compile(WORD + r" (\d+),? \(?" + NAME)
# "`obj_char_1_s1` is object number 160", "`obj_selected_s2`: the volunteer selection (object number 679)":
# the number in the name's own clause, no other name between.
OWN_CLAUSE = re.compile(NAME + r"(?: is|:)[^`.;]{0,80}?\(?" + WORD + r" (\d+)\b")
# A number followed by a unit is a size ("a room 432 pixels high"), not an index.
PLAIN = re.compile(r"\b" + WORD + r" (\d+)\b(?! ?(?:pixels|px|wide|high|frames|steps|seconds))")
# Plural lists: "sprites 391 and 393", "objects 12, 14 and 20", "object indices 814 and 241". (A
# singular word before a comma is an argument list, "sound 54, 0, false", never a list of assets.)
LIST = re.compile(r"\b((?:object|sprite|sound|room|path|shader|timeline|sequence|font)(?:s| assets| numbers| indices)) "
                  r"(\d+(?:(?:,? and |,? or |, )\d+)+)\b(?!\.\d)(?! ?(?:pixels|px|wide|high|frames|steps|seconds))")
# A numbered run named in order: "rooms 4 to 13 are `rm_a`, `rm_b`, ... and `rm_j`", "rooms 19 to 26,
# in the order `rm_a`, ...": the n-th name is the run's n-th number, where the counts agree.
RUN = re.compile(r"\b(object|sprite|sound|room|path|shader|timeline|sequence|font)s (\d+) to (\d+)(?: are|, in the order) "
                 r"((?:`[A-Za-z_][A-Za-z0-9_]*`(?:,? and |, )?)+)")
# Names of assets given without a number, by their kind's prefix ("path_" names are path functions,
# a name before "(" is a call).
NAMED = re.compile(r"`((?:obj|spr|snd|rm|fnt|sh|tl)_[A-Za-z0-9_]*[A-Za-z0-9])`")
NAMED_KIND = {"obj_": "object", "spr_": "sprite", "snd_": "sound", "rm_": "room", "fnt_": "font", "sh_": "shader",
              "tl_": "timeline"}
CITER = re.compile(r"`((?:obj|scr)_[A-Za-z0-9_]*)`")


def kind_of(word):
    return word.split()[0]


def named(kind, name):
    return name if name.startswith(KINDS[kind][1]) else None


def collect(paths):
    rows = set()
    names_cited = {}  # (kind, name) -> the first object or script whose text names it
    for path in paths:
        heading_citer = "-"
        with open(path, encoding="utf-8") as f:
            room_column = None  # a table's column of room numbers ("| entry | ... | `target` room |")
            for line in f:
                if line.startswith("#"):
                    m = CITER.search(line)
                    heading_citer = m.group(1) if m else "-"
                cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else None
                if cells is None:
                    room_column = None
                elif room_column is None:
                    room_column = next((i for i, c in enumerate(cells) if re.fullmatch(r"`[a-z_]+` room", c)), None)
                elif room_column < len(cells):
                    m = re.fullmatch(r"(\d+)(?: \(" + NAME + r"\))?", cells[room_column])
                    if m:
                        name = m.group(2) if m.group(2) and named("room", m.group(2)) else "-"
                        rows.add(("room", int(m.group(1)), name, heading_citer))
                names = {}
                for m in BEFORE.finditer(line):
                    kind = kind_of(m.group(2))
                    if named(kind, m.group(1)):
                        names[(kind, int(m.group(3)), m.start(2))] = m.group(1)
                for m in OWN_CLAUSE.finditer(line):
                    kind = kind_of(m.group(2))
                    if named(kind, m.group(1)):
                        names.setdefault((kind, int(m.group(3)), m.start(2)), m.group(1))
                for m in AFTER.finditer(line):
                    kind = kind_of(m.group(1))
                    if named(kind, m.group(3)):
                        names[(kind, int(m.group(2)), m.start(1))] = m.group(3)
                for m in PLAIN.finditer(line):
                    kind, number = kind_of(m.group(1)), int(m.group(2))
                    name = names.get((kind, number, m.start(1)), "-")
                    citers = [c.group(1) for c in CITER.finditer(line, 0, m.start()) if c.group(1) != name]
                    rows.add((kind, number, name, citers[-1] if citers else heading_citer))
                for m in NAMED.finditer(line):
                    kind = NAMED_KIND.get(m.group(1).split("_")[0] + "_")
                    if kind and not line[m.end():].startswith("("):
                        citers = [c.group(1) for c in CITER.finditer(line, 0, m.start()) if c.group(1) != m.group(1)]
                        names_cited.setdefault((kind, m.group(1)), citers[-1] if citers else heading_citer)
                for m in RUN.finditer(line):
                    kind, first, last = m.group(1), int(m.group(2)), int(m.group(3))
                    run_names = re.findall(r"`([A-Za-z_][A-Za-z0-9_]*)`", m.group(4))
                    if len(run_names) == last - first + 1 and all(named(kind, n) for n in run_names):
                        citers = [c.group(1) for c in CITER.finditer(line, 0, m.start())]
                        for i, name in enumerate(run_names):
                            rows.add((kind, first + i, name, citers[-1] if citers else heading_citer))
                for m in LIST.finditer(line):
                    word = m.group(1)
                    kind = word.split()[0] if " " in word else word[:-1]
                    citers = [c.group(1) for c in CITER.finditer(line, 0, m.start())]
                    for number in re.findall(r"\d+", m.group(2)):
                        if not any(r[0] == kind and r[1] == int(number) and r[2] != "-" for r in rows):
                            rows.add((kind, int(number), "-", citers[-1] if citers else heading_citer))
    # A name given with a number is checked through that number.
    numbered = {(kind, name) for kind, _, name, _ in rows}
    print("# kind number name cited_by   (collected by tools/gamedata/citations.py; checked against the tables)")
    for kind, number, name, citer in sorted(rows):
        print(f"{kind} {number} {name} {citer}")
    for (kind, name), citer in sorted(names_cited.items()):
        if (kind, name) not in numbered:
            print(f"{kind} - {name} {citer}")


def move(path, names, prefix, cited):
    """A row whose index no citation gave (1000 on, or any index no citation of its kind holds) goes
    to the index a citation gives its name, taking the place of that index's placeholder (obj_6)."""
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    at = {}  # name -> line number; index -> name
    by_index = {}
    for i, line in enumerate(lines):
        words = line.split(" #", 1)[0].split() if not line.lstrip().startswith("#") else []
        if words:
            at[words[1]] = i
            by_index[int(words[0])] = words[1]
    drop = set()
    for number, name in names.items():
        if name not in at or by_index.get(number) == name:
            continue
        old = int(lines[at[name]].split()[0])
        holder = by_index.get(number)
        if (old < 1000 and old in cited) or (holder is not None and holder != prefix + str(number)):
            continue
        if holder is not None:
            drop.add(at[holder])
        lines[at[name]] = lines[at[name]].replace(str(old), str(number), 1)
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(line for i, line in enumerate(lines) if i not in drop)


def fill(asset_dir):
    cited = {}
    named = collections.defaultdict(set)  # kind -> names cited without a number
    with open(os.path.join(asset_dir, "citations.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            kind, number, name, _ = line.split()
            if number == "-":
                named[kind].add(name)
            elif name != "-" or (kind, int(number)) not in cited:
                cited[(kind, int(number))] = name
    for kind, (table, _, prefix) in KINDS.items():
        path = os.path.join(asset_dir, table + ".txt")
        move(path, {n: name for (k, n), name in cited.items() if k == kind and name != "-"}, prefix,
             {n for (k, n) in cited if k == kind})
        have, have_names = set(), set()
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                for line in f:
                    words = line.split(" #", 1)[0].split() if not line.lstrip().startswith("#") else []
                    if words:
                        have.add(int(words[0]))
                        have_names.add(words[1])
        new = sorted(n for (k, n) in cited if k == kind and n not in have)
        have_names |= {cited[(kind, n)] for n in new}
        unnumbered = sorted(named[kind] - have_names)
        if not new and not unnumbered:
            continue
        with open(path, "a", encoding="utf-8") as f:
            if not have:
                f.write("# index  name  (cited assets; placeholders are named by their number)\n")
            for n in new:
                name = cited[(kind, n)]
                f.write(f"{n} {name if name != '-' else prefix + str(n)}\n")
            if unnumbered:
                # Named without a number: the indices after the table's, past the tests' own rows.
                at = max(have | set(new) | {FIRST_UNNUMBERED.get(kind, 0) - 1}) + 1
                f.write("# named assets no text gives a number for\n")
                for i, name in enumerate(unnumbered):
                    f.write(f"{at + i} {name}\n")


# Frame numbers the texts give a sprite: "sprite 638, frame 1", "(sprite asset 1261) | frames 0 to 3",
# "frame 2 of `spr_cape_spin`", "sprite asset 204 has 8 frames".
SPRITE = r"(?:sprite(?: asset)? (\d+)|`(spr_[A-Za-z0-9_]+)`)"
FRAME_AFTER = re.compile(SPRITE + r"\)?(?:,| \|)? (?:at )?(?:its )?frames? (\d+)(?: (?:to|and) (\d+))?\b")
FRAME_BEFORE = re.compile(r"\bframes? (\d+)(?: (?:to|and) (\d+))? of " + SPRITE)
FRAME_COUNT = re.compile(SPRITE + r"\)? has (\d+) frames\b")
# "(sprite asset 612), at least three frames, 16 pixels wide and 32 high with its origin at the
# top-left corner": its size, its origin where stated, and a frame count in words.
SIZE = re.compile(SPRITE + r"\)?(?:, at least (one|two|three|four|five|six|seven|eight) frames)?,? (\d+) pixels wide and "
                  r"(\d+) (?:pixels )?high( with its origin at the top-left corner)?")
COUNTS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8}


def frames(asset_dir, paths):
    """Sets frames= on every sprite row without one whose frames the texts number past its first, and
    size= and origin= where the texts state them and the row has none."""
    count = collections.Counter()
    stated = {}  # sprite -> key -> value
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for m in FRAME_AFTER.finditer(text):
            key = m.group(1) or m.group(2)
            count[key] = max(count[key], max(int(n) for n in m.groups()[2:] if n) + 1)
        for m in FRAME_BEFORE.finditer(text):
            key = m.group(3) or m.group(4)
            count[key] = max(count[key], max(int(n) for n in m.groups()[:2] if n) + 1)
        for m in FRAME_COUNT.finditer(text):
            key = m.group(1) or m.group(2)
            count[key] = max(count[key], int(m.group(3)))
        for m in SIZE.finditer(text):
            key = m.group(1) or m.group(2)
            stated[key] = {"size": f"{m.group(4)}x{m.group(5)}", **({"origin": "0,0"} if m.group(6) else {})}
            if m.group(3):
                count[key] = max(count[key], COUNTS[m.group(3)])
    path = os.path.join(asset_dir, "sprites.txt")
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    out = []
    for line in lines:
        words = line.split(" #", 1)[0].split()
        if words and not words[0].startswith("#"):
            keys = {w.split("=", 1)[0] for w in words[2:]}
            add = {k: v for k, v in {**stated.get(words[0], {}), **stated.get(words[1], {})}.items() if k not in keys}
            n = max(count.get(words[0], 0), count.get(words[1], 0))
            if 1 < n <= 256 and "frames" not in keys:
                add["frames"] = str(n)
            if add:
                body, sep, comment = line.rstrip("\n").partition(" #")
                line = f"{body.rstrip()}" + "".join(f" {k}={v}" for k, v in add.items()) + (f" #{comment}" if sep else "") + "\n"
        out.append(line)
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(out)


if __name__ == "__main__":
    run(__doc__, {"collect": (collect, 0, True), "fill": (fill, 1, False), "frames": (frames, 1, True)})
