// Points files: every accepted line form, the exact numbers whatever the
// locale, every error message, the fit to the data space, drawing a subset,
// and a scene read back to the bit.

#include "scene/points_file.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "trial/decimal_separator.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

using TXY = std::pair<double, double>;

std::vector<TXY> Pairs(const TPoints& Points) {
  std::vector<TXY> Result;
  for (const TDataPoint& Point : Points) Result.emplace_back(Point.X, Point.Y);
  return Result;
}

std::string ErrorOf(const std::string& Text) {
  try {
    ReadPoints(Text, "pts.txt");
  } catch (const EPointsFileError& Error) {
    return Error.what();
  }
  return "(read)";
}

TEST(PointsFile, ReadsEveryLineForm) {
  const std::vector<std::pair<std::string, std::vector<TXY>>> Cases = {
      {"1 2\n3 4\n", {{1, 2}, {3, 4}}},
      {"1\t2\n3\t4", {{1, 2}, {3, 4}}},                         // no final line feed
      {"1,2\n3, 4\n 5 ,6 \n", {{1, 2}, {3, 4}, {5, 6}}},
      {"7 1 2\nabc\t3\t4\nid-9,5,6\n", {{1, 2}, {3, 4}, {5, 6}}},  // the id is ignored
      {"x y\n1 2\n", {{1, 2}}},                                 // a header
      {"id,lon,lat\n1,-118.25,34.05\n", {{-118.25, 34.05}}},
      {"# made by hand\n\n   \n# x y\nx\ty\n1 2\n\n# end\n", {{1, 2}}},  // comments and blanks before the header
      {"\xEF\xBB\xBFx,y\r\n1,2\r\n", {{1, 2}}},                 // a byte order mark and CR LF
      {"  1    2  \n\t3\t\t4\t\n", {{1, 2}, {3, 4}}},
      {"+1 -2\n1e2 .5\n-0.25E-1 5.\n", {{1, -2}, {100, 0.5}, {-0.025, 5}}},
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(Pairs(ReadPoints(Text, "pts.txt")), Expected) << Text;
}

TEST(PointsFile, NumbersAreExactWithADotWhateverTheSeparator) {
  SetDecimalSeparator(',');
  const TPoints Points = ReadPoints("0.1 0.30000000000000004\n5e-324 1.7976931348623157e308\n99.99999999999999 -0\n", "p");
  SetDecimalSeparator('.');
  ASSERT_EQ(Points.size(), 3U);
  EXPECT_EQ(Points[0].X, 0.1);
  EXPECT_EQ(Points[0].Y, 0.1 + 0.2);
  EXPECT_EQ(Points[1].X, std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(Points[1].Y, std::numeric_limits<double>::max());
  EXPECT_EQ(Points[2].X, std::nextafter(100.0, 0.0));
  EXPECT_TRUE(std::signbit(Points[2].Y));
}

TEST(PointsFile, MalformedLinesAndEmptyFilesAreNamed) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"1 2\nfoo\n", "pts.txt:2: not a point: 'foo'"},            // only the first line may be a header
      {"x y\nx y\n", "pts.txt:2: not a point: 'x y'"},
      {"1 2\n\n# c\n1 2 3 4\n", "pts.txt:4: not a point: '1 2 3 4'"},
      {"1 2\n1;2\n", "pts.txt:2: not a point: '1;2'"},
      {"x;y\n1;2\n", "pts.txt:2: not a point: '1;2'"},          // the first line reads as a header
      {"1\n", "pts.txt:1: not a point: '1'"},
      {"1,,2\n", "pts.txt:1: not a point: '1,,2'"},
      {"1,5 2,5\n", "pts.txt:1: not a point: '1,5 2,5'"},         // a comma decimal splits the fields
      {"1 nan\n", "pts.txt:1: not a point: '1 nan'"},
      {"inf 1\n", "pts.txt:1: not a point: 'inf 1'"},
      {"1 1e400\n", "pts.txt:1: not a point: '1 1e400'"},
      {"a 1 x\n", "pts.txt:1: not a point: 'a 1 x'"},
      {"0x10 2\n", "pts.txt:1: not a point: '0x10 2'"},
      {"1 2 # after\n", "pts.txt:1: not a point: '1 2 # after'"},
      {"1 2\r\n 3 \r\n", "pts.txt:2: not a point: ' 3 '"},         // the line as written, less its end
      {"1 2\r3 4\rfoo\r5 6\r", "pts.txt:3: not a point: 'foo'"},    // lines ended by CR alone
      {std::string("1 2\n1\0" "2 x\n", 10), "pts.txt:2: not a point: '1\\x002 x'"},  // a NUL shown, not cut at
      {"1 2\n" + std::string(10'000'000, '7') + " x\n", "pts.txt:2: not a point: '" + std::string(80, '7') + "'..."},
      {"", "\"pts.txt\" holds no points"},
      {"# nothing\n\n", "\"pts.txt\" holds no points"},
      {"x\ty\n", "\"pts.txt\" holds no points"},
  };
  for (const auto& [Text, Message] : Cases) EXPECT_EQ(ErrorOf(Text), Message) << Text;
}

