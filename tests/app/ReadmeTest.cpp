// The README is the first thing a new developer reads: what it points at
// must be in the repository they cloned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

const std::filesystem::path kSource = GLYPHDASH_SOURCE_DIR;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Readme, PointsDevelopersAtTheRepositorysOwnDesignFile) {
  const std::string readme = ReadText(kSource / "README.md");
  ASSERT_FALSE(readme.empty());
  const auto developers = readme.find("## For developers");
  ASSERT_NE(developers, std::string::npos);
  EXPECT_NE(readme.find("(DESIGN.md)", developers), std::string::npos) << readme.substr(developers);
  EXPECT_TRUE(std::filesystem::exists(kSource / "DESIGN.md"));
  // Nothing outside the repository: no "../" paths in text or links.
  EXPECT_EQ(readme.find("../"), std::string::npos);
  // Every relative link of the README names a file of the repository.
  const std::regex link(R"(\]\(([^)#:]+)\))");
  for (std::sregex_iterator it(readme.begin(), readme.end(), link), end; it != end; ++it) {
    EXPECT_TRUE(std::filesystem::exists(kSource / (*it)[1].str())) << (*it)[1].str();
  }
}

}  // namespace
