# Compiler settings shared by every target of the tree.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()
# -O2 -g everywhere; asserts stay on.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g")

find_program(HV_CCACHE ccache)
if(HV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${HV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${HV_CCACHE})
endif()

# The simulation must give the same bits on every machine: no contraction into FMA,
# no fast-math, a fixed x86-64-v2 baseline (the runtime requires SSE4.2).
add_compile_options(-ffp-contract=off -march=x86-64-v2 -fno-fast-math)
set(HV_WARNINGS -Wall -Wextra -Werror)

if(HV_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(HV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT HV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "HV_SANITIZE must be empty, 'address' or 'thread'")
endif()

# hv_add_library(name STATIC|MODULE DIRS dir... [EXCLUDE regex...])
# Sources are every .cpp under the given folders.
function(hv_glob_sources out)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE" ${ARGN})
  set(files)
  foreach(d ${A_DIRS})
    file(GLOB_RECURSE f CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND files ${f})
  endforeach()
  foreach(rx ${A_EXCLUDE})
    list(FILTER files EXCLUDE REGEX "${rx}")
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
