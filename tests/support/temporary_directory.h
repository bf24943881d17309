// A fresh, empty directory under the system's temporary folder, for tests that write files.
#pragma once

#include <filesystem>
#include <random>
#include <string>

// Creates <temp>/<prefix><random digits>; an empty path if none could be made.
inline std::filesystem::path makeTemporaryDirectory(const std::string& prefix) {
    std::random_device entropy;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / (prefix + std::to_string(entropy()));
        if (std::filesystem::create_directory(candidate, error)) return candidate;
    }
    return {};
}
