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

# Cutscenes and offers by level number. Intros play in every level: after the
# objective panel and unskippable in levels 1 to 5, at the start and skippable
# from level 6 on.
MID_CUTSCENES = {3: "landslide", 7: "tree", 10: "landslide", 13: "tree"}
AD_DURING_CUTSCENE = {10}       # the mid-level cutscene offers an ad (GameAd panel)
ANIMAL_CUTSCENES = {1, 5, 9, 11}
COMPLETION_CUTSCENES = {2, 4, 6, 8, 12}
TRIAL_VEHICLE = {2: 7, 4: 8, 8: 6, 14: 9}
EARLY_INTRO_SECONDS = 8
LATE_INTRO_SECONDS = 10

HALF = 256.0   # the terrain is 257 samples of 2 m
EDGE_WALL_INSET = 6  # metres from the terrain's border to the bounding walls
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


def course_bounds():
    """Walls just inside the map's edge, from below the lowest ground to well
    above the highest: the land drawn beyond them is scenery, and nobody
    drives off the end of the world by accident."""
    inside = HALF - EDGE_WALL_INSET
    walls = []
    for name, pos, size in [("North", [0, 0, inside], [2 * HALF, 160, 2]), ("South", [0, 0, -inside], [2 * HALF, 160, 2]),
                            ("East", [inside, 0, 0], [2, 160, 2 * HALF]), ("West", [-inside, 0, 0], [2, 160, 2 * HALF])]:
        walls.append({"name": name, "position": pos, "components": [{"type": "BoxCollider", "size": size}]})
    return {"name": "Bounds", "children": walls}


def call(target, component, method):
    return {"target": target, "component": component, "method": method}


def polyline(pts):
    """Cumulative distances of the road's control points."""
    acc = [0.0]
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        acc.append(acc[-1] + math.hypot(bx - ax, bz - az))
    return acc


def road_xz(pts, acc, s):
    """About where the road is `s` metres from its start (the carved road is
    a smooth curve through the points; a camera needs no more)."""
    s = max(0.0, min(s, acc[-1]))
    for i in range(len(acc) - 1):
        if s <= acc[i + 1] or i == len(acc) - 2:
            span = acc[i + 1] - acc[i]
            u = (s - acc[i]) / span if span > 0 else 0.0
            (ax, az), (bx, bz) = pts[i], pts[i + 1]
            return ax + u * (bx - ax), az + u * (bz - az)


def look_rotation(frm, to):
    """Euler degrees that point an object at `frm` towards `to` (x down, y about up)."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 1), round(yaw, 1), 0]


def camera(name, position, look_at, priority=10):
    return {"name": name, "active": False, "position": position, "rotation": look_rotation(position, look_at),
            "components": [{"type": "Camera", "priority": priority, "fieldOfView": 55}]}


def events(kind, director, brain, **flags):
    """A cutscene's event receiver, hidden until its cutscene shows it."""
    comp = {"type": kind, "director": director, "RCCcamera": "LevelManager/VehicleCamera", "brainCamera": brain}
    comp.update(flags)
    return {"name": "Events", "active": False, "components": [comp]}


def cutscene_volume(name, distance, component):
    """A trigger across the road, raised so that the vehicle's body reaches it
    and its wheels do not: the first thing in would use it up."""
    return {"name": name, "components": [
        on_road(distance),
        {"type": "BoxCollider", "isTrigger": True, "size": [16, 2, 2], "center": [0, 2.15, 0]},
        component]}


