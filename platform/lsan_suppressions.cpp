// Font configuration keeps a cache for the whole process that it never frees; the leak checker
// of the sanitizer build reads this list through its documented hook. Linked into the
// sanitizer builds of the programs and tests that start Qt (tvRun draws with it).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// A run's standard error is part of what tests compare: the list of suppressions used stays
// out of it. The sanitizer of this compiler, when it follows the thread-local blocks a loaded
// library gets on first use, takes a block the allocator happens to place 16 bytes past a page
// start for one with the C library's header and records a range read from that "header": the
// leak check then crashes at exit, depending only on where earlier allocations put things.
// Not following them loses nothing: the blocks are heap blocks the C library's table of them
// points to, which the check reaches from the thread's static storage.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:intercept_tls_get_addr=0";
}
