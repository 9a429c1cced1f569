# Cross-build for Windows with mingw-w64 (posix thread model). Included by
# the toolchain file of each architecture after it has set the processor.
set(CMAKE_SYSTEM_NAME Windows)
set(ORVANE_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

set(CMAKE_C_COMPILER ${ORVANE_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
