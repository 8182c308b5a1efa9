#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A fresh, empty working directory for the lifetime of the object, so that a
// test controls exactly which of the game's fixed relative paths exist. The
// previous working directory comes back on destruction.
class ScratchDirectory {
public:
    ScratchDirectory() : previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmoor-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::filesystem::current_path(root);
    }

    ~ScratchDirectory()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }

    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Copies a file of tests/data to a path relative to the scratch directory.
    void copyTestData(const std::string& dataFile, const std::string& relativePath) const
    {
        const std::filesystem::path target = root / relativePath;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::string(QUILLMOOR_TEST_DATA) + "/" + dataFile, target);
    }

    std::filesystem::path root;

private:
    std::filesystem::path previous;
};
