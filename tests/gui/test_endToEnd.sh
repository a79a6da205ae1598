#!/usr/bin/env bash
# Sensor to screen as a user meets it; see endToEnd.py.
exec /usr/bin/python3 -B "$(dirname "$0")/endToEnd.py" "$@"
