/*
 * Starts a separate program in each constructor and kills it in the destructor, so its window
 * lasts as long as the object; the X client also waits until its window can be found, the Wayland
 * one only until its process has started.
 */
#include "other_clients.h"

#include "desktop_seat.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {

OtherClient::OtherClient(QPoint at)
{
    process_.start(QStringLiteral("xmessage"), {"-name", "tavrin-other-client", "-geometry",
                                                QStringLiteral("+%1+%2").arg(at.x()).arg(at.y()), "another program"});
    EXPECT_TRUE(process_.waitForStarted(PatientMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // A started process need not have its window up yet, so each round searches afresh; a
            // failed search leaves the id empty and the wait goes on.
            QProcess search;
            search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--classname", "tavrin-other-client"});
            search.waitForFinished(PatientMs);
            window_ =
                search.exitCode() == 0 ? QString::fromLatin1(search.readAllStandardOutput()).trimmed() : QString();
            return !window_.isEmpty();
        },
        PatientMs))
        << "the other client's window does not show";
}

OtherClient::~OtherClient()
{
    process_.kill();
    process_.waitForFinished(PatientMs);
}

OtherWaylandClient::OtherWaylandClient()
{
    process_.start(QStringLiteral("weston-eventdemo"), {"--title=another program", "--width=80", "--height=60"});
    EXPECT_TRUE(process_.waitForStarted(PatientMs));
}

OtherWaylandClient::~OtherWaylandClient()
{
    process_.kill();
    process_.waitForFinished(PatientMs);
}

} // namespace tavrin
