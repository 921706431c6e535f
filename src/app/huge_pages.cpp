/*
 * Puts the malloc tunable into the environment, after any tunables already there, and runs the
 * same executable again; finding the tunable present stops a further restart.
 */
#include "app/huge_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

void RestartWithHugePages(char** argv) {
  static constexpr char kHugePages[] = "glibc.malloc.hugetlb=1";
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;  // set already
  const std::string value =
      tunables && *tunables ? std::string(tunables) + ':' + kHugePages : std::string(kHugePages);
  if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
  // Returns only on failure; the caller then simply carries on.
  execv("/proc/self/exe", argv);
}
