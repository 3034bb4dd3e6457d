if(TARVELIN_SANITIZE)
    set(_flags -fsanitize=${TARVELIN_SANITIZE} -fno-omit-frame-pointer)
    if(TARVELIN_SANITIZE MATCHES "address|undefined")
        list(APPEND _flags -fno-sanitize-recover=all)
    endif()
    add_compile_options(${_flags})
    add_link_options(${_flags})
endif()

# TARVELIN_FUZZ: every library is compiled with libFuzzer's coverage instrumentation beside AddressSanitizer and
# UndefinedBehaviorSanitizer, so the fuzz targets in fuzz/ see the code they drive; programs link the two
# sanitizers, and tarvelin_fuzz_target adds libFuzzer's own main. Undefined behaviour stops the run, so the
# fuzzer records it as a crash. Clang only: GCC has no libFuzzer.
if(TARVELIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TARVELIN_FUZZ needs Clang (-DCMAKE_CXX_COMPILER=clang++), not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    if(TARVELIN_SANITIZE)
        message(FATAL_ERROR "TARVELIN_FUZZ brings its own sanitizers; leave TARVELIN_SANITIZE empty")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
