// One Tavrin in each Windows session. The first start holds a named mutex in
// the session's own namespace and, once its window exists, a message-only
// window that later starts find by its class. A later start lets the running
// one take the foreground (which Windows grants only to the process the user
// just started, or one it names), asks it to come to the front, and ends.

#include <windows.h>

#include "single_instance.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace tavrin {
namespace {

// Local\ is this session's namespace: another user's Tavrin, or the same
// user's in another session, is not reached.
constexpr wchar_t RunningName[] = L"Local\\org.tavrin.Tavrin.running";
constexpr wchar_t AnswerClass[] = L"org.tavrin.Tavrin.LaterStarts";
constexpr wchar_t ToFrontMessage[] = L"org.tavrin.Tavrin.toFront";

// What the running one answers, so that a window of another program that
// happens to take the class name is not taken for it.
constexpr LRESULT Answered = 0x54617672;

// How long a later start waits for the running one: its window may still be
// on the way up, and the mutex is taken before Qt starts.
constexpr DWORD WaitForRunningMs = 10000;
constexpr DWORD AnswerTimeoutMs = 2000;
constexpr DWORD LookAgainMs = 50;

// Held for the whole life of the process; the system lets it go at the end.
HANDLE running = nullptr;
QPointer<QWidget> answering;

UINT toFrontMessage()
{
    static const UINT message = RegisterWindowMessageW(ToFrontMessage);
    return message;
}

// The window, or the box it has open, in front with the keyboard. Done from
// Qt's event loop, not inside the message the later start sent.
void comeToFront()
{
    if (!answering)
        return;
    if (answering->isMinimized())
        answering->showNormal();
    answering->show();
    answering->raise();
    answering->activateWindow();
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr)
        front = answering.data();
    front->raise();
    front->activateWindow();
    SetForegroundWindow(reinterpret_cast<HWND>(front->winId()));
}

LRESULT CALLBACK answer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == toFrontMessage() && message != 0) {
        // A window already closed, its program on the way out, does not
        // answer: the later start then waits for it to end and opens its
        // own.
        if (!answering || !answering->isVisible())
            return 0;
        QMetaObject::invokeMethod(qApp, comeToFront, Qt::QueuedConnection);
        return Answered;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Whether the start that held the mutex has ended: it is then this one's.
bool runningOneGone()
{
    const DWORD state = WaitForSingleObject(running, 0);
    return state == WAIT_OBJECT_0 || state == WAIT_ABANDONED;
}

} // namespace

// The named mutex answers at once.
void lookForRunningCopy() {}

bool bringRunningToFront()
{
    // Initially owned by this thread when it is the first; the main thread
    // lives as long as the process.
    running = CreateMutexW(nullptr, TRUE, RunningName);
    if (running == nullptr)
        return false; // nothing to tell by: start as usual
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return false;

    const UINT message = toFrontMessage();
    const ULONGLONG deadline = GetTickCount64() + WaitForRunningMs;
    while (message != 0 && !runningOneGone()) {
        if (const HWND answerer = FindWindowExW(HWND_MESSAGE, nullptr, AnswerClass, nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(answerer, &process);
            AllowSetForegroundWindow(process);
            DWORD_PTR reply = 0;
            if (SendMessageTimeoutW(answerer, message, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, AnswerTimeoutMs, &reply) !=
                    0 &&
                static_cast<LRESULT>(reply) == Answered)
                return true;
        }
        if (GetTickCount64() >= deadline)
            break;
        Sleep(LookAgainMs);
    }
    // The running one ended, or never answered: this start opens its own
    // window and answers the starts after it.
    return false;
}

void answerLaterStarts(QWidget& window)
{
    answering = &window;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = answer;
    kind.hInstance = instance;
    kind.lpszClassName = AnswerClass;
    if (RegisterClassExW(&kind) == 0)
        return;
    const HWND answerer = CreateWindowExW(0, AnswerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    // A running Tavrin started with more rights (from an installer run as
    // administrator) still hears the user's later starts.
    if (answerer != nullptr)
        ChangeWindowMessageFilterEx(answerer, toFrontMessage(), MSGFLT_ALLOW, nullptr);
}

} // namespace tavrin
