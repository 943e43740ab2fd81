#pragma once
// Synthetic recent-documents histories, for measuring the reader on the sizes a heavy user reaches.
//
// Into one folder used as LOCALAPPDATA it writes what a machine with the whole suite would hold: the
// executable of each application that keeps a log (the catalogue's) under Programs/<Name>/, the documents
// themselves (real files, and folders for an application whose documents are folders) under Documents/,
// the applications' logs and the Hub's forget log under Ulvanor/recent/. Every application writes its lines
// its own way (member order, extra members, spacing, time style, one with CR LF ends), a share of the
// documents is forgotten, and a share of the lines is damaged the ways logs get damaged (cut short, wrong
// types, impossible times, another application's entry). The documents lie in project folders, or
// scattered as a browser's and a desktop's leave them, with a share deleted since they were opened.
// The same shape gives the same history on every run and every machine, apart from the folder's own path.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace hub::bench {

// Where the documents lie: a few hundred project folders of about 150 each, or scattered, as most people
// keep them: many in Downloads and on the Desktop, the rest alone or in twos and threes in one-off folders.
enum class Layout { projects, scattered };

struct HistoryShape {
    std::size_t lines = 140'000;    // in all the logs together, forget log included
    std::size_t documents = 5'000;  // distinct documents, each named by at least one usable line
    double forgotten_share = 0.08;  // of the documents, given a forget line (some reopened after it)
    double damaged_share = 0.01;    // of the application-log lines, unusable for the reader
    Layout layout = Layout::projects;
    double deleted_share = 0.0;  // of the documents, removed from disk after the logs were written
    std::uint64_t seed = 0x5EED'0000'2025'0309ULL;
};

struct HistoryCounts {
    std::size_t lines = 0;              // all the logs
    std::size_t application_lines = 0;  // the applications' logs, damaged lines included
    std::size_t damaged_lines = 0;
    std::size_t not_json_lines = 0;  // of the damaged lines, those that are not JSON at all
    std::size_t forget_lines = 0;
    std::size_t documents = 0;
    std::size_t hidden_documents = 0;   // forgotten at or after their last opening
    std::size_t deleted_documents = 0;  // removed from disk
    std::size_t listed_documents = 0;   // neither hidden nor deleted: the list's candidates
    std::uint64_t bytes = 0;            // all the logs
};

// Writes the history into `local_app_data`, which must be missing or empty (it is created). Throws
// std::invalid_argument for a shape with fewer usable lines than documents, and std::filesystem's errors
// when the folder cannot be written.
HistoryCounts generate_history(const std::filesystem::path& local_app_data, const HistoryShape& shape);

// The logs of a history in the reader's order: the applications' logs, then the forget log.
std::vector<std::filesystem::path> history_log_files(const std::filesystem::path& local_app_data);

}  // namespace hub::bench
