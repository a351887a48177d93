#!/usr/bin/env python3
"""Writes the pattern templates, pattern data, packaged levels, environments with their prop skins, finish
block data and the levels catalogue. Run from the repository root: python3 content/patterns/generate_patterns.py

Track conventions (pattern-local frame, +z is the running direction, +y up):
- the walking surface is at y = 0 unless a platform says otherwise; ground boxes are 1 unit thick, on layer 9;
- the track is TRACK_WIDTH wide, centred on x = 0, and the path nodes run along x = 0;
- walls the runner must vault are layer 0 boxes across the full width, WALL_HEIGHT tall (the runner's wall probe
  looks 1 unit above its feet, so anything taller than 1 stops it; a vault with the shortest pole climbs about
  5 units and carries the runner some 18 units forward at the running speed of about 9 units per second);
- holes up to VAULT_GAP are cleared by a vault, longer ones (up to GLIDE_GAP) need a glide;
- rails hang RAIL_HEIGHT above the walking surface (the runner grinds 1.9 below the rail);
- every pattern with a hole has a void plane VOID_DEPTH below its walking surface.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

TRACK_WIDTH = 5.0
WALL_HEIGHT = 2.4
WALL_THICKNESS = 1.0
VAULT_GAP = 10.0
GLIDE_GAP = 20.0
RAIL_HEIGHT = 4.4
VOID_DEPTH = 3.0
GROUND_LAYER = 9
MAX_NODE_STEP = 28.0

GROUND = "#E9E4D8"
GROUND_EDGE = "#C9C2B2"
PLATFORM = "#7FB7E6"
PLATFORM_SIDE = "#5B8FBF"
WALL = "#F0624D"
RAIL = "#FFC83D"
RAIL_POST = "#5A5F6B"
MARK = "#4A4E57"
BOOST = "#35C4B5"
BOOST_MARK = "#E8FFF9"


class Doc:
    """One pattern template document being built."""

    def __init__(self, name, ptype, intent):
        self.name = name
        self.ptype = ptype
        self.intent = intent
        self.next_id = 1
        self.children = []
        self.nodes = []  # (id, position)
        self.voids = []
        self.rail_groups = []
        self.props = []
        self.end_id = None
        self.spawn_id = None

    def nid(self):
        self.next_id += 1
        return self.next_id

    # ---- geometry -------------------------------------------------------------------------------------------

    def box(self, name, pos, size, color, layer=GROUND_LAYER, yaw=0.0, collider=True, static=True, parent=None):
        obj = {
            "name": name,
            "layer": layer,
            "static": static,
            "transform": {"position": r3(pos), "rotation": [0, r(yaw), 0], "scale": r3(size)},
            "components": [{"type": "MeshRenderer", "meshName": "Cube"}, {"type": "TrackPaint", "color": color}],
        }
        if collider:
            obj["components"].append({"type": "BoxCollider"})
        (parent if parent is not None else self.children).append(obj)
        return obj

    def ground(self, z0, z1, y=0.0, width=TRACK_WIDTH, color=GROUND, x=0.0):
        """A straight stretch of walking surface from z0 to z1 with its top at y."""
        length = z1 - z0
        self.box("Ground", (x, y - 0.5, (z0 + z1) / 2), (width, 1.0, length), color)

    def segment(self, a, b, y=0.0, width=TRACK_WIDTH, color=GROUND, overlap=0.6):
        """Walking surface between two x-z points (for bends)."""
        dx, dz = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dz) + overlap
        yaw = math.degrees(math.atan2(dx, dz))
        self.box("Ground", ((a[0] + b[0]) / 2, y - 0.5, (a[1] + b[1]) / 2), (width, 1.0, length), color, yaw=yaw)

    def platform(self, z0, z1, top, color=PLATFORM, face_wall=True):
        """A raised block standing on the ground: walkable top, and a wall face the runner bumps into."""
        self.box("Platform", (0, top / 2, (z0 + z1) / 2), (TRACK_WIDTH, top, z1 - z0), color)
        if face_wall:
            self.box("PlatformFace", (0, (top - 0.1) / 2, z0 - 0.05), (TRACK_WIDTH, top - 0.1, 0.3), PLATFORM_SIDE,
                     layer=0)

    def wall(self, z, height=WALL_HEIGHT, y=0.0, width=TRACK_WIDTH):
        self.box("Wall", (0, y + height / 2, z), (width, height, WALL_THICKNESS), WALL, layer=0)

    def node(self, x, y, z):
        node_id = self.nid()
        self.nodes.append((node_id, (x, y, z)))
        return node_id

    def end(self, x, y, z, yaw=0.0):
        self.end_id = self.nid()
        self.children.append({"name": "EndPoint", "transform": {"id": self.end_id, "position": r3((x, y, z)),
                                                                "rotation": [0, r(yaw), 0]}})

    def spawn(self, z=3.0, y=0.0):
        self.spawn_id = self.nid()
        self.children.append({"name": "SpawnPoint", "transform": {"id": self.spawn_id, "position": r3((0, y, z))}})

    def void(self, y=-VOID_DEPTH, z=0.0):
        vid = self.nid()
        self.voids.append(vid)
        self.children.append({"name": "VoidPoint", "transform": {"id": vid, "position": r3((0, y, z))}})

    def rail(self, start_node, end_node, points, height=RAIL_HEIGHT):
        """A rail group from start_node to end_node with rails through the given x-z points."""
        group_id = self.nid()
        rails = []
        for i in range(len(points) - 1):
            a, b = points[i], points[i + 1]
            end_id = self.nid()
            dx, dz = b[0] - a[0], b[1] - a[1]
            length = math.hypot(dx, dz)
            yaw = math.degrees(math.atan2(dx, dz))
            rails.append({
                "name": "Rail",
                "transform": {"position": r3((a[0], height, a[1])), "rotation": [0, r(yaw), 0]},
                "components": [{"type": "Rail", "endPoint": {"ref": end_id}}],
                "children": [
                    {"name": "End", "transform": {"id": end_id, "position": [0, 0, r(length)]}},
                    # A round pipe lying along the rail: from behind the runner it reads as a rail running
                    # under the camera, not as a slab.
                    {"name": "Bar", "static": True,
                     "transform": {"position": [0, 0, r(length / 2)], "rotation": [90, 0, 0],
                                   "scale": [0.12, r(length / 2), 0.12]},
                     "components": [{"type": "MeshRenderer", "meshName": "Cylinder"},
                                    {"type": "TrackPaint", "color": RAIL, "emission": "#3A2A00"}]},
                ],
            })
        posts = []
        for (x, z) in (points[0], points[-1]):
            posts.append({"name": "Post", "static": True,
                          "transform": {"position": r3((x + TRACK_WIDTH / 2 + 0.3, height / 2, z)),
                                        "scale": [0.3, r(height / 2), 0.3]},
                          "components": [{"type": "MeshRenderer", "meshName": "Cylinder"},
                                         {"type": "TrackPaint", "color": RAIL_POST}]})
            posts.append({"name": "Arm", "static": True,
                          "transform": {"position": r3((x + TRACK_WIDTH / 4 + 0.15, height + 0.15, z)),
                                        "scale": [r(TRACK_WIDTH / 2 + 0.3), 0.15, 0.15]},
                          "components": [{"type": "MeshRenderer", "meshName": "Cube"},
                                         {"type": "TrackPaint", "color": RAIL_POST}]})
        self.rail_groups.append(group_id)
        self.children.append({
            "name": "RailGroup",
            "components": [{"type": "RailGroup", "id": group_id, "startNode": {"ref": start_node},
                            "endNode": {"ref": end_node}}],
            "children": rails + posts,
        })

    # ---- placed prefabs and props ---------------------------------------------------------------------------

    def prefab(self, key, pos, yaw=0.0, name=None):
        self.children.append({"prefab": key, "name": name or key,
                              "transform": {"position": r3(pos), "rotation": [0, r(yaw), 0]}})

    def gems(self, points):
        for p in points:
            self.prefab("GemPickup", p, name="Gem")

    def gem_line(self, z0, z1, step=2.0, y=1.0, x=0.0):
        z = z0
        while z <= z1 + 1e-6:
            self.prefab("GemPickup", (x, y, z), name="Gem")
            z += step

    def gem_arc(self, z0, z1, peak, count=7, base=1.0, x=0.0):
        for i in range(count):
            t = i / (count - 1)
            self.prefab("GemPickup", (x, base + peak * 4 * t * (1 - t), z0 + (z1 - z0) * t), name="Gem")

    def prop(self, key, pos, yaw=0.0, scale=1.0):
        prop_id = self.nid()
        default_id = self.nid()
        self.props.append(prop_id)
        default = {
            "name": "DefaultLook", "id": default_id, "static": True,
            "transform": {"position": [0, r(1.0 * scale), 0], "scale": r3((0.8 * scale, 2.0 * scale, 0.8 * scale))},
            "components": [{"type": "MeshRenderer", "meshName": "Cube"}, {"type": "TrackPaint", "color": MARK}],
        }
        self.children.append({
            "name": "Prop_" + key,
            "transform": {"position": r3(pos), "rotation": [0, r(yaw), 0]},
            "components": [{"type": "Prop", "id": prop_id, "propSkinKey": key,
                            "defaultPropSkinObj": {"ref": default_id}}],
            "children": [default],
        })

    def side_props(self, z0, z1, step, keys, offset=5.5):
        z = z0
        i = 0
        while z <= z1 + 1e-6:
            key = keys[i % len(keys)]
            side = -1 if i % 2 == 0 else 1
            self.prop(key, (side * offset, 0, z), yaw=(i * 47) % 360)
            z += step
            i += 1

    # ---- output -----------------------------------------------------------------------------------------------

    def document(self):
        assert self.end_id is not None, self.name
        # The level path may not jump: consecutive nodes (from the pattern's start) stay within MAX_NODE_STEP.
        points = [(0.0, 0.0)] + [(p[0], p[2]) for _, p in self.nodes]
        for a, b in zip(points, points[1:]):
            assert math.hypot(b[0] - a[0], b[1] - a[1]) <= MAX_NODE_STEP, (self.name, a, b)
        path_children = [{"name": "Node", "transform": {"position": r3(p)},
                          "components": [{"type": "PathNode", "id": node_id}]} for node_id, p in self.nodes]
        component = {
            "type": "Pattern",
            "endPoint": {"ref": self.end_id},
            "spawnPoint": {"ref": self.spawn_id} if self.spawn_id else None,
            "voidPoints": [{"ref": v} for v in self.voids],
            "pathNodes": [{"ref": node_id} for node_id, _ in self.nodes],
            "railGroups": [{"ref": g} for g in self.rail_groups],
            "props": [{"ref": p} for p in self.props],
            "intent": self.intent,
        }
        return {"name": self.name, "components": [component],
                "children": [{"name": "Path", "children": path_children}] + self.children}


def r(v):
    return round(float(v), 3)


def r3(v):
    return [r(v[0]), r(v[1]), r(v[2])]


def straight(doc, length, nodes_every=None):
    """Nodes along a straight pattern: the end, plus intermediate ones for long stretches."""
    if nodes_every:
        z = nodes_every
        while z < length - 1e-6:
            doc.node(0, 0, z)
            z += nodes_every
    doc.node(0, 0, length)
    doc.end(0, 0, length)


def bend(doc, start_z, radius, angle_deg, steps, turn_sign, tail):
    """A bend after a straight of start_z: arc of radius and angle, then a straight tail. Returns nothing; lays
    ground and nodes and the end point. turn_sign +1 turns right (towards +x), -1 left."""
    cx = turn_sign * radius
    prev = (0.0, start_z)
    points = []
    for i in range(1, steps + 1):
        a = math.radians(angle_deg * i / steps)
        x = cx - turn_sign * radius * math.cos(a)
        z = start_z + radius * math.sin(a)
        points.append((x, z))
    for p in points:
        doc.segment(prev, p)
        doc.node(p[0], 0, p[1])
        prev = p
    heading = math.radians(turn_sign * angle_deg)
    end = (prev[0] + math.sin(heading) * tail, prev[1] + math.cos(heading) * tail)
    doc.segment(prev, end)
    doc.node(end[0], 0, end[1])
    doc.end(end[0], 0, end[1], yaw=math.degrees(heading))
    return points, end


PROP_KEYS = ["Tree", "Rock", "Pillar", "Bush"]

# ---- patterns ---------------------------------------------------------------------------------------------------

FORWARD, RIGHT, LEFT, ELEVATED, GAP = 0, 1, 2, 3, 4


def forward_runway():
    d = Doc("Forward_Runway", FORWARD, "Warm-up straight: a line of gems to collect and nothing to avoid.")
    d.spawn(3)
    d.ground(0, 30)
    d.gem_line(8, 24)
    d.side_props(4, 28, 6, PROP_KEYS)
    straight(d, 30, nodes_every=15)
    return d


def forward_walls():
    d = Doc("Forward_Walls", FORWARD, "Vault practice: two walls, each far enough from the other for one vault.")
    d.spawn(3)
    d.ground(0, 44)
    d.wall(14)
    d.wall(32)
    d.gem_arc(9, 19, 3.5)
    d.gem_arc(27, 37, 3.5)
    d.prefab("PolePiecePickup", (0, 1, 24), name="PolePiece")
    d.side_props(4, 40, 9, ["Rock", "Tree"])
    straight(d, 44, nodes_every=22)
    return d


def forward_spikes():
    d = Doc("Forward_Spikes", FORWARD, "Obstacles cost pole pieces: vault over the spike strips or lose length.")
    d.spawn(3)
    d.ground(0, 48)
    # Each strip at least 20 units into the pattern: a bounce throws the runner that far back.
    d.prefab("ObstacleSpikes", (0, 0, 21))
    d.prefab("ObstacleSpikes", (0, 0, 36))
    d.prefab("PolePiecePickup", (0, 1, 8), name="PolePiece")
    d.prefab("PolePiecePickup", (0, 1, 28), name="PolePiece")
    d.gem_arc(17, 25, 3.0)
    d.gem_arc(32, 40, 3.0)
    d.side_props(5, 44, 8, ["Pillar", "Bush"])
    straight(d, 48, nodes_every=24)
    return d


def forward_high_rail():
    d = Doc("Forward_HighRail", FORWARD,
            "A rail over solid ground: vault up to catch it; missing it costs nothing but the gems along it.")
    d.spawn(3)
    d.ground(0, 48)
    a = d.node(0, 0, 10)
    b = d.node(0, 0, 38)
    d.rail(a, b, [(0, 10), (0, 38)])
    d.gem_line(14, 34, step=4, y=RAIL_HEIGHT - 1.2)
    d.side_props(6, 44, 10, ["Tree", "Pillar"])
    straight(d, 48)
    return d


def forward_finale():
    d = Doc("Forward_Finale", FORWARD,
            "Last stretch before the finish: a clear run-up so the finisher vault starts at full speed.")
    d.spawn(3)
    d.ground(0, 30)
    d.gem_arc(6, 18, 2.5, count=9)
    d.prefab("Crate", (3.6, 0.5, 10))
    d.prefab("Crate", (-3.6, 0.5, 20))
    d.side_props(4, 28, 8, ["Pillar", "Tree"])
    straight(d, 30, nodes_every=15)
    return d


def turn_gentle(name, sign, intent, pickup):
    d = Doc(name, RIGHT if sign > 0 else LEFT, intent)
    d.spawn(3)
    d.ground(0, 8.3)
    d.node(0, 0, 8)
    points, end = bend(d, 8, 12, 90, 6, sign, 6)
    for (x, z) in points[:-1]:
        d.prefab("GemPickup", (x, 1, z), name="Gem")
    d.prefab(pickup, (points[2][0], 1, points[2][1]))
    # Props outside the bend.
    for i, (x, z) in enumerate(points[::2]):
        d.prop(PROP_KEYS[i % 4], (x - sign * 6.5 * math.cos(math.radians(30 * i)), 0, z + 3))
    return d


def turn_right_wall():
    d = Doc("Turn_Right_Wall", RIGHT, "Vault a wall just before a right bend: the landing carries into the turn.")
    d.spawn(3)
    d.ground(0, 16.3)
    d.wall(9)
    d.gem_arc(5, 13, 3.0)
    d.node(0, 0, 16)
    points, end = bend(d, 16, 10, 90, 6, +1, 6)
    for (x, z) in points[1:-1]:
        d.prefab("GemPickup", (x, 1, z), name="Gem")
    d.prop("Rock", (-5.5, 0, 12))
    d.prop("Tree", (-4, 0, 26))
    return d


def turn_left_gap():
    d = Doc("Turn_Left_Gap", LEFT, "A short hole right before a left bend: vault early, steer by itself.")
    d.spawn(3)
    d.ground(0, 9)
    d.ground(17, 20.3)
    d.void()
    d.gem_arc(6, 20, 3.5)
    d.node(0, 0, 9)
    d.node(0, 0, 17)
    d.node(0, 0, 20)
    points, end = bend(d, 20, 10, 90, 6, -1, 6)
    d.prefab("KeyPickup", (points[3][0], 1.2, points[3][1]))
    d.prop("Pillar", (4, 0, 6))
    d.prop("Bush", (-4, 0, 14))
    return d


def elevated_steps():
    d = Doc("Elevated_Steps", ELEVATED, "Climb onto raised blocks with a vault, then drop back to the ground.")
    d.spawn(3)
    d.ground(0, 50)
    d.platform(12, 26, 2.5)
    d.platform(32, 42, 3.5)
    d.gem_line(14, 24, y=3.5)
    d.gem_line(34, 40, y=4.5)
    d.prefab("PolePiecePickup", (0, 3.5, 20), name="PolePiece")
    d.node(0, 0, 11.5)
    d.node(0, 2.5, 12)
    d.node(0, 2.5, 26)
    d.node(0, 0, 26.5)
    d.node(0, 0, 31.5)
    d.node(0, 3.5, 32)
    d.node(0, 3.5, 42)
    d.node(0, 0, 42.5)
    d.side_props(4, 48, 11, ["Pillar", "Rock"])
    d.node(0, 0, 50)
    d.end(0, 0, 50)
    return d


def elevated_jump_pad():
    d = Doc("Elevated_JumpPad", ELEVATED,
            "A jump pad does the climbing: run over it to land on the high block and its pole pieces.")
    d.spawn(3)
    d.ground(0, 52)
    d.prefab("JumpPad", (0, 0, 11))
    d.platform(17, 36, 5.0)
    for z in (21, 26, 31):
        d.prefab("PolePiecePickup", (0, 6, z), name="PolePiece")
    d.gem_line(19, 34, step=3, y=6, x=1.5)
    d.gem_line(19, 34, step=3, y=6, x=-1.5)
    d.node(0, 0, 16.5)
    d.node(0, 5, 17)
    d.node(0, 5, 36)
    d.node(0, 0, 36.5)
    d.prefab("Crate", (0, 0.5, 44))
    d.side_props(4, 50, 12, ["Tree", "Bush"])
    d.node(0, 0, 52)
    d.end(0, 0, 52)
    return d


def elevated_towers():
    d = Doc("Elevated_Towers", ELEVATED,
            "Hop across towers over the void: every hole needs a vault started from the tower's edge.")
    d.spawn(3)
    d.ground(0, 8)
    # A vault from a tower's edge comes down some 16 units on, in the middle of the next tower.
    towers = [(8, 28), (33, 53), (58, 78)]
    for z0, z1 in towers:
        d.box("Tower", (0, -2.75, (z0 + z1) / 2), (TRACK_WIDTH, 10.5, z1 - z0), PLATFORM)
        d.box("TowerFace", (0, -2.8, z0 - 0.05), (TRACK_WIDTH, 10.4, 0.3), PLATFORM_SIDE, layer=0)
    d.prefab("FragileBlock", (0, 2.5, 45))
    d.ground(83, 104)
    d.void(y=-VOID_DEPTH)
    d.node(0, 0, 7.5)
    for z0, z1 in towers:
        d.node(0, 2.5, z0)
        d.node(0, 2.5, z1)
        d.gem_line(z0 + 2, z1 - 2, step=2, y=3.5)
    d.node(0, 0, 83)
    d.gem_arc(78, 83, 2.0, count=4, base=3.5)
    d.node(0, 0, 104)
    d.end(0, 0, 104)
    return d


def gap_short():
    d = Doc("Gap_Short", GAP, "The first hole: one vault from its edge clears it, with room to spare.")
    d.spawn(3)
    d.ground(0, 14)
    d.ground(24, 40)
    d.void()
    d.gem_arc(10, 28, 4.0, count=9)
    d.node(0, 0, 14)
    d.node(0, 0, 24)
    d.side_props(4, 38, 10, ["Rock", "Bush"])
    straight(d, 40)
    return d


def gap_glide():
    d = Doc("Gap_Glide", GAP,
            "Too long for a vault alone: keep the finger down after the vault to glide; the fans lift gliders.")
    d.spawn(3)
    d.ground(0, 12)
    d.ground(29, 46)
    d.void()
    d.prefab("WindZone", (0, 2, 21))
    d.prefab("WindFan", (3.2, -1, 21))
    d.prefab("WindFan", (-3.2, -1, 21))
    d.gem_arc(10, 31, 4.5, count=11)
    d.node(0, 0, 12)
    d.node(0, 0, 29)
    d.side_props(3, 44, 14, ["Tree", "Pillar"])
    straight(d, 46)
    return d


def gap_rail():
    d = Doc("Gap_Rail", GAP, "Catch the rail after a vault and grind over the void; jump off before it ends or ride it out.")
    d.spawn(3)
    d.ground(0, 10)
    d.ground(30, 52)
    d.void()
    d.node(0, 0, 10)
    a = d.node(0, 0, 11)
    b = d.node(0, 0, 38)
    d.rail(a, b, [(0, 11), (0, 26), (0, 38)], height=RAIL_HEIGHT)
    d.gem_line(16, 36, step=4, y=RAIL_HEIGHT - 1.2)
    d.prefab("MagnetPickup", (0, RAIL_HEIGHT - 1.2, 26))
    d.node(0, 0, 40)
    d.side_props(4, 50, 12, ["Pillar", "Rock"])
    straight(d, 52)
    return d


def gap_double():
    d = Doc("Gap_Double", GAP, "Two holes with an island between: vault, land, vault again soon after.")
    d.spawn(3)
    d.ground(0, 12)
    d.ground(21, 40)
    d.ground(49, 92)
    d.void()
    d.prefab("InvincibilityPickup", (0, 1, 30))
    # The roller sweeps 70..78: its knock-back throws the runner some 20 units back, still short of the hole.
    d.prefab("ObstacleRoller", (0, 0, 74))
    d.gem_arc(9, 24, 3.5)
    d.gem_arc(37, 52, 3.5)
    for z in (12, 21, 40, 49):
        d.node(0, 0, z)
    d.side_props(5, 90, 10, ["Bush", "Tree"])
    straight(d, 92, nodes_every=69)
    return d


def forward_swing():
    d = Doc("Forward_Swing", FORWARD, "Time the run past a swinging obstacle, then vault the wall behind it.")
    d.spawn(3)
    d.ground(0, 42)
    d.prefab("ObstacleSwing", (0, 0, 14))
    d.wall(30)
    d.gem_arc(25, 35, 3.5)
    d.prefab("KeyPickup", (0, 4.5, 30))
    d.side_props(5, 40, 9, ["Pillar", "Tree"])
    straight(d, 42, nodes_every=21)
    return d


def tutorial_vault():
    d = Doc("Tutorial_Vault", FORWARD, "Tutorial: tap to vault; three walls, each a little taller, with room between.")
    d.spawn(3)
    d.ground(0, 60)
    d.wall(16, height=1.6)
    d.wall(32, height=2.2)
    d.wall(48, height=2.6)
    for z in (16, 32, 48):
        d.gem_arc(z - 5, z + 5, 3.5)
    d.side_props(6, 58, 8, PROP_KEYS)
    straight(d, 60, nodes_every=20)
    return d


def tutorial_glide():
    d = Doc("Tutorial_Glide", GAP, "Tutorial: vault at the edge and keep holding to glide across a long hole.")
    d.spawn(3)
    d.ground(0, 16)
    d.ground(31, 50)
    d.void()
    # A fan right at the edge lifts a glider that stepped off without vaulting.
    d.prefab("WindZone", (0, -5, 18.5))
    d.prefab("WindZone", (0, 2, 25))
    d.gem_arc(13, 34, 5.0, count=11)
    d.node(0, 0, 16)
    d.node(0, 0, 31)
    d.side_props(4, 48, 12, ["Tree", "Bush"])
    straight(d, 50)
    return d


def tutorial_rail():
    d = Doc("Tutorial_Rail", FORWARD,
            "Tutorial: catch a rail over safe ground, then one over a hole; tap while grinding to jump off.")
    d.spawn(3)
    d.ground(0, 36)
    d.ground(48, 70)
    d.void()
    # As in the glide tutorial: a fan at the edge lifts a glider who stepped off without vaulting.
    d.prefab("WindZone", (0, -5, 38.5))
    a = d.node(0, 0, 10)
    b = d.node(0, 0, 30)
    d.rail(a, b, [(0, 10), (0, 30)])
    d.node(0, 0, 36)
    c = d.node(0, 0, 38)
    e = d.node(0, 0, 56)
    d.rail(c, e, [(0, 38), (0, 56)])
    d.gem_line(13, 28, step=3, y=RAIL_HEIGHT - 1.2)
    d.gem_line(41, 53, step=3, y=RAIL_HEIGHT - 1.2)
    d.node(0, 0, 57)
    d.side_props(5, 68, 9, ["Pillar", "Tree"])
    straight(d, 70)
    return d


# ---- more patterns: each feature first alone, then in combinations ------------------------------------------------


def boost_strip(d, z0, z1, force=6.0):
    """A strip of ground that pushes a runner standing on it forward (a surface with a path force)."""
    obj = d.box("BoostStrip", (0, -0.45, (z0 + z1) / 2), (TRACK_WIDTH - 0.6, 1.0, z1 - z0), BOOST)
    obj["components"].append({"type": "Surface", "pawnForce": [force, 0]})
    for z in range(int(z0) + 1, int(z1), 2):
        d.box("Chevron", (0, 0.07, z), (1.6, 0.04, 0.4), BOOST_MARK, collider=False)


def forward_runway_zigzag():
    d = Doc("Forward_RunwayZigzag", FORWARD, "Warm-up straight: gems weave from side to side, nothing to avoid.")
    d.spawn(3)
    d.ground(0, 30)
    d.gems([(1.4 * (1 if i % 2 else -1), 1.0, 8 + 2 * i) for i in range(9)])
    d.side_props(4, 28, 7, ["Tree", "Bush", "Rock"])
    straight(d, 30, nodes_every=15)
    return d


def forward_runway_arch():
    d = Doc("Forward_RunwayArch", FORWARD, "Warm-up straight under an arch of props, a pole piece to start with.")
    d.spawn(3)
    d.ground(0, 30)
    d.prefab("PolePiecePickup", (0, 1, 12), name="PolePiece")
    d.gem_line(16, 26)
    for z in (8, 20):
        d.prop("Pillar", (-3.4, 0, z))
        d.prop("Pillar", (3.4, 0, z))
    straight(d, 30, nodes_every=15)
    return d


def forward_finale_gems():
    d = Doc("Forward_FinaleGems", FORWARD,
            "Last stretch before the finish: three gem rows and a clear run-up to the finisher vault.")
    d.spawn(3)
    d.ground(0, 30)
    for x in (-1.4, 0.0, 1.4):
        d.gem_line(6, 18, step=3, x=x)
    d.side_props(4, 28, 8, ["Bush", "Rock"])
    straight(d, 30, nodes_every=15)
    return d


def forward_wall_trio():
    d = Doc("Forward_WallTrio", FORWARD, "Vault rhythm: three walls at an even beat.")
    d.spawn(3)
    d.ground(0, 66)
    for z in (14, 34, 54):
        d.wall(z)
        d.gem_arc(z - 5, z + 5, 3.5)
    d.side_props(4, 62, 10, ["Rock", "Pillar"])
    straight(d, 66, nodes_every=22)
    return d


def forward_boost():
    d = Doc("Forward_Boost", FORWARD, "A boost strip alone: run over it and feel the push, gems along the way.")
    d.spawn(3)
    d.ground(0, 44)
    boost_strip(d, 10, 22)
    d.gem_line(10, 34, step=3)
    d.side_props(4, 40, 9, ["Tree", "Bush"])
    straight(d, 44, nodes_every=22)
    return d


def forward_boost_wall():
    d = Doc("Forward_BoostWall", FORWARD, "A boost strip into a wall: the faster vault carries further.")
    d.spawn(3)
    d.ground(0, 52)
    boost_strip(d, 8, 18)
    d.wall(24)
    d.gem_arc(19, 33, 4.0, count=9)
    d.prefab("PolePiecePickup", (0, 1, 40), name="PolePiece")
    d.side_props(4, 48, 11, ["Pillar", "Rock"])
    straight(d, 52, nodes_every=26)
    return d


def forward_roller_lane():
    d = Doc("Forward_RollerLane", FORWARD, "A roller alone: it sweeps to and fro; vault over it or pass when it is away.")
    d.spawn(3)
    d.ground(0, 48)
    d.prefab("ObstacleRoller", (0, 0, 26))
    d.gem_arc(18, 34, 3.5, count=9)
    d.side_props(4, 44, 10, ["Bush", "Tree"])
    straight(d, 48, nodes_every=24)
    return d


def forward_swing_lane():
    d = Doc("Forward_SwingLane", FORWARD, "A swinging hammer alone: time the run past it, or vault over it.")
    d.spawn(3)
    d.ground(0, 40)
    d.prefab("ObstacleSwing", (0, 0, 18))
    d.gem_line(8, 14)
    d.gem_line(22, 32)
    d.side_props(5, 36, 9, ["Pillar", "Tree"])
    straight(d, 40, nodes_every=20)
    return d


def forward_spike_wall():
    d = Doc("Forward_SpikeWall", FORWARD, "Spikes, then a wall: one vault each, the second right after landing.")
    d.spawn(3)
    d.ground(0, 56)
    d.prefab("ObstacleSpikes", (0, 0, 20))
    d.wall(38)
    d.gem_arc(15, 25, 3.0)
    d.gem_arc(33, 43, 3.5)
    d.prefab("PolePiecePickup", (0, 1, 29), name="PolePiece")
    d.side_props(4, 52, 12, ["Rock", "Bush"])
    straight(d, 56, nodes_every=28)
    return d


def forward_rail_walls():
    d = Doc("Forward_RailWalls", FORWARD,
            "A rail over two walls: catch it and ride over them, or vault each wall from the ground.")
    d.spawn(3)
    d.ground(0, 60)
    a = d.node(0, 0, 10)
    d.node(0, 0, 26)
    b = d.node(0, 0, 42)
    d.rail(a, b, [(0, 10), (0, 42)])
    d.wall(22)
    d.wall(40)
    d.gem_line(14, 38, step=4, y=RAIL_HEIGHT - 1.2)
    d.side_props(5, 56, 12, ["Tree", "Pillar"])
    straight(d, 60)
    return d


def forward_crate_alley():
    d = Doc("Forward_CrateAlley", FORWARD, "Crates stacked along the edges topple when brushed; gems down the middle.")
    d.spawn(3)
    d.ground(0, 40)
    for i, z in enumerate((8, 14, 20, 26, 32)):
        x = 2.0 if i % 2 == 0 else -2.0
        d.prefab("Crate", (x, 0.5, z))
        d.prefab("Crate", (x, 1.5, z))
    d.gem_line(6, 34, step=2)
    straight(d, 40, nodes_every=20)
    return d


def turn_left_wall():
    d = Doc("Turn_Left_Wall", LEFT, "Vault a wall just before a left bend: the landing carries into the turn.")
    d.spawn(3)
    d.ground(0, 16.3)
    d.wall(9)
    d.gem_arc(5, 13, 3.0)
    d.node(0, 0, 16)
    points, end = bend(d, 16, 10, 90, 6, -1, 6)
    for (x, z) in points[1:-1]:
        d.prefab("GemPickup", (x, 1, z), name="Gem")
    d.prop("Bush", (5.5, 0, 12))
    d.prop("Tree", (4, 0, 26))
    return d


def turn_right_gap():
    d = Doc("Turn_Right_Gap", RIGHT, "A short hole right before a right bend: vault early, steer by itself.")
    d.spawn(3)
    d.ground(0, 9)
    d.ground(17, 20.3)
    d.void()
    d.gem_arc(6, 20, 3.5)
    d.node(0, 0, 9)
    d.node(0, 0, 17)
    d.node(0, 0, 20)
    points, end = bend(d, 20, 10, 90, 6, +1, 6)
    d.prefab("PolePiecePickup", (points[3][0], 1, points[3][1]), name="PolePiece")
    d.prop("Pillar", (-4, 0, 6))
    d.prop("Rock", (4, 0, 14))
    return d


def turn_spikes(name, sign):
    d = Doc(name, RIGHT if sign > 0 else LEFT, "Spikes on the straight before the bend: vault them, then turn.")
    d.spawn(3)
    d.ground(0, 30.3)
    # A bounce off the spikes throws the runner some 20 units back: it stays on this pattern's straight.
    d.prefab("ObstacleSpikes", (0, 0, 21))
    d.gem_arc(16, 26, 3.0)
    d.node(0, 0, 15)
    d.node(0, 0, 30)
    points, end = bend(d, 30, 11, 90, 6, sign, 6)
    for (x, z) in points[1:-1]:
        d.prefab("GemPickup", (x, 1, z), name="Gem")
    d.prop("Rock", (-sign * 5.5, 0, 24))
    return d


def turn_boost(name, sign):
    d = Doc(name, RIGHT if sign > 0 else LEFT, "A boost strip on the straight, then a wide bend taken at speed.")
    d.spawn(3)
    d.ground(0, 20.3)
    boost_strip(d, 5, 13, force=4.0)
    d.gem_line(5, 17, step=3)
    d.node(0, 0, 20)
    points, end = bend(d, 20, 14, 90, 7, sign, 8)
    for (x, z) in points[1:-1:2]:
        d.prefab("GemPickup", (x, 1, z), name="Gem")
    d.prop("Tree", (-sign * 5.5, 0, 10))
    return d


def elevated_fragile():
    d = Doc("Elevated_Fragile", ELEVATED,
            "Fragile blocks alone: a bridge of cracked slabs that shake and drop once stepped on; keep running.")
    d.spawn(3)
    d.ground(0, 14)
    d.prefab("FragileBlock", (0, 0, 14))
    d.ground(20, 44)
    d.void()
    d.node(0, 0, 14)
    d.node(0, 0, 20)
    d.gem_line(10, 24, step=2)
    d.side_props(4, 40, 10, ["Rock", "Pillar"])
    straight(d, 44)
    return d


def elevated_high_steps():
    d = Doc("Elevated_HighSteps", ELEVATED, "A staircase of raised blocks: one vault up each step.")
    d.spawn(3)
    d.ground(0, 66)
    steps = [(12, 26, 2.0), (26, 40, 3.5), (40, 54, 5.0)]
    below = 0.0
    for z0, z1, top in steps:
        d.box("Platform", (0, top / 2, (z0 + z1) / 2), (TRACK_WIDTH, top, z1 - z0), PLATFORM)
        # The face the runner bumps into: from the step below up to this one.
        d.box("PlatformFace", (0, (below + top - 0.1) / 2, z0 - 0.05), (TRACK_WIDTH, top - 0.1 - below, 0.3),
              PLATFORM_SIDE, layer=0)
        d.gem_line(z0 + 3, z1 - 3, y=top + 1, step=3)
        below = top
    d.node(0, 0, 11.5)
    for z0, z1, top in steps:
        d.node(0, top, z0)
        d.node(0, top, z1 - 0.5)
    d.node(0, 0, 54.5)
    d.prefab("PolePiecePickup", (0, 6, 48), name="PolePiece")
    d.side_props(4, 62, 12, ["Pillar", "Tree"])
    d.node(0, 0, 66)
    d.end(0, 0, 66)
    return d


def elevated_moving_bridge():
    d = Doc("Elevated_MovingBridge", ELEVATED,
            "A movement trigger alone: running past the marker raises a bridge over the hole ahead.")
    d.spawn(3)
    d.ground(0, 22)
    d.ground(30, 50)
    d.void()
    below, above = d.nid(), d.nid()
    d.children.append({"name": "BridgeLow", "transform": {"id": below, "position": [0, -6, 26]}})
    d.children.append({"name": "BridgeHigh", "transform": {"id": above, "position": [0, -0.5, 26]}})
    move_id = d.nid()
    bridge = d.box("Bridge", (0, -6, 26), (TRACK_WIDTH, 1.0, 8.6), PLATFORM, static=False)
    bridge["components"].append({"type": "AnimatedMovement", "id": move_id, "waypoints": [{"ref": below}, {"ref": above}],
                                 "loopMode": 0, "durationUnit": 1, "durationApplication": 1, "time": 0.5,
                                 "autoStartOn": 0, "useSpecialDelayAfterLastPoint": True,
                                 # Movements loop; the bridge rests in place for the rest of the run.
                                 "delayAfterLastPoint": {"min": 100000, "max": 100000}})
    d.children.append({"name": "BridgeTrigger", "layer": 2, "transform": {"position": [0, 1.0, 6]},
                       "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, 1.0]},
                                      {"type": "MovementTrigger", "animatedMovements": [{"ref": move_id}]}]})
    d.box("TriggerMark", (0, 0.03, 6), (TRACK_WIDTH - 0.4, 0.06, 0.5), BOOST_MARK, collider=False)
    d.node(0, 0, 22)
    d.node(0, 0, 30)
    d.gem_line(12, 40, step=3)
    d.side_props(4, 46, 11, ["Bush", "Pillar"])
    straight(d, 50)
    return d


def elevated_pad_towers():
    d = Doc("Elevated_PadTowers", ELEVATED,
            "A jump pad up onto a tower, then vault from its edge to the next one over the void.")
    d.spawn(3)
    d.ground(0, 17)
    d.prefab("JumpPad", (0, 0, 11))
    towers = [(17, 40, 5.0), (43, 56, 5.0)]
    for z0, z1, top in towers:
        d.box("Tower", (0, (top - 10) / 2, (z0 + z1) / 2), (TRACK_WIDTH, top + 10, z1 - z0), PLATFORM)
        d.box("TowerFace", (0, (top - 10) / 2 - 0.05, z0 - 0.05), (TRACK_WIDTH, top + 9.9, 0.3), PLATFORM_SIDE, layer=0)
        d.gem_line(z0 + 2, z1 - 2, step=3, y=top + 1)
    # A vault off the last tower flies some 40 units: the pattern's own ground takes the landing, so whatever
    # pattern follows starts with the runner on its feet.
    d.ground(60, 100)
    d.void(y=-VOID_DEPTH)
    d.node(0, 0, 16.5)
    for z0, z1, top in towers:
        d.node(0, top, z0)
        d.node(0, top, z1)
    d.node(0, 0, 60)
    d.node(0, 0, 80)
    d.node(0, 0, 100)
    d.end(0, 0, 100)
    return d


def gap_long():
    d = Doc("Gap_Long", GAP, "A long hole with no fans: vault at the edge and glide all the way.")
    d.spawn(3)
    d.ground(0, 12)
    d.ground(24, 46)
    d.void()
    d.gem_arc(10, 26, 4.5, count=9)
    d.node(0, 0, 12)
    d.node(0, 0, 24)
    d.side_props(4, 44, 14, ["Rock", "Tree"])
    straight(d, 46)
    return d


def hole_row(name, description, edges, arc_height, props, props_end):
    """Ground islands at `edges` (start, end) with a hole between each neighbour pair and a gem arc over it."""
    d = Doc(name, GAP, description)
    d.spawn(3)
    for z0, z1 in edges:
        d.ground(z0, z1)
    d.void()
    for (a0, a1), (b0, b1) in zip(edges, edges[1:]):
        d.node(0, 0, a1)
        d.node(0, 0, b0)
        d.gem_arc(a1 - 3, b0 + 3, arc_height, count=5)
    d.side_props(4, props_end, 12, props)
    straight(d, edges[-1][1])
    return d


def gap_triple():
    return hole_row("Gap_Triple", "Three short holes in a row: vault, land, vault again, keep the rhythm.",
                    [(0, 12), (19.5, 29.5), (37, 47), (54.5, 64)], 3.0, ["Bush", "Pillar"], 60)


def gap_rail_long():
    d = Doc("Gap_RailLong", GAP, "Two rails in a row over a long void: jump off the first to catch the second.")
    d.spawn(3)
    d.ground(0, 10)
    d.ground(60, 78)
    d.void()
    d.node(0, 0, 10)
    a = d.node(0, 0, 13)
    b = d.node(0, 0, 36)
    d.rail(a, b, [(0, 13), (0, 36)])
    c = d.node(0, 0, 40)
    e = d.node(0, 0, 64)
    d.rail(c, e, [(0, 40), (0, 64)])
    d.gem_line(16, 34, step=3, y=RAIL_HEIGHT - 1.2)
    d.gem_line(43, 62, step=3, y=RAIL_HEIGHT - 1.2)
    d.node(0, 0, 66)
    d.side_props(4, 76, 12, ["Pillar", "Tree"])
    straight(d, 78)
    return d


def gap_spike_landing():
    d = Doc("Gap_SpikeLanding", GAP,
            "A hole, then spikes well past the landing: vault the hole, land, vault the spikes.")
    d.spawn(3)
    d.ground(0, 12)
    d.ground(24, 66)
    d.void()
    # Well past the landing: a bounce off the spikes throws the runner some 20 units back.
    d.prefab("ObstacleSpikes", (0, 0, 46))
    d.gem_arc(9, 27, 4.0, count=9)
    d.gem_arc(41, 51, 3.0)
    d.node(0, 0, 12)
    d.node(0, 0, 24)
    d.node(0, 0, 42)
    d.side_props(4, 62, 12, ["Rock", "Bush"])
    straight(d, 66)
    return d


def gap_boost_glide():
    d = Doc("Gap_BoostGlide", GAP, "A boost strip up to the edge of a long hole: the faster vault glides further.")
    d.spawn(3)
    d.ground(0, 20)
    boost_strip(d, 6, 18)
    d.ground(37, 54)
    d.void()
    d.prefab("WindZone", (0, 2, 29))
    d.gem_arc(18, 39, 5.0, count=11)
    d.node(0, 0, 20)
    d.node(0, 0, 37)
    d.side_props(4, 52, 12, ["Tree", "Pillar"])
    straight(d, 54)
    return d


def gap_triple_long():
    return hole_row("Gap_TripleLong",
                    "Three longer holes with short islands: each take-off comes soon after a landing.",
                    [(0, 12), (20, 30), (38, 48), (56, 67)], 3.5, ["Rock", "Pillar"], 64)


def gap_double_long():
    d = Doc("Gap_DoubleLong", GAP, "Two long holes around an island: vault and glide, land, and do it again.")
    d.spawn(3)
    d.ground(0, 12)
    d.ground(24, 43)
    d.ground(55, 83)
    d.void()
    d.gem_arc(9, 27, 4.5, count=9)
    d.gem_arc(40, 58, 4.5, count=9)
    for z in (12, 24, 43, 55):
        d.node(0, 0, z)
    d.side_props(4, 80, 12, ["Tree", "Bush"])
    straight(d, 83)
    return d


PATTERNS = [
    forward_runway(), forward_walls(), forward_spikes(), forward_high_rail(), forward_finale(), forward_swing(),
    turn_gentle("Turn_Right_Gentle", +1, "The path bends right by itself: no input needed, just collect.",
                "MagnetPickup"),
    turn_right_wall(),
    turn_gentle("Turn_Left_Gentle", -1, "The path bends left by itself; a pole piece waits in the bend.",
                "PolePiecePickup"),
    turn_left_gap(),
    elevated_steps(), elevated_jump_pad(), elevated_towers(),
    gap_short(), gap_glide(), gap_rail(), gap_double(),
    tutorial_vault(), tutorial_glide(), tutorial_rail(),
    forward_runway_zigzag(), forward_runway_arch(), forward_finale_gems(),
    forward_wall_trio(), forward_boost(), forward_boost_wall(), forward_roller_lane(), forward_swing_lane(),
    forward_spike_wall(), forward_rail_walls(), forward_crate_alley(),
    turn_left_wall(), turn_right_gap(), turn_spikes("Turn_Right_Spikes", +1), turn_spikes("Turn_Left_Spikes", -1),
    turn_boost("Turn_Right_Boost", +1), turn_boost("Turn_Left_Boost", -1),
    elevated_fragile(), elevated_high_steps(), elevated_moving_bridge(), elevated_pad_towers(),
    gap_long(), gap_triple(), gap_rail_long(), gap_spike_landing(), gap_boost_glide(),
    gap_triple_long(), gap_double_long(),
]

# ---- levels -------------------------------------------------------------------------------------------------------
# The one table of level data. The packaged level assets and the level records of the configuration document are
# both written from it, so the game plays the same levels with and without a remote configuration.

# Hand-made levels: (level index, identifier in the configuration, packaged asset key, patterns in running order).
# The packaged keys follow the catalogue's rule: Tutorial_<index> for the tutorials, then Level_<index - 3>.
# They bring in one track feature at a time, each alone in its own pattern before any pattern combines it:
# walls, holes and the glide (with its fans), rails, bends and raised blocks, spikes, the jump pad, the boost
# strip and the roller, the swinging hammer and fragile blocks, then the movement-triggered bridge.
LEVELS = [
    (0, "t0", "Tutorial_0000", ["Forward_Runway", "Tutorial_Vault", "Forward_Finale"]),
    (1, "t1", "Tutorial_0001", ["Forward_Runway", "Tutorial_Glide", "Forward_Walls", "Forward_Finale"]),
    (2, "t2", "Tutorial_0002", ["Forward_Runway", "Tutorial_Rail", "Forward_HighRail", "Forward_Finale"]),
    (3, "m3", "Level_0000", ["Forward_RunwayZigzag", "Forward_Walls", "Turn_Right_Gentle", "Gap_Short",
                             "Elevated_Steps", "Gap_Long", "Forward_FinaleGems"]),
    (4, "m4", "Level_0001", ["Forward_Runway", "Forward_Spikes", "Turn_Left_Gentle", "Gap_Long", "Forward_HighRail",
                             "Turn_Right_Wall", "Gap_Glide", "Forward_Finale"]),
    (5, "m5", "Level_0002", ["Forward_RunwayArch", "Elevated_JumpPad", "Forward_Boost", "Turn_Left_Gap",
                             "Forward_RollerLane", "Gap_Rail", "Gap_Short", "Forward_Finale"]),
    (6, "m6", "Level_0003", ["Forward_Runway", "Forward_SwingLane", "Elevated_Fragile", "Turn_Left_Wall", "Gap_Glide",
                             "Forward_WallTrio", "Gap_Long", "Forward_FinaleGems"]),
    (7, "m7", "Level_0004", ["Forward_RunwayZigzag", "Elevated_MovingBridge", "Forward_Swing", "Turn_Right_Gap",
                             "Gap_Double", "Elevated_Towers", "Gap_Triple", "Forward_BoostWall", "Forward_Finale"]),
    (8, "m8", "Level_0005", ["Forward_Runway", "Forward_CrateAlley", "Gap_Short", "Turn_Right_Wall", "Gap_Glide",
                             "Elevated_JumpPad", "Gap_Long", "Forward_FinaleGems"]),
    (9, "m9", "Level_0006", ["Forward_RunwayArch", "Turn_Left_Gentle", "Gap_Glide", "Forward_SwingLane", "Gap_Long",
                             "Gap_Double", "Elevated_Steps", "Forward_Finale"]),
    (10, "m10", "Level_0007", ["Forward_RunwayZigzag", "Forward_Boost", "Gap_Long", "Turn_Right_Gap", "Elevated_Fragile",
                               "Gap_Double", "Forward_RollerLane", "Gap_Glide", "Forward_FinaleGems"]),
]

# Randomized levels: (unlocked at level index, start patterns, main patterns, end patterns). The first pools hold
# the features alone; the combinations unlock later.
RANDOMIZED_LEVELS = [
    (0, ["Forward_Runway", "Forward_RunwayZigzag", "Forward_RunwayArch"],
     ["Forward_Walls", "Gap_Short", "Turn_Right_Gentle", "Turn_Left_Gentle", "Elevated_Steps", "Forward_Spikes",
      "Gap_Long"],
     ["Forward_Finale", "Forward_FinaleGems"]),
    (8, [], ["Gap_Glide", "Turn_Right_Wall", "Turn_Left_Wall", "Turn_Left_Gap", "Turn_Right_Gap", "Elevated_JumpPad",
             "Forward_HighRail", "Forward_Boost", "Forward_RollerLane", "Forward_SwingLane", "Elevated_Fragile",
             "Elevated_MovingBridge", "Forward_CrateAlley"], []),
    (14, [], ["Gap_Rail", "Gap_Double", "Forward_Swing", "Elevated_Towers", "Forward_WallTrio", "Gap_Triple",
              "Turn_Right_Spikes", "Turn_Left_Spikes"], []),
    (20, [], ["Forward_BoostWall", "Forward_SpikeWall", "Forward_RailWalls", "Turn_Right_Boost", "Turn_Left_Boost",
              "Elevated_HighSteps", "Elevated_PadTowers", "Gap_RailLong", "Gap_SpikeLanding", "Gap_BoostGlide"], []),
    # Later, tighter holes: longer ones, closer together.
    (30, [], ["Gap_TripleLong"], []),
    (40, [], ["Gap_DoubleLong"], []),
]

# Level lengths (main patterns) from a level index on, used in turn.
# Every hole is a chance to miss the take-off, so a longer level is a harder one: the lengths grow steadily, with a
# shorter level now and then for relief.
RHYTHMS = [(0, [4, 5, 4, 6]), (8, [5, 6, 5, 7, 6]), (20, [6, 7, 7, 8, 6, 8]), (30, [7, 8, 8, 9, 7, 9]),
           (40, [8, 9, 9, 10, 8, 10]), (55, [9, 10, 10, 11, 9, 11]), (70, [10, 11, 11, 12, 10, 12]),
           (85, [11, 12, 12, 13, 11, 13])]
PATTERN_SEQUENCES = ["FGRSLG", "FLGESRG", "SRGLEGF", "GRFGLSE", "ELGFRGS"]
UNIQUE_PATTERNS = 4

# Finisher sequences: (first level index, tokens). Blocks are 3 units long. A runner who does not vault walks onto
# block 0; the shortest vault off the last pattern, with the starting pole, comes down on block 5 and a full glide
# on block 7, so the jackpot sits on block 6 (a vault and a short glide reach each of its parts) and the top reward
# on block 7, repeated behind it for longer poles.
FINISHER_SEQUENCES = [
    (0, "5;10;15;20;25;30;40;50;U50;U50;E"),
    (5, "10;15;20;25;30;50;75;100;U100;U100;E"),
    (5, "B;10;20;25;30;50;75;150;U150;U150;E"),
    (10, "10;15;20;25;30;40;J0;80;U80;U80;E"),
    (10, "10;15;20;F;30;50;75;100;U100;U100;E"),
    (10, "S;20;25;30;40;60;80;200;U200;U200;E"),
]

CONFIG_DOCUMENT = "config/GameConfig_299_0.1.0.json"


def level_config_records():
    """The level records of the configuration document, from the tables above."""
    return {
        "manualLevelsJson": {"manualLevels": [{"i": ident, "p": ";".join(patterns)}
                                              for _, ident, _, patterns in LEVELS]},
        "manualLevelsProgressionJson": {"manualLevelProgression": [{"n": n, "i": ident}
                                                                   for n, ident, _, _ in LEVELS]},
        "randomizedLevelsJson": {"randomizedLevels": [{"u": u, "s": ";".join(st), "m": ";".join(m), "e": ";".join(e)}
                                                      for u, st, m, e in RANDOMIZED_LEVELS]},
        "randomizedLevelRythmsJson": {"randomizedLevelRythms": [{"l": l, "r": ";".join(str(n) for n in r)}
                                                                for l, r in RHYTHMS]},
        "randomizedLevelSequences": ";".join(PATTERN_SEQUENCES),
        "randomizedLevelUniquePatterns": UNIQUE_PATTERNS,
        "finisherSequencesJson": {"finisherSequences": [{"l": l, "f": f} for l, f in FINISHER_SEQUENCES]},
    }


def write_config_levels():
    """Replaces the level records of the configuration document; every other member stays as it is."""
    path = os.path.join(ROOT, CONFIG_DOCUMENT)
    with open(path) as f:
        doc = json.load(f)
    config = doc["game_config"]
    for key, value in level_config_records().items():
        config[key] = value
    with open(path, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def write_environment_order():
    """The game scene's environment list, in ENVIRONMENT_ORDER; the rest of the scene stays as it is."""
    path = os.path.join(ROOT, "scenes/GameScene.json")
    with open(path) as f:
        text = f.read()
    start = text.index('"environments": [')
    end = text.index("]", start) + 1
    listed = ", ".join('{"asset": "Environment_%s"}' % env for env in ENVIRONMENT_ORDER)
    with open(path, "w") as f:
        f.write(text[:start] + '"environments": [' + listed + "]" + text[end:])


