"""Writes the runner skin, pole skin, pole segment and debris prefabs of this folder (run from anywhere)."""
import json, os
OUT = os.path.dirname(os.path.abspath(__file__))

class Ids:
    def __init__(self): self.n = 100
    def next(self):
        self.n += 1
        return self.n

def mat(color, shader="Standard", emission=None):
    m = {"shader": shader, "colors": [{"name": "_Color", "value": color}]}
    if emission is not None:
        m["colors"].append({"name": "_EmissionColor", "value": emission})
    return m

# Body parts drawn with the authored low-poly models of tools/gen-meshes.py (each fills the box of the
# primitive it replaces); the rest stay rounded primitives.
BODY_MESHES = {"TorsoMesh": "Mesh_RunnerTorso", "LegLFoot": "Mesh_RunnerFoot", "LegRFoot": "Mesh_RunnerFoot"}

def body_mesh(name, mesh):
    if name in BODY_MESHES:
        return {"mesh": {"asset": BODY_MESHES[name]}}
    return {"meshName": mesh}

def mesh_obj(ids, name, mesh, pos, scale, parts, color, rot=None, cast=True):
    rid = ids.next()
    o = {"name": name, "transform": {"position": pos, "scale": scale},
         "components": [dict({"type": "MeshRenderer", "id": rid}, **body_mesh(name, mesh), castShadows=cast)]}
    if rot: o["transform"]["rotation"] = rot
    parts.append({"renderer": {"ref": rid}, "material": mat(color)})
    return o, rid

def runner_skin(key, body, limbs, skin, head_extra=None):
    ids = Ids()
    parts = []
    t_hips, t_chest, t_head, t_pole = ids.next(), ids.next(), ids.next(), ids.next()
    torso, torso_id = mesh_obj(ids, "TorsoMesh", "Cube", [0, 0.08, 0], [0.42, 0.55, 0.26], parts, body)
    belt, _ = mesh_obj(ids, "BeltMesh", "Cube", [0, -0.1, 0], [0.44, 0.08, 0.28], parts, limbs)
    head_children = [mesh_obj(ids, "HeadMesh", "Sphere", [0, 0.14, 0], [0.34, 0.36, 0.34], parts, skin)[0],
                     mesh_obj(ids, "EyeL", "Sphere", [-0.07, 0.17, 0.15], [0.06, 0.07, 0.04], parts, [0.05, 0.05, 0.08, 1])[0],
                     mesh_obj(ids, "EyeR", "Sphere", [0.07, 0.17, 0.15], [0.06, 0.07, 0.04], parts, [0.05, 0.05, 0.08, 1])[0]]
    if head_extra:
        head_children += [mesh_obj(ids, n, m, p, s, parts, c)[0] for (n, m, p, s, c) in head_extra]
    def arm(name, x):
        return {"name": name, "transform": {"position": [x, 0.3, 0]},
                "children": [mesh_obj(ids, name + "Mesh", "Capsule", [0, -0.27, 0], [0.12, 0.27, 0.12], parts, body)[0],
                             mesh_obj(ids, name + "Hand", "Sphere", [0, -0.56, 0], [0.12, 0.12, 0.12], parts, skin)[0]]}
    def leg(name, x):
        return {"name": name, "transform": {"position": [x, -0.22, 0]},
                "children": [mesh_obj(ids, name + "Mesh", "Capsule", [0, -0.34, 0], [0.15, 0.34, 0.15], parts, limbs)[0],
                             mesh_obj(ids, name + "Foot", "Cube", [0, -0.7, 0.06], [0.15, 0.08, 0.26], parts, [0.15, 0.15, 0.17, 1])[0]]}
    chest = {"name": "Chest", "transform": {"id": t_chest, "position": [0, 0.12, 0]},
             "children": [torso,
                          {"name": "Head", "transform": {"id": t_head, "position": [0, 0.38, 0]}, "children": head_children},
                          arm("ArmL", -0.29), arm("ArmR", 0.29),
                          {"name": "PolePivot", "transform": {"id": t_pole, "position": [0.36, -0.05, -0.8], "rotation": [70, 0, 0]}}]}
    hips = {"name": "Hips", "transform": {"id": t_hips, "position": [0, 0.95, 0]},
            "children": [belt, chest, leg("LegL", -0.11), leg("LegR", 0.11)]}
    doc = {"name": key, "components": [
        {"type": "Animator", "id": 1, "runtimeAnimatorController": {"asset": "RunnerSkinAnimator"}},
        {"type": "PawnSkin", "id": 2, "animator": {"ref": 1}, "rend": {"ref": torso_id},
         "bones": {"head": {"ref": t_head}, "chest": {"ref": t_chest}, "polePivot": {"ref": t_pole}},
         "fallPolePivotPosition": [0, 2.1, 0],
         "deathEffect": {"asset": "RunnerDeathEffect"}, "landingEffect": {"asset": "RunnerLandingDust"},
         "wallHitEffect": {"asset": "RunnerWallHitSparks"}, "partMaterials": parts},
        {"type": "PawnAnimator", "pawnSkin": {"ref": 2}}],
        "children": [hips]}
    return doc

