/*
 * Builds a synthetic recent-documents history on disk and counts what it wrote. generate_history
 * prepares the folder and hands it to HistoryWriter, whose write() splits the wanted lines into a
 * Budget, puts executables and documents in place, writes one log per application, then the forget
 * log, and removes documents last. An application is known everywhere by its index in
 * `applications`, a document by its index in documents_. The application logs fill last_opened_,
 * from which the forget log works out which documents end up hidden, so that order is fixed. All
 * choices draw on one Random, so adding, dropping or moving a draw changes what is generated after
 * it.
 */
#include "history_generator.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "apps/catalogue.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "recent/logs.hpp"

namespace hub::bench {

namespace {

namespace fs = std::filesystem;

// splitmix64. <random>'s distributions differ between standard libraries; this gives the same history
// everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // The state moves on by a fixed odd step modulo 2^64, and only a scrambled copy is handed out.
    // The wrap-around of the unsigned arithmetic is part of the algorithm.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // In [0, bound); the modulo bias is far below anything a history shows.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    // The top 53 bits, as many as a double holds exactly, scaled by 2^-53. The result lies in [0,
    // 1) and never reaches 1, which openings() needs to keep its index inside the list.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    bool chance(double probability) { return unit() < probability; }

    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[below(N)];
    }

    // Fisher-Yates from the back: each place receives one of the items not yet placed, itself
    // included. A list of n items costs n - 1 draws; an empty or single-item list costs none.
    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[below(i)]);
    }

private:
    std::uint64_t state_;
};

// ---- Times -------------------------------------------------------------------------------------------

struct Moment {
    // The earliest value there is, so a document without an opening compares below every real one
    // and std::max replaces it at the first opening.
    std::int64_t seconds = std::numeric_limits<std::int64_t>::min();
    std::uint32_t nanoseconds = 0;
    // Compares in member order: seconds first, then nanoseconds. Reordering the members would
    // change which opening counts as the latest.
    auto operator<=>(const Moment&) const = default;
};

// The ways the suite's writers, old and new, put a time down. All of them valid.
enum class TimeStyle { Utc, Milliseconds, Nanoseconds, LongFraction, Offset, OffsetWithoutColon, LowerCase, Space };

constexpr std::array<TimeStyle, 8> time_styles{
    TimeStyle::Utc,    TimeStyle::Milliseconds,       TimeStyle::Nanoseconds, TimeStyle::LongFraction,
    TimeStyle::Offset, TimeStyle::OffsetWithoutColon, TimeStyle::LowerCase,   TimeStyle::Space};

// Offsets of the places the suite's users write from, in minutes east of UTC.
constexpr std::array<int, 8> offsets_minutes{60, 120, -300, -480, 330, 540, -210, 0};

constexpr std::int64_t history_start = 1'546'300'800;  // 2019-01-01T00:00:00Z
constexpr std::int64_t history_end = 1'751'241'600;    // 2025-06-30T00:00:00Z
constexpr std::int64_t day_seconds = 86'400;

