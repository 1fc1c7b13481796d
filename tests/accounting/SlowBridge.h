#pragma once
#include "accounting/GnuCashBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

// A stand-in for the GnuCash bridge whose book takes a while to open, written into a folder of
// the test's: it notes each request in requests.log beside it ("open", "add check", "find
// invoice", "close"), answers "open" at once, says the opening's line at the first request after
// it and works (spends processor time) for workSeconds, then answers each request with answer, a
// Python expression in which n counts the requests answered so far. Told to close, it takes
// closeSeconds to go and notes "gone" as it does.
namespace LinkTest {

// A stand-in is taken for the bridge only with a package beside it, as the bridge's launcher has
// its own: an empty one, since the stand-in needs nothing of it.
inline void putPackageBeside(const QString& launcher)
{
    const QString package = QFileInfo(launcher).absoluteDir().filePath(QStringLiteral("quillory_bridge"));
    QFile marker(package + QStringLiteral("/__init__.py"));
    if (!QDir().mkpath(package) || !(marker.exists() || marker.open(QIODevice::WriteOnly)))
        qFatal("cannot write %s", qPrintable(marker.fileName()));
}

inline QString writeSlowBridge(const QString& folder, const QByteArray& line, double workSeconds, const QByteArray& answer,
                               double closeSeconds = 0)
{
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(QStringLiteral("bridge.py")));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write("import json, os, sys, time\n"
            "log = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'requests.log')\n"
            "def note(text):\n"
            "    with open(log, 'a') as out:\n"
            "        out.write(text.strip() + '\\n')\n"
            "opened, n = False, 0\n"
            "for line in sys.stdin:\n"
            "    request = json.loads(line)\n"
            "    note(request['op'] + ' ' + request.get('kind', ''))\n"
            "    if request['op'] == 'close':\n"
            "        time.sleep(" + QByteArray::number(closeSeconds) + ")\n"
            "        break\n"
            "    if request['op'] == 'open':\n"
            "        print(json.dumps({'ok': True, 'protocol': " + QByteArray::number(Accounting::GnuCashBook::BridgeProtocol) + "}), flush=True)\n"
            "        continue\n"
            "    if not opened:\n"
            "        print(json.dumps({'progress': '" + line + "'}), flush=True)\n"
            "        start = time.monotonic()\n"
            "        while time.monotonic() - start < " + QByteArray::number(workSeconds) + ":\n"
            "            pass\n"
            "        opened = True\n"
            "    n += 1\n"
            "    print(json.dumps(" + answer + "), flush=True)\n"
            "note('gone')\n");
    putPackageBeside(f.fileName());
    return f.fileName();
}

// A stand-in for the bridge that passes every request on to the real bridge (the program at
// `bridge`, on the test's book) and holds one: the first request of the operation and kind
// `held` ("add invoice", "add journal", "update invoice") waits, noted as "held" after the
// request's own line in requests.log, until the test lets it go (releaseHeldBridge). The program
// meanwhile waits on the book as on a long opening, serving its windows. Each request is noted
// as writeSlowBridge notes it.
inline QString writeHeldBridge(const QString& folder, const QString& bridge, const QByteArray& held)
{
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(QStringLiteral("bridge.py")));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write("import json, os, subprocess, sys, time\n"
            "here = os.path.dirname(os.path.abspath(__file__))\n"
            "log = os.path.join(here, 'requests.log')\n"
            "release = os.path.join(here, 'release')\n"
            "def note(text):\n"
            "    with open(log, 'a') as out:\n"
            "        out.write(text.strip() + '\\n')\n"
            "bridge = subprocess.Popen([sys.executable, '-I', " + QJsonDocument(QJsonArray{bridge}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + "], stdin=subprocess.PIPE)\n"
            "holding = True\n"
            "for line in sys.stdin:\n"
            "    request = json.loads(line)\n"
            "    what = (request['op'] + ' ' + request.get('kind', '')).strip()\n"
            "    note(what)\n"
            "    if holding and what == '" + held + "':\n"
            "        holding = False\n"
            "        note('held')\n"
            "        while not os.path.exists(release):\n"
            "            time.sleep(0.01)\n"
            "    bridge.stdin.write(line.encode())\n"
            "    bridge.stdin.flush()\n"
            "    if request['op'] == 'close':\n"
            "        break\n"
            "bridge.stdin.close()\n"
            "bridge.wait()\n");
    putPackageBeside(f.fileName());
    return f.fileName();
}

// Lets the held request of the stand-in in folder go on to the bridge.
inline void releaseHeldBridge(const QString& folder)
{
    QFile f(QDir(folder).filePath(QStringLiteral("release")));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(f.fileName()));
}

// What the stand-in in folder has noted so far.
inline QStringList slowBridgeLog(const QString& folder)
{
    QFile in(QDir(folder).filePath(QStringLiteral("requests.log")));
    return in.open(QIODevice::ReadOnly) ? QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                        : QStringList();
}

} // namespace LinkTest
