#!/usr/bin/env python3
"""The game's object list: every object of the game's design texts with its family, parent and
events, and the rows the asset table needs for them.

  objectlist.py collect TEXT...        prints the object list (tools/gamedata/game_objects.txt): one
                                       line per object, "name family parent-or-- Event,Event,...",
                                       the events those whose compiled functions the texts name
                                       (txl_Object_<object>_<Event>_<n>), then those they describe
  objectlist.py groups TEXT...         prints the object groups (tools/gamedata/object_groups.txt): the
                                       objects of each part of the game, under its heading, for the
                                       count of pending work per part
  objectlist.py fill ASSET_DIR LIST    adds to ASSET_DIR/objects.txt a bare row for every listed
                                       object without one, each listed event a row lacks, the
                                       parent where a row has none, and every row's family=
  objectlist.py overlay ASSET_DIR DIR  gives the rows of the overlay DIR that replace game objects
                                       the game rows' parent and events (as the reader requires)

The texts are split at their numbered headings ('# <word> N.M: title'); the number before the dot
names the family of everything the section defines.
"""
import collections
import os
import re

from tabletools import parse_row, run, sections

# The section number's first part -> the family of the game its objects belong to.
FAMILIES = {
    15: "terrain", 16: "player", 17: "player", 18: "player", 19: "level_control", 20: "blocks", 21: "blocks",
    22: "items", 23: "walkers", 42: "walkers", 43: "walkers", 24: "shells", 25: "shells", 26: "mount", 32: "hud",
    33: "front_end", 34: "dialogues", 35: "messages", 36: "world_map", 39: "platforms", 40: "platforms",
    41: "hazards", 44: "enemies", 45: "enemies", 46: "enemies", 47: "enemies", 48: "enemies", 49: "enemies",
    50: "enemies", 51: "enemies", 52: "enemies", 53: "effects", 54: "effects", 57: "cutscenes", 58: "room_code",
    # The libraries the game is written on (audio, rich text, tweening, sequences, paths and physics)
    # and the controller, helper and base sections.
    27: "libraries", 28: "libraries", 29: "libraries", 30: "libraries", 31: "libraries", 37: "libraries",
    38: "libraries", 55: "libraries", 56: "libraries",
}
# The line under a section's heading that names the part of the game it belongs to.
SUBSYSTEM = re.compile(r"^Subsystem: ([^.\n]+)\.", re.M)
FIRST_GAME_SECTION = 12  # the sections before are the engine's (the depth table only names objects)
BASE_FAMILY = "base"  # sections 0.x and 1-14: the controller, the helpers, physics and the enemy base
FIRST_NEW_INDEX = 7000  # an object without a cited index gets the next one from here

EVENT_WORDS = ("Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard", "Mouse", "Other", "Draw", "KeyPress",
               "KeyRelease", "CleanUp", "Gesture", "PreCreate")
COMPILED = re.compile(r"txl_Object_(obj_[A-Za-z0-9_]+?)_(" + "|".join(EVENT_WORDS) + r")_(obj_[A-Za-z0-9_]+|\d+)\b")
OBJECT = re.compile(r"`(obj_[A-Za-z0-9_]+)`")
NAME_OK = re.compile(r"obj_[A-Za-z0-9_]*[A-Za-z0-9]$")
# Parent links stated in a sentence: "`obj_a` ... is a child of (the enemy parent) `obj_b`",
# "`obj_a`, parent `obj_b`", "`obj_a` (parent `obj_b`)", "`obj_b` is the parent of `obj_a`".
CHILD_OF = re.compile(r"(?:\b(?:is|are) |[:,(] ?)(?:a |the )?(?:child(?:ren)?|child objects?) of (?:the [a-z -]+ )?"
                      r"`(obj_[A-Za-z0-9_]+)`")
PARENT_NAMED = re.compile(r"(?:[,(] ?parent|[Ii]ts parent(?: object)? is(?: the [a-z -]+)?|[Tt]heir (?:object )?parent is(?: the [a-z -]+)?)"
                          r" `(obj_[A-Za-z0-9_]+)`")
