// Linked into capsum's Linux shared objects (libcapsum.so.1, the Python
// extension) so that they load on glibc 2.17 and later, not only on the glibc
// they were built on.
//
// The C++ runtime is linked in statically (so that any host's libstdc++, or
// none, will do); built against a recent glibc, its reference-counting code
// asks glibc's __libc_single_threaded (glibc 2.32) whether it may skip
// atomic instructions.  This definition, local to the shared object, answers
// "no" for good: always atomic, which is right in any process, and no glibc
// symbol newer than 2.17 is needed.  (The unwinder is the other one that
// needs a recent glibc, _dl_find_object of 2.35, when libgcc is linked in
// statically: the shared objects link libgcc_s.so.1 instead, which every
// glibc system has.)
#include <cstddef>  // for __GLIBC__ (glibc's <features.h>)

#if defined(__linux__) && defined(__GLIBC__)
extern "C" {
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;
}
#endif
