// Chromium inside Qt WebEngine frees some of its objects with a sized
// delete of a base type; AddressSanitizer would stop every film played there,
// in code that is not ours.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
