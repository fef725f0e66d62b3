#!/usr/bin/env python3
"""Writes the two world templates of the level, world_0.json and world_1.json, beside this file.

The map is laid out on one grid of pointy-topped hexagon tiles (axial cells, 1.15 from centre to
corner, as content/scenes/README.md places them). Each world is a main hexagon that always stands
and a ring of segments around it, cut by angle:

  world 0   the start area (cells within 3 of the origin), then five segments in the ring 4 .. 6
            from it: north, east, south-east, south-west and west; the west one is the bridge
  world 1   a landing hexagon 14 cells west-north-west of the origin (cells within 2 of it), then
            six segments in the ring 3 .. 6 round it, the first facing world 0; a short arm of
            three cells joins that first segment to world 0's bridge, the only place the worlds
            touch

Round each main hexagon lies its safe area: the main zone, safe from radiation, drawn as a
yellow fence, and inside it the spawn pad's safe zone, where the scanner rests, drawn as a white
line.

What the game reads of a world is described in the generated files' header. Run it after changing
the layout; the files are generated, so edit the numbers here rather than there:

    python3 content/templates/make_worlds.py
"""
import json
import math
import os

SIZE = 1.15
SQRT3 = math.sqrt(3.0)
DIRECTIONS = [(1, 0), (1, -1), (0, -1), (-1, 0), (-1, 1), (0, 1)]
ORIGIN = (0, 0)
WORLD1_CENTRE = (-14, 7)
HERE = os.path.dirname(os.path.abspath(__file__))


def distance(a, b):
    dq, dr = a[0] - b[0], a[1] - b[1]
    return (abs(dq) + abs(dr) + abs(dq + dr)) // 2


def world_xz(cell):
    return (SIZE * SQRT3 * (cell[0] + cell[1] / 2.0), SIZE * 1.5 * cell[1])


def angle_of(cell, centre=ORIGIN):
    x, z = world_xz(cell)
    cx, cz = world_xz(centre)
    return math.degrees(math.atan2(z - cz, x - cx)) % 360.0


def in_arc(a, low, high):
    a, low, high = a % 360.0, low % 360.0, high % 360.0
    return low <= a < high if low < high else (a >= low or a < high)


def neighbours(cell):
    return [(cell[0] + d[0], cell[1] + d[1]) for d in DIRECTIONS]


def r3(v):
    return round(v, 3)


def r6(v):
    """Tile centres keep six decimals: neighbours must lie exactly side by side."""
    return round(v, 6)


# Regions -----------------------------------------------------------------------------------------

def regions():
    """The regions of the map by name: the two main hexagons and the segments in opening order."""
    cells = [(q, r) for q in range(-40, 40) for r in range(-40, 40)]
    found = {"W0Main": {c for c in cells if distance(c, ORIGIN) <= 3}}
    ring0 = [c for c in cells if 4 <= distance(c, ORIGIN) <= 6]
    for k, (low, high) in enumerate([(54, 126), (-18, 54), (-90, -18), (-162, -90), (126, 198)]):
        found["W0S%d" % k] = {c for c in ring0 if in_arc(angle_of(c), low, high)}
    found["W1Main"] = {c for c in cells if distance(c, WORLD1_CENTRE) <= 3}
    ring1 = [c for c in cells if 4 <= distance(c, WORLD1_CENTRE) <= 6]
    facing = angle_of(ORIGIN, WORLD1_CENTRE)
    for k in range(6):
        low, high = facing - 30 - 60 * k, facing + 30 - 60 * k
        found["W1S%d" % k] = {c for c in ring1 if in_arc(angle_of(c, WORLD1_CENTRE), low, high)}
    # The arm: the three free cells between the bridge and world 1 nearest the line joining the
    # two centres.
    taken = set().union(*found.values())
    between = [c for c in cells if c not in taken
               and any(n in found["W0S4"] for n in neighbours(c))
               and any(n in found["W1S0"] for n in neighbours(c))]
    wx, wz = world_xz(WORLD1_CENTRE)
    length = math.hypot(wx, wz)

    def off_line(c):
        x, z = world_xz(c)
        return abs(x * wz - z * wx) / length

    found["W1S0"] |= set(sorted(between, key=off_line)[:3])
    owner = {}
    for name, members in found.items():
        for c in members:
            assert c not in owner, (c, name, owner[c])
            owner[c] = name
    return found, owner


