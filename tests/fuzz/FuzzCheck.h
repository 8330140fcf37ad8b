// SPDX-License-Identifier: MIT
#pragma once
// A failed property stops the fuzzer with what it saw.

#include <cstdio>
#include <cstdlib>

// Checks one property of a fuzz target: on failure it prints the condition's text and a
// printf-style message, then aborts so that the fuzzer keeps the input. A format string is
// required after the condition, and its arguments are evaluated just when the check fails. The
// do-while makes it one statement, usable under an unbraced if.
#define FUZZ_CHECK(condition, ...)                                                                           \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "check failed: %s\n", #condition);                                          \
            std::fprintf(stderr, __VA_ARGS__);                                                               \
            std::fprintf(stderr, "\n");                                                                      \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
