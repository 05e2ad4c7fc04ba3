#include "orca_session.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

bool runEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(timeout);
    loop.exec();
    return condition();
}

OrcaSession::OrcaSession(QString launcher) : launcher_(std::move(launcher)) {}

OrcaSession::~OrcaSession()
{
    stop(orca_);
    stop(speechDispatcher_);
    // For a look at everything Orca logged, after the test.
    if (qEnvironmentVariableIsSet("ORCA_SESSION_KEEP")) {
        dir_.setAutoRemove(false);
        qInfo("Orca's log and speech-dispatcher's are kept in %s", qPrintable(dir_.path()));
    }
}

void OrcaSession::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Orca shuts down on SIGTERM, saying "Screen reader off." first; events
    // keep running meanwhile, for anything it still asks the window. A test
    // has heard all it needs by now, so a slow shutdown is not waited out.
    process.terminate();
    if (!runEventsUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(5))) {
        process.kill();
        process.waitForFinished(10'000);
    }
}

bool OrcaSession::start()
{
    if (!dir_.isValid()) {
        problem_ = QStringLiteral("no temporary directory");
        return false;
    }
    const QString root = dir_.path();
    for (const auto* sub : {"speech", "speech-log", "speech-home", "speech-cache", "orca-preferences"})
        QDir(root).mkpath(QString::fromLatin1(sub));

    // speech-dispatcher with nothing but its dummy output module, on a socket
    // of this session's own. The module needs a sound device to start, and
    // gets libao's null one. Should this test die without stopping it, it
    // ends by itself ten minutes after its last client.
    const auto write = [&](const QString& path, const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(text) == text.size();
    };
    if (!write(root + "/speech/speechd.conf",
               "AddModule \"dummy\" \"sd_dummy\" \"\"\nDefaultModule dummy\nAudioOutputMethod \"libao\"\n" +
                   QStringLiteral("LogDir \"%1/speech-log\"\n").arg(root).toUtf8()) ||
        !write(root + "/speech-home/.libao", "default_driver=null\n")) {
        problem_ = QStringLiteral("cannot write the speech-dispatcher configuration");
        return false;
    }
    const QString socket = root + QStringLiteral("/speechd.sock");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + socket);
    QProcessEnvironment speechEnvironment = environment;
    speechEnvironment.insert(QStringLiteral("HOME"), root + QStringLiteral("/speech-home"));
    speechEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/speech-cache"));
    speechDispatcher_.setProcessEnvironment(speechEnvironment);
    speechDispatcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    speechDispatcher_.setStandardOutputFile(QProcess::nullDevice());
    speechDispatcher_.start(QStringLiteral("speech-dispatcher"),
                            {"--run-single", "--timeout", "600", "--config-dir", root + "/speech",
                             "--communication-method", "unix_socket", "--socket-path", socket});
    if (!speechDispatcher_.waitForStarted(30'000)) {
        problem_ = QStringLiteral("speech-dispatcher does not start: ") + speechDispatcher_.errorString();
        return false;
    }
    if (!runEventsUntil([&] { return QFileInfo::exists(socket) || speechDispatcher_.state() != QProcess::Running; },
                        Patience) ||
        !QFileInfo::exists(socket)) {
        QFile log(root + QStringLiteral("/speech-log/speech-dispatcher.log"));
        log.open(QIODevice::ReadOnly);
        problem_ =
            QStringLiteral("speech-dispatcher opened no socket; its log:\n") + QString::fromLocal8Bit(log.readAll());
        return false;
    }

    logPath_ = root + QStringLiteral("/orca-debug.log");
    orca_.setProcessEnvironment(environment);
    orca_.setProcessChannelMode(QProcess::MergedChannels);
    orca_.setStandardOutputFile(root + QStringLiteral("/orca-output.txt"));
    orca_.start(QStringLiteral("/usr/bin/python3"), {launcher_, logPath_, root + "/orca-preferences"});
    if (!orca_.waitForStarted(30'000)) {
        problem_ = QStringLiteral("Orca does not start: ") + orca_.errorString();
        return false;
    }
    // The last step of Orca's start-up, once its event listeners are in
    // place: Orca 43 logs it as the registry's start, Orca 48 as the start
    // of the AT-SPI event loop.
    if (!waitForLog(
            {QStringLiteral("ORCA: Starting registry"), QStringLiteral("ORCA: Starting Atspi main event loop")})) {
        QFile output(root + QStringLiteral("/orca-output.txt"));
        output.open(QIODevice::ReadOnly);
        problem_ = QStringLiteral("Orca did not get ready; it wrote:\n") + QString::fromLocal8Bit(output.readAll()) +
                   QStringLiteral("\nlast lines of its log:\n") + logLines_.mid(logLines_.size() - 20).join('\n');
        return false;
    }
    // Orca logs what it would say even without a speech server; this session
    // is only the real thing with one.
    for (const QString& line : logLines_) {
        if (line.contains(QStringLiteral("Speech Dispatcher service failed to connect"))) {
            problem_ = QStringLiteral("Orca could not connect to speech-dispatcher");
            return false;
        }
    }
    return true;
}

bool OrcaSession::waitForLog(const QStringList& fragments)
{
    const auto seen = [&] {
        readLog();
        for (const QString& line : logLines_) {
            for (const QString& fragment : fragments) {
                if (line.contains(fragment))
                    return true;
            }
        }
        return false;
    };
    runEventsUntil([&] { return seen() || orca_.state() != QProcess::Running; }, Patience);
    return seen();
}

void OrcaSession::readLog()
{
    QFile log(logPath_);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(logRead_))
        return;
    QByteArray fresh = log.readAll();
    logRead_ += fresh.size();
    partialLine_ += fresh;
    // Only whole lines: Orca may be half-way through writing the last one.
    const qsizetype end = partialLine_.lastIndexOf('\n');
    if (end < 0)
        return;
    const QByteArray whole = partialLine_.left(end);
    partialLine_.remove(0, end + 1);
    for (const QByteArray& bytes : whole.split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        logLines_.append(line);
        if (const auto text = spokenText(line))
            utterances_.append(*text);
    }
}

