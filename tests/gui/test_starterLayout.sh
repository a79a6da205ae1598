#!/usr/bin/env bash
# The first start with the starter layout; see starterLayout.py.
exec /usr/bin/python3 -B "$(dirname "$0")/starterLayout.py" "$@"
