// canvasscript SCRIPT.txt...: runs canvas scripts on the program's own canvas.
// For DIR/SCRIPT.txt it writes DIR/SCRIPT.NAME for every save and
// DIR/SCRIPT.pixels with the recorded pixels.
#include <fstream>
#include <iostream>
#include <sstream>

#include "CanvasScript.h"
#include "graphics/TBitmap.h"
#include "picture/BmpWriter.h"

// A script that fails does not stop the ones after it; the exit code is 1 if at least one failed.
int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path script(argv[i]);
    std::ifstream in(script, std::ios::binary);
    if (!in) {
      std::cerr << script.string() << ": cannot read\n";
      ++failures;
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::filesystem::path folder = script.parent_path();
    // Only the last extension is dropped: for a/b.txt the stem is a/b, and a save named x.bmp goes
    // to a/b.x.bmp.
    const std::string stem = (folder / script.stem()).string();
    const CanvasScriptResult r = runCanvasScript(text.str(), folder, pictureFileLoader());
    // Written before r.ok is looked at, so a script that fails halfway still leaves the saves and
    // pixels it had recorded up to the failing line.
    for (const auto& [name, bmp] : r.saved) {
      std::ofstream out(stem + "." + name, std::ios::binary | std::ios::trunc);
      writeBmp(*bmp, [&out](const std::uint8_t* d, std::size_t n) {
        out.write(reinterpret_cast<const char*>(d), static_cast<std::streamsize>(n));
      });
    }
    std::ofstream pixels(stem + ".pixels", std::ios::trunc);
    for (const std::string& l : r.pixelLines) pixels << l << '\n';
    if (!r.ok) {
      std::cerr << script.string() << ": " << r.error << '\n';
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
