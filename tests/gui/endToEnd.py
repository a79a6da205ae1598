#!/usr/bin/python3
"""The main road as a user meets it: a simulated sensor on a pseudo-terminal, the real viewer
under Xvfb started from the build tree, driven with the mouse (xdotool) and checked on
screenshots (ImageMagick).

The viewer, its private /dev and the simulator are set up by viewerSession.py.

Where things are on screen: the test writes the layout file "imgui.ini" before the start, so the
four windows sit at known places; the widgets inside a window are found by scanning a pixel
column for the frames, headers and buttons that stand out from the window background.

Usage: endToEnd.py <korvelantium> <build dir>; exit 77 when not root (namespaces need it).
"""
import signal
import sys
import time

import viewerSession
from viewerSession import TITLE_H, centre, check, counted, layout_text, wait_for

# Window places given to the viewer through its layout file (window 1024 x 720).
PERF = (10, 10, 200, 700)
HEAT = (220, 10, 420, 360)
VOXEL = (220, 380, 420, 330)
SETTINGS = (650, 10, 364, 460)
LAYOUT = layout_text((
    ("Settings", SETTINGS),
    ("Performance", PERF),
    ("Korvelantium - 2D Heat Map", HEAT),
    ("Korvelantium - 3D Voxel Grid", VOXEL),
))


# About 20 s of the malformed simulator at 200 lines a second.
MALFORMED_BYTES = 1500 * 1000


def blueish(p):
    return p[2] > 150 and p[0] < 80


def redish(p):
    return p[0] > 150 and p[2] < 80


def saturated(p):
    return max(p) - min(p) > 100


def whiteish(p):
    return min(p) > 200


