#pragma once
// A shared library opened the first time one of its functions is needed,
// not linked: a command pays for loading and relocating every library it is
// linked to before it starts, whether it uses it or not, and most commands
// write no PNG or GIF, draw nothing smooth and read no drawing.
//
//     struct PngApi { decltype(&png_create_write_struct) create_write_struct; ... };
//     const PngApi& png() {
//         static const PngApi api = [] {
//             const SharedLibrary lib("libpng16.so.16", "PNG", "PNG frames need");
//             PngApi a{};
//             lib.load(a.create_write_struct, "png_create_write_struct");
//             ...
//             return a;
//         }();
//         return api;
//     }
#include <string>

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

} // namespace vellumo