TEST(PointsFile, HoldsAtMostTheBoundsPoints) {
  // Comments, blanks and the header do not count; the bound's own count is accepted.
  const std::string Three = "x y\n# a\n\n1 2\n3 4\n5 6\n";
  EXPECT_EQ(ReadPoints(Three, "pts.txt", 3).size(), 3U);
  try {
    ReadPoints(Three + "\n# b\n7 8\n", "pts.txt", 3);
    ADD_FAILURE();
  } catch (const EPointsFileError& Error) {
    EXPECT_STREQ(Error.what(), "\"pts.txt\" holds more than 3 points");
  }
}

TEST(PointsFile, FilesThatCannotBeReadSayWhy) {
  const fs::path Folder = fs::temp_directory_path() / ("talvenor-points-" + std::to_string(::getpid()));
  fs::create_directories(Folder);
  auto ErrorOfFile = [](const fs::path& Path) {
    try {
      ReadPointsFile(Path.string());
    } catch (const EPointsFileError& Error) {
      return std::string(Error.what());
    }
    return std::string("(read)");
  };
  EXPECT_EQ(ErrorOfFile(Folder / "none.txt"), "Cannot open file \"" + (Folder / "none.txt").string() + "\". No such file or directory");
  EXPECT_EQ(ErrorOfFile(Folder), "Cannot open file \"" + Folder.string() + "\". Is a directory");
  std::ofstream(Folder / "good.txt") << "x y\n1.5 2.5\n";
  EXPECT_EQ(Pairs(ReadPointsFile((Folder / "good.txt").string())), (std::vector<TXY>{{1.5, 2.5}}));
  fs::remove_all(Folder);
}

TEST(PointsFile, FitScalesLongitudeAndLatitudeUniformly) {
  // Corners and a city of California, as longitude and latitude: the box is
  // 10.3 degrees wide and 9.5 high, so x spans 0 to 100 and y 0 to 9.5 / 10.3 of it.
  const std::vector<TXY> Degrees = {{-124.4, 32.5}, {-114.1, 42.0}, {-118.25, 34.05}, {-122.42, 37.77}};
  TPoints Points;
  for (const auto& [Lon, Lat] : Degrees) Points.push_back({Lon, Lat});
  FitToDataSpace(Points);
  EXPECT_EQ(Points[0].X, 0);
  EXPECT_EQ(Points[0].Y, 0);
  EXPECT_EQ(Points[1].X, 100);
  for (std::size_t I = 0; I < Degrees.size(); ++I) {
    EXPECT_NEAR(Points[I].X, (Degrees[I].first + 124.4) / 10.3 * 100, 1e-12) << I;
    EXPECT_NEAR(Points[I].Y, (Degrees[I].second - 32.5) / 10.3 * 100, 1e-12) << I;
  }
  // Taller than wide: y takes the full span instead.
  TPoints Tall = {{5, -3}, {6, 7}, {5.5, 2}};
  FitToDataSpace(Tall);
  EXPECT_EQ(Pairs(Tall), (std::vector<TXY>{{0, 0}, {10, 100}, {5, 50}}));
  TPoints Same = {{3, 4}, {3, 4}};
  FitToDataSpace(Same);
  EXPECT_EQ(Pairs(Same), (std::vector<TXY>{{50, 50}, {50, 50}}));
}

