#pragma once

#include <algorithm>
#include <string_view>

/// "--smoke" among the arguments: the benchmark runs once at its smallest size, through every step it
/// measures, which shows only that it still runs to its end (the test build runs each benchmark so); its
/// figures mean nothing then.
inline bool smokeRun(int argc, char **argv)
{
    return std::any_of(argv + 1, argv + argc, [](const char *argument) { return std::string_view(argument) == "--smoke"; });
}
