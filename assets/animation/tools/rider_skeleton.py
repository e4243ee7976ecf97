"""The rider's skeleton and look: writes assets/prefabs/rider.json.

Every bone is an empty object with a rest rotation of zero; the visible parts are children of the
bones, so the animator can turn bones freely. Limbs hang along the bone's -Y axis. The rider
stands on the ground (y = 0) facing +Z, +X to its right.

Run from the repository root: python3 assets/animation/tools/rider_skeleton.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from jsonfmt import dumps  # noqa: E402

# Lengths in metres; rider_clips.py reads them from the written prefab, not from here.
HIPS_Y = 1.0
HIP_X, HIP_Y = 0.095, -0.05
THIGH, SHIN = 0.40, 0.40
ANKLE_TO_SOLE = 0.085      # ankle down to the top of the skate frame
SKATE_Z = 0.03
WHEEL_R, WHEEL_W = 0.03, 0.025
WHEEL_Y = -0.035           # wheel centre below the skate's origin; bottom at -0.065
WHEEL_Z = (-0.1, -0.0333, 0.0333, 0.1)

SKIN = [1.0, 0.8, 0.66, 1]
HELMET = [0.95, 0.16, 0.22, 1]
WHITE = [0.97, 0.97, 1.0, 1]
SHIRT = [0.1, 0.74, 0.86, 1]
TROUSERS = [0.2, 0.26, 0.72, 1]
DARK = [0.1, 0.1, 0.14, 1]
FRAME = [0.93, 0.22, 0.62, 1]
WHEEL = [0.62, 0.96, 0.2, 1]
GLOVE = [1.0, 0.78, 0.12, 1]


def part(name, mesh, color, scale, offset=(0, 0, 0), rotation=None):
    """A visible piece: an object with a mesh renderer, placed in its bone's space."""
    comp = {"type": "MeshRenderer", "mesh": mesh, "color": color, "mesh_scale": list(scale)}
    if any(offset):
        comp["mesh_offset"] = list(offset)
    obj = {"name": name}
    if rotation:
        obj["rotation"] = list(rotation)
    obj["components"] = [comp]
    return obj


def bone(name, position, children):
    return {"name": name, "position": list(position), "children": children}


def skate(side, sx):
    wheels = [part(f"Wheel {side}{i + 1}", "cylinder", WHEEL, (2 * WHEEL_R, WHEEL_W / 2, 2 * WHEEL_R),
                   rotation=(0, 0, 90)) for i in range(4)]
    for w, z in zip(wheels, WHEEL_Z):
        w["position"] = [0, WHEEL_Y, z]
    wheels.append(part(f"Toe Stop {side}", "sphere", DARK, (0.045, 0.04, 0.045), (0, -0.03, 0.135)))
    # The skate object carries the frame mesh itself, so a collider can take its shape.
    return {"name": f"Skate {side}", "position": [0, -ANKLE_TO_SOLE, SKATE_Z],
            "components": [{"type": "MeshRenderer", "mesh": "box", "color": FRAME,
                            "mesh_scale": [0.05, 0.03, 0.27], "mesh_offset": [0, -0.015, 0]}],
            "children": wheels}


def leg(side, sx):
    foot = bone(f"Foot {side}", (0, -SHIN, 0), [
        part(f"Boot {side}", "box", WHITE, (0.12, 0.12, 0.25), (0, -0.025, 0.04)),
        part(f"Boot Lace {side}", "box", FRAME, (0.07, 0.02, 0.09), (0, 0.036, 0.09)),
        skate(side, sx),
    ])
    shin = bone(f"Shin {side}", (0, -THIGH, 0), [
        part(f"Shin {side} Mesh", "capsule", TROUSERS, (0.11, 0.21, 0.11), (0, -0.19, 0)),
        part(f"Knee Pad {side}", "sphere", HELMET, (0.13, 0.13, 0.09), (0, -0.01, 0.05)),
        # The boot's cuff turns with the shin, so a bent ankle does not leave it floating.
        part(f"Boot Cuff {side}", "cylinder", WHITE, (0.13, 0.045, 0.13), (0, -0.36, 0)),
        part(f"Cuff Strap {side}", "cylinder", FRAME, (0.135, 0.012, 0.135), (0, -0.345, 0)),
        foot,
    ])
    return bone(f"Thigh {side}", (sx * HIP_X, HIP_Y, 0), [
        part(f"Thigh {side} Mesh", "capsule", TROUSERS, (0.135, 0.22, 0.135), (0, -0.19, 0)),
        shin,
    ])


