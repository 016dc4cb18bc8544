// Font configuration keeps a cache for the whole process that it never frees; the leak checker
// of the sanitizer build reads this list through its documented hook. Linked into the
// sanitizer builds of the programs and tests that start Qt (tvRun draws with it).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// A run's standard error is part of what tests compare: the list of suppressions used stays
// out of it.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
