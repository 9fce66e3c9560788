/*
 * Tests the packing steps of the embedding tool against a matching decompressor. Files are
 * compressed one by one into a single blob, while an index records where each starts, its stored
 * size and its unpacked size. The remaining tests check the text generated from such an index and
 * the assembly that pulls the blob in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "index_writer.h"
#include "pack.h"
#include "unpack.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> unpack(std::string_view packed, std::size_t unpacked_size) {
  return appconfig_test::unpack(reinterpret_cast<const std::uint8_t*>(packed.data()),
                                packed.size(), unpacked_size);
}

TEST(EmbedPack, CompressionRoundTrips) {
  const std::string big(100000, 'x');
  // The explicit length of 7 keeps the leading and trailing zero bytes, which a plain C string
  // would lose.
  const std::string binary("\0\x89PNG\xff\x00", 7);
  const std::pair<std::string_view, bool> cases[] = {
      {"", true}, {"<title>汐朵</title>", true}, {big, true}, {binary, false}};
  for (const auto& [data, text] : cases) {
    const std::string packed = embed::brotli_compress(data, text);
    EXPECT_EQ(unpack(packed, data.size()), std::string(data)) << data.size();
  }
}

TEST(EmbedPack, BlobHoldsTheFilesBackToBack) {
  std::string tmpl = (fs::temp_directory_path() / "appconfig-pack-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the directory's name only after this call.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  const std::pair<std::string, std::string> contents[] = {
      {"/index.html", "<html>page</html>"}, {"/a.png", std::string("\x89PNG\r\n\x1a\n", 8)}};
  std::vector<embed::SourceFile> files;
  for (const auto& [key, text] : contents) {
    const fs::path path = dir / key.substr(1);
    // The temporary stream is closed at the end of the statement, so the content is on file before
    // pack reads it.
    std::ofstream(path, std::ios::binary) << text;
    files.push_back({key, path});
  }

  std::ostringstream blob;
  const auto index = embed::pack(files, blob);
  // Removed before the checks, so a failing ASSERT leaves no directory behind.
  fs::remove_all(dir);

  const std::string bytes = blob.str();
  std::size_t expected_offset = 0;
  ASSERT_EQ(index.size(), std::size(contents));
  for (std::size_t i = 0; i < index.size(); ++i) {
    EXPECT_EQ(index[i].key, contents[i].first);
    EXPECT_EQ(index[i].offset, expected_offset);
    EXPECT_EQ(unpack(std::string_view(bytes).substr(index[i].offset, index[i].size),
                     index[i].unpacked_size),
              contents[i].second);
    expected_offset += index[i].size;
  }
  // The sizes must add up to the whole blob, which rules out trailing bytes after the last file.
  EXPECT_EQ(expected_offset, bytes.size());
}

TEST(EmbedPack, IndexSourceListsEachFile) {
  const std::string source =
      embed::index_source({{"/index.html", 0, 12, 34}, {"/a\"b.png", 12, 5, 7}});
  EXPECT_NE(source.find(R"({"/index.html", 0u, 12u, 34u})"), std::string::npos) << source;
  EXPECT_NE(source.find(R"({"/a\"b.png", 12u, 5u, 7u})"), std::string::npos) << source;
  EXPECT_NE(embed::index_source({}).find("return {};"), std::string::npos);
}

TEST(EmbedPack, AssemblyIncludesTheBlobByPath) {
  const std::string assembly = embed::blob_assembly("/tmp/some \"dir\"/web_assets.bin");
  EXPECT_NE(assembly.find(R"(.incbin "/tmp/some \"dir\"/web_assets.bin")"), std::string::npos)
      << assembly;
}

}  // namespace
