# The Windows build (cmake/mingw-w64-*.cmake): quib.exe from the demo's own sources
# against the platform's headers and import libraries. No file of platform/ goes in;
# DirectDraw, the window manager, GDI and the kernel are the system's own.
file(GLOB QUIB_DEMO_SOURCES CONFIGURE_DEPENDS app/*.cpp display/*.cpp effects/*.cpp)

enable_language(RC)
set(QUIB_RC ${CMAKE_BINARY_DIR}/quib.rc)
include(cmake/resource_list.cmake)
resource_list_files(${PROJECT_SOURCE_DIR}/res/resources.list quib_rc_files)
add_custom_command(
  OUTPUT ${QUIB_RC}
  COMMAND ${CMAKE_COMMAND} -DLIST=${PROJECT_SOURCE_DIR}/res/resources.list -DOUT=${QUIB_RC}
          -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/windows_rc.cmake
  DEPENDS res/resources.list ${quib_rc_files} cmake/windows_rc.cmake cmake/resource_list.cmake
  COMMENT "Writing the resource script")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS res/resources.list)

add_executable(quib WIN32 ${QUIB_DEMO_SOURCES} ${QUIB_RC})
target_include_directories(quib PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(quib PRIVATE quib_warnings ddraw gdi32 user32 kernel32)
# The runtime goes in whole, so quib.exe needs no DLL beyond the system's; CRT_fp8.o
# makes the start-up set 53-bit precision before WinMain, as the demo expects.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=CRT_fp8.o OUTPUT_VARIABLE quib_crt_fp8
                OUTPUT_STRIP_TRAILING_WHITESPACE)
target_link_options(quib PRIVATE -static ${quib_crt_fp8})
# What ships carries no debug sections (443 KB with them, 218 KB without); only the
# builds made for a debugger keep them.
target_link_options(quib PRIVATE $<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-s>)
set_target_properties(quib PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

include(GNUInstallDirs)
install(TARGETS quib RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/windows/README.txt LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The layer's DirectDraw cases on the platform's DirectDraw (tests/ddraw_cases/),
# against the published headers: tests/scripts/wine_ddraw_test.sh runs it under Wine.
# A console program of the tests, never installed.
file(GLOB QUIB_DDRAW_CASES CONFIGURE_DEPENDS tests/ddraw_cases/*.cpp)
add_executable(quib-ddraw-cases ${QUIB_DDRAW_CASES})
target_include_directories(quib-ddraw-cases PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(quib-ddraw-cases PRIVATE quib_warnings ddraw gdi32 user32 kernel32)
target_link_options(quib-ddraw-cases PRIVATE -static)
set_target_properties(quib-ddraw-cases PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
