// The least a C++ command that answers --version does: the baseline of
// vellumo-cli's start-up, built and linked as it is (one file, the C and C++
// runtimes in it, and the libraries it links in: a static link takes in only
// what is called, so their entry points are called here on a way that is
// never taken), so that what is left is the command's own.
#include <cairo.h>
#include <expat.h>
#include <gif_lib.h>
#include <png.h>

#include <iostream>

int main(int argc, char**) {
    if (argc > 1000) {
        cairo_destroy(cairo_create(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)));
        png_destroy_write_struct(nullptr, nullptr);
        EGifCloseFile(EGifOpen(nullptr, nullptr, nullptr), nullptr);
        XML_ParserFree(XML_ParserCreateNS(nullptr, ':'));
    }
    std::cout << "vellumo-cli 0.0.0\n";
    return 0;
}
