# Warnings, sanitizers, and the quicker tools where they are installed.

option(TUVAK_WERROR "Treat warnings as errors" OFF)
set(TUVAK_SANITIZERS "" CACHE STRING "Value of -fsanitize=, such as address,undefined")

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
# Tables that the compiler builds, such as the keywords', take more steps than clang allows by default.
add_compile_options($<$<CXX_COMPILER_ID:Clang>:-fconstexpr-steps=100000000>)
if(TUVAK_WERROR)
    add_compile_options(-Werror)
endif()

if(TUVAK_SANITIZERS)
    add_compile_options(-fsanitize=${TUVAK_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${TUVAK_SANITIZERS})
    # The checks bring millions of pointers, which every start of a movable program would have to relocate.
    add_link_options($<$<CXX_COMPILER_ID:GNU>:-no-pie>)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()
