// The web engine keeps what it sets up once per process (its context, its types) until the process
// ends; built into each test program that shows web pages, so the sanitizer run needs no environment.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libWPEWebKit-1.1.so\n"; }
