// fontconfig's configuration parser loses one small block per process; it is not ours to
// free, and it would fail every sanitizer run that draws text. Unused without sanitizers.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