def intro_cutscene(n, pts, relief):
    """A flight from the parking point back along the road to the vehicle,
    then a turn around it."""
    early = n <= 5
    duration = EARLY_INTRO_SECONDS if early else LATE_INTRO_SECONDS
    acc = polyline(pts)
    length = acc[-1]
    # Above anything the ground can reach (its relief times 1.4 at most).
    altitude = round(1.4 * relief + 18, 1)
    flight = duration - 2.5
    keys = []
    steps = 4
    for k in range(steps + 1):
        s = max(length * (1 - k / steps), 45.0)
        x, z = road_xz(pts, acc, s)
        lx, lz = road_xz(pts, acc, s - 40)
        keys.append({"time": round(flight * k / steps, 2), "position": [round(x, 1), altitude, round(z, 1)],
                     "lookAt": [round(lx, 1), round(altitude * 0.35, 1), round(lz, 1)]})
    close_up = {"name": "CloseUp", "active": False, "components": [on_road(8)], "children": [
        {"name": "Pivot", "components": [{"type": "Tween", "id": "IntroOrbit", "kind": "Rotate", "from": [0, -50, 0],
                                          "to": [0, 20, 0], "duration": 2.5, "autoPlay": True}],
         "children": [camera("Camera", [0, 2.6, -8], [0, 1, 0], priority=11)]}]}
    close_up["children"][0]["children"][0]["active"] = True
    return {"name": "Intro", "components": [{
        "type": "CutscenePlayer", "duration": duration, "cameraRig": "Cutscenes/Intro/Camera", "cameraKeys": keys,
        "activationTracks": [{"target": "Cutscenes/Intro/Events"},
                             {"target": "Cutscenes/Intro/CloseUp", "start": round(duration - 2.5, 2)}]}],
        "children": [
            events("TimeLineEvents", "Cutscenes/Intro", "Cutscenes/Intro/Camera", After5LevelTimeline=not early),
            camera("Camera", keys[0]["position"], keys[0]["lookAt"]),
            close_up]}


def mid_cutscene(n, kind, length, theme):
    """A landslide or a falling tree beside the road ahead, started from a
    volume on the road; what comes down stays."""
    trigger_at = round(length * 0.46, 1)
    slide_at = round(trigger_at + 28, 1)
    debris = []
    if kind == "landslide":
        for i in range(5):
            x, z = 8.0 + 1.3 * (i % 2), -6.0 + 3.0 * i
            debris.append({"name": "Rock%d" % (i + 1), "position": [x, -0.2, z], "components": [
                {"type": "BoxCollider", "size": [2.2, 1.8, 2.2], "center": [0, 0.9, 0]}],
                "children": [{"name": "Fall", "components": [
                    {"type": "Shape", "kind": "Rock", "size": [2.4, 1.9, 2.4], "color": theme["rock"]},
                    {"type": "Tween", "id": "Landslide", "kind": "Move", "from": [0, 9 + 2 * i, -2], "to": [0, 0, 0],
                     "duration": round(0.8 + 0.2 * i, 2), "autoPlay": True}]}]})
    else:
        for i, z in enumerate([-4.0, 5.0]):
            debris.append({"name": "Tree%d" % (i + 1), "position": [8.5 + 1.5 * i, 0, z], "components": [
                {"type": "BoxCollider", "size": [1.2, 1.2, 8], "center": [0, 0.6, 4]}],
                "children": [{"name": "Trunk", "components": [
                    {"type": "Shape", "kind": "Tree", "size": [3, 8, 3], "color": theme["tree"]},
                    {"type": "Tween", "id": "Treefall", "kind": "Rotate", "from": [0, 0, 0], "to": [86, 0, 0],
                     "duration": 1.4 + 0.4 * i, "autoPlay": True}]}]})
    signals = [{"time": 1.0, "onSignal": [call("Slide/Debris", "ShowHide", "Show")]}]
    flags = {"MidTimeline": True}
    if n in AD_DURING_CUTSCENE:
        signals.insert(0, {"time": 0.5, "onSignal": [call("LevelManager/Canvas/GameAd", "ShowHide", "Show")]})
        # The offer goes with the cutscene when nobody answered it.
        flags["On_Timeline_End"] = [call("LevelManager/Canvas/GameAd", "ShowHide", "Hide")]
    scene_objects = [
        cutscene_volume("SlideTrigger", trigger_at, {"type": "TimelineTrigger", "landslidingdirector": "Cutscenes/Slide"}),
        {"name": "Slide", "components": [on_road(slide_at)], "children": [
            camera("Camera", [-16, 7, -22], [9, 1, 0]),
            {"name": "Debris", "active": False, "components": [{"type": "ShowHide"}], "children": debris}]},
    ]
    director = {"name": "Slide", "components": [{
        "type": "CutscenePlayer", "duration": 6, "signals": signals,
        "activationTracks": [{"target": "Cutscenes/Slide/Events"}]}],
        "children": [events("TimeLineEvents", "Cutscenes/Slide", "Slide/Camera", **flags)]}
    return director, scene_objects


