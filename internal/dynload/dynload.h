#pragma once

// Linux only: shared libraries opened at run time. A library that the first
// pages never need (the HTTP client, the keyring) is mapped and relocated
// the first time it is used rather than before main(), which keeps it off
// the start-up path.

#include <expected>
#include <string>

// Errors are plain texts, so this package needs nothing of the program's own
// and every other package may use it; callers turn them into their errors.
namespace dynload {

// An opened library. It stays loaded until the process ends: the libraries
// loaded this way keep global state (GLib's type system, libcurl's global
// init) that cannot be safely torn down while other code may still use it.
class Library {
public:
    // Opens the library by its file name, e.g. "libcurl.so.4", binding all
    // of its symbols at once so a missing one fails here, not in a call.
    static std::expected<Library, std::string> Open(const std::string& soname);

    // The address of the named function of the library or of a library it
    // depends on; null when there is none.
    void* Find(const char* name) const;

    const std::string& Name() const { return soname_; }

private:
    Library(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
    void* handle_;
    std::string soname_;
};

// Fills a table of function pointers from one library and keeps the first
// missing name, so a loader lists its functions without a check per line.
class Binder {
public:
    explicit Binder(const Library& library) : library_(library) {}

    template <class F>
    void operator()(F*& fn, const char* name)
    {
        fn = reinterpret_cast<F*>(library_.Find(name));
        if (fn == nullptr && missing_.empty()) {
            missing_ = name;
        }
    }

    // Fails naming the library and the first function it lacks.
    std::expected<void, std::string> Done() const;

private:
    const Library& library_;
    std::string missing_;
};

}  // namespace dynload
