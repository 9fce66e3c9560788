/*
 * Checks the content security policy built for the app's page and how it is put into the HTML. The
 * policy tests cut single directives out of the text, so a change to one directive doesn't disturb
 * the checks of the others. The last test places a policy in several documents and compares the
 * whole result.
 */
#include <gtest/gtest.h>

#include "host/document_policy.h"
#include "shell/page_policy.h"

namespace {

// The directive `name` of a policy text, without its name ("" when absent).
std::string directive(const std::string& policy, const std::string& name) {
  // The added space keeps "script-src" from matching a longer name such as "script-src-elem". In
  // "img-src 'self'; object-src 'none'", img-src gives at 0 and end 14, so 14 - 0 - 7 - 1 = 6
  // characters are returned: 'self' with its quotes.
  const auto at = policy.find(name + " ");
  if (at == std::string::npos) return "";
  const auto end = policy.find(';', at);
  return policy.substr(at + name.size() + 1, end == std::string::npos ? std::string::npos : end - at - name.size() - 1);
}

TEST(PagePolicy, ScriptsOnlyFromTheAppAndConnectionsToTheCloudAndTheGateway) {
  const std::string policy = shell::page_policy("tidaro", "https://cloud.example:8443");
  EXPECT_EQ(directive(policy, "script-src"), "'self' tidaro://localhost");
  EXPECT_EQ(directive(policy, "default-src"), "'self' tidaro://localhost");
  EXPECT_EQ(directive(policy, "connect-src"),
            "'self' tidaro://localhost https://cloud.example:8443 wss://cloud.example:8443 ws://127.0.0.1:18789 "
            "http://127.0.0.1:18789");
  EXPECT_EQ(directive(policy, "img-src"), "'self' data: blob: tidaro://localhost https://cloud.example:8443");
  EXPECT_EQ(directive(policy, "object-src"), "'none'");
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
  // The WebSocket scheme follows that of the cloud address: https brought wss above, http brings
  // ws here. The gateway's two loopback entries stay the same.
  EXPECT_EQ(directive(shell::page_policy("tidaro", "http://127.0.0.1:18800"), "connect-src"),
            "'self' tidaro://localhost http://127.0.0.1:18800 ws://127.0.0.1:18800 ws://127.0.0.1:18789 "
            "http://127.0.0.1:18789");
}

TEST(PagePolicy, TheMetaElementOpensTheHead) {
  const std::string meta = R"(<meta http-equiv="Content-Security-Policy" content="script-src &quot;x&quot; &lt;">)";
  // The tag is found in any letter case and with attributes, and "header" must not be taken for
  // "head". Without a head the element goes in front of everything. Quotes and angle brackets of
  // the policy are escaped, or they would end the attribute early.
  const std::pair<std::string, std::string> cases[] = {
      {"<!doctype html><html><head><title>t</title></head></html>",
       "<!doctype html><html><head>" + meta + "<title>t</title></head></html>"},
      {"<HTML><HEAD lang=\"x\"><script src=a.js></script>", "<HTML><HEAD lang=\"x\">" + meta + "<script src=a.js></script>"},
      {"<header></header><head></head>", "<header></header><head>" + meta + "</head>"},
      {"<p>no head</p>", meta + "<p>no head</p>"},
  };
  for (const auto& [html, expected] : cases) EXPECT_EQ(host::with_policy_meta(html, "script-src \"x\" <"), expected);
}

}  // namespace
