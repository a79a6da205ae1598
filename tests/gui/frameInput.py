#!/usr/bin/python3
"""Mouse input that waits for the viewer's frames instead of for a fixed time.

The UI library looks at the pointer once per frame: a press or release is taken by the first
frame that starts after it, at the pointer's place then. On a loaded machine a frame can take a
second or more, so a click whose pointer moves on after a fixed pause can be released somewhere
else as far as the viewer knows. Here every step (move, press, release) is followed by a wait
for frames the viewer draws after the step: each buffer swap damages the viewer's window, which
the X server reports through the DAMAGE extension.

The input goes through XTEST on the same connection that receives the damage reports, so once
a round trip has confirmed the input, every later report comes from a swap the server handled
after it. The first such swap may belong to a frame that began before the input, so a step waits
for several. Damage is reported at "non-empty" level and cleared after each report: swaps that
fall in between are merged into one report, which can only make the wait longer, never shorter.

Command line, for the shell tests (coordinates relative to the window):
    frameInput.py click WINDOW X Y [PARK_X PARK_Y]
    frameInput.py frames WINDOW N
"""
import select
import sys
import time

from Xlib import X, display
from Xlib.ext import damage, xtest

# Frames to wait for after each input step: one that may have begun before it, one that takes
# it, and one to spare for a swap that reached the server before the frame's input was read.
FRAMES_PER_STEP = 3
# A frame of a second or more on a loaded machine is expected; this is for a viewer that hangs.
FRAME_TIMEOUT = 120


class ViewerGone(Exception):
    pass


class FrameInput:
    def __init__(self, display_name, window):
        self.d = display.Display(display_name)
        if not self.d.has_extension("DAMAGE") or not self.d.has_extension("XTEST"):
            raise ViewerGone("the X server lacks DAMAGE or XTEST")
        self.d.damage_query_version()  # the extension wants its version asked before use
        self.window = self.d.create_resource_object("window", window)
        self.damage = self.window.damage_create(damage.DamageReportNonEmpty)
        self.origin = self._origin()
        self.d.sync()

    def _origin(self):
        root = self.d.screen().root
        at = self.window.translate_coords(root, 0, 0)
        return -at.x, -at.y

    def close(self):
        self.d.close()

    def _reports(self):
        """Takes the damage reports that have arrived, clearing the damage after each; returns
        how many there were."""
        seen = 0
        while self.d.pending_events():
            event = self.d.next_event()
            if event.type == self.d.extension_event.DamageNotify:
                seen += 1
                self.d.damage_subtract(self.damage)
        if seen:
            self.d.flush()
        return seen

    def frames(self, count, timeout=FRAME_TIMEOUT):
        """Waits until the viewer has drawn `count` frames after this call began."""
        self.d.sync()
        self._reports()  # reports of swaps the server handled before now
        drawn = 0
        deadline = time.time() + timeout
        while drawn < count:
            left = deadline - time.time()
            if left <= 0:
                raise ViewerGone("the viewer drew %d of %d frames in %d s" % (drawn, count, timeout))
            select.select([self.d.fileno()], [], [], min(left, 1.0))
            drawn += self._reports()

    def move(self, x, y):
        ox, oy = self.origin
        xtest.fake_input(self.d, X.MotionNotify, x=ox + int(x), y=oy + int(y))
        self.frames(FRAMES_PER_STEP)

    def button(self, pressed):
        xtest.fake_input(self.d, X.ButtonPress if pressed else X.ButtonRelease, 1)
        self.frames(FRAMES_PER_STEP)

    def click(self, x, y, park=None):
        """Left click at (x, y) of the window: the pointer stays there until the frames that
        take the press and the release are drawn; then it moves to `park`, if given."""
        self.move(x, y)
        self.button(True)
        self.button(False)
        if park is not None:
            self.move(*park)


def main(argv):
    if len(argv) >= 5 and argv[1] == "click":
        fi = FrameInput(None, int(argv[2]))
        park = (int(argv[5]), int(argv[6])) if len(argv) >= 7 else None
        fi.click(int(argv[3]), int(argv[4]), park)
    elif len(argv) == 4 and argv[1] == "frames":
        fi = FrameInput(None, int(argv[2]))
        fi.frames(int(argv[3]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    fi.close()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except ViewerGone as e:
        print("frameInput: %s" % e, file=sys.stderr)
        sys.exit(1)