TEST(PointsFile, TheDocumentedSampleReadsAndFits) {
  TPoints Points = ReadPointsFile(TALVENOR_SOURCE_DIR "/docs/poi-sample.txt");
  ASSERT_EQ(Points.size(), 450U);
  EXPECT_TRUE(Points[0].X < -114 && Points[0].X > -124.5 && Points[0].Y > 32.4 && Points[0].Y < 42.1);
  FitToDataSpace(Points);
  double MaxX = 0, MaxY = 0;
  for (const TDataPoint& Point : Points) {
    ASSERT_TRUE(Point.X >= 0 && Point.X <= 100 && Point.Y >= 0 && Point.Y <= 100);
    MaxX = std::max(MaxX, Point.X), MaxY = std::max(MaxY, Point.Y);
  }
  EXPECT_EQ(std::max(MaxX, MaxY), 100);
}

TEST(PointsFile, AWindowLineFramesThePointsAndItsErrorsAreNamed) {
  std::optional<TWindow> Window;
  ReadPoints("#  window\t-1 3\t0.5\t2\n# windows 1 2 3 4\nx y\n-1 2\n3 0.5\n", "pts.txt", MaxFilePoints, nullptr, &Window);
  ASSERT_TRUE(Window.has_value());
  EXPECT_EQ((std::vector<double>{Window->X0, Window->X1, Window->Y0, Window->Y1}), (std::vector<double>{-1, 3, 0.5, 2}));
  ReadPoints("# a window of sorts\n1 2\n", "pts.txt", MaxFilePoints, nullptr, &Window);
  EXPECT_FALSE(Window.has_value());
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"# window 0 1 0\n1 1\n", "pts.txt:1: a window is 'x0 x1 y0 y1', not '# window 0 1 0'"},
      {"# window 0 1 0 x\n1 1\n", "pts.txt:1: a window is 'x0 x1 y0 y1', not '# window 0 1 0 x'"},
      {"1 1\n# window 2 1 0 1\n", "pts.txt:2: the window '# window 2 1 0 1' is empty"},
      {"# window 1 1 3 3\n1 3\n", "pts.txt:1: the window '# window 1 1 3 3' is empty"},
      {"# window 0 1 0 1\n# window 0 1 0 1\n1 1\n", "pts.txt:2: a second window"},
      {"# window 0 1 0 1\n0 0\n1 1.0000000000000002\n", "pts.txt:1: point 2 lies outside the window"},
  };
  for (const auto& [Text, Message] : Cases) {
    std::string Error = "(read)";
    try {
      ReadPoints(Text, "pts.txt");
    } catch (const EPointsFileError& Caught) {
      Error = Caught.what();
    }
    EXPECT_EQ(Error, Message) << Text;
  }
}

TEST(PointsFile, FitByAWindowKeepsWhereThePointsLieInIt) {
  // A 1000 by 500 window with points away from its edges: the window, not the
  // points' box, spans 0 to 100, so (x, y) goes to (x / 10, y / 10); points on
  // its far corner land on the data space's edge exactly.
  TPoints Points = {{250, 100}, {600, 450}, {1000, 500}};
  std::optional<TDataPoint> Query = TDataPoint{500, 250};
  FitToDataSpace(Points, TWindow{0, 1000, 0, 500}, &Query);
  EXPECT_EQ(Pairs(Points), (std::vector<TXY>{{25, 10}, {60, 45}, {100, 50}}));
  EXPECT_EQ(Pairs({*Query}), (std::vector<TXY>{{50, 25}}));  // the query point moves with them
  // A window below zero and taller than wide: y takes the span.
  TPoints Tall = {{0.25, -1}, {0.5, -0.25}};
  FitToDataSpace(Tall, TWindow{0, 1, -1, 0});
  EXPECT_EQ(Pairs(Tall), (std::vector<TXY>{{25, 0}, {50, 75}}));
}