PARENT_OF = re.compile(r"`(obj_[A-Za-z0-9_]+)` is the parent(?: object)? of `(obj_[A-Za-z0-9_]+)`")
# "The parent object of `obj_a` is the enemy parent `obj_b`".
PARENT_OBJECT_OF = re.compile(r"[Tt]he parent(?: object)? of `(obj_[A-Za-z0-9_]+)` is (?:the [a-z -]+ )?`(obj_[A-Za-z0-9_]+)`")
# A parent named by its role alone ("a child of the block parent", "its parent is the
# enemy parent"), resolved through the role's name where the texts give it with the object
# ("the enemy parent `obj_enemyparent`").
ROLE = r"the ((?:[a-z-]+ ){1,2}parent)"
ROLE_NAMED = re.compile(r"\b" + ROLE + r"(?: object)?,? \(?`(obj_[A-Za-z0-9_]+)`")
CHILD_OF_ROLE = re.compile(r"(?:\b(?:is|are) |[:,(] ?)(?:a |an )?(?:child(?:ren)?|child objects?) of " + ROLE + r"\b(?! ?\(?`)")
PARENT_ROLE = re.compile(r"(?:[Ii]ts|[Tt]heir) parent(?: object)? is " + ROLE + r"\b(?! ?\(?`)")


# Properties the texts state of an object's row. Invisible: "`obj_a`: an invisible object",
# "(`obj_a`, an invisible object ...)", "markers `obj_a`, `obj_b`: invisible objects", "the invisible
# solid object `obj_a`"; persistent: "`obj_a`: the persistent game controller", "the persistent game
# controller `obj_a`"; the section's own object's sprite: "the object's own sprite, sprite 229",
# "the object's default sprite (the plain shell, sprite 1276)".
NAME = r"`(obj_[A-Za-z0-9_]+)`"
INVISIBLE = [re.compile(NAME + r"(?: \(object \d+\))?: (?:an?|the) invisible\b"),
             re.compile(r"\(" + NAME + r", an invisible\b"),
             re.compile(r"\binvisible (?:[a-z-]+ ){0,3}" + NAME)]
INVISIBLE_LIST = re.compile(r"((?:`obj_[A-Za-z0-9_]+`(?:,| and| or)? ?)+): invisible (?:[a-z -]+ )?objects?\b")
PERSISTENT = [re.compile(NAME + r"(?: \(object \d+\))?: the persistent\b"),
              re.compile(r"\bthe persistent (?:[a-z-]+ ){0,3}" + NAME)]
OWN_SPRITE = re.compile(r"\b(?:the object's|[Ii]ts) (?:own|default) sprite(?: is|,)? \(?(?:the [a-z ]+, )?sprite(?: asset)? (\d+)")

# Events the texts describe by name, as the table spells them: "the Draw event of `obj_backpack`",
# "`obj_x`'s End Step", "Events: Create, Alarm 1, Step and Draw" (of the section's own object), an
# events table's first column, "| `obj_noteblock` | Create, Step, Collision with `obj_modparent` |".
OTHER = {"room start": 4, "room end": 5, "game start": 2, "game end": 3, "animation end": 7, "outside room": 0,
         "intersect boundary": 1, "end of path": 8}
DRAW = {"draw gui begin": 74, "draw gui end": 75, "draw gui": 64, "draw begin": 72, "draw end": 73,
        "pre-draw": 76, "post-draw": 77, "draw": 0}
EVENT = (r"(Create|Destroy|Clean ?Up|Begin Step|End Step|Step|Draw GUI Begin|Draw GUI End|Draw GUI|Draw Begin|Draw End|"
         r"Pre-Draw|Post-Draw|Draw|Alarm \d+(?: to (?:Alarm )?\d+)?|[Uu]ser [Ee]vent \d+|Room Start|Room End|Game Start|"
         r"Game End|Animation End|Outside Room|Intersect Boundary|End of Path|[Cc]ollision (?:event )?with `obj_[A-Za-z0-9_]+`|"
         r"Key (?:Press|Release) (?:[A-Z]|F\d+)(?: and (?:[A-Z]|F\d+))?\b)")
