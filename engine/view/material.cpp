#include "engine/view/material.h"

#include "engine/core/meta.h"
#include "engine/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {

std::shared_ptr<Material> Material::Instantiate() const {
    auto m = std::make_shared<Material>(*this);
    if (!isInstance) m->name = name + " (Instance)";
    m->isInstance = true;
    return m;
}

std::shared_ptr<Material> Material::FromFile(const std::filesystem::path& file) {
    auto bad = [&](const std::string& what) { return LoadError(fmt::format("material '{}': {}", file.string(), what)); };
    std::ifstream in(file, std::ios::binary);
    if (!in) throw bad("cannot be read");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw bad("not a JSON object");
    auto m = std::make_shared<Material>();
    m->name = file.stem().string();
    if (j.contains("color")) {
        Value v;
        const auto& c = j["color"];
        if (c.is_string()) v = Value(c.get<std::string>());
        else if (c.is_array()) {
            Array a;
            for (const auto& x : c) a.push_back(x.is_number() ? Value(x.get<double>()) : Value());
            v = Value(std::move(a));
        }
        std::string err;
        if (!FromValue(v, m->color, &err)) throw bad("\"color\": " + err);
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) throw bad("\"texture\" must be a resource path");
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
