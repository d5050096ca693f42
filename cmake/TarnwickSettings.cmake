# Compile settings every module shares: the language standard, warnings, Qt defines and the sanitizers.
add_library(tarnwick_settings INTERFACE)
target_compile_features(tarnwick_settings INTERFACE cxx_std_20)
target_compile_options(tarnwick_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual)
target_compile_definitions(tarnwick_settings INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT _FILE_OFFSET_BITS=64)
# GCC 12 at -O3 warns about overlapping copies inside std::string's own concatenation, where there are none.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(tarnwick_settings INTERFACE -Wno-restrict)
endif()
if(TARNWICK_WERROR)
    target_compile_options(tarnwick_settings INTERFACE -Werror)
endif()
if(ENABLE_SANITIZERS)
    target_compile_options(tarnwick_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(tarnwick_settings INTERFACE -fsanitize=address,undefined)
endif()
