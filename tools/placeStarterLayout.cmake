# Copies the starter window layout SOURCE to TARGET unless TARGET already exists: then it is
# the user's own layout, kept by the UI library as the windows are moved, and left alone.
# Usage: cmake -DSOURCE=... -DTARGET=... -P placeStarterLayout.cmake
foreach(name SOURCE TARGET)
  if("${${name}}" STREQUAL "")
    message(FATAL_ERROR "placeStarterLayout.cmake: ${name} is not set. "
      "Usage: cmake -DSOURCE=<starter layout> -DTARGET=<imgui.ini to place> -P placeStarterLayout.cmake")
  endif()
endforeach()
if(NOT EXISTS "${SOURCE}")
  message(FATAL_ERROR "placeStarterLayout.cmake: no starter layout at ${SOURCE}")
endif()
if(NOT EXISTS "${TARGET}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY)
endif()
