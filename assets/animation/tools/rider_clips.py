"""The rider's animation controller: writes assets/animation/rider.json from the skeleton in
assets/prefabs/rider.json.

Leg poses are solved with two-bone inverse kinematics against ankle targets on the ground, so
the skates stay planted while the hips move; the solved rotations are written as local Euler keys
(degrees, roll about Z, then pitch about X, then yaw about Y, as the engine applies them).

Run from the repository root after rider_skeleton.py:
    python3 assets/animation/tools/rider_clips.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from jsonfmt import dumps  # noqa: E402

PREFAB = os.path.join("assets", "prefabs", "rider.json")
OUT = os.path.join("assets", "animation", "rider.json")

# ---- rotations, with the engine's conventions (quaternions w, x, y, z) ----


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def qconj(q):
    return (q[0], -q[1], -q[2], -q[3])


def qaxis(deg, axis):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)


def qrot(q, v):
    p = qmul(qmul(q, (0.0, v[0], v[1], v[2])), qconj(q))
    return (p[1], p[2], p[3])


def from_euler(e):
    return qmul(qmul(qaxis(e[1], (0, 1, 0)), qaxis(e[0], (1, 0, 0))), qaxis(e[2], (0, 0, 1)))


def matrix(q):
    """Row-major rotation matrix."""
    w, x, y, z = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
            [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
            [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]


def to_euler(q):
    """Euler degrees (pitch, yaw, roll) each in (-180, 180]; from_euler gives q back."""
    r = matrix(q)
    sx = max(-1.0, min(1.0, -r[1][2]))
    x = math.asin(sx)
    if abs(sx) < 0.99999:
        y = math.atan2(r[0][2], r[2][2])
        z = math.atan2(r[1][0], r[1][1])
    else:
        y, z = math.atan2(-r[2][0], r[0][0]), 0.0
    return [math.degrees(x), math.degrees(y), math.degrees(z)]


def from_axes(xa, ya, za):
    """Rotation whose local X, Y, Z axes point along the given unit vectors."""
    m = [[xa[0], ya[0], za[0]], [xa[1], ya[1], za[1]], [xa[2], ya[2], za[2]]]
    tr = m[0][0] + m[1][1] + m[2][2]
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        return (0.25 * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s)
    if m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        return ((m[2][1] - m[1][2]) / s, 0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s)
    if m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        return ((m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s)
    s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
    return ((m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s)


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale(a, k):
    return tuple(x * k for x in a)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(a):
    n = math.sqrt(dot(a, a))
    return scale(a, 1.0 / n)


# ---- the skeleton, read from the prefab ----


class Skeleton:
    def __init__(self, prefab):
        self.parent = {}
        self.rest = {}
        self.wheels = []

        def walk(obj, parent):
            name = obj["name"]
            self.parent[name] = parent
            self.rest[name] = tuple(obj.get("position", [0, 0, 0]))
            if name.startswith("Wheel "):
                self.wheels.append(name)
            for child in obj.get("children", []):
                walk(child, name)

        walk(prefab, None)
        self.thigh = abs(self.rest["Shin L"][1])
        self.shin = abs(self.rest["Foot L"][1])

    def world(self, pose, name):
        """World position and rotation of an object under a pose {bone: (euler, position or None)}."""
        chain = []
        n = name
        while n is not None:
            chain.append(n)
            n = self.parent[n]
        pos, rot = (0.0, 0.0, 0.0), (1.0, 0.0, 0.0, 0.0)
        for n in reversed(chain):
            euler, local = pose.get(n, (None, None))
            local = local if local is not None else self.rest[n]
            pos = add(pos, qrot(rot, local))
            if euler is not None:
                rot = qmul(rot, from_euler(euler))
            elif n.startswith("Wheel "):
                rot = qmul(rot, from_euler((0, 0, 90)))
        return pos, rot

    def lowest_wheel(self, pose, side):
        """Lowest point of a skate's wheels (radius 0.03, axis along the wheel's local Y)."""
        low = 1e9
        for w in self.wheels:
            if w[len("Wheel ")] != side:
                continue
            p, r = self.world(pose, w)
            axis = qrot(r, (0, 1, 0))
            low = min(low, p[1] - 0.03 * math.sqrt(max(0.0, 1 - axis[1] ** 2)))
        return low

    def solve_leg(self, pose, side, ankle, knee_hint, foot_yaw=0.0, foot_pitch=0.0):
        """Two-bone IK: thigh, shin and foot rotations that put the ankle at `ankle` (world), the
        knee toward `knee_hint`, and the foot level at the given yaw."""
        hip_pos, hips_rot = self.world(pose, "Hips")
        joint = add(hip_pos, qrot(hips_rot, self.rest[f"Thigh {side}"]))
        to_ankle = sub(ankle, joint)
        d = min(math.sqrt(dot(to_ankle, to_ankle)), (self.thigh + self.shin) * 0.99999)
        u = unit(to_ankle)
        v = unit(sub(knee_hint, scale(u, dot(knee_hint, u))))
        cos_a = (self.thigh ** 2 + d ** 2 - self.shin ** 2) / (2 * self.thigh * d)
        a = math.acos(max(-1.0, min(1.0, cos_a)))
        knee = add(joint, scale(add(scale(u, math.cos(a)), scale(v, math.sin(a))), self.thigh))
        ankle = add(joint, scale(u, d))
        thigh_y = unit(sub(joint, knee))           # bones hang along their -Y
        bend_axis = unit(cross(thigh_y, v))         # the knee hinge, normal to the leg's plane
        thigh_z = cross(bend_axis, thigh_y)
        thigh_rot = from_axes(bend_axis, thigh_y, thigh_z)
        shin_y = unit(sub(knee, ankle))
        shin_rot = from_axes(bend_axis, shin_y, cross(bend_axis, shin_y))
        foot_rot = from_euler((foot_pitch, foot_yaw, 0))
        pose[f"Thigh {side}"] = (to_euler(qmul(qconj(hips_rot), thigh_rot)), None)
        pose[f"Shin {side}"] = (to_euler(qmul(qconj(thigh_rot), shin_rot)), None)
        pose[f"Foot {side}"] = (to_euler(qmul(qconj(shin_rot), foot_rot)), None)


# ---- writing keys ----


def unwrap(values):
    """Euler angles made continuous from key to key, so interpolation takes the short way."""
    out = [list(values[0])]
    for v in values[1:]:
        prev = out[-1]
        out.append([a + 360 * round((p - a) / 360) for a, p in zip(v, prev)])
    return out


def rounded(v, digits):
    return [round(x, digits) + 0.0 for x in v]


def tracks_from(times, poses, bones, positions=()):
    """Tracks for `bones` (rotation) and `positions` (position) from a list of poses at times."""
    tracks = []
    for b in bones:
        eulers = unwrap([poses[i][b][0] for i in range(len(times))])
        track = {"bone": b, "rotation": [[round(t, 4)] + rounded(e, 3) for t, e in zip(times, eulers)]}
        if b in positions:
            track["position"] = [[round(t, 4)] + rounded(poses[i][b][1], 4) for i, t in enumerate(times)]
        tracks.append(track)
    return tracks


def keyed(bone, keys):
    """A rotation track from (time, euler) pairs given by hand."""
    return {"bone": bone, "rotation": [[t] + list(e) for t, e in keys]}


def mirror(e):
    """The same turn for the other side of the body (X mirrored: yaw and roll change sign)."""
    return (e[0], -e[1], -e[2])


LEGS = ["Thigh L", "Shin L", "Foot L", "Thigh R", "Shin R", "Foot R"]
ARMS = ["Upper Arm L", "Lower Arm L", "Upper Arm R", "Lower Arm R"]


def strech(sk):
    """Legs together at 0 to a wide side split at 1, hips lowering so the skates stay down."""
    times = [i / 20 for i in range(21)]
    poses = []
    sole = sk.rest["Skate L"][1] * -1 + 0.065  # ankle height above the ground, skate level
    for t in times:
        spread = math.radians(62 * t)
        reach = (0.975 + 0.0245 * t) * (sk.thigh + sk.shin)  # knees soft at 0, straight at 1
        hip_x = abs(sk.rest["Thigh L"][0])
        joint_y = sole + reach * math.cos(spread)
        hips = (0.0, joint_y - sk.rest["Thigh L"][1], 0.0)
        pose = {"Hips": ((0, 0, 0), hips)}
        for side, sx in (("L", -1), ("R", 1)):
            ankle = (sx * (hip_x + reach * math.sin(spread)), sole, 0.0)
            sk.solve_leg(pose, side, ankle, (0, 0, 1))
        arm = (-6 - 4 * t, 0, -(12 + 63 * t))
        pose["Upper Arm L"] = (arm, None)
        pose["Upper Arm R"] = (mirror(arm), None)
        pose["Lower Arm L"] = ((-22 + 10 * t, 0, 0), None)
        pose["Lower Arm R"] = ((-22 + 10 * t, 0, 0), None)
        pose["Spine"] = ((4 + 6 * t, 0, 0), None)
        pose["Head"] = ((-2 - 6 * t, 0, 0), None)
        poses.append(pose)
    tracks = tracks_from(times, poses, ["Hips"] + LEGS + ["Spine", "Head"] + ARMS, positions=("Hips",))
    tracks[0].pop("rotation")  # the hips only go down
    return {"name": "STRECH", "length": 1, "loop": False, "curve": "linear", "tracks": tracks}, poses


def dance(sk):
    """Two bars of bouncing, swaying disco: point up right, roll the arms, point up left, wave."""
    length = 2.0
    times = [i / 16 for i in range(32)]
    poses = []
    sole = sk.rest["Skate L"][1] * -1 + 0.065
    for t in times:
        beat = (1 + math.cos(4 * math.pi * t)) / 2          # 1 on every beat, 0 between
        sway = math.sin(2 * math.pi * t)
        turn = math.sin(math.pi * t)
        hips = (0.045 * sway, 0.955 - 0.06 * beat, 0.0)
        pose = {"Hips": ((0, 14 * turn, -5 * sway), hips)}
        for side, sx, tap_start in (("L", -1, 0.5), ("R", 1, 1.5)):
            lift = math.sin(math.pi * (t - tap_start) / 0.5) if tap_start <= t <= tap_start + 0.5 else 0.0
            ankle = (sx * 0.16, sole + 0.07 * lift, 0.01 + 0.08 * lift)
            sk.solve_leg(pose, side, ankle, (sx * 0.25, 0, 1), foot_yaw=sx * 6, foot_pitch=-18 * lift)
        pose["Spine"] = ((4 + 3 * beat, -7 * turn, 4 * sway), None)
        pose["Chest"] = ((0, -6 * turn, 3 * sway), None)
        pose["Neck"] = ((0, 0, 0), None)
        pose["Head"] = ((8 * beat - 3, 8 * turn, -6 * sway), None)
        poses.append(pose)
    tracks = tracks_from(times, poses, ["Hips"] + LEGS + ["Spine", "Chest", "Neck", "Head"], positions=("Hips",))
    # Arms keyed by hand on the eighth notes: (upper L, lower L, upper R, lower R).
    point_r = ((10, 0, -40), (-20, 0, 95), (-15, 0, 145), (0, 0, 5))
    point_r2 = ((10, 0, -40), (-20, 0, 95), (-15, 0, 158), (0, 0, -10))
    roll_a = ((-55, 0, -15), (-80, 0, 0), (-45, 0, 15), (-95, 0, 0))
    roll_b = ((-45, 0, -15), (-95, 0, 0), (-55, 0, 15), (-80, 0, 0))
    point_l = tuple(mirror(e) for e in (point_r[2], point_r[3], point_r[0], point_r[1]))
    point_l2 = tuple(mirror(e) for e in (point_r2[2], point_r2[3], point_r2[0], point_r2[1]))
    up = ((-5, 0, -165), (0, 0, -20), (-5, 0, 165), (0, 0, 20))
    wave = ((-5, 0, -150), (0, 0, 18), (-5, 0, 150), (0, 0, -18))
    arm_keys = list(zip([0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75],
                        [point_r, point_r2, roll_a, roll_b, point_l, point_l2, up, wave]))
    for i, b in enumerate(ARMS):
        tracks.append(keyed(b, [(t, pose[i]) for t, pose in arm_keys]))
    return {"name": "DANCE", "length": length, "loop": True, "curve": "smooth", "tracks": tracks}, poses


def jump():
    """Load, spring up with the arms high, then tuck the knees in the air (held until landing)."""
    legs = {
        0.0: ((-30, 0, -4), (52, 0, 0), (-22, 0, 4)),
        0.15: ((-10, 0, -3), (16, 0, 0), (-6, 0, 3)),
        0.45: ((-75, 0, -8), (105, 0, 0), (-30, 0, 8)),
    }
    upper = {
        0.0: dict(Spine=(20, 0, 0), Chest=(6, 0, 0), Head=(-12, 0, 0), UL=(40, 0, -15), LL=(-10, 0, 0)),
        0.15: dict(Spine=(-5, 0, 0), Chest=(-4, 0, 0), Head=(-6, 0, 0), UL=(-20, 0, -150), LL=(0, 0, -10)),
        0.45: dict(Spine=(18, 0, 0), Chest=(5, 0, 0), Head=(-14, 0, 0), UL=(-10, 0, -125), LL=(-30, 0, -20)),
    }
    tracks = []
    for side, sgn in (("L", 1), ("R", -1)):
        for j, b in enumerate(("Thigh", "Shin", "Foot")):
            tracks.append(keyed(f"{b} {side}", [(t, (e[j][0], 0, sgn * e[j][2])) for t, e in legs.items()]))
    for b in ("Spine", "Chest", "Head"):
        tracks.append(keyed(b, [(t, u[b]) for t, u in upper.items()]))
    tracks.append(keyed("Upper Arm L", [(t, u["UL"]) for t, u in upper.items()]))
    tracks.append(keyed("Lower Arm L", [(t, u["LL"]) for t, u in upper.items()]))
    tracks.append(keyed("Upper Arm R", [(t, mirror(u["UL"])) for t, u in upper.items()]))
    tracks.append(keyed("Lower Arm R", [(t, mirror(u["LL"])) for t, u in upper.items()]))
    return {"name": "JUMP", "length": 0.45, "loop": False, "curve": "smooth", "tracks": tracks}


def landing():
    """Absorb the touch-down in the upper body; the legs go back to the stretch at once."""
    keys = {
        0.0: dict(Spine=(28, 0, 0), Chest=(10, 0, 0), Head=(-16, 0, 0), UL=(-50, 0, -35), LL=(-30, 0, 0)),
        0.2: dict(Spine=(16, 0, 0), Chest=(5, 0, 0), Head=(-8, 0, 0), UL=(-28, 0, -45), LL=(-26, 0, 0)),
        0.5: dict(Spine=(4, 0, 0), Chest=(0, 0, 0), Head=(-2, 0, 0), UL=(-6, 0, -14), LL=(-22, 0, 0)),
    }
    tracks = [keyed(b, [(t, k[b]) for t, k in keys.items()]) for b in ("Spine", "Chest", "Head")]
    tracks.append(keyed("Upper Arm L", [(t, k["UL"]) for t, k in keys.items()]))
    tracks.append(keyed("Lower Arm L", [(t, k["LL"]) for t, k in keys.items()]))
    tracks.append(keyed("Upper Arm R", [(t, mirror(k["UL"])) for t, k in keys.items()]))
    tracks.append(keyed("Lower Arm R", [(t, mirror(k["LL"])) for t, k in keys.items()]))
    return {"name": "LANDING", "length": 0.5, "loop": False, "curve": "smooth", "tracks": tracks}


def faster():
    """Racing arms: swept back behind the body, pumping a little."""
    tracks = [
        keyed("Chest", [(0, (8, 0, 0)), (0.4, (10, 0, 0))]),
        keyed("Upper Arm L", [(0, (62, 0, -10)), (0.4, (70, 0, -14))]),
        keyed("Lower Arm L", [(0, (-8, 0, 0)), (0.4, (-14, 0, 0))]),
        keyed("Upper Arm R", [(0, (70, 0, 14)), (0.4, (62, 0, 10))]),
        keyed("Lower Arm R", [(0, (-14, 0, 0)), (0.4, (-8, 0, 0))]),
    ]
    return {"name": "FASTER", "length": 0.8, "loop": True, "curve": "smooth", "tracks": tracks}


def tuck():
    """The low racing tuck, added on top: lean in, head up to look ahead, elbows in."""
    tracks = [
        keyed("Spine", [(0, (24, 0, 0))]),
        keyed("Chest", [(0, (16, 0, 0))]),
        keyed("Neck", [(0, (-12, 0, 0))]),
        keyed("Head", [(0, (-20, 0, 0))]),
        keyed("Upper Arm L", [(0, (18, 0, 8))]),
        keyed("Lower Arm L", [(0, (-40, 0, 0))]),
        keyed("Upper Arm R", [(0, (18, 0, -8))]),
        keyed("Lower Arm R", [(0, (-40, 0, 0))]),
    ]
    return {"name": "Tuck", "length": 1, "loop": True, "tracks": tracks}


def controller(sk):
    strech_state, strech_poses = strech(sk)
    dance_state, dance_poses = dance(sk)
    doc = {"layers": [
        {"name": "Base", "comment": "the stretch pose; the rider plays it at the drag's normalized time",
         "states": [strech_state]},
        {"name": "Boost", "comment": "racing arms while a speed pad's boost runs",
         "states": [{"name": "Idle"}, faster()],
         "transitions": [
             {"from": "Idle", "to": "FASTER", "bool": "FASTER", "value": True, "blend": 0.25},
             {"from": "FASTER", "to": "Idle", "bool": "FASTER", "value": False, "blend": 0.35}]},
        {"name": "Tuck", "comment": "overlay: the game sets its weight (0 boosting, 0.3 cruising, 0.8 jumping)",
         "weight": 0.3, "blend": "additive", "states": [tuck()]},
        {"name": "Air", "comment": "take-off and touch-down",
         "states": [{"name": "Idle"}, jump(), landing()],
         "transitions": [
             {"from": "*", "to": "JUMP", "trigger": "JUMP", "blend": 0.08},
             {"from": "*", "to": "LANDING", "trigger": "LANDING", "blend": 0.1},
             {"from": "LANDING", "to": "Idle", "exit_time": 1, "blend": 0.25},
             {"from": "JUMP", "to": "Idle", "exit_time": 8, "blend": 0.4}]},
        {"name": "Dance", "comment": "the finish dance, over everything else",
         "states": [{"name": "Idle"}, dance_state],
         "transitions": [{"from": "*", "to": "DANCE", "trigger": "DANCE", "blend": 0.4}]},
    ]}
    return doc, strech_poses, dance_poses


def check(sk, name, poses):
    worst = 0.0
    for pose in poses:
        low = min(sk.lowest_wheel(pose, "L"), sk.lowest_wheel(pose, "R"))
        worst = max(worst, abs(low))
    print(f"{name}: worst ground error at keys {worst * 1000:.2f} mm")


if __name__ == "__main__":
    with open(PREFAB) as f:
        sk = Skeleton(json.load(f))
    doc, strech_poses, dance_poses = controller(sk)
    check(sk, "STRECH", strech_poses)
    check(sk, "DANCE", dance_poses)
    for p in (strech_poses[0], strech_poses[-1]):
        gap = sk.world(p, "Skate R")[0][0] - sk.world(p, "Skate L")[0][0]
        print(f"skate spacing {gap:.3f} m")
    with open(OUT, "w") as f:
        f.write(dumps(doc) + "\n")
    print("wrote", OUT)