KEYS = {**{chr(c): c for c in range(ord("A"), ord("Z") + 1)}, **{f"F{n}": 111 + n for n in range(1, 13)}}
# "its Create, Alarm 0 to Alarm 4 and Step events": the section's own object.
ITS_EVENTS = re.compile(r"\b[Ii]ts (?:own )?(" + EVENT + r"(?:(?:, |,? and )" + EVENT + r")*) events?\b")
USER_RANGE = re.compile(r"[Uu]ser [Ee]vents (\d+) (?:to|and) (\d+)")
EVENT_OF = re.compile(r"\b" + EVENT + r"(?: event)? of `(obj_[A-Za-z0-9_]+)`")
OWNS_EVENT = re.compile(r"`(obj_[A-Za-z0-9_]+)`'s (?:own )?" + EVENT + r"\b")
EVENT_IN_LIST = re.compile(r"(?<![A-Za-z_`])" + EVENT + r"(?![A-Za-z_])")
EVENTS_LINE = re.compile(r"^(?:- )?(?:\*\*)?(?:Its |The object's )?[Ee]vents(?: handled)?(?: of `(obj_[A-Za-z0-9_]+)`)?"
                         r"(?:, [a-z ]+)?(?:\*\*)?: (.*)")


def described(text):
    """The table's names of the events a phrase or list names (an alarm range gives each alarm)."""
    out = []
    for m in USER_RANGE.finditer(text):
        first, last = int(m.group(1)), int(m.group(2))
        out += [f"Other_{10 + n}" for n in ([first, last] if " and " in m.group(0) else range(first, last + 1))
                if last - first < 16]
    for m in EVENT_IN_LIST.finditer(text):
        word = m.group(1)
        low = word.lower()
        if low.startswith("alarm"):
            nums = [int(n) for n in re.findall(r"\d+", word)]
            out += [f"Alarm_{n}" for n in range(nums[0], nums[-1] + 1)] if nums[-1] - nums[0] < 12 else []
        elif low.startswith("user"):
            out.append(f"Other_{10 + int(word.split()[-1])}")
        elif low.startswith("key "):
            kind = "KeyPress" if low.startswith("key press") else "KeyRelease"
            out += [f"{kind}_{KEYS[k]}" for k in word.split()[2:] if k in KEYS]
        elif low.startswith("collision"):
            out.append("Collision_" + re.search(r"`(obj_[A-Za-z0-9_]+)`", word).group(1))
        elif low in OTHER:
            out.append(f"Other_{OTHER[low]}")
        elif low in DRAW:
            out.append(f"Draw_{DRAW[low]}")
        elif low in ("create", "destroy"):
            out.append(word.capitalize() + "_0")
        elif low.replace(" ", "") == "cleanup":
            out.append("CleanUp_0")
        elif low.endswith("step"):
            out.append({"begin step": "Step_1", "end step": "Step_2"}.get(low, "Step_0"))
    return out


# Labels that start the text of one event: "- Create event: ...", "2. Collision with `obj_a`, in order:",
# "Alarm 0 (the drop): ...", "End Step, in this order:", ". Alarm 1: ..." inside such a line; of the
# object the lines last turned to ("`obj_a`:", "`obj_a` events:", "Events of `obj_a`:", "`obj_a`, Collision with `obj_b`:"),
# the section's own before any.
LABEL = re.compile(r"^(?:- |\d+\. |\*\*)?" + EVENT + r"(?: event)?(?:\*\*)?(?: \([^)]*\))?(?:,? (?:in (?:this )?order|every step|each step))?:")
LABEL_MORE = re.compile(r"\. " + EVENT + r"(?: \([^)]*\))?: ")
OWNER_LINE = re.compile(r"(?:\*\*)?`(obj_[A-Za-z0-9_]+)`(?: \([^)`]*\))?(?: events(?: of its own)?)?(?:\*\*)?:\s*")
EVENTS_OF_LINE = re.compile(r"(?:\*\*)?(?:The )?[Ee]vents? of `(obj_[A-Za-z0-9_]+)`[^`:]*:(?:\*\*)?\s*")
OWNER_EVENT = re.compile(r"(?:\*\*)?`(obj_[A-Za-z0-9_]+)`,? " + EVENT + r"(?: event)?(?: \([^)]*\))?(?:,? in (?:this )?order)?(?:\*\*)?:\s*")
OWN_EVENTS_ARE = re.compile(r"\b[Ii]ts (?:own )?events are (" + EVENT + r"(?:(?:, |,? and )" + EVENT + r")*)")


