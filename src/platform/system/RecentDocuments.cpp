#include "platform/system/RecentDocuments.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/system/AtomicFile.h"

namespace sys {

namespace {

std::string RecentDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rule: a relative value is invalid and is ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/";
}

// A file URI: every byte but the unreserved ones and '/' percent-encoded.
std::string RecentFileUri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      uri += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri;
}

std::string RecentXmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RecentNowStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return stamp;
}

std::string RecentBookmark(const std::string& uri, const std::string& app, const std::string& added) {
  const std::string now = RecentNowStamp();
  const std::string name = RecentXmlEscaped(app);
  return "  <bookmark href=\"" + uri + "\" added=\"" + added + "\" modified=\"" + now + "\" visited=\"" + now +
         "\">\n"
         "    <info>\n"
         "      <metadata owner=\"http://freedesktop.org\">\n"
         "        <mime:mime-type type=\"application/octet-stream\"/>\n"
         "        <bookmark:applications>\n"
         "          <bookmark:application name=\"" + name + "\" exec=\"&apos;" + name + " %u&apos;\" modified=\"" +
         now + "\" count=\"1\"/>\n"
         "        </bookmark:applications>\n"
         "      </metadata>\n"
         "    </info>\n"
         "  </bookmark>\n";
}

constexpr const char* kRecentHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n";

}  // namespace

std::string RecentDocumentsFile() { return RecentDataHome() + "recently-used.xbel"; }

bool AddToRecentDocuments(const std::string& path, const std::string& app) {
  if (path.empty() || path[0] != '/') return false;
  const std::string file = RecentDocumentsFile();
  std::error_code ec;
  std::string text;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  } else {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    text = std::string(kRecentHead) + "</xbel>\n";
  }
  const size_t close = text.rfind("</xbel>");
  if (text.find("<xbel") == std::string::npos || close == std::string::npos) return false;

  const std::string uri = RecentFileUri(path);
  const size_t at = text.find("<bookmark href=\"" + uri + "\"");
  if (at == std::string::npos) {
    text.insert(close, RecentBookmark(uri, app, RecentNowStamp()));
  } else {
    // Known already (perhaps from another program): only its times change,
    // so that it comes first again; what others recorded in it stays.
    const size_t tagEnd = text.find('>', at);
    if (tagEnd == std::string::npos || tagEnd > close) return false;
    std::string tag = text.substr(at, tagEnd - at);
    const std::string now = RecentNowStamp();
    for (const char* name : {"modified", "visited"}) {
      const std::string attr = std::string(" ") + name + "=\"";
      const size_t a = tag.find(attr);
      const size_t q = a == std::string::npos ? a : tag.find('"', a + attr.size());
      if (q == std::string::npos) {
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        tag.insert(selfClosing ? tag.size() - 1 : tag.size(), attr + now + "\"");
      } else {
        tag.replace(a + attr.size(), q - a - attr.size(), now);
      }
    }
    text.replace(at, tagEnd - at, tag);
  }
  return WriteFileWhole(file, text.data(), int64_t(text.size())).ok;
}

}  // namespace sys
