// hub-pack-assets SOURCE-FOLDER OUTPUT.cpp SITE
//
// Packs every file of the page's source folder into a C++ source file: each file Brotli-compressed, the
// table sorted by path, the SHA-256 of every script for the page's policy, and the hashes of any inline
// script or style of each HTML file. The scripts name the suite's web site as "@ULVANOR_SITE@"; the site
// the build was configured with is written in before they are hashed, so the page and the host always
// agree on it.

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view site_placeholder = "@ULVANOR_SITE@";

struct PackedFile {
    std::string path;  // "/shell/titlebar.js"
    std::string bytes;
    std::string compressed;
    std::vector<std::string> inline_hashes;  // HTML only
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) throw std::runtime_error("cannot read " + path.string());
    return bytes.str();
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string brotli(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        throw std::runtime_error("Brotli compression failed");
    }
    out.resize(size);
    return out;
}

// "'sha256-<base64>'", the policy's form of a hash source.
std::string sha256_source(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int encoded_length = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(encoded_length)) + "'";
}

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The contents of inline <script> (those without src) and <style> elements.
std::vector<std::string> inline_blocks(const std::string& html) {
    const std::string folded = lower(html);
    std::vector<std::string> blocks;
    for (std::string_view tag : {"script", "style"}) {
        const std::string open = "<" + std::string(tag);
        const std::string close = "</" + std::string(tag);
        for (std::size_t at = 0; (at = folded.find(open, at)) != std::string::npos;) {
            const std::size_t tag_end = folded.find('>', at);
            if (tag_end == std::string::npos) break;
            const std::size_t end = folded.find(close, tag_end);
            if (end == std::string::npos) break;
            const std::string attributes = folded.substr(at + open.size(), tag_end - at - open.size());
            // "<scripts>" or "<styled>" are other elements; the name must end at a space, "/" or ">".
            const bool names_element =
                attributes.empty() || std::isspace(static_cast<unsigned char>(attributes[0])) || attributes[0] == '/';
            const bool external = attributes.find("src=") != std::string::npos;
            if (names_element && !external) blocks.push_back(html.substr(tag_end + 1, end - tag_end - 1));
            at = end + close.size();
        }
    }
    return blocks;
}

bool ends_with(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

std::vector<PackedFile> pack(const fs::path& root, std::string_view site) {
    std::vector<PackedFile> files;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with(".") || name == "node_modules") {
            if (entry->is_directory()) entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file()) continue;
        PackedFile file;
        file.path = "/" + fs::relative(entry->path(), root).generic_string();
        file.bytes = read_file(entry->path());
        if (ends_with(file.path, ".js")) file.bytes = replace_all(file.bytes, site_placeholder, site);
        if (ends_with(file.path, ".html")) {
            for (const std::string& block : inline_blocks(file.bytes))
                file.inline_hashes.push_back(sha256_source(block));
        }
        file.compressed = brotli(file.bytes);
        files.push_back(std::move(file));
    }
    std::ranges::sort(files, {}, &PackedFile::path);
    return files;
}

std::string cpp_literal(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void write_bytes(std::ostream& out, const std::string& bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out << "0x" << hex[byte >> 4] << hex[byte & 15] << (i % 24 == 23 ? ",\n" : ",");
    }
}

std::string generate(const std::vector<PackedFile>& files) {
    std::ostringstream out;
    out << "// Generated by hub-pack-assets. Do not edit.\n"
           "#include \"assets/asset_set.hpp\"\n\n"
           "namespace hub::assets {\nnamespace {\n\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out << "// " << files[i].path << "\nconstexpr std::uint8_t data_" << i << "[] = {\n";
        write_bytes(out, files[i].compressed);
        out << "};\n";
        if (!files[i].inline_hashes.empty()) {
            out << "constexpr std::string_view inline_" << i << "[] = {";
            for (const std::string& hash : files[i].inline_hashes) out << cpp_literal(hash) << ", ";
            out << "};\n";
        }
    }
    out << "\nconstexpr Asset table[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        out << "    {" << cpp_literal(files[i].path) << ", data_" << i << ", " << files[i].bytes.size() << "},\n";
    }
    out << "};\n\nconstexpr std::string_view script_hashes[] = {\n";
    for (const PackedFile& file : files) {
        if (ends_with(file.path, ".js")) out << "    " << cpp_literal(sha256_source(file.bytes)) << ",\n";
    }
    out << "};\n\nconstexpr PageHashes pages[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!ends_with(files[i].path, ".html")) continue;
        out << "    {" << cpp_literal(files[i].path) << ", "
            << (files[i].inline_hashes.empty() ? "{}" : "inline_" + std::to_string(i)) << "},\n";
    }
    out << "};\n\n}  // namespace\n\n"
           "const AssetSet& embedded_assets() {\n"
           "    static constexpr AssetSet set{table, script_hashes, pages};\n"
           "    return set;\n}\n\n}  // namespace hub::assets\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: hub-pack-assets SOURCE-FOLDER OUTPUT.cpp SITE\n";
        return 2;
    }
    try {
        const std::string generated = generate(pack(argv[1], argv[3]));
        const fs::path output = argv[2];
        // Rewrite only on change, so an unchanged page does not recompile the table.
        if (fs::exists(output) && read_file(output) == generated) return 0;
        std::ofstream(output, std::ios::binary) << generated;
    } catch (const std::exception& error) {
        std::cerr << "hub-pack-assets: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