def packaged_key(index):
    return "Tutorial_%04d" % index if index < 3 else "Level_%04d" % (index - 3)


# ---- environments -------------------------------------------------------------------------------------------------

ENVIRONMENTS = {
    "Meadow": {
        "gradient": [("#A9D8F5", 0.0), ("#C6E6F2", 0.5), ("#F7D9B0", 1.0)],
        "light": "#FFF4E0", "intensity": 0.9, "rotation": [50, 330, 0], "ambient": "#8FA6B8",
        "fog": (30, 220, 30, 45),
        "skins": {
            "Tree": [("Mesh_Trunk", (0.35, 1.0, 0.35), (0, 1.0, 0), "#7A5234"), ("Mesh_RoundCanopy", (2.2, 2.2, 2.2), (0, 3.0, 0), "#4FA64A")],
            "Tree2": [("Mesh_Trunk", (0.3, 1.3, 0.3), (0, 1.3, 0), "#6B4A2E"), ("Mesh_PineCanopy", (1.8, 2.8, 1.8), (0, 3.5, 0), "#3E8F48")],
            "Rock": [("Mesh_Rock", (1.8, 1.1, 1.5), (0, 0.4, 0), "#9AA0A6")],
            "Pillar": [("Mesh_Pillar", (0.9, 3.5, 0.9), (0, 1.75, 0), "#D9CFC1"), ("Cube", (1.3, 0.3, 1.3), (0, 3.6, 0), "#BFB3A3")],
            "Bush": [("Mesh_Bush", (1.4, 1.0, 1.4), (0, 0.5, 0), "#5DBB63")],
        },
    },
    "Desert": {
        "gradient": [("#F4C58B", 0.0), ("#F0A870", 0.6), ("#D9785A", 1.0)],
        "light": "#FFE2B8", "intensity": 1.0, "rotation": [40, 300, 0], "ambient": "#B08A6A",
        "fog": (25, 200, 28, 42),
        "skins": {
            "Tree": [("Cylinder", (0.5, 1.4, 0.5), (0, 1.4, 0), "#5E9B4C"), ("Cylinder", (0.3, 0.6, 0.3), (0.6, 1.8, 0), "#5E9B4C")],
            "Tree2": [("Cylinder", (0.45, 1.1, 0.45), (0, 1.1, 0), "#6FA85A")],
            "Rock": [("Mesh_Rock", (1.8, 1.2, 1.4), (0, 0.6, 0), "#C98B5A")],
            "Pillar": [("Mesh_Pillar", (1.0, 4.0, 1.0), (0, 2.0, 0), "#E0B07A")],
            "Bush": [("Mesh_Bush", (1.2, 0.7, 1.2), (0, 0.35, 0), "#A8A060")],
        },
    },
    # A dusk sky of plum and rose behind pale ice, lit warm: the blue runner stands out from both.
    "Glacier": {
        "gradient": [("#3D2F5C", 0.0), ("#5A3F73", 0.5), ("#8C4F73", 1.0)],
        "light": "#FFF0E0", "intensity": 0.95, "rotation": [40, 20, 0], "ambient": "#A9B4CC",
        "fog": (20, 180, 26, 40),
        "skins": {
            "Tree": [("Mesh_Trunk", (0.3, 0.8, 0.3), (0, 0.8, 0), "#4A3A3A"), ("Mesh_PineCanopy", (1.8, 2.6, 1.8), (0, 2.7, 0), "#2F6B5A")],
            "Tree2": [("Mesh_PineCanopy", (1.4, 3.4, 1.4), (0, 1.7, 0), "#3C7D6B")],
            "Rock": [("Mesh_Rock", (1.6, 1.4, 1.6), (0, 0.6, 0), "#BFE3F2")],
            "Pillar": [("Cylinder", (0.8, 2.0, 0.8), (0, 2.0, 0), "#9FC8E6")],
            "Bush": [("Mesh_Bush", (1.3, 0.9, 1.3), (0, 0.45, 0), "#E6F4FA")],
        },
    },
    "Coast": {
        "gradient": [("#4FB3DC", 0.0), ("#8FD3EA", 0.5), ("#FFD9B0", 1.0)],
        "light": "#FFF8EA", "intensity": 0.95, "rotation": [55, 310, 0], "ambient": "#7FA8B8",
        "fog": (30, 230, 30, 46),
        "skins": {
            "Tree": [("Cylinder", (0.25, 1.6, 0.25), (0, 1.6, 0), "#8A6A44"), ("Sphere", (2.6, 0.6, 2.6), (0, 3.3, 0), "#2E9E6A")],
            "Tree2": [("Cylinder", (0.22, 1.3, 0.22), (0.2, 1.3, 0), "#7A5C3A"), ("Sphere", (2.2, 0.5, 2.2), (0.3, 2.7, 0), "#3BB07A")],
            "Rock": [("Sphere", (1.6, 0.9, 1.3), (0, 0.35, 0), "#D8C49A")],
            "Pillar": [("Cylinder", (0.7, 1.8, 0.7), (0, 1.8, 0), "#F4F1EA"), ("Cube", (1.0, 0.5, 1.0), (0, 3.8, 0), "#E04A3A")],
            "Bush": [("Sphere", (1.3, 0.8, 1.3), (0, 0.4, 0), "#4FC08A")],
        },
    },
    "Volcano": {
        "gradient": [("#3A2233", 0.0), ("#6E2E2E", 0.5), ("#E0683A", 1.0)],
        "light": "#FFC89A", "intensity": 0.85, "rotation": [35, 250, 0], "ambient": "#7A5A5A",
        "fog": (22, 190, 26, 40),
        "skins": {
            "Tree": [("Cylinder", (0.35, 1.2, 0.35), (0, 1.2, 0), "#1E1616"), ("Cube", (1.2, 0.3, 1.2), (0, 2.5, 0), "#FF7A2A")],
            "Tree2": [("Cylinder", (0.3, 1.6, 0.3), (0, 1.6, 0), "#2A1E1E")],
            "Rock": [("Cube", (1.7, 1.3, 1.5), (0, 0.55, 0), "#4A3A3A"), ("Cube", (0.9, 0.1, 0.9), (0, 1.25, 0), "#FF6A1A")],
            "Pillar": [("Cube", (1.0, 4.2, 1.0), (0, 2.1, 0), "#5A4444"), ("Cube", (1.1, 0.25, 1.1), (0, 4.3, 0), "#FFA040")],
            "Bush": [("Sphere", (1.2, 0.6, 1.2), (0, 0.3, 0), "#8A5040")],
        },
    },
    "Blossom": {
        "gradient": [("#F6D6E8", 0.0), ("#E8D2F4", 0.5), ("#C8B8F0", 1.0)],
        "light": "#FFF0F6", "intensity": 0.9, "rotation": [50, 20, 0], "ambient": "#A890A8",
        "fog": (28, 210, 30, 44),
        "skins": {
            "Tree": [("Cylinder", (0.3, 1.1, 0.3), (0, 1.1, 0), "#5A3A44"), ("Sphere", (2.3, 2.0, 2.3), (0, 3.0, 0), "#E0609A")],
            "Tree2": [("Cylinder", (0.28, 1.2, 0.28), (0, 1.2, 0), "#4E3440"), ("Sphere", (1.8, 2.4, 1.8), (0, 3.3, 0), "#B46AD8")],
            "Rock": [("Sphere", (1.6, 1.0, 1.4), (0, 0.4, 0), "#7E7290")],
            "Pillar": [("Cylinder", (0.6, 1.9, 0.6), (0, 1.9, 0), "#FFFFFF"), ("Sphere", (1.1, 1.1, 1.1), (0, 4.0, 0), "#FF8FC0")],
            "Bush": [("Sphere", (1.4, 0.9, 1.4), (0, 0.45, 0), "#6A5AA8")],
        },
    },
}

