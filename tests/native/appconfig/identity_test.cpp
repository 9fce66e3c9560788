/*
 * Checks the fixed facts in the generated context: version, names, cloud origin, page binding and
 * the main window. The expected version is read from the front end's package file, so the two
 * cannot drift apart unnoticed. The other values are written out here and must change together
 * with the configuration.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "appconfig/context.h"

namespace {

TEST(Identity, VersionIsTheFrontEndPackageVersion) {
  std::ifstream in(TIDARO_WEB_PACKAGE_JSON);
  ASSERT_TRUE(in) << TIDARO_WEB_PACKAGE_JSON;
  const auto package = nlohmann::json::parse(in);
  const host::AppContext context = appconfig::generate_context();
  ASSERT_TRUE(context.identity.version.has_value());
  EXPECT_EQ(*context.identity.version, package.at("version").get<std::string>());
  // The constant and the context's version are compared separately, as code may read either one.
  EXPECT_EQ(appconfig::kVersion, package.at("version").get<std::string>());
}

TEST(Identity, NamesTheProduct) {
  const host::Identity identity = appconfig::generate_context().identity;
  EXPECT_EQ(identity.product_name, "tidaro");
  EXPECT_EQ(identity.identifier, "com.vantrel.tidaro");
}

TEST(Identity, CloudOriginIsTheDefaultUrlsOrigin) {
  // The origin is the default address up to its path, in lower case.
  std::string url(appconfig::kDefaultCloudUrl);
  // The origin is kept in lower case, so the address is lowered before the prefix comparison.
  for (char& c : url) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_TRUE(url.starts_with(appconfig::kCloudOrigin)) << url;
  const std::string rest = url.substr(appconfig::kCloudOrigin.size());
  // A prefix match alone is too weak: an origin ending in ":80" would also match an address with
  // ":8080". What remains must therefore be empty or begin a path or query.
  EXPECT_TRUE(rest.empty() || rest.front() == '/' || rest.front() == '?') << rest;
  EXPECT_TRUE(url.starts_with("http://") || url.starts_with("https://")) << url;
}

// The page (web/src/native) and the end-to-end harness rely on these names.
TEST(PageBinding, SchemeChannelGlobalAndTheCommandWindow) {
  const host::PageBinding page = appconfig::generate_context().page;
  EXPECT_EQ(page.scheme, "tidaro");
  EXPECT_EQ(page.channel, "tidaro");
  EXPECT_EQ(page.global, "__TIDARO__");
  EXPECT_EQ(page.command_windows, std::vector<std::string>{"main"});
}

TEST(Window, OneFramelessMainWindow) {
  const host::AppContext context = appconfig::generate_context();
  // An ASSERT, since front() on an empty list is undefined.
  ASSERT_EQ(context.windows.size(), 1u);
  const host::WindowOptions& w = context.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "tidaro");
  EXPECT_EQ(w.width, 1120);
  EXPECT_EQ(w.height, 600);
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.resizable);
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.center);
}

TEST(Window, StartPageIsEmbedded) {
  const host::AppContext context = appconfig::generate_context();
  // Window addresses have no leading slash but asset keys do, so "index.html" is looked up as
  // "/index.html".
  EXPECT_TRUE(context.assets.contains("/" + context.windows.front().url));
}

}  // namespace
