#include "shell/page_extensions.h"

#include <gtest/gtest.h>

#include "test_env.h"

namespace {

namespace fs = std::filesystem;
using shell::page_extensions_directory;

// The folder is found beside the program or in the installed layout, the one beside the program
// first, and nowhere else (not the working directory, not the program's folder itself).
TEST(PageExtensions, FoundBesideTheProgramOrInTheInstalledLayoutOnly) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;  // made under the case's root
    const char* expected;              // relative to the root; nullptr: none
  };
  const Case cases[] = {
      {"build", {"bin/web-extensions"}, "bin/web-extensions"},
      {"installed", {"lib/tidaro/web-extensions"}, "lib/tidaro/web-extensions"},
      {"both", {"bin/web-extensions", "lib/tidaro/web-extensions"}, "bin/web-extensions"},
      {"none", {}, nullptr},
      {"elsewhere", {"web-extensions", "bin/lib/tidaro/web-extensions"}, nullptr},
  };
  for (const auto& c : cases) {
    const fs::path root = shell_test::fresh_dir(std::string("ext-") + c.name);
    fs::create_directories(root / "bin");
    for (const char* folder : c.folders) fs::create_directories(root / folder);
    const auto found = page_extensions_directory(root / "bin" / "tidaro");
    if (c.expected)
      EXPECT_EQ(found, root / c.expected) << c.name;
    else
      EXPECT_EQ(found, std::nullopt) << c.name;
  }
  // A plain file of that name is not a folder to load from.
  const fs::path file_root = shell_test::fresh_dir("ext-file");
  fs::create_directories(file_root / "bin");
  shell_test::write_file(file_root / "bin" / "web-extensions", "");
  EXPECT_EQ(page_extensions_directory(file_root / "bin" / "tidaro"), std::nullopt);
}

}  // namespace
