// Included before every libhue source of the WebAssembly module (hue.wasm).
// The module has one thread and no exceptions: libc++ for wasm32-wasi is
// built without threads (no <mutex>) and libc++abi without exceptions (no
// __cxa_throw). The core's few uses of both are meant for those that exist
// elsewhere; here a lock has no one to wait for, and an allocation that
// fails ends in a trap the JavaScript side turns into an error (see
// web/index.js), so a handler for std::bad_alloc can never run.
#pragma once

#if defined(__cplusplus)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(_LIBCPP_HAS_NO_THREADS)
namespace std {
// A lock that never waits: there is no other thread.
class mutex {
public:
    constexpr mutex() noexcept = default;
    mutex(const mutex&) = delete;
    mutex& operator=(const mutex&) = delete;
    void lock() noexcept {}
    bool try_lock() noexcept { return true; }
    void unlock() noexcept {}
};
template <class Mutex>
class lock_guard {
public:
    explicit lock_guard(Mutex& m) : m_(m) { m_.lock(); }
    ~lock_guard() { m_.unlock(); }
    lock_guard(const lock_guard&) = delete;
    lock_guard& operator=(const lock_guard&) = delete;

private:
    Mutex& m_;
};
}  // namespace std
#endif

#if !defined(__cpp_exceptions)
// try { A } catch (const std::bad_alloc&) { B }  ->  if (true) { A } else { B }
#define try if (true)
#define catch(...) else
#endif
#endif
