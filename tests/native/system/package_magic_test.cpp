// The first bytes a package must begin with, per kind.
#include <gtest/gtest.h>

#include <string>

#include "gateway/system/package_magic.h"

namespace {

using namespace std::string_literals;

// The `s` suffix keeps zero bytes inside the data, where a plain char pointer would stop at the
// first one. "\x7F" is written apart from "ELF" because E is a hex digit and would be taken into
// the escape.
TEST(PackageMagic, Table) {
  struct Case {
    std::string data;
    const char* kind;
    bool ok;
  };
  const Case cases[] = {
      {"!<arch>\ndebian-binary"s, "deb", true},
      {"!<arch>\n"s, "deb", true},
      {"!<arch>"s, "deb", false},               // seven bytes are not enough
      {"\xED\xAB\xEE\xDB\x03\x00"s, "rpm", true},
      {"\xED\xAB\xEE"s, "rpm", false},
      {"\x7F" "ELF\x02\x01"s, "appimage", true},
      {"ELF\x7F"s, "appimage", false},
      {"MZ\x90\x00"s, "exe", true},             // four bytes, two compared
      {"MZ\x90"s, "exe", false},
      {"anything"s, "dmg", true},               // kinds without a rule pass
      {""s, "msi", true},
      {"!<arch>\n"s, "AppImage", true},         // kinds are matched exactly
      {""s, "deb", false},
  };
  // Only acceptance is compared here; the wording of a refusal is checked in the next test.
  for (const auto& c : cases) EXPECT_EQ(gateway::validate_package_magic(c.data, c.kind).has_value(), c.ok) << c.kind;
}

// The bytes appear as upper-case hex pairs parted by spaces, eight at most: "<!DOCTYP" gives 3C 21
// 44 4F 43 54 59 50. Shorter data shows the bytes it has, and empty data leaves the place blank.
TEST(PackageMagic, TheRefusalShowsTheFirstEightBytes) {
  const auto html = gateway::validate_package_magic("<!DOCTYPE html><html>", "deb");
  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().text,
            "下载包格式不对（deb 的魔数不匹配，前 8 字节: 3C 21 44 4F 43 54 59 50）——已中止安装，未交给安装器");
  const auto short_rpm = gateway::validate_package_magic("\xED\xAB", "rpm");
  ASSERT_FALSE(short_rpm);
  EXPECT_EQ(short_rpm.error().text, "下载包格式不对（rpm 的魔数不匹配，前 8 字节: ED AB）——已中止安装，未交给安装器");
  const auto empty = gateway::validate_package_magic("", "appimage");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().text, "下载包格式不对（appimage 的魔数不匹配，前 8 字节: ）——已中止安装，未交给安装器");
}

}  // namespace
