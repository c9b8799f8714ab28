#pragma once
// A library the program calls only for some of its work (PNG, GIF, smooth
// frames, drawings read): in the window, opened the first time one of its
// functions is needed, not linked, since a program pays for loading and
// relocating every shared library it is linked to before it starts, whether
// it uses it or not. The command line is linked as one file with the
// libraries in it (VELLUMO_LINKED_LIBRARIES): there a function is simply
// where the linker put it, and nothing is opened.
//
//     struct PngApi { decltype(&png_create_write_struct) create_write_struct; ... };
//     const PngApi& png() {
//         static const PngApi api = [] {
//             const LoadedLibrary lib("libpng16.so.16", "PNG", "PNG frames need");
//             PngApi a{};
//             VELLUMO_LOAD(lib, a.create_write_struct, png_create_write_struct);
//             ...
//             return a;
//         }();
//         return api;
//     }
#include <string>
#include <type_traits>

namespace vellumo {

class SharedLibrary {
public:
    // Opens `file` (its soname), kept open for the life of the process.
    // Throws Error "<needs> the <name> library: <why>" when it cannot be.
    SharedLibrary(const char* file, std::string name, const std::string& needs);

    // Sets fn to the library's function `symbol`; Error "the <name> library
    // lacks <symbol>" when it has none.
    template <typename Fn> void load(Fn& fn, const char* symbol) const {
        fn = reinterpret_cast<Fn>(address(symbol));
    }

private:
    void* address(const char* symbol) const;

    void* handle_;
    std::string name_;
};

#ifdef VELLUMO_LINKED_LIBRARIES
// The libraries are part of the program: there is nothing to open.
struct LinkedLibrary {
    template <typename... Names> explicit LinkedLibrary(const Names&...) {}
};
using LoadedLibrary = LinkedLibrary;
#define VELLUMO_LOAD(library, fn, symbol) ((void)(library), (fn) = &symbol)
#else
using LoadedLibrary = SharedLibrary;
// The function's type is checked against the header's, unevaluated, so
// that the library is still not linked.
#define VELLUMO_LOAD(library, fn, symbol)                                                          \
    do {                                                                                           \
        static_assert(std::is_same_v<decltype(fn), decltype(&symbol)>);                            \
        (library).load(fn, #symbol);                                                               \
    } while (false)
#endif

} // namespace vellumo
