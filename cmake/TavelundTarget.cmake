# Warnings for the project's own targets, errors with TAVELUND_WERROR (as CI builds); third-party
# code is left alone.
function(tavelund_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${TAVELUND_WERROR}>:-Werror>)
    # GCC 12 at -O3 warns -Wrestrict inside std::string's own inlined code (GCC bug 105329):
    # kept as a warning so the optimised build still stops on every other one.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
endfunction()

# An engine layer: a static library whose headers are included as "layer/Header.h".
function(tavelund_layer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(tavelund_${name} STATIC ${ARG_SOURCES})
    target_include_directories(tavelund_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tavelund_${name} PUBLIC ${ARG_DEPENDS})
    tavelund_warnings(tavelund_${name})
endfunction()
