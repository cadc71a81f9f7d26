# kv_library(<name> DEPS <libs...>)
# Builds every .cpp in the calling folder (and its subfolders given by SUBDIRS)
# into a static library. A folder with no sources yet gives an interface
# library, so layers can be linked before they hold code.
function(kv_library name)
  cmake_parse_arguments(KV "" "" "DEPS;SUBDIRS;SYSTEM_LIBS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${KV_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${KV_DEPS} ${KV_SYSTEM_LIBS} PRIVATE kv_warnings)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${KV_DEPS})
  endif()
endfunction()

# kv_test(<name> DEPS <libs...>): one GoogleTest program from every .cpp in the
# folder and its subfolders.
function(kv_test name)
  cmake_parse_arguments(KV "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${KV_DEPS} kv_test_support GTest::gtest GTest::gtest_main kv_warnings)
  # Where the test data and the built programs are, for tests that need them.
  target_compile_definitions(${name} PRIVATE KV_TEST_FILES="${PROJECT_SOURCE_DIR}/tests/files"
                             KV_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 30)
endfunction()
