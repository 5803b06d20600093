/*
 * Checks the bytes of an encoded bitmap and how saving one behaves on disk. The encoding is tested
 * in memory by reading header fields and pixels at fixed offsets; the saving tests then compare
 * the file with that same encoding. They share a fixture that gives them an empty folder of their
 * own, so counting its entries shows whether a save left anything besides the picture. Failed
 * saves must raise the right error and leave an existing picture as it was.
 */
#include "drawing/bitmap_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

#include "drawing/drawing_errors.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

// Little-endian, lowest byte first. The top byte is cast before the shift because it would
// otherwise be promoted to a signed int and could reach the sign bit. The caller must make sure
// that At + 3 lies within B.
std::uint32_t Read32(const std::vector<std::uint8_t>& B, std::size_t At) {
  return B[At] | B[At + 1] << 8 | B[At + 2] << 16 | static_cast<std::uint32_t>(B[At + 3]) << 24;
}
std::uint16_t Read16(const std::vector<std::uint8_t>& B, std::size_t At) { return static_cast<std::uint16_t>(B[At] | B[At + 1] << 8); }

// Stream buffer iterators keep whitespace bytes, which formatted reading would skip. A file that
// cannot be opened gives an empty vector.
std::vector<std::uint8_t> FileBytes(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

class BitmapFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    Directory = fs::temp_directory_path() / ("talvenor-bmp-" + std::to_string(::getpid()));
    fs::create_directories(Directory);
  }
  void TearDown() override { fs::remove_all(Directory); }
  fs::path Directory;
};

TEST(BitmapEncoding, HeadersAndBottomUpBlueGreenRedZeroPixels) {
  TCanvas Canvas(500, 500);
  Canvas.SetPixel(0, 0, clRed);       // top-left: stored in the last row
  Canvas.SetPixel(1, 499, 0x123456);  // bottom row, stored first; $BBGGRR with blue 12
  const auto B = EncodeBitmap(Canvas);
  // 54 bytes of headers and 500 * 500 pixels of 4 bytes.
  ASSERT_EQ(B.size(), 1000054U);
  EXPECT_EQ(B[0], 'B');
  EXPECT_EQ(B[1], 'M');
  EXPECT_EQ(Read32(B, 2), 1000054U);
  EXPECT_EQ(Read32(B, 6), 0U);
  EXPECT_EQ(Read32(B, 10), 54U);
  EXPECT_EQ(Read32(B, 14), 40U);
  EXPECT_EQ(Read32(B, 18), 500U);
  EXPECT_EQ(Read32(B, 22), 500U);
  EXPECT_EQ(Read16(B, 26), 1);
  EXPECT_EQ(Read16(B, 28), 32);
  EXPECT_EQ(Read32(B, 30), 0U);
  EXPECT_EQ(Read32(B, 34), 1000000U);
  for (std::size_t At : {38U, 42U, 46U, 50U}) EXPECT_EQ(Read32(B, At), 0U);
  // A row takes 500 * 4 = 2000 bytes. Bottom is the second pixel of the first stored row, Top the
  // first pixel of the last one.
  const std::size_t Bottom = 54 + 4, Top = 54 + 499 * 2000;
  EXPECT_EQ(std::vector<int>(B.begin() + Bottom, B.begin() + Bottom + 4), (std::vector<int>{0x12, 0x34, 0x56, 0}));
  EXPECT_EQ(std::vector<int>(B.begin() + Top, B.begin() + Top + 4), (std::vector<int>{0, 0, 0xFF, 0}));
  EXPECT_EQ(std::vector<int>(B.begin() + Top + 4, B.begin() + Top + 8), (std::vector<int>{0xFF, 0xFF, 0xFF, 0}));
}

TEST_F(BitmapFile, WritesTheEncodingAndReplacesAnOldFile) {
  TCanvas Canvas(369, 153);
  Canvas.SetPixel(3, 3, clBlue);
  const fs::path Path = Directory / "chart.bmp";
  std::ofstream(Path) << "an older picture";
  SaveBitmapFile(Canvas, Path.string());
  EXPECT_EQ(FileBytes(Path), EncodeBitmap(Canvas));
  EXPECT_EQ(std::distance(fs::directory_iterator(Directory), fs::directory_iterator()), 1) << "no temporary file is left";
}

TEST_F(BitmapFile, UncreatableFileNamesTheFullPathAndTheReason) {
  // Given as a relative path so that the full path in the message has to be worked out by the
  // save.
  const fs::path Relative = fs::relative(Directory / "missing" / "map.bmp");
  try {
    SaveBitmapFile(TCanvas(2, 2), Relative.string());
    FAIL() << "saved into a missing folder";
  } catch (const EFCreateError& Error) {
    EXPECT_EQ(std::string(Error.what()),
              "Cannot create file \"" + fs::absolute(Relative).string() + "\". No such file or directory");
  }
}

TEST_F(BitmapFile, FailedWriteKeepsTheOldPicture) {
  const fs::path Path = Directory / "map.bmp";
  std::ofstream(Path) << "the old picture";
  // A file size limit makes the write fail part way, as a full disk would.
  auto* OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Old{};
  ::getrlimit(RLIMIT_FSIZE, &Old);
  rlimit Small = Old;
  // Only the soft limit is lowered, so it can be raised again afterwards. 4096 bytes is far below
  // the 1000054 this picture needs.
  Small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &Small);
  // An expectation rather than an assertion, so that the limit and the handler are restored even
  // when it fails.
  EXPECT_THROW(SaveBitmapFile(TCanvas(500, 500), Path.string()), EWriteError);
  ::setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  const auto Kept = FileBytes(Path);
  EXPECT_EQ(std::string(Kept.begin(), Kept.end()), "the old picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(Directory), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace talvenor
