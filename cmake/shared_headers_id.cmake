# The id of the layer's headers that an output module and the executable both
# compile: every header under ROOT (platform/) but the modules' own folders. Their
# types' layouts, their inline functions and their constants all cross between the
# two, so any change to any of them gives another id. Writes OUT, a header defining
# QUIB_SHARED_HEADERS_ID (the first 16 hex digits of the SHA-256 of each header's
# path and text, in path order), and touches it only when the id changes.
#   cmake -DROOT=platform -DOUT=shared_headers_id.h -P shared_headers_id.cmake
file(GLOB_RECURSE headers RELATIVE ${ROOT} ${ROOT}/*.h)
list(FILTER headers EXCLUDE REGEX "^video/(sdl|wayland)/")
list(SORT headers)
set(all "")
foreach(header IN LISTS headers)
  file(READ ${ROOT}/${header} text)
  string(APPEND all "${header}\n${text}\n")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING ${id} 0 16 id)
file(WRITE ${OUT}.new "// Made by cmake/shared_headers_id.cmake from the layer's headers.\n#pragma once\n#define QUIB_SHARED_HEADERS_ID \"${id}\"\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