// The nanoseconds must be no finer than the style can show, because the same Moment is both
// written as text and kept as the document's last opening. Milliseconds therefore get whole
// milliseconds, such as 45'000'000, and styles without a fraction get 0.
std::uint32_t nanoseconds_for(TimeStyle style, Random& random) {
    switch (style) {
        case TimeStyle::Milliseconds:
            return static_cast<std::uint32_t>(random.below(1000) * 1'000'000);
        case TimeStyle::Nanoseconds:
        case TimeStyle::LongFraction:
            return static_cast<std::uint32_t>(random.below(1'000'000'000));
        default:
            return 0;
    }
}

// "YYYY-MM-DD<separator>hh:mm:ss" of a count of seconds since 1970 on whatever clock the text shows.
std::string date_and_clock(std::int64_t seconds, char separator) {
    using namespace std::chrono;
    const sys_seconds moment{std::chrono::seconds{seconds}};
    // Rounds down to midnight; what is left over in `moment - day` is the time of day.
    // 1'546'300'800 is exactly a midnight, so it gives 2019-01-01 and 00:00:00.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss clock{moment - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u%c%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), separator,
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

// Prints all nine digits with leading zeros, then keeps the point and the first `digits` of them.
// 45'000'000 with 3 digits is ".045000000" cut to ".045". It cuts and does not round, and `digits`
// may be at most 9.
std::string fraction(std::uint32_t nanoseconds, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, ".%09u", nanoseconds);
    return std::string(text, static_cast<std::size_t>(1 + digits));
}

// The sign is printed apart from the size, since dividing a negative number would leave a minus on
// both parts. -210 becomes size 210 and then "-03:30", or "-0330" without the colon; 0 becomes
// "+00:00".
std::string offset_text(int minutes, bool colon) {
    char text[16];
    const int size = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, colon ? "%c%02d:%02d" : "%c%02d%02d", minutes < 0 ? '-' : '+', size / 60,
                  size % 60);
    return text;
}

// Every style names the same instant for the same Moment, provided its nanoseconds came from
// nanoseconds_for with that style; a style without a fraction drops them silently.
std::string time_text(Moment moment, TimeStyle style, Random& random) {
    switch (style) {
        case TimeStyle::Utc:
            return date_and_clock(moment.seconds, 'T') + "Z";
        case TimeStyle::Milliseconds:
            return date_and_clock(moment.seconds, 'T') + fraction(moment.nanoseconds, 3) + "Z";
        case TimeStyle::Nanoseconds:
            return date_and_clock(moment.seconds, 'T') + fraction(moment.nanoseconds, 9) + "Z";
        case TimeStyle::LongFraction:
            // Digits past the ninth are read and ignored.
            return date_and_clock(moment.seconds, 'T') + fraction(moment.nanoseconds, 9) +
                   std::to_string(100 + random.below(900)) + "Z";
        case TimeStyle::Offset:
        case TimeStyle::OffsetWithoutColon: {
            const int minutes = random.pick(offsets_minutes);
            // The clock is moved by the offset that is then written behind it, so the instant
            // stays the same. 1'546'300'800 at -300 minutes reads "2018-12-31T19:00:00-05:00".
            return date_and_clock(moment.seconds + minutes * 60, 'T') +
                   offset_text(minutes, style == TimeStyle::Offset);
        }
        case TimeStyle::LowerCase:
            return date_and_clock(moment.seconds, 't') + "z";
        case TimeStyle::Space:
            return date_and_clock(moment.seconds, ' ') + "Z";
    }
    return {};
}

// ---- The applications ------------------------------------------------------------------------------------

enum class Member { App, Path, Title, Opened };

// What an application's newer versions add to a line besides the four members.
enum class Extra { Words, Sheet, Presenting, ReadOnly, Entries, Cursor, View };

// How one application's writer puts its lines down.
struct Writer {
    // Used only as a weight by apportion, so the shares need not add up to 100, for instance when
    // the list of writers starts over.
    std::size_t document_percent;  // its application's share of the distinct documents
    std::array<Member, 4> member_order;
    TimeStyle usual_time;
    bool spaced;  // ": " after names and ", " between members
    bool crlf;    // CR LF line ends
    Extra extra;
};

using enum Member;

// The writers of the applications that keep a log, in the order the logs are read; with more such
// applications than writers, the list starts over.
constexpr std::array<Writer, 7> writers{{
    {26, {App, Path, Title, Opened}, TimeStyle::Utc, false, false, Extra::Words},
    {18, {Path, App, Opened, Title}, TimeStyle::Milliseconds, false, false, Extra::Sheet},
    {10, {Title, Path, App, Opened}, TimeStyle::Offset, true, false, Extra::Presenting},
    {6, {App, Opened, Path, Title}, TimeStyle::Utc, false, false, Extra::ReadOnly},
    {5, {App, Path, Title, Opened}, TimeStyle::Nanoseconds, false, false, Extra::Entries},
    {20, {Opened, Title, Path, App}, TimeStyle::OffsetWithoutColon, false, true, Extra::Cursor},
    {15, {App, Path, Title, Opened}, TimeStyle::Utc, true, false, Extra::View},
}};

// An application that keeps a log, as the catalogue has it, with the way it writes.
struct Application {
    // Points at the catalogue's entry, which this struct does not own.
    const apps::CatalogueEntry* entry;
    Writer writer;

    std::string_view slug() const { return entry->slug; }
};

// Pairs the catalogue's log order with the writers at compile time. The modulo makes the list
// start over: with seven writers, application 7 writes like application 0. The order here is also
// the order of the logs in history_log_files.
constexpr auto applications = [] {
    std::array<Application, apps::recent_log_order.size()> listed{};
    for (std::size_t i = 0; i < listed.size(); ++i)
        listed[i] = {apps::recent_log_order[i], writers[i % writers.size()]};
    return listed;
}();

constexpr std::string_view member_name(Member member) {
    switch (member) {
        case App:
            return "app";
        case Path:
            return "path";
        case Title:
            return "title";
        case Opened:
            return "opened";
    }
    return {};
}

// Most of an application's documents have the first of its extensions, the rest any of the others.
std::string_view extension_for(const Application& app, Random& random) {
    const std::span<const std::string_view> extensions = app.entry->extensions;
    // A single extension is answered before any draw, which also keeps below() from being called
    // with 0. With three extensions the first gets 80 percent, and 1 + below(2) picks index 1 or 2
    // for the rest. The list must not be empty.
    if (extensions.size() == 1 || random.chance(0.8)) return extensions[0];
    return extensions[1 + random.below(extensions.size() - 1)];
}

// ---- JSON text ---------------------------------------------------------------------------------------------

std::string json_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        // Quotes and backslashes get a backslash in front, so the separators of a Windows path
        // come out doubled.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// The name is a view and is written without escaping, so it should be a plain literal that
// outlives the field.
struct Field {
    std::string_view name;
    std::string value;  // JSON text
};
using Fields = std::vector<Field>;

// Joins the fields in the order given and inserts each value untouched, so a value that is not
// valid JSON text spoils the line. Repeated names are kept, which the twice-named path of
// damaged_line relies on.
std::string object_text(const Fields& fields, bool spaced) {
    std::string line = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += spaced ? ", " : ",";
        line += '"';
        line += fields[i].name;
        line += spaced ? "\": " : "\":";
        line += fields[i].value;
    }
    line += '}';
    return line;
}

