#!/usr/bin/env python3
"""The game's room code: every room's creation code and every placed instance's code entry the
design texts give, and the rows the asset table needs for them.

  roomcode.py collect TEXT...        prints the room code list (tools/gamedata/room_code.txt): one
                                     line per compiled function, "room entry kind function receiver",
                                     entry '-' and kind 'room' for the room's own creation code, kind
                                     'creation' or 'precreation' for a placed instance's; receiver: the
                                     object the texts name as the one that reads what the entry writes,
                                     '-' when they name none; and "room - layers NAME,... -" for the
                                     layers a room's code looks up by name
  roomcode.py fill ASSET_DIR LIST    gives each listed room's row its creation=, and each listed
                                     entry an instance row of its room with its code and object=- (the
                                     texts give no room's layout: which object each entry's instance
                                     is and where it stands), appended after the table's rows; and each
                                     room's row the looked-up layers it lacks ("Back_..." a background,
                                     any other an asset layer)

The functions come from the names the texts give (`txl_Room_<room>_Create`, `txl_RoomCC_<room>_<n>_Create`,
"`..._0_Create` to `..._8_Create`") and from the sections of room code (numbered 58): the table of
the rooms that have room code, and each room's table of entries ("| entry | kind | settings |",
"| room | entry | receiver | settings |"; "4 to 8", "7, 8, 9", "1 (pre-create)").
"""
import os
import re

from tabletools import parse_row, run, sections

ROOM_CODE_SECTION = 58
ROOM_FN = re.compile(r"`txl_Room_(rm_[A-Za-z0-9_]+?)_Create`")
ENTRY_FN = re.compile(r"`txl_RoomCC_(rm_[A-Za-z0-9_]+?)_(\d+)_(Create|PreCreate)`")
ENTRY_RANGE = re.compile(r"`txl_RoomCC_(rm_[A-Za-z0-9_]+?)_(\d+)_Create` to `txl_RoomCC_\1_(\d+)_Create`")
ENTRY_OBJECT = re.compile(r"`txl_RoomCC_(rm_[A-Za-z0-9_]+?)_(\d+)_(Create|PreCreate)`:[^\n]*?\bthe instance is an? `(obj_[A-Za-z0-9_]+)`")
PLACED_OBJECT = re.compile(r"\bPlaced instance (\d+) of `(rm_[A-Za-z0-9_]+)` is [^.`]{0,60}\(`(obj_[A-Za-z0-9_]+)`\)")
ROOM = re.compile(r"`(rm_[A-Za-z0-9_]+)`")
OBJECT = re.compile(r"`(obj_[A-Za-z0-9_]+)`")
KINDS = {"creation": "Create", "precreation": "PreCreate"}


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def kind_name(cell):
    """A receiver's kind as the texts word it: "star coins (7)" -> "star coin"."""
    text = re.sub(r"\(.*?\)|`[^`]*`|,.*", "", cell).strip().lower()
    return text[:-1] if text.endswith("s") and not text.endswith("ss") else text


def entries(cell):
    """The entry numbers of a cell: "4 to 8", "7, 8, 9", "1 (pre-create)", "5 to 16, 22"."""
    out = []
    for part in re.split(r",\s*|\s+and\s+", re.sub(r"\(.*?\)", "", cell)):
        m = re.fullmatch(r"\s*(\d+)(?:\s+to\s+(\d+))?\s*", part)
        if not m:
            return []
        first, last = int(m.group(1)), int(m.group(2) or m.group(1))
        out += range(first, last + 1) if last - first < 64 else []
    return out


