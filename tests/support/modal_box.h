#pragma once

// The message boxes the window opens, answered from within their own event
// loop.

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace tavrin {

// What becomes of the box once `answer` has returned: left to what the
// answer did (keys sent through the X server reach it only afterwards), or
// closed if it is still up, so that a failed assertion in the answer cannot
// leave the test waiting in the box.
enum class AfterTheAnswer { LeaveTheBox, CloseTheBox };

// Runs `answer` on the next modal box once it is up, from within the box's
// own event loop. The watch lives no longer than `context`.
inline void whenModal(QObject* context, std::function<void(QWidget*)> answer,
                      AfterTheAnswer after = AfterTheAnswer::LeaveTheBox)
{
    auto* timer = new QTimer(context);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, context, [timer, answer = std::move(answer), after] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            const QPointer<QWidget> box = modal;
            answer(modal);
            if (after == AfterTheAnswer::CloseTheBox && box && box->isVisible())
                box->close();
        }
    });
    timer->start();
}

} // namespace tavrin
