#!/usr/bin/env python3
"""The game's name lists, written by the build from what game code names.

  gamenames.py library --out H --stamp S --game DIR [--include DIR ...] SOURCE ...
      H: the declarations of every v::, bi::, ext:: and scr:: name the library's sources name,
      directly or through the game headers they include. Rewritten only when it changes, so a
      library that names nothing new is not compiled again.
  gamenames.py union --header H --source C LIST ...
      H: every library's names (for the tests and tools that see the whole game); C: the one
      unit that defines the variable, built-in and extension records.
  gamenames.py tests --header H --source C --game-list G [--defined LIST ...] [--include DIR ...] SOURCE ...
      H: the game's names and those the tests' sources name besides; C: the records of the names
      only the tests use (less those a hand-kept LIST already defines).
"""
import argparse
import os
import re
import sys

KINDS = {"v": "TXL_DEFINE_VARIABLE", "bi": "TXL_DEFINE_BUILTIN", "ext": "TXL_DEFINE_EXTENSION",
         "scr": "TXL_DECLARE_SCRIPT"}
ORDER = ["v", "bi", "ext", "scr"]
NAME = re.compile(r"\b(v|bi|ext|scr)::([A-Za-z_][A-Za-z0-9_]*)")
# A script is named as scr::name or by its function, txl_Script_name.
SCRIPT_FUNCTION = re.compile(r"\btxl_Script_([A-Za-z_][A-Za-z0-9_]*)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')
LINE = re.compile(r"^(TXL_DEFINE_VARIABLE|TXL_DEFINE_BUILTIN|TXL_DEFINE_EXTENSION|TXL_DECLARE_SCRIPT)\((\w+)\)$", re.M)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)\(([^)]*)\)(.*)$", re.M)
PASTED = re.compile(r"\b(v|bi|ext|scr)::((?:\w+\s*##\s*)*\w+)|\btxl_Script_\s*##\s*((?:\w+\s*##\s*)*\w+)")


def macros_naming_parameters(code):
    """Function-like macros that build a name from a parameter (v::key, ext::name##_raw): for each,
    its parameters and the name templates of its body."""
    found = {}
    for name, params, body in DEFINE.findall(code):
        params = [p.strip() for p in params.split(",")]
        templates = [(kind or "scr", re.sub(r"\s*##\s*", "##", text or function))
                     for kind, text, function in PASTED.findall(body)]
        templates = [(kind, text) for kind, text in templates
                     if any(re.search(r"\b" + re.escape(p) + r"\b", text) for p in params if p)]
        if templates:
            found[name] = (params, templates)
    return found


def invocations(code, macro):
    """The argument lists of each use of the macro outside its own definition."""
    for m in re.finditer(r"(?<![\w#])" + macro + r"\s*\(", code):
        line_start = code.rfind("\n", 0, m.start()) + 1
        if re.match(r"[ \t]*#[ \t]*define", code[line_start:m.start()]):
            continue
        depth, args, current = 1, [], ""
        for ch in code[m.end():]:
            if ch == "(":
                depth += 1
            elif ch == ")":
                depth -= 1
                if depth == 0:
                    break
            if ch == "," and depth == 1:
                args.append(current.strip())
                current = ""
            else:
                current += ch
        args.append(current.strip())
        yield args


def scan(sources, include_dirs, game_root):
    """The names the sources use, directly or through the game headers they include."""
    names = {kind: set() for kind in KINDS}
    codes = []
    pending = [os.path.abspath(s) for s in sources]
    visited = set()
    while pending:
        path = pending.pop()
        if path in visited:
            continue
        visited.add(path)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for header in INCLUDE.findall(text):
            for base in [os.path.dirname(path)] + include_dirs:
                candidate = os.path.abspath(os.path.join(base, header))
                if os.path.isfile(candidate):
                    # Only game code's own headers: the façade's speak of names in general.
                    if candidate.startswith(game_root) and os.sep + "facade" + os.sep not in candidate:
                        pending.append(candidate)
                    break
        codes.append(STRING.sub('""', COMMENT.sub(" ", text)).replace("\\\n", " "))
    macros = {}
    for code in codes:
        macros.update(macros_naming_parameters(code))
    for code in codes:
        body_free = DEFINE.sub("", code)
        for kind, name in NAME.findall(body_free):
            names[kind].add(name)
        names["scr"].update(SCRIPT_FUNCTION.findall(body_free))
        for macro, (params, templates) in macros.items():
            for args in invocations(code, macro):
                values = dict(zip(params, args))
                for kind, template in templates:
                    parts = [values.get(part, part) for part in template.split("##")]
                    if all(re.fullmatch(r"\w+", part) for part in parts):
                        names[kind].add("".join(parts))
    return names


