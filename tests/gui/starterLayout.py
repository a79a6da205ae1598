#!/usr/bin/python3
"""The first start as a new user meets it: the starter layout the build places as imgui.ini,
a port opened on the simulated sensor, and the four windows side by side on screen inside the
1024 x 720 window, none covering another, every control of "Performance" and "Settings" in view
without scrolling (also once an unplug has added its message), and the heat map's 64 cells
carrying their labels.

Usage: starterLayout.py <korvelantium> <build dir>; exit 77 when not root (namespaces need it).
"""
import os
import signal
import sys

import viewerSession
from viewerSession import HERE, TITLE_H, centre, check, counted, heat_map_grid, read_layout, saturated, wait_for

STARTER = os.path.join(HERE, "..", "..", "shell", "starterLayout.ini")
NAMES = ("Settings", "Performance", "Korvelantium - 2D Heat Map", "Korvelantium - 3D Voxel Grid")
WINDOW_W, WINDOW_H = 1024, 720
CLEAR = (51, 51, 51)  # the render context's clear colour, where no UI window is
CORNER = 14  # windows have rounded corners (radius 11.5): edge checks keep clear of them
LINE_H = 17 + 5.5  # one text line and the item spacing
PADDING = 12  # the window padding of the themes
SCROLLBAR_W = 11  # the themes' scroll bar is 11.6 px wide, along the window's right edge


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def inside(p, rects):
    return any(r[0] <= p[0] < r[0] + r[2] and r[1] <= p[1] < r[1] + r[3] for r in rects)