def pole_skin(key, stripe):
    return {"name": key, "components": [
        {"type": "BoxCollider", "id": 1, "isTrigger": True, "size": [0.12, 0.5, 0.12], "center": [0, 0.25, 0]},
        {"type": "PoleSkin", "coll": {"ref": 1}, "rend": {"ref": 2}, "endPoint": {"ref": 3}}],
        "children": [
            {"name": "Mesh", "transform": {"position": [0, 0.25, 0], "scale": [0.08, 0.24, 0.08]},
             "components": [{"type": "MeshRenderer", "id": 2, "meshName": "Cylinder"}]},
            {"name": "Band", "transform": {"position": [0, 0.49, 0], "scale": [0.095, 0.012, 0.095]},
             "components": [{"type": "MeshRenderer", "meshName": "Cylinder", "sharedMaterial": None}]},
            {"name": "EndPoint", "transform": {"id": 3, "position": [0, 0.5, 0]}}]}

def gib_effect(key, count, size, color, speed, up, spherize, life, sink):
    import math
    children = []
    for i in range(count):
        a = 2 * math.pi * i / count
        y = 0.15 * ((i % 3) - 1)
        children.append({"name": f"Gib{i}", "layer": 12,
                         "transform": {"position": [round(0.25 * math.cos(a), 3), y, round(0.25 * math.sin(a), 3)],
                                       "scale": [size, size, size], "rotation": [i * 37 % 360, i * 53 % 360, 0]},
                         "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                                        {"type": "Rigidbody", "id": 200 + i, "mass": 0.2, "drag": 0.2},
                                        {"type": "MeshRenderer", "meshName": "Cube", "castShadows": False},
                                        {"type": "Gib", "id": 300 + i, "body": {"ref": 200 + i}}]})
    effect = {"name": "Gibs", "layer": 12, "components": [
        {"type": "GibEffect", "randomVelocity": speed, "randomAngularVelocity": [6, 8], "upwardsForce": up,
         "spherizeDirection": spherize, "disappearAfterTime": sink is not None,
         "timeUntilDisappearing": sink or 3, "gibs": [{"ref": 300 + i} for i in range(count)]}],
        "children": children}
    return {"name": key, "layer": 12, "components": [{"type": "DestroyAfterTime", "time": life}],
            "children": [effect]}, color

def set_layer(o, layer):
    o["layer"] = layer
    for c in o.get("children", []):
        set_layer(c, layer)

def write(name, doc):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)


# ---- The skin set: every runner and pole skin of the skins screen, with its card colours and unlock level ----
DATA = os.path.join(OUT, "..", "..", "data", "skins")