def purpose_object(text):
    """The object a section is about: the first its opening paragraph names that is no parent named
    there ("The ghost (`obj_boo`) ...", not "a child of `obj_enemyparent`"), or None."""
    m = re.search(r"\*\*Purpose and setting\*\*\s*\n(.*?)(?:\n\n|$)", text, re.S)
    for name in OBJECT.finditer(m.group(1) if m else ""):
        if not re.search(r"(?:child(?:ren)? of|parent)[^`]{0,30}$", m.group(1)[:name.start()]):
            return name.group(1)
    return None


def labelled_events(text, own):
    """(object, event) for the event labels of a section's lines."""
    found = []
    owner = own
    for line in text.splitlines():
        m = OWNER_LINE.fullmatch(line.strip()) or EVENTS_OF_LINE.fullmatch(line.strip())
        if m:
            owner = m.group(1)
            continue
        m = OWNER_EVENT.fullmatch(line.strip())
        if m:
            owner = m.group(1)
            found += [(owner, e) for e in described(m.group(2))]
            continue
        m = LABEL.match(line)
        if m and owner:
            found += [(owner, e) for e in described(m.group(1))]
            found += [(owner, e) for more in LABEL_MORE.finditer(line) for e in described(more.group(1))]
    if own:
        for m in OWN_EVENTS_ARE.finditer(text):
            found += [(own, e) for e in described(m.group(1))]
    return found


def described_events(text, own):
    """(object, event) for the events a section's text describes; own: its one object, or None."""
    found = []
    for m in EVENT_OF.finditer(text):
        found += [(m.group(2), e) for e in described(m.group(1))]
    for m in OWNS_EVENT.finditer(text):
        found += [(m.group(1), e) for e in described(m.group(2))]
    if own:
        for m in ITS_EVENTS.finditer(text):
            # Only where "its" is plainly the object: "the object's variables, its Create ...", "It ... its".
            start = max(text.rfind(". ", 0, m.start()), text.rfind("\n", 0, m.start())) + 1
            sentence = text[start:m.start()].lstrip("- ")
            if "`obj_" not in sentence and ("object's" in sentence or sentence.startswith("It ")):
                found += [(own, e) for e in described(m.group(1))]
        for m in USER_RANGE.finditer(text):
            if re.search(r"(?:^|\n|\. |- )$", text[max(0, m.start() - 3):m.start()]):  # "User events 0 to 5: ..."
                found += [(own, e) for e in described(m.group(0))]
    table_owner = table_columns = None  # an events table's object, or its objects column by column
    lead = []  # the lines since the last table or heading: what a table that starts here is about
    for line in text.splitlines():
        if line.startswith(("#", "**")):
            lead = []
        elif line.strip() and not line.startswith("|"):
            lead.append(line)
        m = EVENTS_LINE.match(line)
        if m and (m.group(1) or own):
            found += [(m.group(1) or own, e) for e in described(m.group(2).split(". ")[0])]
            continue
        if line.startswith("|"):
            cells = [c.strip() for c in line.strip("|").split("|")]
            if cells and cells[0].lower() in ("event", "events") and all(
                    re.fullmatch(r"`obj_[A-Za-z0-9_]+`", c) for c in cells[1:]) and len(cells) > 1:
                table_columns = [c.strip("`") for c in cells[1:]]  # "| Event | `obj_spiny` | `obj_spiny_alt` |"
                table_owner = None
                lead = []
                continue
            if cells and cells[0].lower() in ("event", "events"):
                # The one object the lines before it name ("Events of `obj_water_tides`:"), or the
                # section's own when they name none.
                named = set(OBJECT.findall(" ".join(lead)))
                table_owner = named.pop() if len(named) == 1 else None if named else own
                lead = []
                continue
            if len(cells) >= 2 and re.fullmatch(r"`(obj_[A-Za-z0-9_]+)`", cells[0]) and re.fullmatch(
                    r"(?:" + EVENT + r"(?:,? (?:and )?|; )?)+", cells[1]):
                found += [(cells[0].strip("`"), e) for e in described(cells[1])]
            elif table_owner and re.fullmatch(EVENT + r"(?: \(.*\))?", cells[0].strip("*`")):
                found += [(table_owner, e) for e in described(cells[0])]
            elif table_columns and re.fullmatch(EVENT + r"(?: \(.*\))?", cells[0].strip("*`")):
                for obj, cell in zip(table_columns, cells[1:]):
                    # "enemy parent's", "`obj_spiny`'s", "the same as `obj_spiny`": inherited, none of its own.
                    plain = cell.strip("*_ ").lower()
                    if plain not in ("", "-", "\u2014", "\u2013", "none", "no", "not handled") and not re.fullmatch(
                            r"(?:the )?[a-z `_0-9]{0,40}'s|the same as .*|inherited", plain):
                        found += [(obj, e) for e in described(cells[0])]
        else:
            table_owner = table_columns = None
    return found


