# Fuzz targets: one source per target, each defining
#   extern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t)
# With HV_FUZZ=ON under clang they become libFuzzer binaries (ASan + UBSan, the whole tree
# instrumented for coverage). Otherwise each links a replay main() that runs the committed
# corpus and regression files once, so every build keeps the targets compiling and clean.
option(HV_FUZZ "Build the fuzz targets as libFuzzer binaries (clang only)" OFF)

set(HV_FUZZ_DATA ${CMAKE_SOURCE_DIR}/tests/data/fuzz)

if(HV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HV_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  if(NOT HV_SANITIZE STREQUAL "")
    message(FATAL_ERROR "HV_FUZZ brings its own sanitizers (ASan + UBSan); leave HV_SANITIZE empty")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer
  # (the tests and tools of this build keep their own main()).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# hv_fuzz_target(NAME name SOURCES file... LIBS lib... CORPUS dir [REGRESSIONS dir])
# CORPUS is relative to tests/data/fuzz/corpus, REGRESSIONS to tests/data/fuzz/regressions.
# Builds fuzz_<name> and registers the CTest test fuzz_replay_<name>.
function(hv_fuzz_target)
  cmake_parse_arguments(A "" "NAME;CORPUS;REGRESSIONS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_NAME OR NOT A_SOURCES OR NOT A_CORPUS)
    message(FATAL_ERROR "hv_fuzz_target needs NAME, SOURCES and CORPUS")
  endif()
  set(dirs ${HV_FUZZ_DATA}/corpus/${A_CORPUS})
  if(A_REGRESSIONS)
    list(APPEND dirs ${HV_FUZZ_DATA}/regressions/${A_REGRESSIONS})
  endif()
  foreach(d ${dirs})
    if(NOT IS_DIRECTORY ${d})
      message(FATAL_ERROR "fuzz target ${A_NAME}: missing folder ${d}")
    endif()
  endforeach()

  set(target fuzz_${A_NAME})
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${HV_WARNINGS})
  target_link_libraries(${target} PRIVATE ${A_LIBS} hv_fuzz_support)
  if(HV_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # -runs=0: execute the given folders once and stop; nothing is written back.
    add_test(NAME fuzz_replay_${A_NAME} COMMAND ${target} -runs=0 ${dirs})
  else()
    target_link_libraries(${target} PRIVATE hv_fuzz_replay)
    add_test(NAME fuzz_replay_${A_NAME} COMMAND ${target} ${dirs})
  endif()
  set_tests_properties(fuzz_replay_${A_NAME} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
