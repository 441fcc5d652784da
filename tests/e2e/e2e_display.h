#pragma once

// A virtual X display of its own and xdotool on it, for tests that drive the real program with
// a mouse and a keyboard.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "support/test_waits.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Xvfb picks a free display number and tells it.
class TVirtualDisplay {
public:
    bool Start()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return false;
        FProcess.start(xvfb, {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        if (!FProcess.waitForStarted(5000))
            return false;
        QByteArray said;
        WaitFor([&] {
            said += FProcess.readAllStandardOutput();
            return said.contains('\n') || FProcess.state() == QProcess::NotRunning;
        }, 30000);
        bool ok = false;
        const int number = said.trimmed().toInt(&ok);
        if (!ok)
            return false;
        Name = QStringLiteral(":%1").arg(number);
        return true;
    }
    ~TVirtualDisplay()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(5000))
                FProcess.kill();
        }
    }
    QString Name;

private:
    QProcess FProcess;
};

// One xdotool call; answers its output.
inline QString XDo(const QString& display, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("LC_ALL", "C.UTF-8");  // window names are UTF-8
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline bool HasDisplayTools()
{
    return !QStandardPaths::findExecutable("xdotool").isEmpty() && !QStandardPaths::findExecutable("Xvfb").isEmpty();
}

// The title of a window, as the window manager would show it.
inline QString WindowTitle(const QString& display, const QString& windowId)
{
    return XDo(display, {"getwindowname", windowId});
}

namespace e2e_detail {
inline xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return atom;
}
} // namespace e2e_detail

// Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW); the
// virtual display has no window manager, so nothing else would send it.
inline bool AskWindowToClose(const QString& display, const QString& windowId)
{
    bool ok = false;
    const xcb_window_t window = static_cast<xcb_window_t>(windowId.toULongLong(&ok));
    if (!ok)
        return false;
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = e2e_detail::Atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = e2e_detail::Atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(c, sent);
    const bool delivered = error == nullptr && event.type != XCB_ATOM_NONE && event.data.data32[0] != XCB_ATOM_NONE;
    free(error);
    xcb_disconnect(c);
    return delivered;
}