# Environments whose finish-block looks are written here, from the Meadow looks with their own colours: the trim
# along the block edges and the slab colour of each block type.
NEW_ENVIRONMENT_FINISH_LOOKS = {
    "Coast": {"trim": "#1F6F8B", "Reward": "#FFD23F", "Boost": "#FF7F50", "Forward": "#9EE6CF", "Stairs": "#7FD1E8"},
    "Volcano": {"trim": "#2A1A1A", "Reward": "#FFC23A", "Boost": "#FF5A1F", "Forward": "#E8B27A", "Stairs": "#D98C6A"},
    "Blossom": {"trim": "#8A3A6A", "Reward": "#FFE066", "Boost": "#FF7AA8", "Forward": "#F7C6E0", "Stairs": "#C9A8F0"},
}
MEADOW_FINISH_LOOKS = {"trim": "#3A7A30", "Reward": "#F7D447", "Boost": "#FF8A3A", "Forward": "#A8E070",
                       "Stairs": "#80D8A0"}

# The order the game cycles through (a new environment every few levels).
ENVIRONMENT_ORDER = ["Meadow", "Desert", "Glacier", "Coast", "Volcano", "Blossom"]

FINISH_TYPES = ["Reward", "Boost", "Jackpot", "Forward", "Stairs"]