Field extra_member(const Application& app, Random& random) {
    // Drawn before the switch for every kind, used or not, so this draw does not depend on the
    // application.
    const std::string number = std::to_string(1 + random.below(40));
    switch (app.writer.extra) {
        case Extra::Sheet:
            return {"sheet", number};
        case Extra::Presenting:
            return {"presenting", random.chance(0.5) ? "true" : "false"};
        case Extra::ReadOnly:
            return {"readOnly", random.chance(0.3) ? "true" : "false"};
        case Extra::Entries:
            return {"entries", std::to_string(random.below(5000))};
        case Extra::Cursor:
            // A nested object, so a line's members are not all plain strings and numbers; View
            // adds an array as well.
            return {"cursor", "{\"line\":" + number + ",\"column\":" + std::to_string(random.below(80)) + "}"};
        case Extra::View:
            return {"view", "{\"page\":" + number + ",\"zoom\":1.25,\"marks\":[3,17]}"};
        case Extra::Words:
            break;
    }
    return {"words", std::to_string(random.below(90'000))};
}

// ---- Documents -------------------------------------------------------------------------------------------

struct Document {
    // Index into `applications`.
    std::size_t app;
    fs::path path;
    // Encoded once and reused by every log line and by the forget line, so all of them name the
    // document with exactly the same text.
    std::string path_json;
    std::string title_json;
};

// Several names hold multi-byte UTF-8 characters, which then appear in paths and titles and are
// why damaged_line takes care where it cuts.
constexpr std::array<std::string_view, 16> name_stems{
    "Quarterly report", "Budget",       "Meeting notes", "Thesis chapter",   "Résumé",  "Übersicht",
    "Plan de projet",   "議事録",       "Inventory",     "Roadmap",          "Invoice", "Requirements",
    "Letter to Ana",    "Field survey", "Čtvrtletí",     "Release checklist"};
constexpr std::array<std::string_view, 4> areas{"Work", "Personal", "Shared", "Archive"};
// Where one-off folders are made: a mail's attachments saved, an archive unpacked, a trip's papers.
constexpr std::array<std::string_view, 4> one_off_parents{"Documents", "Downloads", "Pictures", "Mail attachments"};

// One roll decides among 2 percent empty, 1 percent blank, 1 percent with quotation marks that
// json_string has to escape, and 96 percent ordinary titles such as "Budget 12".
std::string title_for(std::string_view stem, std::size_t number, Random& random) {
    const double roll = random.unit();
    if (roll < 0.02) return "";
    if (roll < 0.03) return "   ";  // shown as the file name
    if (roll < 0.04) return "\"" + std::string(stem) + "\" (final)";
    return std::string(stem) + " " + std::to_string(number);
}

// The folder of a document: a project's, or in a scattered layout Downloads (a third), the Desktop (a
// sixth), or a one-off folder holding one to three documents (one-off folders are named at random among
// half as many names as there are documents).
fs::path folder_for(const fs::path& root, const HistoryShape& shape, std::size_t number, Random& random) {
    if (shape.layout == Layout::projects) {
        char project[32];
        // Documents 0 to 149 get "Project 000", document 150 starts "Project 001". The area is
        // drawn for each document separately, so one project name can occur under several areas.
        std::snprintf(project, sizeof project, "Project %03zu", number / 150);
        return root / "Documents" / random.pick(areas) / project;
    }
    const double roll = random.unit();
    if (roll < 0.33) return root / "Downloads";
    if (roll < 0.5) return root / "Desktop";
    char one_off[32];
    // With 5000 documents there are 2500 possible names, so some folders are shared. The lower
    // limit of 1 is for a single document, where half rounds down to 0 and below() would divide by
    // zero.
    std::snprintf(one_off, sizeof one_off, "Folder %06zx", random.below(std::max<std::size_t>(1, shape.documents / 2)));
    return root / random.pick(one_off_parents) / one_off;
}

// Creates the document on disk and answers it with its path text as the logs hold it.
Document make_document(const fs::path& root, const HistoryShape& shape, std::size_t app_index, std::size_t number,
                       Random& random) {
    const Application& app = applications[app_index];
    const std::string_view stem = random.pick(name_stems);
    const fs::path folder = folder_for(root, shape, number, random);
    // The number is the document's index over all applications, so no two documents get the same
    // path, even with the same stem, folder and extension.
    const std::string file_name =
        std::string(stem) + " " + std::to_string(number) + "." + std::string(extension_for(app, random));
    const fs::path path = folder / platform::path_from_utf8(file_name);
    fs::create_directories(folder);
    if (app.entry->documents == apps::DocumentForm::folder) {
        fs::create_directory(path);
    } else {
        // The unnamed stream creates an empty file and closes it at the end of the statement. Only
        // the document's presence on disk is needed, not any content.
        std::ofstream{path, std::ios::binary};
    }
    return {app_index, path, json_string(platform::path_to_utf8_lossy(path)),
            json_string(title_for(stem, number, random))};
}

// ---- Lines ------------------------------------------------------------------------------------------------

Fields entry_fields(const Application& app, const Document& document, std::string opened_json) {
    Fields fields;
    fields.reserve(6);
    for (const Member member : app.writer.member_order) {
        switch (member) {
            case App:
                fields.push_back({"app", json_string(app.slug())});
                break;
            case Path:
                fields.push_back({"path", document.path_json});
                break;
            case Title:
                fields.push_back({"title", document.title_json});
                break;
            case Opened:
                fields.push_back({"opened", opened_json});
                break;
        }
    }
    return fields;
}

// A usable line: the four members with the time in the given style, at times shuffled, at times
// with the application's extra member among them.
std::string entry_line(const Application& app, const Document& document, Moment opened, TimeStyle style,
                       Random& random) {
    Fields fields = entry_fields(app, document, json_string(time_text(opened, style, random)));
    if (random.chance(0.03)) random.shuffle(fields);  // a writer that builds its object from a hash map
    if (random.chance(0.4)) {
        fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(random.below(fields.size() + 1)),
                      extra_member(app, random));
    }
    return object_text(fields, app.writer.spaced);
}

enum class Damage {
    CutShort,
    TimeAsNumber,
    NullTitle,
    PathInArray,
    MissingTitle,
    PathTwice,
    InvalidTime,
    OtherApp,
    TextAfter
};
// Each kind stands here once, so each is drawn with a chance of one in nine. A new kind needs an
// entry here as well as a case in damaged_line.
constexpr std::array<Damage, 9> damages{Damage::CutShort,    Damage::TimeAsNumber, Damage::NullTitle,
                                        Damage::PathInArray, Damage::MissingTitle, Damage::PathTwice,
                                        Damage::InvalidTime, Damage::OtherApp,     Damage::TextAfter};

// Either a fixed text or one made from `moment`, with equal chances for the eight forms; the
// default takes the draw of 7.
std::string invalid_time_text(Moment moment, Random& random) {
    const std::string valid = date_and_clock(moment.seconds, 'T');
    switch (random.below(8)) {
        case 0:
            return "2023-02-29T10:00:00Z";  // no such day
        case 1:
            return "2024-13-02T08:30:00Z";  // no such month
        case 2:
            return "2024-05-01T24:00:00Z";  // no such hour
        case 3:
            return valid;  // no offset
        case 4:
            return valid + "+24:00";  // offset too large
        case 5:
            return valid.substr(0, 10);  // a date alone
        case 6:
            return valid + ".Z";  // a point without digits
        default:
            return "yesterday, 10:14";
    }
}

// The name must be present, since the result of the search is dereferenced without a check. The
// reference holds only until fields are added or removed.
Field& field_named(Fields& fields, std::string_view name) {
    return *std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == name; });
}

