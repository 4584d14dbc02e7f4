# The layers' include rules, over every source of the layers and the tools. Fails with
# the broken lines when:
# - a source outside framework/linux/ (the SDL and X11 back-end with its sound and
#   screen) and vrz/ (the porting library, whose movie player and screen-mode list are
#   built on SDL and X11) includes an SDL or X11 header; the data kit and the headless
#   runner in tools/ run without a display;
# - the world includes a header of the display, the interface, the game or tethra;
# - the framework or the base library includes a header of a layer above it;
# - the display includes a header of the interface or the game (they lie beside it and
#   above it);
# - the interface includes a header of the game.
# Run as: cmake -DSRC=<source folder> -P CheckIncludes.cmake
set(_bad "")
set(_globs "")
foreach(_folder framework base world display ui game vrz tethra tools)
  list(APPEND _globs ${SRC}/${_folder}/*.[ch]*)
endforeach()
file(GLOB_RECURSE _all ${_globs})
foreach(f ${_all})
  file(RELATIVE_PATH rel ${SRC} ${f})
  file(STRINGS ${f} _inc REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${_inc})
    # The header named between the quotes or the angle brackets.
    string(REGEX MATCH "[<\"][^>\"]*[>\"]" header "${line}")
    set(_why "")
    if(header MATCHES "SDL|^.X11/" AND NOT rel MATCHES "^(framework/linux|vrz)/")
      set(_why "SDL and X11 only in framework/linux/ and vrz/")
    elseif(rel MATCHES "^world/" AND header MATCHES "^.(display|ui|game|tethra)/")
      set(_why "the world includes nothing above it")
    elseif(rel MATCHES "^(framework|base)/" AND NOT rel MATCHES "^framework/linux/"
           AND header MATCHES "^.(world|display|ui|game|tethra)/")
      set(_why "the framework and the base library include nothing above them")
    elseif(rel MATCHES "^display/" AND header MATCHES "^.(ui|game)/")
      set(_why "the display includes nothing of the interface or the game")
    elseif(rel MATCHES "^ui/" AND header MATCHES "^.game/")
      set(_why "the interface includes nothing of the game")
    endif()
    if(_why)
      list(APPEND _bad "${rel}: ${line} (${_why})")
    endif()
  endforeach()
endforeach()
if(_bad)
  string(REPLACE ";" "\n" _msg "${_bad}")
  message(FATAL_ERROR "Include rules broken:\n${_msg}")
endif()
message(STATUS "include rules hold")