TEST(PointsFile, AStudysObjectsAreFittedByTheWindowWhenTheFileHasOne) {
  const fs::path Folder = fs::temp_directory_path() / ("talvenor-objects-" + std::to_string(::getpid()));
  fs::create_directories(Folder);
  std::ofstream(Folder / "framed.txt") << "# window 0 1000 0 500\n250 100\n600 450\n";
  std::ofstream(Folder / "bare.txt") << "250 100\n600 450\n";
  const std::vector<std::tuple<std::string, bool, std::vector<TXY>>> Cases = {
      {"framed.txt", true, {{25, 10}, {60, 45}}},
      {"bare.txt", true, {{0, 0}, {100, 100}}},
      {"framed.txt", false, {{250, 100}, {600, 450}}},
  };
  for (const auto& [File, Fit, Expected] : Cases)
    EXPECT_EQ(Pairs(ReadObjectsFile((Folder / File).string(), Fit)), Expected) << File << " " << Fit;
  fs::remove_all(Folder);
}

std::shared_ptr<const TPoints> Numbered(int Count) {
  auto Points = std::make_shared<TPoints>();
  for (int I = 0; I < Count; ++I) Points->push_back({static_cast<double>(I), static_cast<double>(-I)});
  return Points;
}

std::vector<TDataPoint> Draw(const TFilePlacer& Placer, int Count, std::uint32_t Seed) {
  std::vector<TDataPoint> Objects(static_cast<std::size_t>(Placer.ObjectCount(Count)));
  TRandomSource Random;
  Random.Seed(Seed);
  Placer.Place(Objects, Random);
  return Objects;
}

TEST(FilePlacer, WithoutACountEveryPointInFileOrder) {
  const TFilePlacer All(Numbered(7000), false, "pts.txt");
  for (std::int32_t ReadCount : {-3, 0, 10, 5000}) EXPECT_EQ(All.ObjectCount(ReadCount), 7000);
  const auto Objects = Draw(All, 10, 1);
  for (int I = 0; I < 7000; ++I) ASSERT_EQ(Objects[static_cast<std::size_t>(I)].X, I);
}

TEST(FilePlacer, ASubsetIsDistinctReproducibleAndFair) {
  const TFilePlacer Subset(Numbered(200), true, "pts.txt");
  const auto First = Draw(Subset, 50, 8);
  std::set<double> Chosen;
  for (const TDataPoint& Object : First) {
    EXPECT_EQ(Object.Y, -Object.X);  // a whole point of the file
    Chosen.insert(Object.X);
  }
  EXPECT_EQ(Chosen.size(), 50U);
  EXPECT_EQ(std::memcmp(First.data(), Draw(Subset, 50, 8).data(), 50 * sizeof(TDataPoint)), 0);
  EXPECT_NE(std::memcmp(First.data(), Draw(Subset, 50, 9).data(), 50 * sizeof(TDataPoint)), 0);
  EXPECT_EQ(Draw(Subset, 200, 8).size(), 200U);
  EXPECT_TRUE(Draw(Subset, 0, 8).empty());

  // Each of 10 points is among 3 drawn with probability 0.3: over 30000 draws
  // every count lies within five binomial deviations of 9000.
  const TFilePlacer Small(Numbered(10), true, "pts.txt");
  std::vector<int> Times(10);
  TRandomSource Random;
  Random.Seed(77);
  std::vector<TDataPoint> Objects(3);
  for (int Trial = 0; Trial < 30000; ++Trial) {
    Small.Place(Objects, Random);
    for (const TDataPoint& Object : Objects) ++Times[static_cast<std::size_t>(Object.X)];
  }
  for (int Count : Times) EXPECT_NEAR(Count, 9000, 5 * std::sqrt(30000 * 0.3 * 0.7));
}

// The shuffle as it reads: a partial Fisher-Yates shuffle of an index of the whole file.
std::vector<TDataPoint> DrawFromWholeIndex(const TPoints& Points, int Count, std::uint32_t Seed) {
  TRandomSource Random;
  Random.Seed(Seed);
  std::vector<std::uint32_t> Index(Points.size());
  for (std::size_t I = 0; I < Index.size(); ++I) Index[I] = static_cast<std::uint32_t>(I);
  std::vector<TDataPoint> Objects;
  for (std::size_t I = 0; I < static_cast<std::size_t>(Count); ++I) {
    const std::size_t Pick = I + static_cast<std::size_t>(Random.NextReal() * static_cast<long double>(Index.size() - I));
    std::swap(Index[I], Index[Pick]);
    Objects.push_back(Points[Index[I]]);
  }
  return Objects;
}

