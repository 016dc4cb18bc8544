// Font configuration keeps a cache for the whole process that it never frees; the leak checker
// of the sanitizer build reads this list through its documented hook.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