def near(p, q, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def check_geometry(windows):
    check(sorted(windows) == sorted(NAMES), "the starter layout places the four windows")
    for name, r in windows.items():
        check(r[0] >= 0 and r[1] >= 0 and r[0] + r[2] <= WINDOW_W and r[1] + r[3] <= WINDOW_H,
              "%s %s lies inside %d x %d" % (name, r, WINDOW_W, WINDOW_H))
    for i, a in enumerate(NAMES):
        for b in NAMES[i + 1:]:
            check(not overlaps(windows[a], windows[b]), "%s and %s do not overlap" % (a, b))
    voxel = windows["Korvelantium - 3D Voxel Grid"]
    check(voxel[2] >= 290 and voxel[3] >= 290, "the voxel window is at least 290 x 290")


def edges_clear(shot, rects):
    """Pixels just outside each window's edges show the clear colour wherever no other window
    is: nothing of any window reaches past its own rectangle."""
    bad = []
    for r in rects:
        x, y, w, h = r
        ring = [(px, y - 2) for px in range(x + CORNER, x + w - CORNER, 4)]
        ring += [(px, y + h + 1) for px in range(x + CORNER, x + w - CORNER, 4)]
        ring += [(x - 2, py) for py in range(y + CORNER, y + h - CORNER, 4)]
        ring += [(x + w + 1, py) for py in range(y + CORNER, y + h - CORNER, 4)]
        for p in ring:
            if 0 <= p[0] < WINDOW_W and 0 <= p[1] < WINDOW_H and not inside(p, rects) and not near(shot.px(*p), CLEAR):
                bad.append(p)
    return bad


def edges_covered(shot, rects):
    """Pixels just inside each window's title bar and side edges show the window, not the clear
    colour. (The bottom edge is left out: a scrolled window's widgets reach it, and their frame
    grey is the clear colour's.)"""
    bad = []
    for r in rects:
        x, y, w, h = r
        ring = [(px, y + 3) for px in range(x + CORNER, x + w - CORNER, 4)]
        ring += [(x + 3, py) for py in range(y + CORNER, y + h - CORNER, 4)]
        ring += [(x + w - 3, py) for py in range(y + CORNER, y + h - CORNER, 4)]
        bad += [p for p in ring if near(shot.px(*p), CLEAR)]
    return bad


def scroll_bar(shot, rect):
    """Whether the window shows a scroll bar: anything but its background in a column inside
    the scroll bar's strip, which no widget reaches (they stop at the window padding)."""
    x, y, w, h = rect
    column = x + w - SCROLLBAR_W // 2 - 1
    bg = shot.px(x + 4, y + h // 2)
    return any(max(abs(a - b) for a, b in zip(shot.px(column, py), bg)) > 6
               for py in range(y + TITLE_H, y + h - CORNER))


def all_in_view(shot, rect, bands, spare_lines=0):
    """No scroll bar, and below the last band the window padding and `spare_lines` more text
    lines still fit: every control is in view and nothing needs scrolling."""
    x, y, w, h = rect
    return not scroll_bar(shot, rect) and bands[-1][1] + spare_lines * LINE_H + PADDING <= y + h


def label_ink(p):
    # The cells are saturated (their lowest channel near 0); the labels are white at alpha 200,
    # drawn thin and smoothed, so their pixels lift the lowest channel well above the fill's.
    return min(p) > 60


def heat_map_cells(shot, rect):
    """(columns, rows, labelled) of the heat-map grid in the window `rect`: the grid is found as
    the box of saturated pixels, cut into 8 x 8 cells; a cell is labelled when label ink shows
    near its centre."""
    grid = heat_map_grid(shot, rect)
    if grid is None:
        return 0, 0, 0
    left, top, pitch_x, pitch_y = grid
    right, bottom = int(left + 8 * pitch_x - 3), int(top + 8 * pitch_y - 3)

    def runs(line):
        count, inside_run = 0, False
        for p in line:
            if saturated(p) and not inside_run:
                count += 1
            inside_run = saturated(p)
        return count

    # Counted along the cells' top and left margins, clear of the labels at their centres.
    columns = runs([shot.px(x, top + 3) for x in range(left, right + 1)])
    rows = runs([shot.px(left + 3, y) for y in range(top, bottom + 1)])
    labelled = 0
    for r in range(8):
        for c in range(8):
            cx, cy = left + (c + 0.5) * pitch_x, top + (r + 0.5) * pitch_y
            ink = sum(1 for y in range(int(cy - pitch_y / 3), int(cy + pitch_y / 3))
                      for x in range(int(cx - pitch_x / 3), int(cx + pitch_x / 3)) if label_ink(shot.px(x, y)))
            labelled += ink >= 10
    return columns, rows, labelled


def run(s):
    with open(STARTER) as f:
        starter = f.read()
    windows = read_layout(starter)
    check_geometry(windows)
    settings = windows["Settings"]
    perf = windows["Performance"]
    heat = windows["Korvelantium - 2D Heat Map"]

    s.start_xvfb()
    s.start_viewer(starter)
    s.park_mouse()
    s.start_simulator("--pattern", "split", "--left", "20", "--right", "240", "--rate", "15")
    column = settings[0] + 14

    # General header, theme buttons, serial header, port, baud, stop bits, parity, open button.
    bands = wait_for(lambda: counted(s.shot().bands(column, settings), 8),
                     "Settings lists the simulated device and offers \"Open COM Port\"")
    # A message that opening failed takes one more line under the button.
    check(all_in_view(s.shot(), settings, bands, spare_lines=1),
          "Settings shows all of its controls, and a message line still fits below \"Open COM Port\"")
    s.click(settings[0] + 30, centre(bands[7]))

    def views_shown():
        return heat_map_cells(s.shot(), heat) == (8, 8, 64)

    wait_for(views_shown, "the heat map shows 8 x 8 cells, each with its label")
    shot = s.shot()
    # Rotation, 3D, range and high-resolution switches, the Min and Max sliders and three point
    # sliders: all of them with the high-resolution rows off, as at the first start.
    bands = shot.bands(perf[0] + 16, perf)
    check(len(bands) == 9 and all_in_view(shot, perf, bands),
          "Performance shows all of its controls without scrolling (%d, last %s)" % (len(bands), bands[-1:]))
    rects = [windows[name] for name in NAMES]
    bad = edges_clear(shot, rects)
    check(not bad, "nothing is drawn past any window's edge (%d stray pixels, first %s)" % (len(bad), bad[:3]))
    bad = edges_covered(shot, rects)
    check(not bad, "each window fills its own place (%d uncovered edge pixels, first %s)" % (len(bad), bad[:3]))

    # Unplugged, then back: the loss message stands above "Open COM Port" and still everything
    # fits, with room for an open-failure message under the button.
    s.simulator.send_signal(signal.SIGUSR1)
    s.simulator.wait(120)
    wait_for(lambda: len(s.shot().bands(column, settings)) == 6, "the views go when the sensor is unplugged")
    s.start_simulator("--pattern", "split", "--rate", "15")
    bands = wait_for(lambda: counted(s.shot().bands(column, settings), 8), "the sensor is listed again")
    check(all_in_view(s.shot(), settings, bands, spare_lines=1),
          "with the loss message Settings still shows everything, and a message line fits below the button")

    s.stop_simulator()
    check(s.close_and_wait() == 0, "a close request ends the viewer with status 0")
    with open(s.layout_path()) as f:
        saved = read_layout(f.read())
    check(all(saved.get(name) == windows[name] for name in NAMES),
          "the layout the viewer saved at exit has every window where the starter put it")


if __name__ == "__main__":
    sys.exit(viewerSession.main("starter-layout", run))