def lines(names, kinds=ORDER):
    return "".join(f"{KINDS[k]}({n})\n" for k in kinds for n in sorted(names[k]))


def library(args):
    game_root = os.path.abspath(args.game) + os.sep
    names = scan(args.sources, [os.path.abspath(d) for d in args.include], game_root)
    text = ("// Written by the build: every name this library's code uses (v::, bi::, ext::, scr::), and\n"
            "// obj::<name>. Declarations only; the game's one name unit defines them.\n"
            "#pragma once\n\n#include \"Facade.h\"\n#include \"Objects.h\"\n\n" + lines(names))
    write_if_changed(args.out, text)
    with open(args.stamp, "w", encoding="utf-8") as f:
        f.write("")


def read_lists(paths):
    names = {kind: set() for kind in KINDS}
    kind_of = {v: k for k, v in KINDS.items()}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for macro, name in LINE.findall(f.read()):
                names[kind_of[macro]].add(name)
    return names


def tests(args):
    game = read_lists([args.game_list])
    defined = read_lists(args.defined)
    used = scan(args.sources, [os.path.abspath(d) for d in args.include], os.path.abspath(args.game) + os.sep)
    every = {k: game[k] | used[k] for k in KINDS}
    own = {k: used[k] - game[k] - defined[k] for k in KINDS}
    write_if_changed(args.header,
                     "// Written by the build: the game's names and those the tests name besides.\n"
                     "#pragma once\n\n#include \"Facade.h\"\n#include \"Objects.h\"\n\n" + lines(every))
    write_if_changed(args.source,
                     "// Written by the build: the records of the names only the tests use.\n"
                     "#define TXL_NAMES_DEFINE\n#include \"Facade.h\"\n\n" + lines(own, ["v", "bi", "ext"]))


def union(args):
    names = read_lists(args.lists)
    write_if_changed(args.header,
                     "// Written by the build: every name the game's code uses, for the tests and tools that see\n"
                     "// the whole game. Game code includes its own library's list instead.\n"
                     "#pragma once\n\n#include \"Facade.h\"\n#include \"Objects.h\"\n\n" + lines(names))
    write_if_changed(args.source,
                     "// Written by the build: the game's one unit that defines its names' records.\n"
                     "#define TXL_NAMES_DEFINE\n#include \"Facade.h\"\n\n" + lines(names, ["v", "bi", "ext"]))


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="mode", required=True)
    lib = sub.add_parser("library")
    lib.add_argument("--out", required=True)
    lib.add_argument("--stamp", required=True)
    lib.add_argument("--game", required=True)
    lib.add_argument("--include", action="append", default=[])
    lib.add_argument("sources", nargs="+")
    uni = sub.add_parser("union")
    uni.add_argument("--header", required=True)
    uni.add_argument("--source", required=True)
    uni.add_argument("lists", nargs="+")
    tst = sub.add_parser("tests")
    tst.add_argument("--header", required=True)
    tst.add_argument("--source", required=True)
    tst.add_argument("--game-list", required=True)
    tst.add_argument("--game", required=True)
    tst.add_argument("--defined", action="append", default=[])
    tst.add_argument("--include", action="append", default=[])
    tst.add_argument("sources", nargs="+")
    args = parser.parse_args()
    {"library": library, "union": union, "tests": tests}[args.mode](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