# Prop skin parts: built-in primitives stand in where a skin names them; "Mesh_*" are the authored models of
# tools/gen-meshes.py (each fills its primitive's box), drawn with the detail texture of their material.
PROP_TEXTURES = {"Mesh_Trunk": "Tex_Bark", "Mesh_Rock": "Tex_Rock", "Mesh_Pillar": "Tex_Rock"}


def prop_mesh_renderer(mesh):
    if mesh.startswith("Mesh_"):
        return {"type": "MeshRenderer", "mesh": {"asset": mesh}}
    return {"type": "MeshRenderer", "meshName": mesh}


def prop_variety(env, key, children, skin_components):
    """Per-prop variety and detail: rocks take one of three shapes (in the desert with one of two stone
    colours), Meadow bushes carry one of three kinds of blossom, Meadow tree crowns simplify far away."""
    if key == "Rock":
        part = children[0]
        part["transform"]["id"] = 90
        renderer = part["components"][0]
        renderer["id"] = 91
        if env == "Desert":
            part["components"] = [renderer]  # the randomizer gives the material
            skin_components.append({"type": "MeshMaterialRandomizer", "meshFilter": {"ref": 91}, "meshRenderer": {"ref": 91},
                                    "meshes": [{"asset": "Mesh_Rock"}, {"asset": "Mesh_Rock2"}, {"asset": "Mesh_Rock3"}],
                                    "materials": [{"asset": "Mat_RockSand"}, {"asset": "Mat_RockRust"}, {"asset": "Mat_RockSand"}]})
        else:
            skin_components.append({"type": "MeshRandomizer", "meshFilter": {"ref": 91},
                                    "meshes": [{"asset": "Mesh_Rock"}, {"asset": "Mesh_Rock2"}, {"asset": "Mesh_Rock3"}]})
    elif key == "Bush" and env == "Meadow":
        refs = []
        for i, (color, pos) in enumerate((("#F25C7A", (0.3, 0.95, 0.1)), ("#FFD23F", (-0.25, 0.9, -0.1)),
                                          ("#FFFFFF", (0.05, 1.0, 0.3)))):
            children.append({"name": "Blossom%d" % i, "id": 95 + i, "static": True,
                             "transform": {"position": r3(pos), "scale": [0.25, 0.25, 0.25]},
                             "components": [{"type": "MeshRenderer", "meshName": "Sphere"},
                                            {"type": "TrackPaint", "color": color}]})
            refs.append({"ref": 95 + i})
        skin_components.append({"type": "ObjectRandomizer", "objects": refs, "activeObjectCount": 1})
    elif key == "Tree" and env == "Meadow":
        crown = children[1]
        crown["static"] = False  # drawn on its own, so its level of detail can change
        crown["components"][0]["id"] = 92
        crown["components"].append({"type": "TinyLod", "filter": {"ref": 92}, "distanceMultiplier": 0.2,
                                    "meshes": [{"asset": "Mesh_RoundCanopy"}, {"asset": "Mesh_RoundCanopyFar"}]})


