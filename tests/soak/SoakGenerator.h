// Random events for the soak, drawn from one seed. What comes next depends
// on the model's state only as a person's next step depends on what is on
// the screen: a held button is moved and released again, a drag mostly
// moves a little, and so on. The run passes through phases (mostly drawing,
// mostly undoing, mostly selecting and pasting, files, long drawing without
// undo that fills the history) so that each part gets its long stretches.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "SoakEvent.h"
#include "SoakModel.h"

namespace soak {

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  // The next event; usable tells which points the window can be given.
  Event next(const Model& m, const std::function<bool(int, int)>& usable);

 private:
  enum class Phase { Mixed, Drawing, Undoing, Clipboard, Files, Marathon };

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int pick(const double* weights, int n);
  int pick(std::initializer_list<double> weights) { return pick(weights.begin(), static_cast<int>(weights.size())); }
  void nextPhase();

  void picturePoint(const Model& m, int& x, int& y);
  void neutralPoint(const Model& m, int& x, int& y);
  void dragPoint(const Model& m, int& x, int& y);
  int command(bool menu);
  Event pointer(const Model& m);
  Event held(const Model& m);
  Event key();
  Event clipboard(const Model& m);

  std::mt19937_64 rng_;
  Phase phase_ = Phase::Mixed;
  long phaseLeft_ = 0;
};

}  // namespace soak
