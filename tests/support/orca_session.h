#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>

// Runs the event loop until `condition` holds or `timeout` has passed, and
// returns whether it holds. Unlike QTest::qWaitFor, which sleeps between
// rounds, this answers every call from the screen reader at once: Orca asks
// the window hundreds of questions a key, each waiting for its answer.
bool runEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The real Orca screen reader for a test, and what it speaks. Needs an X
// server and a D-Bus session with the AT-SPI bus (tools/with-x-server
// --accessibility). Speech goes to speech-dispatcher's dummy output; what
// Orca says is read from its debug log, where every utterance is a line
//   HH:MM:SS.ffffff - SPEECH OUTPUT: 'Next push button.'{...voice...}
// Every wait runs the caller's event loop, so the window under test keeps
// answering Orca's questions, and ends at a deadline, never after a fixed
// sleep.
class OrcaSession {
public:
    // Generous: Orca and the window compete with everything else on a busy
    // machine, and a wait that is met returns at once.
    static constexpr std::chrono::milliseconds Patience{90'000};

    explicit OrcaSession(QString launcher);
    ~OrcaSession();
    OrcaSession(const OrcaSession&) = delete;
    OrcaSession& operator=(const OrcaSession&) = delete;

    // Starts speech-dispatcher and Orca and waits until Orca listens for
    // events. On failure, problem() says why.
    [[nodiscard]] bool start();
    [[nodiscard]] QString problem() const { return problem_; }

    // What Orca has spoken so far, one entry per utterance, in order.
    [[nodiscard]] const QStringList& utterances();
    [[nodiscard]] qsizetype spokenCount() { return utterances().size(); }

    // Waits until Orca speaks `text` as utterance `from` or later, in the
    // words of any Orca version (plainWords), and returns the index of its
    // last utterance.
    std::optional<qsizetype> waitFor(const QString& text, qsizetype from);
    // What was spoken from utterance `from` on, for a failure message.
    [[nodiscard]] QString transcript(qsizetype from);

    // An utterance in the words every Orca version uses for it: no closing
    // full stop, "button" for "push button".
    [[nodiscard]] static QString plainWords(QString utterance);

    // The text of a debug log line that records speech, if it is one.
    [[nodiscard]] static std::optional<QString> spokenText(const QString& logLine);

private:
    [[nodiscard]] bool waitForLog(const QStringList& fragments);
    void readLog();
    static void stop(QProcess& process);

    QString launcher_;
    QTemporaryDir dir_;
    QProcess speechDispatcher_;
    QProcess orca_;
    QString problem_;
    QString logPath_;
    qint64 logRead_ = 0;
    QByteArray partialLine_;
    QStringList logLines_;
    QStringList utterances_;
};
