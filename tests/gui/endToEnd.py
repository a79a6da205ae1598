#!/usr/bin/python3
"""The main road as a user meets it: a simulated sensor on a pseudo-terminal, the real viewer
under Xvfb started from the build tree, driven with the mouse (xdotool) and checked on
screenshots (ImageMagick).

How the device reaches the viewer: the viewer lists /dev and takes no arguments, so it runs in
a mount namespace of its own whose /dev holds only the basic nodes and the pseudo-terminals
(devNamespace.sh). The simulator is started inside that namespace (nsenter) and links its slave
there as /dev/ttyKorvSim, so the "COM Port" combo lists exactly that device.

Where things are on screen: the test writes the layout file "imgui.ini" before the start, so the
four windows sit at known places; the widgets inside a window are found by scanning a pixel
column for the frames, headers and buttons that stand out from the window background.

Usage: endToEnd.py <korvelantium> <build dir>; exit 77 when not root (namespaces need it).
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, protocol

VIEWER = os.path.abspath(sys.argv[1])
BUILD = os.path.abspath(sys.argv[2])
HERE = os.path.dirname(os.path.abspath(__file__))
SIMULATOR = os.path.join(BUILD, "sensorSimulator")
SCREEN_W, SCREEN_H = 1280, 800
DEVICE_LINK = "ttyKorvSim"

# Window places given to the viewer through its layout file (window 1024 x 720).
PERF = (10, 10, 200, 700)
HEAT = (220, 10, 420, 360)
VOXEL = (220, 380, 420, 330)
SETTINGS = (650, 10, 364, 460)
LAYOUT = "".join(
    "[Window][%s]\nPos=%d,%d\nSize=%d,%d\nCollapsed=0\n\n" % (name, x, y, w, h)
    for name, (x, y, w, h) in (
        ("Settings", SETTINGS),
        ("Performance", PERF),
        ("Korvelantium - 2D Heat Map", HEAT),
        ("Korvelantium - 3D Voxel Grid", VOXEL),
    )
)
TITLE_H = 26  # title bar (17 px font + 2 x 3.4 padding) and a margin
BAND_MIN_H = 18  # frames, headers and buttons are ~24 px tall; text strokes are shorter


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok: " + message, flush=True)


class Session:
    def __init__(self):
        self.procs = []
        self.display_name = None
        self.viewer = None
        self.simulator = None
        self.origin = (0, 0)
        self.saved_layout = None

    # ---- processes -------------------------------------------------------------------
    def start_xvfb(self):
        # Xvfb picks a free display number itself and reports it: no race with other servers.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
                                 "-nolisten", "tcp", "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                pass_fds=(write_end,))
        self.procs.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display_name = ":" + number
        os.environ["DISPLAY"] = self.display_name

    def start_viewer(self):
        layout = os.path.join(BUILD, "imgui.ini")
        if os.path.exists(layout):
            with open(layout) as f:
                self.saved_layout = f.read()
        with open(layout, "w") as f:
            f.write(LAYOUT)
        self.viewer_log = open(os.path.join(tempfile.gettempdir(), "korv-e2e-viewer.log"), "w")
        self.viewer = subprocess.Popen(
            ["unshare", "-m", "--propagation", "private", "bash", os.path.join(HERE, "devNamespace.sh"), BUILD, VIEWER],
            stdout=self.viewer_log, stderr=subprocess.STDOUT)
        self.procs.append(self.viewer)
        self.window = self.wait_for_window()
        geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(self.window)],
                             capture_output=True, text=True, check=True).stdout
        values = dict(line.split("=") for line in geo.split())
        self.origin = (int(values["X"]), int(values["Y"]))

    def wait_for_window(self):
        deadline = time.time() + 60
        while time.time() < deadline:
            if self.viewer.poll() is not None:
                raise Failure("viewer exited early with status %s" % self.viewer.returncode)
            out = subprocess.run(["xdotool", "search", "--name", "^Korvelantium$"], capture_output=True, text=True).stdout.split()
            if out:
                return int(out[0])
            time.sleep(0.2)
        raise Failure("the viewer's window did not appear")

    def start_simulator(self, *args):
        """Starts the simulator inside the viewer's mount namespace, linked as /dev/ttyKorvSim."""
        cmd = ["nsenter", "-t", str(self.viewer.pid), "-m", "--", SIMULATOR, "--link", "/dev",
               "--link-name", DEVICE_LINK] + list(args)
        self.simulator = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.procs.append(self.simulator)
        link = "/proc/%d/root/dev/%s" % (self.viewer.pid, DEVICE_LINK)
        deadline = time.time() + 15
        while not os.path.lexists(link):
            if time.time() > deadline or self.simulator.poll() is not None:
                raise Failure("the simulator did not link its device")
            time.sleep(0.1)

    def stop_simulator(self):
        if self.simulator and self.simulator.poll() is None:
            self.simulator.send_signal(signal.SIGTERM)
            self.simulator.wait(10)

    def cleanup(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.kill()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    pass
        layout = os.path.join(BUILD, "imgui.ini")
        if self.saved_layout is not None:
            with open(layout, "w") as f:
                f.write(self.saved_layout)
        elif os.path.exists(layout):
            os.remove(layout)

    # ---- input and screen --------------------------------------------------------------
    def click(self, x, y):
        ox, oy = self.origin
        subprocess.run(["xdotool", "mousemove", str(ox + int(x)), str(oy + int(y)), "click", "1"], check=True)
        time.sleep(0.6)
        self.park_mouse()

    def park_mouse(self):
        # Over the empty host area of the window, so no widget shows its hovered colour.
        ox, oy = self.origin
        subprocess.run(["xdotool", "mousemove", str(ox + 1010), str(oy + 710)], check=True)
        time.sleep(0.4)

    def shot(self):
        raw = subprocess.run(["import", "-display", self.display_name, "-window", "root", "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        return Shot(raw, self.origin)

    def close_request(self):
        d = display.Display(self.display_name)
        w = d.create_resource_object("window", self.window)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        ev = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(ev, event_mask=X.NoEventMask)
        d.sync()  # wait for the server's reply: closing right after a flush can lose the message
        d.close()

    def rss_kib(self):
        with open("/proc/%d/status" % self.viewer.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise Failure("no VmRSS")


class Shot:
    def __init__(self, raw, origin):
        self.raw = raw
        self.ox, self.oy = origin

    def px(self, x, y):
        i = ((self.oy + int(y)) * SCREEN_W + self.ox + int(x)) * 3
        return self.raw[i], self.raw[i + 1], self.raw[i + 2]

    def count(self, rect, pred, step=2):
        x0, y0, w, h = rect
        return sum(1 for y in range(y0 + TITLE_H, y0 + h - 4, step) for x in range(x0 + 4, x0 + w - 4, step) if pred(self.px(x, y)))

    def bands(self, x, rect):
        """Runs of pixels in column x that differ from the window background, tall enough to be
        a frame, header or button; returned top to bottom as (top, bottom)."""
        x0, y0, w, h = rect
        bg = self.px(x0 + 4, y0 + h // 2)
        found, start = [], None
        for y in range(y0 + TITLE_H, y0 + h - 2):
            differs = max(abs(a - b) for a, b in zip(self.px(x, y), bg)) > 6
            if differs and start is None:
                start = y
            elif not differs and start is not None:
                if y - start >= BAND_MIN_H:
                    found.append((start, y))
                start = None
        return found


def centre(band):
    return (band[0] + band[1]) / 2


def blueish(p):
    return p[2] > 150 and p[0] < 80


def redish(p):
    return p[0] > 150 and p[2] < 80


def saturated(p):
    return max(p) - min(p) > 100


def whiteish(p):
    return min(p) > 200


def settings_bands(s):
    return s.shot().bands(SETTINGS[0] + 14, SETTINGS)


def wait_for(predicate, what, timeout=30):
    """Asks the predicate until it holds and returns what it gave; a screen changes only once
    the viewer has drawn the frames that change it, which on a loaded machine takes a while."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        result = predicate()
        if result:
            check(True, what)
            return result
        time.sleep(0.3)
    raise Failure(what)


def counted(bands, n):
    """The bands when there are n of them, else None: for wait_for."""
    return bands if len(bands) == n else None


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
    s.start_viewer()
    s.park_mouse()
    wait_for(lambda: len(settings_bands(s)) == 6, "no device yet: the serial section shows its three combos and no button")

    # 1-3: device listed, 115200 picked, port opened, frames shown.
    s.start_simulator("--pattern", "split", "--left", "20", "--right", "240", "--rate", "15",
                      "--stop-mid-line-after", "600")
    wait_for(lambda: len(settings_bands(s)) == 8, "the simulated device shows up in the \"COM Port\" combo")
    open_port(s, pick_baud=True)
    wait_for(lambda: views_shown(s), "Performance, heat map and voxel windows are drawn with coloured points")
    wait_for(lambda: heat_map_split(s), "heat map: left zones blue-ish, right zones red-ish")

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

    # 6: the sensor stops in the middle of a line and goes away; close, reopen.
    s.simulator.wait(120)
    # Surviving shows as frames drawn after the sensor went: the voxel cloud keeps turning.
    before = s.shot().raw
    wait_for(lambda: s.viewer.poll() is None and s.shot().raw != before, "the viewer survives the sensor vanishing mid-line")
    bands = settings_bands(s)
    check(len(bands) == 4, "while the port is open the serial section shows only its button")
    s.click(SETTINGS[0] + 30, centre(bands[3]))  # "Close COM Port"
    wait_for(lambda: views_gone(s), "after \"Close COM Port\" the three windows are gone")
    s.start_simulator("--pattern", "split", "--left", "20", "--right", "240")
    wait_for(lambda: len(settings_bands(s)) == 8, "the restarted simulator is listed again")
    open_port(s, pick_baud=False)
    wait_for(lambda: views_shown(s), "reopened: the views are back")

    # Malformed input for a while: no crash, memory flat, still responsive.
    s.stop_simulator()
    s.click(SETTINGS[0] + 30, centre(settings_bands(s)[3]))
    s.start_simulator("--malformed", "--rate", "200")
    wait_for(lambda: len(settings_bands(s)) == 8, "the malformed-input simulator is listed")
    open_port(s, pick_baud=False)
    # Back to the low-resolution view: at level 4 the UI library's draw buffers for 32,768
    # points grow in large steps of their own, which would hide what the parser does.
    perf = wait_for(lambda: counted(s.shot().bands(perf_x, PERF), 10), "reopened at level 4: Performance shows the interpolation slider")
    s.click(perf_x + 4, centre(perf[5]))  # "High-Res 3D Mode" off
    wait_for(lambda: len(s.shot().bands(perf_x, PERF)) == 9, "high-resolution mode switched off again")
    time.sleep(5)
    rss_start = s.rss_kib()
    time.sleep(20)
    rss_end = s.rss_kib()
    check(s.viewer.poll() is None, "malformed input for 20 s: the viewer is still running")
    check(rss_end - rss_start < 4 * 1024, "memory flat under malformed input (%d -> %d KiB)" % (rss_start, rss_end))
    s.click(SETTINGS[0] + 40, centre(settings_bands(s)[1]))  # "Light Theme"
    wait_for(lambda: s.shot().px(SETTINGS[0] + 4, SETTINGS[1] + 200) == (255, 255, 255), "still responsive: \"Light Theme\" applies")
    s.stop_simulator()

    # 7: a close request ends the process with status 0.
    s.close_request()
    try:
        status = s.viewer.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("the viewer did not end after the close request")
    check(status == 0, "a close request ends the viewer with status 0")
    check(all(p.poll() is not None for p in s.procs[1:]), "nothing of the viewer or the simulator is left running")


def main():
    if os.geteuid() != 0:
        print("SKIP: needs root for its own mount namespace")
        return 77
    s = Session()
    try:
        run(s)
    except Failure as e:
        print("FAIL: %s" % e, flush=True)
        if s.display_name:
            shot = os.path.join(tempfile.gettempdir(), "korv-e2e-failure.png")
            subprocess.run(["import", "-display", s.display_name, "-window", "root", shot])
            print("screenshot at failure: " + shot)
        try:
            s.viewer_log.flush()
            with open(s.viewer_log.name) as f:
                print("--- viewer output (last lines) ---\n" + "".join(f.readlines()[-30:]))
        except Exception:
            pass
        return 1
    finally:
        s.cleanup()
    print("end to end: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
