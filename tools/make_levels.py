#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/01-*.json ...) and their good-run input scripts
(tests/levels/01-*.json ...) from short recipes.

A recipe is a list of course pieces (runs of bars and gates, speed pads, jumps over gaps, light
gates). The builder lays them out along +Z at the level's rhythm; a small model of the ride (the
path follower's speed, the boost, the launches and where each carries the rider) then works out
in which frames each skate meets each obstacle, places the stance changes of the good run in the
middle of the free stretches and refuses a layout whose windows are too tight for a person.
Edit a recipe below and run it again: `python3 tools/make_levels.py`.

`python3 tools/make_levels.py --long N --out DIR` writes instead a level N times as long as level
1 (its recipe N times over) to DIR/scenes/01-sunny-lane-xN.json, with its good run in
DIR/01-sunny-lane-xN.input.json: the benchmarks measure how a frame's cost grows with the level.
"""
import argparse
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "assets", "scenes")
SCRIPTS = os.path.join(HERE, "..", "tests", "levels")

GROUND_WIDTH = 6.0

# --- The ride, as the game plays it (measured headless at 1/60 s frames) ---------------------
FRAME = 1.0 / 60.0
STEP = 0.02  # physics step
SPEED = 5.0  # the follower's starting speed and GAMEMANAGER's playerspeed
BOOST_FRAMES = 209  # a speed pad's 3.5 s
TITLE_FRAME = 5  # the good run taps the title button here; the ride starts a frame later
SKATE_AHEAD = 0.03  # skate centre ahead of the rider's origin
SKATE_HALF = 0.17  # half the skate's trigger length
# A launch: the rider's body flies ahead of its carrier, then slides to a stop on the ground.
# air: steps in the air and metres gained on the carrier; slide: metres gained after landing;
# settle: frames from the launch until the rider rides with its carrier again.
LAUNCH = {
    "ramp": {"air_steps": 33, "air": 6.6, "slide": 5.04, "settle": 115},
    "spring": {"air_steps": 57, "air": 12.54, "slide": 4.42, "settle": 140},
}
# Half the trigger length of each piece along the path.
HALF_DEPTH = {"obstacle_bar": 0.25, "obstacle_gate": 0.3, "jump_ramp": 0.8, "plank_ramp": 0.8,
              "spring_pad": 0.8, "twin_springs": 0.8, "speed_pad": 1.0, "obs_marker": 0.2}
# The stance a piece asks for: "wide" (legs apart), "narrow" (legs together) or none.
STANCE = {"obstacle_bar": "wide", "obstacle_gate": "narrow", "plank_ramp": "narrow", "twin_springs": "wide"}

# The good run's finger: pressed at PRESS_X, moved right to WIDE_X to straddle and back to close
# the legs (a drag of 0.3 of the screen is well past the widest pose, 0.2).
PRESS_FRAME = 12
PRESS_X = 0.35
WIDE_X = 0.65
FINGER_Y = 0.3
MIN_MARGIN = 6  # frames between a stance change and the obstacles on either side of it
MIN_APART = 9  # frames between two stance changes (0.15 s)


class Course:
    """Lays pieces out along the path, keeping a rough clock so that gaps between pieces are
    set in seconds of riding (the exact frames come from ride())."""

    def __init__(self, rhythm, seed):
        self.rhythm = rhythm  # seconds between two obstacles that ask for different stances
        self.rng = random.Random(seed)
        self.z = 9.0  # the first piece: ~1.8 s into the ride
        self.t = self.z / SPEED
        self.boost_until = -1.0
        self.offset = 0.0  # how far the launches so far carry the rider ahead of its carrier
        self.pieces = []  # (prefab, z, x)
        self.last_piece_t = 0.0
        self.last_stance_t = 0.0
        self.grounds = [[-10.0, None]]
        self.last_stance = None

    def speed(self):
        return 2 * SPEED if self.t < self.boost_until else SPEED

    def ride(self, seconds):
        while seconds > 1e-9:
            step = seconds if self.t >= self.boost_until else min(seconds, self.boost_until - self.t)
            self.z += self.speed() * step
            self.t += step
            seconds -= step

    def add(self, prefab, x=0.0):
        self.pieces.append((prefab, round(self.z, 2), x))
        self.last_piece_t = self.t

    def after(self, stance=None, least=0.5):
        """Rides on until the next piece may come: `least` seconds after the last piece, and for
        a piece that asks for a stance, the level's rhythm after the last one that asked for the
        other stance (a little less after one that asked for the same)."""
        wait = least - (self.t - self.last_piece_t)
        if stance is not None and self.last_stance is not None:
            rhythm = self.rhythm if stance != self.last_stance else max(0.45, 0.6 * self.rhythm)
            wait = max(wait, rhythm - (self.t - self.last_stance_t))
        if self.pieces:
            self.ride(max(0.0, wait))

    def asks(self, stance):
        self.last_stance, self.last_stance_t = stance, self.t

    def obstacle(self, prefab):
        self.after(STANCE[prefab])
        self.add(prefab)
        self.asks(STANCE[prefab])

    def run(self, count, change=0.6):
        """`count` bars and gates; each one asks for the other stance with probability `change`."""
        stance = self.last_stance or self.rng.choice(["wide", "narrow"])
        for i in range(count):
            if (i > 0 or self.last_stance is not None) and self.rng.random() < change:
                stance = "narrow" if stance == "wide" else "wide"
            self.obstacle("obstacle_bar" if stance == "wide" else "obstacle_gate")

    def rest(self, seconds):
        self.ride(seconds)

    def speed_pad(self):
        self.after(least=0.6)
        self.add("speed_pad")
        self.boost_until = self.t + BOOST_FRAMES * FRAME - 1.2 / self.speed()

    def marker(self):
        self.after(least=0.4)
        self.add("obs_marker")

    def jump(self, prefab, gap):
        """A launch pad near the end of the ground and a gap after it: missed, the rider falls."""
        kind = "ramp" if "ramp" in prefab else "spring"
        stance = STANCE.get(prefab)
        self.after(stance, least=0.8)
        self.add(prefab)
        if stance:
            self.asks(stance)
        pad = self.z
        edge = pad + HALF_DEPTH[prefab] + 0.4
        self.grounds[-1][1] = round(edge, 2)
        # Where the rider comes down: the carrier rides on while the body flies ahead of it.
        launch = LAUNCH[kind]
        air = launch["air_steps"] * STEP
        take_off = pad + (HALF_DEPTH[prefab] + 0.15 if kind == "ramp" else -HALF_DEPTH[prefab] - 0.2)
        touch_down = take_off + launch["air"] + self.speed() * air
        assert touch_down - (edge + gap) > 1.5, f"{prefab} at {pad}: the landing misses the far side"
        self.grounds.append([round(edge + gap, 2), None])
        self.ride(max(0.0, take_off - pad) / self.speed())
        self.ride(launch["settle"] * FRAME)
        self.offset += launch["air"] + launch["slide"]
        self.z += launch["air"] + launch["slide"]
        self.last_piece_t = self.t

    def finish(self, run_out=2.5):
        self.ride(run_out)
        path_end = round(self.z - self.offset, 1)
        self.grounds[-1][1] = round(self.z + 25, 1)
        return path_end


def build(recipe, rhythm, seed):
    c = Course(rhythm, seed)
    for item in recipe:
        name, *args = item.split()
        if name == "run":
            c.run(int(args[0]), float(args[1]) if len(args) > 1 else 0.6)
        elif name == "speed":
            c.speed_pad()
        elif name == "obs":
            c.marker()
        elif name == "rest":
            c.rest(float(args[0]))
        elif name in ("ramp", "plank"):
            c.jump("jump_ramp" if name == "ramp" else "plank_ramp", float(args[0]) if args else 6.0)
        elif name in ("spring", "twin"):
            c.jump("spring_pad" if name == "spring" else "twin_springs", float(args[0]) if args else 10.0)
        else:
            raise ValueError(f"unknown recipe item {item!r}")
    end = c.finish()
    return c, end


def ride(pieces, path_end):
    """Plays the good run in the model: the frames in which the skates meet each piece, the
    launches, the frame of the finish and where the rider is then."""
    carrier, offset, acc = 0.0, 0.0, 0.0
    boost_left = 0
    flying = []  # (frames left until settled, offset gained when settled)
    met = {}  # piece index -> [first frame, last frame]
    launched = set()
    boosted = set()
    launches = []
    f = TITLE_FRAME
    while True:
        f += 1
        speed = 2 * SPEED if boost_left > 0 else SPEED
        carrier = min(path_end, carrier + speed * FRAME)
        boost_left = max(0, boost_left - 1)
        for item in flying:
            item[0] -= 1
        for item in [i for i in flying if i[0] <= 0]:
            offset += item[1]
            flying.remove(item)
        rider = carrier + offset
        front, back = rider + SKATE_AHEAD + SKATE_HALF, rider + SKATE_AHEAD - SKATE_HALF
        for i, (prefab, z, _x) in enumerate(pieces):
            half = HALF_DEPTH[prefab]
            if front > z - half and back < z + half and not flying:
                met.setdefault(i, [f, f])[1] = f
            if prefab == "speed_pad" and front > z - half and i not in boosted:
                boosted.add(i)
                boost_left = BOOST_FRAMES
            kind = "ramp" if "ramp" in prefab else "spring" if "spring" in prefab else None
            if kind and i not in launched and ((kind == "ramp" and back > z + half) or (kind == "spring" and front > z - half)):
                launched.add(i)
                launch = LAUNCH[kind]
                flying.append([launch["settle"], launch["air"] + launch["slide"]])
                launches.append((f, kind, i))
        if carrier >= path_end:
            return met, launches, f, rider


def good_run(pieces, met):
    """Stance changes in the middle of each free stretch between pieces that ask for different
    stances; fails loudly where a stretch is too short for a person."""
    asks = sorted((met[i][0], met[i][1], STANCE[p], p, z) for i, (p, z, _x) in enumerate(pieces) if p in STANCE)
    steps = [{"frame": TITLE_FRAME, "tap": "TitleButton"}, {"frame": PRESS_FRAME, "press": [PRESS_X, FINGER_Y]}]
    stance, last_change, changes = "narrow", PRESS_FRAME, []
    prev_end = PRESS_FRAME
    for first, last, want, prefab, z in asks:
        if want != stance:
            at = (prev_end + first) // 2
            margin = min(at - prev_end, first - at)
            assert margin >= MIN_MARGIN, f"{prefab} at {z}: only {margin} frames to change stance"
            assert at - last_change >= MIN_APART, f"{prefab} at {z}: stance changes {at - last_change} frames apart"
            steps.append({"frame": at, "drag": [WIDE_X if want == "wide" else PRESS_X, FINGER_Y]})
            changes.append(at)
            stance, last_change = want, at
        prev_end = last
    # The finish: the player lifts the finger while the rider dances.
    steps.append({"after": "LC", "frames": 30, "release": True})
    return steps, changes


# --- Scene pieces --------------------------------------------------------------------------

def ground(name, z0, z1, color):
    return {"prefab": "ground", "name": name, "position": [0, -0.5, (z0 + z1) / 2],
            "scale": [GROUND_WIDTH, 1, z1 - z0],
            "overrides": {"": {"components": {"MeshRenderer": {"color": list(color)}}}}}


def rails(z0, z1, color):
    """Low coloured kerbs along both edges of a ground stretch (decoration only)."""
    out = []
    for side, x in (("L", -GROUND_WIDTH / 2 - 0.15), ("R", GROUND_WIDTH / 2 + 0.15)):
        out.append({"name": f"Kerb {side} {z0:g}", "position": [x, 0.05, (z0 + z1) / 2],
                    "components": [{"type": "MeshRenderer", "mesh": "box",
                                    "mesh_scale": [0.3, 0.25, z1 - z0], "color": list(color)}]})
    return out


def gap_posts(z, color):
    """Striped warning posts at the near lip of a gap, so the player sees it coming."""
    out = []
    for side, x in (("L", -GROUND_WIDTH / 2 - 0.15), ("R", GROUND_WIDTH / 2 + 0.15)):
        out.append({"name": f"Gap Post {side} {z:g}", "position": [x, 0, z - 0.2], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "mesh_scale": [0.25, 1.4, 0.25],
             "mesh_offset": [0, 0.7, 0], "color": list(color)}], "children": [
            {"name": f"Gap Cap {side} {z:g}", "position": [0, 1.45, 0], "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "mesh_scale": [0.36, 0.36, 0.36],
                 "color": [1, 1, 1, 1]}]}]})
    return out


def scenery(z0, z1, seed, palette):
    """Bright props beside the track: pillars, spheres, cones and blocks, nothing that collides."""
    rng = random.Random(seed)
    out = []
    z = z0
    i = 0
    while z < z1:
        for side in (-1, 1):
            x = side * rng.uniform(6.5, 14.0)
            kind = rng.choice(["pillar", "ball", "cone", "block", "tree"])
            color = list(rng.choice(palette)) + [1]
            h = rng.uniform(1.0, 4.5)
            children = []
            if kind == "pillar":
                mesh = {"mesh": "cylinder", "mesh_scale": [0.8, h, 0.8], "mesh_offset": [0, h / 2 - 1, 0]}
            elif kind == "ball":
                s = rng.uniform(1.0, 2.4)
                mesh = {"mesh": "sphere", "mesh_scale": [s, s, s], "mesh_offset": [0, s / 2 - 0.6, 0]}
            elif kind == "cone":
                mesh = {"mesh": "capsule", "mesh_scale": [0.9, h, 0.9], "mesh_offset": [0, h / 2 - 1, 0]}
            elif kind == "tree":
                mesh = {"mesh": "cylinder", "mesh_scale": [0.3, h, 0.3], "mesh_offset": [0, h / 2 - 1, 0]}
                crown = rng.uniform(1.4, 2.2)
                children = [{"name": f"Crown {i}", "position": [0, h - 1 + crown * 0.35, 0], "components": [
                    {"type": "MeshRenderer", "mesh": "sphere", "mesh_scale": [crown, crown * 0.9, crown],
                     "color": list(rng.choice(palette)) + [1]}]}]
            else:
                mesh = {"mesh": "box", "mesh_scale": [1.4, h, 1.4], "mesh_offset": [0, h / 2 - 1, 0]}
            prop = {"name": f"Prop {i}", "position": [round(x, 2), 0, round(z + rng.uniform(-2, 2), 2)],
                    "rotation": [0, round(rng.uniform(0, 90), 1), 0],
                    "components": [dict({"type": "MeshRenderer", "color": color}, **mesh)]}
            if children:
                prop["children"] = children
            out.append(prop)
            i += 1
        z += rng.uniform(7, 11)
    return out


def tilt_sign(z, colors):
    """A floating billboard beside the start that a finger's drag tilts; nothing rides on it."""
    face, trim = colors
    return {"name": "Tilt Sign", "position": [-3.7, 2.4, z], "components": [
        {"type": "MouseRotation", "rotSpeed": 5000, "collided": True, "xClamp": [-20, 20], "zClamp": [-12, 12]}],
        "children": [
            {"name": "Sign Board", "components": [
                {"type": "MeshRenderer", "mesh": "box", "mesh_scale": [0.12, 1.3, 3.4], "color": list(face)}]},
            {"name": "Sign Stripe", "position": [0.07, 0, 0], "components": [
                {"type": "MeshRenderer", "mesh": "box", "mesh_scale": [0.04, 0.3, 3.0], "color": list(trim)}]},
            {"name": "Sign Ball Front", "position": [0, 0, 1.95], "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "mesh_scale": [0.4, 0.4, 0.4], "color": list(trim)}]},
            {"name": "Sign Ball Back", "position": [0, 0, -1.95], "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "mesh_scale": [0.4, 0.4, 0.4], "color": list(trim)}]},
            {"name": "Sign Shadow", "position": [0, -2.25, 0], "components": [
                {"type": "MeshRenderer", "mesh": "cylinder", "mesh_scale": [1.2, 0.02, 2.6],
                 "color": [0.75, 0.75, 0.82, 1]}]}]}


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


def finish_arch(z, banner):
    # The rider stops on the stripe, under the banner. The finish camera swings round the dancer
    # at about 7 m; the posts stand outside that circle, so it never passes close to one.
    post = {"type": "MeshRenderer", "mesh": "cylinder", "mesh_scale": [0.45, 7.5, 0.45], "mesh_offset": [0, 1.75, 0],
            "color": [1, 1, 1, 1]}
    return {"name": "Finish Arch", "position": [0, 0, round(z, 2)], "children": [
        {"name": "Arch Post L", "position": [-8.2, 0, 0], "components": [dict(post)]},
        {"name": "Arch Post R", "position": [8.2, 0, 0], "components": [dict(post)]},
        {"name": "Arch Banner", "position": [0, 5.3, 0], "components": [
            {"type": "MeshRenderer", "mesh": "box", "mesh_scale": [16.8, 0.9, 0.8], "color": list(banner)}]},
        {"name": "Finish Stripe", "position": [0, 0.01, 0], "components": [
            {"type": "MeshRenderer", "mesh": "box", "mesh_scale": [6, 0.02, 0.6], "color": [0.15, 0.15, 0.2, 1]}]}]}


def level(index, design, scene_path=None, script_path=None):
    """Writes one level's scene and good run; a level written to paths of its own (a long level
    for the benchmarks) may last longer than a player's level."""
    course, path_end = build(design["recipe"], design["rhythm"], design["seed"])
    met, launches, finish_frame, stop_z = ride(course.pieces, path_end)
    steps, changes = good_run(course.pieces, met)
    seconds = (finish_frame - TITLE_FRAME) * FRAME
    assert scene_path is not None or 20 <= seconds <= 60, f"level {index}: {seconds:.1f} s of riding"
    kinds = {p for p, _z, _x in course.pieces}
    assert index == 1 or {"obstacle_bar", "obstacle_gate"} <= kinds, f"level {index}: no steady stance may finish"

    objects = [
        {"name": "Sun", "rotation": [50, -35, 0],
         "components": [{"type": "Light", "color": [1, 0.97, 0.92, 1], "intensity": 1.0}]},
        {"name": "Track", "components": [{"type": "Path", "points": [[0, 0, 0], [0, 0, path_end]]}]},
        {"name": "Rider Carrier", "components": [
            {"type": "PathFollower", "path": "Track", "speed": SPEED,
             "on_end": [{"target": "Rider", "component": "PLAYER", "operation": "lastpoint"}]}],
         "children": [rider()]},
        {"name": "Game Manager", "components": [
            {"type": "GAMEMANAGER", "playerspeed": SPEED, "myrot": 180, "PE1": "Confetti Left",
             "PE2": "Confetti Right"}]},
    ]
    for i, (z0, z1) in enumerate(course.grounds):
        objects.append(ground(f"Ground {i + 1}", z0, z1, design["ground"]))
        objects.extend(rails(z0, z1, design["kerb"]))
        if i + 1 < len(course.grounds):
            objects.extend(gap_posts(z1, design["kerb"]))
    counts = {}
    for prefab, z, x in course.pieces:
        counts[prefab] = counts.get(prefab, 0) + 1
        objects.append({"prefab": prefab, "name": f"{prefab.replace('_', ' ').title()} {counts[prefab]}",
                        "position": [x, 0, z]})
    objects.append(tilt_sign(design.get("tilt_z", 16.0), design["tilt"]))
    objects.append(finish_arch(stop_z, design["banner"]))
    objects.extend(scenery(-10, course.grounds[-1][1] + 10, design["seed"], design["palette"]))
    objects.append({"prefab": "level_ui", "name": "Canvas"})
    scene = {
        "name": design["name"],
        "settings": {
            "render": {"clear_color": list(design["sky"]), "ambient": [0.55, 0.55, 0.62], "horizon_haze": 10},
            "physics": {"gravity": [0, -25, 0]},
        },
        "objects": objects,
    }
    slug = f"{index:02d}-{design['name'].lower().replace(' ', '-')}"
    scene_path = scene_path or os.path.join(SCENES, slug + ".json")
    script_path = script_path or os.path.join(SCRIPTS, slug + ".json")
    with open(scene_path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    with open(script_path, "w") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps(s) for s in steps) + "\n]\n")
    jumps = ", ".join(f"{kind}@{frame}" for frame, kind, _i in launches)
    print(f"wrote {slug}: {seconds:.1f} s, {len(changes)} stance changes, launches {jumps}, "
          f"finish at frame {finish_frame}, z {stop_z:.1f}")


PASTEL = [(1.0, 0.55, 0.7), (0.55, 0.8, 1.0), (1.0, 0.85, 0.4), (0.6, 0.95, 0.7), (0.8, 0.65, 1.0)]
SUNSET = [(1.0, 0.6, 0.4), (1.0, 0.8, 0.45), (0.95, 0.45, 0.55), (0.7, 0.5, 0.9), (1.0, 0.7, 0.75)]
OCEAN = [(0.35, 0.75, 0.95), (0.4, 0.95, 0.85), (0.95, 0.95, 0.75), (0.55, 0.6, 1.0), (0.3, 0.85, 0.7)]
FOREST = [(0.45, 0.8, 0.4), (0.7, 0.9, 0.35), (0.95, 0.75, 0.35), (0.4, 0.65, 0.55), (0.85, 0.95, 0.6)]
BERRY = [(0.85, 0.3, 0.6), (0.6, 0.35, 0.85), (1.0, 0.55, 0.75), (0.45, 0.5, 0.95), (1.0, 0.8, 0.9)]

# Each level: its rhythm (seconds between obstacles that ask for different stances: shorter in
# later levels) and its recipe. "run N [p]": N bars and gates, each switching stance with
# probability p; "speed": a speed pad; "ramp"/"plank" (narrow stance) and "spring"/"twin" (wide
# stance) jumps over a gap of the given metres; "obs": a light gate; "rest S": S seconds of riding.
LEVELS = [
    {"name": "Sunny Lane", "rhythm": 2.2, "seed": 11, "palette": PASTEL, "ground": (0.97, 0.95, 1.0, 1),
     "kerb": (1.0, 0.45, 0.62, 1), "sky": (0.62, 0.82, 0.98, 1), "banner": (1.0, 0.42, 0.62, 1),
     "tilt": ((1.0, 0.85, 0.4, 1), (1.0, 0.45, 0.62, 1)),
     "recipe": ["obs", "run 2 1", "speed", "run 2 1", "ramp 5", "run 2 1", "spring 8", "obs", "run 2 1"]},
    {"name": "Candy Hills", "rhythm": 1.8, "seed": 22, "palette": PASTEL, "ground": (1.0, 0.96, 0.92, 1),
     "kerb": (0.4, 0.75, 1.0, 1), "sky": (0.98, 0.8, 0.86, 1), "banner": (0.4, 0.75, 1.0, 1),
     "tilt": ((0.6, 0.95, 0.7, 1), (0.4, 0.75, 1.0, 1)),
     "recipe": ["run 3", "speed", "run 3", "ramp", "obs", "run 3", "spring", "run 3"]},
    {"name": "Mint Canyon", "rhythm": 1.5, "seed": 33, "palette": PASTEL, "ground": (0.93, 1.0, 0.96, 1),
     "kerb": (0.55, 0.4, 0.95, 1), "sky": (0.75, 0.95, 0.9, 1), "banner": (0.55, 0.4, 0.95, 1),
     "tilt": ((1.0, 0.55, 0.7, 1), (0.55, 0.4, 0.95, 1)),
     "recipe": ["run 4", "ramp", "run 3", "speed", "run 3", "plank", "obs", "run 3", "spring", "run 3"]},
    {"name": "Sunset Strip", "rhythm": 1.35, "seed": 44, "palette": SUNSET, "ground": (1.0, 0.93, 0.86, 1),
     "kerb": (0.95, 0.45, 0.35, 1), "sky": (1.0, 0.78, 0.6, 1), "banner": (0.7, 0.5, 0.9, 1),
     "tilt": ((0.7, 0.5, 0.9, 1), (1.0, 0.85, 0.45, 1)),
     "recipe": ["run 4", "speed", "run 4", "ramp", "run 3", "twin", "obs", "run 4", "plank", "run 3"]},
    {"name": "Lagoon Loop", "rhythm": 1.2, "seed": 55, "palette": OCEAN, "ground": (0.9, 0.97, 1.0, 1),
     "kerb": (0.2, 0.6, 0.9, 1), "sky": (0.55, 0.85, 0.95, 1), "banner": (0.2, 0.6, 0.9, 1),
     "tilt": ((0.95, 0.95, 0.75, 1), (0.2, 0.6, 0.9, 1)),
     "recipe": ["run 4", "plank", "run 4", "speed", "run 4", "spring", "obs", "run 4", "twin", "run 4"]},
    {"name": "Pine Ridge", "rhythm": 1.05, "seed": 66, "palette": FOREST, "ground": (0.95, 0.98, 0.9, 1),
     "kerb": (0.35, 0.65, 0.3, 1), "sky": (0.7, 0.88, 0.8, 1), "banner": (0.95, 0.6, 0.25, 1),
     "tilt": ((0.95, 0.75, 0.35, 1), (0.35, 0.65, 0.3, 1)),
     "recipe": ["run 5", "speed", "run 5", "twin", "run 4", "ramp", "obs", "run 5", "speed", "run 4",
                "plank", "run 4"]},
    {"name": "Berry Bay", "rhythm": 0.9, "seed": 77, "palette": BERRY, "ground": (1.0, 0.94, 0.97, 1),
     "kerb": (0.8, 0.25, 0.55, 1), "sky": (0.9, 0.75, 0.95, 1), "banner": (0.45, 0.5, 0.95, 1),
     "tilt": ((0.45, 0.5, 0.95, 1), (1.0, 0.8, 0.9, 1)),
     "recipe": ["run 5", "plank", "run 5", "speed", "run 5", "twin", "obs", "run 5", "spring", "run 5",
                "speed", "run 5"]},
    {"name": "Coral Coast", "rhythm": 0.8, "seed": 88, "palette": OCEAN, "ground": (1.0, 0.97, 0.9, 1),
     "kerb": (0.95, 0.5, 0.45, 1), "sky": (0.6, 0.9, 1.0, 1), "banner": (0.95, 0.5, 0.45, 1),
     "tilt": ((0.4, 0.95, 0.85, 1), (0.95, 0.5, 0.45, 1)),
     "recipe": ["run 6", "speed", "run 6", "ramp", "run 5", "twin", "obs", "run 6", "plank", "run 5",
                "speed", "run 6", "spring", "run 5"]},
    {"name": "Dusk Dunes", "rhythm": 0.7, "seed": 99, "palette": SUNSET, "ground": (0.98, 0.9, 0.82, 1),
     "kerb": (0.6, 0.35, 0.75, 1), "sky": (0.95, 0.65, 0.6, 1), "banner": (1.0, 0.8, 0.45, 1),
     "tilt": ((1.0, 0.8, 0.45, 1), (0.6, 0.35, 0.75, 1)),
     "recipe": ["run 6", "plank", "run 6", "speed", "run 6", "twin", "run 6", "obs", "speed", "run 6",
                "ramp", "run 6", "twin", "run 6", "plank", "run 5"]},
    {"name": "Starlight Summit", "rhythm": 0.6, "seed": 1010, "palette": BERRY, "ground": (0.95, 0.95, 1.0, 1),
     "kerb": (0.45, 0.4, 0.9, 1), "sky": (0.55, 0.6, 0.9, 1), "banner": (1.0, 0.55, 0.75, 1),
     "tilt": ((1.0, 0.55, 0.75, 1), (0.45, 0.4, 0.9, 1)),
     "recipe": ["run 7", "speed", "run 7", "twin", "run 7", "plank", "obs", "run 7", "speed", "run 7",
                "spring", "run 7", "ramp", "run 7", "twin", "run 6", "speed", "run 7"]},
]

def long_level(times, out):
    """Level 1's recipe `times` over, as one level, into `out`."""
    design = dict(LEVELS[0])
    design["recipe"] = LEVELS[0]["recipe"] * times
    slug = f"01-sunny-lane-x{times}"
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    level(1, design, os.path.join(out, "scenes", slug + ".json"), os.path.join(out, slug + ".input.json"))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="Writes the level scenes and their good runs.")
    parser.add_argument("--long", type=int, metavar="N", help="write only a level N times as long as level 1")
    parser.add_argument("--out", metavar="DIR", help="where --long writes its scene and good run")
    args = parser.parse_args()
    if args.long is not None:
        if args.long < 1 or not args.out:
            parser.error("--long takes a count of at least 1 and needs --out")
        long_level(args.long, args.out)
        raise SystemExit(0)
    for old in os.listdir(SCENES):
        if old[:2].isdigit() and old[:2] != "00" and old.endswith(".json"):
            os.remove(os.path.join(SCENES, old))
    for i, design in enumerate(LEVELS, start=1):
        level(i, design)
