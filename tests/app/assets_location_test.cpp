/*
 * Checks how find_assets chooses the assets folder for an executable's bin folder: the installed
 * layout comes first, then the folder named in a marker file, provided the marker was written for
 * this same bin folder. Each case lays out a scratch tree, calls find_assets and checks the path
 * or the text of the refusal. A folder counts as assets only if it holds scenes, which is all that
 * make_assets creates.
 */
#include "app/assets_location.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace glide::app {
namespace {

namespace fs = std::filesystem;

// A scratch folder per test that holds a copy's bin/ and whatever the case lays out around it.
class AssetsLocationTest : public ::testing::Test {
 protected:
  // The process id and the test name keep runs in parallel apart; remove_all clears what an
  // earlier process with the same id may have left.
  void SetUp() override {
    root = fs::temp_directory_path() / ("glide_assets_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    bin = root / "bin";
    fs::remove_all(root);
    fs::create_directories(bin);
  }
  void TearDown() override { fs::remove_all(root); }

  static void make_assets(const fs::path& folder) { fs::create_directories(folder / "scenes"); }
  // The build path is a parameter so that a case can write a marker meant for another folder.
  void write_marker(const fs::path& build, const fs::path& assets) const {
    std::ofstream(bin / kBuildMarker) << "# a comment\nbuild " << build.string() << "\nassets " << assets.string()
                                      << "\n";
  }
  std::string refusal() const {
    const platform::Result<fs::path> found = find_assets(bin);
    // The value is streamed only when the check fails, which is when there is one. The test then
    // goes on, so the next line must not ask for an error that does not exist.
    EXPECT_FALSE(found.ok()) << found.value();
    return found.ok() ? "" : found.error().line();
  }

  fs::path root;
  fs::path bin;
};

TEST_F(AssetsLocationTest, TheInstalledAssetsBesideTheExecutableComeFirst) {
  // The installed path is relative to bin and leads out of it; without normalizing, the comparison
  // with root / "share/glidelane/assets" would fail on the spelling.
  const fs::path installed = (bin / installed_assets()).lexically_normal();
  make_assets(installed);
  make_assets(root / "src/assets");
  // Both places are valid here, so the result proves the order of the search.
  write_marker(bin, root / "src/assets");
  const platform::Result<fs::path> found = find_assets(bin);
  ASSERT_TRUE(found.ok()) << found.error().line();
  EXPECT_EQ(found.value(), installed);
  EXPECT_EQ(installed, root / "share/glidelane/assets") << "the usual layout: bin/ beside share/";
}

TEST_F(AssetsLocationTest, TheBuildsOwnExecutableReadsTheSourceTree) {
  make_assets(root / "src/assets");
  write_marker(bin, root / "src/assets");
  const platform::Result<fs::path> found = find_assets(bin);
  ASSERT_TRUE(found.ok()) << found.error().line();
  EXPECT_EQ(found.value(), root / "src/assets");
}

TEST_F(AssetsLocationTest, ACopyNeverReachesIntoTheSourceTree) {
  struct Case {
    const char* what;
    std::function<void()> lay_out;
    std::vector<std::string> says;
  };
  const std::string installed =
      "'" + (root / "share/glidelane/assets").string() + "' (installed beside the executable)";
  const Case cases[] = {
      {"no marker: a copied or installed executable", [this] { make_assets(root / "src/assets"); }, {installed}},
      {"a marker carried along with a moved build folder",
       [this] {
         make_assets(root / "src/assets");
         write_marker(root / "old-build", root / "src/assets");
       },
       {installed, "was written for the build in '" + (root / "old-build").string() + "', not for this folder"}},
      {"the source tree's assets gone",
       [this] { write_marker(bin, root / "src/assets"); },
       {installed, "and '" + (root / "src/assets").string() + "' (the source tree of this build)"}},
      {"a marker that names no assets",
       [this] { std::ofstream(bin / kBuildMarker) << "build " << bin.string() << "\n"; },
       {installed, "does not name a build folder and an assets folder"}},
      {"an installed folder without scenes",
       [this] { fs::create_directories(root / "share/glidelane/assets/animation"); },
       {installed}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty root, because a marker or folder left by the one before could
    // change the answer.
    fs::remove_all(root);
    fs::create_directories(bin);
    c.lay_out();
    const std::string line = refusal();
    EXPECT_EQ(line.rfind("no assets folder found: looked in ", 0), 0U) << c.what << ": " << line;
    EXPECT_NE(line.find("give one with --assets DIR"), std::string::npos) << c.what << ": " << line;
    for (const std::string& part : c.says) {
      EXPECT_NE(line.find(part), std::string::npos) << c.what << ": " << line << "\n  lacks: " << part;
    }
  }
}

}  // namespace
}  // namespace glide::app
