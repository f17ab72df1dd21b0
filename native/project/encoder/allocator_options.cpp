// The heap tests ask for blocks no heap can give and expect a failed allocation, not an abort.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
