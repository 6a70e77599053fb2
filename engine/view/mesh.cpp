/*
 * Loads triangle meshes from JSON and answers queries about their slots and extent. Loading has
 * two stages: the Read helpers check the type and shape of each array, then Validate checks how
 * the arrays relate, such as indices against the vertex count. In FromFile the first problem found
 * throws through Bad, so a returned mesh has passed both stages. Validate can also be called on a
 * mesh made in code, where it reports through a string instead of throwing.
 */
#include "engine/view/mesh.h"

#include "engine/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {
namespace {

// Marked noreturn because the readers rely on it to stop: the code after each call assumes the
// check passed.
[[noreturn]] void Bad(const std::filesystem::path& file, const std::string& what) {
    throw LoadError(fmt::format("mesh '{}': {}", file.string(), what));
}

// Reads j[key] as a list of N-number vectors. An absent key gives an empty list, which is how
// optional arrays are left out; a wrong length is refused, so a three-number uv entry fails.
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

// Takes the array itself, and the key just for messages, because a submesh list has no key of its
// own and is labelled like "submeshes[1]". Integers must be written as such: 2.0 is refused.
// Ranges are left to Validate.
std::vector<int> ReadIndices(const nlohmann::json& a, const std::string& key, const std::filesystem::path& file) {
    if (!a.is_array()) Bad(file, fmt::format("\"{}\" must be an array of integers", key));
    std::vector<int> out;
    out.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number_integer()) Bad(file, fmt::format("{}[{}] is not an integer", key, i));
        out.push_back(a[i].get<int>());
    }
    return out;
}

std::vector<Matrix4x4> ReadMatrices(const nlohmann::json& j, const std::filesystem::path& file) {
    std::vector<Matrix4x4> out;
    if (!j.contains("bindposes")) return out;
    const auto& a = j["bindposes"];
    if (!a.is_array()) Bad(file, "\"bindposes\" must be an array of matrices");
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_array() || a[i].size() != 16) Bad(file, fmt::format("bindposes[{}] must be 16 numbers", i));
        Matrix4x4 m;
        for (int k = 0; k < 16; ++k) {
            if (!a[i][k].is_number()) Bad(file, fmt::format("bindposes[{}][{}] is not a number", i, k));
            // Copied in file order without transposing, so the file must use the column-major
            // layout of Matrix4x4.
            m.m[k] = a[i][k].get<float>();
        }
        out.push_back(m);
    }
    return out;
}

// An empty list passes. With 4 vertices, indices 0 to 3 are accepted. `error` is written only on
// failure.
bool CheckTriangles(const std::vector<int>& tris, const std::string& key, int vertexCount, std::string& error) {
    if (tris.size() % 3 != 0) {
        error = fmt::format("\"{}\" has {} indices, not a multiple of 3", key, tris.size());
        return false;
    }
    for (std::size_t i = 0; i < tris.size(); ++i)
        if (tris[i] < 0 || tris[i] >= vertexCount) {
            error = fmt::format("{}[{}] = {} is outside the {} vertices", key, i, tris[i], vertexCount);
            return false;
        }
    return true;
}

}  // namespace

const std::vector<int>& Mesh::SubMeshTriangles(int slot) const {
    // Gives the returned reference something that outlives the call when the slot does not exist.
    static const std::vector<int> none;
    if (submeshes.empty()) return slot == 0 ? triangles : none;
    return slot >= 0 && slot < static_cast<int>(submeshes.size()) ? submeshes[static_cast<std::size_t>(slot)] : none;
}

Bounds Mesh::bounds() const {
    Bounds b;
    if (vertices.empty()) return b;
    // Starts from the first vertex, not the default box, so that nothing but vertices shapes the
    // result: x values 5 and 7 give 5 to 7. Without vertices the default Bounds is returned.
    b.SetMinMax(vertices[0], vertices[0]);
    for (const auto& v : vertices) b.Encapsulate(v);
    return b;
}

bool Mesh::Validate(std::string& error) const {
    if (!CheckTriangles(triangles, "triangles", vertexCount(), error)) return false;
    // Each list is checked by itself because the joined one can hide a bad split: submeshes of 4
    // and 2 indices make 6 in `triangles`, which passes, yet neither holds whole triangles.
    for (std::size_t s = 0; s < submeshes.size(); ++s)
        if (!CheckTriangles(submeshes[s], fmt::format("submeshes[{}]", s), vertexCount(), error)) return false;
    if (!boneIndices.empty() && boneIndices.size() != vertices.size()) {
        error = fmt::format("{} boneIndices for {} vertices", boneIndices.size(), vertices.size());
        return false;
    }
    // With no bind poses, any bone index fails here. Bind poses without bone indices are accepted.
    for (std::size_t i = 0; i < boneIndices.size(); ++i)
        if (boneIndices[i] < 0 || boneIndices[i] >= static_cast<int>(bindposes.size())) {
            error = fmt::format("boneIndices[{}] = {} has no bind pose (there are {})", i, boneIndices[i], bindposes.size());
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
    if (j.contains("triangles")) mesh->triangles = ReadIndices(j["triangles"], "triangles", file);
    if (j.contains("submeshes")) {
        // `triangles` is built from the submeshes below, so a list already read from the file
        // would end up in front of them.
        if (j.contains("triangles")) Bad(file, "give \"triangles\" or \"submeshes\", not both");
        const auto& subs = j["submeshes"];
        if (!subs.is_array()) Bad(file, "\"submeshes\" must be an array of triangle lists");
        for (std::size_t s = 0; s < subs.size(); ++s) {
            mesh->submeshes.push_back(ReadIndices(subs[s], fmt::format("submeshes[{}]", s), file));
            // Appending in slot order keeps `triangles` equal to the submeshes joined: [0,1,2] and
            // [2,3,0] give [0,1,2,2,3,0]. Code that wants the whole mesh can then ignore slots.
            mesh->triangles.insert(mesh->triangles.end(), mesh->submeshes.back().begin(), mesh->submeshes.back().end());
        }
    }
    if (j.contains("boneIndices")) mesh->boneIndices = ReadIndices(j["boneIndices"], "boneIndices", file);
    mesh->bindposes = ReadMatrices(j, file);
    std::string error;
    // Must come after every array is read, since bone indices are checked against bindposes and
    // the rest against vertices. An out-of-range submesh index is reported by its place in the
    // joined `triangles`, which is checked first.
    if (!mesh->Validate(error)) Bad(file, error);
    return mesh;
}

}  // namespace engine
