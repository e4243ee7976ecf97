#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/01-*.json ...) from short layout tables.

The scenes are plain JSON that the game loads; this script is only a convenient way to lay a
level out along +Z and keep the shared parts (rider, camera, UI, lighting) the same in every
level. Edit a layout below and run it again: `python3 tools/make_levels.py`.
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "assets", "scenes")

GROUND_WIDTH = 6.0


def ground(name, z0, z1, color=(0.97, 0.95, 1.0, 1)):
    return {"prefab": "ground", "name": name, "position": [0, -0.5, (z0 + z1) / 2],
            "scale": [GROUND_WIDTH, 1, z1 - z0],
            "overrides": {"": {"components": {"MeshRenderer": {"color": list(color)}}}}}


def piece(prefab, name, z, x=0.0):
    return {"prefab": prefab, "name": name, "position": [x, 0, z]}


def rails(z0, z1, color):
    """Low coloured kerbs along both edges of a ground stretch (decoration only)."""
    length = z1 - z0
    out = []
    for side, x in (("L", -GROUND_WIDTH / 2 - 0.15), ("R", GROUND_WIDTH / 2 + 0.15)):
        out.append({"name": f"Kerb {side} {z0:g}", "position": [x, 0.05, (z0 + z1) / 2],
                    "components": [{"type": "MeshRenderer", "mesh": "box",
                                    "mesh_scale": [0.3, 0.25, length], "color": list(color)}]})
    return out


def scenery(z0, z1, seed, palette):
    """Bright props beside the track: pillars, spheres and cones, nothing that collides."""
    rng = random.Random(seed)
    out = []
    z = z0
    i = 0
    while z < z1:
        for side in (-1, 1):
            x = side * rng.uniform(6.5, 14.0)
            kind = rng.choice(["pillar", "ball", "cone", "block"])
            color = list(rng.choice(palette)) + [1]
            h = rng.uniform(1.0, 4.5)
            if kind == "pillar":
                mesh = {"mesh": "cylinder", "mesh_scale": [0.8, h, 0.8], "mesh_offset": [0, h / 2 - 1, 0]}
            elif kind == "ball":
                s = rng.uniform(1.0, 2.4)
                mesh = {"mesh": "sphere", "mesh_scale": [s, s, s], "mesh_offset": [0, s / 2 - 0.6, 0]}
            elif kind == "cone":
                mesh = {"mesh": "capsule", "mesh_scale": [0.9, h, 0.9], "mesh_offset": [0, h / 2 - 1, 0]}
            else:
                mesh = {"mesh": "box", "mesh_scale": [1.4, h, 1.4], "mesh_offset": [0, h / 2 - 1, 0]}
            out.append({"name": f"Prop {i}", "position": [x, 0, z + rng.uniform(-2, 2)],
                        "rotation": [0, rng.uniform(0, 90), 0],
                        "components": [dict({"type": "MeshRenderer", "color": color}, **mesh)]})
            i += 1
        z += rng.uniform(7, 11)
    return out


def rider():
    skate_hull = [[x, y, z] for x in (-0.07, 0.07) for y in (-0.1, 0.04) for z in (-0.17, 0.17)]
    overrides = {}
    for path, (mass, collider, joint) in RAGDOLL.items():
        parts = [{"type": "Rigidbody", "mass": mass, "kinematic": True, "angular_damping": 0.3}, collider]
        if joint:
            parts.append(joint)
        overrides[path] = {"add_components": parts}
    for side in ("L", "R"):
        overrides[f"Hips/Thigh {side}/Shin {side}/Foot {side}/Skate {side}"] = {"add_components": [
            {"type": "MeshCollider", "points": skate_hull, "trigger": True},
            {"type": "skates"}]}
    return {"prefab": "rider", "name": "Rider", "overrides": overrides,
            "components": [
                {"type": "Rigidbody", "mass": 60, "freeze_rotation": [1, 1, 1], "linear_damping": 0.0},
                {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]},
                {"type": "PLAYER", "cam": "Camera Pivot"},
                {"type": "RAGDOL", "RBS": [path.split("/")[-1] for path in RAGDOLL]}],
            "children": [
                {"name": "Camera Pivot", "position": [0, 1.0, 0]},
                {"name": "Camera Rig", "components": [{"type": "camfollow"}], "children": [
                    {"name": "Main Camera", "position": [0, 3.0, -6.8], "rotation": [17, 0, 0],
                     "components": [{"type": "Camera", "main": True, "field_of_view": 60, "near": 0.1,
                                     "far": 200}]}]},
                {"name": "Confetti Left", "position": [-1.6, 0.3, 0.8], "components": [
                    {"type": "ParticleEffect"}]},
                {"name": "Confetti Right", "position": [1.6, 0.3, 0.8], "components": [
                    {"type": "ParticleEffect"}]}]}


