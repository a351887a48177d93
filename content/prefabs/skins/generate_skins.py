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

write("RunnerSkin_Default", runner_skin("RunnerSkin_Default", [0.15, 0.45, 0.9, 1], [0.12, 0.14, 0.3, 1], [1.0, 0.8, 0.62, 1],
      [("Cap", "Cylinder", [0, 0.3, 0], [0.36, 0.04, 0.36], [0.95, 0.3, 0.15, 1]),
       ("CapPeak", "Cube", [0, 0.29, 0.18], [0.22, 0.03, 0.14], [0.95, 0.3, 0.15, 1])]))
write("RunnerSkin_Ember", runner_skin("RunnerSkin_Ember", [0.9, 0.25, 0.2, 1], [0.25, 0.1, 0.1, 1], [0.55, 0.38, 0.27, 1],
      [("Hair", "Sphere", [0, 0.22, -0.03], [0.37, 0.24, 0.37], [0.1, 0.07, 0.05, 1]),
       ("Band", "Cylinder", [0, 0.2, 0], [0.35, 0.03, 0.35], [1.0, 0.85, 0.2, 1])]))
for key in ["PoleSkin_Default", "PoleSkin_Gold"]:
    doc = pole_skin(key + "_Template", None)
    set_layer(doc, 11)
    write(key + "_Template", doc)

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
