#pragma once
// A copy of the scene fixture content in a fresh temporary folder, for tests that need files of
// their own: broken scenes and templates, files outside the content folder, links.
#include "tests/core/recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace coretest {

struct TempContent {
    std::filesystem::path root;     // the temporary folder
    std::filesystem::path content;  // root/content, a copy of FixtureContent()

    TempContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "swish-content-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
        root = pattern;
        content = root / "content";
        std::filesystem::copy(FixtureContent(), content, std::filesystem::copy_options::recursive);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes a file at a path relative to root, making its folders.
    void Write(const std::filesystem::path& rel, std::string_view text) const {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
};

}  // namespace coretest
