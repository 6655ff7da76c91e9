# VESTREL_SANITIZE=address builds every target with AddressSanitizer and UndefinedBehaviorSanitizer (undefined
# behaviour ends the program), VESTREL_SANITIZE=thread with ThreadSanitizer. VESTREL_SANITIZER_ENVIRONMENT is the
# run-time environment the tests get.
set(VESTREL_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address (with undefined behaviour) or thread")
set_property(CACHE VESTREL_SANITIZE PROPERTY STRINGS "" address thread)

set(VESTREL_SANITIZER_ENVIRONMENT "")
if(VESTREL_SANITIZE STREQUAL "address")
    set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    set(VESTREL_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
        "UBSAN_OPTIONS=print_stacktrace=1")
elseif(VESTREL_SANITIZE STREQUAL "thread")
    set(sanitize_flags -fsanitize=thread)
    set(VESTREL_SANITIZER_ENVIRONMENT
        "TSAN_OPTIONS=second_deadlock_stack=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan-suppressions.txt")
elseif(NOT VESTREL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "VESTREL_SANITIZE must be empty, address or thread, not '${VESTREL_SANITIZE}'")
endif()

# -O1, as the sanitizers' own documentation advises: a third less compile time than -O2, stacks still exact.
if(sanitize_flags)
    add_compile_options(${sanitize_flags} -fno-omit-frame-pointer -O1)
    add_link_options(${sanitize_flags})
endif()
