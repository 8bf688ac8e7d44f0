#!/usr/bin/env python3
"""The game's name lists, written by the build from what game code names.

  gamenames.py library --out H --stamp S --game DIR [--objects TABLE ...] [--include DIR ...]
                       [--follow DIR ...] SOURCE ...
      H: the declarations of every v::, bi::, ext:: and scr:: name the library's sources name,
      directly or through the game headers they include (and those under each --follow folder:
      a test program's own), and the index of every obj:: name they name (from the object tables).
      Rewritten only when it changes, so a library that names nothing new, and no object whose
      row changed, is not compiled again.
  gamenames.py union --header H --source C [--objects TABLE ...] LIST ...
      H: every library's names and every object's index (for the tests and tools that see the
      whole game); C: the one unit that defines the variable, built-in and extension records.
  gamenames.py tests --header H --source C --game-list G [--objects TABLE ...] [--defined LIST ...]
                     [--include DIR ...] SOURCE ...
      H: the game's names and those the tests' sources name besides, every object's index; C: the
      records of the names only the tests use (less those a hand-kept LIST already defines).
An object named in several tables is listed once, at its first table's index.
"""
import argparse
import glob
import os
import re
import sys

KINDS = {"v": "TXL_DEFINE_VARIABLE", "bi": "TXL_DEFINE_BUILTIN", "ext": "TXL_DEFINE_EXTENSION",
         "scr": "TXL_DECLARE_SCRIPT"}
ORDER = ["v", "bi", "ext", "scr"]
NAME = re.compile(r"\b(v|bi|ext|scr|obj)::([A-Za-z_][A-Za-z0-9_]*)")
# A script is named as scr::name or by its function, txl_Script_name.
SCRIPT_FUNCTION = re.compile(r"\btxl_Script_([A-Za-z_][A-Za-z0-9_]*)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')
# An object row of a table: its index, then its name.
OBJECT_ROW = re.compile(r"^[ \t]*([0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)", re.M)
LINE = re.compile(r"^(TXL_DEFINE_VARIABLE|TXL_DEFINE_BUILTIN|TXL_DEFINE_EXTENSION|TXL_DECLARE_SCRIPT)\((\w+)\)$", re.M)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def clean(code):
    """The code without comments and string contents, its continued lines joined."""
    return STRING.sub('""', COMMENT.sub(" ", code)).replace("\\\n", " ")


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
PASTED = re.compile(r"\b(v|bi|ext|scr|obj)::((?:\w+\s*##\s*)*\w+)|\btxl_Script_\s*##\s*((?:\w+\s*##\s*)*\w+)")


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


def scan(sources, include_dirs, game_root, follow=()):
    """The names the sources use, directly or through the game headers they include (and the
    headers under the follow folders), and the objects named through the façade's macros (a
    collision event names its other object)."""
    roots = [game_root] + [os.path.abspath(f) + os.sep for f in follow]
    names = {kind: set() for kind in KINDS}
    names["obj"] = set()
    codes = []
    pending = [os.path.abspath(s) for s in sources]
    visited = set()
    while pending:
        path = pending.pop()
        if path in visited:
            continue
        visited.add(path)
        text = read(path)
        for header in INCLUDE.findall(text):
            for base in [os.path.dirname(path)] + include_dirs:
                candidate = os.path.abspath(os.path.join(base, header))
                if os.path.isfile(candidate):
                    # Only game code's own headers: the façade's speak of names in general.
                    if (any(candidate.startswith(r) for r in roots) and
                            os.sep + "facade" + os.sep not in candidate):
                        pending.append(candidate)
                    break
        codes.append(clean(text))
    macros = {}
    for header in sorted(glob.glob(os.path.join(game_root, "facade", "*.h"))):
        macros.update(facade_object_macros(header))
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


def facade_object_macros(path):
    """The façade header's macros that name an object from a parameter."""
    found = {}
    for macro, (params, templates) in macros_naming_parameters(clean(read(path))).items():
        templates = [(kind, text) for kind, text in templates if kind == "obj"]
        if templates:
            found[macro] = (params, templates)
    return found


def object_indices(tables):
    indices = {}
    for table in tables:
        for index, name in OBJECT_ROW.findall(read(table)):
            indices.setdefault(name, int(index))
    return indices


def lines(names, kinds=ORDER):
    return "".join(f"{KINDS[k]}({n})\n" for k in kinds for n in sorted(names[k]))


def object_lines(indices, names=None):
    """obj::<name> = index for the named objects (every one when names is None); a name no table
    has is left out, for the compiler to report where it is used."""
    listed = sorted(indices if names is None else names & indices.keys())
    if not listed:
        return ""
    return ("\nnamespace obj {\n" + "".join(f"inline constexpr int32_t {n} = {indices[n]};\n" for n in listed) +
            "}  // namespace obj\n")


def library(args):
    game_root = os.path.abspath(args.game) + os.sep
    names = scan(args.sources, [os.path.abspath(d) for d in args.include], game_root, args.follow)
    text = ("// Written by the build: every name this library's code uses (v::, bi::, ext::, scr::), and\n"
            "// the index of each object it names. Declarations only; the game's one name unit defines them.\n"
            "#pragma once\n\n#include \"Facade.h\"\n\n" + lines(names) +
            object_lines(object_indices(args.objects), names["obj"]))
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
                     "#pragma once\n\n#include \"Facade.h\"\n\n" + lines(every) + object_lines(object_indices(args.objects)))
    write_if_changed(args.source,
                     "// Written by the build: the records of the names only the tests use.\n"
                     "#define TXL_NAMES_DEFINE\n#include \"Facade.h\"\n\n" + lines(own, ["v", "bi", "ext"]))


def union(args):
    names = read_lists(args.lists)
    write_if_changed(args.header,
                     "// Written by the build: every name the game's code uses, for the tests and tools that see\n"
                     "// the whole game. Game code includes its own library's list instead.\n"
                     "#pragma once\n\n#include \"Facade.h\"\n\n" + lines(names) + object_lines(object_indices(args.objects)))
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
    lib.add_argument("--objects", action="append", default=[])
    lib.add_argument("--follow", action="append", default=[])
    lib.add_argument("sources", nargs="+")
    uni = sub.add_parser("union")
    uni.add_argument("--header", required=True)
    uni.add_argument("--source", required=True)
    uni.add_argument("--objects", action="append", default=[])
    uni.add_argument("lists", nargs="+")
    tst = sub.add_parser("tests")
    tst.add_argument("--header", required=True)
    tst.add_argument("--source", required=True)
    tst.add_argument("--game-list", required=True)
    tst.add_argument("--game", required=True)
    tst.add_argument("--defined", action="append", default=[])
    tst.add_argument("--include", action="append", default=[])
    tst.add_argument("--objects", action="append", default=[])
    tst.add_argument("sources", nargs="+")
    args = parser.parse_args()
    {"library": library, "union": union, "tests": tests}[args.mode](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
