"""What the Python GUI tests share: a private Xvfb, the real viewer started in a working
directory of its own (fonts/ and shader/ from the build tree, the layout file the test gives)
inside a mount namespace whose /dev holds only what the test links there, the sensor simulator
linked into that /dev, mouse clicks, screenshots and a close request as a window manager
sends it.

How the device reaches the viewer: the viewer lists /dev and takes no arguments, so it runs in
a mount namespace of its own whose /dev holds only the basic nodes and the pseudo-terminals
(devNamespace.sh). The simulator is started inside that namespace (nsenter) and links its slave
there as /dev/ttyKorvSim, so the "COM Port" combo lists exactly that device.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, protocol

from frameInput import FrameInput, ViewerGone

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN_W, SCREEN_H = 1280, 800
DEVICE_LINK = "ttyKorvSim"
TITLE_H = 26  # title bar (17 px font + 2 x 3.4 padding) and a margin
BAND_MIN_H = 18  # frames, headers and buttons are ~24 px tall; text strokes are shorter


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok: " + message, flush=True)


def wait_for(predicate, what, timeout=180):
    """Asks the predicate until it holds and returns what it gave; a screen changes only once
    the viewer has drawn the frames that change it, which on a loaded machine takes a while:
    the bound is for a viewer that never gets there, not for a slow one."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        result = predicate()
        if result:
            check(True, what)
            return result
        time.sleep(0.3)
    raise Failure(what)


def proc_number(pid, name, key):
    """The number after `key` in the process's /proc/PID/`name` file."""
    with open("/proc/%d/%s" % (pid, name)) as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1])
    raise Failure("no %s in /proc/%d/%s" % (key, pid, name))


def counted(bands, n):
    """The bands when there are n of them, else None: for wait_for."""
    return bands if len(bands) == n else None


def layout_text(windows):
    """The layout file's text placing each (name, (x, y, w, h)) window."""
    return "".join("[Window][%s]\nPos=%d,%d\nSize=%d,%d\nCollapsed=0\n\n" % (name, x, y, w, h)
                   for name, (x, y, w, h) in windows)


def read_layout(text):
    """{window name: (x, y, w, h)} of a layout file's text."""
    windows, name, pos = {}, None, None
    for line in text.splitlines():
        if line.startswith("[Window][") and line.endswith("]"):
            name, pos = line[len("[Window]["):-1], None
        elif name and line.startswith("Pos="):
            pos = tuple(int(v) for v in line[4:].split(","))
        elif name and pos and line.startswith("Size="):
            windows[name] = pos + tuple(int(v) for v in line[5:].split(","))
    return windows


