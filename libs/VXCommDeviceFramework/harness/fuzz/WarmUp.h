#pragma once

// Included once by each device fuzzer. The fuzzer calls
// LLVMFuzzerInitialize once, before it forks the processes that run the inputs: what the library
// builds on first use (tables, registries) is built here, so the first input of every such
// process takes the same path as the inputs after it (without this, stability stays near 70 %).

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Short inputs that start with every small first byte and kind, with one zero-filled record.
    for (int first = 0; first < 32; ++first) {
        for (int kind = 0; kind < 16; ++kind) {
            std::array<std::uint8_t, 16> input{static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(kind), 1, 8};
            LLVMFuzzerTestOneInput(input.data(), input.size());
        }
    }
    return 0;
}
