#!/usr/bin/env python3
"""Writes assets/levels.json: the 25 levels' roads, cargo and time limits.

Difficulty rises with the level: longer roads, steeper slopes, tighter curves, more boxes and
less spare time. The output is data for the level scenes; run this again after changing the
rules here and commit both.
"""
import json
import math
import random
import sys

LEVELS = 25
# A road never comes back within this distance (centre to centre) of a stretch of itself that lies
# this far back along it, so the ground between two stretches can always fall from one to the
# other at an embankment's slope.
CLEARANCE_M = 70
CLEARANCE_ALONG_M = 90


def centre_line(segments, step=2.0):
    """Points (distance along, x, z) every `step` metres on the flat map, curves as arcs."""
    x = z = heading = along = 0.0
    points = [(0.0, 0.0, 0.0)]
    for seg in segments:
        if seg["type"] == "straight":
            length, turn = seg["length"], 0.0
        else:
            length = abs(seg["angle"]) / 180 * math.pi * seg["radius"]
            turn = seg["angle"] / 180 * math.pi
        count = max(1, int(length / step))
        for _ in range(count):
            heading += turn / count / 2
            x += math.sin(heading) * length / count
            z += math.cos(heading) * length / count
            heading += turn / count / 2
            along += length / count
            points.append((along, x, z))
    return points


def keeps_clear(segments):
    points = centre_line(segments)
    for i, (a, ax, az) in enumerate(points):
        for b, bx, bz in points[i + 1:]:
            if b - a >= CLEARANCE_ALONG_M and math.hypot(ax - bx, az - bz) < CLEARANCE_M:
                return False
    return True


def level(n):
    # The first draw whose road keeps clear of itself; each draw is fixed per level, so the file
    # is reproducible.
    for attempt in range(100):
        drawn = draw_level(n, random.Random(1000 + n + 1000 * attempt))
        if keeps_clear(drawn["segments"]):
            return drawn
    raise SystemExit(f"level {n}: no draw keeps its road clear of itself")


def draw_level(n, rng):
    t = (n - 1) / (LEVELS - 1)  # 0 for level 1, 1 for level 25
    length_goal = 260 + 30 * (n - 1)
    max_grade = 0.03 + 0.09 * t  # rise per metre
    min_radius = 90 - 50 * t  # metres
    segments = [{"type": "straight", "length": 30, "grade": 0.0}]
    total = 30
    turn_sign = 1 if n % 2 else -1
    while total < length_goal:
        straight = round(rng.uniform(25, 50) * (1 - 0.3 * t), 1)
        grade = round(rng.uniform(-0.3, 1.0) * max_grade, 3)
        segments.append({"type": "straight", "length": straight, "grade": grade})
        total += straight
        radius = round(rng.uniform(min_radius, min_radius * 1.6), 1)
        angle = round(rng.uniform(30, 60 + 50 * t), 1) * turn_sign
        turn_sign = -turn_sign if rng.random() < 0.7 else turn_sign
        cgrade = round(rng.uniform(-0.2, 0.8) * max_grade, 3)
        arc = abs(angle) / 180 * 3.14159265 * radius
        segments.append({"type": "curve", "angle": angle, "radius": radius, "grade": cgrade})
        total += arc
    segments.append({"type": "straight", "length": 40, "grade": 0.0})
    total += 40
    boxes = 2 + (n - 1) // 5  # 2 on vehicle 1 up to 6 on vehicle 5
    # Seconds: the road at a careful driver's pace (the autopilot's, about 9.5 m/s), with less
    # spare time as levels rise: nearly twice that on level 1, a third more on level 25.
    pace = 9.5
    slack = 1.9 - 0.6 * t
    time_limit = int(round(total / pace * slack))
    return {
        "level": n,
        "vehicle": (n - 1) // 5 + 1,
        "time_limit": time_limit,
        "boxes": boxes,
        "road_width": round(9.0 - 1.2 * t, 2),
        "segments": segments,
    }


def main():
    data = {"levels": [level(n) for n in range(1, LEVELS + 1)]}
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/levels.json"
    with open(out, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
