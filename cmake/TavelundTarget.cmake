# Warnings for the project's own targets, errors with TAVELUND_WERROR (as CI builds); third-party
# code is left alone.
function(tavelund_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${TAVELUND_WERROR}>:-Werror>)
    # GCC 12 at -O3 warns -Wrestrict, -Wstringop-overflow and -Warray-bounds inside std::string's
    # own inlined code where a text is put before a temporary (GCC bugs 105329, 105651): kept as
    # warnings so the optimised build still stops on every other one.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=stringop-overflow
                                                 -Wno-error=array-bounds)
    endif()
endfunction()

# The include root of one folder: a folder in the build tree that holds only a link named
# `folder` to `source`, so a target given it reaches "folder/Header.h" and nothing beside it.
function(tavelund_include_root target scope folder source)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# An engine layer: a static library whose headers are included as "layer/Header.h". It sees its
# own folder and, through DEPENDS, the folders of the layers below it, and no other: an include
# of a layer above, or of one it does not depend on, does not compile.
function(tavelund_layer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(tavelund_${name} STATIC ${ARG_SOURCES})
    # Its files compiled eight at a time as one: the headers' inline code is then compiled once
    # per batch rather than once per file, about half the processor time.
    set_target_properties(tavelund_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    tavelund_include_root(tavelund_${name} PUBLIC ${name} ${PROJECT_SOURCE_DIR}/src/${name})
    target_link_libraries(tavelund_${name} PUBLIC ${ARG_DEPENDS})
    tavelund_warnings(tavelund_${name})
endfunction()