def parent_tables(text):
    """(object, parent, own events) of the rows of a table of objects and their parents: "| object
    | parent | own events |", "| Object | Index | Parent | Role |" (a parent "none" gives no row)."""
    header = None
    for line in text.splitlines():
        if not line.startswith("|"):
            header = None
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if header is None:
            header = [c.lower() for c in cells]
            continue
        if "object" not in header or "parent" not in header or len(cells) != len(header):
            continue
        obj = re.fullmatch(r"`(obj_[A-Za-z0-9_]+)`", cells[header.index("object")])
        parent = re.match(r"`(obj_[A-Za-z0-9_]+)`", cells[header.index("parent")])
        own = [i for i, h in enumerate(header) if h in ("own events", "events of its own")]
        if obj and parent:
            yield obj.group(1), parent.group(1), described(cells[own[0]]) if own else []


def event_name(word, sub):
    return f"{word}_{sub}"


def gather(paths):
    """What the texts say of each object: (events, families, groups, parents, props, named)."""
    events = collections.defaultdict(list)      # object -> events, in the order first given
    families = collections.defaultdict(collections.Counter)  # object -> family -> weight
    groups = collections.defaultdict(collections.Counter)  # object -> heading of its part of the game -> weight
    parents = collections.defaultdict(collections.Counter)
    props = collections.defaultdict(dict)  # object -> key -> value the texts state
    named = set()
    texts = list(sections(paths))
    roles = collections.defaultdict(collections.Counter)  # "enemy parent" -> the objects given with it
    for _, text in texts:
        for m in ROLE_NAMED.finditer(text):
            roles[m.group(1)][m.group(2)] += 1
    role_object = {role: objs.most_common(1)[0][0] for role, objs in roles.items()}
    for major, text in texts:
        family = FAMILIES.get(major, BASE_FAMILY)
        heading = SUBSYSTEM.search(text) if major >= FIRST_GAME_SECTION else None
        heading = heading.group(1) if heading else None

        def weigh(obj, weight):
            families[obj][family] += weight
            if heading:
                groups[obj][heading] += weight
        own = []
        for m in COMPILED.finditer(text):
            obj, ev = m.group(1), event_name(m.group(2), m.group(3))
            if ev not in events[obj]:
                events[obj].append(ev)
            if major > 0:
                weigh(obj, 10)  # where its code is described
            if obj not in own:
                own.append(obj)
        for m in OBJECT.finditer(text):
            if NAME_OK.match(m.group(1)):
                named.add(m.group(1))
                if major > 0:
                    weigh(m.group(1), 1)
        for pattern in INVISIBLE:
            for m in pattern.finditer(text):
                props[m.group(1)]["visible"] = "0"
        for m in INVISIBLE_LIST.finditer(text):
            for obj in OBJECT.findall(m.group(1)):
                props[obj]["visible"] = "0"
        for pattern in PERSISTENT:
            for m in pattern.finditer(text):
                props[m.group(1)]["persistent"] = "1"
        if major == 0:
            continue  # the summaries of other sections state no links or events of their own
        about = own[0] if len(own) == 1 else purpose_object(text) if not own else None
        # Not in a table's row (of one look among several) nor in a condition ("if the object's own sprite is").
        sprites = {m.group(1) for line in text.splitlines() if not line.startswith("|")
                   for m in OWN_SPRITE.finditer(line) if not line[:m.start()].endswith("if ")}
        if about and len(sprites) == 1:
            props[about]["sprite"] = sprites.pop()  # an index: the fill names its row
        # The section's own object: the one whose compiled events it gives, or the first it names.
        first = [o for o in OBJECT.findall(text) if NAME_OK.match(o)][:1]
        subject = own[0] if len(own) == 1 else first[0] if not own and first else None
        # Sections that name compiled functions name every event so; the others label them.
        labelled = labelled_events(text, purpose_object(text)) if not own else []
        for obj, ev in described_events(text, subject) + labelled:
            if not NAME_OK.match(obj) or ev == "Collision_" + obj:
                continue
            if ev not in events[obj]:
                events[obj].append(ev)
            if obj not in own:
                weigh(obj, 5)  # where its events are described
        for obj, parent, evs in parent_tables(text):
            parents[obj][parent] += 2  # a table of objects and their parents says it plainly
            for ev in evs:
                if ev not in events[obj]:
                    events[obj].append(ev)
        for sentence in re.split(r"(?<=[.;])\s+|\n", text):
            for m in PARENT_OF.finditer(sentence):
                parents[m.group(2)][m.group(1)] += 1
            for m in PARENT_OBJECT_OF.finditer(sentence):
                parents[m.group(1)][m.group(2)] += 1
            for pattern in (CHILD_OF, PARENT_NAMED, CHILD_OF_ROLE, PARENT_ROLE):
                for m in pattern.finditer(sentence):
                    parent = m.group(1) if pattern in (CHILD_OF, PARENT_NAMED) else role_object.get(m.group(1))
                    if not parent:
                        continue
                    before = [o for o in OBJECT.findall(sentence[:m.start()]) if o != parent]
                    # "It is a child of ...", "Its parent is ...", "The gate is a child of ...": the
                    # section's own object ("the children of ..." never is).
                    start = sentence.lstrip("- ")
                    # "The switch is a carried object, a child of ...", "The rider is an enemy (a child of ...)".
                    about_own = len(own) == 1 and (start.startswith(("It ", "Its ")) or (
                        start.startswith(("The ", "This ")) and (re.match(r"(?:is an? |is the )", m.group(0).lstrip()) or
                                                                 re.fullmatch(r"(?:The|This) (?:[a-z-]+ ){0,3}[a-z-]+ is an? [a-z -]+[,(: ]*",
                                                                             start[:start.find(m.group(0))] + m.group(0)[:1]))))
                    # A table row is about the object of its first cell.
                    if sentence.startswith("|"):
                        before = before[:1]
                    children = before[-1:] if before else own[:1] if about_own else []
                    for child in children:
                        parents[child][parent] += 1
    named |= set(events)
    return events, families, groups, parents, props, named