struct DamagedLine {
    std::string text;
    // True unless the line says otherwise, so damaged_line names it only for the two kinds that
    // break the JSON itself.
    bool json = true;  // whether it is still JSON, only not a usable entry
};

// A line the reader must skip, damaged one way or another, naming one of the application's documents.
DamagedLine damaged_line(std::size_t app_index, const Document& document, Moment moment, Random& random) {
    const Application& app = applications[app_index];
    // Starts from a sound line, always with a UTC time and without extra members, so that the
    // damage chosen below is its only defect.
    Fields fields = entry_fields(app, document, json_string(time_text(moment, TimeStyle::Utc, random)));
    switch (random.pick(damages)) {
        case Damage::CutShort: {
            // A write that stopped part way, cut between characters: one broken UTF-8 sequence would cost the
            // whole log, which is a different history.
            std::string line = object_text(fields, app.writer.spaced);
            // Lies between 1 and size - 1, so the opening brace stays and at least the closing one
            // is lost. If the cut would fall on the second byte of "é" (C3 A9), the loop steps
            // back to C3 and both bytes go. The brace at index 0 is no continuation byte, so the
            // loop ends in time.
            std::size_t cut = 1 + random.below(line.size() - 1);
            while ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            line.resize(cut);
            return {line, false};
        }
        case Damage::TimeAsNumber:
            field_named(fields, "opened").value = std::to_string(moment.seconds);
            break;
        case Damage::NullTitle:
            field_named(fields, "title").value = "null";
            break;
        case Damage::PathInArray:
            field_named(fields, "path").value = "[" + document.path_json + "]";
            break;
        case Damage::MissingTitle:
            std::erase_if(fields, [](const Field& f) { return f.name == "title"; });
            break;
        case Damage::PathTwice:
            fields.push_back({"path", document.path_json});
            break;
        case Damage::InvalidTime:
            field_named(fields, "opened").value = json_string(invalid_time_text(moment, random));
            break;
        case Damage::OtherApp: {
            // Steps 1 to n - 1 places on, around the end, and so never lands on the application
            // itself. For index 5 of 7 the results are 6, 0, 1, 2, 3 and 4. This needs at least
            // two applications.
            const std::size_t other = (app_index + 1 + random.below(applications.size() - 1)) % applications.size();
            field_named(fields, "app").value = json_string(applications[other].slug());
            break;
        }
        case Damage::TextAfter:
            // The object is whole, but the comma behind it means the line as a whole is no longer
            // JSON.
            return {object_text(fields, app.writer.spaced) + " ,", false};
    }
    return {object_text(fields, app.writer.spaced)};
}

