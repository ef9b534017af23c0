// navclose: asks the tray navigator to quit by sending its main window the
// standard close request. It opens no window of its own and runs no message
// loop; the command line is ignored.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {
// The whole title, matched exactly (not as a prefix), window class unknown.
const char navigatorTitle[] = "Nardix Window Navigator";
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (HWND navigator = FindWindowA(nullptr, navigatorTitle)) {
        // Synchronous, so we return only after the navigator has handled it
        // (including any question it asks its user); one message, no retry.
        SendMessageA(navigator, WM_CLOSE, 0, 0);
    }
    return 0;
}
