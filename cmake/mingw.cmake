# Cross-build for Windows with mingw-w64. Included by the toolchain file of
# each architecture after it has set the processor. The win32 thread model:
# nothing here starts a thread of its own, and the posix model would link
# its threads library into every program.
set(CMAKE_SYSTEM_NAME Windows)
set(ORVANE_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

set(ORVANE_CXX_COMPILER ${ORVANE_TRIPLET}-g++-win32)
set(CMAKE_C_COMPILER ${ORVANE_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${ORVANE_CXX_COMPILER})
set(CMAKE_RC_COMPILER ${ORVANE_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
