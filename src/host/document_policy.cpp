/*
 * Composes the content security policy and writes it into HTML. content_security_policy joins
 * fixed keywords with the configured origins, directive by directive; with_policy_meta escapes the
 * finished text and inserts it as a meta element.
 */
#include "host/document_policy.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

// Each entry of `more` brings its own leading space, so `fixed` must not be empty.
std::string joined(std::initializer_list<std::string_view> fixed, const std::vector<std::string>& more) {
  std::string out;
  for (std::string_view s : fixed) out += (out.empty() ? "" : " ") + std::string(s);
  for (const auto& s : more) out += " " + s;
  return out;
}

// Escapes for a double-quoted attribute; the policy's single quotes pass unchanged.
std::string attribute_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string content_security_policy(const PolicySources& s) {
  const std::vector<std::string> app{s.app_origin};
  // Both lists start with the app origin; `images` also feeds media-src.
  std::vector<std::string> connect = app, images = app;
  connect.insert(connect.end(), s.connect.begin(), s.connect.end());
  images.insert(images.end(), s.images.begin(), s.images.end());
  return "default-src " + joined({"'self'"}, app) +
         "; script-src " + joined({"'self'"}, app) +
         "; style-src " + joined({"'self'", "'unsafe-inline'"}, app) +
         "; img-src " + joined({"'self'", "data:", "blob:"}, images) +
         "; media-src " + joined({"'self'", "data:", "blob:"}, images) +
         "; font-src " + joined({"'self'", "data:"}, app) +
         "; connect-src " + joined({"'self'"}, connect) +
         "; worker-src " + joined({"'self'", "blob:"}, app) +
         "; object-src 'none'; base-uri 'self'; form-action 'self'";
}

std::string with_policy_meta(std::string html, std::string_view policy) {
  const std::string meta =
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" + attribute_text(policy) + "\">";
  // Lowered byte by byte, so the length stays equal and offsets found here hold in `html`.
  std::string lower(html.size(), '\0');
  std::transform(html.begin(), html.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Stays 0, the very start, when no complete head tag is found. For "<html><head>" it becomes 12,
  // just past the tag.
  std::size_t at = 0;
  for (std::size_t head = lower.find("<head"); head != std::string::npos; head = lower.find("<head", head + 5)) {
    const char next = head + 5 < lower.size() ? lower[head + 5] : '\0';
    if (next != '>' && !std::isspace(static_cast<unsigned char>(next))) continue;  // not <header>
    const auto end = lower.find('>', head);
    if (end != std::string::npos) at = end + 1;
    break;
  }
  html.insert(at, meta);
  return html;
}

}  // namespace host
