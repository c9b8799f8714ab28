/*
 * Opens a shared library with dlopen and finds its functions with dlsym; either failure throws an
 * Error naming the library.
 */
#include "outline/Library.h"

#include <dlfcn.h>

#include <utility>

#include "outline/Errors.h"

namespace vellumo {

SharedLibrary::SharedLibrary(const char* file, std::string name, const std::string& needs)
    : handle_(::dlopen(file, RTLD_NOW | RTLD_LOCAL)), name_(std::move(name)) {
    // RTLD_NOW resolves every symbol at open, so unresolved ones fail here.
    if (!handle_) throw Error(needs + " the " + name_ + " library: " + ::dlerror());
}

void* SharedLibrary::address(const char* symbol) const {
    void* fn = ::dlsym(handle_, symbol);
    if (!fn) throw Error("the " + name_ + " library lacks " + symbol);
    return fn;
}

} // namespace vellumo
