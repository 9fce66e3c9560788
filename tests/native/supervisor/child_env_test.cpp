/*
 * Checks, case by case, which PATH, HOME and NODE_PATH the map from env_with_bin_dir holds for a
 * given program path and inherited environment, comparing whole maps so that an entry too many
 * fails as well as a wrong one.
 */
#include "gateway/supervisor/child_env.h"
#include "test_env.h"

namespace {

using ChildEnvTest = testenv::SupervisorTest;

TEST_F(ChildEnvTest, PathHomeAndNodePathAsTheChildNeedsThem) {
  struct Case {
    const char* name;
    std::string program;
    std::optional<std::string> path, home_value, node_path;
    std::map<std::string, std::string> expected;  // "$HOME" stands for the test's home
  };
  // PATH is the program's folder, /usr/bin, /usr/local/bin and then the inherited value. An unset
  // PATH therefore leaves a trailing colon and a bare program name a leading one, while a program
  // path without a parent gives no PATH entry at all.
  const Case cases[] = {
      {"absolute program, PATH unset",
       "/opt/x/bin/openclaw",
       std::nullopt,
       "/home/u",
       std::nullopt,
       {{"PATH", "/opt/x/bin:/usr/bin:/usr/local/bin:"}, {"HOME", "/home/u"}}},
      {"inherited PATH appended",
       "/opt/x/bin/openclaw",
       "/a:/b",
       "/home/u",
       std::nullopt,
       {{"PATH", "/opt/x/bin:/usr/bin:/usr/local/bin:/a:/b"}, {"HOME", "/home/u"}}},
      {"bare name has the empty directory",
       "openclaw",
       "/a",
       "/home/u",
       std::nullopt,
       {{"PATH", ":/usr/bin:/usr/local/bin:/a"}, {"HOME", "/home/u"}}},
      {"root has no parent", "/", "/a", "/home/u", std::nullopt, {{"HOME", "/home/u"}}},
      {"empty path has no parent", "", "/a", "/home/u", std::nullopt, {{"HOME", "/home/u"}}},
      {"NODE_PATH passed on",
       "/x/openclaw",
       "/a",
       "/home/u",
       "/n",
       {{"PATH", "/x:/usr/bin:/usr/local/bin:/a"}, {"HOME", "/home/u"}, {"NODE_PATH", "/n"}}},
      {"HOME invalid UTF-8 falls back to the platform's home",
       "/x/openclaw",
       "/a",
       "\xff",
       std::nullopt,
       {{"PATH", "/x:/usr/bin:/usr/local/bin:/a"}, {"HOME", "\xff"}}},
  };
  for (const auto& c : cases) {
    set_env("PATH", c.path);
    set_env("HOME", c.home_value);
    set_env("NODE_PATH", c.node_path);
    auto got = gateway::env_with_bin_dir(c.program);
    // The fallback depends on the machine, so HOME is checked apart and then taken out of both
    // maps to compare the rest exactly. If the entry were missing, operator[] would insert it
    // empty and the second check would fail.
    if (c.home_value && *c.home_value == "\xff") {
      // Not valid text: the platform's home (password database) or /tmp, never the raw bytes.
      EXPECT_NE(got["HOME"], "\xff") << c.name;
      EXPECT_FALSE(got["HOME"].empty()) << c.name;
      got.erase("HOME");
      auto expected = c.expected;
      expected.erase("HOME");
      EXPECT_EQ(got, expected) << c.name;
      continue;
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

}  // namespace
