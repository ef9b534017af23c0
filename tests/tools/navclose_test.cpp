// navclose.exe as a process under Windows, against real top-level windows
// (the wine prefix uses the null graphics driver), and its resources.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "pe_image.h"
#include "test_support.h"

namespace hue::test {
namespace {

// Runs navclose.exe as a child process and checks which of this process's windows receives
// WM_CLOSE and how; the remaining tests read the executable's imports, icon and version block from
// its file. A window test creates its windows first, then calls runNavclose, which pumps messages
// while the child lives. The child's message is handled by recordingProc during that pumping and
// noted in received, which the test inspects afterwards. The handle in running lets recordingProc
// ask whether the child is still waiting for its answer.
const char navigatorTitle[] = "Nardix Window Navigator";

// Both parameters start at 1 so that the zeros a test expects can only have come from a real
// message.
struct Received {
    int closes = 0;
    WPARAM wParam = 1;
    LPARAM lParam = 1;
    bool senderWaiting = false;  // navclose had not ended while we handled it
};
// An entry appears when a window gets WM_CLOSE, but also when a test indexes a window that got
// none. Check size() or empty() before using [].
std::map<HWND, Received> received;
// Set only while runNavclose waits for the child, which also owns and closes the handle. When it
// is null, recordingProc skips its wait.
HANDLE running = nullptr;  // the navclose process being run

// Records WM_CLOSE, then closes like a real navigator would.
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        Received& r = received[window];
        ++r.closes;
        r.wParam = wParam;
        r.lParam = lParam;
        // A sent message keeps navclose waiting in SendMessage; a posted one
        // would let it end meanwhile.
        r.senderWaiting = running && WaitForSingleObject(running, 300) == WAIT_TIMEOUT;
        // The child's SendMessage returns only after this procedure does, so the window is already
        // gone when the child carries on.
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window is created without WS_VISIBLE, so it stays hidden but is still a top-level window
// with a title. If creation fails, the test is marked failed and null is returned.
HWND makeWindow(const char* title) {
    static const char className[] = "HueNavigatorStandIn";
    static bool registered = false;
    // A class name can be registered only once per process. The flag stays false after a failure,
    // so the next call tries again.
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = recordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className;
        registered = RegisterClassA(&windowClass) != 0;
    }
    HWND window = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr) << "CreateWindowEx: " << GetLastError();
    return window;
}

// Empties the queue without blocking. PeekMessage also delivers messages sent from other
// processes, straight to the window procedure, which is how a sent WM_CLOSE gets in.
void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Runs navclose.exe, dispatching our windows' messages until it ends; its
// exit code, or -1 if it did not end in time.
long long runNavclose(const std::string& arguments = "") {
    // CreateProcess gets no separate program name and takes it from this line, so the quotes keep
    // a directory with blanks in one piece.
    std::string commandLine = "\"" + host::programDirectory() + "navclose.exe\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "CreateProcess: " << GetLastError();
        return -1;
    }
    CloseHandle(process.hThread);
    // The child may already have sent its message, but this thread handles it only in pump(), so
    // recordingProc still finds the handle set.
    running = process.hProcess;
    const ULONGLONG deadline = GetTickCount64() + 30000;
    bool ended = false;
    while (!ended && GetTickCount64() < deadline) {
        // Wakes when the child ends (WAIT_OBJECT_0), when a message arrives (WAIT_OBJECT_0 + 1) or
        // when time runs out. QS_ALLINPUT includes sent messages; without pumping them the child
        // would stay blocked in SendMessage.
        const DWORD wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE,
                                                     static_cast<DWORD>(deadline - GetTickCount64()), QS_ALLINPUT);
        ended = wait == WAIT_OBJECT_0;
        pump();
    }
    if (!ended) TerminateProcess(process.hProcess, 0xdead);
    // Termination is asynchronous, so a killed child has to be waited for as well.
    WaitForSingleObject(process.hProcess, INFINITE);
    // Cleared before the last pump and before the handle is closed, so recordingProc cannot wait
    // on a closed handle.
    running = nullptr;
    pump();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // The wider return type keeps -1 apart from every exit code: 0xffffffff comes back as
    // 4294967295.
    return ended ? static_cast<long long>(code) : -1;
}