def animal_cutscene(length, theme):
    """Animals crossing the road ahead; the vehicle waits for them."""
    cross_at = round(length * 0.28, 1)
    herd = []
    for k in range(3):
        herd.append({"name": "Crossing%d" % (k + 1), "rotation": [0, 90, 0], "components": [
            {"type": "Shape", "kind": "Animal", "size": [1.2, 1.4, 2.2], "color": theme["animalColor"]},
            {"type": "Tween", "id": "Crossing", "kind": "Move", "from": [-15 - 3 * k, 0, 2 * k - 2],
             "to": [15 - 3 * k, 0, 2 * k - 2], "duration": 5.5, "autoPlay": True}]})
    scene_objects = [
        cutscene_volume("AnimalTrigger", round(cross_at - 16, 1),
                        {"type": "AnimalTrigger", "AnimalTimeline": "Cutscenes/Animals"}),
        {"name": "Crossing", "components": [on_road(cross_at)], "children": [
            camera("Camera", [-9, 3.5, -13], [0, 1, 0]),
            {"name": "Herd", "active": False, "children": herd}]},
    ]
    director = {"name": "Animals", "components": [{
        "type": "CutscenePlayer", "duration": 6,
        "activationTracks": [{"target": "Cutscenes/Animals/Events"}, {"target": "Crossing/Herd"}]}],
        "children": [events("AnimalTimelineEvents", "Cutscenes/Animals", "Crossing/Camera")]}
    return director, scene_objects


def completion_cutscene():
    """A turn around the parked vehicle; its end completes the level."""
    scene_objects = [{"name": "Finish", "components": [on_road(-14)], "children": [
        {"name": "Pivot", "active": False, "components": [
            {"type": "Tween", "id": "FinishOrbit", "kind": "Rotate", "from": [0, 0, 0], "to": [0, 120, 0],
             "duration": 4, "autoPlay": True}],
         "children": [dict(camera("Camera", [0, 4, -11], [0, 0.5, 0]), active=True)]}]}]
    director = {"name": "Complete", "components": [{
        "type": "CutscenePlayer", "duration": 4, "activationTracks": [{"target": "Cutscenes/Complete/Events"}]}],
        "children": [events("TimeLineEvents", "Cutscenes/Complete", "Finish/Pivot", CompleteTimeline=True,
                            On_Timeline_End=[call("LevelManager", "Manager", "LevelComplete")])]}
    return director, scene_objects


def offers_and_intro_wiring(n):
    """What the level manager's panels do in level n: how the intro starts,
    the gift's claim button, the vehicle trial."""
    intro_events = "Cutscenes/Intro/Events"
    out = []
    level_start = []
    if n <= 5:
        # The objective panel comes first; closing it plays the intro.
        out.append(override("Canvas/Objective", "ObjectiveEnableDisable", "Timeline", "Cutscenes/Intro"))
    else:
        # The intro plays at once, under the objective panel; starting to drive ends it.
        level_start.append(call("Cutscenes/Intro", "CutscenePlayer", "Play"))
        out.append(override("Canvas/Objective/Card/Start", "Button", "onClick", [
            call(intro_events, "TimeLineEvents", "SkipTimeline"),
            call("LevelManager/Canvas/Objective", "ShowHide", "Hide")]))
    if n in TRIAL_VEHICLE:
        out.append(override("", "Manager", "vehiclenumberontrypanel", TRIAL_VEHICLE[n]))
        level_start.append(call("LevelManager/Canvas/Objective/Card/Try", "ShowHide", "Show"))
        if n > 5:
            out.append(override("Canvas/Objective/Card/Try", "Button", "onClick", [
                call(intro_events, "TimeLineEvents", "SkipTimeline"),
                call("LevelManager", "Manager", "TryVehicle")]))
    if n % 2 == 1 and n <= 15:
        out.append(override("Canvas/Present/Card/Claim", "Button", "onClick",
                            [call("LevelManager", "Manager", "Level%dClaim" % n)]))
    if level_start:
        out.append(override("", "Manager", "OnLevelStart", level_start))
    return out


