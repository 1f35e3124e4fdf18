# What both mingw-w64 toolchain files share, given QUIB_MINGW_TRIPLET: the compilers,
# the resource compiler, and the platform's own headers and import libraries.
set(CMAKE_C_COMPILER ${QUIB_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUIB_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${QUIB_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUIB_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
