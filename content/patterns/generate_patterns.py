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

GROUND = "#E9E4D8"
GROUND_EDGE = "#C9C2B2"
PLATFORM = "#7FB7E6"
PLATFORM_SIDE = "#5B8FBF"
WALL = "#F0624D"
RAIL = "#FFC83D"
RAIL_POST = "#5A5F6B"
MARK = "#4A4E57"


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
    d.ground(0, 40)
    d.prefab("ObstacleSpikes", (0, 0, 13))
    d.prefab("ObstacleSpikes", (0, 0, 28))
    d.prefab("PolePiecePickup", (0, 1, 6), name="PolePiece")
    d.prefab("PolePiecePickup", (0, 1, 20), name="PolePiece")
    d.gem_arc(9, 17, 3.0)
    d.gem_arc(24, 32, 3.0)
    d.side_props(5, 36, 8, ["Pillar", "Bush"])
    straight(d, 40, nodes_every=20)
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
    towers = [(8, 18), (24, 34), (40, 50)]
    for z0, z1 in towers:
        d.box("Tower", (0, -2.75, (z0 + z1) / 2), (TRACK_WIDTH, 10.5, z1 - z0), PLATFORM)
        d.box("TowerFace", (0, -2.8, z0 - 0.05), (TRACK_WIDTH, 10.4, 0.3), PLATFORM_SIDE, layer=0)
    d.prefab("FragileBlock", (0, 2.5, 29))
    d.ground(56, 62)
    d.void(y=-VOID_DEPTH)
    d.node(0, 0, 7.5)
    for z0, z1 in towers:
        d.node(0, 2.5, z0)
        d.node(0, 2.5, z1)
        d.gem_line(z0 + 2, z1 - 2, step=2, y=3.5)
    d.node(0, 0, 56)
    d.gem_arc(50, 56, 2.0, count=4, base=3.5)
    d.node(0, 0, 62)
    d.end(0, 0, 62)
    return d


def gap_short():
    d = Doc("Gap_Short", GAP, "The first hole: one vault from its edge clears it.")
    d.spawn(3)
    d.ground(0, 14)
    d.ground(14 + VAULT_GAP, 40)
    d.void()
    d.gem_arc(10, 28, 4.0, count=9)
    d.node(0, 0, 14)
    d.node(0, 0, 14 + VAULT_GAP)
    d.side_props(4, 38, 10, ["Rock", "Bush"])
    straight(d, 40)
    return d


def gap_glide():
    d = Doc("Gap_Glide", GAP,
            "Too long for a vault alone: keep the finger down after the vault to glide; the fans lift gliders.")
    d.spawn(3)
    d.ground(0, 12)
    d.ground(12 + GLIDE_GAP, 46)
    d.void()
    d.prefab("WindZone", (0, 2, 22))
    d.prefab("WindFan", (3.2, -1, 22))
    d.prefab("WindFan", (-3.2, -1, 22))
    d.gem_arc(10, 34, 4.5, count=11)
    d.node(0, 0, 12)
    d.node(0, 0, 12 + GLIDE_GAP)
    d.side_props(3, 44, 14, ["Tree", "Pillar"])
    straight(d, 46)
    return d


def gap_rail():
    d = Doc("Gap_Rail", GAP, "Catch the rail after a vault and grind over the void; jump off before it ends or ride it out.")
    d.spawn(3)
    d.ground(0, 10)
    d.ground(40, 52)
    d.void()
    d.node(0, 0, 10)
    a = d.node(0, 0, 13)
    b = d.node(0, 0, 38)
    d.rail(a, b, [(0, 13), (0, 26), (0, 38)], height=RAIL_HEIGHT)
    d.gem_line(16, 36, step=4, y=RAIL_HEIGHT - 1.2)
    d.prefab("MagnetPickup", (0, RAIL_HEIGHT - 1.2, 26))
    d.node(0, 0, 40)
    d.side_props(4, 50, 12, ["Pillar", "Rock"])
    straight(d, 52)
    return d


