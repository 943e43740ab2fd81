#include <windowsx.h>

#include "frame/caption_rules.hpp"
#include "frame/caption_state.hpp"
#include "frame/win32/caption_subclass.hpp"
#include "platform/os_error.hpp"

namespace hub::frame::win32 {

namespace {

int frame_thickness() { return GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER); }

bool maximised(HWND window) { return IsZoomed(window) != FALSE; }

LRESULT calculate_size(HWND window, WPARAM wparam, LPARAM lparam) {
    if (wparam == 0 || lparam == 0) return DefSubclassProc(window, WM_NCCALCSIZE, wparam, lparam);
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
    // On entry the first rectangle is the proposed window rectangle; the default turns it into the
    // client rectangle, below the caption.
    const LONG window_top = params->rgrc[0].top;
    const LRESULT result = DefSubclassProc(window, WM_NCCALCSIZE, wparam, lparam);
    params->rgrc[0].top = client_top(window_top, maximised(window), frame_thickness());
    return result;
}

CaptionState& state_of(DWORD_PTR reference) { return *reinterpret_cast<CaptionState*>(reference); }

LRESULT hit_test(HWND window, LPARAM lparam, CaptionState& state) {
    const LRESULT system = DefSubclassProc(window, WM_NCHITTEST, 0, lparam);
    if (system != HTCLIENT) return system;  // the side and bottom borders stay the system's
    // Screen coordinates, signed: a monitor left of or above the main one has negative ones.
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ScreenToClient(window, &point);
    FrameMetrics metrics{};
    if (!state.max_button.contains(point.x, point.y)) {
        RECT client{};
        metrics = {.frame_thickness = frame_thickness(),
                   .maximised = maximised(window),
                   .client_width = GetClientRect(window, &client) ? client.right - client.left : 0};
    }
    const CaptionHit hit = caption_hit(state.max_button, point.x, point.y, metrics);
    state.hovered = hit == CaptionHit::MaxButton;
    switch (hit) {
        case CaptionHit::MaxButton:
            return HTMAXBUTTON;
        case CaptionHit::Top:
            return HTTOP;
        case CaptionHit::TopLeft:
            return HTTOPLEFT;
        case CaptionHit::TopRight:
            return HTTOPRIGHT;
        case CaptionHit::Client:
            break;
    }
    return HTCLIENT;
}

}  // namespace

LRESULT CALLBACK caption_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR /*id*/,
                                   DWORD_PTR reference) {
    switch (message) {
        case WM_NCCALCSIZE:
            return calculate_size(window, wparam, lparam);
        case WM_NCHITTEST:
            return hit_test(window, lparam, state_of(reference));
        case WM_NCMOUSEMOVE:
            state_of(reference).hovered = wparam == HTMAXBUTTON;
            break;
        case WM_NCLBUTTONDOWN:
            // The system's own press on a caption button would run its tracking loop and draw a button
            // that is not there; the release below does the click.
            if (wparam == HTMAXBUTTON) return 0;
            break;
        case WM_NCLBUTTONUP:
            if (wparam == HTMAXBUTTON) {
                PostMessageW(window, WM_SYSCOMMAND, maximised(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
                return 0;
            }
            break;
        case WM_NCMOUSELEAVE:
            state_of(reference).hovered = false;
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

Result<void> install_caption(HWND window, CaptionState& state) {
    // A handle that names no window (never had one, or it is gone) gets the system's own text for it.
    if (!IsWindow(window)) return platform::os_failure(ERROR_INVALID_WINDOW_HANDLE);
    if (!SetWindowSubclass(window, caption_procedure, subclass_id, reinterpret_cast<DWORD_PTR>(&state)))
        return platform::last_os_failure();
    // The frame change makes Windows send WM_NCCALCSIZE again now, so the caption strip goes without a
    // resize.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return {};
}

unsigned window_dpi(HWND window) { return GetDpiForWindow(window); }

}  // namespace hub::frame::win32
