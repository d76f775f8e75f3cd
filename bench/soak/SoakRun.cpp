// The soak run: pairs of korvelin clients play duels against the stand-in services back to back
// for a given time while the resident memory of every process is sampled; at the end it prints
// the memory table, the matches played, the clients lost, the collision tree's size at each
// match end, and whether the services stored every finished duel. Not a test: bench/soak/run.sh
// starts it under its own X server.
//
//   korvelin_soak [--minutes 30] [--sample-seconds 30] [--pairs 2] [--size 400x250] [--work DIR]
//   korvelin_soak --recheck DIR    (the results check again, on what a run saved in DIR)
#include "JourneyClient.h"
#include "MemorySampler.h"
#include "ResultsCheck.h"
#include "SoakDuelPair.h"

#include "ServicesProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace
{
struct Options
{
    double minutes = 30.0;
    double sampleSeconds = 30.0;
    int pairs = 2;
    int width = 400;
    int height = 250;
    QString work;
};

// Reads the arguments as key and value pairs. An unknown key, a missing or empty value, or a
// number that does not parse or is not above zero gives false, with options perhaps half filled.
bool parse(const QStringList &arguments, Options &options)
{
    for (int i = 1; i < arguments.size(); ++i)
    {
        const QString &key = arguments[i];
        // A key at the end of the list gets an empty value, which is refused below, so nothing
        // past the list is read.
        const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        bool ok = true;
        if (key == "--minutes")
            options.minutes = value.toDouble(&ok);
        else if (key == "--sample-seconds")
            options.sampleSeconds = value.toDouble(&ok);
        else if (key == "--pairs")
            options.pairs = value.toInt(&ok);
        else if (key == "--size")
        {
            // 400x250 splits at the x into 400 and 250, while a plain 400 leaves the second part
            // empty and fails. Each toInt() overwrites its flag, so the height needs one of its
            // own or a bad width would go unnoticed.
            bool ok2 = false;
            options.width = value.section('x', 0, 0).toInt(&ok);
            options.height = value.section('x', 1, 1).toInt(&ok2);
            ok = ok && ok2;
        }
        else if (key == "--work")
            options.work = value;
        else
            return false;
        if (!ok || value.isEmpty())
        {
            return false;
        }
        ++i;
    }
    return options.minutes > 0 && options.sampleSeconds > 0 && options.pairs > 0 && options.width > 0 &&
           options.height > 0;
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void log(double seconds, const QString &line)
{
    out() << QString("[%1 s] ").arg(seconds, 7, 'f', 1) << line << Qt::endl;
}

// "health <userID> <health>" lines: one per hit a client saw.
int countHealthLines(const QString &path)
{
    // Counts the marker text in the whole file, read afresh on each call. A file that is absent or
    // cannot be opened gives 0, the same as a client that saw no hit.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count("health ")) : 0;
}

// "tree <entries> <nodes>" lines, one per match end.
struct TreeTrace
{
    QVector<int> entries, nodes;
};

TreeTrace readTreeTrace(const QString &path)
{
    TreeTrace trace;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
    {
        for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        {
            const QStringList parts = line.split(' ');
            // Lines with another first word or another number of fields are passed over, which
            // keeps the two lists equally long.
            if (parts.size() == 3 && parts[0] == "tree")
            {
                trace.entries.append(parts[1].toInt());
                trace.nodes.append(parts[2].toInt());
            }
        }
    }
    return trace;
}

QString spread(const QVector<int> &values)
{
    if (values.isEmpty())
    {
        return "| | | ";
    }
    // First, peak over the first half of the matches, peak over the second half, last.
    const int half = values.size() / 2;
    // For 5, 9, 7 half is 1, so the peaks are 5 and 9. A single value makes half 0; max() then
    // keeps the first range from being empty, where max_element() would return an end that must
    // not be read, and the value counts in both halves.
    const int firstHalf = *std::max_element(values.begin(), values.begin() + std::max(1, half));
    const int secondHalf = *std::max_element(values.begin() + half, values.end());
    return QString("%1 | %2 / %3 | %4 ").arg(values.front()).arg(firstHalf).arg(secondHalf).arg(values.back());
}
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
    {
        file.write(bytes);
    }
}

QJsonArray readArray(const QString &path)
{
    // A missing file and text that is not a JSON array both come back as an empty array, so the
    // caller cannot tell them from an empty list.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
}

template <typename Span> QJsonArray spansJson(const QVector<Span> &spans)
{
    QJsonArray array;
    for (const Span &span : spans)
    {
        // Milliseconds since 1970, as the launches hold them, are far below 2^53, so a double
        // carries them through the file exactly.
        array.append(QJsonArray{span.pair, static_cast<double>(span.start), static_cast<double>(span.end)});
    }
    return array;
}

template <typename Span> QVector<Span> readSpans(const QString &path)
{
    QVector<Span> spans;
    for (const QJsonValue &value : readArray(path))
    {
        const QJsonArray values = value.toArray();
        // The braces fill Finished and Launch alike, so both must keep the field order pair,
        // start, end that spansJson() writes. An element missing from the row reads as 0.
        spans.append({values.at(0).toInt(), static_cast<qint64>(values.at(1).toDouble()),
                      static_cast<qint64>(values.at(2).toDouble())});
    }
    return spans;
}

void saveCheckInput(const QString &work, const QVector<ResultsCheck::Finished> &finished,
                    const QVector<ResultsCheck::Launch> &launches, const QJsonArray &players, const QJsonArray &results,
                    const QJsonArray &board, const QJsonArray &feed)
{
    // recheck() opens these six files by the same names, so a rename has to be made in both
    // places.
    writeFile(work + "/finished.json", QJsonDocument(spansJson(finished)).toJson());
    writeFile(work + "/launches.json", QJsonDocument(spansJson(launches)).toJson());
    writeFile(work + "/players.json", QJsonDocument(players).toJson());
    writeFile(work + "/results.json", QJsonDocument(results).toJson());
    writeFile(work + "/board.json", QJsonDocument(board).toJson());
    writeFile(work + "/feed.json", QJsonDocument(feed).toJson());
}

// The results check alone, on what an earlier run saved in its folder.
int recheck(const QString &work)
{
    const auto finished = readSpans<ResultsCheck::Finished>(work + "/finished.json");
    ResultsCheck check;
    check.run(finished, readSpans<ResultsCheck::Launch>(work + "/launches.json"), readArray(work + "/players.json"),
              readArray(work + "/results.json"), readArray(work + "/board.json"), readArray(work + "/feed.json"));
    out() << "finished " << finished.size() << ", stored matches " << check.storedMatches << ", rows "
          << check.storedRows << ", found " << check.matched << ", draws " << check.draws << ", lost " << check.lost
          << ", announced without rows " << check.unannouncedRows << ", not finished " << check.unclaimed
          << ", malformed " << check.malformed << ", board off " << check.boardMisses << "\n"
          << check.notes << check.details << Qt::endl;
    // Draws and matches counted as not finished are printed without failing the check. Crashes and
    // duels without a hit are not among the saved files, so this verdict covers the store and the
    // board alone.
    return check.lost == 0 && check.unannouncedRows == 0 && check.malformed == 0 && check.boardMisses == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    // A GUI application: the fight reads the clients' windows off the screen, which a core
    // application has none of (every picture would be empty and nobody would be tapped).
    QGuiApplication application(argc, argv);
    if (application.arguments().size() == 3 && application.arguments()[1] == "--recheck")
    {
        return recheck(application.arguments()[2]);
    }
    Options options;
    if (!parse(application.arguments(), options))
    {
        std::fprintf(stderr, "usage: korvelin_soak [--minutes M] [--sample-seconds S] [--pairs N] [--size WxH] "
                             "[--work DIR]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        std::fprintf(stderr, "korvelin_soak needs an X display (bench/soak/run.sh starts one)\n");
        return 2;
    }
    // Declared ahead of the services and the clients, so it is destroyed after them, since clients
    // are given trace files inside it. With no --work everything saved here vanishes at the end
    // and the printed report remains.
    QTemporaryDir scratch;
    const QString work = options.work.isEmpty() ? scratch.path() : options.work;
    QDir().mkpath(work);

    QElapsedTimer clock;
    clock.start();
    auto seconds = [&] { return clock.elapsed() / 1000.0; };

    ServicesProcess services;
    if (!services.start(0))
    {
        std::fprintf(stderr, "the services did not start: %s\n", services.error().toUtf8().constData());
        return 1;
    }
    log(seconds(), "services at " + services.baseURL() + ", database " + services.databasePath());

    MemorySampler sampler;
    // Takes the first child process named node; with none found, nothing is sampled for the
    // services. It has to be called again after a restart to pick up the new process.
    auto trackServices = [&](const QString &name) {
        const std::vector<pid_t> node = MemorySampler::childrenOf(getpid(), "node");
        if (!node.empty())
        {
            sampler.track(name.toStdString(), node.front());
        }
    };
    trackServices("services (node)");
    // The X server is not a child of this program, so its pid has to come from the environment.
    // Unset, the server is not sampled.
    if (!qEnvironmentVariableIsEmpty("KORVELIN_SOAK_XVFB_PID"))
    {
        sampler.track("Xvfb", static_cast<pid_t>(qEnvironmentVariableIntValue("KORVELIN_SOAK_XVFB_PID")));
    }

    std::set<pid_t> knownClients;
    QStringList clientNames;
    QVector<ResultsCheck::Launch> launches;
    // Starts one client, has it sampled and brings it to the menu. Returns null when no window
    // opened; a client stuck short of the menu is logged but still returned. It refers to the
    // locals above and must not outlive them.
    auto launch = [&](const QString &name, int slot) -> std::unique_ptr<JourneyClient> {
        // Signs in while it starts: the player created meanwhile is this client's.
        ResultsCheck::Launch started{slot / 2, QDateTime::currentMSecsSinceEpoch(), 0};
        // Runs on both ways out, so a launch that failed also leaves its time span; a player may
        // have been created before it failed.
        auto finishLaunch = qScopeGuard([&] {
            started.end = QDateTime::currentMSecsSinceEpoch();
            launches.append(started);
        });
        auto client = std::make_unique<JourneyClient>(name);
        // The health count and the tree table read these files back by client name, so two clients
        // sharing a name would share their traces.
        QStringList environment{"KORVELIN_TREE_TRACE=" + work + "/tree-" + name + ".txt",
                                "KORVELIN_HEALTH_TRACE=" + work + "/health-" + name + ".txt"};
        for (const char *host :
             {"KORVELIN_LOBBY_HOST", "KORVELIN_BACKEND_HOST", "KORVELIN_MODEL_HOST", "KORVELIN_FACEBOOK_LOGIN_HOST",
              "KORVELIN_FACEBOOK_WEB_HOST", "KORVELIN_GRAPH_HOST", "KORVELIN_PROXY_QUERY_ADDRESS"})
        {
            environment.append(QString(host) + "=" + services.baseURL());
        }
        if (!client->start(environment))
        {
            log(seconds(), name + " did not open a window");
            return nullptr;
        }
        // The list holds all running clients, and insert() reports true just for a pid not seen
        // yet: with two clients up, the third launch lists three pids and tracks one under its
        // name.
        for (pid_t pid : MemorySampler::childrenOf(getpid(), "korvelin"))
        {
            if (knownClients.insert(pid).second)
            {
                sampler.track(name.toStdString(), pid);
            }
        }
        clientNames.append(name);
        // Two windows to a row: at 400x250 slot 3 goes to 400, 250. They must not overlap, since
        // the fight reads their pictures off the screen.
        client->placeAt((slot % 2) * options.width, (slot / 2) * options.height);
        client->resize(options.width, options.height);
        waitFor([&] { return client->now().startsWith("0") || !client->isRunning(); }, 60000);
        // A tap that does not bring up a state starting with 1 within 3 seconds is repeated, at
        // most 20 times, so a stuck client holds the run up for about a minute here.
        for (int attempt = 0; attempt < 20 && client->isRunning() && !client->now().startsWith("1 "); ++attempt)
        {
            client->tap(0.5, 0.4);
            waitFor([&] { return client->now().startsWith("1 "); }, 3000);
        }
        if (!waitFor([&] { return client->now() == "1 select game mode"; }, 60000))
        {
            log(seconds(), name + " did not reach the menu: \"" + client->now() + "\"");
        }
        return client;
    };

    // Declared after the state that launch() refers to, so the pairs are destroyed first and their
    // callbacks stay valid for as long as they live.
    std::vector<std::unique_ptr<SoakDuelPair>> pairs;
    for (int index = 0; index < options.pairs; ++index)
    {
        pairs.push_back(std::make_unique<SoakDuelPair>(
            index, launch, [&](const QString &line) { log(seconds(), line); },
            [&](const QString &name) { return countHealthLines(work + "/health-" + name + ".txt"); }));
        if (!pairs.back()->open())
        {
            std::fprintf(stderr, "pair %d could not start its clients\n", index);
            return 1;
        }
    }
    log(seconds(), QString("%1 clients in the menu").arg(options.pairs * 2));

    // Counted from here, with the clients launched, so slow launches do not use up the time asked
    // for.
    const double start = seconds(), duration = options.minutes * 60.0;
    // Matches under way when the time is up are played out, for at most this long.
    const double grace = 300.0;
    double nextSample = 0.0;
    int servicesCrashes = 0;
    for (;;)
    {
        const double t = seconds() - start;
        if (t >= nextSample)
        {
            sampler.sample(t);
            // Moves on by the interval instead of counting from t, so delays do not add up. With
            // 30 seconds due next and a pass that ends at 95, the following three passes each
            // sample, until 120 is due.
            nextSample += options.sampleSeconds;
            QStringList sizes;
            for (const auto &series : sampler.series())
            {
                if (!series.kib.empty() && !series.gone)
                {
                    sizes.append(
                        QString("%1 %2").arg(QString::fromStdString(series.name)).arg(series.kib.back() / 1024));
                }
            }
            log(seconds(), "RSS MiB: " + sizes.join(", "));
        }
        // Checked before the pairs step, so they do not act on services known to be gone. Reusing
        // the database keeps the rows stored so far for the final check.
        if (!services.isRunning())
        {
            ++servicesCrashes;
            log(seconds(), "CRASH the services are gone; starting them again on the same database");
            if (!services.restart())
            {
                // Leaves the loop, not the program: the report is still written, and the counted
                // loss makes the exit status 1.
                log(seconds(), "the services did not come back: " + services.error());
                break;
            }
            trackServices(QString("services (node, start %1)").arg(servicesCrashes + 1));
        }
        const bool stopping = t >= duration;
        for (auto &pair : pairs)
        {
            pair->step(stopping);
        }
        // Idle pairs end the run once the time is up, not before. For 30 minutes that is from
        // second 1800, and the grace limit below cuts in at 2100.
        if (stopping && std::all_of(pairs.begin(), pairs.end(), [](const auto &pair) { return pair->idle(); }))
        {
            break;
        }
        if (t >= duration + grace)
        {
            log(seconds(), "matches still under way after the grace time; stopping anyway");
            break;
        }
        // There is no exec() here, so Qt's events are handled by this call, for up to about 20 ms.
        // The sleep after it holds the loop to at most 20 passes a second.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(50);
    }
    // Includes the play-out after the time was up, so the report shows the real length. The
    // closing sample is taken whatever the schedule.
    const double end = seconds() - start;
    sampler.sample(end);
    // Room for rows that come late (none did so far).
    waitFor([] { return false; }, static_cast<int>(ResultsCheck::kLateMs));

    // The store, as the leaderboard reads it (the all-time board's query).
    const QJsonArray results =
        QJsonDocument::fromJson(
            services.queryDatabase("SELECT match_id, user_id, mode, won, at FROM results ORDER BY id").toUtf8())
            .array();
    // Rows with won at 1, 1, 0 give two wins and one loss. Ties go to fewer losses and then to the
    // user id, which fixes the order of the entries for comparison.
    const QJsonArray board =
        QJsonDocument::fromJson(services
                                    .queryDatabase("SELECT p.user_id AS user_id, SUM(r.won) AS wins, SUM(1 - r.won) AS "
                                                   "losses FROM results r JOIN players p ON p.user_id = r.user_id "
                                                   "GROUP BY r.user_id ORDER BY wins DESC, losses ASC, p.user_id ASC "
                                                   "LIMIT 50")
                                    .toUtf8())
            .array();
    const QJsonArray players =
        QJsonDocument::fromJson(services.queryDatabase("SELECT user_id, created_at FROM players").toUtf8()).array();
    const QJsonArray feed =
        QJsonDocument::fromJson(services.queryDatabase("SELECT text, at FROM feed ORDER BY id").toUtf8()).array();
    QVector<ResultsCheck::Finished> finished;
    int started = 0, abandoned = 0, crashes = 0, unfought = 0;
    QStringList crashNotes;
    for (const auto &pair : pairs)
    {
        for (const SoakDuelPair::Span &span : pair->spans)
        {
            // The distance from the first element is the pair's index. It works because pair
            // refers to the element inside the vector's unbroken storage, not to a copy.
            finished.append({static_cast<int>(&pair - &pairs.front()), span.start, span.end});
        }
        started += pair->started;
        abandoned += pair->abandoned;
        crashes += pair->crashes;
        unfought += pair->unfought;
        crashNotes += pair->crashNotes;
    }
    // What the check reads, kept so that it can be run again on them (--recheck).
    saveCheckInput(work, finished, launches, players, results, board, feed);
    ResultsCheck check;
    check.run(finished, launches, players, results, board, feed);

    QString report;
    QTextStream text(&report);
    text << "\n## Soak run: " << options.pairs * 2 << " clients (" << options.width << "x" << options.height << "), "
         << QString::number(end / 60.0, 'f', 1) << " minutes\n\n";
    text << "### Resident memory (each process with its children), sampled every " << options.sampleSeconds << " s\n\n"
         << QString::fromStdString(sampler.table()) << "\n";
    text << "### Matches\n\n"
         << "| duels started | finished by both clients | finished without a hit | abandoned | "
            "clients lost (crashes) | services lost |\n"
         << "|---|---|---|---|---|---|\n"
         << "| " << started << " | " << finished.size() << " | " << unfought << " | " << abandoned << " | " << crashes
         << " | " << servicesCrashes << " |\n\n";
    for (const QString &note : crashNotes)
    {
        text << "- " << note << "\n";
    }
    text << "### Results store and leaderboard\n\n"
         << "| stored matches | stored rows | finished duels found | draws (no winner, no rows) | lost | "
            "announced wins without rows | stored but not finished | malformed | leaderboard entries off |\n"
         << "|---|---|---|---|---|---|---|---|---|\n"
         << "| " << check.storedMatches << " | " << check.storedRows << " | " << check.matched << " | " << check.draws
         << " | " << check.lost << " | " << check.unannouncedRows << " | " << check.unclaimed << " | "
         << check.malformed << " | " << check.boardMisses << " |\n\n"
         << check.notes << "\n";
    text << "### Collision tree at each match end (entries listed in leaves, nodes)\n\n"
         << "| client | match ends | entries first | entries peak 1st / 2nd half | entries last | nodes first | "
            "nodes peak 1st / 2nd half | nodes last |\n"
         << "|---|---|---|---|---|---|---|---|\n";
    for (const QString &name : clientNames)
    {
        const TreeTrace tree = readTreeTrace(work + "/tree-" + name + ".txt");
        text << "| " << name << " | " << tree.entries.size() << " | " << spread(tree.entries) << "| "
             << spread(tree.nodes) << "|\n";
    }
    text.flush();
    out() << report << Qt::endl;

    // Kept for a look afterwards (the services write ahead: the log files go with it).
    for (const char *suffix : {"", "-wal", "-shm"})
    {
        QFile::copy(services.databasePath() + suffix, work + "/services.sqlite" + suffix);
    }
    QFile reportFile(work + "/report.md"), samples(work + "/rss.csv"), details(work + "/results.txt");
    if (details.open(QIODevice::WriteOnly))
    {
        details.write(check.details.toUtf8());
    }
    if (reportFile.open(QIODevice::WriteOnly))
    {
        reportFile.write(report.toUtf8());
    }
    if (samples.open(QIODevice::WriteOnly))
    {
        samples.write(QByteArray::fromStdString(sampler.csv()));
    }
    // A duel nobody was hit in means the players did not fight: the run did not test a match.
    const bool clean = crashes == 0 && servicesCrashes == 0 && unfought == 0 && check.lost == 0 &&
                       check.unannouncedRows == 0 && check.malformed == 0 && check.boardMisses == 0 &&
                       !finished.isEmpty();
    // Abandoned duels and stored matches nobody finished do not spoil the result, but a run
    // without one finished duel does.
    return clean ? 0 : 1;
}
