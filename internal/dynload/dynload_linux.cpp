#include "dynload/dynload.h"

#include <dlfcn.h>

namespace dynload {

std::expected<Library, std::string> Library::Open(const std::string& soname)
{
    // RTLD_LOCAL: the library's symbols are reached through this handle
    // only, so they never take the place of another library's.
    void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        return std::unexpected(soname + " could not be loaded: " + (why != nullptr ? why : "unknown failure"));
    }
    return Library(handle, soname);
}

void* Library::Find(const char* name) const
{
    return ::dlsym(handle_, name);
}

std::expected<void, std::string> Binder::Done() const
{
    if (missing_.empty()) {
        return {};
    }
    return std::unexpected(library_.Name() + " lacks the function " + missing_ + " (a newer version is needed)");
}

}  // namespace dynload