// ---- Budgets ------------------------------------------------------------------------------------------------

// `total` split in proportion to the weights; what rounding leaves goes, one each, to the first non-zero
// weights.
std::vector<std::size_t> apportion(std::size_t total, const std::vector<std::size_t>& weights) {
    std::size_t weight_sum = 0;
    for (const std::size_t w : weights) weight_sum += w;
    std::vector<std::size_t> shares(weights.size(), 0);
    // Without any weight there is nobody to give to: the division would be by zero and the loop
    // handing out the rest would never end.
    if (weight_sum == 0) return shares;
    std::size_t given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Rounds down. The product is formed before the division, so total times weight must fit
        // in a size_t.
        shares[i] = total * weights[i] / weight_sum;
        given += shares[i];
    }
    // Each share lost less than one to rounding, so one pass is enough. A total of 10 over weights
    // 5, 3, 0, 1 gives 5, 3, 0, 1 first, and the one left makes it 6, 3, 0, 1. Zero weights are
    // passed over, so an application without documents never receives a line.
    for (std::size_t i = 0; given < total; i = (i + 1) % weights.size()) {
        if (weights[i] == 0) continue;
        ++shares[i];
        ++given;
    }
    return shares;
}

struct Budget {
    std::vector<std::size_t> documents;  // per application
    std::vector<std::size_t> usable;     // usable lines per application
    std::vector<std::size_t> damaged;    // damaged lines per application
    std::size_t forgotten = 0;           // documents with a forget line
    std::size_t forgotten_twice = 0;     // of those, documents with a second, earlier one
};