// A draw keeps only the places it moved; it must be the same points, in the
// same order, as the shuffle of the whole index, from a large file or a small
// one, drawing all of it or a few, one draw after another on one thread.
TEST(FilePlacer, ASubsetIsTheShuffleOfAWholeIndex) {
  const std::shared_ptr<const TPoints> Large = Numbered(200000), Small = Numbered(300);
  const std::tuple<std::shared_ptr<const TPoints>, int, std::uint32_t> Cases[] = {
      {Large, 5000, 1}, {Large, 37, 2}, {Small, 300, 3}, {Small, 299, 4}, {Large, 4999, 5}, {Small, 1, 6}, {Small, 150, 7}};
  for (const auto& [Points, Count, Seed] : Cases) {
    const std::vector<TDataPoint> Drawn = Draw(TFilePlacer(Points, true, "pts.txt"), Count, Seed);
    const std::vector<TDataPoint> Expected = DrawFromWholeIndex(*Points, Count, Seed);
    ASSERT_EQ(Drawn.size(), Expected.size());
    EXPECT_EQ(std::memcmp(Drawn.data(), Expected.data(), Drawn.size() * sizeof(TDataPoint)), 0)
        << Count << " of " << Points->size();
  }
}

TEST(FilePlacer, ACountAboveTheFilesIsAnError) {
  const TFilePlacer Subset(Numbered(12), true, "pts.txt");
  EXPECT_EQ(Subset.ObjectCount(12), 12);
  try {
    Subset.ObjectCount(13);
    ADD_FAILURE();
  } catch (const EPointsFileError& Error) {
    EXPECT_STREQ(Error.what(), "\"pts.txt\" holds 12 points, fewer than the 13 objects asked for");
  }
}

TEST(SceneText, ReadsBackToTheBit) {
  TTrialState State;
  State.QueryX = 12.5;
  State.QueryY = 0.1 + 0.2;
  const std::vector<TDataPoint> Objects = {{0.1, 99.99999999999999}, {5e-324, 1e-300}, {0, 50}, {1.0 / 3, 2.0 / 3}};
  State.ObjectCount = static_cast<int>(Objects.size());
  std::copy(Objects.begin(), Objects.end(), State.Objects.begin());
  SetDecimalSeparator(',');
  const std::string Text = SceneText(State);
  SetDecimalSeparator('.');
  EXPECT_EQ(Text.substr(0, Text.find("\n0.1\t")), "# query\t12.5\t0.30000000000000004\nx\ty");
  std::optional<TDataPoint> Query;
  const TPoints Read = ReadPoints(Text, "scene.txt", MaxFilePoints, &Query);
  ASSERT_EQ(Read.size(), Objects.size());
  EXPECT_EQ(std::memcmp(Read.data(), Objects.data(), Objects.size() * sizeof(TDataPoint)), 0);
  ASSERT_TRUE(Query.has_value());
  EXPECT_EQ(Query->X, 12.5);
  EXPECT_EQ(Query->Y, 0.1 + 0.2);
}

TEST(SceneText, TheQueryLineMovesWithFitAndMustRead) {
  std::optional<TDataPoint> Query;
  TPoints Points = ReadPoints("# query\t15\t5\n# query point of another file\n10 0\n30 10\n", "q", MaxFilePoints, &Query);
  FitToDataSpace(Points, &Query);
  ASSERT_TRUE(Query.has_value());
  EXPECT_EQ(Query->X, 25);  // the box [10, 30] x [0, 10] to [0, 100] x [0, 50]
  EXPECT_EQ(Query->Y, 25);
  EXPECT_THROW(ReadPoints("# query\t1\n2 3\n", "q", MaxFilePoints, &Query), EPointsFileError);
  EXPECT_EQ(ReadPoints("# query\t1\n2 3\n", "q").size(), 1U);  // a comment to readers that take no query
}

}  // namespace
}  // namespace talvenor
