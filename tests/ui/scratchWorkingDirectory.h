#pragma once
// A scratch directory tree under /tmp that is the working directory for one case: the path
// `below` its root (or the root itself) becomes the working directory, and the previous one
// comes back afterwards, when the tree is removed.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchWorkingDirectory
{
public:
    explicit ScratchWorkingDirectory(const std::filesystem::path& below = {})
    {
        char pattern[] = "/tmp/korv-scratch-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / below);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root / below);
        w = std::filesystem::current_path().string();
    }
    ~ScratchWorkingDirectory()
    {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchWorkingDirectory(const ScratchWorkingDirectory&) = delete;
    ScratchWorkingDirectory& operator=(const ScratchWorkingDirectory&) = delete;

    std::filesystem::path root;
    std::filesystem::path previous;
    std::string w; // the working directory as the process reports it
};
