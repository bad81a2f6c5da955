# Shared build helpers: warnings, sanitizers and one way to add a test executable.

function(quillet_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

if(QUILLET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# quillet_include_root(target folder)
# Makes the headers of one source folder (`folder`, relative to the source tree, such as
# "engine/model") visible to `target` and to everything that links it, and no others: the
# folder is linked into an include root of its own in the build tree, so that
# #include "engine/model/x.h" is found only by code whose target links the library of that
# folder. A header of a layer that a library may not use is then not found at all.
function(quillet_include_root target folder)
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include_roots/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# quillet_add_test(NAME name SOURCES a_test.cpp ... LIBS lib ...)
# One GoogleTest executable registered with CTest test by test.
function(quillet_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  quillet_set_options(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} quillet_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUILLET_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# Sources of a folder, split into code and tests (foo.cpp / foo_test.cpp).
function(quillet_glob_sources folder out_code out_tests)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${folder}/*.cpp)
  set(code "")
  set(tests "")
  foreach(f IN LISTS all)
    if(f MATCHES "_test\\.cpp$")
      list(APPEND tests ${f})
    elseif(f MATCHES "_main\\.cpp$")
      # entry points of tools are added by their folder
    else()
      list(APPEND code ${f})
    endif()
  endforeach()
  set(${out_code} ${code} PARENT_SCOPE)
  set(${out_tests} ${tests} PARENT_SCOPE)
endfunction()
