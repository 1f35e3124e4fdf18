# The module and its script for the page (web/index.html). Flips, GetMessageA and
# message boxes wait for the browser: those waits suspend the module (Asyncify) and
# the page resumes it, so the demo's own blocking loop runs unchanged.
set(QUIB_WEB_LIBRARY ${PROJECT_SOURCE_DIR}/platform/video/web/page_library.js)
set(QUIB_WEB_PAGE ${PROJECT_SOURCE_DIR}/web/page.js)
set(QUIB_WEB_WAITS quib_page_next_frame quib_page_wait_input quib_page_message_box)
list(JOIN QUIB_WEB_WAITS "," QUIB_WEB_WAITS_LIST)
# Only the calls that can lead to a wait are made resumable: calls through a pointer
# are taken not to, but for these, which reach a wait through one (the flip through
# the surface and the output, messages through the window procedure, input and boxes
# through the output). The rest of the module, the blitters above all, runs as it is.
# Names are matched with wildcards against the module's function names; whatever the
# optimiser inlines into main is made resumable there.
set(QUIB_WEB_RESUMABLE main "*Surface::Flip*" "user::GatherInput*" "*SendMessageA*" "DestroyWindow*" "MessageBoxA*"
    "WindowProc*")
# Built for size, as tools/build-web.sh builds, these are inlined into main and the
# flip before Asyncify looks: named, each would match nothing, and be warned of.
if(NOT CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  list(APPEND QUIB_WEB_RESUMABLE "WinMain*" "video::ShowFrame*" "video::HoldWhilePaused*" "PeekMessageA*"
       "GetMessageA*" "DispatchMessageA*" "DefWindowProcA*")
endif()
list(JOIN QUIB_WEB_RESUMABLE "\", \"" QUIB_WEB_RESUMABLE_JSON)
set(QUIB_WEB_RESUMABLE_FILE ${CMAKE_BINARY_DIR}/asyncify-add.json)
file(WRITE ${QUIB_WEB_RESUMABLE_FILE} "[\"${QUIB_WEB_RESUMABLE_JSON}\"]\n")
# As in a Windows process, nothing lives in the lowest 64 KiB of memory: a pointer
# there would read as a resource number (IS_INTRESOURCE), as "Surface" did.
target_link_options(quib PRIVATE
  "SHELL:-s GLOBAL_BASE=65536"
  "SHELL:--js-library ${QUIB_WEB_LIBRARY}"
  "SHELL:--pre-js ${QUIB_WEB_PAGE}"
  "SHELL:-s ASYNCIFY=1"
  "SHELL:-s ASYNCIFY_IMPORTS=[${QUIB_WEB_WAITS_LIST}]"
  "SHELL:-s ASYNCIFY_IGNORE_INDIRECT=1"
  "SHELL:-s ASYNCIFY_ADD=@${QUIB_WEB_RESUMABLE_FILE}"
  "SHELL:-s EXIT_RUNTIME=1"
  "SHELL:-s ENVIRONMENT=web"
  # No file system in the page: the bitmaps are resources in the module, as on the
  # desktop, and standard output and error go to the console.
  "SHELL:-s FILESYSTEM=0")
set_property(TARGET quib APPEND PROPERTY LINK_DEPENDS ${QUIB_WEB_LIBRARY} ${QUIB_WEB_PAGE})
set_target_properties(quib PROPERTIES SUFFIX ".js")
if(NOT QUIB_WEB_SIMD)
  set_target_properties(quib PROPERTIES OUTPUT_NAME quib-plain)
endif()