def gap_double():
    d = Doc("Gap_Double", GAP, "Two holes with a short island between: vault, land, vault again without waiting.")
    d.spawn(3)
    d.ground(0, 12)
    d.ground(20, 28)
    d.ground(36, 48)
    d.void()
    d.prefab("InvincibilityPickup", (0, 1, 24))
    d.prefab("ObstacleRoller", (0, 0, 42))
    d.gem_arc(9, 21, 3.5)
    d.gem_arc(27, 39, 3.5)
    for z in (12, 20, 28, 36):
        d.node(0, 0, z)
    d.side_props(5, 46, 10, ["Bush", "Tree"])
    straight(d, 48)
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
    d.ground(34, 50)
    d.void()
    d.prefab("WindZone", (0, 2, 25))
    d.gem_arc(13, 37, 5.0, count=11)
    d.node(0, 0, 16)
    d.node(0, 0, 34)
    d.side_props(4, 48, 12, ["Tree", "Bush"])
    straight(d, 50)
    return d


def tutorial_rail():
    d = Doc("Tutorial_Rail", FORWARD,
            "Tutorial: catch a rail over safe ground, then one over a hole; tap while grinding to jump off.")
    d.spawn(3)
    d.ground(0, 36)
    d.ground(58, 70)
    d.void()
    a = d.node(0, 0, 10)
    b = d.node(0, 0, 30)
    d.rail(a, b, [(0, 10), (0, 30)])
    d.node(0, 0, 36)
    c = d.node(0, 0, 38)
    e = d.node(0, 0, 56)
    d.rail(c, e, [(0, 38), (0, 56)])
    d.gem_line(13, 28, step=3, y=RAIL_HEIGHT - 1.2)
    d.gem_line(41, 53, step=3, y=RAIL_HEIGHT - 1.2)
    d.node(0, 0, 58)
    d.side_props(5, 68, 9, ["Pillar", "Tree"])
    straight(d, 70)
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
]

# ---- levels -------------------------------------------------------------------------------------------------------

LEVELS = {
    "Tutorial_0000": ["Forward_Runway", "Tutorial_Vault", "Forward_Finale"],
    "Tutorial_0001": ["Forward_Runway", "Tutorial_Glide", "Gap_Short", "Forward_Finale"],
    "Tutorial_0002": ["Forward_Runway", "Tutorial_Rail", "Forward_HighRail", "Forward_Finale"],
    "Level_0000": ["Forward_Runway", "Forward_Walls", "Turn_Right_Gentle", "Gap_Short", "Elevated_Steps",
                   "Forward_Finale"],
    "Level_0001": ["Forward_Runway", "Forward_Spikes", "Turn_Left_Gentle", "Gap_Glide", "Forward_HighRail",
                   "Turn_Right_Wall", "Forward_Finale"],
    "Level_0002": ["Forward_Runway", "Elevated_JumpPad", "Turn_Left_Gap", "Gap_Rail", "Forward_Swing",
                   "Forward_Finale"],
    "Level_0003": ["Forward_Runway", "Gap_Double", "Turn_Right_Wall", "Elevated_Towers", "Forward_Spikes",
                   "Turn_Left_Gentle", "Gap_Glide", "Forward_Finale"],
    "Level_0004": ["Forward_Runway", "Forward_HighRail", "Elevated_Steps", "Turn_Left_Gap", "Gap_Rail",
                   "Turn_Right_Gentle", "Elevated_Towers", "Forward_Walls", "Gap_Glide", "Forward_Finale"],
}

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
}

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

    for key, patterns in LEVELS.items():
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

    for t, name in enumerate(FINISH_TYPES):
        write("levels/finish/FinishBlockData_%s.json" % name,
              {"type": "FinishBlockData", "finishBlockPrefab": {"asset": "FinishBlock_" + name}, "finishBlockType": t})
        catalog["FinishBlockData_" + name] = {"type": "data", "file": "levels/finish/FinishBlockData_%s.json" % name}

    for event in ("LevelSpawnedEvent", "EnvironmentAppliedEvent"):
        write("levels/events/%s.json" % event, {"type": "GameEvent"})
        catalog[event] = {"type": "data", "file": "levels/events/%s.json" % event}

    catalog["LevelSystems"] = {"type": "prefab", "file": "levels/LevelSystems.json"}
    write("catalog/levels.json", {"assets": catalog})


if __name__ == "__main__":
    main()