def collect(paths):
    events, families, _, parents, props, named = gather(paths)
    print("# name family parent events [key=value,...]   (the game's objects; generated by tools/gamedata/objectlist.py collect)")
    for obj in sorted(named):
        family = families[obj].most_common(1)[0][0] if families[obj] else BASE_FAMILY
        parent = parents[obj].most_common(1)[0][0] if parents[obj] else "-"
        if parent == obj or parent not in named:
            parent = "-"
        stated = ",".join(f"{k}={v}" for k, v in sorted(props[obj].items()))
        print(f"{obj} {family} {parent} {','.join(events[obj]) or '-'}" + (f" {stated}" if stated else ""))


def groups(paths):
    """Prints the object groups (tools/gamedata/object_groups.txt): one line per part of the game,
    "Heading: obj_a obj_b ...", in the texts' order, each object in the part where most is said of it."""
    _, _, weights, _, _, named = gather(paths)
    order = []
    for _, text in sections(paths):
        m = SUBSYSTEM.search(text)
        if m and m.group(1) not in order:
            order.append(m.group(1))
    members = collections.defaultdict(list)
    for obj in sorted(named):
        if weights[obj]:
            members[weights[obj].most_common(1)[0][0]].append(obj)
    print("# heading: objects   (the game's objects by the part of the game they belong to; generated by"
          " tools/gamedata/objectlist.py groups)")
    for heading in order:
        if members[heading]:
            print(f"{heading}: {' '.join(members[heading])}")


def read_list(path):
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, family, parent, evs, *stated = line.split()
            out[name] = (family, parent, [] if evs == "-" else evs.split(","),
                         dict(kv.split("=", 1) for kv in stated[0].split(",")) if stated else {})
    return out


def loops(name, parent, parent_of):
    seen = {name}
    while parent != "-":
        if parent in seen:
            return True
        seen.add(parent)
        parent = parent_of.get(parent, "-")
    return False


