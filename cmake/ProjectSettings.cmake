# One INTERFACE target carries the warning level and sanitizer flags; every
# library and executable of the project links it.
add_library(fs_settings INTERFACE)
target_compile_options(fs_settings INTERFACE -Wall -Wextra -Werror)
# GCC 12 at -O3 reports -Wrestrict inside libstdc++'s own std::string code
# (GCC bug 105329); it stays a warning so Release builds are not blocked.
target_compile_options(fs_settings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)
target_compile_definitions(fs_settings INTERFACE
    QT_NO_KEYWORDS
    QT_NO_CAST_FROM_BYTEARRAY
    QT_USE_QSTRINGBUILDER
    QT_STRICT_ITERATORS)
if(FUNDSCORER_SANITIZE)
    target_compile_options(fs_settings INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(fs_settings INTERFACE -fsanitize=address,undefined)
endif()

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)

# fs_core_module(<name> <folder> [DEPS ...] [LIBS ...])
# A static library made of every .cpp below src/<folder> (found again on each
# build, so new files need no CMake edit).
function(fs_core_module name folder)
    cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp"
        "${PROJECT_SOURCE_DIR}/src/${folder}/*.h")
    if(NOT sources)
        set(sources "${PROJECT_SOURCE_DIR}/src/empty_module.cpp")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC fs_settings Qt6::Core ${ARG_DEPS} ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOUIC OFF)
endfunction()
