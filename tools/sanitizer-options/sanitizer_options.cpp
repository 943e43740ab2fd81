// Linked into every program of a sanitizer build. Tests start these programs with environments of their own
// (hub-invoke with only PATH), so the sanitizers' options cannot come from the environment: they are built
// in here. A finding stops the program at once, and its report goes to a file in the build folder's
// "sanitizer-reports" (HUB_SANITIZER_REPORTS), where the test script looks, as well as failing the test
// that started the program.

#if !defined(HUB_SANITIZER_REPORTS) || !defined(HUB_THREAD_SUPPRESSIONS)
#error "HUB_SANITIZER_REPORTS names the folder the reports go to, HUB_THREAD_SUPPRESSIONS ThreadSanitizer's exceptions"
#endif

// Paths are quoted: a space or a colon would end an unquoted option.
#define HUB_SANITIZER_LOG(name) "log_path='" HUB_SANITIZER_REPORTS "/" name "'"

extern "C" {

// The runtimes look these up by name; each answers the options of one sanitizer.
const char* __asan_default_options() { return "halt_on_error=1:" HUB_SANITIZER_LOG("address"); }
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1:" HUB_SANITIZER_LOG("undefined"); }
const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:suppressions='" HUB_THREAD_SUPPRESSIONS
           "':" HUB_SANITIZER_LOG("thread");
}
}