class Session:
    def __init__(self, viewer, build):
        self.viewer_path = os.path.abspath(viewer)
        self.build = os.path.abspath(build)
        self.simulator_path = os.path.join(self.build, "sensorSimulator")
        self.procs = []
        self.display_name = None
        self.viewer = None
        self.simulator = None
        self.simulator_terminal = None
        self.origin = (0, 0)
        self.workdir = tempfile.mkdtemp(prefix="korv-gui-")
        self.viewer_log = None
        self.input = None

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

    def start_viewer(self, layout):
        """Starts the viewer in the session's working directory with `layout` as its
        imgui.ini; waits for its window."""
        for name in ("fonts", "shader"):
            os.symlink(os.path.join(self.build, name), os.path.join(self.workdir, name))
        with open(self.layout_path(), "w") as f:
            f.write(layout)
        self.viewer_log = open(os.path.join(self.workdir, "viewer.log"), "w")
        self.viewer = subprocess.Popen(
            ["unshare", "-m", "--propagation", "private", "bash", os.path.join(HERE, "devNamespace.sh"), self.workdir,
             self.viewer_path],
            stdout=self.viewer_log, stderr=subprocess.STDOUT)
        self.procs.append(self.viewer)
        self.window = self.wait_for_window()
        self.input = FrameInput(self.display_name, self.window)
        self.origin = self.input.origin

    def layout_path(self):
        return os.path.join(self.workdir, "imgui.ini")

    def wait_for_window(self):
        deadline = time.time() + 180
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
        cmd = ["nsenter", "-t", str(self.viewer.pid), "-m", "--", self.simulator_path, "--link", "/dev",
               "--link-name", DEVICE_LINK] + list(args)
        self.simulator = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.procs.append(self.simulator)
        # Its first line is the terminal's path, as the viewer's namespace names it.
        self.simulator_terminal = self.simulator.stdout.readline().strip()
        link = "/proc/%d/root/dev/%s" % (self.viewer.pid, DEVICE_LINK)
        deadline = time.time() + 120
        while not os.path.lexists(link):
            if time.time() > deadline or self.simulator.poll() is not None:
                raise Failure("the simulator did not link its device")
            time.sleep(0.1)

    def stop_simulator(self):
        if self.simulator and self.simulator.poll() is None:
            self.simulator.send_signal(signal.SIGTERM)
            self.simulator.wait(120)

    def simulator_says(self, start):
        """The simulator's next output line that begins with `start`, or None once it has ended."""
        for line in self.simulator.stdout:
            if line.startswith(start):
                return line.strip()
        return None

    def simulator_bytes(self):
        """Bytes the simulator has written so far (its terminal's lines, and a little output)."""
        return proc_number(self.simulator.pid, "io", "wchar:")

    def holds(self, path):
        """Whether the viewer has a descriptor open on `path` (also once the device is gone)."""
        fds = "/proc/%d/fd" % self.viewer.pid
        for fd in os.listdir(fds):
            try:
                target = os.readlink(os.path.join(fds, fd))
            except OSError:
                continue
            if target in (path, path + " (deleted)"):
                return True
        return False

    def console_lines(self, text):
        """How many lines of the viewer's output so far are exactly `text`."""
        self.viewer_log.flush()
        with open(self.viewer_log.name) as f:
            return sum(1 for line in f if line.rstrip("\n") == text)

    def close_and_wait(self):
        """A close request; returns the viewer's exit status."""
        self.close_request()
        try:
            return self.viewer.wait(120)
        except subprocess.TimeoutExpired:
            raise Failure("the viewer did not end after the close request")

    def cleanup(self):
        if self.input:
            self.input.close()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.kill()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    pass
        shutil.rmtree(self.workdir, ignore_errors=True)

    def report_failure(self, name):
        """Saves a screenshot and prints the viewer's last lines, after a failed check."""
        if self.display_name:
            shot = os.path.join(tempfile.gettempdir(), "korv-%s-failure.png" % name)
            subprocess.run(["import", "-display", self.display_name, "-window", "root", shot])
            print("screenshot at failure: " + shot)
        try:
            self.viewer_log.flush()
            with open(self.viewer_log.name) as f:
                print("--- viewer output (last lines) ---\n" + "".join(f.readlines()[-30:]))
        except Exception:
            pass

    # ---- input and screen --------------------------------------------------------------
    PARK = (1010, 710)  # an empty host area of the window: no widget shows its hovered colour

    def click(self, x, y):
        """A left click as the viewer takes it: the pointer stays on (x, y) until the frames that
        take the press and the release are drawn, then goes back to its parking place."""
        self.input.click(x, y, park=self.PARK)

    def park_mouse(self):
        self.input.move(*self.PARK)

    def frames(self, count):
        """Waits until the viewer has drawn `count` more frames."""
        self.input.frames(count)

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
        return proc_number(self.viewer.pid, "status", "VmRSS:")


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


def saturated(p):
    return max(p) - min(p) > 100


def heat_map_grid(shot, rect):
    """(left, top, pitch_x, pitch_y) of the heat map's 8 x 8 grid in the window `rect`, found as
    the box of its saturated pixels (every distance colour is saturated), or None."""
    x0, y0, w, h = rect
    points = [(x, y) for y in range(y0 + 30, y0 + h - 4) for x in range(x0 + 4, x0 + w - 4) if saturated(shot.px(x, y))]
    if not points:
        return None
    left, right = min(p[0] for p in points), max(p[0] for p in points)
    top, bottom = min(p[1] for p in points), max(p[1] for p in points)
    # Each cell is drawn 2 px short of the pitch, so the box ends 2 px before the last pitch.
    return left, top, (right - left + 3) / 8, (bottom - top + 3) / 8


def centre(band):
    return (band[0] + band[1]) / 2


def main(name, run):
    """Runs `run(session)` on a session for the viewer and build tree given on the command
    line; prints each check, saves a screenshot on failure. Exit status: 0 passed, 1 failed,
    77 not root (the mount namespace needs it)."""
    if os.geteuid() != 0:
        print("SKIP: needs root for its own mount namespace")
        return 77
    s = Session(sys.argv[1], sys.argv[2])
    try:
        run(s)
    except (Failure, ViewerGone) as e:
        print("FAIL: %s" % e, flush=True)
        s.report_failure(name)
        return 1
    finally:
        s.cleanup()
    print("%s: all checks passed" % name)
    return 0
