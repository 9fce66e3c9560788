/*
 * Collects the sources the page may use from the two arguments and the gateway's URLs, then lets
 * host::content_security_policy write the policy text.
 */
#include "shell/page_policy.h"

#include "gateway/gateway_address.h"
#include "host/document_policy.h"

namespace shell {

std::string page_policy(const std::string& app_scheme, const std::string& cloud_origin) {
  host::PolicySources sources;
  sources.app_origin = app_scheme + "://localhost";
  sources.connect = {cloud_origin};
  if (cloud_origin.rfind("https://", 0) == 0)
    sources.connect.push_back("wss://" + cloud_origin.substr(8));
  else if (cloud_origin.rfind("http://", 0) == 0)
    sources.connect.push_back("ws://" + cloud_origin.substr(7));
  sources.connect.push_back(gateway::gateway_ws_url());
  sources.connect.push_back(gateway::gateway_http_url());
  sources.images = {cloud_origin};
  return host::content_security_policy(sources);
}

}  // namespace shell
