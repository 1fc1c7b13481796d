/*
 * Turns typed town names into coordinates and estimates road miles between them, from a list read
 * out of the geonames C library. The first call of start() or findPlaces() loads that list into
 * one Gazetteer shared by all GazetteerPlanner objects; the outcome, failure included, stands for
 * the rest of the run. Loading and searching both pass town names through matchKey() and states
 * through stateCode(), so a change to either acts on both sides alike. The list is not changed
 * after loading, so searches read it without a lock.
 */
#include "platform/GazetteerPlanner.h"

#include <QHash>
#include <QLibrary>
#include <algorithm>
#include <mutex>

namespace {

struct Town {
    RoutePlanner::Place place;
    quint32 population = 0;
};

// The towns by match key, each list largest first; loaded once for the run.
struct Gazetteer {
    bool loaded = false;
    QString failure;
    QHash<QString, QList<Town>> towns;
};

const QHash<QString, QString>& stateCodes()
{
    // Full names (as the gazetteer writes some of them too) to codes.
    static const QHash<QString, QString> codes = [] {
        const char* table[][2] = {
            {"AL", "Alabama"}, {"AK", "Alaska"}, {"AZ", "Arizona"}, {"AR", "Arkansas"},
            {"CA", "California"}, {"CO", "Colorado"}, {"CT", "Connecticut"}, {"DE", "Delaware"},
            {"DC", "District of Columbia"}, {"FL", "Florida"}, {"GA", "Georgia"}, {"HI", "Hawaii"},
            {"ID", "Idaho"}, {"IL", "Illinois"}, {"IN", "Indiana"}, {"IA", "Iowa"}, {"KS", "Kansas"},
            {"KY", "Kentucky"}, {"LA", "Louisiana"}, {"ME", "Maine"}, {"MD", "Maryland"},
            {"MA", "Massachusetts"}, {"MI", "Michigan"}, {"MN", "Minnesota"}, {"MS", "Mississippi"},
            {"MO", "Missouri"}, {"MT", "Montana"}, {"NE", "Nebraska"}, {"NV", "Nevada"},
            {"NH", "New Hampshire"}, {"NJ", "New Jersey"}, {"NM", "New Mexico"}, {"NY", "New York"},
            {"NC", "North Carolina"}, {"ND", "North Dakota"}, {"OH", "Ohio"}, {"OK", "Oklahoma"},
            {"OR", "Oregon"}, {"PA", "Pennsylvania"}, {"RI", "Rhode Island"}, {"SC", "South Carolina"},
            {"SD", "South Dakota"}, {"TN", "Tennessee"}, {"TX", "Texas"}, {"UT", "Utah"},
            {"VT", "Vermont"}, {"VA", "Virginia"}, {"WA", "Washington"}, {"WV", "West Virginia"},
            {"WI", "Wisconsin"}, {"WY", "Wyoming"}};
        QHash<QString, QString> out;
        for (const auto& row : table) {
            const QString code = QString::fromLatin1(row[0]);
            const QString name = QString::fromLatin1(row[1]).toLower();
            // A state gets three keys in lower case: "tn", "tennessee" and "state of tennessee"
            // all lead to "TN".
            out.insert(code.toLower(), code);
            out.insert(name, code);
            out.insert(QStringLiteral("state of ") + name, code);
        }
        out.insert(QStringLiteral("washington dc"), QStringLiteral("DC"));
        return out;
    }();
    return codes;
}

// Reads the towns of the United States from the gazetteer library.
void load(Gazetteer& g)
{
    // Loaded by name at run time, so a missing package ends up as a failure text here instead of
    // keeping the program from starting.
    QLibrary lib(QStringLiteral("geonames"), 0);
    if (!lib.load()) {
        g.failure = QStringLiteral("The place list (the libgeonames0 package) is not installed: %1")
                        .arg(lib.errorString());
        return;
    }
    using CountFn = int (*)();
    using CityFn = void* (*)(int);
    using TextFn = const char* (*)(void*);
    using NumberFn = double (*)(void*);
    using PopulationFn = unsigned (*)(void*);
    using FreeFn = void (*)(void*);
    // The casts must match the real signatures of the C functions, as neither the compiler nor
    // resolve() checks them; a missing symbol gives null and is caught below.
    auto count = reinterpret_cast<CountFn>(lib.resolve("geonames_get_n_cities"));
    auto city = reinterpret_cast<CityFn>(lib.resolve("geonames_get_city"));
    auto name = reinterpret_cast<TextFn>(lib.resolve("geonames_city_get_name"));
    auto state = reinterpret_cast<TextFn>(lib.resolve("geonames_city_get_state"));
    auto country = reinterpret_cast<TextFn>(lib.resolve("geonames_city_get_country_code"));
    auto latitude = reinterpret_cast<NumberFn>(lib.resolve("geonames_city_get_latitude"));
    auto longitude = reinterpret_cast<NumberFn>(lib.resolve("geonames_city_get_longitude"));
    auto population = reinterpret_cast<PopulationFn>(lib.resolve("geonames_city_get_population"));
    auto release = reinterpret_cast<FreeFn>(lib.resolve("geonames_city_free"));
    if (!count || !city || !name || !state || !country || !latitude || !longitude || !population || !release) {
        g.failure = QStringLiteral("The place list (libgeonames) is not the expected version.");
        return;
    }
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // The record is given back by release() at the end of the round, so its texts are copied
        // into QStrings before that.
        void* c = city(i);
        if (!c)
            continue;
        if (qstrcmp(country(c), "US") == 0) {
            // A record whose state is not in the table is left out, so a stored region is one of
            // the table's codes.
            const QString code = GazetteerPlanner::stateCode(QString::fromUtf8(state(c)));
            if (!code.isEmpty()) {
                Town t;
                t.place.name = QString::fromUtf8(name(c));
                t.place.region = code;
                t.place.latitude = latitude(c);
                t.place.longitude = longitude(c);
                t.population = population(c);
                const QString key = GazetteerPlanner::matchKey(t.place.name);
                g.towns[key].append(t);
                // A town whose name carries its state ("Washington D.C.") is found by the name
                // the office types before the state too ("Washington, DC").
                const QString withState = QLatin1Char(' ') + code.toLower();
                // For "Washington D.C." the key is "washington dc" and withState is " dc": 13 - 3
                // characters leave "washington" as a second key. The size test keeps that second
                // key from being empty.
                if (key.endsWith(withState) && key.size() > withState.size())
                    g.towns[key.left(key.size() - withState.size())].append(t);
            }
        }
        release(c);
    }
    // findPlaces() passes this order on, which makes its first result the largest town; towns of
    // equal population keep the library's order.
    for (auto& list : g.towns)
        std::stable_sort(list.begin(), list.end(),
                         [](const Town& a, const Town& b) { return a.population > b.population; });
    if (g.towns.isEmpty()) {
        g.failure = QStringLiteral("The place list (libgeonames) holds no town of the United States.");
        return;
    }
    g.loaded = true;   // the library stays loaded: nothing points into it, but unloading gains nothing
}

