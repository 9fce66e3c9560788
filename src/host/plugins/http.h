#pragma once
// The HTTP plug-in: requests made on the page's behalf, limited to the granted scope and to the
// service origin given here (scheme, host and port; redirects are checked again).
//
//   http.fetch           {method?, url, headers?: [[name, value]], body?: base64} -> {rid}
//   http.fetch_send      {rid} -> {rid, status, statusText, url, headers: [[name, value]]}
//   http.fetch_read_body {rid} -> {body: base64}   (ends the request)
//   http.fetch_cancel    {rid} -> null             (ends the request; a running send fails)
//   http.fetch_cancel_body {rid} -> null           (drops a response body not read)
#include <memory>
#include <string>

#include "host/app.h"

namespace host {

std::unique_ptr<Plugin> http_plugin(std::string service_origin);

}  // namespace host
