#!/usr/bin/python3
"""Ask a window to close the way a window manager does: a WM_PROTOCOLS client message
carrying WM_DELETE_WINDOW. Usage: send_close_request.py WINDOW_ID (uses $DISPLAY)."""
import sys

from Xlib import X, display, protocol

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1], 0))
wm_protocols = d.intern_atom("WM_PROTOCOLS")
wm_delete = d.intern_atom("WM_DELETE_WINDOW")
event = protocol.event.ClientMessage(
    window=window, client_type=wm_protocols, data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
window.send_event(event, event_mask=X.NoEventMask)
# A round trip, not just a flush: closing the connection straight after a flush loses the
# request now and then.
d.sync()
d.close()
