// The GL driver is loaded and unloaded by SDL at run time; what it keeps at exit cannot even be
// named once it is gone. Leak checks stay on for every other test binary.

extern "C" const char* __asan_default_options();  // NOLINT(bugprone-reserved-identifier): sanitizer hook
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
