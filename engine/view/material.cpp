/*
 * Builds materials from JSON files or from code, copies them for single renderers, and looks up
 * named shader values with a fallback. FromFile starts from a default Material and overwrites just
 * the settings whose keys are present; a value it rejects throws, so the caller never receives a
 * partly loaded material.
 */
#include "engine/view/material.h"

#include "engine/core/meta.h"
#include "engine/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {

std::shared_ptr<Material> Material::Instantiate() const {
    auto m = std::make_shared<Material>(*this);
    // Copying an instance keeps its name, so the suffix is not repeated: "Rock" gives "Rock
    // (Instance)", and a copy of that has the same name.
    if (!isInstance) m->name = name + " (Instance)";
    m->isInstance = true;
    return m;
}

Color Material::GetColor(const std::string& property, Color fallback) const {
    // Uses find rather than operator[], which would insert the missing name and cannot be called
    // on a const map.
    auto it = colors.find(property);
    return it == colors.end() ? fallback : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

namespace {

// A JSON colour or vector (array of numbers, or "#RRGGBB" for a colour) as a Value.
Value JsonValue(const nlohmann::json& c) {
    if (c.is_string()) return Value(c.get<std::string>());
    if (!c.is_array()) return Value();
    Array a;
    // An element that is not a number becomes an empty Value instead of being skipped, so the
    // later components keep their positions.
    for (const auto& x : c) a.push_back(x.is_number() ? Value(x.get<double>()) : Value());
    return Value(std::move(a));
}

}  // namespace

std::shared_ptr<Material> Material::FromFile(const std::filesystem::path& file) {
    // Only builds the error, prefixed with the file's path; each caller throws it.
    auto bad = [&](const std::string& what) { return LoadError(fmt::format("material '{}': {}", file.string(), what)); };
    std::ifstream in(file, std::ios::binary);
    if (!in) throw bad("cannot be read");
    // The false turns off parse exceptions: malformed text gives a discarded value, tested next,
    // and so ends as a LoadError like the other failures.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw bad("not a JSON object");
    auto m = std::make_shared<Material>();
    m->name = file.stem().string();
    std::string err;
    // The contains test comes first so that an absent key leaves the default in place. FromValue
    // writes straight into the material and puts its reason in err.
    if (j.contains("color") && !FromValue(JsonValue(j["color"]), m->color, &err)) throw bad("\"color\": " + err);
    if (j.contains("tiling") && !FromValue(JsonValue(j["tiling"]), m->textureScale, &err)) throw bad("\"tiling\": " + err);
    if (j.contains("offset") && !FromValue(JsonValue(j["offset"]), m->textureOffset, &err)) throw bad("\"offset\": " + err);
    if (j.contains("colors")) {
        if (!j["colors"].is_object()) throw bad("\"colors\" must map names to colours");
        for (const auto& [key, c] : j["colors"].items()) {
            Color col;
            if (!FromValue(JsonValue(c), col, &err)) throw bad("\"colors\"." + key + ": " + err);
            m->colors[key] = col;
        }
    }
    if (j.contains("floats")) {
        if (!j["floats"].is_object()) throw bad("\"floats\" must map names to numbers");
        for (const auto& [key, f] : j["floats"].items()) {
            if (!f.is_number()) throw bad("\"floats\"." + key + " must be a number");
            m->floats[key] = f.get<float>();
        }
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) throw bad("\"texture\" must be a resource path");
        // Only the path is stored; the texture is neither looked up nor loaded here.
        m->mainTexture = j["texture"].get<std::string>();
    }
    if (j.contains("shader")) {
        if (!j["shader"].is_string()) throw bad("\"shader\" must be a name");
        m->shader = j["shader"].get<std::string>();
    }
    return m;
}

std::shared_ptr<Material> Material::Create(std::string name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

}  // namespace engine