def arm(side, sx):
    lower = bone(f"Lower Arm {side}", (0, -0.25, 0), [
        part(f"Lower Arm {side} Mesh", "capsule", SKIN, (0.075, 0.115, 0.075), (0, -0.1, 0)),
        part(f"Wrist Band {side}", "cylinder", WHITE, (0.085, 0.02, 0.085), (0, -0.19, 0)),
        part(f"Hand {side}", "sphere", GLOVE, (0.095, 0.1, 0.085), (0, -0.245, 0)),
    ])
    return bone(f"Upper Arm {side}", (sx * 0.2, 0.17, 0), [
        part(f"Shoulder {side}", "sphere", SHIRT, (0.12, 0.12, 0.12)),
        part(f"Upper Arm {side} Mesh", "capsule", SHIRT, (0.095, 0.13, 0.095), (0, -0.12, 0)),
        part(f"Elbow Pad {side}", "sphere", HELMET, (0.085, 0.085, 0.085), (0, -0.25, -0.01)),
        lower,
    ])


def head():
    return bone("Head", (0, 0.07, 0), [
        part("Head Mesh", "sphere", SKIN, (0.24, 0.24, 0.24), (0, 0.1, 0)),
        part("Helmet", "sphere", HELMET, (0.27, 0.21, 0.285), (0, 0.155, -0.012)),
        part("Helmet Stripe", "sphere", WHITE, (0.07, 0.216, 0.292), (0, 0.155, -0.012)),
        part("Helmet Visor", "box", [0.72, 0.08, 0.14, 1], (0.2, 0.016, 0.075), (0, 0.16, 0.13)),
        part("Eye L", "sphere", DARK, (0.036, 0.044, 0.03), (-0.045, 0.11, 0.107)),
        part("Eye R", "sphere", DARK, (0.036, 0.044, 0.03), (0.045, 0.11, 0.107)),
        part("Nose", "sphere", [1.0, 0.68, 0.55, 1], (0.04, 0.035, 0.04), (0, 0.085, 0.12)),
        part("Smile", "sphere", [0.8, 0.25, 0.32, 1], (0.06, 0.026, 0.02), (0, 0.052, 0.108)),
    ])


def rider():
    chest = bone("Chest", (0, 0.2, 0), [
        part("Chest Mesh", "sphere", SHIRT, (0.4, 0.34, 0.25), (0, 0.09, 0)),
        part("Shirt Stripe", "sphere", WHITE, (0.404, 0.07, 0.254), (0, 0.06, 0)),
        part("Shirt Number", "box", WHITE, (0.07, 0.09, 0.01), (0, 0.14, -0.118)),
        bone("Neck", (0, 0.21, 0), [
            part("Neck Mesh", "cylinder", SKIN, (0.09, 0.05, 0.09), (0, 0.03, 0)),
            head(),
        ]),
        arm("L", -1),
        arm("R", 1),
    ])
    spine = bone("Spine", (0, 0.07, 0), [
        part("Belly Mesh", "capsule", SHIRT, (0.29, 0.13, 0.2), (0, 0.09, 0)),
        chest,
    ])
    hips = bone("Hips", (0, HIPS_Y, 0), [
        part("Hips Mesh", "capsule", TROUSERS, (0.31, 0.09, 0.2), (0, -0.015, 0)),
        part("Belt", "cylinder", DARK, (0.3, 0.02, 0.2), (0, 0.05, 0)),
        spine,
        leg("L", -1),
        leg("R", 1),
    ])
    return {"name": "Rider",
            "components": [{"type": "Animator", "controller": "rider"}],
            "children": [hips]}


if __name__ == "__main__":
    path = os.path.join("assets", "prefabs", "rider.json")
    with open(path, "w") as f:
        f.write(dumps(rider()) + "\n")
    print("wrote", path)