def collect(paths):
    code = {}  # (room, entry or -1) -> (kind, function, object)
    receivers = {}  # a receiver's kind -> the object the texts name for it
    tables = []  # (room, entry numbers, kind, object named in the row, pre-create)
    layers = {}  # room -> the layer names its code looks up, in the order first given
    for major, text in sections(paths):
        for m in ROOM_FN.finditer(text):
            code[(m.group(1), -1)] = ("room", f"txl_Room_{m.group(1)}_Create", "-")
        for m in ENTRY_FN.finditer(text):
            kind = "creation" if m.group(3) == "Create" else "precreation"
            code.setdefault((m.group(1), int(m.group(2))), (kind, m.group(0).strip("`"), "-"))
        # "`txl_RoomCC_rm_a_5_Create`: ... (the instance is an `obj_x`, ...)",
        # "Placed instance 7 of `rm_a` is the map's day-night controller (`obj_x`)".
        for m in ENTRY_OBJECT.finditer(text):
            kind = "creation" if m.group(3) == "Create" else "precreation"
            code[(m.group(1), int(m.group(2)))] = (kind, f"txl_RoomCC_{m.group(1)}_{m.group(2)}_{m.group(3)}", m.group(4))
        for m in PLACED_OBJECT.finditer(text):
            tables.append((m.group(2), [int(m.group(1))], "", m.group(3), False))
        for m in ENTRY_RANGE.finditer(text):
            for n in range(int(m.group(2)), int(m.group(3)) + 1):
                code.setdefault((m.group(1), n), ("creation", f"txl_RoomCC_{m.group(1)}_{n}_Create", "-"))
        if major != ROOM_CODE_SECTION:
            continue
        header, lead, room_code_table = None, [], False
        for line in text.splitlines():
            if not line.startswith("|"):
                header = None
                if line.strip():
                    lead = [line] if line.startswith("`rm_") or "Room code of" in line or "laced" in line else lead + [line]
                continue
            row = cells(line)
            if header is None:
                header = [c.lower() for c in row]
                # "Room code of the level rooms (`txl_Room_<room>_Create`)": a table of rooms with room code.
                room_code_table = header[0] == "room" and "entry" not in header and "txl_Room_<room>_Create" in " ".join(lead)
                continue
            if set(line) <= set("|-: "):
                continue
            # "parallax controller `obj_parallax`", "level controller (`obj_levelcontrol`)", followed at most by a
            # reference in brackets; "| lighting controller | `obj_lightcontrol` |".
            for cell in row:
                m = re.fullmatch(r"([a-z][a-z -]{2,40}?) ?\(?`(obj_[A-Za-z0-9_]+)`(?:,? \(?[A-Z][a-z]+ [\d.]+\)?|\))?", cell)
                if m:
                    receivers.setdefault(kind_name(m.group(1)), m.group(2))
            if len(row) >= 2 and re.fullmatch(r"`obj_[A-Za-z0-9_]+`", row[1]) and re.fullmatch(r"[a-z][a-z -]+", row[0]):
                receivers.setdefault(kind_name(row[0]), row[1].strip("`"))
            if room_code_table:
                for room in ROOM.findall(row[0]):
                    code[(room, -1)] = ("room", f"txl_Room_{room}_Create", "-")
                continue
            if "entry" not in header:
                continue
            at = header.index("entry")
            if "room" in header and header.index("room") < at:
                rooms = ROOM.findall(row[header.index("room")])
            else:
                rooms = ROOM.findall(" ".join(lead))[:1]
            numbers = entries(row[at])
            if len(rooms) != 1 or not numbers:
                continue
            if "layer_get_id" in line or "the ids of" in line:  # `near` = the ids of "Back_4", "Back_3"
                found = layers.setdefault(rooms[0], [])
                found += [name for name in re.findall(r'"([A-Za-z_][A-Za-z0-9_]*)"', line) if name not in found]
            what = row[at + 1] if at + 1 < len(row) and header[at + 1] in ("kind", "receiver", "instance") else ""
            named = OBJECT.findall(what) or (OBJECT.findall(" ".join(lead))[:1] if not what else [])
            tables.append((rooms[0], numbers, kind_name(what), named[0] if len(named) == 1 else None,
                           "pre-create" in row[at]))
    for room, numbers, kind, named, pre in tables:
        obj = named or receivers.get(kind, "-")
        for n in numbers:
            kind_word = "precreation" if pre else "creation"
            code[(room, n)] = (kind_word, f"txl_RoomCC_{room}_{n}_{KINDS[kind_word]}", obj)
    print("# room entry kind function receiver   (the game's room code; generated by tools/gamedata/roomcode.py collect)")
    for (room, n), (kind, function, obj) in sorted(code.items()):
        print(f"{room} {'-' if n < 0 else n} {kind} {function} {obj}")
    for room, names in sorted(layers.items()):
        print(f"{room} - layers {','.join(names)} -")


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return [line.split() for line in f if line.strip() and not line.startswith("#")]


def fill(asset_dir, list_path):
    listed = read_list(list_path)
    path = os.path.join(asset_dir, "rooms.txt")
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    own = {room: function for room, entry, kind, function, _ in listed if kind == "room"}
    looked_up = {room: names.split(",") for room, entry, kind, names, _ in listed if kind == "layers"}
    out = []
    for line in lines:
        row = parse_row(line)
        if row:
            props = dict(row[2])
            add = [f"creation={own[row[1]]}"] if row[1] in own and "creation" not in props else []
            have = [layer.split(":")[0] for layer in props.get("layers", "").split(",") if layer]
            more = [f"{n}:{'background' if n.startswith('Back') else 'assets'}" for n in looked_up.get(row[1], []) if n not in have]
            if more:
                if "layers" in props:
                    line = line.replace(f"layers={props['layers']}", f"layers={props['layers']},{','.join(more)}", 1)
                else:
                    add.append(f"layers={','.join(more)}")
            if add:
                body, sep, comment = line.rstrip("\n").partition(" #")
                line = f"{body.rstrip()} {' '.join(add)}" + (f" #{comment}" if sep else "") + "\n"
        out.append(line)
    rooms = [row for row in map(parse_row, lines) if row]
    missing = sorted({room for room, *_ in listed} - {row[1] for row in rooms})
    if missing:  # a room only its code names
        out.append("# rooms only their code names\n")
        at = max([row[0] for row in rooms] + [-1]) + 1
        out += [f"{at + i} {room}" + (f" creation={own[room]}" if room in own else "") + "\n" for i, room in enumerate(missing)]
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(out)

    path = os.path.join(asset_dir, "instances.txt")
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    rows = [parse_row(line) for line in lines]
    have = {v for row in rows if row for k, v in row[2] if k in KINDS}
    next_index = max([row[0] for row in rows if row] + [-1]) + 1
    new = []
    # A pre-create entry right after a creation entry of the same receiver is taken as that instance's.
    previous = None
    for room, entry, kind, function, obj in listed:
        if kind in ("room", "layers") or function in have:
            continue
        if kind == "precreation" and previous and previous[0] == room and previous[1] == int(entry) - 1 and \
                previous[2] == obj != "-" and "precreation=" not in new[-1]:
            new[-1] = new[-1].rstrip("\n") + f" precreation={function}\n"
            previous = None
            continue
        new.append(f"{next_index} inst_{room}_{entry} room={room} object=- {kind}={function}\n")
        previous = (room, int(entry), obj)
        next_index += 1
    if new:
        with open(path, "a", encoding="utf-8") as f:
            f.write("# the rooms' code entries (roomcode.py fill); object - until the room's layout is known\n")
            f.writelines(new)


if __name__ == "__main__":
    run(__doc__, {"collect": (collect, 0, True), "fill": (fill, 2, False)})