def cone(parent, twist=20, swing=40):
    return {"type": "ConeTwistJoint", "connected_body": parent, "axis": [0, 1, 0], "swing_axis": [1, 0, 0],
            "twist_limit": twist, "swing_limit1": swing, "swing_limit2": swing}


def hinge(parent, lo, hi):
    return {"type": "HingeJoint", "connected_body": parent, "axis": [1, 0, 0], "use_limits": True,
            "min_angle": lo, "max_angle": hi}


def capsule(r, h, y):
    return {"type": "CapsuleCollider", "radius": r, "height": h, "center": [0, y, 0]}


# The rider's body parts: kinematic while animated, handed to the simulation by a crash. Paths are
# inside the rider prefab; masses in kilograms.
RAGDOLL = {
    "Hips": (12, {"type": "BoxCollider", "size": [0.3, 0.2, 0.2]}, None),
    "Hips/Spine/Chest": (14, {"type": "BoxCollider", "size": [0.34, 0.3, 0.2], "center": [0, 0.08, 0]},
                         cone("Hips", 15, 30)),
    "Hips/Spine/Chest/Neck/Head": (5, {"type": "SphereCollider", "radius": 0.13, "center": [0, 0.12, 0]},
                                   cone("Chest", 30, 35)),
    "Hips/Spine/Chest/Upper Arm L": (3, capsule(0.05, 0.3, -0.12), cone("Chest", 30, 70)),
    "Hips/Spine/Chest/Upper Arm L/Lower Arm L": (2, capsule(0.045, 0.28, -0.12), hinge("Upper Arm L", 0, 120)),
    "Hips/Spine/Chest/Upper Arm R": (3, capsule(0.05, 0.3, -0.12), cone("Chest", 30, 70)),
    "Hips/Spine/Chest/Upper Arm R/Lower Arm R": (2, capsule(0.045, 0.28, -0.12), hinge("Upper Arm R", 0, 120)),
    "Hips/Thigh L": (8, capsule(0.075, 0.42, -0.2), cone("Hips", 15, 60)),
    "Hips/Thigh L/Shin L": (5, capsule(0.06, 0.44, -0.2), hinge("Thigh L", -120, 0)),
    "Hips/Thigh R": (8, capsule(0.075, 0.42, -0.2), cone("Hips", 15, 60)),
    "Hips/Thigh R/Shin R": (5, capsule(0.06, 0.44, -0.2), hinge("Thigh R", -120, 0)),
}