Budget budget_for(const HistoryShape& shape) {
    if (shape.documents == 0) throw std::invalid_argument("a history needs at least one document");
    Budget budget;
    budget.forgotten = static_cast<std::size_t>(static_cast<double>(shape.documents) * shape.forgotten_share + 0.5);
    budget.forgotten = std::min(budget.forgotten, shape.documents);
    budget.forgotten_twice = budget.forgotten / 5;
    const std::size_t forget_lines = budget.forgotten + budget.forgotten_twice;
    // Must come before the subtractions below, which are unsigned and would wrap to huge counts.
    if (shape.lines < forget_lines + shape.documents) {
        throw std::invalid_argument("a history needs at least one usable line per document");
    }
    const std::size_t application_lines = shape.lines - forget_lines;
    std::size_t damaged = static_cast<std::size_t>(static_cast<double>(application_lines) * shape.damaged_share + 0.5);
    // However large the damaged share, at least one usable line per document remains.
    damaged = std::min(damaged, application_lines - shape.documents);

    std::vector<std::size_t> percents;
    for (const Application& app : applications) percents.push_back(app.writer.document_percent);
    budget.documents = apportion(shape.documents, percents);
    // Every document gets one line; the rest go in proportion to the documents.
    budget.usable = apportion(application_lines - damaged - shape.documents, budget.documents);
    for (std::size_t a = 0; a < applications.size(); ++a) budget.usable[a] += budget.documents[a];
    // Weighted by documents, not by percentages: a damaged line names one of its application's own
    // documents, and an application without documents has none to draw from.
    budget.damaged = apportion(damaged, budget.documents);
    return budget;
}

// ---- Writing ------------------------------------------------------------------------------------------------

class HistoryWriter {
public:
    // Copies the shape and seeds the generator from it; creates nothing on disk yet.
    HistoryWriter(fs::path root, const HistoryShape& shape)
        : root_(std::move(root)), recent_(root_ / "Ulvanor" / "recent"), shape_(shape), random_(shape.seed) {}

    // Meant to be called once per object, as the document lists and the counts are added to and
    // never reset.
    HistoryCounts write() {
        const Budget budget = budget_for(shape_);
        install_applications();
        make_documents(budget);
        fs::create_directories(recent_);
        for (std::size_t a = 0; a < applications.size(); ++a) {
            write_application_log(a, budget.usable[a], budget.damaged[a]);
        }
        write_forget_log(budget);
        // Last, so the logs still name the removed documents. It is also the only step that reads
        // deleted_share, and its draws come after all others, so changing that share alone leaves
        // the logs as they were.
        delete_documents();
        counts_.documents = documents_.size();
        // Counted document by document, because one can be both hidden and deleted; subtracting
        // both totals would take it off twice.
        for (std::size_t d = 0; d < documents_.size(); ++d) counts_.listed_documents += !hidden_[d] && !deleted_[d];
        counts_.lines = counts_.application_lines + counts_.forget_lines;
        return counts_;
    }

private:
    void install_applications() {
        for (const Application& app : applications) {
            const apps::CatalogueEntry& entry = *app.entry;
            const fs::path folder = root_ / "Programs" / platform::path_from_utf8(entry.name);
            fs::create_directories(folder);
            const fs::path executable = folder / platform::executable_file_name(entry.executable_stem);
            std::ofstream(executable, std::ios::binary) << "#!/bin/sh\nexit 0\n";
            // Adds the owner's rights to those the file already has instead of replacing them.
            fs::permissions(executable, fs::perms::owner_all, fs::perm_options::add);
        }
    }

    void make_documents(const Budget& budget) {
        for (std::size_t a = 0; a < applications.size(); ++a) {
            std::vector<std::size_t> own;
            for (std::size_t i = 0; i < budget.documents[a]; ++i) {
                // The index the next document will get, noted before it is added. It also serves
                // as the number in the document's name.
                own.push_back(documents_.size());
                documents_.push_back(make_document(root_, shape_, a, documents_.size(), random_));
            }
            documents_of_.push_back(std::move(own));
        }
        // These three lists run parallel to documents_, so they are sized only once all documents
        // exist and before the first log is written.
        last_opened_.assign(documents_.size(), Moment{});
        hidden_.assign(documents_.size(), false);
        deleted_.assign(documents_.size(), false);
    }

