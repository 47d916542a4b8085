#pragma once
// Reading what the game ships, for the content tests: the repository's folders, the string
// literals of the game's C++ sources, the string values of its JSON files, and UTF-8 decoding.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace TrelixContent {

namespace fs = std::filesystem;

inline fs::path ResourceRoot() {
    return fs::path(TRELIX_RESOURCE_DIR);
}
inline fs::path RepoRoot() {
    return ResourceRoot().parent_path();
}
inline fs::path TestData() {
    return fs::path(TRELIX_TEST_DATA_DIR);
}

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Files under `dir` (recursively) whose extension is one of `extensions`, sorted for stable output.
inline std::vector<fs::path> FilesUnder(const fs::path& dir,
                                        std::initializer_list<std::string_view> extensions) {
    std::vector<fs::path> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        for (auto ext : extensions)
            if (e.path().extension() == ext) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The game's C++ sources, and the JSON files it ships (scenes and data).
inline std::vector<fs::path> GameSources() {
    return FilesUnder(RepoRoot() / "game", {".cpp", ".h"});
}
inline std::vector<fs::path> ShippedJson() {
    auto files = FilesUnder(ResourceRoot() / "Scenes", {".json"});
    auto data = FilesUnder(ResourceRoot() / "Trelix", {".json"});
    files.insert(files.end(), data.begin(), data.end());
    return files;
}

struct Literal {
    std::string text;    // the characters between the quotes, escapes left as written
    bool concatenated{}; // followed by `+`: the start of a path completed at run time
    int line{};
};

// String literals of a C++ source: comments and character literals are skipped, raw strings are
// read whole. Good enough for our own code, which is formatted by clang-format.
inline std::vector<Literal> CppStringLiterals(std::string_view src) {
    std::vector<Literal> out;
    int line = 1;
    size_t i = 0, n = src.size();
    auto followedByPlus = [&](size_t at) {
        while (at < n &&
               (src[at] == ' ' || src[at] == '\t' || src[at] == ')' || src[at] == '\n' || src[at] == '\r'))
            ++at;
        return at < n && src[at] == '+';
    };
    while (i < n) {
        char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            size_t end = src.find("*/", i + 2);
            end = end == std::string_view::npos ? n : end + 2;
            for (size_t k = i; k < end; ++k)
                line += src[k] == '\n';
            i = end;
            continue;
        }
        if (c == '\'') { // a character literal (or a digit separator, which is harmless to skip)
            ++i;
            while (i < n && src[i] != '\'' && src[i] != '\n')
                i += src[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        if (c == 'R' && i + 1 < n && src[i + 1] == '"') {
            size_t open = src.find('(', i + 2);
            if (open == std::string_view::npos) break;
            std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            size_t end = src.find(close, open + 1);
            if (end == std::string_view::npos) break;
            Literal lit{std::string(src.substr(open + 1, end - open - 1)), false, line};
            for (char k : lit.text)
                line += k == '\n';
            i = end + close.size();
            lit.concatenated = followedByPlus(i);
            out.push_back(std::move(lit));
            continue;
        }
        if (c == '"') {
            size_t k = i + 1;
            std::string text;
            while (k < n && src[k] != '"' && src[k] != '\n') {
                if (src[k] == '\\' && k + 1 < n) text += src[k++];
                text += src[k++];
            }
            i = k + 1;
            out.push_back({std::move(text), followedByPlus(i), line});
            continue;
        }
        ++i;
    }
    return out;
}

// Every string value of a JSON document (object keys are names, not texts, and are left out).
inline void JsonStrings(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string())
        out.push_back(j.get<std::string>());
    else if (j.is_array() || j.is_object())
        for (const auto& v : j)
            JsonStrings(v, out);
}

// UTF-8 to code points; a malformed byte becomes U+FFFD so that it shows up in a failure.
inline std::u32string Utf8ToCodePoints(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += len;
    }
    return out;
}

inline std::string CodePointToUtf8(char32_t cp) {
    std::string s;
    if (cp < 0x80)
        s += static_cast<char>(cp);
    else if (cp < 0x800)
        s += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    else if (cp < 0x10000)
        s += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    else
        s += {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    return s;
}

} // namespace TrelixContent
