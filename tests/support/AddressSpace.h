// For the tests of memory that runs out: how much address space the process
// takes now, to set a limit a little above it (RLIMIT_AS).
#pragma once

#include <fstream>
#include <string>

inline long addressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key) {
    if (key == "VmSize:") {
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}