// Keeps track of the windows a test makes. Leftovers must go in TearDown, since a window still
// bearing the navigator title could be found by the next test's run; the shared records are
// cleared in SetUp.
class Navclose : public ::testing::Test {
protected:
    void SetUp() override { received.clear(); }
    void TearDown() override {
        for (HWND window : windows_) {
            if (IsWindow(window)) DestroyWindow(window);
        }
        pump();
    }
    HWND window(const char* title) {
        windows_.push_back(makeWindow(title));
        return windows_.back();
    }
    std::vector<HWND> windows_;
};

// Any arguments are ignored; the second run finds no navigator and sends nothing.
TEST_F(Navclose, SendsOneCloseWithZeroParametersAndASecondRunIsHarmless) {
    HWND navigator = window(navigatorTitle);
    EXPECT_EQ(runNavclose("/quit --help"), 0);
    // Must come before the lookup below, which would itself add an entry.
    ASSERT_EQ(received.size(), 1u);
    const Received& r = received[navigator];
    EXPECT_EQ(r.closes, 1);
    EXPECT_EQ(r.wParam, 0u);
    EXPECT_EQ(r.lParam, 0);
    EXPECT_TRUE(r.senderWaiting) << "the close request was not sent synchronously";
    EXPECT_FALSE(IsWindow(navigator));

    EXPECT_EQ(runNavclose(), 0);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received[navigator].closes, 1);
}

TEST_F(Navclose, OfTwoNavigatorWindowsOnlyOneIsAsked) {
    HWND first = window(navigatorTitle);
    HWND second = window(navigatorTitle);
    EXPECT_EQ(runNavclose(), 0);
    // The window that was not asked gets a fresh record with 0 closes, so the sum is 1 + 0 or 0 +
    // 1; closing both would give 2.
    EXPECT_EQ(received[first].closes + received[second].closes, 1);
    EXPECT_NE(IsWindow(first), IsWindow(second)) << "exactly one is left open";
}

// The title is matched whole, not as a prefix (nor the other way round).
TEST_F(Navclose, OtherTitlesReceiveNothing) {
    window("Nardix Window Navigator 2");
    window("Nardix Window Navigato");
    EXPECT_EQ(runNavclose(), 0);
    EXPECT_TRUE(received.empty());
    for (HWND w : windows_) EXPECT_TRUE(IsWindow(w));
}

TEST(NavcloseImage, WindowedProgramThatOnlyFindsAndSends) {
    const PeImage image = readPeImage(host::programDirectory() + "navclose.exe");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    // Whole sets are compared, so an additional DLL fails the test just as a missing one does. The
    // names are upper case because readPeImage converts them.
    EXPECT_EQ(importedDlls(image), (std::set<std::string>{"KERNEL32.DLL", "MSVCRT.DLL", "USER32.DLL"}));
    // No window of its own and no message loop: nothing else from USER32.
    EXPECT_EQ(image.imports.at("USER32.DLL"), (std::set<std::string>{"FindWindowA", "SendMessageA"}));
}

#pragma pack(push, 2)
// Packing to 2 bytes gives 4 + 4 + 4 + 2 = 14 bytes, as stored in the resource; default alignment
// would pad the entry to 16.
struct GroupIconEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    WORD id;
};
// The header takes 6 bytes and the entries follow directly, at offset 6.
struct GroupIcon {
    WORD reserved, type, count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

// Owns the mapping of the file. Views returned by resource() point into it and must not be used
// after the Module is gone.
class Module {
public:
    explicit Module(const std::string& path)
        : handle_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Module() {
        if (handle_) FreeLibrary(handle_);
    }
    HMODULE get() const { return handle_; }
    // The bytes of one resource, or an empty view.
    std::string_view resource(LPCSTR type, LPCSTR name) const {
        // FindResource takes the name before the type, the reverse of this method's own order.
        HRSRC found = FindResourceA(handle_, name, type);
        if (!found) return {};
        const void* data = LockResource(LoadResource(handle_, found));
        return data ? std::string_view(static_cast<const char*>(data), SizeofResource(handle_, found))
                    : std::string_view();
    }

private:
    HMODULE handle_;
};

// The last parameter carries the address of the caller's vector. Returning TRUE continues the
// enumeration.
BOOL CALLBACK collectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    reinterpret_cast<std::vector<LPCSTR>*>(names)->push_back(name);  // integer ids only here
    return TRUE;
}

