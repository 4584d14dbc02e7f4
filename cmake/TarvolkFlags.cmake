# Flags shared by every target. The world must compute the same on every machine:
# no fast-math, no fused multiply-add contraction.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
if(TARVOLK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Who the crash reports (the framework's and the porting library's) ask the player to tell.
set(TARVOLK_SUPPORT_CONTACT "the maintainers of this build" CACHE STRING
    "Contact printed in the crash report's request line")
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# tarvolk_layer(NAME DIR [DEPS ...]): a static library of every source in DIR.
# Globbing keeps parallel work on one layer free of edits to a shared list.
function(tarvolk_layer name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT _src)
    return()
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