def check(found, owner):
    """The rules the layout must keep: consecutive segments joined, worlds touching only at the
    bridge."""
    def shared(a, b):
        return sum(1 for c in found[a] for n in neighbours(c) if n in found[b])
    for world, count in (("W0", 5), ("W1", 6)):
        for k in range(count - 1):
            assert shared("%sS%d" % (world, k), "%sS%d" % (world, k + 1)) >= 3, (world, k)
    for a in found:
        for b in found:
            if a.startswith("W0") and b.startswith("W1") and shared(a, b):
                assert (a, b) == ("W0S4", "W1S0"), (a, b)


# Content pieces ----------------------------------------------------------------------------------

WALL_TEMPLATE = "templates/hex_edge_wall.json"
GATE_TEMPLATE = "templates/gate.json"
ENTRANCE_TEMPLATE = "templates/world_entrance.json"


def edge_rotation(normal_degrees):
    """Yaw that turns local +Z to the horizontal direction `normal_degrees` (from +X towards +Z)."""
    return r3((90.0 - normal_degrees) % 360.0)


def edge_between(cell, other):
    """The midpoint of the edge between two neighbouring cells and the direction from `cell` to
    `other`, in degrees."""
    a, b = world_xz(cell), world_xz(other)
    return ((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0), math.degrees(math.atan2(b[1] - a[1],
                                                                                b[0] - a[0]))


def wall_groups(edges, lift=0.0):
    """Walls on `edges` ((inside cell, outside cell) pairs), just outside each edge, grouped in one
    instances entry per yaw."""
    groups = {}
    for cell, other in edges:
        (x, z), heading = edge_between(cell, other)
        rad = math.radians(heading)
        position = [r3(x + 0.15 * math.cos(rad)), r3(-lift), r3(z + 0.15 * math.sin(rad))]
        yaw = edge_rotation(heading) % 180.0
        groups.setdefault(r3(yaw), []).append(position)
    out = []
    for yaw in sorted(groups):
        out.append({"instances": {"template": WALL_TEMPLATE, "name": "Wall%d" % round(yaw),
                                  "rotation": [0, yaw, 0], "positions": sorted(groups[yaw])}})
    return out


class World:
    """One world template being written."""

    def __init__(self, index, found, owner):
        self.index = index
        self.name = "World%d" % index
        self.prefix = "W%d" % index
        self.found = found
        self.owner = owner
        self.segments = sorted((n for n in found if n.startswith(self.prefix + "S")),
                               key=lambda n: int(n[len(self.prefix) + 1:]))
        self.children = {}   # cell -> list of child entries
        self.gates = {}      # segment name -> (kind, path)

    def path(self, region, cell=None, *rest):
        parts = [self.name, "Main" if region.endswith("Main") else "Segment" + region[3:]]
        if cell is not None:
            parts.append(tile_name(cell))
        return "/".join(parts + list(rest))

    def add_child(self, cell, entry):
        self.children.setdefault(cell, []).append(entry)

    def boundary(self, a, b):
        """The edges between regions a and b as (cell in a, cell in b)."""
        return [(c, n) for c in sorted(self.found[a]) for n in neighbours(c)
                if n in self.found.get(b, ())]


def tile_name(cell):
    return "Hex_%d_%d" % cell


def middle_edge(edges):
    """The edge nearest the middle of a boundary."""
    points = [edge_between(a, b)[0] for a, b in edges]
    mx = sum(p[0] for p in points) / len(points)
    mz = sum(p[1] for p in points) / len(points)
    return min(edges, key=lambda e: math.hypot(edge_between(*e)[0][0] - mx,
                                               edge_between(*e)[0][1] - mz))


def place_gate(world, segment, toward, kind, price):
    """A gate on the tile of `segment` at the middle of its boundary with `toward`, facing it."""
    cell, other = middle_edge(world.boundary(segment, toward))
    (x, z), heading = edge_between(cell, other)
    tx, tz = world_xz(cell)
    rad = math.radians(heading)
    # Half-way between the tile's centre and the edge, so the gate stands on its own tile.
    local = [r3(0.5 * SQRT3 / 2 * SIZE * math.cos(rad)), 0, r3(0.5 * SQRT3 / 2 * SIZE * math.sin(rad))]
    name = "Gate" if kind == "segment" else "WorldGate"
    world.add_child(cell, {
        "template": GATE_TEMPLATE, "name": name, "position": local,
        "rotation": [0, edge_rotation(heading), 0],
        "overrides": [{"component": "UnlockGexComponent", "fields": {"cost": price}},
                      {"object": "Price", "component": "WorldText", "fields": {"text": str(price)}}],
    })
    return world.path(segment, cell, name)


def place_entrance(world, host, point, zone, label, toward_degrees, span):
    """A world entrance on tile `host` at the world point `point`: a trigger volume `span` long
    across the way in, facing `toward_degrees`, between two posts under a sign."""
    hx, hz = world_xz(host)
    half = r3(span / 2.0)
    world.add_child(host, {
        "template": ENTRANCE_TEMPLATE, "name": "Entrance",
        "position": [r3(point[0] - hx), 0, r3(point[1] - hz)],
        "rotation": [0, edge_rotation(toward_degrees), 0],
        "overrides": [
            {"component": "ZoneEntrance", "fields": {"ZoneID": zone}},
            {"component": "BoxCollider", "fields": {"size": [r3(span), 2.0, 1.2]}},
            {"object": "Left", "component": "MeshRenderer", "fields": {"offset": [-half, 1.3, 0]}},
            {"object": "Right", "component": "MeshRenderer", "fields": {"offset": [half, 1.3, 0]}},
            {"object": "Banner", "component": "MeshRenderer",
             "fields": {"scale": [r3(span + 0.3), 0.35, 0.12]}},
            {"object": "Sign", "component": "WorldText", "fields": {"text": label}},
        ],
    })


# Safe areas --------------------------------------------------------------------------------------

# The tags the radiation and safe-zone systems are given in the level.
MAIN_TAG = "MainZone"
SAFE_TAG = "SafeZone"
# Half the distance between opposite sides of the hexagons drawn round the main area (where the
# machines stand; safe from radiation) and round the spawn pad (where the scanner rests). Both are
# centred on the main hexagon, with corners towards the main area's corner cells; the main one
# stays on the main area's tiles, whose jagged edge lies 5.75 .. 6.3 out along each side's normal.
# The pad is small: the first step off it switches the scanner on, and walks round the start area
# (the tutorial's deposit, the machines) stay clear of it.
MAIN_HALF = 5.7
SAFE_HALF = 0.6
# The character's zone volume, a sphere of this radius at its centre, overlaps a volume as soon
# as it touches it: each volume lies this much inside its drawn line, so safety ends at the line.
ZONE_RADIUS = 0.3
# The volumes are thin slabs round the height of the character's centre (which stands at 1.02 on
# a tile), so that goods lying on the floor never pair with them.
VOLUME_CENTRE = 1.1
VOLUME_HEIGHT = 0.8
HAZARD_YELLOW = [0.98, 0.78, 0.1, 1]
HAZARD_DARK = [0.16, 0.15, 0.14, 1]
REST_WHITE = [0.95, 0.97, 0.98, 1]


def hexagon_sides(half):
    """The six sides of a hexagon with corners at 0, 60, ... degrees: (midpoint, normal in
    degrees, length) each."""
    length = 2.0 * half * math.tan(math.radians(30.0))
    sides = []
    for k in range(6):
        normal = 30.0 + 60.0 * k
        rad = math.radians(normal)
        sides.append(((half * math.cos(rad), half * math.sin(rad)), normal, length))
    return sides


def zone_volume(name, tag, half):
    """A trigger volume tagged `tag`: a hexagonal slab whose sides lie ZONE_RADIUS inside the
    hexagon of half-width `half`. The collider's prism is pointy-topped, hence the 30 degree turn
    that puts its corners where the drawn hexagon has them."""
    radius = (half - ZONE_RADIUS) / math.cos(math.radians(30.0))
    return {"name": name, "tag": tag, "rotation": [0, 30, 0], "components": [
        {"type": "HexPrismCollider", "fields": {"isTrigger": True, "radius": r3(radius),
                                                "height": VOLUME_HEIGHT,
                                                "center": [0, VOLUME_CENTRE, 0]}}]}


def stripe(midpoint, normal, length, width, color):
    """A flat line painted on the tiles along one side."""
    return {"type": "MeshRenderer", "fields": {
        "mesh": "Box", "color": color, "offset": [r3(midpoint[0]), 0.02, r3(midpoint[1])],
        "rotation": [0, edge_rotation(normal), 0], "scale": [r3(length), 0.03, width],
        "castShadows": False}}


def safe_area(centre_cell):
    """The safe area round a world's main hexagon: the main zone's volume with a hazard fence
    (a yellow line with striped posts at its corners and along its sides), and the spawn pad's
    safe zone with a white line. Only renderers and two trigger volumes: nothing blocks walking."""
    cx, cz = world_xz(centre_cell)
    fence = []
    for (x, z), normal, length in hexagon_sides(MAIN_HALF):
        fence.append(stripe((x, z), normal, length, 0.16, HAZARD_YELLOW))
        along = math.radians(normal + 90.0)
        # Posts at both corners' side of the line and two between, a little inside it.
        inward = math.radians(normal + 180.0)
        for t in (-0.5, -1.0 / 6.0, 1.0 / 6.0):
            px = x + t * length * math.cos(along) + 0.12 * math.cos(inward)
            pz = z + t * length * math.sin(along) + 0.12 * math.sin(inward)
            fence.append({"type": "MeshRenderer", "fields": {
                "mesh": "Cylinder", "color": HAZARD_YELLOW, "offset": [r3(px), 0.3, r3(pz)],
                "scale": [0.14, 0.6, 0.14]}})
            fence.append({"type": "MeshRenderer", "fields": {
                "mesh": "Cylinder", "color": HAZARD_DARK, "offset": [r3(px), 0.45, r3(pz)],
                "scale": [0.15, 0.12, 0.15], "castShadows": False}})
    rest = [stripe(m, n, length, 0.07, REST_WHITE) for m, n, length in hexagon_sides(SAFE_HALF)]
    return {"name": "SafeArea", "position": [r6(cx), 0, r6(cz)], "children": [
        zone_volume("MainZone", MAIN_TAG, MAIN_HALF),
        zone_volume("SafeZone", SAFE_TAG, SAFE_HALF),
        {"name": "Fence", "components": fence},
        {"name": "RestLine", "components": rest},
    ]}


# Deposits and props ------------------------------------------------------------------------------

DEPOSITS = {
    "rock": "templates/deposit_plain.json",
    "rock!": "templates/deposit_radioactive.json",
    "wood": "templates/deposit_wood.json",
    "wood!": "templates/deposit_wood_radioactive.json",
}


def inner(world, region, avoid):
    """Cells of `region` that share no edge with another segment (the map's outer edge and the
    main hexagon are allowed), not in `avoid`."""
    members = world.found[region]
    return [c for c in sorted(members, key=lambda c: (angle_of(c), distance(c, ORIGIN)))
            if all(n in members or world.owner.get(n, "Main").endswith("Main")
                   for n in neighbours(c)) and c not in avoid]


def place_deposits(world, region, kinds, richer, avoid, least=None):
    """Deposits of `kinds` on the inner tiles of `region`, two cells apart and away from
    `avoid`; as many of them as there is room for, at least `least` (all by default)."""
    least = len(kinds) if least is None else least
    options = [c for c in inner(world, region, avoid)
               if all(distance(c, other) >= 2 for other in avoid)]

    def pick(start, chosen):
        if len(chosen) == len(kinds):
            return chosen
        for i in range(start, len(options)):
            if all(distance(options[i], other) >= 2 for other in chosen):
                found = pick(i + 1, chosen + [options[i]])
                if found:
                    return found
        return None

    while True:
        chosen = pick(0, [])
        if chosen or len(kinds) <= least:
            break
        kinds = kinds[:-1]
    assert chosen, (region, "has no room for", len(kinds), "deposits")
    for cell, kind in zip(chosen, kinds):
        entry = {"template": DEPOSITS[kind], "name": ("Radioactive" if kind.endswith("!") else "")
                 + ("Wood" if kind.startswith("wood") else "Rock") + "Deposit",
                 "position": [0, 0.2, 0]}
        if richer:
            count = 15 if kind.endswith("!") else 10
            entry["overrides"] = [{"component": "ResourceComponent",
                                   "fields": {"resourceCount": count}}]
        world.add_child(cell, entry)
    return chosen


def place_props(world, region, kinds, taken, every):
    """Props on the cells of `region` that face the outside, pushed towards the outer edge."""
    edge_cells = [c for c in sorted(world.found[region], key=angle_of)
                  if any(n not in world.owner for n in neighbours(c)) and c not in taken]
    for i, cell in enumerate(edge_cells[::every]):
        outside = [n for n in neighbours(cell) if n not in world.owner]
        (x, z), heading = edge_between(cell, outside[0])
        rad = math.radians(heading)
        kind = kinds[i % len(kinds)]
        world.add_child(cell, {"template": kind, "name": kind,
                               "position": [r3(0.55 * math.cos(rad)), 0, r3(0.55 * math.sin(rad))],
                               "rotation": [0, (37 * i) % 360, 0]})


# Writing -----------------------------------------------------------------------------------------

def tile_entry(world, cell, shade_prefix):
    x, z = world_xz(cell)
    shade = (cell[0] - cell[1]) % 3
    entry = {"template": "%s%d" % (shade_prefix, shade), "name": tile_name(cell),
             "position": [r6(x), 0, r6(z)]}
    if cell in world.children:
        entry["children"] = world.children[cell]
    return entry


def rise_order(world, region, entry_point):
    """The segment's tiles from the one nearest where walkers come in outwards."""
    ex, ez = entry_point
    return sorted(world.found[region],
                  key=lambda c: (math.hypot(world_xz(c)[0] - ex, world_xz(c)[1] - ez), c))


def write_world(world, main_shades, segment_shades, templates, entries, header, machines=()):
    main = world.prefix + "Main"
    main_centre = ORIGIN if world.index == 0 else WORLD1_CENTRE
    children = [{"name": "Main", "children": [
        tile_entry(world, c, main_shades)
        for c in sorted(world.found[main], key=lambda c: (distance(c, main_centre), c))]
        + list(machines)}]
    fields = {"segments": [], "mainGex": world.path(main, main_centre)}
    for index, segment in enumerate(world.segments):
        entry = entries[segment]
        tiles = [tile_entry(world, c, segment_shades)
                 for c in rise_order(world, segment, entry)]
        void_edges = [(n, c) for c in sorted(world.found[segment]) for n in neighbours(c)
                      if n in world.owner and world.owner[n] != segment]
        # The walls stand just inside the segment: outside the neighbour's edge.
        void = {"name": "Void", "position": [0, 1, 0], "children": wall_groups(void_edges, 1.0)}
        component = {"voidCollider": world.path(segment, None, "Void")}
        kind, gate = world.gates.get(segment, (None, None))
        if kind == "segment":
            component["unlock"] = gate
        elif kind == "world":
            component["newWorldUnlock"] = gate
        if kind != "segment":
            component["last"] = True
        fields["segments"].append(world.path(segment))
        children.append({"name": "Segment%d" % index,
                         "components": [{"type": "SegmentComponent", "fields": component}],
                         "children": tiles + [void]})
    outer = [(c, n) for region in [main] + world.segments for c in sorted(world.found[region])
             for n in neighbours(c) if n not in world.owner]
    children.append({"name": "Border", "children": wall_groups(outer)})
    children.append(safe_area(main_centre))
    document = {"type": "Template", "templates": templates,
                "object": {"name": world.name,
                           "components": [{"type": "WorldComponent", "fields": fields}],
                           "children": children}}
    path = os.path.join(HERE, "world_%d.json" % world.index)
    with open(path, "w") as out:
        out.write(header)
        out.write(format_json(document))
        out.write("\n")


def format_json(value, indent=0):
    """JSON with short arrays and objects kept on one line, so the file stays readable."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 100:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + format_json(v, indent + 2) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list):
        items = [pad + format_json(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return flat


def shade_templates(prefix, base, colors, rise=None):
    out = {}
    for i, color in enumerate(colors):
        overrides = [{"component": "MeshRenderer", "fields": {"color": color}}]
        if rise:
            overrides.append({"object": "RiseFX", "component": "ParticleEffect", "fields": rise})
        out["%s%d" % (prefix, i)] = {"template": base, "overrides": overrides}
    return out


HEADER = """// Generated by make_worlds.py beside this file: edit the layout there and run it again.
//
// {title}
//
// The world's root carries the WorldComponent: its segments in opening order and its main
// hexagon, where the character stands at start-up and after a death. "Main" holds the tiles that
// always stand. Each "SegmentN" carries a SegmentComponent; its direct children are its tiles, in
// the order they rise (nearest to where walkers come in first), and "Void", the walls that keep
// walkers off the segment while it is down, on every edge it shares with another region. Gates,
// deposits, entrances and props stand on tiles, so they rise with them and a gate is never a
// direct child of its segment. "Border" holds the walls on the map's outer edges. "SafeArea"
// round the main hexagon holds the main zone's volume (tagged "MainZone", safe from radiation)
// inside the yellow fence, and the spawn pad's safe zone (tagged "SafeZone", where the scanner
// rests) inside the white line; each volume lies just inside its line, so safety ends where it is
// drawn.
"""


def main():
    found, owner = regions()
    check(found, owner)
    w0 = World(0, found, owner)
    w1 = World(1, found, owner)

    # Gates: each segment's towards the next, the bridge's towards world 1.
    prices0 = [10, 13, 17, 22]
    prices1 = [40, 52, 67, 87, 113]
    for k, price in enumerate(prices0):
        w0.gates["W0S%d" % k] = ("segment", place_gate(w0, "W0S%d" % k, "W0S%d" % (k + 1),
                                                        "segment", price))
    w0.gates["W0S4"] = ("world", place_gate(w0, "W0S4", "W1S0", "world", 150))
    for k, price in enumerate(prices1):
        w1.gates["W1S%d" % k] = ("segment", place_gate(w1, "W1S%d" % k, "W1S%d" % (k + 1),
                                                        "segment", price))

    # Entrances: across the arm on world 1's side, and two tiles further back on world 0's.
    arm = sorted(c for c in found["W1S0"] if any(n in found["W0S4"] for n in neighbours(c)))
    toward1 = angle_of(WORLD1_CENTRE)
    ends = [world_xz(c) for c in arm]
    span = max(math.hypot(a[0] - b[0], a[1] - b[1]) for a in ends for b in ends) + SQRT3 * SIZE
    host1 = arm[len(arm) // 2]
    place_entrance(w1, host1, world_xz(host1), 1, "WORLD 2", toward1, span)
    back = math.radians(toward1 + 180.0)
    step = 2 * SQRT3 * SIZE
    x1, z1 = world_xz(host1)
    point0 = (x1 + step * math.cos(back), z1 + step * math.sin(back))
    host0 = min(found["W0S4"], key=lambda c: math.hypot(world_xz(c)[0] - point0[0],
                                                        world_xz(c)[1] - point0[1]))
    place_entrance(w0, host0, point0, 0, "WORLD 1", toward1 + 180.0, span)

    # Where walkers come into each segment: through the gate that opens it (the start area for
    # the first segment).
    def entry_points(world, first_entry):
        points = {}
        for k, segment in enumerate(world.segments):
            if k == 0:
                points[segment] = first_entry
            else:
                cell, other = middle_edge(world.boundary(world.segments[k - 1], segment))
                points[segment] = edge_between(cell, other)[0]
        return points

    bridge_cell, arm_cell = middle_edge(w0.boundary("W0S4", "W1S0"))
    entries0 = entry_points(w0, (0.0, 0.0))
    entries1 = entry_points(w1, edge_between(bridge_cell, arm_cell)[0])

    # Deposits: plain and radioactive, rock and wood; more and richer in world 1.
    gate_cells = {c for c in w0.children} | {c for c in w1.children}
    plans0 = {"W0S0": ["rock!", "wood", "rock", "wood!"], "W0S1": ["rock", "wood!", "rock!"],
              "W0S2": ["wood", "rock!", "rock"], "W0S3": ["rock!", "wood", "wood!"],
              "W0S4": ["rock!", "wood"]}
    taken = set(gate_cells)
    for region, kinds in plans0.items():
        taken |= set(place_deposits(w0, region, kinds, False, gate_cells))
    plans1 = {"W1S%d" % k: ["rock!", "wood!", "rock", "wood"] for k in range(6)}
    for region, kinds in plans1.items():
        taken |= set(place_deposits(w1, region, kinds, True, gate_cells, least=3))

    # Props along the outer walls: sandstone and dry scrub in world 0, crystals and black spires
    # in world 1.
    for region in w0.segments:
        place_props(w0, region, ["Boulder", "Scrub"], taken, 3)
    for region in w1.segments:
        place_props(w1, region, ["Crystal", "Spire"], taken, 2)
    # Crystals on the landing hexagon's far side, away from its machines and the way in.
    for i, cell in enumerate(sorted((c for c in found["W1Main"]
                                     if distance(c, WORLD1_CENTRE) == 3
                                     and in_arc(angle_of(c, WORLD1_CENTRE), 60, 120)),
                                    key=lambda c: angle_of(c, WORLD1_CENTRE))[::2]):
        w1.add_child(cell, {"template": "Crystal", "name": "Crystal", "position": [0, 0, 0],
                            "rotation": [0, (53 * i) % 360, 0]})

    grass = [[0.53, 0.73, 0.36, 1], [0.47, 0.68, 0.33, 1], [0.58, 0.77, 0.4, 1]]
    sand = [[0.8, 0.72, 0.47, 1], [0.75, 0.67, 0.43, 1], [0.84, 0.77, 0.52, 1]]
    basalt = [[0.27, 0.27, 0.32, 1], [0.24, 0.24, 0.29, 1], [0.3, 0.3, 0.36, 1]]
    ash = [[0.5, 0.45, 0.58, 1], [0.45, 0.41, 0.53, 1], [0.55, 0.5, 0.63, 1]]
    dust = {"color": [1, 0.9, 0.55, 1], "endColor": [0.85, 0.7, 0.4, 0]}
    glow = {"color": [0.55, 1, 0.6, 1], "endColor": [0.2, 0.7, 0.9, 0]}

    props0 = {
        "Boulder": {"name": "Boulder", "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Icosphere", "color": [0.66, 0.55, 0.42, 1],
                                                "offset": [0, 0.2, 0], "scale": [0.9, 0.6, 0.75]}},
            {"type": "MeshRenderer", "fields": {"mesh": "Icosphere", "color": [0.6, 0.5, 0.38, 1],
                                                "offset": [0.35, 0.12, 0.25],
                                                "scale": [0.45, 0.3, 0.4]}}]},
        "Scrub": {"name": "Scrub", "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Cone", "color": [0.55, 0.5, 0.25, 1],
                                                "offset": [0, 0.3, 0], "scale": [0.7, 0.6, 0.7]}},
            {"type": "MeshRenderer", "fields": {"mesh": "Cone", "color": [0.48, 0.44, 0.22, 1],
                                                "offset": [0.25, 0.2, -0.2],
                                                "scale": [0.45, 0.4, 0.45]}}]},
    }
    props1 = {
        "Crystal": {"name": "Crystal", "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Cone", "color": [0.35, 0.95, 0.6, 1],
                                                "offset": [0, 0.55, 0], "scale": [0.35, 1.1, 0.35],
                                                "castShadows": False}},
            {"type": "MeshRenderer", "fields": {"mesh": "Cone", "color": [0.3, 0.8, 0.95, 1],
                                                "offset": [0.28, 0.35, 0.15],
                                                "rotation": [0, 0, -18], "scale": [0.25, 0.7, 0.25],
                                                "castShadows": False}},
            {"type": "MeshRenderer", "fields": {"mesh": "Cone", "color": [0.4, 1, 0.7, 1],
                                                "offset": [-0.22, 0.3, -0.18],
                                                "rotation": [15, 0, 12], "scale": [0.22, 0.6, 0.22],
                                                "castShadows": False}}]},
        "Spire": {"name": "Spire", "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Cone", "color": [0.12, 0.11, 0.14, 1],
                                                "offset": [0, 0.8, 0], "scale": [0.5, 1.6, 0.5]}},
            {"type": "MeshRenderer", "fields": {"mesh": "Cone", "color": [0.16, 0.14, 0.18, 1],
                                                "offset": [0.3, 0.45, 0.1],
                                                "scale": [0.3, 0.9, 0.3]}}]},
    }
    templates0 = dict(shade_templates("Grass", "templates/hex_tile.json", grass))
    templates0.update(shade_templates("Sand", "templates/segment_tile.json", sand, dust))
    templates0.update(props0)
    templates1 = dict(shade_templates("Basalt", "templates/hex_tile.json", basalt))
    templates1.update(shade_templates("Ash", "templates/segment_tile.json", ash, glow))
    templates1.update(props1)

    write_world(w0, "Grass", "Sand", templates0, entries0, HEADER.format(
        title="World 0: the grass start area with the machines round it (the level places them),"
              "\n// and five sandy segments in a ring round it; the fifth, west, is the bridge to"
              " world 1."))
    # World 1 has machines of its own on its landing hexagon, placed as the level places world 0's
    # round the start: the refinery on the left, the squeezer on the right, both facing the middle.
    cx, cz = world_xz(WORLD1_CENTRE)
    machines1 = [
        {"template": "templates/refinery.json", "name": "Refinery",
         "position": [r3(cx - 4.3), 0, r3(cz + 1.2)], "rotation": [0, 90, 0]},
        {"template": "templates/squeezer.json", "name": "Squeezer",
         "position": [r3(cx + 4.3), 0, r3(cz + 1.2)], "rotation": [0, -90, 0]},
    ]
    write_world(w1, "Basalt", "Ash", templates1, entries1, HEADER.format(
        title="World 1: a black basalt landing hexagon west of world 0 and six ash-violet"
              " segments\n// with glowing crystals in a ring round it, richer in resources; the"
              " first is joined to\n// world 0's bridge by a short arm. The landing has a refinery"
              " and a squeezer of its own."),
                machines1)


if __name__ == "__main__":
    main()
