// Kept apart from the Xlib code: Xlib's macros (Bool, Status) break Qt's
// headers.
#include "benchresults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <stdexcept>

// Files are read in the order given, and the figures keep that order. An empty list gives no
// figures.
std::vector<BenchFigure> readBenchmarks(const std::vector<std::string> &files)
{
    std::vector<BenchFigure> figures;
    for (const std::string &file : files) {
        QFile input(QString::fromStdString(file));
        if (!input.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file);
        const QJsonArray runs
            = QJsonDocument::fromJson(input.readAll()).object().value(QStringLiteral("benchmarks")).toArray();
        std::map<std::string, std::vector<double>> byName;
        std::map<std::string, std::vector<double>> medians;
        std::map<std::string, std::vector<double>> maxima;
        // A map sorts by name, so the order in which names first appear in the report is kept
        // here.
        std::vector<std::string> order;
        for (const QJsonValue &value : runs) {
            const QJsonObject run = value.toObject();
            if (run.value(QStringLiteral("run_type")).toString() == QStringLiteral("aggregate")
                || run.value(QStringLiteral("error_occurred")).toBool())
                continue;
            const std::string name = run.value(QStringLiteral("run_name")).toString().toStdString();
            const QString unit = run.value(QStringLiteral("time_unit")).toString();
            // Brought to milliseconds: 2500 us becomes 2.5 and 0.004 s becomes 4. A time already
            // in ms matches no branch and stays as it is.
            double time = run.value(QStringLiteral("real_time")).toDouble();
            if (unit == QStringLiteral("ns"))
                time /= 1e6;
            else if (unit == QStringLiteral("us"))
                time /= 1e3;
            else if (unit == QStringLiteral("s"))
                time *= 1e3;
            if (byName.count(name) == 0)
                order.push_back(name);
            byName[name].push_back(time);
            if (run.contains(QStringLiteral("median_us")))
                medians[name].push_back(run.value(QStringLiteral("median_us")).toDouble() / 1e3);
            if (run.contains(QStringLiteral("max_us")))
                maxima[name].push_back(run.value(QStringLiteral("max_us")).toDouble() / 1e3);
        }
        // "out/drop.small.json" gives "drop". Without a slash, rfind returns npos, and npos + 1
        // wraps to 0, so the whole name is kept.
        std::string base = file.substr(file.rfind('/') + 1);
        base = base.substr(0, base.find('.'));
        // Asking medians or maxima for a name without counters inserts an empty vector, and its
        // spread then stands for no samples.
        for (const std::string &name : order)
            figures.push_back({name, base, spreadOf(byName[name]), spreadOf(medians[name]), spreadOf(maxima[name])});
    }
    return figures;
}

std::string qtVersion()
{
    return qVersion();
}
