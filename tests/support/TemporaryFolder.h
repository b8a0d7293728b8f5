// A fresh folder for each test on the real file system.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace gyrelle {

// Each test gets a fresh folder of its own on the real file system, removed afterwards.
class TemporaryFolderTest : public ::testing::Test {
protected:
    TemporaryFolderTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("gyrelle-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                  std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }

    ~TemporaryFolderTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static void writeFile(const std::filesystem::path& path, std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The names in the folder, so a test can see that nothing was left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A file a run may find left over in the folder: its name, how long ago it was last
    // written, and whether the run should remove it.
    struct Leftover {
        std::string name;
        std::chrono::minutes age;
        bool removed;
    };

    // Writes each leftover into the folder, aged, and returns what a run should leave there:
    // the names given and the leftovers it should keep, sorted as entries() lists them.
    std::vector<std::string> writeLeftovers(const std::vector<Leftover>& leftovers,
                                            std::vector<std::string> kept) const {
        for (const Leftover& leftover : leftovers) {
            const std::filesystem::path path = folder / leftover.name;
            writeFile(path, "x");
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                       leftover.age);
            if (!leftover.removed) {
                kept.push_back(leftover.name);
            }
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    std::filesystem::path folder;
};

} // namespace gyrelle