std::optional<QString> OrcaSession::spokenText(const QString& logLine)
{
    // The utterance is quoted; a voice may follow, then the voice's settings.
    static const QRegularExpression speech(
        QStringLiteral(R"(^[\d:.]+ - SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?\{.*\}$)"));
    const QRegularExpressionMatch match = speech.match(logLine);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

const QStringList& OrcaSession::utterances()
{
    readLog();
    return utterances_;
}

QString OrcaSession::plainWords(QString utterance)
{
    // Orca 43 says "push button" and ends each utterance with a full stop;
    // Orca 48 says "button", and leaves the stop off some.
    utterance = utterance.trimmed();
    if (utterance.endsWith(QLatin1Char('.')))
        utterance.chop(1);
    if (utterance.endsWith(QStringLiteral(" push button")))
        utterance.replace(utterance.size() - 11, 11, QStringLiteral("button"));
    return utterance;
}

std::optional<qsizetype> OrcaSession::waitFor(const QString& text, qsizetype from)
{
    // Orca 43 says a notification in one utterance ("notification Battle
    // started."), Orca 48 in two ("notification", "Battle started"): the
    // text may take up to three whole utterances in a row.
    const QString wanted = plainWords(text);
    const auto find = [&]() -> std::optional<qsizetype> {
        const QStringList& spoken = utterances();
        for (qsizetype i = from; i < spoken.size(); ++i) {
            QString heard;
            for (qsizetype j = i; j < spoken.size() && j < i + 3; ++j) {
                heard += (j == i ? QString() : QStringLiteral(" ")) + plainWords(spoken[j]);
                if (heard == wanted)
                    return j;
            }
        }
        return std::nullopt;
    };
    runEventsUntil([&] { return find().has_value() || orca_.state() != QProcess::Running; }, Patience);
    return find();
}

QString OrcaSession::transcript(qsizetype from)
{
    QStringList quoted;
    const QStringList& spoken = utterances();
    for (qsizetype i = from; i < spoken.size(); ++i)
        quoted.append(QLatin1Char('\'') + spoken[i] + QLatin1Char('\''));
    return quoted.isEmpty() ? QStringLiteral("(nothing)") : quoted.join(QStringLiteral(", "));
}