    // A share of the documents, chosen at random, removed: moved or deleted since they were opened.
    void delete_documents() {
        // Shuffling all indices and taking the first `count` gives distinct documents without
        // having to check for repeats.
        std::vector<std::size_t> order(documents_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        random_.shuffle(order);
        const auto count = static_cast<std::size_t>(static_cast<double>(order.size()) * shape_.deleted_share + 0.5);
        // The limit keeps a share above 1 from running past the end.
        for (std::size_t i = 0; i < std::min(count, order.size()); ++i) {
            // Removes a folder document together with its contents as well as a single file. The
            // folder around it stays.
            fs::remove_all(documents_[order[i]].path);
            deleted_[order[i]] = true;
        }
        counts_.deleted_documents = std::min(count, order.size());
    }

    // Which document each usable line opens: every document once, the rest skewed towards a few favourites,
    // in an order where first openings are spread over the whole history.
    std::vector<std::size_t> openings(std::size_t app, std::size_t usable) {
        const std::vector<std::size_t>& own = documents_of_[app];
        // Starting from a copy of the whole list is what gives every document its one opening. The
        // caller's `usable` is at least that long, because budget_for adds the document count to
        // it.
        std::vector<std::size_t> picks(own);
        while (picks.size() < usable) {
            const double u = random_.unit();
            // Cubing a number below 1 pulls it towards 0. With 1000 documents, u = 0.5 gives index
            // 125, so half of the extra openings go to the first eighth of the list.
            picks.push_back(own[static_cast<std::size_t>(static_cast<double>(own.size()) * u * u * u)]);
        }
        random_.shuffle(picks);
        return picks;
    }

    void write_application_log(std::size_t app_index, std::size_t usable, std::size_t damaged) {
        const Application& app = applications[app_index];
        const std::vector<std::size_t> picks = openings(app_index, usable);
        // Length of the time slot for each usable line. The history spans 204'940'800 seconds, so
        // 20'000 lines get 10'247 seconds each. The inner limit avoids dividing by zero, the outer
        // one keeps below(step) from getting 0.
        const std::int64_t step = std::max<std::int64_t>(
            1, (history_end - history_start) / std::max<std::int64_t>(1, static_cast<std::int64_t>(usable)));
        std::string text;
        text.reserve((usable + damaged) * 200);
        Moment previous{history_start, 0};
        TimeStyle previous_style = app.writer.usual_time;
        std::size_t used = 0;
        std::size_t damaged_left = damaged;
        while (used < usable || damaged_left > 0) {
            const std::size_t left = usable - used + damaged_left;
            // Draws without replacement: with 10 usable and 2 damaged lines left, the next is
            // damaged in 2 of 12 cases. Once either kind runs out the test always picks the other,
            // so both counts are met exactly.
            if (random_.below(left) < damaged_left) {
                const std::size_t document = documents_of_[app_index][random_.below(documents_of_[app_index].size())];
                // Carries the time of the last usable line, or the history's start before there is
                // one. Neither `previous` nor last_opened_ changes, as a line to be skipped must
                // not count as an opening.
                const DamagedLine line = damaged_line(app_index, documents_[document], previous, random_);
                text += line.text;
                counts_.not_json_lines += line.json ? 0 : 1;
                --damaged_left;
            } else {
                const std::size_t document = picks[used];
                Moment opened = previous;
                // The style is kept along with the instant. Writing a time of 45 milliseconds past
                // the second in a style without a fraction would name an earlier instant, and the
                // two lines would no longer tie.
                TimeStyle style = previous_style;
                // Now and then two openings in the same instant: the later line must win.
                if (used == 0 || !random_.chance(0.01)) {
                    style = random_.chance(0.9) ? app.writer.usual_time : random_.pick(time_styles);
                    // Line number `used` falls somewhere in its own slot, and slots do not
                    // overlap, so the times in a log never run backwards.
                    const std::int64_t seconds =
                        history_start + static_cast<std::int64_t>(used) * step +
                        static_cast<std::int64_t>(random_.below(static_cast<std::size_t>(step)));
                    opened = Moment{seconds, nanoseconds_for(style, random_)};
                }
                text += entry_line(app, documents_[document], opened, style, random_);
                // Must hold exactly what the line says, since the forget log judges from it
                // whether the document stays hidden.
                last_opened_[document] = std::max(last_opened_[document], opened);
                previous = opened;
                previous_style = style;
                ++used;
            }
            // Damaged lines get their line end too, so one that was cut short does not run into
            // the next.
            text += app.writer.crlf ? "\r\n" : "\n";
        }
        counts_.application_lines += usable + damaged;
        counts_.damaged_lines += damaged;
        write_file(recent_ / recent::log_file_name(app.slug()), text);
    }

    // Whole seconds only; forget lines are written without a fraction.
    struct Forget {
        std::size_t document;
        std::int64_t seconds;
    };

    // Needs last_opened_ complete, so every application log has to be written before. Taking the
    // first entries of a shuffled order makes the forgotten documents distinct, and budget_for
    // keeps their number within the list.
    void write_forget_log(const Budget& budget) {
        std::vector<std::size_t> order(documents_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        random_.shuffle(order);
        std::vector<Forget> forgets;
        for (std::size_t i = 0; i < budget.forgotten; ++i) {
            const std::size_t document = order[i];
            const Moment last = last_opened_[document];
            const double roll = random_.unit();
            std::int64_t seconds;
            if (roll < 0.05) {
                seconds = last.seconds;  // at the opening's second: hides it unless the opening had a fraction
            } else if (roll < 0.75) {
                // One second to 30 days after the last opening, which always hides the document.
                seconds = last.seconds + 1 + static_cast<std::int64_t>(random_.below(30 * day_seconds));
            } else {
                seconds = last.seconds - 1 - static_cast<std::int64_t>(random_.below(90 * day_seconds));  // reopened
            }
            forgets.push_back({document, seconds});
            // A tie counts as hidden. A last opening at 100 s exactly is hidden by a forget at 100
            // s, but one at 100 s and 500 ns is later than that forget and stays listed.
            if (Moment{seconds, 0} >= last && !hidden_[document]) {
                hidden_[document] = true;
                ++counts_.hidden_documents;
            }
            if (i < budget.forgotten_twice) {
                // At least a second before the first forget, so it can never change whether the
                // document is hidden.
                forgets.push_back(
                    {document, seconds - 1 - static_cast<std::int64_t>(random_.below(365 * day_seconds))});
            }
        }
        // The Hub appends as the person forgets.
        std::stable_sort(forgets.begin(), forgets.end(),
                         [](const Forget& a, const Forget& b) { return a.seconds < b.seconds; });
        std::string text;
        for (const Forget& forget : forgets) {
            text += "{\"path\":" + documents_[forget.document].path_json + ",\"forget\":\"" +
                    date_and_clock(forget.seconds, 'T') + "Z\"}\n";
        }
        counts_.forget_lines = forgets.size();
        write_file(recent_ / recent::forget_log_name, text);
    }

    // Binary mode keeps each log's line ends as they were built; text mode on Windows would turn
    // "\n" into "\r\n", and the byte count would no longer match the file. The check after writing
    // also catches a file that could not be opened.
    void write_file(const fs::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) throw fs::filesystem_error("cannot write the log", file, std::make_error_code(std::errc::io_error));
        counts_.bytes += text.size();
    }

    // Declared before recent_, which the constructor builds from it; members are initialised in
    // the order of declaration.
    fs::path root_;
    fs::path recent_;
    HistoryShape shape_;
    Random random_;
    std::vector<Document> documents_;
    std::vector<std::vector<std::size_t>> documents_of_;  // per application, indices into documents_
    std::vector<Moment> last_opened_;                     // per document, its latest usable opening
    std::vector<bool> hidden_;                            // per document, forgotten after its latest opening
    std::vector<bool> deleted_;                           // per document, removed from disk
    HistoryCounts counts_;
};

}  // namespace

HistoryCounts generate_history(const fs::path& local_app_data, const HistoryShape& shape) {
    if (fs::exists(local_app_data) && !fs::is_empty(local_app_data)) {
        throw std::invalid_argument("the history folder is not empty: " + local_app_data.string());
    }
    // Comes before canonical(), which fails on a path that does not exist. An empty folder already
    // there is accepted.
    fs::create_directories(local_app_data);
    // The applications log canonical paths.
    HistoryWriter writer(fs::canonical(local_app_data), shape);
    return writer.write();
}

// Only puts the paths together, with the same names the writer uses, and does not look whether the
// files exist. The folder is taken as given, not made canonical.
std::vector<fs::path> history_log_files(const fs::path& local_app_data) {
    const fs::path recent = local_app_data / "Ulvanor" / "recent";
    std::vector<fs::path> files;
    for (const Application& app : applications) files.push_back(recent / recent::log_file_name(app.slug()));
    files.push_back(recent / recent::forget_log_name);
    return files;
}

}  // namespace hub::bench
