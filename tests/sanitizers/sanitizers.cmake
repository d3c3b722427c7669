# The sanitizer build (./dev test configures build-asan with -fsanitize=...):
# its tests run with the sanitizers' options, so that any finding fails the
# test, and with suppressions for leaks in libraries outside the project only.
#
# kuvora_sanitizer_environment(): call once in each directory that adds
# tests; at the end of that directory every test of it gets the environment,
# those added after the call included.

set(KUVORA_SANITIZED OFF)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
    set(KUVORA_SANITIZED ON)
endif()

function(kuvora_sanitizer_environment)
    if(KUVORA_SANITIZED)
        cmake_language(DEFER CALL _kuvora_apply_sanitizer_environment)
    endif()
endfunction()

function(_kuvora_apply_sanitizer_environment)
    get_property(tests DIRECTORY PROPERTY TESTS)
    set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    foreach(test IN LISTS tests)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
            "ASAN_OPTIONS=set:detect_leaks=1:detect_stack_use_after_return=1"
            "LSAN_OPTIONS=set:suppressions=${here}/lsan.supp:print_suppressions=0"
            "UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1")
    endforeach()
endfunction()
