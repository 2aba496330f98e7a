// The canvas against the platform's graphics interface: every case of the
// conformance corpus runs through the canvas script interpreter, and every
// bitmap it saves and every pixel it records must equal what the platform
// produced for the same script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CanvasScript.h"
#include "graphics/TBitmap.h"
#include "picture/BmpReader.h"

namespace fs = std::filesystem;

namespace {
const fs::path kCases = fs::path(PIKOLOR_TEST_DATA) / "conformance";

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kCases)) {
    if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();  // the platform's files end lines with CR LF
    out.push_back(l);
  }
  return out;
}

// "" when the two bitmaps show the same colours everywhere; else the size
// difference, or the count and the first differing pixels.
std::string differences(const TBitmap& actual, const TBitmap& expected) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return "size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) + ", expected " +
           std::to_string(expected.Width()) + "x" + std::to_string(expected.Height());
  }
  std::string first;
  int count = 0;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      const TColor a = actual.PixelColor(x, y), e = expected.PixelColor(x, y);
      if (a == e) continue;
      if (count++ < 12) {
        first += "\n    (" + std::to_string(x) + ", " + std::to_string(y) + "): " + hex6(a) + ", expected " + hex6(e);
      }
    }
  }
  return count ? std::to_string(count) + " pixels differ, first:" + first : "";
}
}  // namespace

class Conformance : public testing::TestWithParam<std::string> {};

TEST_P(Conformance, MatchesThePlatform) {
  const std::string name = GetParam();
  const CanvasScriptResult r = runCanvasScript(readText(kCases / (name + ".txt")), kCases, pictureFileLoader());
  EXPECT_TRUE(r.ok) << r.error;

  bool compared = false;
  for (const auto& e : fs::directory_iterator(kCases)) {
    const std::string file = e.path().filename().string();
    if (file.rfind(name + ".", 0) != 0) continue;
    const std::string suffix = file.substr(name.size() + 1);
    if (suffix == "txt") continue;
    compared = true;
    if (suffix == "pixels") {
      const std::vector<std::string> expected = lines(readText(e.path()));
      std::string diff;
      for (std::size_t i = 0; i < std::max(expected.size(), r.pixelLines.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        const std::string got = i < r.pixelLines.size() ? r.pixelLines[i] : "(none)";
        if (want != got) diff += "\n    line " + std::to_string(i + 1) + ": " + got + ", expected " + want;
      }
      EXPECT_EQ(diff, "") << file;
      continue;
    }
    // The runner writes each save under its name; a later save replaces an earlier one.
    const auto saved = std::find_if(r.saved.rbegin(), r.saved.rend(),
                                    [&suffix](const auto& s) { return s.first == suffix; });
    if (saved == r.saved.rend()) {
      ADD_FAILURE() << file << ": the script saved no " << suffix;
      continue;
    }
    const std::string bytes = readText(e.path());
    TBitmap expected;
    readBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), expected);
    EXPECT_EQ(differences(*saved->second, expected), "") << file;
  }
  EXPECT_TRUE(compared) << "no expected output for " << name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, Conformance, testing::ValuesIn(caseNames()), testName);