def fill(asset_dir, list_path):
    listed = read_list(list_path)
    path = os.path.join(asset_dir, "objects.txt")
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    rows = {}
    for i, line in enumerate(lines):
        row = parse_row(line)
        if row:
            rows[row[1]] = (i, row)
    parent_of = {name: dict(row[2]).get("parent", "-") for name, (_, row) in rows.items()}
    with open(os.path.join(asset_dir, "sprites.txt"), encoding="utf-8") as f:
        sprite_names = {row[0]: row[1] for row in map(parse_row, f) if row}
    used = {row[0] for _, row in rows.values()}
    # Past the table's and the tests' own rows (6200 on), so a new row never takes a test object's index.
    next_index = max(used | {FIRST_NEW_INDEX - 1}) + 1
    new_lines = []
    for name in sorted(listed):
        if name not in rows:
            new_lines.append(f"{next_index} {name}\n")
            rows[name] = (None, (next_index, name, [], ""))
            parent_of[name] = "-"
            next_index += 1
    # Parents first (a parent the table lacks is none), so that loops are refused before writing.
    for name, (family, parent, _, _) in listed.items():
        if parent != "-" and parent in rows and parent_of.get(name, "-") == "-" and not loops(name, parent, parent_of):
            parent_of[name] = parent
    out_rows = {}
    for name, (at, (index, _, props, comment)) in rows.items():
        p = dict(props)
        order = [k for k, _ in props]
        family, _, evs, stated = listed.get(name, (None, "-", [], {}))
        for key, value in stated.items():  # a sprite is given by its index
            value = sprite_names.get(int(value)) if key == "sprite" else value
            if value and key not in p:
                p[key] = value
                tail = [k for k in ("events", "family") if k in order]  # the properties stay before them
                order.insert(order.index(tail[0]) if tail else len(order), key)
        if parent_of.get(name, "-") != "-" and "parent" not in p:
            p["parent"] = parent_of[name]
            order.insert(0, "parent")
        have = p.get("events", "").split(",") if p.get("events") else []
        for ev in evs:
            if ev.startswith("Collision_") and ev[len("Collision_"):] not in rows:
                continue  # a collision with an object no row holds cannot be written
            if ev not in have:
                have.append(ev)
        if have:
            if "events" not in p:
                order.append("events")
            p["events"] = ",".join(have)
        if family:
            if "family" not in p:
                order.append("family")
            p["family"] = family
        text = f"{index} {name}" + "".join(f" {k}={p[k]}" for k in order)
        out_rows[name] = text + (" " + comment if comment else "") + "\n"
    result = []
    for i, line in enumerate(lines):
        row = parse_row(line)
        result.append(out_rows[row[1]] if row else line)
    if new_lines:
        result.append("# the game's other objects, at indices from 7000 on (no index is cited for them)\n")
        for line in new_lines:
            result.append(out_rows[line.split()[1]])
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(result)


def overlay(asset_dir, overlay_dir):
    """The overlay's rows that replace game objects take the game rows' parent and events."""
    game, index_of = {}, {}
    with open(os.path.join(asset_dir, "objects.txt"), encoding="utf-8") as f:
        for line in f:
            row = parse_row(line)
            if row:
                game[row[0]] = (row[1], dict(row[2]))
                index_of[row[1]] = row[0]
    path = os.path.join(overlay_dir, "objects.txt")
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    out = []
    for line in lines:
        row = parse_row(line)
        if row and row[1] in index_of and row[0] >= 1000 and row[0] not in game:
            row = (index_of[row[1]],) + row[1:]  # the game's row moved to its cited index
        if row and row[0] in game and game[row[0]][0] == row[1]:
            index, name, props, comment = row
            theirs = game[index][1]
            keep = [(k, v) for k, v in props if k not in ("parent", "events")]
            props = ([("parent", theirs["parent"])] if "parent" in theirs else []) + keep + (
                [("events", theirs["events"])] if "events" in theirs else [])
            line = f"{index} {name}" + "".join(f" {k}={v}" for k, v in props) + (" " + comment if comment else "") + "\n"
        out.append(line)
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(out)


if __name__ == "__main__":
    run(__doc__, {"collect": (collect, 0, True), "groups": (groups, 0, True), "fill": (fill, 2, False), "overlay": (overlay, 2, False)})
