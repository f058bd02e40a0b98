// The web engine keeps a few small allocations of its process-wide state until the process ends;
// LeakSanitizer is told so for the tests that start it (read only in sanitizer builds).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libWPEWebKit-1.1.so\n"; }
