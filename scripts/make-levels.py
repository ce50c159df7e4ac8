#!/usr/bin/env python3
"""Writes the sixteen level scenes (assets/scenes/Level01.json .. Level16.json)
from the compact course table below. The scene files stay small: the ground is
generator parameters and a road through control points, and everything on the
course is placed by distance along that road (RoadPlacement, RoadTrail).

Run it after changing the table; the output is committed.
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# Looks: ground, rock, road colours; what grows; fog.
THEMES = {
    "meadow": dict(grass="#5e9440", rock="#857866", road="#a88b60", trees="Tree", tree="#2f6e2c", treeCount=90,
                   rocks=40, fog="#b9d2e6", snowLine=1e9, animal="Cow", animalColor="#f4f1ea"),
    "forest": dict(grass="#3f6d30", rock="#6f6a5e", road="#8f7350", trees="Tree", tree="#24552a", treeCount=220,
                   rocks=30, fog="#a9c4b4", snowLine=1e9, animal="Cow", animalColor="#6b4a2f"),
    "hills": dict(grass="#6f9a45", rock="#8a7d66", road="#b09068", trees="Tree", tree="#3b7430", treeCount=110,
                  rocks=60, fog="#c4d8e8", snowLine=1e9, animal="Cow", animalColor="#f4f1ea"),
    "desert": dict(grass="#d9b979", rock="#b38654", road="#c9a26a", trees="Rock", tree="#a8794a", treeCount=40,
                   rocks=90, fog="#ecd9b4", snowLine=1e9, animal="Animal", animalColor="#c49a6c"),
    "snow": dict(grass="#e9eef3", rock="#8c929c", road="#b7a58a", trees="Tree", tree="#2c4f3a", treeCount=120,
                 rocks=40, fog="#dfe8f0", snowLine=-100, animal="Animal", animalColor="#9a8f84"),
    "canyon": dict(grass="#b97a4c", rock="#8d5136", road="#c7945e", trees="Rock", tree="#7a4a30", treeCount=60,
                   rocks=120, fog="#e6c3a0", snowLine=1e9, animal="Animal", animalColor="#c49a6c"),
    "alpine": dict(grass="#55834a", rock="#7d7f87", road="#a48d6c", trees="Tree", tree="#28573a", treeCount=150,
                   rocks=70, fog="#cadbe8", snowLine=10, animal="Cow", animalColor="#f4f1ea"),
    "swamp": dict(grass="#4f6137", rock="#5f5a4a", road="#7d6a4a", trees="Tree", tree="#334d26", treeCount=160,
                  rocks=20, fog="#9fae92", snowLine=1e9, animal="Animal", animalColor="#5a6b3a"),
}

# One row per level: theme, terrain seed, base shape, relief (m), route length
# (m), turns (0 gentle .. 1 tight), water level (None: dry), weather, countdown
# (s), coin reward, animals, doubled reward offered.
LEVELS = [
    ("meadow", 11, "Hills", 10, 330, 0.15, None, None, 200, 250, True, True),
    ("forest", 23, "Hills", 12, 370, 0.25, -3.0, None, 200, 300, False, False),
    ("hills", 37, "Hills", 16, 410, 0.30, None, "rain", 205, 350, True, True),
    ("desert", 41, "Plateau", 14, 440, 0.30, None, None, 205, 400, False, False),
    ("snow", 53, "Valley", 18, 470, 0.35, -2.0, "snow", 210, 450, True, True),
    ("canyon", 67, "Valley", 22, 500, 0.40, -4.0, None, 210, 500, False, False),
    ("forest", 71, "Hills", 18, 530, 0.45, -2.5, "rain", 215, 550, True, True),
    ("desert", 83, "Hills", 20, 560, 0.45, None, None, 215, 600, False, False),
    ("alpine", 97, "Valley", 26, 590, 0.50, -3.0, "snow", 220, 650, True, True),
    ("swamp", 101, "Hills", 10, 620, 0.55, -1.0, "rain", 220, 700, False, False),
    ("hills", 113, "Plateau", 24, 650, 0.55, None, None, 225, 750, True, True),
    ("canyon", 127, "Valley", 30, 680, 0.60, None, None, 225, 800, False, False),
    ("snow", 131, "Valley", 28, 710, 0.60, -3.0, "snow", 230, 850, True, False),
    ("swamp", 149, "Hills", 12, 740, 0.65, -1.5, "rain", 230, 900, False, False),
    ("alpine", 157, "Hills", 32, 770, 0.70, None, "snow", 235, 950, True, False),
    ("canyon", 163, "Valley", 34, 800, 0.75, -4.0, None, 240, 1000, False, False),
]

HALF = 256.0   # the terrain is 257 samples of 2 m
MARGIN = 40.0  # roads keep this far from the edge


def road_points(seed, length, turns):
    """A meandering road of about `length` metres inside the map."""
    rng = random.Random(seed)
    step = 45.0
    angle = math.radians(rng.uniform(30, 60))
    x, z = -HALF + MARGIN + 10, -HALF + MARGIN + 10
    pts = [(x, z)]
    travelled = 0.0
    limit = HALF - MARGIN
    while travelled < length:
        angle += math.radians(rng.uniform(-1, 1) * (20 + 50 * turns))
        nx, nz = x + step * math.cos(angle), z + step * math.sin(angle)
        # Turn rather than leave the map or come back close to the road
        # already laid (a road that nearly meets itself confuses drivers).
        def bad(px, pz, clearance):
            if abs(px) > limit or abs(pz) > limit:
                return True
            return any(math.hypot(px - qx, pz - qz) < clearance for qx, qz in pts[:-2])
        # Never off the map; the clearance from the road already laid gives
        # way first when the road is boxed in.
        clearance, tries = 80.0, 0
        turn = math.radians(25 if seed % 2 else -25)
        while bad(nx, nz, clearance):
            angle += turn
            nx, nz = x + step * math.cos(angle), z + step * math.sin(angle)
            tries += 1
            if tries % 15 == 0:
                clearance *= 0.7
        x, z = nx, nz
        pts.append((round(x, 1), round(z, 1)))
        travelled += step
    return [list(p) for p in pts]


def override(path, component, field, value):
    return {"path": path, "component": component, "field": field, "value": value}


def on_road(distance, lateral=0.0, height=0.0, yaw=0.0):
    return {"type": "RoadPlacement", "distance": distance, "lateral": lateral, "height": height, "yaw": yaw}


# Effects on some courses: mud and shallow fords across the road (triggers that
# only spray, harmless to driving), crates stacked well off the driving line.
MUD_LEVELS = {2, 3, 7, 10, 14}
FORD_LEVELS = {1, 3, 11, 15}
# Level: where its crate stacks stand, as (share of the route, metres right of
# the road), each on ground flat enough to keep them standing.
BOX_LEVELS = {n: [(0.25, 6), (0.66, -6)] for n in (1, 4, 8, 12)}
BOX_LEVELS[16] = [(0.4, 6), (0.66, -6)]
# The frame counter covers the top-left corner and, once shown, stays across
# scene loads; off in the shipped levels, on for profiling.
SHOW_FPS_COUNTER = False


def effects_manager_fields(n, water):
    """The waterfall sound that tyres in water switch on, where there is water."""
    if water is None and n not in FORD_LEVELS:
        return []
    return [override("", "Manager", "WaterFallAudio", "WaterFall")]


def course_effects(n, length, water):
    objects = []
    if n in MUD_LEVELS:
        objects.append({"prefab": "effects/Mud", "name": "Mud", "components": [on_road(round(length * 0.42, 1))]})
    if n in FORD_LEVELS:
        objects.append({"prefab": "effects/Ford", "name": "Water", "components": [on_road(round(length * 0.62, 1))]})
    if water is not None or n in FORD_LEVELS:
        objects.append({"prefab": "effects/WaterFall", "name": "WaterFall"})
    if n in BOX_LEVELS:
        for i, (frac, side) in enumerate(BOX_LEVELS[n]):
            objects.append({"prefab": "effects/BoxStack", "name": "BoxStack%d" % (i + 1),
                            "components": [on_road(round(length * frac, 1), side, 0.02)]})
    objects.append({"prefab": "effects/FpsCounter", "name": "FpsCounter", "active": SHOW_FPS_COUNTER})
    return objects


def level_scene(n, row):
    (theme, seed, base, relief, length, turns, water, weather, _, reward, animals, doubled) = row
    # Longer courses, a little less time: from 0.56 s a metre down to 0.22.
    countdown = round(185 - (n - 1) * 0.6)
    t = THEMES[theme]
    pts = road_points(seed * 7 + n, length, turns)
    objects = []

    manager_set = [
        override("", "Manager", "levelnumber", n),
        override("", "Manager", "levelreward", reward),
        override("", "Manager", "playerStartingPoint", "Start"),
        override("", "Manager", "spawnPoint", "Spawn"),
        override("", "Manager", "Env", "Environment"),
        override("", "Manager", "MemoryProps", "Environment/Extra"),
        override("", "Manager", "BakedLight", "Lights/Baked"),
        override("", "Manager", "RealtimeLight", "Lights/Realtime"),
        override("", "Manager", "completeParticles", "ParkingPoint/CompleteParticles"),
        override("", "Manager", "doublereward", doubled),
        override("", "Timer", "timer", countdown),
    ]
    if weather == "rain":
        manager_set.append(override("", "Manager", "rain", "Weather/Rain"))
    if weather == "snow":
        manager_set.append(override("", "Manager", "snow", "Weather/Snow"))
    if animals:
        manager_set.append(override("", "Manager", "Animals", ["Animals/Animal1", "Animals/Animal2"]))
    manager_set += effects_manager_fields(n, water)
    objects.append({"prefab": "level/LevelManager", "name": "LevelManager", "set": manager_set})

    terrain = {"type": "Terrain", "seed": seed, "samples": 257, "cellSize": 2, "heightScale": relief,
               "base": base, "roadPoints": pts, "roadWidth": 9, "roadShoulder": 9,
               "roadMaxGrade": 0.07 + 0.004 * n,
               "pads": [{"center": pts[0], "halfSize": [10, 10]}, {"center": pts[-1], "halfSize": [12, 12]}],
               "grassColor": t["grass"], "rockColor": t["rock"], "roadColor": t["road"], "theme": theme,
               "snowLine": t["snowLine"]}
    if water is not None:
        terrain["hasWater"] = True
        terrain["waterLevel"] = water
    objects.append({"name": "Ground", "components": [terrain]})

    env = {"name": "Environment", "children": [
        {"name": "Trees", "components": [{"type": "PropScatter", "kind": t["trees"], "count": t["treeCount"],
                                          "seed": seed + 1, "color": t["tree"],
                                          "size": [3, 8, 3] if t["trees"] == "Tree" else [3, 2.2, 3]}]},
        {"name": "Rocks", "components": [{"type": "PropScatter", "kind": "Rock", "count": t["rocks"], "seed": seed + 2,
                                          "color": t["rock"], "size": [2.5, 1.6, 2.5], "roadClearance": 3}]},
        {"name": "Extra", "components": [{"type": "PropScatter", "kind": t["trees"], "count": t["treeCount"] // 2,
                                          "seed": seed + 3, "color": t["tree"], "minScale": 0.5, "maxScale": 0.9,
                                          "size": [3, 8, 3] if t["trees"] == "Tree" else [3, 2.2, 3]}]},
    ]}
    objects.append(env)
    objects.append({"name": "Lights", "children": [
        {"name": "Baked", "rotation": [50, 35, 0],
         "components": [{"type": "Light", "shadows": False, "fogColor": t["fog"]}]},
        {"name": "Realtime", "rotation": [50, 35, 0],
         "components": [{"type": "Light", "shadows": True, "fogColor": t["fog"]}]},
    ]})
    if weather:
        kind = "Rain" if weather == "rain" else "Snow"
        objects.append({"name": "Weather", "children": [
            {"name": kind, "components": [{"type": "ParticleEffect", "effect": weather, "loop": True,
                                           "rate": 400 if weather == "rain" else 160, "radius": 40,
                                           "color": "#a8c8e8c0" if weather == "rain" else "#ffffff"}]}]})

    if water is not None:
        objects.append({"prefab": "level/WaterVolume", "name": "Water", "position": [0, water, 0], "set": [
            override("", "BoxCollider", "size", [2 * HALF, 3, 2 * HALF]),
            override("", "Shape", "size", [2 * HALF, 1, 2 * HALF]),
        ]})
    # Anything that leaves the map falls past its edge into this.
    objects.append({"prefab": "level/FallVolume", "name": "Edge", "position": [0, -60, 0], "set": [
        override("", "BoxCollider", "size", [4 * HALF, 10, 4 * HALF])]})

    objects.append({"name": "Start", "components": [on_road(8, 0, 0.8)]})
    objects.append({"name": "Spawn", "components": [on_road(8, 0, 0.8)]})
    objects.append({"name": "Route", "components": [
        {"type": "Autopilot", "target": "ParkingPoint", "cruiseKmh": 40 + n}]})

    coins = max(15, int(length / 22))
    spacing = round((length - 70) / (coins - 1), 2)
    objects.append({"name": "Coins", "components": [
        {"type": "RoadTrail", "prefab": "prefab:level/Coin", "from": 30, "to": 30 + spacing * (coins - 1) + 0.5,
         "spacing": spacing, "weave": 1.2 + 0.05 * n, "height": 0}]})
    for i, frac in enumerate([0.35, 0.7] if length < 600 else [0.3, 0.55, 0.8]):
        objects.append({"prefab": "level/Checkpoint", "name": "Checkpoint%d" % (i + 1),
                        "components": [on_road(round(length * frac, 1))]})
    if n % 2 == 1 and n <= 15:
        objects.append({"prefab": "level/Present", "name": "Present",
                        "components": [on_road(round(length * 0.5, 1), 1.5)]})
    objects.append({"prefab": "level/ParkingPoint", "name": "ParkingPoint",
                    "components": [on_road(-14)],
                    "set": [
                        override("", "ParkingPoint", "parkingporgress", "LevelManager/Canvas/ParkingBar/Fill"),
                        override("", "ParkingPoint", "On_Complete",
                                 [{"target": "LevelManager", "component": "Manager", "method": "LevelComplete"}]),
                    ]})
    if animals:
        kids = []
        for i, (dist, side) in enumerate([(0.22, 14), (0.62, -16)]):
            kids.append({"name": "Animal%d" % (i + 1), "components": [
                on_road(round(length * dist, 1), side, 0, 70),
                {"type": "Shape", "kind": "Animal", "size": [1.2, 1.4, 2.2], "color": t["animalColor"]},
                {"type": "AudioSource", "clip": "Cow" if t["animal"] == "Cow" else "Bird", "loop": True,
                 "volume": 0.5}]})
        objects.append({"name": "Animals", "children": kids})

    objects += course_effects(n, length, water)

    comment = ("Level %d: %s course, about %d m of road, %d coins, %d s on the clock%s%s." %
               (n, theme, length, coins, countdown, ", water" if water is not None else "",
                ", " + weather if weather else ""))
    return {"comment": comment, "objects": objects}


def course_scenario(n):
    index = n + 3
    after = min(index + 1, 19)
    return "\n".join([
        "# Level %d: the autopilot drives the course from a fresh store and parks with 90 s or more left" % n,
        "# (the 500-coin time bonus is paid only then). Written by scripts/make-levels.py.",
        "pref-int Selectlevel %d" % index,
        "load %d" % index,
        "wait 1.5",
        "click LevelManager/Canvas/Objective/Card/Start",
        "autopilot on",
        "wait-until LevelManager/Canvas/Victory active 150",
        "expect Manager.check true",
        "expect Manager.timereward 500",
        "expect Manager.levelnumber %d" % n,
        "expect-pref Selectlevel %d" % after,
        # From a fresh store one more level opens; the last level opens none.
        ("expect-pref Unlock_Level 1" if n < 16 else "expect-pref Unlock_Level absent"),
        "",
    ])


def main():
    for n, row in enumerate(LEVELS, start=1):
        path = os.path.join(ROOT, "assets", "scenes", "Level%02d.json" % n)
        with open(path, "w") as f:
            json.dump(level_scene(n, row), f, indent=1)
            f.write("\n")
        with open(os.path.join(ROOT, "tests", "scenarios", "course_level%02d.scn" % n), "w") as f:
            f.write(course_scenario(n))
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
