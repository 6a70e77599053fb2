#include "engine/view/mesh.h"

#include "engine/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {
namespace {

[[noreturn]] void Bad(const std::filesystem::path& file, const std::string& what) {
    throw LoadError(fmt::format("mesh '{}': {}", file.string(), what));
}

template <class V, int N>
std::vector<V> ReadVectors(const nlohmann::json& j, const char* key, const std::filesystem::path& file) {
    std::vector<V> out;
    if (!j.contains(key)) return out;
    const auto& a = j[key];
    if (!a.is_array()) Bad(file, fmt::format("\"{}\" must be an array", key));
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& e = a[i];
        if (!e.is_array() || e.size() != N) Bad(file, fmt::format("{}[{}] must be {} numbers", key, i, N));
        V v{};
        for (int k = 0; k < N; ++k) {
            if (!e[k].is_number()) Bad(file, fmt::format("{}[{}][{}] is not a number", key, i, k));
            v[k] = e[k].get<float>();
        }
        out.push_back(v);
    }
    return out;
}

}  // namespace

Bounds Mesh::bounds() const {
    Bounds b;
    if (vertices.empty()) return b;
    b.SetMinMax(vertices[0], vertices[0]);
    for (const auto& v : vertices) b.Encapsulate(v);
    return b;
}

bool Mesh::Validate(std::string& error) const {
    if (triangles.size() % 3 != 0) {
        error = fmt::format("\"triangles\" has {} indices, not a multiple of 3", triangles.size());
        return false;
    }
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= vertexCount()) {
            error = fmt::format("triangles[{}] = {} is outside the {} vertices", i, triangles[i], vertexCount());
            return false;
        }
    if (!normals.empty() && normals.size() != vertices.size()) {
        error = fmt::format("{} normals for {} vertices", normals.size(), vertices.size());
        return false;
    }
    if (!uv.empty() && uv.size() != vertices.size()) {
        error = fmt::format("{} uv for {} vertices", uv.size(), vertices.size());
        return false;
    }
    return true;
}

std::shared_ptr<Mesh> Mesh::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Bad(file, "cannot be read");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Bad(file, "not a JSON object");
    auto mesh = std::make_shared<Mesh>();
    mesh->name = file.stem().string();
    mesh->vertices = ReadVectors<Vector3, 3>(j, "vertices", file);
    mesh->normals = ReadVectors<Vector3, 3>(j, "normals", file);
    mesh->uv = ReadVectors<Vector2, 2>(j, "uv", file);
    if (j.contains("triangles")) {
        const auto& t = j["triangles"];
        if (!t.is_array()) Bad(file, "\"triangles\" must be an array of vertex indices");
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (!t[i].is_number_integer()) Bad(file, fmt::format("triangles[{}] is not an integer", i));
            mesh->triangles.push_back(t[i].get<int>());
        }
    }
    std::string error;
    if (!mesh->Validate(error)) Bad(file, error);
    return mesh;
}

}  // namespace engine
