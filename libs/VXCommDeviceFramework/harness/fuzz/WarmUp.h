#pragma once

// Included once by each device fuzzer. The fuzzer calls LLVMFuzzerInitialize once, before it
// forks the processes that run the inputs: what the library builds on first use (tables,
// registries, compiled model-name patterns) is built here, so the first input of every such
// process takes the same path as the inputs after it. Generic short inputs reach the profile
// decoders' tables; the fuzzer's own seed corpus (VEXLO_FUZZ_WARMUP_CORPUS, set by the build)
// reaches what only well-formed inputs of that decoder get to.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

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
#ifdef VEXLO_FUZZ_WARMUP_CORPUS
    // A corpus that is missing (a moved tree) only costs stability, so it is skipped quietly.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(VEXLO_FUZZ_WARMUP_CORPUS, error)) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
#endif
    return 0;
}
