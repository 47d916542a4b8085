/*
 * Converts level databases to and from JSON text, and moves that text to and from disk. Reading a
 * file loads all its bytes and hands them to the text reader, so both entry points report parse
 * failures the same way. Writing builds the JSON by hand, from database to level to phase to
 * animal, with all helpers appending to one shared stream. Producing the text and saving it are
 * separate steps, so the caller passes the finished string on to be saved.
 */
#include "LevelFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace TrelixPort::LevelTool {

// ---- Reading -------------------------------------------------------------------------------

LevelFileResult ReadLevelText(std::string_view text) {
    LevelFileResult result;
    std::string error;
    // The reader's doubts go straight into the result, so they can accompany a database that did
    // read; its error text is copied only when there is none.
    result.database = engine::ReadRecord<LevelDatabase>(text, &error, &result.doubts);
    if (!result.database) result.error = "the file does not read as level data: " + error;
    return result;
}

LevelFileResult ReadLevelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot open " + path};
    std::ostringstream text;
    text << in.rdbuf();
    LevelFileResult result = ReadLevelText(text.str());
    // Adds the path in front of the parse error, since the text reader doesn't know which file it
    // was given.
    if (!result.database) result.error = path + ": " + result.error;
    return result;
}

// ---- Writing -------------------------------------------------------------------------------

namespace {

std::string Number(float value) {
    if (!std::isfinite(value)) return "0"; // JSON has no spelling for them; the validator reports them
    // Also catches negative zero, which compares equal to 0 but would otherwise be spelled "-0"
    // and change the bytes.
    if (value == 0) return "0";
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Returns the value quoted and escaped as a JSON string. It must be valid UTF-8, because dump()
// throws on anything else.
std::string Text(const std::string& value) {
    return nlohmann::json(value).dump();
}

void WriteAnimal(std::ostringstream& out, const AnimalDefinition& a) {
    out << "{ \"x\": " << Number(a.x) << ", \"y\": " << Number(a.y) << ", \"angle\": " << Number(a.angle)
        << ", \"type\": " << Text(a.type) << " }";
}

void WritePhase(std::ostringstream& out, const PhaseDefinition& p) {
    out << "        {\n";
    out << "          \"name\": " << Text(p.name) << ", \"x\": " << Number(p.x) << ", \"y\": " << Number(p.y)
        << ", \"angle\": " << Number(p.angle) << ",\n";
    out << "          \"scaleX\": " << Number(p.scaleX) << ", \"scaleY\": " << Number(p.scaleY)
        << ", \"spineScale\": " << Number(p.spineScale) << ",\n";
    out << "          \"groupX\": " << Number(p.groupX) << ", \"groupY\": " << Number(p.groupY)
        << ", \"groupWidth\": " << Number(p.groupWidth) << ", \"groupHeight\": " << Number(p.groupHeight)
        << ",\n";
    out << "          \"animals\": [";
    for (size_t i = 0; i < p.animals.size(); ++i) {
        // The comma goes before each animal except the first, so none trails the last one.
        out << (i == 0 ? "\n            " : ",\n            ");
        WriteAnimal(out, p.animals[i]);
    }
    out << (p.animals.empty() ? "]\n" : "\n          ]\n");
    out << "        }";
}

void WriteLevel(std::ostringstream& out, const LevelDefinition& level) {
    out << "    {\n";
    out << "      \"id\": " << Text(level.id) << ", \"gameX\": " << Number(level.gameX)
        << ", \"gameY\": " << Number(level.gameY) << ", \"gameAngle\": " << Number(level.gameAngle) << ",\n";
    out << "      \"phases\": [";
    for (size_t i = 0; i < level.phases.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n");
        WritePhase(out, level.phases[i]);
    }
    out << (level.phases.empty() ? "]\n" : "\n      ]\n");
    out << "    }";
}

} // namespace

std::string WriteLevelText(const LevelDatabase& database) {
    std::ostringstream out;
    out << "{\n";
    out << "  \"source\": " << Text(database.source) << ",\n";
    out << "  \"generatedAt\": " << Text(database.generatedAt) << ",\n";
    out << "  \"order\": [";
    for (size_t i = 0; i < database.order.size(); ++i) {
        // Puts twenty ids on a line: i = 0 starts a line without a comma, i = 1 to 19 follow after
        // ", ", and i = 20 ends the line with a comma and starts the next.
        out << (i % 20 != 0 ? ", " : i == 0 ? "\n    " : ",\n    ") << Text(database.order[i]);
    }
    out << (database.order.empty() ? "],\n" : "\n  ],\n");
    out << "  \"levels\": [";
    for (size_t i = 0; i < database.levels.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n");
        WriteLevel(out, database.levels[i]);
    }
    out << (database.levels.empty() ? "]\n" : "\n  ]\n");
    out << "}\n";
    return out.str();
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
    std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, as some platforms refuse to rename
        // an open file. Binary mode keeps newlines untranslated.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes buffered bytes out now, so that a full disk shows up in the check below and not
        // unnoticed in the destructor.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot replace " + path;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace TrelixPort::LevelTool
