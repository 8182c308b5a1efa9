#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// A fresh, empty folder under the system's temporary folder, named after
// `purpose`, for the lifetime of the object; it goes with everything in it.
// The working directory stays where it is.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& purpose = "quillmoor")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (purpose + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder " + pattern);
        root = pattern;
    }

    ~ScratchFolder()
    {
        std::error_code alreadyGone;
        std::filesystem::remove_all(root, alreadyGone);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path root;
};

// A scratch folder that is the working directory for the lifetime of the
// object, so that a test controls exactly which of the game's fixed relative
// paths exist. The previous working directory comes back on destruction.
class ScratchDirectory : public ScratchFolder {
public:
    ScratchDirectory() : previous(std::filesystem::current_path()) { std::filesystem::current_path(root); }
    ~ScratchDirectory() { std::filesystem::current_path(previous); }

    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

// The test suites name their data folder; the fuzzers have none.
#ifdef QUILLMOOR_TEST_DATA
    // Copies a file of tests/data to a path relative to the scratch directory.
    void copyTestData(const std::string& dataFile, const std::string& relativePath) const
    {
        const std::filesystem::path target = root / relativePath;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::string(QUILLMOOR_TEST_DATA) + "/" + dataFile, target);
    }
#endif

private:
    std::filesystem::path previous;
};
