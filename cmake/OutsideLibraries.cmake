# The outside libraries that the program links, as targets outside::<name>.
#
# Most of the start of a program linked to two dozen shared libraries goes to the dynamic loader, which maps each
# of them and binds thousands of symbols before main. So a release build copies into the program every library
# whose archive is installed, and the C++ library as well; only the C library and what is loaded at run time stay
# shared. Builds with sanitizers keep the shared libraries, which their run-time libraries expect.

find_package(PkgConfig REQUIRED)

if(TUVAK_SANITIZERS)
    set(static_default OFF)
else()
    set(static_default ON)
endif()
option(TUVAK_STATIC_LIBRARIES "Copy the outside libraries into the program where their archives are installed"
       ${static_default})

# These belong to the C library, whose static form must not be mixed into a dynamic program.
set(tuvak_system_libraries c m dl pthread rt)

# tuvak_outside_library(<name> <pkg-config modules>...)
function(tuvak_outside_library name)
    pkg_check_modules(outside_${name} REQUIRED QUIET ${ARGN})
    add_library(outside::${name} INTERFACE IMPORTED GLOBAL)
    target_include_directories(outside::${name} SYSTEM INTERFACE ${outside_${name}_INCLUDE_DIRS})
    if(NOT TUVAK_STATIC_LIBRARIES)
        target_link_libraries(outside::${name} INTERFACE ${outside_${name}_LINK_LIBRARIES})
        return()
    endif()
    # pkg-config lists a library before those it needs, repeating some; the last mention keeps that order.
    set(names ${outside_${name}_STATIC_LIBRARIES})
    list(REVERSE names)
    list(REMOVE_DUPLICATES names)
    list(REVERSE names)
    set(items)
    foreach(library IN LISTS names)
        if(library IN_LIST tuvak_system_libraries)
            list(APPEND items ${library})
            continue()
        endif()
        find_library(tuvak_archive_${library} NAMES lib${library}.a HINTS ${outside_${name}_STATIC_LIBRARY_DIRS})
        if(tuvak_archive_${library})
            list(APPEND items ${tuvak_archive_${library}})
        else()
            list(APPEND items ${library})
        endif()
    endforeach()
    target_link_libraries(outside::${name} INTERFACE ${items} Threads::Threads)
endfunction()

tuvak_outside_library(fonts freetype2 fontconfig)
tuvak_outside_library(zlib zlib)
tuvak_outside_library(terminal tinfo)
tuvak_outside_library(pictures libjpeg libpng libtiff-4)
tuvak_outside_library(odbc odbc odbcinst)
tuvak_outside_library(crypto libcrypto)
tuvak_outside_library(tls libssl libcrypto)

if(TUVAK_STATIC_LIBRARIES)
    add_link_options(-static-libstdc++ -static-libgcc)
    # A program that may be loaded anywhere must relocate every pointer in its tables at each start, which the
    # copied libraries make tens of thousands.
    add_link_options($<$<CXX_COMPILER_ID:GNU>:-no-pie>)
    # The formatting library has no archive here; its header form leaves nothing to load.
    set(tuvak_format_library fmt::fmt-header-only)
else()
    set(tuvak_format_library fmt::fmt)
endif()