TEST(NavcloseImage, SixteenBySixteenSixteenColourIcon) {
    const Module module(host::programDirectory() + "navclose.exe");
    ASSERT_NE(module.get(), nullptr) << GetLastError();
    std::vector<LPCSTR> groups;
    EnumResourceNamesA(module.get(), RT_GROUP_ICON, collectName, reinterpret_cast<LONG_PTR>(&groups));
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_TRUE(IS_INTRESOURCE(groups[0]));
    const std::string_view group = module.resource(RT_GROUP_ICON, groups[0]);
    // Exactly one entry, 6 + 14 = 20 bytes, confirmed before the bytes are read through the
    // struct.
    ASSERT_EQ(group.size(), 6 + sizeof(GroupIconEntry));
    const auto* directory = reinterpret_cast<const GroupIcon*>(group.data());
    EXPECT_EQ(directory->type, 1);
    ASSERT_EQ(directory->count, 1);
    const GroupIconEntry& entry = directory->entries[0];
    EXPECT_EQ(entry.width, 16);
    EXPECT_EQ(entry.height, 16);
    EXPECT_EQ(entry.colourCount, 16);
    EXPECT_EQ(entry.bitCount, 4);

    const std::string_view icon = module.resource(RT_ICON, MAKEINTRESOURCEA(entry.id));
    ASSERT_GE(icon.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, icon.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 16);
    EXPECT_EQ(header.biHeight, 32);  // the colour image and its mask
    EXPECT_EQ(header.biBitCount, 4);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // Header, 16 palette entries, 4-bit pixels, 1-bit mask rows padded to 4 bytes.
    EXPECT_EQ(icon.size(), 40u + 16 * 4 + 16 * 8 + 16 * 4);
    // The sum above is 40 + 64 + 128 + 64 = 296, and the directory entry must state the same size.
    EXPECT_EQ(entry.bytesInResource, icon.size());

    // And the system takes it for an icon of that size.
    HICON handle = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(icon.data())),
                                            static_cast<DWORD>(icon.size()), TRUE, 0x00030000, 16, 16, 0);
    ASSERT_NE(handle, nullptr) << GetLastError();
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(handle, &info));
    BITMAP bitmap = {};
    // A monochrome icon has no colour bitmap; its mask then holds both halves, one above the
    // other, hence a height of 32.
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 16);
    EXPECT_EQ(bitmap.bmHeight, info.hbmColor ? 16 : 32);
    // GetIconInfo hands out new bitmaps that the caller must delete in addition to the icon.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(handle);
}

TEST(NavcloseImage, VersionOneZeroZeroOneClosesTheTrayNavigator) {
    const std::string path = host::programDirectory() + "navclose.exe";
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << GetLastError();
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

    // VerQueryValue returns pointers into block, so block has to outlive them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xfeef04bdu);
    // Each half holds two 16-bit numbers: 0x00010000 is 1.0 and 0x00000001 is 0.1, together
    // 1.0.0.1.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_GE(length, 4u);
    char table[64];
    // Strings are filed under language and code page, four hex digits each: 0x0409 and 0x04e4
    // would give 040904e4.
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    // A string that cannot be found yields a marker text, so the comparison fails readably instead
    // of using a null pointer.
    auto text = [&](const char* name) {
        char* value = nullptr;
        UINT chars = 0;
        const std::string query = std::string(table) + name;
        if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) || !value)
            return std::string("<missing>");
        return std::string(value);
    };
    EXPECT_EQ(text("FileDescription"), "Closes the tray navigator application");
    EXPECT_EQ(text("FileVersion"), "1.0.0.1");
    EXPECT_EQ(text("ProductVersion"), "1.0.0.1");
    EXPECT_EQ(text("OriginalFilename"), "navclose.exe");
}

}  // namespace
}  // namespace hue::test
