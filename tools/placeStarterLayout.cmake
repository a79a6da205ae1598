# Copies the starter window layout SOURCE to TARGET unless TARGET already exists: then it is
# the user's own layout, kept by the UI library as the windows are moved, and left alone.
# Usage: cmake -DSOURCE=... -DTARGET=... -P placeStarterLayout.cmake
if(NOT EXISTS "${TARGET}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY)
endif()
