#pragma once
// Reading object templates by name and by the component data they carry, without making a
// copy of them in the scene.
#include "src/config/json_read.h"

#include "engine/core/meta.h"
#include "engine/log/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"

#include <memory>
#include <string>
#include <string_view>

namespace swish::template_util {

// The text after the last "_" of a name (the whole name when it has none).
inline std::string LastPiece(const std::string& name) {
    auto pos = name.rfind('_');
    return pos == std::string::npos ? name : name.substr(pos + 1);
}

// The root object's component of that type in the template, or null.
inline Json* FindComponent(engine::Template& t, std::string_view type) {
    if (!t.root.is_object() || !t.root.contains("components") || !t.root["components"].is_array()) return nullptr;
    for (auto& c : t.root["components"])
        if (c.is_object() && c.contains("type") && c["type"] == type) return &c;
    return nullptr;
}

inline Json& AddComponent(engine::Template& t, std::string_view type) {
    if (!t.root.contains("components") || !t.root["components"].is_array()) t.root["components"] = Json::array();
    t.root["components"].push_back(Json{{"type", std::string(type)}});
    return t.root["components"].back();
}

// The data with every scene reference ({"ref": ...}) made null: read outside an instance of the
// template, a reference has nothing to point at.
inline Json WithoutReferences(const Json& j) {
    if (j.is_object() && j.contains("ref")) return nullptr;
    Json out = j;
    if (out.is_object() || out.is_array())
        for (auto& v : out) v = WithoutReferences(v);
    return out;
}

// A component object of class T filled from the template's component data through the meta
// registry (T must be registered). Null when the template carries none. References read as null.
template <class T>
std::shared_ptr<T> ReadComponent(engine::Template& t, std::string_view type) {
    Json* data = FindComponent(t, type);
    if (!data) return nullptr;
    auto out = std::make_shared<T>();
    const engine::ClassInfo* info = engine::Registry::Get().Find<T>();
    if (!info) return out;
    for (const auto& [key, value] : data->items()) {
        if (key == "type") continue;
        const engine::FieldInfo* f = info->FindField(key);
        std::string err;
        if (!f || !f->set ||
            !f->set(engine::Instance(out.get()), engine::SceneLoader::JsonToValue(WithoutReferences(value)), err))
            engine::Log::Error("template '{0}': {1}.{2}: {3}", t.name(), type, key, f ? err : "no such field");
    }
    return out;
}

}  // namespace swish::template_util
