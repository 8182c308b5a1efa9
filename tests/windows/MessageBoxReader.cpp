// A Windows program the Windows tests run beside the game under Wine: it
// waits for the game's message box (a dialog titled "Quillmoor"), writes the
// box's text to standard output in UTF-8 and presses its OK button, as the
// player would. Exit status 1 when no box appeared within a minute.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK keepStaticText(HWND child, LPARAM found)
{
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    if (lstrcmpiW(className, L"Static") != 0)
        return TRUE;
    wchar_t text[4096] = {};
    if (GetWindowTextW(child, text, 4096) > 0)
        *reinterpret_cast<std::wstring*>(found) = text;
    return TRUE;
}

std::string utf8(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace

int main()
{
    for (int attempt = 0; attempt < 600; ++attempt) {
        const HWND box = FindWindowW(L"#32770", L"Quillmoor");
        if (box != nullptr) {
            Sleep(500); // the box fills in its text once it shows
            std::wstring text;
            EnumChildWindows(box, keepStaticText, reinterpret_cast<LPARAM>(&text));
            std::fputs(utf8(text).c_str(), stdout);
            std::fflush(stdout);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}
