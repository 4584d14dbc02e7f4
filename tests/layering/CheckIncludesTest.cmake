# The include check itself, on small source trees written here: each case is one source
# with one include line, and the check must refuse it or let it pass.
# Run as: cmake -DCHECK=<CheckIncludes.cmake> -DWORK=<scratch folder> -P CheckIncludesTest.cmake
set(_cases
  # file | include line | refused
  "tools/mkdata/MkKit.cpp|#include <SDL.h>|1"
  "tools/mkdata/MkKit.cpp|#include <X11/Xlib.h>|1"
  "world/L_THING.cpp|#include <X11/Xutil.h>|1"
  "base/gui/GUI_THING.cpp|#include \"SDL_mixer.h\"|1"
  "game/net/Session.cpp|#  include <SDL/SDL_net.h>|1"
  "world/ai/C_THING.cpp|#include \"tethra/Tethra.h\"|1"
  "world/L_THING.cpp|#include \"display/Terrain.h\"|1"
  "base/B_THING.cpp|#include \"world/L_MAP.h\"|1"
  "framework/linux/Back.cpp|#include <X11/Xlib.h>|0"
  "framework/linux/Back.cpp|#include <SDL.h>|0"
  "vrz/Movie.c|#include <SDL.h>|0"
  "vrz/Modes.c|#include <X11/extensions/xf86vmode.h>|0"
  "world/L_THING.cpp|#include \"world/L_MAP.h\" // no SDL here|0"
  "game/Game.cpp|#include \"tethra/Tethra.h\"|0"
  "ui/G_THING.cpp|#include \"game/GlobalPrefs.h\"|1"
  "display/X_THING.cpp|#include \"ui/G_MISC.h\"|1"
  "display/X_THING.cpp|#include \"game/GlobalPrefs.h\"|1"
  "world/L_THING.cpp|#include \"ui/G_MISC.h\"|1"
  "base/gui/GUI_THING.cpp|#include \"ui/G_MISC.h\"|1"
  "framework/QorThing.cpp|#include <ui/G_MISC.h>|1"
  "ui/G_THING.cpp|#include \"display/X_DISPLAY.h\"|0"
  "ui/G_THING.cpp|#include \"world/L_UNIT.h\"|0"
  "game/Game.cpp|#include \"ui/G_MISC.h\"|0")
set(_failed "")
foreach(_case ${_cases})
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _line)
  list(GET _parts 2 _refused)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${WORK}/${_file} "${_line}\nint x;\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK} -P ${CHECK}
                  RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
  if(_result EQUAL 0)
    set(_got 0)
  else()
    set(_got 1)
  endif()
  if(NOT _got EQUAL _refused)
    list(APPEND _failed "${_file}: ${_line}: refused ${_got}, expected ${_refused}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(_failed)
  string(REPLACE ";" "\n" _msg "${_failed}")
  message(FATAL_ERROR "The include check judged wrongly:\n${_msg}")
endif()
message(STATUS "the include check judges every case right")
