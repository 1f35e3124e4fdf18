# The module and its script for the page (web/index.html). Flips, GetMessageA and
# message boxes wait for the browser: those waits suspend the module (Asyncify) and
# the page resumes it, so the demo's own blocking loop runs unchanged.
set(QUIB_WEB_LIBRARY ${PROJECT_SOURCE_DIR}/platform/video/web/page_library.js)
set(QUIB_WEB_PAGE ${PROJECT_SOURCE_DIR}/web/page.js)
set(QUIB_WEB_WAITS quib_page_next_frame quib_page_wait_input quib_page_message_box)
list(JOIN QUIB_WEB_WAITS "," QUIB_WEB_WAITS_LIST)
# As in a Windows process, nothing lives in the lowest 64 KiB of memory: a pointer
# there would read as a resource number (IS_INTRESOURCE), as "Surface" did.
target_link_options(quib PRIVATE
  "SHELL:-s GLOBAL_BASE=65536"
  "SHELL:--js-library ${QUIB_WEB_LIBRARY}"
  "SHELL:--pre-js ${QUIB_WEB_PAGE}"
  "SHELL:-s ASYNCIFY=1"
  "SHELL:-s ASYNCIFY_IMPORTS=[${QUIB_WEB_WAITS_LIST}]"
  "SHELL:-s EXIT_RUNTIME=1"
  "SHELL:-s ENVIRONMENT=web")
set_property(TARGET quib APPEND PROPERTY LINK_DEPENDS ${QUIB_WEB_LIBRARY} ${QUIB_WEB_PAGE})
set_target_properties(quib PROPERTIES SUFFIX ".js")