def prop_paint(mesh, color):
    paint = {"type": "TrackPaint", "color": color}
    if mesh in PROP_TEXTURES:
        paint["texture"] = {"asset": PROP_TEXTURES[mesh]}
    return paint


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    catalog = {}
    names = set()
    for p in PATTERNS:
        assert p.name not in names, p.name
        names.add(p.name)
        write("patterns/prefabs/%s.json" % p.name, p.document())
        catalog[p.name + "_Prefab"] = {"type": "prefab", "file": "patterns/prefabs/%s.json" % p.name}
        write("patterns/data/%s.json" % p.name, {"type": "PatternData",
                                                 "patternPrefab": {"asset": p.name + "_Prefab", "component": "Pattern"},
                                                 "patternType": p.ptype})
        catalog[p.name] = {"type": "data", "file": "patterns/data/%s.json" % p.name}
    for ptype in range(5):
        assert sum(1 for p in PATTERNS if p.ptype == ptype) >= 2, ptype

    for index, _, key, patterns in LEVELS:
        assert key == packaged_key(index), key
        for name in patterns:
            assert name in names, name
        write("levels/%s.json" % key, {"type": "LevelData", "levelType": 0,
                                       "manualPatterns": [{"asset": n} for n in patterns]})
        catalog[key] = {"type": "data", "file": "levels/%s.json" % key}

    for env, look in ENVIRONMENTS.items():
        skins = []
        for key, parts in look["skins"].items():
            skin_key = "Tree" if key == "Tree2" else key
            asset = "PropSkin_%s_%s" % (env, key)
            children = []
            for mesh, scale, pos, color in parts:
                children.append({"name": mesh, "static": True, "transform": {"position": r3(pos), "scale": r3(scale)},
                                 "components": [prop_mesh_renderer(mesh), prop_paint(mesh, color)]})
            skin_components = [{"type": "PropSkin", "propSkinKey": skin_key}]
            prop_variety(env, key, children, skin_components)
            write("environments/skins/%s.json" % asset,
                  {"name": asset, "components": skin_components, "children": children})
            catalog[asset] = {"type": "prefab", "file": "environments/skins/%s.json" % asset}
            skins.append({"asset": asset, "component": "PropSkin"})
        # Finish block looks, made with the finish blocks (their keys are "FinishBlock_<Type>").
        for finish_type in FINISH_TYPES:
            skins.append({"asset": "FinishSkin_%s_%s" % (env, finish_type), "component": "PropSkin"})
        start, end, rstart, rend = look["fog"]
        write("environments/Environment_%s.json" % env, {
            "type": "Environment",
            "propSkins": skins,
            "fog": {"enabled": True,
                    "gradient": {"colorKeys": [{"color": c, "time": t} for c, t in look["gradient"]],
                                 "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}], "mode": 0},
                    "mode": 1, "startDistance": start, "endDistance": end,
                    "radialStartDistance": rstart, "radialEndDistance": rend},
            "ground": {"depth": 5, "fogHeight": 0.3, "fogSharpness": 0.1, "fogDistance": 50},
            "lighting": {"color": look["light"], "rotation": look["rotation"], "intensity": look["intensity"],
                         "shadows": [0, 0, 0, 0.196], "ambientColor": look["ambient"]},
            "progressionTargetIcon": {"asset": "UiSprite_World" + env},
        })
        catalog["Environment_" + env] = {"type": "data", "file": "environments/Environment_%s.json" % env}

    for env, looks in NEW_ENVIRONMENT_FINISH_LOOKS.items():
        for finish_type in FINISH_TYPES:
            src = os.path.join(ROOT, "prefabs/finish/skins/FinishSkin_Meadow_%s.json" % finish_type)
            with open(src) as f:
                text = f.read()
            for part, colour in MEADOW_FINISH_LOOKS.items():
                if part == "trim" or part == finish_type:
                    text = text.replace(colour, looks[part])
            key = "FinishSkin_%s_%s" % (env, finish_type)
            doc = json.loads(text.replace("FinishSkin_Meadow_", "FinishSkin_%s_" % env))
            write("environments/finish/%s.json" % key, doc)
            catalog[key] = {"type": "prefab", "file": "environments/finish/%s.json" % key}
    write_environment_order()

    for t, name in enumerate(FINISH_TYPES):
        write("levels/finish/FinishBlockData_%s.json" % name,
              {"type": "FinishBlockData", "finishBlockPrefab": {"asset": "FinishBlock_" + name}, "finishBlockType": t})
        catalog["FinishBlockData_" + name] = {"type": "data", "file": "levels/finish/FinishBlockData_%s.json" % name}

    for event in ("LevelSpawnedEvent", "EnvironmentAppliedEvent"):
        write("levels/events/%s.json" % event, {"type": "GameEvent"})
        catalog[event] = {"type": "data", "file": "levels/events/%s.json" % event}

    catalog["LevelSystems"] = {"type": "prefab", "file": "levels/LevelSystems.json"}
    write("catalog/levels.json", {"assets": catalog})

    used = set()
    for _, start_patterns, main_patterns, end_patterns in RANDOMIZED_LEVELS:
        for name in start_patterns + main_patterns + end_patterns:
            assert name in names, name
            used.add(name)
    for _, _, _, patterns in LEVELS:
        used.update(patterns)
    assert used == names, sorted(names - used)
    write_config_levels()


if __name__ == "__main__":
    main()