def heat_map_cells(shot):
    """The 64 cells' colours, zone by zone (row by row), read off the heat map; None while it
    shows no grid. The cells are too small here for labels, so their centres show their fill."""
    grid = viewerSession.heat_map_grid(shot, HEAT)
    if grid is None:
        return None
    left, top, pitch_x, pitch_y = grid
    return [shot.px(left + (k % 8 + 0.5) * pitch_x, top + (k // 8 + 0.5) * pitch_y) for k in range(64)]


def marching_zone(shot):
    """The zone of the marching pattern the heat map shows: the one blue cell among 63 red."""
    cells = heat_map_cells(shot)
    if cells is None:
        return None
    blue = [k for k, p in enumerate(cells) if blueish(p)]
    red = sum(1 for p in cells if redish(p))
    return blue[0] if len(blue) == 1 and red == 63 else None


def all_zero(shot):
    """Every cell the colour of distance 0 at the near bound 0: blue, all alike."""
    cells = heat_map_cells(shot)
    return cells is not None and all(blueish(p) for p in cells) and len(set(cells)) == 1


def settings_bands(s):
    return s.shot().bands(SETTINGS[0] + 14, SETTINGS)


def heat_map_split(s):
    shot = s.shot()
    x, y, w, h = HEAT
    left = (x, y, w // 2, h)
    right = (x + w // 2, y, w // 2, h)
    return (shot.count(left, blueish) > 300 and shot.count(right, redish) > 300
            and shot.count(left, redish) < 30 and shot.count(right, blueish) < 30)


def views_shown(s):
    shot = s.shot()
    return shot.count(VOXEL, saturated) > 20 and shot.count(PERF, whiteish) > 50


def views_gone(s):
    shot = s.shot()
    grey = lambda p: all(abs(c - 51) <= 2 for c in p)
    return all(shot.count(r, lambda p: not grey(p), step=6) < 10 for r in (HEAT, VOXEL))


def open_port(s, pick_baud):
    bands = settings_bands(s)
    # General header, theme buttons, serial header, port, baud, stop bits, parity, open button.
    check(len(bands) == 8, "Settings lists the simulated device and offers \"Open COM Port\" (%d bands)" % len(bands))
    if pick_baud:
        baud = bands[4]
        s.click(SETTINGS[0] + 60, centre(baud))
        # The popup's entries are indented by the frame padding; the shown entry is highlighted.
        popup = wait_for(lambda: s.shot().bands(SETTINGS[0] + 40, (SETTINGS[0], baud[1] - TITLE_H, SETTINGS[2], 200)),
                         "the \"Baud Rate\" combo opened with its entry highlighted")
        pitch = 22  # one entry: the 17 px font's line plus item spacing, as laid out on whole pixels
        s.click(SETTINGS[0] + 60, centre(popup[0]) + 4 * pitch)  # "115200" is the fifth entry
        bands = wait_for(lambda: counted(settings_bands(s), 8), "the \"Baud Rate\" popup closed")
    s.click(SETTINGS[0] + 30, centre(bands[7]))


def run(s):
    s.start_xvfb()
    s.start_viewer(LAYOUT)
    s.park_mouse()
    wait_for(lambda: len(settings_bands(s)) == 6, "no device yet: the serial section shows its three combos and no button")

    # 1-3: device listed, 115200 picked, port opened, frames shown.
    s.start_simulator("--pattern", "split", "--left", "20", "--right", "240", "--rate", "15")
    wait_for(lambda: len(settings_bands(s)) == 8, "the simulated device shows up in the \"COM Port\" combo")
    open_port(s, pick_baud=True)
    wait_for(lambda: views_shown(s), "Performance, heat map and voxel windows are drawn with coloured points")
    wait_for(lambda: heat_map_split(s), "heat map: left zones blue-ish, right zones red-ish")
    sensor_terminal = s.simulator_terminal
    check(s.holds(sensor_terminal), "the viewer holds the sensor's terminal " + sensor_terminal)
    check(len(settings_bands(s)) == 4, "while the port is open the serial section shows only its button")

    # 4: high resolution at level 4.
    perf_x = PERF[0] + 16
    bands = s.shot().bands(perf_x, PERF)
    check(len(bands) == 9, "Performance shows its sliders and checkboxes (%d)" % len(bands))
    s.click(perf_x + 4, centre(bands[5]))  # "High-Res 3D Mode"
    bands = wait_for(lambda: counted(s.shot().bands(perf_x, PERF), 10), "high-resolution rows appear with the interpolation slider")
    slider = bands[9]
    s.click(PERF[0] + 12 + PERF[2] * 0.65 - 3, centre(slider))  # right end of the slider: level 4
    before = s.shot().raw
    wait_for(lambda: s.viewer.poll() is None and s.shot().raw != before, "at level 4 the viewer keeps running and drawing")

    # 5: light theme.
    theme = settings_bands(s)[1]
    s.click(SETTINGS[0] + 40, centre(theme))

    def light(shot):
        return shot.px(SETTINGS[0] + 4, SETTINGS[1] + 200) == (255, 255, 255) and shot.px(PERF[0] + 4, PERF[1] + 300) == (255, 255, 255)

    wait_for(lambda: light(s.shot()), "\"Light Theme\" turns the windows light")
    # Back to dark: under the light theme the combos are as white as the window, and the
    # column scan finds widgets by their contrast with the background.
    s.click(SETTINGS[0] + SETTINGS[2] - 60, centre(settings_bands(s)[1]))
    wait_for(lambda: max(s.shot().px(SETTINGS[0] + 4, SETTINGS[1] + 200)) < 40, "\"Dark Theme\" turns them dark again")

    # 6: the sensor stops in the middle of a line and goes away, as one pulled out: its terminal
    # hangs up. The viewer lets go of the device by itself and keeps running; the sensor back
    # under the same name opens with one click.
    s.simulator.send_signal(signal.SIGUSR1)  # half a line, then gone
    said = s.simulator_says("half line after")
    check(said is not None and said.endswith(", read by the other end"),
          "the viewer read the sensor's half line before the hang-up (%s)" % said)
    s.simulator.wait(120)
    gone = time.time()
    wait_for(lambda: views_gone(s), "the views go away when the sensor's terminal hangs up")
    print("   %.1f s after the sensor went (screenshot rounds included)" % (time.time() - gone), flush=True)
    wait_for(lambda: not s.holds(sensor_terminal), "the viewer has let go of the device")
    check(s.viewer.poll() is None, "the viewer keeps running")
    check(len(settings_bands(s)) == 6, "no \"Open COM Port\": the device vanished with the sensor")
    check(s.console_lines("Read error: the device hung up") == 1, "one console line for the hang-up")
    s.start_simulator("--pattern", "split", "--left", "20", "--right", "240")
    wait_for(lambda: len(settings_bands(s)) == 8, "the sensor back under the same name is listed again")
    open_port(s, pick_baud=False)
    wait_for(lambda: views_shown(s), "one click opens it again: the views are back")
    # Back to the low-resolution view: at level 4 the UI library's draw buffers for 32,768
    # points grow in large steps of their own, which would hide what the parser does below.
    perf = wait_for(lambda: counted(s.shot().bands(perf_x, PERF), 10), "reopened at level 4: Performance shows the interpolation slider")
    s.click(perf_x + 4, centre(perf[5]))  # "High-Res 3D Mode" off
    wait_for(lambda: len(s.shot().bands(perf_x, PERF)) == 9, "high-resolution mode switched off again")

    # 7: a sensor whose bytes trickle in as a real link hands them over, 64 at a time at the
    # pace of 115200 baud, lines back to back: the heat map follows it, and shows the last frame
    # the sensor completed even while the next line is still under way.
    s.stop_simulator()
    wait_for(lambda: views_gone(s) and len(settings_bands(s)) == 6, "a stopped simulator is let go like a pulled-out sensor")
    s.start_simulator("--pattern", "march", "--left", "20", "--right", "240", "--baud", "115200", "--piece", "64",
                      "--rate", "1000")
    wait_for(lambda: len(settings_bands(s)) == 8, "the trickling sensor is listed")
    open_port(s, pick_baud=False)  # still at 115200 from the first open
    shown = set()

    def follows():
        shown.add(marching_zone(s.shot()))
        return len(shown - {None}) >= 8

    wait_for(follows, "the heat map follows the marching zone")
    s.simulator.send_signal(signal.SIGUSR2)  # half of the next line, then silence
    said = s.simulator_says("silent after")
    check(said is not None, "the sensor stopped in the middle of a line and stays plugged in")
    last = (int(said.split()[2]) - 1) % 64
    wait_for(lambda: marching_zone(s.shot()) == last,
             "the heat map shows the last frame the sensor completed (zone %d), with half a line behind it" % last)

    # The same device opened again, now silent: nothing of the previous open is shown, only the
    # all-zero matrix of a port that has not completed a frame yet.
    s.click(SETTINGS[0] + 30, centre(settings_bands(s)[3]))  # "Close COM Port"
    wait_for(lambda: views_gone(s) and len(settings_bands(s)) == 8, "\"Close COM Port\" closes the port")
    open_port(s, pick_baud=False)
    wait_for(lambda: all_zero(s.shot()), "reopened on the silent sensor: the heat map shows zeros, not the old frame")

    # Malformed input for a while: no crash, memory flat, still responsive.
    s.stop_simulator()
    wait_for(lambda: views_gone(s) and len(settings_bands(s)) == 6, "a stopped simulator is let go like a pulled-out sensor")
    s.start_simulator("--malformed", "--rate", "200")
    wait_for(lambda: len(settings_bands(s)) == 8, "the malformed-input simulator is listed")
    open_port(s, pick_baud=False)
    wait_for(lambda: views_shown(s), "the views show the malformed sensor's frames")
    # Measured over an amount of input and of frames, not of time: on a loaded machine both
    # come more slowly, and the check is about what the viewer was given.
    s.frames(60)
    rss_start = s.rss_kib()
    sent = s.simulator_bytes()
    wait_for(lambda: s.simulator_bytes() - sent >= MALFORMED_BYTES, "%d kB of malformed input sent" % (MALFORMED_BYTES // 1000))
    s.frames(100)
    rss_end = s.rss_kib()
    check(s.viewer.poll() is None, "after the malformed input the viewer is still running")
    check(rss_end - rss_start < 4 * 1024, "memory flat under malformed input (%d -> %d KiB)" % (rss_start, rss_end))
    s.click(SETTINGS[0] + 40, centre(settings_bands(s)[1]))  # "Light Theme"
    wait_for(lambda: s.shot().px(SETTINGS[0] + 4, SETTINGS[1] + 200) == (255, 255, 255), "still responsive: \"Light Theme\" applies")
    s.stop_simulator()

    # 8: a close request ends the process with status 0.
    status = s.close_and_wait()
    check(status == 0, "a close request ends the viewer with status 0")
    check(all(p.poll() is not None for p in s.procs[1:]), "nothing of the viewer or the simulator is left running")


if __name__ == "__main__":
    sys.exit(viewerSession.main("end-to-end", run))
