/*
 * Pins down what happens to each navigation a page attempts: load it in place, hand it to an
 * external program, turn it into a download, or ignore it. decide_navigation weighs the address
 * against the application's own scheme, then the kind of request, mouse button and modifier keys.
 * The table in the first test gives one request per row, and the second test checks the origin
 * comparison by itself. The scheme is passed in each time, so no case depends on a built-in name.
 */
#include <gtest/gtest.h>

#include "host/navigation.h"

namespace host {
namespace {

// The framework serves whichever scheme the application names.
constexpr std::string_view kScheme = "myapp";

TEST(Navigation, Verdicts) {
  using K = NavigationKind;
  using V = NavigationVerdict;
  struct Case {
    const char* name;
    NavigationRequest request;
    V verdict;
  };
  // Button 1 is the default because most rows are ordinary clicks; 0 stands for a window opened by
  // script and 2 for the middle button.
  auto req = [](const char* url, K kind, unsigned button = 1) {
    NavigationRequest r;
    r.url = url;
    r.kind = kind;
    r.mouse_button = button;
    return r;
  };
  auto with = [](NavigationRequest r, bool ctrl, bool shift, bool alt, bool meta) {
    r.ctrl = ctrl, r.shift = shift, r.alt = alt, r.meta = meta;
    return r;
  };
  // For web addresses the gesture decides: a plain link click is ignored, while a new window, or
  // Ctrl or Shift on a link, opens externally. Alt or Meta cancels that, even together with Ctrl.
  // The gesture cannot help file, chrome or javascript addresses, and a blob downloads only if its
  // inner origin is the application's.
  const std::vector<Case> cases = {
      {"app page", req("myapp://localhost/index.html", K::Other), V::Load},
      {"app link", req("myapp://localhost/settings", K::LinkClick), V::Load},
      {"app in new window", req("myapp://localhost/x", K::NewWindow), V::Ignore},
      {"blank frame", req("about:blank", K::Other), V::Load},
      {"other host on app scheme", req("myapp://evil/", K::Other), V::Ignore},
      {"remote page by script", req("https://example.com/", K::Other), V::Ignore},
      {"plain link click", req("https://example.com/", K::LinkClick), V::Ignore},
      {"target _blank", req("https://example.com/", K::NewWindow), V::OpenExternal},
      {"target _blank mailto", req("mailto:a@example.com", K::NewWindow), V::OpenExternal},
      {"tel link in new window", req("tel:+86123", K::NewWindow), V::OpenExternal},
      {"script window.open", req("https://example.com/", K::NewWindow, 0), V::OpenExternal},
      {"ctrl click", with(req("https://example.com/", K::LinkClick), true, false, false, false), V::OpenExternal},
      {"shift click", with(req("http://example.com/", K::LinkClick), false, true, false, false), V::OpenExternal},
      {"alt click on _blank", with(req("https://example.com/", K::NewWindow), false, false, true, false), V::Ignore},
      {"meta ctrl click", with(req("https://example.com/", K::LinkClick), true, false, false, true), V::Ignore},
      {"middle click", req("https://example.com/", K::NewWindow, 2), V::Ignore},
      {"file address", req("file:///etc/passwd", K::NewWindow), V::Ignore},
      {"other scheme", req("chrome://extensions", K::NewWindow), V::Ignore},
      {"javascript", req("javascript:alert(1)", K::LinkClick), V::Ignore},
      {"data document", req("data:text/html,<b>x</b>", K::Other), V::Ignore},
      {"own object address", req("blob:myapp://localhost/0f1e", K::Other), V::Download},
      {"foreign object address", req("blob:https://example.com/0f1e", K::Other), V::Ignore},
      {"another application's scheme", req("otherapp://localhost/index.html", K::Other), V::Ignore},
  };
  for (const auto& c : cases) EXPECT_EQ(decide_navigation(c.request, kScheme), c.verdict) << c.name;
}

TEST(Navigation, AppOrigin) {
  EXPECT_TRUE(is_app_url("myapp://localhost/", kScheme));
  EXPECT_TRUE(is_app_url("myapp://localhost/index.html?x#y", kScheme));
  // Scheme and host compare without regard to case.
  EXPECT_TRUE(is_app_url("MYAPP://LOCALHOST/index.html", kScheme));
  // A port or a user name makes it a different address, even with the right scheme and host.
  EXPECT_FALSE(is_app_url("myapp://localhost:81/", kScheme));
  EXPECT_FALSE(is_app_url("myapp://evil/", kScheme));
  EXPECT_FALSE(is_app_url("myapp://user@localhost/", kScheme));
  EXPECT_FALSE(is_app_url("https://localhost/", kScheme));
  EXPECT_FALSE(is_app_url("about:blank", kScheme));
  EXPECT_FALSE(is_app_url("", kScheme));
  // An empty scheme matches nothing, so a forgotten setting does not open the application to other
  // pages.
  EXPECT_FALSE(is_app_url("myapp://localhost/", ""));
  // The origin has no trailing slash.
  EXPECT_EQ(app_origin(kScheme), "myapp://localhost");
}

}  // namespace
}  // namespace host