def level_scene(n, row):
    (theme, seed, base, relief, length, turns, water, weather, _, reward, animals, doubled) = row
    # Longer courses, a little less time: from 0.56 s a metre down to 0.22.
    # The clock also runs through the intro: all of it in the early levels,
    # the moment it takes to skip it in the later ones.
    countdown = round(185 - (n - 1) * 0.6) + (EARLY_INTRO_SECONDS if n <= 5 else 2)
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
    manager_set += offers_and_intro_wiring(n)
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
        # Boulders along the bounding walls, so the edge of the course is seen, not only felt.
        {"name": "EdgeRocks", "components": [{"type": "PropScatter", "kind": "Rock", "seed": seed + 4, "color": t["rock"],
                                              "size": [2.5, 1.6, 2.5], "edgeInset": EDGE_WALL_INSET + 2,
                                              "minSpacing": 7, "minScale": 1.8, "maxScale": 2.8}]},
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
    objects.append(course_bounds())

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
    parking_set = [override("", "ParkingPoint", "parkingporgress", "LevelManager/Canvas/ParkingBar/Fill")]
    if n in COMPLETION_CUTSCENES:
        parking_set += [override("", "ParkingPoint", "completecheck", False),
                        override("", "ParkingPoint", "completeDirector", "Cutscenes/Complete")]
    else:
        parking_set.append(override("", "ParkingPoint", "On_Complete",
                                    [call("LevelManager", "Manager", "LevelComplete")]))
    objects.append({"prefab": "level/ParkingPoint", "name": "ParkingPoint",
                    "components": [on_road(-14)], "set": parking_set})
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

    directors = [intro_cutscene(n, pts, relief)]
    if n in MID_CUTSCENES:
        director, placed = mid_cutscene(n, MID_CUTSCENES[n], length, t)
        directors.append(director)
        objects += placed
    if n in ANIMAL_CUTSCENES:
        director, placed = animal_cutscene(length, t)
        directors.append(director)
        objects += placed
    if n in COMPLETION_CUTSCENES:
        director, placed = completion_cutscene()
        directors.append(director)
        objects += placed
    objects.append({"name": "Cutscenes", "children": directors})

    comment = ("Level %d: %s course, about %d m of road, %d coins, %d s on the clock%s%s." %
               (n, theme, length, coins, countdown, ", water" if water is not None else "",
                ", " + weather if weather else ""))
    return {"comment": comment, "objects": objects}


def intro_steps(n):
    """Through the objective panel and the intro: the early levels play their
    intro after the panel, the later ones under it, where it is skipped."""
    if n <= 5:
        steps = ["click LevelManager/Canvas/Objective/Card/Start",
                 "expect-active LevelManager/Canvas/SkipCutscene false",
                 "wait-until Cutscenes/Intro/Events inactive %d" % (EARLY_INTRO_SECONDS + 2)]
    else:
        steps = ["click LevelManager/Canvas/SkipCutscene",
                 "wait-until Cutscenes/Intro/Events inactive 1",
                 "click LevelManager/Canvas/Objective/Card/Start"]
    return steps + ["expect-event md_1_start_level_%d" % n]


def course_scenario(n):
    index = n + 3
    after = min(index + 1, 19)
    return "\n".join([
        "# Level %d: the autopilot drives the course from a fresh store and parks with 90 s or more left" % n,
        "# (the 500-coin time bonus is paid only then). Written by scripts/make-levels.py.",
        "pref-int Selectlevel %d" % index,
        "load %d" % index,
        "wait 1.5",
    ] + intro_steps(n) + [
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
