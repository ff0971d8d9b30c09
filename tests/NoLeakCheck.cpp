// Mesa's CPU renderer keeps allocations made from its generated code until the process ends, and
// the leak checker cannot see through that code to tell them apart; GPU tests run without it.
extern "C" const char *__lsan_default_options() { return "detect_leaks=0"; }
