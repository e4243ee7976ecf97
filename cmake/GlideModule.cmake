# Shared warning and sanitizer flags for every target of the project.
function(glide_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports overlapping copies inside std::string at -O2 that cannot happen (GCC bug 105329).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(GLIDE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(GLIDE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(GLIDE_FUZZ)
    # Coverage for the fuzz targets in every library they link; only they link libFuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# glide_headers(<target> <prefix> <dir>): makes the headers in <dir> includable as
# "<prefix>/x.hpp" by <target> and by whatever links it, and by nothing else. Each target gets an
# include root of its own in the build tree, include/<target>/, holding <prefix> as a link to <dir>:
# build/include/glide_render/platform/render -> src/platform/render. No target has src/ itself on
# its include path, so the only headers a file can include are those of its own module and of the
# modules it links.
function(glide_headers target prefix dir)
  get_filename_component(dir ${dir} ABSOLUTE)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(link_parent ${root}/${prefix} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${dir} ${root}/${prefix} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# glide_module(NAME <target> DIR <dir> HEADERS <prefix> [PUBLIC <targets...>] [PRIVATE <targets...>]):
# a static library from every .cpp in DIR, whose headers are included as "<prefix>/x.hpp".
# PUBLIC lists what the module's headers include (its users see those too), PRIVATE what only its
# sources include; a module may include nothing else. A module can use only modules declared
# before it, so the order of the declarations is the order of the layers.
function(glide_module)
  cmake_parse_arguments(M "" "NAME;DIR;HEADERS" "PUBLIC;PRIVATE" ${ARGN})
  foreach(dep ${M_PUBLIC} ${M_PRIVATE})
    if(dep MATCHES "^glide_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${M_NAME} uses ${dep}, which is not declared before it: a module uses only "
                          "the layers below it (CONTRIBUTING.md, Layout and layers)")
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  if(NOT sources)
    # A module that has only headers so far: its users get what those headers include.
    add_library(${M_NAME} INTERFACE)
    target_link_libraries(${M_NAME} INTERFACE ${M_PUBLIC} ${M_PRIVATE})
  else()
    add_library(${M_NAME} STATIC ${sources})
    target_link_libraries(${M_NAME} PUBLIC ${M_PUBLIC} PRIVATE ${M_PRIVATE})
    glide_target_flags(${M_NAME})
  endif()
  glide_headers(${M_NAME} ${M_HEADERS} ${M_DIR})
endfunction()

# glide_tests(NAME <name> DIR <dir> DEPS <targets...>): one GoogleTest binary
# from every .cpp in DIR, registered with CTest.
function(glide_tests)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  glide_target_flags(${T_NAME})
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "GLIDE_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()
