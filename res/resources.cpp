// The resources of this library (icon.ico, the translations) are compiled in
// by CMake; this file only gives the library a body.
namespace kestavo {
int resources_library_anchor = 0;
} // namespace kestavo
