"""What the table's scripts share: the design texts' sections, a table row, and the command line."""
import re
import sys

HEADING = re.compile(r"^# [A-Za-z]+ (\d+)\.(\d+): ", re.M)


def sections(paths):
    """(major, text) for every numbered section of the texts ('# <word> N.M: title')."""
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        heads = list(HEADING.finditer(text))
        for i, h in enumerate(heads):
            end = heads[i + 1].start() if i + 1 < len(heads) else len(text)
            yield int(h.group(1)), text[h.start():end]


def parse_row(line):
    """(index, name, [(key, value)], comment) of a table line, or None for a comment or blank line."""
    body, _, comment = line.rstrip("\n").partition(" #")
    words = body.split()
    if not words or words[0].startswith("#"):
        return None
    props = [tuple(w.split("=", 1)) for w in words[2:]]
    return int(words[0]), words[1], props, ("#" + comment) if comment else ""


def run(doc, commands):
    """Runs the command the arguments name: commands maps a name to (function, fixed, texts), the
    function taking its fixed arguments and, with texts, the list of one or more that follow.
    Anything else prints doc and exits with 2."""
    name, args = (sys.argv[1], sys.argv[2:]) if len(sys.argv) > 1 else ("", [])
    if name in commands:
        function, fixed, texts = commands[name]
        if len(args) == fixed and not texts:
            return function(*args)
        if len(args) > fixed and texts:
            return function(*args[:fixed], args[fixed:])
    print(doc, file=sys.stderr)
    sys.exit(2)