Gazetteer& gazetteer()
{
    static Gazetteer g;
    // Other threads wait in call_once until the list is complete. load() must not call
    // gazetteer(), start() or findPlaces(), as that would enter the same call_once again and hang.
    static std::once_flag once;
    std::call_once(once, [] { load(g); });
    return g;
}

} // namespace

QString GazetteerPlanner::stateCode(const QString& text)
{
    // "D.C." and "DC" alike.
    return stateCodes().value(text.simplified().toLower().remove(QLatin1Char('.')));
}

QString GazetteerPlanner::matchKey(const QString& name)
{
    // Without accents, dots, apostrophes and case, a hyphen as a blank ("Winston-Salem" is
    // "winston salem", "D.C." is "dc"); the usual short forms of a town's first word.
    QString plain;
    // Form D splits an accented letter into its base letter and a combining mark, which the
    // category test then drops: "Cañon" becomes "Canon".
    for (const QChar ch : name.normalized(QString::NormalizationForm_D)) {
        if (ch.category() == QChar::Mark_NonSpacing || ch == u'.' || ch == u'\'' || ch == u'\u2019')
            continue;
        plain += ch == u'-' ? QChar(u' ') : ch;
    }
    plain = plain.simplified().toLower();
    // The long forms end in a blank, so only a whole first word is replaced: "Fort Worth" and "Ft.
    // Worth" both give "ft worth", while "Fortuna" stays as it is.
    static const std::pair<const char*, const char*> shortForms[] = {
        {"saint ", "st "}, {"sainte ", "ste "}, {"mount ", "mt "}, {"fort ", "ft "}};
    for (const auto& [longForm, shortForm] : shortForms)
        if (plain.startsWith(QLatin1String(longForm)))
            plain = QLatin1String(shortForm) + plain.mid(qstrlen(longForm));
    return plain;
}

bool GazetteerPlanner::start(QString* why)
{
    const Gazetteer& g = gazetteer();
    if (!g.loaded && why)
        *why = g.failure;
    return g.loaded;
}

RoutePlanner::Found GazetteerPlanner::findPlaces(const QString& text)
{
    Found found;
    const Gazetteer& g = gazetteer();
    if (!g.loaded)
        return found;
    // Only the first comma splits the text: "Springfield, IL, USA" asks for the state "IL, USA"
    // and finds nothing.
    const int comma = text.indexOf(u',');
    const QString city = matchKey(comma < 0 ? text : text.left(comma));
    QString code;
    if (comma >= 0) {
        const QString statePart = text.mid(comma + 1).trimmed();
        // A comma with nothing behind it counts as no state given.
        if (!statePart.isEmpty()) {
            code = stateCode(statePart);
            if (code.isEmpty())
                return found;   // a state we do not know names nothing
        }
    }
    if (city.isEmpty())
        return found;
    for (const Town& t : g.towns.value(city))
        if (code.isEmpty() || t.place.region == code)
            found.results.append(t.place);
    // Judged after the state filter, so a name shared by several states is Good once the state
    // leaves a single town.
    if (!found.results.isEmpty())
        found.quality = found.results.size() == 1 ? Quality::Good : Quality::Ambiguous;
    return found;
}

// Sums the legs between neighbours, so a list of one place or none gives 0. Legs of 100 and 50
// miles come to 150 * 1.2 = 180.
double GazetteerPlanner::routeMiles(const QList<Place>& waypoints)
{
    double miles = 0;
    for (qsizetype i = 1; i < waypoints.size(); ++i)
        miles += greatCircleMiles(waypoints[i - 1].latitude, waypoints[i - 1].longitude, waypoints[i].latitude,
                                  waypoints[i].longitude);
    return miles * RoadFactor;
}