def level(index, name, length, layout, palette, ground_color, kerb_color, sky, seed):
    objects = [
        {"name": "Sun", "rotation": [50, -35, 0],
         "components": [{"type": "Light", "color": [1, 0.97, 0.92, 1], "intensity": 1.0}]},
        {"name": "Track", "components": [{"type": "Path", "points": [[0, 0, 0], [0, 0, length]]}]},
        {"name": "Rider Carrier", "components": [
            {"type": "PathFollower", "path": "Track", "speed": 5,
             "on_end": [{"target": "Rider", "component": "PLAYER", "operation": "lastpoint"}]}],
         "children": [rider()]},
        {"name": "Game Manager", "components": [
            {"type": "GAMEMANAGER", "playerspeed": 5, "myrot": 180, "PE1": "Confetti Left",
             "PE2": "Confetti Right"}]},
    ]
    grounds = layout["ground"]
    for i, (z0, z1) in enumerate(grounds):
        objects.append(ground(f"Ground {i + 1}", z0, z1, ground_color))
        objects.extend(rails(z0, z1, kerb_color))
    counts = {}
    for prefab, z, *rest in layout["pieces"]:
        counts[prefab] = counts.get(prefab, 0) + 1
        objects.append(piece(prefab, f"{prefab.replace('_', ' ').title()} {counts[prefab]}", z,
                             rest[0] if rest else 0.0))
    finish_z = layout.get("finish", length)
    objects.append({"name": "Finish Arch", "position": [0, 0, finish_z], "children": [
        {"name": "Arch Post L", "position": [-3.2, 0, 0], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "mesh_scale": [0.35, 4, 0.35], "mesh_offset": [0, 2, 0],
             "color": [1, 1, 1, 1]}]},
        {"name": "Arch Post R", "position": [3.2, 0, 0], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "mesh_scale": [0.35, 4, 0.35], "mesh_offset": [0, 2, 0],
             "color": [1, 1, 1, 1]}]},
        {"name": "Arch Banner", "position": [0, 4, 0], "components": [
            {"type": "MeshRenderer", "mesh": "box", "mesh_scale": [6.8, 0.8, 0.2], "color": [1.0, 0.42, 0.62, 1]}]},
        {"name": "Finish Stripe", "position": [0, 0.01, 0], "components": [
            {"type": "MeshRenderer", "mesh": "box", "mesh_scale": [6, 0.02, 0.6], "color": [0.15, 0.15, 0.2, 1]}]}]})
    objects.extend(scenery(-10, grounds[-1][1] + 10, seed, palette))
    objects.append({"prefab": "level_ui", "name": "Canvas"})
    scene = {
        "name": name,
        "settings": {
            "render": {"clear_color": list(sky), "ambient": [0.55, 0.55, 0.62], "horizon_haze": 10},
            "physics": {"gravity": [0, -25, 0]},
        },
        "objects": objects,
    }
    path = os.path.join(SCENES, f"{index:02d}-{name.lower().replace(' ', '-')}.json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


# "finish" is where the rider stops after a good run (the jumps carry it ahead of its path); the
# arch stands a little before that, so the camera's swing round the dancer stays clear of it.
FINISH_BEFORE_STOP = 8.0

LEVEL_1 = {
    "ground": [(-10, 50), (56, 96), (108, 200)],
    "pieces": [
        ("obs_marker", 6), ("speed_pad", 12), ("obstacle_bar", 24), ("obstacle_gate", 34),
        ("obs_marker", 40), ("jump_ramp", 48.6),
        ("obstacle_bar", 70), ("speed_pad", 78), ("spring_pad", 93), ("obs_marker", 112),
        ("obstacle_gate", 122), ("obstacle_bar", 132),
    ],
    "finish": 168.5 - FINISH_BEFORE_STOP,
}

LEVEL_2 = {
    "ground": [(-10, 40), (47, 90), (104, 210)],
    "pieces": [
        ("speed_pad", 10), ("obstacle_gate", 20), ("obstacle_bar", 28), ("obstacle_gate", 33),
        ("jump_ramp", 38.6), ("obs_marker", 60), ("obstacle_bar", 66), ("speed_pad", 72),
        ("spring_pad", 87), ("obstacle_bar", 118), ("obstacle_gate", 126), ("obstacle_bar", 134),
        ("obs_marker", 140),
    ],
    "finish": 178.6 - FINISH_BEFORE_STOP,
}

LEVEL_3 = {
    "ground": [(-10, 36), (44, 80), (91, 130), (138, 230)],
    "pieces": [
        ("obstacle_bar", 12), ("obstacle_gate", 18), ("speed_pad", 24), ("jump_ramp", 34.6),
        ("obstacle_gate", 58), ("obstacle_bar", 64), ("spring_pad", 77), ("obs_marker", 100),
        ("obstacle_bar", 106), ("speed_pad", 112), ("jump_ramp", 128.6), ("obstacle_gate", 150),
        ("obstacle_bar", 158),
    ],
    "finish": 210.2 - FINISH_BEFORE_STOP,
}

if __name__ == "__main__":
    pastel = [(1.0, 0.55, 0.7), (0.55, 0.8, 1.0), (1.0, 0.85, 0.4), (0.6, 0.95, 0.7), (0.8, 0.65, 1.0)]
    level(1, "Sunny Lane", 140, LEVEL_1, pastel, (0.97, 0.95, 1.0, 1), (1.0, 0.45, 0.62, 1),
          (0.62, 0.82, 0.98, 1), 11)
    level(2, "Candy Hills", 150, LEVEL_2, pastel, (1.0, 0.96, 0.92, 1), (0.4, 0.75, 1.0, 1),
          (0.98, 0.8, 0.86, 1), 22)
    level(3, "Mint Canyon", 170, LEVEL_3, pastel, (0.93, 1.0, 0.96, 1), (0.55, 0.4, 0.95, 1),
          (0.75, 0.95, 0.9, 1), 33)