def write_data(name, doc):
    with open(os.path.join(DATA, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)

def skin_info(name, unlock, colors):
    return {"displayName": name, "unlockLevel": unlock, "previewColors": colors}

# key, shown name, levels to unlock, body, limbs, skin, head accessories (name, mesh, pos, scale, colour)
RUNNER_SKINS = [
    ("Default", "Sky Runner", 0, [0.15, 0.45, 0.9, 1], [0.12, 0.14, 0.3, 1], [1.0, 0.8, 0.62, 1],
     [("Cap", "Cylinder", [0, 0.3, 0], [0.36, 0.04, 0.36], [0.95, 0.3, 0.15, 1]),
      ("CapPeak", "Cube", [0, 0.29, 0.18], [0.22, 0.03, 0.14], [0.95, 0.3, 0.15, 1])]),
    ("Ember", "Ember", 1, [0.9, 0.25, 0.2, 1], [0.25, 0.1, 0.1, 1], [0.55, 0.38, 0.27, 1],
     [("Hair", "Sphere", [0, 0.22, -0.03], [0.37, 0.24, 0.37], [0.1, 0.07, 0.05, 1]),
      ("Band", "Cylinder", [0, 0.2, 0], [0.35, 0.03, 0.35], [1.0, 0.85, 0.2, 1])]),
    ("Forest", "Forester", 2, [0.2, 0.6, 0.25, 1], [0.4, 0.27, 0.14, 1], [0.93, 0.74, 0.55, 1],
     [("Beanie", "Sphere", [0, 0.24, 0], [0.36, 0.22, 0.36], [0.95, 0.55, 0.1, 1]),
      ("PomPom", "Sphere", [0, 0.37, 0], [0.12, 0.12, 0.12], [1.0, 0.95, 0.85, 1])]),
    ("Frost", "Frostbite", 4, [0.85, 0.93, 1.0, 1], [0.3, 0.55, 0.85, 1], [0.98, 0.86, 0.78, 1],
     [("Hood", "Sphere", [0, 0.18, -0.04], [0.4, 0.38, 0.38], [0.6, 0.85, 1.0, 1]),
      ("Goggles", "Cube", [0, 0.17, 0.16], [0.3, 0.08, 0.05], [0.15, 0.2, 0.35, 1])]),
    ("Royal", "Royal", 6, [0.5, 0.2, 0.7, 1], [0.95, 0.78, 0.2, 1], [1.0, 0.82, 0.66, 1],
     [("Crown", "Cylinder", [0, 0.33, 0], [0.26, 0.08, 0.26], [1.0, 0.82, 0.15, 1]),
      ("CrownGem", "Sphere", [0, 0.34, 0.13], [0.07, 0.07, 0.04], [0.9, 0.1, 0.2, 1])]),
    ("Robot", "Robo", 9, [0.62, 0.66, 0.7, 1], [0.25, 0.27, 0.3, 1], [0.78, 0.8, 0.84, 1],
     [("Antenna", "Cylinder", [0, 0.38, 0], [0.03, 0.1, 0.03], [0.3, 0.3, 0.32, 1]),
      ("AntennaTip", "Sphere", [0, 0.5, 0], [0.08, 0.08, 0.08], [0.2, 1.0, 0.4, 1]),
      ("Visor", "Cube", [0, 0.17, 0.16], [0.28, 0.09, 0.04], [0.2, 1.0, 0.4, 1])]),
]

# key, shown name, levels to unlock, pole colour, emission, fallen colour, band colour, mesh, band height scale
POLE_SKINS = [
    ("Default", "Classic", 0, [0.95, 0.85, 0.3, 1], [0, 0, 0, 1], [0.7, 0.62, 0.3, 1], None, "Cylinder", 0.012),
    ("Gold", "Gold Rush", 1, [1.0, 0.6, 0.1, 1], [0, 0, 0, 1], [0.8, 0.45, 0.12, 1], None, "Cylinder", 0.012),
    ("Frost", "Icicle", 3, [0.7, 0.92, 1.0, 1], [0.1, 0.25, 0.35, 1], [0.5, 0.7, 0.8, 1], "#FFFFFF", "Cylinder", 0.03),
    ("Candy", "Candy Cane", 5, [0.95, 0.15, 0.2, 1], [0.1, 0, 0, 1], [0.7, 0.2, 0.2, 1], "#FFFFFF", "Cylinder", 0.07),
    ("Neon", "Neon", 7, [0.95, 0.2, 0.85, 1], [0.6, 0.05, 0.5, 1], [0.5, 0.2, 0.5, 1], "#22E8FF", "Cylinder", 0.02),
    ("Bamboo", "Bamboo", 10, [0.45, 0.72, 0.25, 1], [0, 0, 0, 1], [0.4, 0.5, 0.25, 1], "#2E5A1C", "Cube", 0.03),
]

def hex_color(text):
    return [round(int(text[i:i + 2], 16) / 255, 3) for i in (1, 3, 5)] + [1]

def styled_pole_skin(key, band, mesh, band_height):
    doc = pole_skin(key, None)
    body, band_obj = doc["children"][0], doc["children"][1]
    body["components"][0]["meshName"] = mesh
    band_obj["components"][0]["meshName"] = mesh
    band_obj["transform"]["scale"] = [0.095, band_height, 0.095]
    if band:
        band_obj["components"].append({"type": "TrackPaint", "color": band})
    return doc

def skin_set():
    for key, name, unlock, body, limbs, skin, extra in RUNNER_SKINS:
        write("RunnerSkin_" + key, runner_skin("RunnerSkin_" + key, body, limbs, skin, extra))
        write_data("PlayerSkin_" + key, {"type": "PawnSkinData",
                                         "skinPrefab": {"asset": "RunnerSkin_" + key, "component": "PawnSkin"},
                                         "info": skin_info(name, unlock, [body, limbs, skin, extra[0][4]])})
    for key, name, unlock, color, emission, fallen, band, mesh, band_height in POLE_SKINS:
        doc = styled_pole_skin("PoleSkin_" + key + "_Template", band, mesh, band_height)
        set_layer(doc, 11)
        write("PoleSkin_" + key + "_Template", doc)
        fallen_emission = [round(c * 0.5, 3) for c in emission[:3]] + [1]
        write_data("PoleSkin_" + key, {
            "type": "PoleSkinData",
            "skinPrefab": {"asset": "PoleSkin_" + key + "_Template", "component": "PoleSkin"},
            "normalMaterial": mat(color, emission=emission),
            "detachedMaterial": mat(fallen, "Standard Fade", fallen_emission),
            "info": skin_info(name, unlock, [color, hex_color(band) if band else [1, 1, 1, 0.85]])})

skin_set()

segment = {"name": "PoleSegment", "components": [
    {"type": "Rigidbody", "id": 1, "isKinematic": True, "useGravity": True, "mass": 0.3},
    {"type": "PolePiece", "body": {"ref": 1}, "pivot": {"ref": 2}}],
    "children": [{"name": "Pivot", "transform": {"id": 2}}]}
set_layer(segment, 11)
write("PoleSegment", segment)

def gib_doc(key, count, size, color, speed, up, spherize, life, sink):
    doc, _ = gib_effect(key, count, size, color, speed, up, spherize, life, sink)
    return doc
write("Gib", gib_doc("Gib", 10, 0.16, None, [2, 4], [0.5, 1], 0, 4.5, 2.5))
write("RunnerDeathEffect", gib_doc("RunnerDeathEffect", 14, 0.18, None, [3, 5], [2, 3], 0.5, 4.5, 2.5))
write("RunnerLandingDust", gib_doc("RunnerLandingDust", 5, 0.07, None, [0.8, 1.2], [0.3, 0.6], 1, 0.7, None))
write("RunnerWallHitSparks", gib_doc("RunnerWallHitSparks", 6, 0.06, None, [2, 3], [0.5, 1], 1, 0.6, None))
